#pragma once
// Plain records of the lobby widgets.

#include <string>

// One queued pop-up: tier -1 a power change, 0 an achievement level, 1 an
// epic achievement level, 2 a reward received.
struct OneAchieve {
    std::string name;
    int level = 0;
    int tier = 0;
    int propID = -1;
    int amount = 0;
    std::string icon;
};

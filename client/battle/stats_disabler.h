#pragma once
// Whether the battle offers surrender. Pending: the rest comes with the
// battle HUD.

class StatsDisabler {
public:
    // The first story level is played through: no surrender.
    static inline bool noSurr = false;
};

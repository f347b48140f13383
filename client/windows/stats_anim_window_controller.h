#pragma once
// The ratings animation window, as far as the character selection uses it.
// Pending: the window comes with the competitive windows.

#include "client/shell/ui_controller.h"

#include <vector>

namespace Windows {

class StatsAnimWindowView : public WindowView {};
class StatsAnimWindowModel : public WindowModel {};

class StatsAnimWindowController : public WindowController<StatsAnimWindowView, StatsAnimWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    // One asked-for rating: "wins" 0, "strength" 1, "rank" 2.
    struct Asked {
        bool add = false;
        int rt = 0;
        bool real = false;
    };

    // Keeps the request; fetching and showing the ratings is not built yet.
    void Request(bool add, int rt, bool real) { Requests.push_back({add, rt, real}); }

    std::vector<Asked> Requests;
};

}  // namespace Windows

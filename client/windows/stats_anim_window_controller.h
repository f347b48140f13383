#pragma once
// The ratings animation window, as far as the character selection uses it.
// Pending: the window comes with the competitive windows.

#include "client/shell/ui_controller.h"
#include "core/models/character.h"
#include "core/models/compact_equip.h"

#include <memory>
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

    // The neighbours on a board and its leader, as the server answered.
    void ReceiveRatings(const std::vector<std::shared_ptr<CompactEquip>>& equips,
                        const std::shared_ptr<Models::Character>& leader, const std::shared_ptr<CompactEquip>& leaderEquip) {
        Equips = equips;
        Leader = leader;
        LeaderEquip = leaderEquip;
    }
    std::vector<std::shared_ptr<CompactEquip>> Equips;
    std::shared_ptr<Models::Character> Leader;
    std::shared_ptr<CompactEquip> LeaderEquip;
    // The character's place before the change the window animates.
    int lastPlace = 0;
};

}  // namespace Windows

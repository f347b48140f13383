#pragma once
// The battle-finish window, as far as the battle result messages fill it.
// Pending: its contents come with the competitive windows; it keeps what
// it was given.

#include "battle/messages/result_events.h"
#include "client/shell/ui_controller.h"
#include "client/windows/reward_card.h"

#include <memory>
#include <utility>
#include <vector>

namespace Windows {

class BattleFinishWindowView : public WindowView {};
class BattleFinishWindowModel : public WindowModel {};

class BattleFinishWindowController : public WindowController<BattleFinishWindowView, BattleFinishWindowModel> {
public:
    void Start() override {}
    void Clear() override {}

    struct Content {
        bool glory = false;
        int add = 0;
        bool winner = false;
        std::vector<EndBattleEvent::RewardItem> items;
        int g1 = 0;
        bool allWin = false;
        bool bestHeal = false;
        bool bestProtection = false;
        bool bestDamage = false;
        int gold1 = 0;
        int gold2 = 0;
        int place = 0;
        std::shared_ptr<TBattle> tbat;
    };
    // Every content set, oldest first.
    std::vector<Content> Contents;

    // Also ends a double shield's charge speed: the battle is over.
    void SetContent(bool glory, int add, bool winner, std::vector<EndBattleEvent::RewardItem> items, int g1,
                    bool allWin, bool bestHeal, bool bestProtection, bool bestDamage, int gold1, int gold2, int place,
                    std::shared_ptr<TBattle> tbat);

    bool IsHidden() const { return !IsShown(); }
    // The stones and keys a reward event sends here while the window shows.
    void ReceiveStones(int item, int stones) { received.push_back({item, stones}); }
    void ReceiveKeys(int amount) { keys += amount; }
    std::vector<std::pair<int, int>> received;
    int keys = 0;
    // The reward cards laid out last, in order; a class chest opened from here fills the last two.
    std::vector<std::shared_ptr<RewardCard>> rewards;
};

}  // namespace Windows

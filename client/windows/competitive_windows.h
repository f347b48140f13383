#pragma once
// The competitive windows that the GUI manager creates, as far as the shell
// calls them. Pending: their contents come with the competitive windows.

#include "client/shell/ui_triple.h"

#include <string>
#include <utility>
#include <vector>

namespace Windows {

// The battle-finish window as far as the reward events reach it. Pending:
// its contents come with the competitive windows.
class BattleFinishWindowView : public WindowView {};
class BattleFinishWindowModel : public WindowModel {};
class BattleFinishWindowController : public WindowController<BattleFinishWindowView, BattleFinishWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    bool IsHidden() const { return !IsShown(); }
    void ReceiveStones(int item, int stones) { received.push_back({item, stones}); }
    void ReceiveKeys(int amount) { keys += amount; }
    std::vector<std::pair<int, int>> received;
    int keys = 0;
};

UI_WINDOW_TRIPLE(BattleWindow)
UI_WINDOW_TRIPLE(BattleStatsWindow)
UI_WINDOW_TRIPLE(PartyWindow)
UI_WINDOW_TRIPLE(RewardEffectsWindow)
UI_WINDOW_TRIPLE(BattleFinishRoundWindow)

class RatingsWindowView : public WindowView {
public:
    // The format of a rating's description, in the client's language.
    std::string DescFormat;
};
class RatingsWindowModel : public WindowModel {};
class RatingsWindowController : public WindowController<RatingsWindowView, RatingsWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
};

class TournamentWindowView : public WindowView {};
class TournamentWindowModel : public WindowModel {};
class TournamentWindowController : public WindowController<TournamentWindowView, TournamentWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    // A tournament match is under way.
    bool match = false;
};

}  // namespace Windows

#pragma once
// The competitive windows that the GUI manager creates, as far as the shell
// calls them. Pending: their contents come with the competitive windows.

#include "client/shell/ui_triple.h"
#include "client/windows/battle_result_windows.h"

#include <map>

namespace Windows {

UI_WINDOW_TRIPLE(BattleWindow)
UI_WINDOW_TRIPLE(RatingsWindow)
UI_WINDOW_TRIPLE(PartyWindow)
UI_WINDOW_TRIPLE(BattleFinishRoundWindow)

class TournamentWindowView : public WindowView {};
class TournamentWindowModel : public WindowModel {};
class TournamentWindowController : public WindowController<TournamentWindowView, TournamentWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    // A tournament match is under way.
    bool match = false;
    // The selections of the bracket, cleared after a round.
    std::map<int, int> wasSel;
    // The round caption; hidden when a battle opens.
    bool RoundShown = true;
};

}  // namespace Windows

#pragma once
// The competitive windows that the GUI manager creates, as far as the shell
// calls them. Pending: their contents come with the competitive windows.

#include "client/shell/ui_triple.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/battle_stats_window_controller.h"
#include "client/windows/party_window_controller.h"
#include "client/windows/ratings_records.h"
#include "client/windows/ratings_window_controller.h"
#include "economy/models/reward_item.h"
#include "matchmaking/models/tournament_match.h"
#include "matchmaking/models/uno_result.h"
#include "platform/routine/task.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Windows {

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

    // The bracket shown, as the tournament events hand it over. Pending: the
    // drawing of the bracket itself.
    std::shared_ptr<Models::TournamentMatch> tour;
    float countdown = 0;     // the choice time left
    float roundSeconds = 0;  // the round's battle time left
    bool lodo = false;       // the loading overlay
    // How often the current round's attack markers were animated. Pending:
    // the markers themselves come with the drawing of the bracket.
    int attacksShown = 0;
    void ShowAttack() { ++attacksShown; }
    void ReinitAll() { tour.reset(); }
    void ReceiveTournament(std::shared_ptr<Models::TournamentMatch> m, float tuu);
    void CorrectChoice(int who, const std::vector<int>& rnds);
    void ParseUnoResult(const std::shared_ptr<Models::UnoResult>& uno, bool flag);
    Task TourTicking(float seconds);
    // Whether the local character lost a bracket match of the shown bracket.
    bool LocalLost() const;
    // Pending: the bracket's block of a character, opened with its loadout.
    void ClickBlock(int, bool) {}
};

}  // namespace Windows

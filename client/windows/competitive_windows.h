#pragma once
// The competitive windows that the GUI manager creates, as far as the shell
// calls them. Pending: their contents come with the competitive windows.

#include "client/shell/ui_triple.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/battle_stats_window_controller.h"
#include "client/windows/ratings_records.h"
#include "client/windows/tournament_window_controller.h"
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

UI_WINDOW_TRIPLE(PartyWindow)

class RatingsWindowView : public WindowView {
public:
    // The format of a rating's description, in the client's language.
    std::string DescFormat;
    // Seconds left of the daily, strength and season periods; the character
    // card counts them down.
    float DailyEndTime = 0;
    float CombatEndTime = 0;
    float SeasonEndTime = 0;
    // The word for a number of days in the client's language.
    static std::string GetTime(int days);
};
class RatingsWindowModel : public WindowModel {};
// Pending: the ratings window itself; the card hands it the rewards and
// the answers it asked for, which it does not show yet.
class RatingsWindowController : public WindowController<RatingsWindowView, RatingsWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    void SetReward(const RewardItem&) {}
    void ResponceHandler(const RatingsHolder&) {}
};

}  // namespace Windows

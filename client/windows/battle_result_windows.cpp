#include "client/windows/battle_result_windows.h"

#include "client/battle/ultimate_skill_widget_view.h"

namespace Windows {

void BattleFinishWindowController::SetContent(bool glory, int add, bool winner,
                                              std::vector<EndBattleEvent::RewardItem> items, int g1, bool allWin,
                                              bool bestHeal, bool bestProtection, bool bestDamage, int gold1,
                                              int gold2, int place, std::shared_ptr<TBattle> tbat) {
    Widgets::UltimateSkillWidgetView::accel = 1.0f;
    Contents.push_back({glory, add, winner, std::move(items), g1, allWin, bestHeal, bestProtection, bestDamage, gold1,
                        gold2, place, std::move(tbat)});
}

}  // namespace Windows

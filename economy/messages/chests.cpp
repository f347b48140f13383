// The client halves of the chest events.

#include "economy/messages/chests.h"

#include "client/shell/gui.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/chests_window_controller.h"
#include "client/windows/vip_shop_controller.h"
#include "core/app.h"

void SetChestRewardsEvent::Execute() {
    if (auto* gui = App::GUI()) gui->ChestsWindow->SetRewards(rewards, js);
}

void AskFreeChestEvent::Execute() {
    // Overwrites the widget's countdown: -1 when a lot is due, otherwise the seconds left.
    if (auto* gui = App::GUI()) gui->VipWidget->timeUpdate = minTime;
}

void GetFreeChestsEvent::Execute() {
    // Without a shop controller the lots are dropped, since nothing is kept here for a later
    // opening.
    if (VipShopController::Instance) VipShopController::Instance->ReceiveFreeChests(cats);
}

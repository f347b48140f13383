// The client halves of the VIP shop events.

#include "economy/messages/vip.h"

#include "client/shell/gui.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/vip_shop_controller.h"
#include "core/app.h"

void GetCategoriesEvent::Execute() {
    auto* shop = VipShopController::Instance;
    if (!shop) return;
    shop->ReceiveCats(cats);
    // The fader is optional and is driven only after the categories have been handed over.
    if (shop->fader) shop->fader->Fade(false, 0.2f);
}

void BuyVipEvent::Execute() {
    if (VipShopController::Instance) VipShopController::Instance->ReceiveVipInfo(tm, true);
}

void BuyCardEvent::Execute() {
    auto* gui = App::GUI();
    if (!gui) return;
    auto& arena = *gui->ArenaWindow;
    if (auto* view = arena.View.Get(); view && view->refuel) view->refuel->Close();
    // The held cards are dropped before Show, so the window can't come up with those from before
    // the purchase.
    arena.bossCards.reset();
    arena.Show();
}

// The client halves of the shop events.

#include "economy/messages/shop.h"

#include "client/shell/gui.h"
#include "client/windows/world_windows.h"
#include "core/app.h"

void SetShopSettingsEvent::Execute() {
    auto* gui = App::Manager<Managers::GUI>();
    if (!gui) return;
    auto& window = *gui->ShopWindow;
    // Reset runs before the settings are applied, so it can't undo them. ResetTime is read only in
    // this case.
    if (ResetProducts) {
        window.Reset();
        window.SetResetTime(ResetTime);
    }
    // The coin timer is set only when the server asks for it, though SetSettings below receives
    // the same time with each event.
    if (UpdateLuckyTime) window.SetLuckyTime(LuckyCoinsTime);
    window.SetSettings(LuckyCoinsTime, LuckyCrystalsTime, LuckyCrystalsCost, LuckyCoinsCost, NeedUpdate);
}

void SetShopProductEvent::Execute() {
    if (auto* gui = App::Manager<Managers::GUI>()) gui->ShopWindow->SetProduct(ID, Product, Amount, Cost, Bought, Rarity);
}

void ShowShopRewardEvent::Execute() {
    if (auto* gui = App::Manager<Managers::GUI>()) gui->ShopWindow->ShowReward(ID, Item);
}

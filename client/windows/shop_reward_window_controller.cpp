/*
 * Shows the outcome of a purchase, or a reward on its own, and offers to buy once more. Start
 * binds the view and wires the buttons; SetContent then fills the view and keeps the item and
 * amount for a click on the item picture. SetContent also works out NoMoney, which later decides
 * whether BuyAgain runs the owner's OnClick or opens the VIP shop. The withBack flag decides
 * whether closing brings the shop window back.
 */
#include "client/windows/shop_reward_window_controller.h"

#include "client/battle/music_control.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/windows/property_window_controller.h"
#include "client/windows/shop_window_controller.h"
#include "client/windows/vip_shop_controller.h"
#include "client/windows/window_calls.h"
#include "core/app.h"
#include "persistence/library.h"

namespace Windows {

void ShopRewardWindowView::Bind() {
    WindowView::Bind();
    BindChild(back, "Back");
    BindChild(Name, "Content/Name");
    BindChild(Description, "Content/Description");
    BindChild(Amount, "Amount");
    BindChild(Cost, "Footer/Cost");
    BindChild(Crystals, "Footer/Cost/Crystals");
    BindChild(Coins, "Footer/Cost/Coins");
    BindChild(Close, "Footer/ButtonOk");
    BindChild(Again, "Footer/ButtonOneMore");
    BindChild(AgainText, "Footer/ButtonOneMore/Image/Text");
    BindChild(AgainImage, "Footer/ButtonOneMore/Image/Crystal");
    BindChild(Item, "Content/Item");
    BindChild(Image, "Content/Item/Image");
    BindChild(FillRare, "Content/Item/FillRare");
    BindChild(FillCommon, "Content/Item/FillCommon");
    BindChild(FillRelic, "Content/Item/FillRelic");
    BindChild(FrameRare, "Content/Item/FrameRare");
    BindChild(FrameCommon, "Content/Item/FrameCommon");
    BindChild(FrameRelic, "Content/Item/FrameRelic");
}

void ShopRewardWindowView::OnEnable() {
    // A window opened from another screen stays without this sound.
    if (CanvasController::Screen == "Shop") MusicControl::ClickImprovement();
}

void ShopRewardWindowController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    // The listeners hold the controller weakly, so a click that comes after its destruction finds
    // no window and does nothing.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    auto me = [self]() -> ShopRewardWindowController* {
        auto locked = self.lock();
        return locked ? static_cast<ShopRewardWindowController*>(locked.get()) : nullptr;
    };
    if (view->Close)
        view->Close->onClick.AddListener([me] {
            if (auto* window = me()) window->Close();
        });
    if (view->Again)
        view->Again->onClick.AddListener([me] {
            if (auto* window = me()) window->BuyAgain();
        });
    if (view->Item)
        view->Item->onClick.AddListener([me] {
            auto* window = me();
            auto* gui = App::GUI();
            if (!window || !window->property || !gui || !gui->PropertyWindow) return;
            gui->PropertyWindow->SetItem(*window->property, window->amount);
            gui->PropertyWindow->Show(true);
        });
}

void ShopRewardWindowController::SetContent(int item, int amountOf, int cost, bool coins, const std::string& rarity,
                                            bool back) {
    auto* view = View.Get();
    // The fields are stored before the view test, so the item and the way back are known even
    // without a view.
    withBack = back;
    property = Calls::TypeOf(item);
    amount = amountOf;
    if (!view) return;
    SetShown(view->back, back);
    // For an unknown item the picture, name and description keep their earlier content, while
    // amount and price are still written.
    if (property) {
        if (auto* library = App::Manager<Managers::Library>(); library && view->Image)
            library->SetImageSprite(view->Image.Get(), property->Icon);
        if (view->Name) view->Name->text = property->Name();
        if (view->Description) view->Description->text = property->ShortDescription();
    }
    if (view->Amount) view->Amount->text = std::to_string(amountOf);
    if (view->Cost) view->Cost->text = std::to_string(cost);
    SetShown(view->Coins, coins);
    SetShown(view->Crystals, !coins);
    SetShown(view->FillCommon, rarity == "common");
    SetShown(view->FrameCommon, rarity == "common");
    SetShown(view->FillRare, rarity == "rare");
    SetShown(view->FrameRare, rarity == "rare");
    // Two rarities share the relic look; a rarity not named here hides all the fills and frames.
    const bool relic = rarity == "relic" || rarity == "legendary";
    SetShown(view->FillRelic, relic);
    SetShown(view->FrameRelic, relic);
    const auto* lobby = App::Manager<Managers::Lobby>();
    // The cost may equal the balance: with 50 crystals a cost of 50 passes and 51 sets NoMoney. A
    // missing lobby counts as 0 crystals.
    NoMoney = cost > (lobby ? lobby->Crystal : 0);
    if (view->AgainText) view->AgainText->text = DictCorrection::GetStr(NoMoney ? "hard_shop_button_105" : "hard_shop_button_76");
    SetShown(view->AgainImage, NoMoney);
    SetShown(view->Again, !back);
}

void ShopRewardWindowController::BuyAgain() {
    if (NoMoney) {
        VipShopController::stageClick = 0;
        CanvasController::SetScreen("Vipshop");
        return;
    }
    // Calling an empty std::function throws, and the owner need not have set one.
    if (OnClick) OnClick();
}

void ShopRewardWindowController::Close() {
    // Without a way back of its own, the window shows the shop again before it closes.
    if (!withBack)
        if (auto* gui = App::GUI(); gui && gui->ShopWindow) gui->ShopWindow->Show();
    WindowController::Close();
}

void ShopRewardWindowController::SetActiveButton(bool shown) {
    if (auto* view = View.Get()) SetShown(view->Again, shown);
}

bool ShopRewardWindowController::Opened() const {
    auto* node = ViewNode();
    // A hidden parent also makes this false, not just the window's own switch.
    return node && node->ActiveInHierarchy();
}

}  // namespace Windows

/*
 * Runs the shop screen: seven product cards, two lucky offers, their countdowns, and the commands
 * that buy or refresh. Products come in through SetProduct, prices and waiting times through
 * SetSettings and the refresh time through SetResetTime, while ShopWindowView::Update redraws the
 * timers from end times kept in the view. A refresh sets resetMode and calls RefreshStarted, after
 * which SetProduct hands the cards to Animate. The blockButtons flag is the common lock: a refresh
 * or a draw sets it, and RevealEnded, the timeout in RefreshStarted or the end of ShowReward
 * releases it.
 */
#include "client/windows/shop_window_controller.h"

#include "client/battle/music_control.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/currency_widget_controller.h"
#include "client/windows/property_window_controller.h"
#include "client/windows/shop_reward_window_controller.h"
#include "client/windows/vip_shop_controller.h"
#include "client/windows/window_calls.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/tools.h"
#include "economy/messages/shop.h"
#include "persistence/library.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Windows {

namespace {

using Calls::Send;
using Calls::TypeOf;

// One value serves as the price on the button, the limit for the ToShop hint and the price sent
// with the refresh, so the three agree.
constexpr int RefreshPrice = 50;
// Prototype of the lobby item from which OnLuckyHandler takes one after a coin purchase.
constexpr int ShopCoin = 431;
// Must match the nodes that StageAnimation::Build creates under AppController. If the two differ,
// Stage finds nothing and builds another stage at every reveal.
constexpr const char* StagePath = "AppController/3D/CanvasSize/Canvas";

double Now() { return Engine::Instance().Time(); }
float Dt() { return Engine::Instance().DeltaTime(); }

Managers::Lobby* Lobby() { return App::Manager<Managers::Lobby>(); }
int Crystal() {
    const auto* lobby = Lobby();
    return lobby ? lobby->Crystal : 0;
}

void ToVipshop() {
    VipShopController::stageClick = 0;
    CanvasController::SetScreen("Vipshop");
}

bool Shown(const Scene::Ref<Scene::Node>& node) { return node && node->ActiveSelf(); }

void SetText(const Scene::Ref<Scene::Node>& node, const std::string& text) {
    if (auto* label = node ? node->GetComponent<UI::Text>() : nullptr) label->text = text;
}

void SetAlpha(const Scene::Ref<Scene::Node>& node, float alpha) {
    if (auto* graphic = node ? node->GetComponent<UI::Graphic>() : nullptr) graphic->color.a = alpha;
}
// A missing graphic reads as 0, which lets the fade loop in FlashCard end instead of waiting for
// an alpha that cannot change.
float AlphaOf(const Scene::Ref<Scene::Node>& node) {
    auto* graphic = node ? node->GetComponent<UI::Graphic>() : nullptr;
    return graphic ? graphic->color.a : 0.0f;
}

// Blue and pressable, or grey.
void Grey(LuckyButton& lucky, bool grey) {
    SetShown(lucky.grayBg, grey);
    SetShown(lucky.blueBg, !grey);
    if (lucky.button) lucky.button->interactable = !grey;
}

// The client's root holds the stage; it is made on the first reveal.
Scene::Node* Stage() {
    if (Scene::Node* stage = Scene::World::Instance().Find(StagePath)) return stage;
    Scene::Node* root = Scene::World::Instance().Find("AppController");
    return root ? StageAnimation::Build(root) : nullptr;
}

// The pointer returned keeps nothing alive. Coroutines must call this again after a wait rather
// than hold on to the old result. The cast is valid because the weak pointers passed in come from
// this controller's own weak_from_this.
ShopWindowController* Shop(const std::weak_ptr<UIControllerBase>& self) {
    auto locked = self.lock();
    return locked ? static_cast<ShopWindowController*>(locked.get()) : nullptr;
}

// Shrinks the card by 0.04 per frame, so from full size it is gone after about 25 frames, whatever
// their length. The button is tested anew after each wait, since its node may be destroyed
// meanwhile.
Task HideCard(Scene::Ref<UI::Button> button) {
    while (button) {
        Scene::Node* node = button->GetNode();
        auto scale = node->LocalScale();
        if (scale.x <= 0) {
            node->SetLocalScale({0, 0, 1});
            co_return;
        }
        node->SetLocalScale({scale.x - 0.04f, scale.y - 0.04f, 1});
        co_await NextFrame{};
    }
}

Task FlashCard(std::shared_ptr<ShopWindowController::Product> card, float time) {
    const bool bought = card->Bought;
    SetShown(card->activeAnim, true);
    SetShown(card->activeBorder, true);
    SetAlpha(card->activeAnim, 1.0f);
    SetAlpha(card->activeBorder, bought ? 0.5f : 1.0f);
    co_await Seconds(time);
    SetAlpha(card->activeAnim, 0.65f);
    SetAlpha(card->activeBorder, bought ? 0.35f : 0.65f);
    while (card->activeAnim && AlphaOf(card->activeAnim) > 0.01f) {
        SetAlpha(card->activeAnim, AlphaOf(card->activeAnim) - 2 * Dt());
        SetAlpha(card->activeBorder, AlphaOf(card->activeBorder) - 2 * Dt());
        co_await NextFrame{};
    }
    SetShown(card->activeAnim, false);
    SetShown(card->activeBorder, false);
}

}  // namespace

Scene::Node* StageAnimation::Build(Scene::Node* root) {
    // The calls nest from the inside out: 3D is made under the root first, then CanvasSize, then
    // Canvas.
    auto* stage = Scene::Node::Create("Canvas", Scene::Node::Create("CanvasSize", Scene::Node::Create("3D", root)));
    stage->AddComponent<StageAnimation>();
    Scene::Node::Create("Container", stage);
    return stage;
}

void StageAnimation::Update() {
    if (left > 0) left = std::max(0.0f, left - Dt());
}

void StageAnimation::Describe(std::string& out) const {
    if (IsPlaying()) out += " playing";
}

void LuckyButton::Bind(Scene::Node* root) {
    if (!root) return;
    button = root->GetComponent<UI::Button>();
    // A child that is not found leaves an empty reference, which helpers such as SetText and Shown
    // accept.
    auto at = [root](std::string_view path) {
        Scene::Node* node = root->Find(path);
        return node ? Scene::Ref<Scene::Node>(node) : Scene::Ref<Scene::Node>();
    };
    grayBg = at("Image/GrayBg");
    blueBg = at("Image/BlueBg");
    text = at("Image/Text");
    timer = at("Image/Timer");
    amount = at("Image/Amount");
    stone = at("Image/Stone");
    sale = at("Image/Sale");
}

void ShopWindowView::Bind() {
    UIView::Bind();
    BindChild(BackButton, "BackButton");
    BindChild(ProductRare1, "Content/Product01/Image");
    BindChild(ProductRelic, "Content/Product02/Image");
    BindChild(ProductRare2, "Content/Product03/Image");
    BindChild(ProductCommon1, "Content/Product04/Image");
    BindChild(ProductCommon2, "Content/Product05/Image");
    BindChild(ProductCommon3, "Content/Product06/Image");
    BindChild(ProductCommon4, "Content/Product07/Image");
    BindChild(WaitingWindow, "WaitingWindow");
    BindChild(ButtonCoins, "Footer/ButtonSoft");
    BindChild(ButtonCrystals, "Footer/ButtonLucky");
    BindChild(ButtonCoinsTimer, "Footer/ButtonSoft/Image/Timer");
    BindChild(ButtonCrystalsTimer, "Footer/ButtonLucky/Image/Timer");
    BindChild(Timer, "Footer/TImer/Value");
    BindChild(ToShop, "Footer/ButtonLucky/ToShop");
    BindChild(ButtonCrystalsSale, "Footer/Sale");
    BindChild(Coins, "Header/Coins");
    BindChild(Crystals, "Header/Crystals");
    // The two buttons must be bound above before their parts can be looked up, because the lookup
    // starts from the button's node.
    coins.Bind(ButtonCoins ? ButtonCoins->GetNode() : nullptr);
    crystals.Bind(ButtonCrystals ? ButtonCrystals->GetNode() : nullptr);
}

void ShopWindowView::Update() {
    const double now = Now();
    const auto* lobby = Lobby();
    // Runs every frame, so it overrides the coin button's look set elsewhere. The look is
    // therefore not the lock: OnLuckyHandler tests blockButtons and the opening times itself. Once
    // a warning flag is set this line rests until SetResetTime clears the flag.
    if (!less30sec && !less10sec) Grey(coins, !lobby || lobby->Jetoni < 1);
    if (TimerEndTime > now) {
        const double left = TimerEndTime - now;
        // A countdown shows the second it is in, and only the hours below a day.
        const auto total = static_cast<long long>(std::ceil(left));
        // With 90061 seconds left, which is 25 hours, 1 minute and 1 second, the text is 01:01:01.
        if (Timer) Timer->text = fmt::format("{:02}:{:02}:{:02}", (total / 3600) % 24, (total / 60) % 60, total % 60);
        // With NeedUpdate set the crystal button stands for the refresh, which OnLuckyHandler
        // refuses in the last 30 seconds, so it turns grey at the same limit.
        if (NeedUpdate && left < 30) {
            less30sec = true;
            Grey(crystals, true);
        }
        if (left < 10) {
            less10sec = true;
            Grey(coins, true);
            Grey(crystals, true);
        }
    }
    const std::pair<double, LuckyButton*> countdowns[] = {{CoinsEndTime, &coins}, {CrystalsEndTime, &crystals}};
    // Must keep the same order as countdowns, since one index reads both arrays.
    const Scene::Ref<UI::Text>* timers[] = {&ButtonCoinsTimer, &ButtonCrystalsTimer};
    for (int i = 0; i < 2; ++i) {
        auto& lucky = *countdowns[i].second;
        const auto& timer = *timers[i];
        if (countdowns[i].first > now) {
            const auto total = static_cast<long long>(std::ceil(countdowns[i].first - now));
            // Minutes are not padded and seconds are: 125 seconds read 2:05.
            if (timer) timer->text = fmt::format("{}:{:02}", total / 60, total % 60);
        } else if (timer && timer->GetNode()->ActiveSelf()) {
            Grey(lucky, false);
            SetShown(lucky.text, true);
            SetShown(lucky.timer, false);
        }
    }
    if (!Shown(crystals.text) && !Shown(crystals.blueBg)) SetShown(crystals.text, true);
    // The ToShop hint takes the label's place, so this must come after the line that may show the
    // label.
    if (Shown(ToShop)) SetShown(crystals.text, false);
    // Derived last, so that a press is possible exactly when the grey background is off, whichever
    // step above changed it.
    if (crystals.button) crystals.button->interactable = !Shown(crystals.grayBg);
}

// Collects the card's parts by path from the button's node. Without a button, or where a part is
// missing, the reference stays empty and the methods below skip it.
ShopWindowController::Product::Product(const Scene::Ref<UI::Button>& b, std::string rarity, int order)
    : Rarity(std::move(rarity)), revealOrder(order), button(b) {
    Scene::Node* root = b ? b->GetNode() : nullptr;
    auto at = [root](std::string_view path) {
        Scene::Node* node = root ? root->Find(path) : nullptr;
        return node ? Scene::Ref<Scene::Node>(node) : Scene::Ref<Scene::Node>();
    };
    auto text = [&](std::string_view path) {
        auto node = at(path);
        return node ? Scene::Ref<UI::Text>(node->GetComponent<UI::Text>()) : Scene::Ref<UI::Text>();
    };
    name = text("Name");
    cost = text("Bottom/Cost/Value");
    amount = text("Bottom/Amount");
    if (auto node = at("Image")) image = node->GetComponent<UI::Image>();
    sold = at("Sold");
    activeAnim = at("Active");
    activeBorder = at("ActiveFrame");
    backside = at("Backside");
}

void ShopWindowController::Product::SetProduct(int id, int item, int amountOf, int costOf, bool bought, int,
                                               bool twolines) {
    // HideCard leaves the card at scale 0, so new content has to bring it back to full size.
    if (button) button->GetNode()->SetLocalScale({1, 1, 1});
    ID = id;
    // An unknown item keeps the earlier name, picture and texts, but the id, price and sold state
    // below are still taken over.
    if (const auto* type = TypeOf(item)) {
        std::string title = type->Name();
        // Every space becomes a line break, so a name of three words takes three lines.
        if (twolines) std::replace(title.begin(), title.end(), ' ', '\n');
        if (name) name->text = title;
        ItemType = type->ID;
        if (auto* library = App::Manager<Managers::Library>(); library && image)
            library->SetImageSprite(image.Get(), type->Icon);
        if (cost) cost->text = std::to_string(costOf);
        if (amount) amount->text = std::to_string(amountOf);
    }
    Bought = bought;
    Cost = costOf;
    Amount = amountOf;
    SetShown(sold, bought);
    if (button) button->interactable = !bought;
}

void ShopWindowController::Product::Reset() {
    // An id of 0 marks the card as free, which lets SetProduct give it to a new product of its
    // rarity.
    ID = 0;
    for (auto* text : {&cost, &amount, &name})
        if (*text) (*text)->text = "null";
    SetShown(sold, false);
    if (button) button->interactable = false;
}

void ShopWindowController::Product::MarkSold() {
    Bought = true;
    SetShown(sold, true);
    if (button) button->interactable = false;
}

void ShopWindowController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    if (view->BackButton) {
        view->BackButton->onClick.RemoveAllListeners();
        view->BackButton->onClick.AddListener([self] {
            auto* me = Shop(self);
            if (me && !me->blockButtons) CanvasController::SetScreen("Lobby");
        });
    }
    coins = Managers::GUI::Create<Widgets::CurrencyWidgetController>("Subwidget/Currency", view->Coins.Get(), false);
    if (coins && coins->View) SetShown(coins->View->plus, false);
    crystals = Managers::GUI::Create<Widgets::CurrencyWidgetController>("Subwidget/Currency", view->Crystals.Get(), false);
    auto* canvas = CanvasController::Instance;
    // The reward window goes on the canvas's widget container, not inside this view, which is why
    // DropViewAndModel has to destroy it itself.
    rewardWindow = Managers::GUI::Create<ShopRewardWindowController>(
        "Windows/ShopReward", canvas ? canvas->WidgetsContainer.Get() : nullptr, true);
    // The chapter bar makes a reward window of its own beside this one.
    if (rewardWindow && rewardWindow->ViewNode()) rewardWindow->ViewNode()->SetName("ShopReward (Shop)");
    if (rewardWindow)
        rewardWindow->OnClick = [self] {
            // Buying again takes the same route as the crystal button, with the same lock, pause
            // and time checks.
            if (auto* me = Shop(self)) me->OnLuckyHandler(false, false);
        };
    // Row order fixes each card's index in products, which the running light in ShowReward
    // follows. The number is the place in the reveal instead: commons are 1 to 4, rares 5 and 6,
    // and the relic comes last as 7.
    const std::tuple<Scene::Ref<UI::Button>*, const char*, int> table[] = {
        {&view->ProductRare1, "rare", 5},     {&view->ProductRelic, "relic", 7},    {&view->ProductRare2, "rare", 6},
        {&view->ProductCommon1, "common", 1}, {&view->ProductCommon2, "common", 2}, {&view->ProductCommon3, "common", 3},
        {&view->ProductCommon4, "common", 4}};
    products.clear();
    for (const auto& [button, rarity, order] : table) {
        auto card = std::make_shared<Product>(*button, rarity, order);
        if (*button) {
            // Held weakly, so the button's listener does not keep a card alive after products is
            // cleared.
            std::weak_ptr<Product> weakCard = card;
            (*button)->onClick.AddListener([self, weakCard] {
                auto* me = Shop(self);
                auto locked = weakCard.lock();
                if (me && locked) me->OnProductClickHandler(*locked);
            });
        }
        products.push_back(card);
    }
    // The controller stores this function itself, so a strong pointer to the controller in here
    // would be a cycle that never frees it.
    onReset = [self] {
        if (auto* me = Shop(self))
            for (auto& card : me->products) card->Reset();
    };
    if (view->ButtonCoins)
        view->ButtonCoins->onClick.AddListener([self] {
            if (auto* me = Shop(self)) me->OnLuckyHandler(false, true);
        });
    if (view->ButtonCrystals)
        view->ButtonCrystals->onClick.AddListener([self] {
            auto* me = Shop(self);
            if (!me || !me->View) return;
            // While the hint is visible the same button leads to the VIP shop instead of buying.
            if (Shown(me->View->ToShop)) me->ToShopHandler();
            else me->OnLuckyHandler(false, false);
        });
    // Narrow screens squeeze the cards sideways.
    const float height = static_cast<float>(std::max(1, Scene::Screen::height));
    // Screens narrower than 2:1 give a factor below 1. At 1600 by 1000 it is 0.8, so widths and x
    // positions shrink to 80 percent while heights stay. The factor multiplies the current values,
    // so running this twice on the same nodes would squeeze them twice.
    const float f = static_cast<float>(Scene::Screen::width) / height * 0.5f;
    if (f < 1)
        for (auto& card : products) {
            Scene::Node* rect = card->button ? card->button->GetNode()->Parent() : nullptr;
            if (!rect) continue;
            if (auto* transform = rect->GetComponent<UI::RectTransform>()) {
                auto size = transform->SizeDelta();
                transform->SetSizeDelta({size.x * f, size.y});
            }
            auto position = rect->LocalPosition();
            rect->SetLocalPosition({position.x * f, position.y, 0});
        }
}

void ShopWindowController::DropViewAndModel() {
    if (rewardWindow) rewardWindow->Destroy();
    rewardWindow.reset();
    UIController::DropViewAndModel();
}

void ShopWindowController::Close() {
    UIController::Close();
    // Products that arrive after closing are then filled in without a reveal.
    resetMode = false;
}

// Here c and k are the seconds until the coin and the crystal offer open, and u turns the crystal
// button into the refresh button. With u set, k no longer holds the button back: k = 30 gives a
// grey button with a timer, but with u it is blue and shows the refresh price.
void ShopWindowController::SetSettings(float c, float k, int luckyCrystals, int luckyCoins, bool u) {
    auto* view = View.Get();
    if (!view) return;
    auto& crystal = view->crystals;
    SetShown(crystal.grayBg, blockButtons || (!u && k > 0));
    const bool crystalOpen = !blockButtons && (u || k <= 0);
    SetShown(crystal.blueBg, crystalOpen);
    if (crystal.button) crystal.button->interactable = crystalOpen;
    SetShown(crystal.text, k <= 0 || u);
    SetText(crystal.text, DictCorrection::GetStr(u ? "hard_shop_button_81" : "hard_shop_button_75"));
    SetShown(crystal.timer, k > 0 && !u);
    SetText(crystal.amount, std::to_string(u ? RefreshPrice : luckyCrystals));

    auto& coin = view->coins;
    SetShown(coin.grayBg, c > 0 || blockButtons);
    const bool coinOpen = c <= 0 && !blockButtons;
    SetShown(coin.blueBg, coinOpen);
    if (coin.button) coin.button->interactable = coinOpen;
    SetShown(coin.text, c <= 0);
    SetShown(coin.timer, c > 0);
    SetText(coin.amount, std::to_string(luckyCoins));

    needUpdate = u;
    view->NeedUpdate = u;
    crystalsCost = luckyCrystals;
    // The server's seconds until each offer opens again; the buttons wait for them.
    view->CoinsEndTime = Now() + std::max(0.0f, c);
    view->CrystalsEndTime = Now() + std::max(0.0f, k);
    // In refresh mode the sale mark, the coin offer and the reward window's button for buying
    // again all go away.
    SetShown(view->ButtonCrystalsSale, !u);
    if (view->ButtonCoins) view->ButtonCoins->GetNode()->SetActive(!u);
    if (rewardWindow) rewardWindow->SetActiveButton(!u);

    const int have = Crystal();
    // Compares the balance with the price now on the button. With 40 crystals and an offer at 30
    // there is no hint, but in refresh mode 40 is below 50 and the hint appears.
    const bool hint = (have < luckyCrystals && !u) || (have < RefreshPrice && u);
    SetShown(view->ToShop, hint);
    SetShown(crystal.text, !hint);
    SetShown(crystal.sale, !hint);
}

void ShopWindowController::Reset() {
    if (onReset) onReset();
}

void ShopWindowController::SetResetTime(double time) {
    auto* view = View.Get();
    if (!view) return;
    // Turns a timestamp into a moment on the engine clock. If the refresh is 100 seconds away and
    // the engine clock reads 40, the end is 140.
    view->TimerEndTime = time - Tools::GetCurrentTimestamp() + Now();
    view->LeftTime = 0;
    const double left = view->TimerEndTime - Now();
    // The flags fall separately: with 20 seconds left the 10-second warning is lifted and the
    // 30-second one stays.
    if (left >= 10) view->less10sec = false;
    if (left >= 30) view->less30sec = false;
    const bool rewardOpen = rewardWindow && rewardWindow->Opened();
    // With neither the shop nor its reward window open, only the time is updated and no reveal is
    // prepared.
    if (!(IsShown() || rewardOpen)) return;
    if (rewardOpen) rewardWindow->ForceClose();
    Show();
    resetMode = true;
    BlockButtons(true);
    if (auto* gui = App::GUI(); gui && gui->PropertyWindow) gui->PropertyWindow->Close();
    SetShown(view->WaitingWindow, false);
    RefreshStarted();
}

// Gives the product to the first card of its rarity that is free or already carries the id. If
// both rare cards hold other ids, nothing changes.
void ShopWindowController::SetProduct(int id, int item, int amount, int cost, bool bought, const std::string& rarity) {
    for (auto& card : products) {
        if (card->Rarity != rarity || (card->ID != 0 && card->ID != id)) continue;
        // An order of 0 means no reveal; the places in the table begin at 1, so the test below
        // tells the two cases apart.
        const int order = resetMode ? card->revealOrder : 0;
        card->SetProduct(id, item, amount, cost, bought, order, card->Rarity == "relic");
        if (order > 0) Animate(card, order);
        return;
    }
}

void ShopWindowController::OnProductClickHandler(const Product& product) {
    if (blockButtons) return;
    // The purchase that may follow should update the card in place, not play the reveal.
    resetMode = false;
    selectedId = product.ID;
    auto* gui = App::GUI();
    auto* card = gui ? gui->PropertyWindow.get() : nullptr;
    if (!card) return;
    card->SetItem(product.ItemType, product.Amount);
    card->SetLeftButton(DictCorrection::GetStr("hard_shop_button_276"), true, nullptr, true);
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    // The listener reads selectedId at the time of the press and does not capture the product,
    // whose reference is only good during this call.
    card->SetRightButton(DictCorrection::GetStr("hard_shop_button_105"), product.Cost <= Crystal(), [self] {
        auto* me = Shop(self);
        if (!me) return;
        BuyShopProductCommand buy;
        buy.Product = me->selectedId;
        Send(buy);
    }, true);
    card->SetRightButtonCurrency(product.Cost, Scene::Resources::Instance().LoadSprite("Icons/Currencies/Crystal"));
    card->Show(true);
}

void ShopWindowController::OnLuckyHandler(bool useTimer, bool payCoins) {
    resetMode = false;
    Log::Info("DEBUG SHOP  lucky ");
    auto* view = View.Get();
    if (!view || blockButtons) return;
    const float now = static_cast<float>(Now());
    // At least 2 seconds must pass between accepted presses. A refused press does not move
    // lastClick, so repeated tapping does not lengthen the pause.
    if (now - lastClick < 2.0f) return;
    lastClick = now;
    // Less than 10 seconds before the refresh nothing is sent: with the end at 100, a press at 91
    // only opens the waiting window.
    if (view->TimerEndTime < now + 10) {
        SetWaitingContent(false);
        SetShown(view->WaitingWindow, true);
        return;
    }
    if (needUpdate) {
        Log::Info("DEBUG SHOP  needupdate ");
        // The refresh needs 30 seconds left: with the end at 100, a press at 60 refreshes the shop
        // and a press at 75 opens the waiting window.
        if (view->TimerEndTime - now >= 30) ResetShop();
        else {
            SetWaitingContent(false);
            SetShown(view->WaitingWindow, true);
        }
        return;
    }
    // The server refuses an offer before its time, so an early press only tells the player to wait.
    const double opens = payCoins ? view->CoinsEndTime : view->CrystalsEndTime;
    if ((!useTimer || coinsTime <= now) && opens <= now) {
        BuyShopProductCommand buy;
        // Card purchases send the product's id in this field; the lucky offers use -1 for coins
        // and 0 for crystals.
        buy.Product = payCoins ? -1 : 0;
        Send(buy);
        if (!payCoins) return;
        auto* lobby = Lobby();
        if (!lobby) return;
        // A coin purchase is booked locally straight away: one comes off the first stack that is
        // not empty, and the total and the widget follow. With stacks of 0 and 3, the second
        // becomes 2. The break keeps it to a single coin.
        for (auto& item : lobby->Properties)
            if (item.Prototype == ShopCoin && item.Amount > 0) {
                item.Amount -= 1;
                lobby->Jetoni -= 1;
                if (coins) coins->ForceSet(lobby->Jetoni);
                break;
            }
        return;
    }
    SetWaitingContent(true);
    SetShown(view->WaitingWindow, true);
}

void ShopWindowController::ResetShop() {
    const auto* lobby = Lobby();
    if (Crystal() < RefreshPrice || blockButtons) return;
    if (!(lobby && lobby->Staff)) {
        int unsold = 0;
        for (const auto& card : products)
            if (card->ID != 0 && !card->Bought) ++unsold;
        // Except for staff, at most one product may be left unsold: with seven cards, five bought
        // ones are too few and six are enough.
        if (unsold > 1) return;
    }
    // Set ahead of the command, so that the products sent back are revealed one by one.
    resetMode = true;
    UpdateShopCommand update;
    update.price = RefreshPrice;
    Send(update);
    for (auto& card : products) Hide(card);
    // This label stays until SetSettings writes the button's text again.
    if (auto* view = View.Get()) SetText(view->crystals.text, "ПОДОЖДИТЕ...");
    BlockButtons(true);
    // Frees the ids, without which SetProduct would find no card for products with new ids.
    if (onReset) onReset();
    RefreshStarted();
}

void ShopWindowController::BlockButtons(bool block) {
    // Stored before the view test, because the click handlers rely on this flag even when there is
    // nothing to redraw.
    blockButtons = block;
    auto* view = View.Get();
    if (!view) return;
    // Releasing the lock must not open the coin offer early: while its countdown runs, the button
    // stays grey even with block false.
    const bool coinsWait = view->CoinsEndTime > Now();
    SetShown(view->coins.grayBg, block || coinsWait);
    SetShown(view->coins.blueBg, !block && !coinsWait);
    if (view->coins.button) view->coins.button->interactable = !block && !coinsWait;
    Grey(view->crystals, block);
}

// One window carries two messages: true explains that a lucky offer is not open yet, false that
// the refresh is too near.
void ShopWindowController::SetWaitingContent(bool luckyWarning) {
    auto* view = View.Get();
    Scene::Node* waiting = view && view->WaitingWindow ? view->WaitingWindow.Get() : nullptr;
    if (!waiting) return;
    for (const auto& [path, shown] : {std::pair{"Content/CaptionLucky", luckyWarning},
                                      std::pair{"Content/Image", luckyWarning},
                                      std::pair{"Content/CaptionUpdate", !luckyWarning}})
        if (auto* node = waiting->Find(path)) node->SetActive(shown);
}

void ShopWindowController::ToShopHandler() {
    Log::Info("to shop fron lavka");
    ToVipshop();
}

void ShopWindowController::SetCurrencies(int, int crystal, int jetoni) {
    auto* view = View.Get();
    if (!view) return;
    // The currency widgets reuse the pictures already on the two buttons; without one they get an
    // empty sprite.
    auto spriteOf = [](const Scene::Ref<Scene::Node>& stone) {
        auto* image = stone ? stone->GetComponent<UI::Image>() : nullptr;
        return image ? image->sprite : Scene::SpritePtr();
    };
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    if (coins)
        coins->SetContent(spriteOf(view->coins.stone), jetoni, Scene::Color::White(), [self] {
            if (auto* me = Shop(self)) me->ResetShop();
        });
    if (crystals) crystals->SetContent(spriteOf(view->crystals.stone), crystal, Scene::Color::White(), ToVipshop);
}

void ShopWindowController::SetCoins(int jetoni) {
    if (coins) coins->ForceSet(jetoni);
}

void ShopWindowController::ShowReward(int productId, int property) {
    std::size_t position = products.size();
    for (std::size_t i = 0; i < products.size(); ++i)
        if (products[i]->ID == productId) {
            position = i;
            break;
        }
    // A product that is on none of the cards ends the call without a draw or a reward.
    if (position == products.size()) return;
    AppController::Run(
        [](std::weak_ptr<UIControllerBase> self, std::size_t at, int item) -> Task {
            auto* me = Shop(self);
            if (!me) co_return;
            MusicControl::LuckyStartClick();
            if (me->rewardWindow && me->rewardWindow->Opened()) me->rewardWindow->ForceClose();
            const std::size_t count = me->products.size();
            // Two full rounds, then on to the winner. With 7 cards and the winner at index 2 there
            // are 17 steps, and the last one, step 16, lands on 16 % 7 = 2.
            const std::size_t steps = 2 * count + 1 + at;
            me->BlockButtons(true);
            float d = 0.05f;
            for (std::size_t step = 0; step < steps; ++step) {
                me = Shop(self);
                // The step count and index were worked out for this number of cards, so a changed
                // list ends the draw.
                if (!me || me->products.size() != count) co_return;
                me->Flash(me->products[step % count], step + 1 == steps ? 2.0f : d);
                co_await Seconds(d);
                // Each pause is longer than the one before, so the light slows down: it starts at
                // 0.05 seconds and reaches about 0.24 by the 17th step.
                d += 0.0117f;
            }
            co_await Seconds(1.0);
            me = Shop(self);
            if (!me || at >= me->products.size()) co_return;
            auto card = me->products[at];
            card->MarkSold();
            me->BlockButtons(false);
            // The shop closes before the reward opens; closing the reward shows the shop again,
            // since the last argument of SetContent is false.
            me->Close();
            if (auto& reward = me->rewardWindow) {
                // An item of 0 falls back to the one printed on the card.
                reward->SetContent(item ? item : card->ItemType, card->Amount, me->crystalsCost, false, card->Rarity,
                                   false);
                reward->Show();
            }
        }(weak_from_this(), position, property));
}

void ShopWindowController::Hide(const std::shared_ptr<Product>& card) {
    if (card->button) AppController::Run(HideCard(card->button));
}

void ShopWindowController::Flash(const std::shared_ptr<Product>& card, float time) {
    AppController::Run(FlashCard(card, time));
}

void ShopWindowController::RefreshStarted() {
    // The new number makes reveals and timeouts of an earlier refresh stale, so they can no longer
    // release this one's lock.
    const std::uint64_t refresh = ++refreshes;
    revealsRunning = 0;
    revealStarted = false;
    AppController::Run([](std::weak_ptr<UIControllerBase> self, std::uint64_t mine, float limit) -> Task {
        co_await Seconds(limit);
        auto* me = Shop(self);
        // If no reveal has begun within unlockLimit seconds, the lock is lifted here, since no
        // RevealEnded will come to do it. Once one has begun, the reveals themselves are in
        // charge.
        if (me && me->refreshes == mine && !me->revealStarted) me->BlockButtons(false);
    }(weak_from_this(), refresh, unlockLimit));
}

void ShopWindowController::RevealEnded(std::uint64_t refresh) {
    if (refresh != refreshes) return;
    // The last card to finish releases the lock, so buttons stay blocked while others are still
    // being turned.
    if (--revealsRunning <= 0) BlockButtons(false);
}

void ShopWindowController::Animate(const std::shared_ptr<Product>& card, int order) {
    // Leaves before counting: a card without a button has nothing to move and would never report
    // its end.
    if (!card->button) return;
    revealStarted = true;
    ++revealsRunning;
    AppController::Run([](std::weak_ptr<UIControllerBase> self, std::shared_ptr<Product> card, int order,
                          std::uint64_t refresh) -> Task {
        Scene::Ref<Scene::Node> node(card->button->GetNode());
        Scene::Ref<Scene::Node> parent(node->Parent());
        // Both positions are read before the card changes parent: the world one guides the flight
        // back, the local one restores the exact place.
        const Scene::Vec3 local = node->LocalPosition();
        const Scene::Vec3 world = node->Position();
        node->SetLocalScale({0, 0, 1});
        SetAlpha(card->backside, 1.0f);
        // Order 1 starts after 0.22 seconds and order 7 after 7.54. Starts lie 1.22 seconds apart
        // and a card spends 1.2 on the stage, so one leaves just before the next arrives.
        co_await Seconds(order * 1.22 - 1.0);
        Scene::Node* stage = Stage();
        Scene::Node* container = stage ? stage->Find("Container") : nullptr;
        // The node may have been destroyed during the wait. Without a stage the card skips the
        // move and is turned where it stands.
        if (node && container) {
            node->SetParent(container, false);
            node->SetLocalPosition({0, 0, 0});
            node->SetLocalRotation(0);
            if (auto* animation = stage->GetComponent<StageAnimation>()) animation->Play();
        }
        if (node) node->SetLocalScale({1, 1, 1});
        co_await Seconds(0.7666667);
        SetAlpha(card->backside, 0.0f);
        co_await Seconds(0.4333333);
        if (node && parent) {
            node->SetParent(parent.Get(), false);
            // Puts the card's slot last among its siblings, so the card is drawn over its
            // neighbours while it flies.
            parent->SetAsLastSibling();
            node->SetLocalScale({1.21f, 1.21f, 1});
            node->SetLocalPosition({0, 0, 0});
            float progress = 0;
            while (node && progress < 1) {
                progress = std::min(1.0f, progress + 4 * Dt());
                // The flight begins at the world origin and ends at the saved position after about
                // a quarter of a second, while the scale falls from 1.21 to 1.
                node->SetPosition(world * progress);
                const float s = 1.21f + (1.0f - 1.21f) * progress;
                node->SetLocalScale({s, s, 1});
                co_await NextFrame{};
            }
        }
        if (node) {
            node->SetLocalScale({1, 1, 1});
            // Sets the exact place once more, as the flight worked in world coordinates.
            node->SetLocalPosition(local);
        }
        // Stands outside the node tests on purpose: a card whose node is gone must still be
        // counted off, or the lock would stay on.
        if (auto* me = Shop(self)) me->RevealEnded(refresh);
    }(weak_from_this(), card, order, refreshes));
}

}  // namespace Windows

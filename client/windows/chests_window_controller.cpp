/*
 * Fills chest cards from property updates, opens one chest per tap and sells the shop chest for
 * crystals. SetProperty and RemoveProperty fill or empty cards, then re-sort them and choose which
 * panel is visible. A tap reaches OnChestClickHandler, which stores the prototype in
 * selectedChest, shows the reward window and sends the command; SetRewards later reads
 * selectedChest to fill that window. OneMoreClickHandler repeats this, and when it has to buy
 * first, openNext carries the wish to open until the new chest arrives. The reward window is
 * created by the first Show or by RecreateReward, and until then chest rewards are dropped.
 */
#include "client/windows/chests_window_controller.h"

#include "client/battle/music_control.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/currency_widget_controller.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/chest_reward_window_controller.h"
#include "client/windows/vip_shop_controller.h"
#include "client/windows/window_calls.h"
#include "core/app.h"
#include "core/client.h"
#include "economy/messages/chests.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/library.h"

#include <climits>

namespace Windows {

namespace {

using Calls::Send;
using Calls::TypeOf;

Managers::Lobby* Lobby() { return App::Manager<Managers::Lobby>(); }


void ToVipshop() {
    VipShopController::stageClick = 0;
    CanvasController::SetScreen("Vipshop");
}

// Counts as 0 without a lobby, so any positive price is then out of reach.
int Crystal() {
    const auto* lobby = Lobby();
    return lobby ? lobby->Crystal : 0;
}

// The pointer leads into the lobby's own list and is good only until that list changes, so callers
// copy the property before passing it on. The first entry with the prototype wins; null means none
// is owned.
const Models::Property* OwnedOf(int prototype) {
    const auto* lobby = Lobby();
    if (!lobby) return nullptr;
    for (const auto& item : lobby->Properties)
        if (item.Prototype == prototype) return &item;
    return nullptr;
}

// Gives an empty reference when the root, the path or the component is missing, so callers test
// the reference and not the path. A Scene::Node is wrapped directly, because it is the node itself
// and not a component on it.
template <class T>
Scene::Ref<T> At(Scene::Node* root, std::string_view path) {
    Scene::Node* node = root ? root->Find(path) : nullptr;
    if (!node) return {};
    if constexpr (std::is_same_v<T, Scene::Node>) return Scene::Ref<T>(node);
    else return Scene::Ref<T>(node->GetComponent<T>());
}

// Switches the node above the reference, so that the frame around a text goes with it: for
// "Image/Bottom/Counter" the whole "Bottom" node is shown or hidden.
template <class T>
void ParentShown(const Scene::Ref<T>& ref, bool shown) {
    if (auto* target = ref.Get())
        if (auto* parent = target->GetNode()->Parent()) parent->SetActive(shown);
}

// Searches at any depth and keeps the first match in walk order. The root itself is excluded even
// if it bears the name.
Scene::Node* FindDeep(Scene::Node* root, std::string_view name) {
    Scene::Node* found = nullptr;
    if (root)
        root->Walk([&](Scene::Node& node) {
            if (!found && &node != root && node.Name() == name) found = &node;
        });
    return found;
}

}  // namespace

void ChestsWindowView::Bind() {
    UIView::Bind();
    BindChild(BackButton, "BackButton");
    BindChild(BuyChestsView, "BuyChestsView");
    BindChild(BuyChestOption1, "Prices/Chest1/Card/Image/Image");
    BindChild(BuyChestCost1, "Prices/Chest1/BuyChestCost1");
    BindChild(BuyChestOption2, "Prices/Chest2/Card/Image/Image");
    BindChild(BuyChestCost2, "Prices/Chest2/BuyChestCost2");
    BindChild(BuyChestOption3, "Prices/Chest3/Card/Image/Image");
    BindChild(BuyChestCost3, "Prices/Chest3/BuyChestCost3");
    BindChild(CurrentChestsView, "CurrentChestsView");
    BindChild(CurrentChestsContent, "CurrentChestsView/Content");
    BindChild(BuyChest, "CurrentChestsView/Shop/Card/Image/Image");
    BindChild(BuyChestCost, "CurrentChestsView/Shop/BuyChestCost");
    BindChild(ChestPrefab, "ChestPrefab");
    BindChild(Coins, "Coins");
    BindChild(Crystals, "Crystals");
    // The scene children are numbered from 1, so index 0 binds "NoCrystals/1" and index 3 binds
    // "NoCrystals/4". Show relies on this order when it compares prices.
    for (std::size_t i = 0; i < btnCrystals.size(); ++i) BindChild(btnCrystals[i], "NoCrystals/" + std::to_string(i + 1));
}

// Collects the references of one card; parts that are absent stay empty and later calls skip them.
// A non-null onClick puts this object's address into the button's listener, so such a card must
// stay at one address, which is why the window holds cards by shared pointer. Passing null
// registers nothing and allows a short-lived card.
ChestsWindowController::Chest::Chest(Scene::Node* root, std::function<void(const Models::Property&)> onClick,
                                     bool onlyForBuy) {
    Root = root ? Scene::Ref<Scene::Node>(root) : Scene::Ref<Scene::Node>();
    border = At<UI::Image>(root, "Image");
    background = At<UI::Image>(root, "Image/Background");
    icon = At<UI::Image>(root, "Image/Icon");
    SetShown(icon, false);
    name = At<UI::Text>(root, "Image/Caption");
    description = At<UI::Text>(root, "Image/Description");
    count = At<UI::Text>(root, onlyForBuy ? "Image/Price" : "Image/Bottom/Counter");
    // This label is looked up by name at any depth, unlike the others, which have fixed paths.
    if (Scene::Node* tiro = FindDeep(root, "Tiro")) tier = tiro->GetComponent<UI::Text>();
    buyButton = At<Scene::Node>(root, "Image/Image");
    button = At<UI::Button>(root, "Image/Image");
    if (onClick && button)
        // The card outlives no run, and the window keeps its cards for the whole run.
        button->onClick.AddListener([this, onClick] {
            // Item is read at the time of the tap, so one listener serves whatever chest the card
            // holds by then, and an empty card ignores the tap.
            if (Item) onClick(*Item);
        });
}

void ChestsWindowController::Chest::SetChest(const std::optional<Models::Property>& chest, int amount,
                                             const std::string& tiro, bool noIcon, bool onlyForBuy) {
    if (button) button->interactable = true;
    // An empty argument leaves the card as it was, apart from the button made interactable above.
    if (!chest) return;
    Item = chest;
    const auto* type = TypeOf(chest->Prototype);
    // Cards that are only for buying keep the background sprite they have in the scene.
    if (!onlyForBuy && type)
        if (auto* library = App::Manager<Managers::Library>()) library->SetImageSprite(background.Get(), type->Background);
    SetShown(background, true);
    if (border) border->color = enabledColor;
    // Despite its name, noIcon governs the caption: when set, the name is neither written nor
    // shown.
    if (!noIcon && name) {
        name->text = type ? type->Name() : std::string();
        SetShown(name, true);
    }
    if (description) description->text = type ? type->ShortDescription() : std::string();
    if (count) {
        // Keeps the counter to three characters: 99 is shown as "99", while 100 and above become
        // "99+".
        count->text = amount >= 100 ? "99+" : std::to_string(amount);
        ParentShown(count, true);
    }
    // An empty tier string hides the whole tier frame, not just its text.
    ParentShown(tier, !tiro.empty());
    if (tier) tier->text = tiro;
    SetShown(buyButton, true);
    SetShown(Root, true);
}

// Empties the card so that SetProperty can take it as a free slot. With disable the whole card
// disappears; without it a half-transparent empty frame stays visible.
void ChestsWindowController::Chest::ResetChest(bool disable) {
    if (button) button->interactable = false;
    Item.reset();
    if (border) border->color = disabledColor;
    SetShown(Root, !disable);
    SetShown(description, false);
    SetShown(background, false);
    ParentShown(tier, false);
    SetShown(icon, false);
    SetShown(name, false);
    ParentShown(count, false);
    SetShown(buyButton, false);
}

// Builds an empty card but does not store it: the caller must push it into chests, whose current
// size has already been used for the node's name. Without a view or prefab the card has empty
// references but can still hold an Item.
std::shared_ptr<ChestsWindowController::Chest> ChestsWindowController::NewCard() {
    auto* view = View.Get();
    Scene::Node* object =
        view && view->ChestPrefab ? Scene::Instantiate(view->ChestPrefab.Get(), view->CurrentChestsContent.Get()) : nullptr;
    if (object) object->SetName("Chest" + std::to_string(chests.size()));
    // The listener holds the window weakly, so a card's button neither keeps the window alive nor
    // calls into one that is gone.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    auto card = std::make_shared<Chest>(
        object,
        [self](const Models::Property& chest) {
            if (auto locked = self.lock()) static_cast<ChestsWindowController*>(locked.get())->OnChestClickHandler(chest);
        },
        false);
    if (auto* text = object ? object->Find("Image/Image/Image/Text") : nullptr)
        if (auto* caption = text->GetComponent<UI::Text>()) caption->text = DictCorrection::GetStr("hard_chest_button_83");
    return card;
}

void ChestsWindowController::MakeCrystals() {
    // Both Show and SetCurrencies come through here, so whichever runs first creates the widget
    // and later calls change nothing.
    if (crystals) return;
    auto* view = View.Get();
    crystals = Managers::GUI::Create<Widgets::CurrencyWidgetController>("Subwidget/Currency",
                                                                        view ? view->Crystals.Get() : nullptr, false);
    const auto* type = TypeOf(91);
    crystalsIcon = type ? type->Icon : std::string();
}

void ChestsWindowController::MakeRewardWindow() {
    auto* canvas = CanvasController::Instance;
    Scene::Node* container = canvas ? canvas->WidgetsContainer.Get() : nullptr;
    rewardWindow = Managers::GUI::Create<ChestRewardWindowController>("Windows/ChestsReward", container, true);
    // This controller owns the reward window, so a strong pointer in its callback would form a
    // cycle and neither would be released.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    rewardWindow->OnClick = [self] {
        if (auto locked = self.lock()) static_cast<ChestsWindowController*>(locked.get())->OneMoreClickHandler();
    };
}

// Runs at each opening. Prices, crystal hints and listeners are refreshed every time, while the
// cards and the reward window are built on the first run that finds a view.
void ChestsWindowController::Show() {
    UIController::Show();
    auto* view = View.Get();
    if (!view) return;
    if (view->BackButton) {
        // Listeners would otherwise pile up with each opening, and one tap would run the handler
        // several times.
        view->BackButton->onClick.RemoveAllListeners();
        view->BackButton->onClick.AddListener([] { CanvasController::SetScreen("Lobby"); });
    }
    MakeCrystals();
    // Set before the buy listeners are added, because they and OnBuyChestHandler take the price
    // from it. A missing definition gives a price of 0.
    donateChest = TypeOf(243);
    const int price = donateChest ? donateChest->CrystalCost : 0;
    const std::string tiro = donateChest ? donateChest->GetTier() : std::string();
    // A stand-alone property with just the prototype set, enough for SetChest to find the name,
    // description and background.
    Models::Property display;
    display.Prototype = 243;
    // The bound button sits at "Image/Image" below its card, so two steps up lead to the card root
    // that Chest expects.
    auto grand = [](const Scene::Ref<UI::Button>& button) -> Scene::Node* {
        Scene::Node* node = button ? button->GetNode()->Parent() : nullptr;
        return node ? node->Parent() : nullptr;
    };
    // These Chest objects last for one statement and serve to write into the scene. That works
    // because the null onClick leaves no listener pointing at them.
    for (const auto* button : {&view->BuyChestOption1, &view->BuyChestOption2, &view->BuyChestOption3})
        if (Scene::Node* card = grand(*button)) Chest(card, nullptr, true).SetChest(display, 0, tiro, true, true);
    if (Scene::Node* card = grand(view->BuyChest)) Chest(card, nullptr, true).SetChest(display, 0, tiro, false, false);
    // The packs cost 1, 5 and 25 times the single price: at 200 crystals the labels read 200, 1000
    // and 5000.
    const std::pair<Scene::Ref<UI::Text>*, int> costs[] = {
        {&view->BuyChestCost1, price}, {&view->BuyChestCost, price}, {&view->BuyChestCost2, 5 * price},
        {&view->BuyChestCost3, 25 * price}};
    for (const auto& [text, value] : costs)
        if (*text) (*text)->text = std::to_string(value);
    const int crystal = Crystal();
    // Must have one entry per btnCrystals element, in the same order. With a price of 200 and 1000
    // crystals the limits are 200, 200, 1000 and 5000, so just the fourth hint is shown.
    const int needs[] = {price, price, 5 * price, 25 * price};
    for (std::size_t i = 0; i < view->btnCrystals.size(); ++i) SetShown(view->btnCrystals[i], crystal < needs[i]);
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    // The button beside the owned chests buys the same single pack as the first option, hence the
    // second 1.
    const std::pair<Scene::Ref<UI::Button>*, int> buys[] = {
        {&view->BuyChestOption1, 1}, {&view->BuyChestOption2, 2}, {&view->BuyChestOption3, 3}, {&view->BuyChest, 1}};
    for (const auto& [button, option] : buys) {
        if (!*button) continue;
        (*button)->onClick.RemoveAllListeners();
        (*button)->onClick.AddListener([self, option = option] {
            auto locked = self.lock();
            if (!locked) return;
            auto* me = static_cast<ChestsWindowController*>(locked.get());
            // Price and balance are read again at the tap, since crystals may have changed while
            // the window was open.
            const int each = me->donateChest ? me->donateChest->CrystalCost : 0;
            if (Crystal() < BuyChestsCommand::CountOf(option) * each) ToVipshop();
            else me->OnBuyChestHandler(option, 243, false);
        });
    }
    // Everything below builds lasting objects, so running it again would add ten more cards.
    if (!first) return;
    for (int i = 0; i < 10; ++i) {
        auto card = NewCard();
        // The first three cards stay visible as empty frames; the other seven are hidden until a
        // chest needs them.
        card->ResetChest(i >= 3);
        chests.push_back(card);
    }
    MakeRewardWindow();
    // If no card holds index 0 this empties nothing, and serves to set the panels and arrange the
    // new cards.
    RemoveProperty(0);
    DictCorrection::Backsy();
    first = false;
}

// Counts filled cards, not chests: one card with an amount of 5 adds 1.
int ChestsWindowController::Owned() const {
    int n = 0;
    for (const auto& card : chests)
        if (card->Item) ++n;
    return n;
}

// The two conditions are opposites, so exactly one of the panels is visible: the owned chests from
// one card up, the buy view at zero.
void ChestsWindowController::ShowPanels(int owned) {
    if (auto* view = View.Get()) {
        SetShown(view->CurrentChestsView, owned > 0);
        SetShown(view->BuyChestsView, owned < 1);
    }
}

// Adds or updates a chest. The card already showing this prototype is preferred, so a new amount
// replaces the old one and no second card appears; next comes the first empty card, and last a
// newly made one. Properties that are not chests are ignored.
void ChestsWindowController::SetProperty(const Models::Property& property) {
    const auto* type = property.Definition();
    if (!type || type->Itemtype != "chest") return;
    std::shared_ptr<Chest> card;
    for (auto& c : chests)
        if (c->Item && c->Item->Prototype == property.Prototype) {
            card = c;
            break;
        }
    if (!card)
        for (auto& c : chests)
            if (!c->Item) {
                card = c;
                break;
            }
    if (!card) {
        card = NewCard();
        chests.push_back(card);
    }
    card->SetChest(property, property.Amount, type->GetTier(), false, false);
    Sort();
    if (openNext) {
        // Cleared before the click handler runs, so one purchase opens at most one chest.
        openNext = false;
        // Opens the chest chosen earlier, which need not be the property just received. The copy
        // matters because the handler reads the index after closing this window and showing
        // another, when the lobby's list may have changed.
        if (const auto* next = OwnedOf(selectedChest)) OnChestClickHandler(Models::Property(*next));
    }
    ShowPanels(Owned());
}

// The index is that of the property, not the card's position in chests. An unknown index changes
// no card but still refreshes panels and order.
void ChestsWindowController::RemoveProperty(int index) {
    std::shared_ptr<Chest> card;
    for (auto& c : chests)
        if (c->Item && c->Item->Index == index) card = c;
    int n = Owned();
    if (card) {
        // The count still includes this card. With four filled it is hidden and three remain; with
        // three filled it stays as an empty frame, so the row does not shrink below three places.
        card->ResetChest(n > 3);
        --n;
    }
    ShowPanels(n);
    Sort();
}

// Orders cards by the definition's Sorting value and then makes the scene follow. Empty cards get
// INT_MAX and go last, while a chest without a definition counts as 0.
void ChestsWindowController::Sort() {
    auto key = [](const std::shared_ptr<Chest>& card) {
        const auto* type = card->Item ? card->Item->Definition() : nullptr;
        return card->Item ? (type ? type->Sorting : 0) : INT_MAX;
    };
    // Keys of empty, 20, 10 become 10, empty, 20 after the first pass and 10, 20, empty after the
    // second. Writing i + 1 on the left avoids wrapping below zero when the list is empty.
    // Swapping moves the pointers, so the card addresses held by listeners stay valid.
    for (std::size_t i = 0; i + 1 < chests.size(); ++i)
        for (std::size_t j = i + 1; j < chests.size(); ++j)
            if (chests[j]->Item && key(chests[i]) > key(chests[j])) std::swap(chests[i], chests[j]);
    // Moving the cards to the end one after another leaves the scene children in the order of the
    // list.
    for (auto& card : chests)
        if (card->Root) card->Root->SetAsLastSibling();
    // Our layout groups arrange on request only.
    if (auto* view = View.Get(); view && view->CurrentChestsContent)
        if (auto* grid = view->CurrentChestsContent->GetComponent<UI::GridLayoutGroup>()) grid->Arrange();
}

void ChestsWindowController::OnChestClickHandler(const Models::Property& chest) {
    Close();
    if (rewardWindow) {
        rewardWindow->Show();
        rewardWindow->Reset();
    }
    // Kept after the window closes: SetRewards and OneMoreClickHandler need to know which chest
    // this was.
    selectedChest = chest.Prototype;
    MusicControl::ChestClick();
    OpenChestCommand command;
    command.Index = chest.Index;
    Send(command);
}

// Sends the purchase if the balance covers it, and otherwise does nothing.
void ChestsWindowController::OnBuyChestHandler(int option, int prototype, bool open) {
    const int n = BuyChestsCommand::CountOf(option);
    const int each = donateChest ? donateChest->CrystalCost : 0;
    if (Crystal() < n * each) return;
    // Set after the balance check, so a refused purchase leaves no pending wish to open. Passing
    // false also cancels an older one.
    openNext = open;
    BuyChestsCommand command;
    command.Option = option;
    command.Prototype = prototype;
    Send(command);
}

// Tries the cheapest way first: open another owned chest of the same prototype, else buy one and
// open it on arrival, else go to the shop.
void ChestsWindowController::OneMoreClickHandler() {
    // Zero means that no chest has been tapped yet.
    if (selectedChest == 0) return;
    if (const auto* owned = OwnedOf(selectedChest)) {
        OnChestClickHandler(Models::Property(*owned));
        return;
    }
    if (Crystal() >= 200) {
        OnBuyChestHandler(1, selectedChest, true);
        return;
    }
    ToVipshop();
}

// A js of 0 or more sends the rewards to the battle result window; a negative one sends them to
// the chest reward window.
void ChestsWindowController::SetRewards(const std::vector<EndBattleEvent::RewardItem>& rewards, int js) {
    auto* gui = App::GUI();
    if (js >= 0) {
        auto* results = gui ? gui->BattleFinishWindow.get() : nullptr;
        if (!results) return;
        auto& cards = results->rewards;
        // Fills at most two cards from the end backwards: with six cards, reward 0 goes to card 5
        // and reward 1 to card 4.
        for (std::size_t i = 0; i < 2 && i < rewards.size() && i < cards.size(); ++i)
            if (auto& card = cards[cards.size() - 1 - i])
                card->SetItem(std::make_shared<EndBattleEvent::RewardItem>(rewards[i]), rewards[i].Rarity.value_or(""));
        return;
    }
    if (!rewardWindow) return;
    // The current cards are hidden before the list is replaced, because afterwards this code can
    // no longer reach them through it.
    for (auto& card : rewardWindow->rewards) {
        SetShown(card->content, false);
        SetShown(card->animation, false);
    }
    rewardWindow->rewards = rewardWindow->rewards2;
    const auto* t = TypeOf(selectedChest);
    const auto* p = OwnedOf(selectedChest);
    const int itemsLeft = p ? p->Amount : 0;
    const bool canNext = t && (t->FreeBuy || (p && p->Amount > 0));
    // A cost is given just when the next chest must be bought. With two left the cost is 0 and
    // canNext is true; with none left a FreeBuy type gives its CrystalCost and true, and another
    // type gives 0 and false.
    const int nextCost = t && t->FreeBuy && (!p || p->Amount <= 0) ? t->CrystalCost : 0;
    rewardWindow->SetContent(rewards, nextCost, canNext, itemsLeft);
}

// The first amount is ignored; this window displays crystals alone.
void ChestsWindowController::SetCurrencies(int, int crystal) {
    MakeCrystals();
    if (crystals) crystals->SetContent(crystalsIcon, crystal, Scene::Color(1, 1, 1, 1), ToVipshop);
}

// Empties and hides the cards but keeps them in the list, so SetProperty can fill them again.
void ChestsWindowController::ForceClear() {
    for (auto& card : chests) card->ResetChest(true);
}

// Does nothing while a reward window is held, so the old pointer must be reset before a new window
// can be made.
void ChestsWindowController::RecreateReward() {
    if (rewardWindow) return;
    MakeRewardWindow();
    if (Scene::Node* root = rewardWindow->ViewNode())
        if (auto* node = root->Find("Content/Header/Text"))
            if (auto* text = node->GetComponent<UI::Text>()) text->text = DictCorrection::GetStr("hard_shop_text_78");
}

}  // namespace Windows

/*
 * Reveals the cards of an opened chest one after another and turns a tap into an item card, a
 * comparison, an equip or a sale. SetContent prepares the footer and the cards, then starts
 * SetContentCoroutine, which waits for each card to be ready before filling the next. blockButtons
 * stays set until the last card is done, so card taps and the one-more button do nothing
 * meanwhile. A tap on a property card leaves its position and property in lastClick and
 * LastClickProperty, and ReceiveStones uses both to turn that same card into stones.
 */
#include "client/windows/chest_reward_window_controller.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/fader_widget_controller.h"
#include "client/windows/chests_window_controller.h"
#include "client/windows/property_window_controller.h"
#include "client/windows/replace_window_controller.h"
#include "client/windows/window_calls.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "economy/messages/items.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/scene/resources.h"

#include <fmt/format.h>

#include <cmath>

namespace Windows {

namespace {

using Calls::Send;

Managers::Lobby* Lobby() { return App::Manager<Managers::Lobby>(); }


void CloseFader() {
    if (auto* gui = App::GUI(); gui && gui->FaderWidget) gui->FaderWidget->Close();
}

// A type without slots yields 0, and that 0 is what its equip command carries.
int FirstSlot(const Definitions::ItemType& type) { return type.Slots.empty() ? 0 : type.Slots.front(); }

}  // namespace

// The base price grows with the square of Shank and is rounded up: a base of 250 at Shank 5 gives
// 250 * 125 / 100 = 312.5, so 313. A missing definition or a selling price of 0 counts as a base
// of 100.
int ChestRewardWindowController::CalculatePrice(const Models::Property& property) {
    const auto* type = property.Definition();
    const int base = type && type->SellingPrice != 0 ? type->SellingPrice : 100;
    const float price =
        static_cast<float>(base) * static_cast<float>(property.Shank * property.Shank + 100) / 100.0f;
    return static_cast<int>(std::ceil(price));
}

void ChestRewardWindowView::Bind() {
    UIView::Bind();
    BindChild(Close, "Footer/ButtonOk");
    BindChild(OneMore, "Footer/OneMore");
    BindChild(Cost, "Footer/OneMore/Cost");
    BindChild(RewardsContent, "Content/Rewards");
    BindChild(Grid, "Content/Rewards");
    BindChild(RewardPrefab, "RewardPrefab");
}

// The position comes back as ind in OnClickHandlerP, so it has to equal the card's index in
// rewards. Without a view or a prefab the card is still made, over a null node. The tap handlers
// reach the controller through a weak pointer, so a card that outlives it does nothing.
std::shared_ptr<ChestRewardWindowController::Reward> ChestRewardWindowController::MakeCard(int position) {
    auto* view = View.Get();
    Scene::Node* object =
        view && view->RewardPrefab ? Scene::Instantiate(view->RewardPrefab.Get(), view->RewardsContent.Get()) : nullptr;
    if (object) object->SetName(fmt::format("Reward{}", position));
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    auto me = [self]() -> ChestRewardWindowController* {
        auto locked = self.lock();
        return locked ? static_cast<ChestRewardWindowController*>(locked.get()) : nullptr;
    };
    auto card = std::make_shared<Reward>(
        object, [me](std::shared_ptr<RewardItem> r) { if (auto* c = me()) c->OnClickHandler(std::move(r)); },
        [me](std::shared_ptr<Models::Property> p, int i) { if (auto* c = me()) c->OnClickHandlerP(std::move(p), i); },
        position);
    return card;
}

void ChestRewardWindowController::Start() {
    auto* view = View.Get();
    if (!view) return;
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    auto me = [self]() -> ChestRewardWindowController* {
        auto locked = self.lock();
        return locked ? static_cast<ChestRewardWindowController*>(locked.get()) : nullptr;
    };
    if (view->Close) view->Close->onClick.AddListener([me] { if (auto* c = me()) c->Close(); });
    if (view->OneMore)
        view->OneMore->onClick.AddListener([me] {
            auto* c = me();
            if (c && !c->blockButtons && c->OnClick) c->OnClick();
        });
    // Ten cards are made ahead and kept hidden; SetContent adds more when a chest holds more. Both
    // lists share the same card objects, so a change to a card shows in either.
    for (int i = 0; i < 10; ++i) {
        auto card = MakeCard(i);
        if (card->content) card->content->SetActive(false);
        if (card->animation) card->animation->SetActive(false);
        rewards.push_back(card);
        rewards2.push_back(card);
    }
}

// The footer holds both the close and the one-more button, so hiding it also takes those away
// during a reveal.
void ChestRewardWindowController::SetHeaderShown(bool shown) {
    Scene::Node* root = ViewNode();
    if (!root) return;
    for (const char* path : {"Content/Header", "Content/Text1", "Footer"})
        if (auto* node = root->Find(path)) node->SetActive(shown);
}

void ChestRewardWindowController::Show() {
    UIController::Show();
    SetHeaderShown(false);
}

void ChestRewardWindowController::Close() {
    auto* gui = App::GUI();
    auto* chests = gui ? gui->ChestsWindow.get() : nullptr;
    // The chests window comes back only on its own screen and while its reward window is still
    // active, which is why this is checked before the base Close.
    if (CanvasController::Screen == "Chests" && chests && chests->rewardWindow && chests->rewardWindow->ViewNode() &&
        chests->rewardWindow->ViewNode()->ActiveSelf())
        chests->Show();
    UIController::Close();
}

bool ChestRewardWindowController::Opened() const {
    auto* node = ViewNode();
    return node && node->ActiveInHierarchy();
}

void ChestRewardWindowController::Reset() {
    for (auto& card : rewards)
        if (card) card->Reset();
}

void ChestRewardWindowController::SetContent(const std::vector<RewardItem>& items, int nextCost, bool canNext,
                                             int itemsLeft) {
    cost = nextCost;
    // Set before any card changes, so a tap during the new layout can't act on a card that is
    // being refilled. The end of the coroutine clears it.
    blockButtons = true;
    auto* view = View.Get();
    if (view && view->Cost) {
        view->Cost->text = std::to_string(nextCost);
        SetShown(view->Cost, nextCost > 0);
    }
    if (view && view->OneMore) {
        Scene::Node* button = view->OneMore->GetNode();
        // A further opening needs canNext and either items left or a price: with 0 left at cost 0
        // the button is hidden, with 0 left at cost 50 it stays.
        button->SetActive(canNext && (itemsLeft != 0 || nextCost != 0));
        auto* caption = button->GetComponentInChildren<UI::Text>(true);
        // The price text is its own child; the caption is the first other text.
        for (auto* text : button->GetComponentsInChildren<UI::Text>(true))
            if (!view->Cost || text != view->Cost.Get()) {
                caption = text;
                break;
            }
        // The number left is added from 2 upwards; 0 and 1 get the plain caption.
        if (caption)
            caption->text = itemsLeft < 2 ? DictCorrection::GetStr("hard_chest_button_200")
                                          : DictCorrection::GetStr("hard_chest_button_201") + " " +
                                                std::to_string(itemsLeft);
        Scene::Node* crystal = button->Find("Image/Cry");
        const auto* lobby = Lobby();
        // A cost of 50 against 30 crystals is short, which replaces the caption and shows the
        // crystal. A cost of 0 is never short, and without a lobby nothing is.
        const bool short_ = nextCost >= 1 && lobby && nextCost > lobby->Crystal;
        if (short_ && caption) caption->text = DictCorrection::GetStr("hard_shop_button_105");
        if (crystal) crystal->SetActive(short_);
    }
    // Reset covers the whole list while Prepare covers just the cards in use, so after a chest of
    // eight a chest of three still resets the other five.
    Reset();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (rewards.size() <= i) rewards.push_back(MakeCard(static_cast<int>(i)));
        rewards[i]->Prepare();
    }
    if (view && view->Grid) {
        // Five items keep a constraint of 1, six or more get 2. The grid is arranged after the
        // cards exist, so newly made ones are placed too.
        view->Grid->constraintCount = items.size() > 5 ? 2 : 1;
        view->Grid->Arrange();
    }
    // Two reveals at once would fill the same cards, and the first to finish would unlock the
    // buttons while the other was still running.
    if (reveal_) AppController::Stop(reveal_);
    reveal_ = AppController::Run(SetContentCoroutine(items));
}

// The items are taken by value because the routine runs on over several frames, after the caller's
// vector may be gone.
Task ChestRewardWindowController::SetContentCoroutine(std::vector<RewardItem> items) {
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    SetHeaderShown(false);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // SetRewards can put a shorter list in place between frames, so the size is checked again
        // for each item.
        if (rewards.size() <= i) {
            rewards.push_back(MakeCard(static_cast<int>(i)));
            rewards[i]->Prepare();
        }
        // The local pointer keeps the card alive through the wait even if the list is replaced.
        std::shared_ptr<Reward> card = rewards[i];
        card->SetItem(std::make_shared<RewardItem>(items[i]), items[i].Rarity.value_or(""));
        while (!card->Ready) {
            co_await NextFrame{};
            // The controller may be destroyed during the wait; no member may be touched after
            // that, so this check comes straight after resuming.
            if (self.expired()) co_return;
        }
    }
    // Reached once the last card is ready, or at once when there are no items.
    blockButtons = false;
    SetHeaderShown(true);
    // Dropping the handle keeps the next SetContent from stopping a routine that has already
    // ended.
    reveal_ = {};
}

// Handles a reward tapped as prototype and amount. A null reward is ignored, since it has nothing
// to show.
void ChestRewardWindowController::OnClickHandler(std::shared_ptr<RewardItem> reward) {
    if (!reward || blockButtons) return;
    auto* gui = App::GUI();
    auto* card = gui ? gui->PropertyWindow.get() : nullptr;
    if (!card) return;
    card->SetItem(reward->Prototype, reward->Amount);
    card->OnCloseClicked = CloseFader;
    card->withFader = true;
    card->Show(true);
}

void ChestRewardWindowController::OnClickHandlerP(std::shared_ptr<Models::Property> reward, int ind) {
    if (!reward || blockButtons) return;
    // Stored before the checks below, because ReceiveStones relies on this position and property
    // to find the card.
    lastClick = ind;
    LastClickProperty = reward;
    const auto* type = reward->Definition();
    if (!type) return;
    auto* gui = App::GUI();
    auto* lobby = Lobby();
    if (!gui || !lobby) return;
    // A copy of the worn item, so the callbacks below don't depend on lobby->Properties, which may
    // change before the player chooses. It stays null for a type without slots or an empty slot.
    // If several entries match, the last one wins.
    std::shared_ptr<Models::Property> current;
    if (!type->Slots.empty())
        for (const auto& owned : lobby->Properties)
            // The client copy holds the account's items: only the own character's worn item counts.
            if (owned.Slot == type->Slots.front() && owned.Character && *owned.Character == lobby->Character)
                current = std::make_shared<Models::Property>(owned);
    // Index and slot are captured as plain numbers, so the commands still name the tapped property
    // if the card is refilled before the player decides.
    const int index = reward->Index;
    const int slot = FirstSlot(*type);
    auto equip = [index, slot] {
        EquipCommand command;
        command.PropertyIndex = index;
        command.Slot = slot;
        Send(command);
    };
    auto sell = [index] {
        BreakCommand command;
        command.PropertyIndex = index;
        command.sendBack = true;
        Send(command);
    };
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    // A worn item in the same slot leads to the comparison; battle consumables skip it even when
    // the slot is taken.
    if (current && type->Itemtype != "battleConsumables") {
        auto* compare = gui->ReplaceWindow.get();
        if (!compare) return;
        // After an equip from the comparison the card turns over to the item that was worn before,
        // so the two trade places on screen. The index is checked again because the list may have
        // changed while the comparison was open.
        auto showWorn = [self, ind, current] {
            auto locked = self.lock();
            if (!locked) return;
            auto* me = static_cast<ChestRewardWindowController*>(locked.get());
            if (ind < 0 || static_cast<std::size_t>(ind) >= me->rewards.size()) return;
            auto& card = me->rewards[ind];
            if (card->content) card->content->SetActive(false);
            card->SetItem(current, "common", true);
        };
        compare->SetContent(current.get(), reward.get(), [equip, showWorn] {
            equip();
            showWorn();
        }, true);
        compare->OnBreakClicked = sell;
        if (gui->PropertyWindow) gui->PropertyWindow->Close();
        compare->Show();
        return;
    }
    if (type->Itemtype == "nonBattle") return;
    auto* card = gui->PropertyWindow.get();
    if (!card) return;
    card->SetItem(reward);
    if (type->Itemtype != "battleConsumables" && type->Itemtype != "chest" && type->Itemtype != "BossCard") {
        // Equip is offered up to the player's own level: at level 9 a level 10 item gets just the
        // sell button.
        if (type->Level <= lobby->Attribute(Definitions::AttributeCode::Level))
            card->SetLeftButton(DictCorrection::GetStr("hard_object_button_45"), true, [self, equip, ind] {
                equip();
                Log::Info("Removing at {0}", ind);
                auto locked = self.lock();
                if (!locked) return;
                auto* me = static_cast<ChestRewardWindowController*>(locked.get());
                // Nothing was worn in the slot, so there is no item to swap in and the card's node
                // is hidden. The card stays in the list, which keeps the positions of the others
                // valid.
                if (ind >= 0 && static_cast<std::size_t>(ind) < me->rewards.size() && me->rewards[ind]->Root)
                    me->rewards[ind]->Root->SetActive(false);
            }, true);
        card->SetRightButton(DictCorrection::GetStr("hard_object_button_46"), true, sell, true);
        // The price is for display; the sell command carries the property index and no amount.
        card->SetRightButtonCurrency(CalculatePrice(*reward),
                                     Scene::Resources::Instance().LoadSprite("Icons/Currencies/Gold"));
        card->Show(true);
    }
    card->OnCloseClicked = CloseFader;
}

void ChestRewardWindowController::ReceiveStones(int stoneItemIdentifier, int stones) {
    ReceiveStones(rewards, stoneItemIdentifier, stones);
}

// The list may come from another window, but the position is still this controller's lastClick, so
// it must have the same order as the cards that were tapped.
void ChestRewardWindowController::ReceiveStones(const Rewards& list, int stoneItemIdentifier, int stones) {
    Log::Info("stones received {0} {1}", stoneItemIdentifier, stones);
    // A position the list lacks (or a sale never tapped here) has no card to turn.
    if (lastClick < 0 || static_cast<std::size_t>(lastClick) >= list.size() || !list[lastClick]) return;
    auto& card = list[lastClick];
    if (card->content) card->content->SetActive(false);
    // Both numbers are narrowed to 16 bits, so they must not exceed 32767.
    auto made = std::make_shared<RewardItem>(static_cast<std::int16_t>(stoneItemIdentifier),
                                             static_cast<std::int16_t>(stones));
    const auto* type = LastClickProperty ? LastClickProperty->Definition() : nullptr;
    // The rarity is that of the tapped property, not of the stones; without a definition it is
    // empty.
    made->Rarity = type ? type->Rarity : std::string();
    card->SetItem(made, made->Rarity.value_or(""));
}

}  // namespace Windows

// The arena window's party panel: the member slots, the members' votes on
// the cards, the overlays of the modes the party size forbids, and the
// questions a tap on a slot asks.

#include "client/windows/arena_window_controller.h"

#include "client/battle/visualizers.h"
#include "client/shell/dict_correction.h"
#include "client/shell/lobby.h"
#include "client/shell/popup_window_controller.h"
#include "client/widgets/small_records.h"
#include "client/windows/arena_parts.h"
#include "client/windows/party_window_controller.h"
#include "platform/log/log.h"
#include "platform/scene/resources.h"

#include <algorithm>

namespace Windows {

using namespace ArenaParts;

namespace {

// The colour FillMember gives a member whose state is 0.
const Scene::Color Grey{116 / 255.0f, 116 / 255.0f, 116 / 255.0f, 1};

// Returns null for a gender other than 0 or 1; the callers test for that and keep the sprite the
// image already has.
Scene::SpritePtr GenderSprite(int gender) {
    if (gender != 0 && gender != 1) return nullptr;
    return Scene::Resources::Instance().LoadSprite(gender == 0 ? "Icons/Avatars/ava_male01"
                                                               : "Icons/Avatars/ava_female01");
}

// Colours whichever of the two components the node has, so one call serves images and texts alike.
void Tint(Scene::Node* node, Scene::Color color) {
    if (!node) return;
    if (auto* image = node->GetComponent<UI::Image>()) image->color = color;
    if (auto* text = node->GetComponent<UI::Text>()) text->color = color;
}

// The three avatar slots of a card's "party" child.
Scene::Node* PartyOf(Scene::Node* card) { return card ? card->Find("party") : nullptr; }

// Touches at most three children, the same three places FillJoined hands out. There an inactive
// slot counts as a free one, so hiding them is what frees the card.
void HideAvatars(Scene::Node* card) {
    if (auto* slots = PartyOf(card))
        for (std::size_t i = 0; i < 3 && i < slots->ChildCount(); ++i) slots->Child(i)->SetActive(false);
}

// False for an empty entry and without a lobby, so a search through myParty with it can pass over
// empty places.
bool IsMe(const std::shared_ptr<Models::PartyChar>& member) {
    auto* lobby = App::Manager<Managers::Lobby>();
    return member && member->charo && lobby && member->charo->ID == lobby->Character;
}

// An entry is empty both when the pointer is null and when it carries no character.
bool Empty(const std::shared_ptr<Models::PartyChar>& member) { return !member || !member->charo; }

// A two-button question on the pop-up; each button closes it after its action.
void Ask(const std::string& message, const std::string& yesText, const std::string& noText,
         std::function<void()> yes, std::function<void()> no) {
    auto* gui = App::GUI();
    if (!gui || !gui->PopupWindow) return;
    auto* popup = gui->PopupWindow.get();
    // Wraps an action so that the pop-up closes after it. An empty action, as passed for a plain
    // refusal, leaves just the closing.
    const auto closing = [popup](std::function<void()> action) {
        return [popup, action = std::move(action)] {
            if (action) action();
            popup->Close();
        };
    };
    popup->SetFull("", message, closing(std::move(yes)), closing(std::move(no)), yesText, noText, 2, false, nullptr,
                   false, -1, false, -1);
    popup->Show();
}

void Kick(int whom) {
    KickFromPartyCommand kick;
    kick.whom = whom;
    ToServer(kick);
}

}  // namespace

void ArenaWindowController::AskParty() { ToServer(FetchPartyCommand()); }

// Takes a new party list: sets the tournament button, redraws the window where boss cards or the
// labyrinth are concerned, then rebuilds the member slots, the mode overlays and the avatars of
// those who have voted. The stored list is padded to three places at the end, because slots are
// addressed by index 0 to 2.
void ArenaWindowController::ReceiveParty(std::vector<std::shared_ptr<Models::PartyChar>> party,
                                         std::optional<std::vector<int>> allBossCards) {
    auto* view = View.Get();
    auto* lobby = App::Manager<Managers::Lobby>();
    const auto n = std::count_if(party.begin(), party.end(), [](const auto& m) { return !Empty(m); });
    if (view && view->tournBtn) {
        auto* tour = view->tournBtn.Get();
        // The tournament is open to a party of fewer than two real members from level 3 on. The
        // lock is drawn for the level alone, so a larger party sees a dead button without a lock.
        tour->interactable = n < 2;
        const bool low = !lobby || lobby->level < 3;
        if (low) tour->interactable = false;
        ShowAt(tour->GetNode(), "lock", low);
    }
    // A list from the server is never the one held, so it refreshes the
    // window; no list while none is held does not.
    if (allBossCards || bossCards || mode == 1) {
        // Show reads bossCards through FillBosses and myParty through the labyrinth request, so
        // both are stored before the call. doSend is cleared so that Show does not send another
        // FetchPartyCommand for a list that has just arrived.
        bossCards = allBossCards;
        doSend = false;
        myParty = party;
        Show();
    }
    bossCards = std::move(allBossCards);
    if (view) {
        for (std::size_t i = 0; i < view->team.size(); ++i) {
            auto* slot = view->team[i].Get();
            if (!slot) continue;
            if (auto* member = FindDeep(slot->GetNode(), "Member")) member->SetActive(false);
            slot->UseAsBaseButton = !(party.size() == 1 && i == 0);
        }
        // Avatars are hidden on all cards before any member is placed: FillJoined takes the first
        // inactive slot, and avatars from the previous list would use up the three places. The
        // boss cards need Show's work above as well, since they are found by the bossID that
        // FillBosses writes.
        for (const auto* card : {&view->GoToScrimmageButton, &view->GoToQuickBattleButton, &view->GoToBattle3Button})
            HideAvatars(card->Get());
        for (auto& card : view->bosses) HideAvatars(card.Get());
        if (view->labirint && view->labirint->content)
            for (std::size_t i = 0; i < view->labirint->content->ChildCount(); ++i)
                HideAvatars(view->labirint->content->Child(i));
        for (auto& error : view->errors) SetShown(error, false);
        SetShown(view->lockedRev, false);
        const auto error = [view](std::size_t i) {
            if (i < view->errors.size()) SetShown(view->errors[i], true);
        };
        // Two entries bring up overlays 0 and 3 and lockedRev; a third entry adds overlay 1.
        if (party.size() > 1) {
            error(0);
            error(3);
            SetShown(view->lockedRev, true);
        }
        if (party.size() > 2) error(1);
        for (std::size_t i = 0; i < party.size(); ++i) {
            if (Empty(party[i])) continue;
            // A slot may be absent while the member's vote still has to be drawn, so FillJoined
            // below runs either way.
            auto* slot = i < view->team.size() ? view->team[i].Get() : nullptr;
            if (slot) FillMember(FindDeep(slot->GetNode(), "Member"), *party[i]->charo, party[i]->state);
            FillJoined(*party[i]->charo, party[i]->state);
        }
    }
    myParty = std::move(party);
    while (myParty.size() < 3) myParty.push_back(nullptr);
}

// charo is a copy, so the player's own level can be replaced by the lobby's without changing the
// party entry. The state decides the look: 2 hides the member, 0 greys it and shows the pending
// mark, and above 2 the ready mark appears.
void ArenaWindowController::FillMember(Scene::Node* root, Models::Character charo, int state) {
    auto look = Managers::Lobby::GetVisual(charo);
    auto* lobby = App::Manager<Managers::Lobby>();
    if (lobby && charo.ID == lobby->Character) {
        if (Model) look.power = Model->Power;
        look.level = lobby->level;
        charo.Level = lobby->level;
    }
    if (!root) return;
    if (state == 2) {
        root->SetActive(false);
        return;
    }
    root->SetActive(true);
    WriteAt(root, "Level", std::to_string(charo.Level));
    if (auto* image = root->GetComponent<UI::Image>())
        if (auto sprite = GenderSprite(charo.Gender)) image->overrideSprite = sprite;
    const Scene::Color color = state == 0 ? Grey : Scene::Color::White();
    ShowAt(root, "pending", state == 0);
    Tint(root, color);
    for (const char* part : {"Level", "power", "Icon"}) Tint(root->Find(part), color);
    WriteAt(root, "power", std::to_string(charo.Power));
    if (auto* avatar = root->Find("Aver")) Managers::Visualizers::SetCharacterAvatarView(avatar, look);
    ShowAt(root, "ready", state > 2);
}

// Puts a copy of the member's avatar on the card voted for. States up to 2 are no vote; 5, 6 and 7
// mean the 2x2, 1x1 and 3x3 cards; any other value is looked up as a boss level on the face that
// mode shows. State 12 in mode 0 thus goes to the boss card whose bossID is 12.
void ArenaWindowController::FillJoined(const Models::Character& charo, int state) {
    if (state <= 2) return;
    auto* view = View.Get();
    if (!view) return;
    Scene::Node* container = nullptr;
    if (state == 5) {
        container = PartyOf(view->GoToQuickBattleButton.Get());
    } else if (state == 6) {
        container = PartyOf(view->GoToScrimmageButton.Get());
    } else if (state == 7) {
        container = PartyOf(view->GoToBattle3Button.Get());
    } else if (mode != 0) {
        Log::Info("LALALA: 1");
        auto* content = view->labirint ? view->labirint->content.Get() : nullptr;
        for (std::size_t i = 0; content && !container && i < content->ChildCount(); ++i)
            if (auto* boss = content->Child(i)->GetComponent<OneBoss>()) {
                Log::Info("LALALA: {}", boss->bossID);
                if (boss->bossID == state) container = PartyOf(content->Child(i));
            }
        if (!container) return Log::Info("Wrongc");
    } else {
        Log::Info("LALALA: 0");
        for (auto& card : view->bosses)
            if (auto* node = card.Get(); node && !container)
                if (auto* boss = node->GetComponent<OneBoss>(); boss && boss->bossID == state) container = PartyOf(node);
        if (!container) return Log::Info("Wrongb");
    }
    if (!container) return;
    Scene::Node* slot = nullptr;
    // The first inactive place is taken, and switching it on is what keeps the next member from
    // getting the same one.
    for (std::size_t i = 0; i < 3 && i < container->ChildCount() && !slot; ++i)
        if (!container->Child(i)->ActiveSelf()) slot = container->Child(i);
    if (!slot) return;  // three avatars already
    slot->SetActive(true);
    if (auto* image = slot->GetComponent<UI::Image>()) {
        if (auto sprite = GenderSprite(charo.Gender)) image->overrideSprite = sprite;
        // Alpha 0 makes the slot's own image invisible and leaves the avatar inside it to be seen.
        image->color = Scene::Color{1, 1, 1, 0};
    }
    // The figure from an earlier drawing goes before the new copy is put in, or the two would
    // stand on top of each other.
    if (auto* old = slot->Child(0)) Scene::DestroyImmediate(old);
    if (!view->aver) return;
    Scene::Node* copy = Scene::Instantiate(view->aver.Get(), slot);
    copy->SetActive(true);
    copy->SetLocalPosition({0, 0, 0});
    copy->SetLocalScale({0.4f, 0.4f, 0.4f});
    Managers::Visualizers::SetCharacterAvatarView(copy, Managers::Lobby::GetVisual(charo));
}

// Decides by who holds the tapped slot: an empty one opens the party window for that index, the
// player's own asks about leaving, and another member's asks about removal or an invitation to
// battle.
void ArenaWindowController::ClickMember(int index) {
    if (index < 0 || index > 2) return;
    while (myParty.size() < 3) myParty.push_back(nullptr);
    // Returns the pointer by value, so the entry stays alive if myParty is replaced. The index
    // wraps round: for slot 2, index + 1 and index + 2 give places 0 and 1, the other two.
    const auto at = [](int i) { return myParty[static_cast<std::size_t>(i % 3)]; };
    const auto slot = at(index);
    if (Empty(slot)) {
        auto* gui = App::GUI();
        if (!gui || !gui->PartyWindow) return;
        gui->PartyWindow->current = index;
        gui->PartyWindow->Show();
        return;
    }
    if (IsMe(slot)) {
        if (Empty(at(index + 1)) && Empty(at(index + 2))) return Hint(DictCorrection::GetStr("hard_arena_text_popup_67"));
        return ShowNotify("");
    }
    // Without the player's own entry the player counts as not having voted.
    const auto me = std::find_if(myParty.begin(), myParty.end(), IsMe);
    const int myState = me != myParty.end() ? (*me)->state : 1;
    const int whom = slot->charo->ID;
    const std::string name = slot->charo->Name;
    // Below 3 the player has no vote to invite anyone to. In that case, or when the member is
    // still pending, the question offers removal alone.
    if (myState < 3 || slot->state == 0) {
        Ask(DictCorrection::GetStr("hard_allies_search_text_204") + " " + name + " " +
                DictCorrection::GetStr("hard_allies_search_text_205"),
            "Да", "Нет", [whom] { Kick(whom); }, nullptr);
        return;
    }
    std::string myName;
    if (me != myParty.end()) myName = (*me)->charo->Name;
    Ask(name + " " + DictCorrection::GetStr("hard_allies_search_text_206"),
        DictCorrection::GetStr("hard_allies_search_button_202"), DictCorrection::GetStr("hard_allies_search_button_203"),
        [myName, whom, myState] {
            // The invitation carries the player's own vote as its state, so it is for the card the
            // player chose. The other button removes the member instead.
            InviteBattleCommand invite;
            invite.who = myName;
            invite.toWhom = whom;
            invite.state = static_cast<std::int16_t>(myState);
            ToServer(invite);
        },
        [whom] { Kick(whom); });
}

// Asks whether to leave the party; the command goes out on the first button, and the second just
// closes the question.
void ArenaWindowController::ShowNotify(const std::string&) {
    Ask(DictCorrection::GetStr("hard_allies_search_text_183"), "Да", "Нет", [] { ToServer(LeaveFromPartyCommand()); },
        nullptr);
}

void ArenaWindowController::ShowMember(const std::shared_ptr<Models::Character>& chr, std::int16_t state) {
    // State 2 is the one FillMember hides, so it is not taken in; a character already listed under
    // the same ID leaves the list as it is.
    if (!chr || state == 2) return;
    for (const auto& member : myParty)
        if (!Empty(member) && member->charo->ID == chr->ID) return;
    for (auto& member : myParty) {
        if (Empty(member)) continue;
        auto entry = std::make_shared<Models::PartyChar>();
        entry->charo = chr;
        entry->state = state;
        member = std::move(entry);
    }
}

}  // namespace Windows

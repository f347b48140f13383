/*
 * Fills the selection panel from the two parallel lists handed over by SetChars and turns clicks
 * on its cards and buttons into commands for the server. Showing the panel wires the buttons,
 * fills the cards and ends with a selection. SelectChar remembers the chosen index, which
 * PlayCharacter later reads to send the name. Deletion takes two steps: a popup asks first, and
 * only its confirmation sends the command. The panel's view may be missing; the selection and the
 * commands then still work, but no delete popup opens.
 */
#include "client/shell/char_selection_controller.h"

#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/char_creation_controller.h"
#include "client/shell/creation_preloader.h"
#include "client/shell/dict_correction.h"
#include "client/shell/lobby.h"
#include "client/shell/one_char_select.h"
#include "client/shell/text_case.h"
#include "client/widgets/confirmation.h"
#include "core/app.h"
#include "core/client.h"
#include "core/messages/characters.h"
#include "platform/routine/routines.h"
#include "platform/routine/task.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

namespace {

// The character's look with the sets and power of its compact record.
Entites::UnitViewSettings Look(const Models::Character& chr, const CompactEquip* equip) {
    // The base look comes from the character; the compact record, where there is one, replaces the
    // six set fields and the power. Without it the power stays 0 and the sets remain those of the
    // character.
    Entites::UnitViewSettings look = Managers::Lobby::GetVisual(chr);
    look.power = 0;
    if (equip) {
        const auto sets = Managers::Lobby::GetVisual(*equip);
        look.RightSet = sets.RightSet;
        look.LeftSet = sets.LeftSet;
        look.BootsSet = sets.BootsSet;
        look.PantsSet = sets.PantsSet;
        look.BodySet = sets.BodySet;
        look.HandsSet = sets.HandsSet;
        look.power = equip->power;
    }
    return look;
}

// Waits on the routine scheduler instead of blocking. The raw pointer is used after the wait, so
// the controller has to outlive that second.
Task GoSceneLater(CharSelectionController* self) {
    co_await Seconds(1.0f);
    self->GoScene();
}

// Without a client the command is dropped silently; it is not queued for later.
void Send(const ICommand& command) {
    if (auto* client = App::Client()) client->Send(command);
}

}  // namespace

// For example, points of 10, 12 and 8 with a compact power of 50 give 30 + 50 + 300 = 380; a null
// compact record counts as 0 and gives 330.
int CharSelectionController::CardPower(const Models::Character& chr, const CompactEquip* equip) {
    return chr.Strength + chr.Constitution + chr.Intelligence + (equip ? equip->power : 0) + 300;
}

// A missing node or component leaves a null reference instead of failing, so the users of these
// parts test them first.
void CharSelectionView::Bind() {
    Scene::Node* panel = GetNode();
    auto button = [&](const char* path) {
        Scene::Node* node = panel->Find(path);
        return Scene::Ref<UI::Button>(node ? node->GetComponent<UI::Button>() : nullptr);
    };
    auto text = [&](const char* path) {
        Scene::Node* node = panel->Find(path);
        return Scene::Ref<UI::Text>(node ? node->GetComponent<UI::Text>() : nullptr);
    };
    playButton = button("Play");
    newCharacter = button("NewCharacter");
    backButton = button("Back");
    content = panel->Find("Content");
    deletePopup = panel->Find("DeletePerc");
    first = text("First");
    second = text("Second");
}

// The node is activated before the cards are filled. Hiding changes only the flag and the node;
// the lists and the last selection stay.
void CharSelectionController::Show(bool val) {
    shown = val;
    if (auto* view = View.Get()) view->GetNode()->SetActive(val);
    if (val) OnEnableXXX();
}

namespace {

// Null for a missing view, a missing content node, a slot past the last child or a child without
// the card component, so callers need just one test.
OneCharSelect* Card(CharSelectionView* view, std::size_t slot) {
    Scene::Node* content = view ? view->content.Get() : nullptr;
    if (!content || slot >= content->ChildCount()) return nullptr;
    return content->Child(slot)->GetComponent<OneCharSelect>();
}

}  // namespace

// Runs on every showing, so the panel's own buttons lose their old listeners first; otherwise a
// second showing would make one click on Play act twice.
void CharSelectionController::OnEnableXXX() {
    CharSelectionView* view = View.Get();
    if (view) {
        for (auto* button : {view->playButton.Get(), view->newCharacter.Get(), view->backButton.Get()})
            if (button) button->onClick.RemoveAllListeners();
        if (auto* popup = view->deletePopup.Get()) popup->SetActive(false);
        if (auto* button = view->playButton.Get()) button->onClick.AddListener([this] { Play(); });
        if (auto* button = view->newCharacter.Get()) button->onClick.AddListener([this] { NewCharacter(); });
    }
    // With two characters and three slots count is 2: slots 0 and 1 are switched on and filled,
    // slot 2 is only switched off. The loop still visits every slot for that reason.
    const std::size_t count = std::min(chars.size(), static_cast<std::size_t>(maxChars));
    for (std::size_t i = 0; i < static_cast<std::size_t>(maxChars); ++i) {
        OneCharSelect* card = Card(view, i);
        // A slot emptied by a deletion comes back when a later list fills it.
        if (card) card->GetNode()->SetActive(i < count);
        if (i >= count) continue;
        const auto& chr = chars[i];
        const CompactEquip* equip = i < equips.size() ? equips[i].get() : nullptr;
        if (!card || !chr) continue;
        card->index = static_cast<int>(i);
        card->Fill(*chr, -1, -1);
        // A character without a compact record gets a default one here, since FillPower takes a
        // reference.
        card->FillPower(*chr, equip ? *equip : CompactEquip());
        // The listeners capture this copy by value, so each card keeps its own number after the
        // loop has moved on.
        const int index = static_cast<int>(i);
        if (auto* button = card->click.Get()) button->onClick.AddListener([this, index] { SelectChar(index); });
        if (auto* button = card->deleteButton.Get()) {
            // The only remaining character cannot be deleted from here: its delete button is
            // hidden and gets no listener.
            button->GetNode()->SetActive(count != 1);
            if (count != 1) button->onClick.AddListener([this, index] { DeleteChar(index); });
        }
    }
    if (view) {
        if (auto* button = view->newCharacter.Get())
            button->GetNode()->SetActive(chars.size() < static_cast<std::size_t>(maxChars));
        if (auto* button = view->backButton.Get()) button->onClick.AddListener([] { CanvasController::SetScreen("Lobby"); });
    }
    // Going downwards leaves character 0 selected at the end: with three characters the order is
    // 2, 1, 0. An empty list selects nothing and leaves lastSelect as it was.
    for (int i = static_cast<int>(count) - 1; i >= 0; --i) SelectChar(i);
}

// A bad index or an empty entry returns before lastSelect changes, so the former selection stays
// in force.
void CharSelectionController::SelectChar(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= chars.size() || !chars[static_cast<std::size_t>(index)])
        return;
    lastSelect = index;
    CharSelectionView* view = View.Get();
    // All cards are unmarked before the chosen one is marked, which keeps at most one card shown
    // as selected.
    for (std::size_t i = 0; i < chars.size(); ++i)
        if (auto* card = Card(view, i)) card->Show(false);
    OneCharSelect* card = Card(view, static_cast<std::size_t>(index));
    if (card) card->Show(true);
    const auto& chr = *chars[static_cast<std::size_t>(index)];
    // Cuts the name in two at n: the first text gets the part before it, the second the rest, so
    // together they give the whole name.
    const std::size_t n = TextCase::FirstLength(chr.Name);
    if (view && view->first) view->first->text = chr.Name.substr(0, n);
    if (view && view->second) view->second->text = chr.Name.substr(n);
    auto* visualizers = App::Manager<Managers::Visualizers>();
    // The former character 0 is removed before the lobby shows the new one; its look is set on the
    // same number 0 further down.
    if (visualizers) visualizers->RemoveCharacter(0, false);
    if (auto* lobby = App::Manager<Managers::Lobby>())
        lobby->ShowUnit(chr.Gender, 0, -2.9f, CharCreationController::GetClassByName(chr.CharacterClass),
                        chr.Gender == 0 ? 1.28f : 1.15f, false);
    const CompactEquip* equip =
        static_cast<std::size_t>(index) < equips.size() ? equips[static_cast<std::size_t>(index)].get() : nullptr;
    // One look serves both the character in the scene and the avatar on its card, so the two
    // agree.
    const auto look = Look(chr, equip);
    if (visualizers) visualizers->SetCharacterView(0, look);
    if (Scene::Node* avatar = card ? card->GetNode()->Find("Character/Character/Aver") : nullptr)
        Managers::Visualizers::SetCharacterAvatarView(avatar, look);
}

// Before any selection lastSelect is -1 and nothing is sent. The upper bound covers a list that
// has become shorter since the selection.
void CharSelectionController::PlayCharacter() {
    if (lastSelect < 0 || static_cast<std::size_t>(lastSelect) >= chars.size()) return;
    SelectCharCommand command;
    command.charName = chars[static_cast<std::size_t>(lastSelect)]->Name;
    Send(command);
}

void CharSelectionController::Play() {
    // The coordinator runs the timer when there is one; otherwise the shared routines do. Both
    // ways end in GoScene after one second.
    if (auto* coordinator = CreationPreloader::instance) {
        coordinator->Invoke("GoScene", 1.0f, [this] { GoScene(); });
    } else {
        Routines::Shared().Start(GoSceneLater(this));
    }
    PlayCharacter();
}

void CharSelectionController::GoScene() { CanvasController::SetScreen("Lobby"); }

// Only opens the question; nothing is sent yet. Without the popup there is no way to confirm, so
// the call does nothing.
void CharSelectionController::DeleteChar(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= chars.size()) return;
    CharSelectionView* view = View.Get();
    Scene::Node* popup = view ? view->deletePopup.Get() : nullptr;
    if (!popup) return;
    popup->SetActive(true);
    if (auto* confirmation = popup->GetComponent<Confirmation>()) {
        if (auto* text = confirmation->Text())
            text->text = DictCorrection::GetStr("hard_character_choice_text_207") + " " +
                         chars[static_cast<std::size_t>(index)]->Name + " " +
                         DictCorrection::GetStr("hard_character_choice_text_208");
        // Assigned, not added: asking about another card replaces the earlier callback, so a
        // confirmation concerns the last card asked about.
        confirmation->onConfirm = [this, index] { DeleteCharComfirmed(index); };
    }
}

// The index is checked again because the list can be replaced while the popup is open. The local
// lists are not touched here; the card goes when a new list is set.
void CharSelectionController::DeleteCharComfirmed(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= chars.size()) return;
    DeleteCharCommand command;
    command.charName = chars[static_cast<std::size_t>(index)]->Name;
    Send(command);
}

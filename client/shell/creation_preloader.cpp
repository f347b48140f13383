/*
 * Coordinates the two panels of the character screen and asks the server for the account's
 * characters as soon as the scene is enabled. The answer is stored in static lists, and
 * ReceivedChars then decides which panel is visible. The panel controllers are static too, so they
 * outlast the scene object and are bound anew to its nodes on each enabling.
 */
#include "client/shell/creation_preloader.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/one_char_select.h"
#include "core/app.h"
#include "core/client.h"
#include "core/messages/characters.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/node.h"
#include "platform/ui/widgets.h"

// Binding comes before the request, so the panels are ready when the list arrives.
void CreationPreloader::OnEnable() {
    instance = this;
    creationControl.Bind(GetNode()->Find("CharCreation"));
    if (Scene::Node* panel = GetNode()->Find("CharSelection")) {
        auto* view = panel->GetComponent<CharSelectionView>();
        // The view component is added when the scene's panel does not carry one, so the scene need
        // only supply the nodes.
        if (!view) view = panel->AddComponent<CharSelectionView>();
        view->Bind();
        if (Scene::Node* content = view->content.Get()) {
            for (std::size_t i = 0; i < content->ChildCount(); ++i)
                if (auto* card = content->Child(i)->GetComponent<OneCharSelect>()) card->Bind();
        }
        selectionControl.View = view;
    }
    if (!errorer) errorer = GetNode()->GetComponentInChildren<NotifyErrorer>(true);
    if (auto* client = App::Client()) client->Send(AskForCharactersCommand());
    ParseDicts();
}

// Clears the pointer only if it is still this object's; a coordinator enabled in the meantime
// stays registered.
void CreationPreloader::OnDisable() {
    if (instance == this) instance = nullptr;
}

// Passes the frame time on, which lets the locked-class hint run out.
void CreationPreloader::Update() { creationControl.Update(Engine::Instance().DeltaTime()); }

void CreationPreloader::ParseDicts() {
    static const std::pair<const char*, const char*> captions[] = {
        {"CharSelection/Header/Text", "hard_character_choice_header_118"},
        {"CharCreation/Header/Text", "hard_character_create_header_209"},
        {"CharSelection/Play/Image/Text", "hard_character_choice_button_119"},
        {"CharCreation/Create/Text", "hard_character_create_button_150"},
        {"CharSelection/DeletePerc/Reset/Header/Caption", "hard_character_choice_header_120"},
        {"CharSelection/DeletePerc/Reset/Bottom/Yes/Image/pivot/Red/Text", "hard_character_choice_button_122"},
        {"CharCreation/InputField/Placeholder", "hard_character_create_placeholders_151"},
        {"CharSelection/DeletePerc/Reset/Bottom/Yes/Image/pivot/Blue/Text", "hard_options_button_103"},
        {"CharSelection/DeletePerc/Reset/Bottom/No/Image/Text", "hard_options_button_104"},
    };
    // Captions whose node is missing are skipped, so a partial scene still gets the others.
    for (const auto& [path, key] : captions)
        if (auto* node = GetNode()->Find(path)) DictCorrection::PlaceText(node->GetComponent<UI::Text>(), key);
}

// The flag is recorded even without a loaded scene. Only the two children are switched, so this
// component's own node stays active.
void CreationPreloader::Hide(bool val) {
    hidden = val;
    if (!instance) return;
    for (const char* part : {"Canvas", "Camera"})
        if (auto* node = instance->GetNode()->Find(part)) node->SetActive(!val);
}

void CreationPreloader::ReceivedChars() {
    // The panel is closed while its lists are replaced and is shown again below, which refills the
    // cards.
    selectionControl.Show(false);
    // An account holds at most three characters; the panel has no room for more.
    if (chars.size() > 3) chars.resize(3);
    // Surplus entries of equips are not read, as the panel looks them up by a character's index.
    selectionControl.SetChars(chars, equips);
    // Assigned anew with each list, replacing the former callback instead of adding to it.
    selectionControl.createNew = [] {
        selectionControl.Show(false);
        creationControl.Show(true);
    };
    // Must be set before the creation panel is shown below, so that its opening steps find the
    // current value.
    creationControl.BackButtonShown = !chars.empty();
    if (chars.empty()) {
        selectionControl.Show(false);
        creationControl.Show(true);
    } else {
        selectionControl.Show(true);
        creationControl.Show(false);
    }
    if (auto* back = creationControl.backButton.Get()) back->onClick.AddListener([] {
        selectionControl.Show(true);
        creationControl.Show(false);
    });
}

// Switches at once, unlike Play, which waits a second.
void CreationPreloader::CharacterCreated() {
    Log::Info("set screen lobby!!!!!!");
    CanvasController::SetScreen("Lobby");
}

// The text is kept even when no scene can show it.
void CreationPreloader::CharacterError(const std::string& text) {
    LastError = text;
    if (instance && instance->errorer) instance->errorer->Show(text);
}

/*
 * Runs three small interface components: a row that shows one character, a button that stands in
 * for another, and a caption that gives way to an edge marker. ThroughButton moves onto its target
 * each frame and forwards clicks to it, or asks the arena window for a "revansh". MarkerHold
 * compares its own x with two bounds in the arena window's view. RegisterTypes ties the three to
 * type names and fills the ThroughButton fields that its Start reads.
 */
#include "client/widgets/small_controls.h"
#include "client/widgets/widget_parts.h"

#include "client/battle/visualizers.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/text_case.h"
#include "client/windows/arena_window_controller.h"
#include "core/app.h"
#include "platform/scene/resources.h"
#include "platform/scene/templates.h"

using Widgets::BindAt;

namespace {

// Returns null when the node, its first child or the text is missing, so one check covers a
// caller.
UI::Text* FirstChildText(Scene::Node* node) {
    Scene::Node* first = node ? node->Child(0) : nullptr;
    return first ? first->GetComponent<UI::Text>() : nullptr;
}

}  // namespace

void OneMember::Awake() {
    Scene::Node* node = GetNode();
    BindAt(ava, node, "Ava");
    BindAt(nm, node, "Name");
    BindAt(level, node, "Level");
    BindAt(power, node, "Power");
    BindAt(cls, node, "Class");
}

// Case is ignored, so "Warlock" gives the rogue caption. Any other value, even an empty one, gives
// the warrior caption.
std::string OneMember::GetClass(const std::string& characterClass) {
    return DictCorrection::GetStr(TextCase::Lower(characterClass) == "warlock" ? "create_rogue_name"
                                                                               : "create_warrior_name");
}

void OneMember::Fill(const Models::Character& character) {
    charo = character;
    if (nm) nm->text = character.Name;
    if (level) level->text = std::to_string(character.Level);
    if (power) power->text = std::to_string(character.Power);
    if (cls) cls->text = GetClass(character.CharacterClass);
    // Any gender other than 0 or 1 leaves the picture as it was, which shows when a row is filled
    // again.
    if (ava && (character.Gender == 0 || character.Gender == 1))
        ava->overrideSprite = Scene::Resources::Instance().LoadSprite(
            character.Gender == 0 ? "Icons/Avatars/ava_male01" : "Icons/Avatars/ava_female01");
    Scene::Node* first = GetNode()->Child(0);
    if (Scene::Node* aver = first ? first->Find("Aver") : nullptr)
        Managers::Visualizers::SetCharacterAvatarView(aver, Managers::Lobby::GetVisual(character));
}

void ThroughButton::Start() {
    // A button assigned beforehand wins over the path, and the path is searched from the parent,
    // so it can name a sibling.
    if (!next && !nextPath.empty())
        if (Scene::Node* parent = GetNode()->Parent())
            if (Scene::Node* found = parent->Find(nextPath)) next = found->GetComponent<UI::Button>();
    auto* button = GetNode()->GetComponent<UI::Button>();
    if (!button) return;
    Scene::Ref<ThroughButton> self = this;
    // `next` and `revansh` are read when the click comes, so changes made after Start count. The
    // reference is tested first, because the component may be gone by then.
    button->onClick.AddListener([self] {
        if (!self) return;
        if (self->revansh) {
            if (auto* gui = App::GUI(); gui && gui->ArenaWindow) gui->ArenaWindow->DoRevansh();
            // Returns even without an arena window, so a button in this mode never falls through
            // to `next`.
            return;
        }
        if (self->next && self->next->GetNode()->ActiveInHierarchy()) self->next->onClick.Invoke();
    });
}

void ThroughButton::Update() {
    // While the target is hidden, this button keeps its last position and its clicks go nowhere.
    if (next && next->GetNode()->ActiveInHierarchy()) GetNode()->SetPosition(next->GetNode()->Position());
}

void MarkerHold::Start() {
    // LateUpdate hides the caption through this group's alpha and leaves the node active, so the
    // group has to exist.
    if (!GetNode()->GetComponent<UI::CanvasGroup>()) GetNode()->AddComponent<UI::CanvasGroup>();
}

void MarkerHold::LateUpdate() {
    auto* gui = App::GUI();
    auto* view = gui && gui->ArenaWindow ? gui->ArenaWindow->View.Get() : nullptr;
    if (!view) return;
    Scene::Node* left = view->mark1.Get();
    Scene::Node* right = view->mark2.Get();
    if (auto* caption = FirstChildText(GetNode())) {
        // Both marks get the caption's text every frame, before either is shown.
        for (Scene::Node* mark : {left, right})
            if (auto* text = FirstChildText(mark)) text->text = caption->text;
    }
    auto* group = GetNode()->GetComponent<UI::CanvasGroup>();
    const float x = GetNode()->Position().x;
    // With bounds of 100 and 500, x = 80 shows the left mark, 620 the right one, and 300 the
    // caption itself. A value exactly on a bound keeps the caption. At most one mark is on.
    const bool toLeft = x < view->lom;
    const bool toRight = !toLeft && x > view->him;
    if (left) left->SetActive(toLeft);
    if (right) right->SetActive(toRight);
    if (group) group->alpha = toLeft || toRight ? 0.0f : 1.0f;
}

namespace SmallControls {

// The Has checks let this be called again: a name that is already registered keeps its factory.
void RegisterTypes() {
    if (!Scene::ComponentTypes::Has("OneMember"))
        Scene::ComponentTypes::Register(
            "OneMember", [](Scene::Node& node, const nlohmann::json&) { node.AddComponent<OneMember>(); });
    if (!Scene::ComponentTypes::Has("ThroughButton"))
        Scene::ComponentTypes::Register("ThroughButton", [](Scene::Node& node, const nlohmann::json& fields) {
            auto* through = node.AddComponent<ThroughButton>();
            // Fields absent from the template give an ordinary forwarding button with no path.
            through->revansh = fields.value("revansh", false);
            through->nextPath = fields.value("next", std::string());
        });
    if (!Scene::ComponentTypes::Has("MarkerHold"))
        Scene::ComponentTypes::Register(
            "MarkerHold", [](Scene::Node& node, const nlohmann::json&) { node.AddComponent<MarkerHold>(); });
}

}  // namespace SmallControls

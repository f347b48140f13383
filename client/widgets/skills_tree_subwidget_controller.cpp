/*
 * Draws one column of three skill images and passes their clicks on to callbacks set by the owner.
 * Start binds the view's nodes into the skills array, with 0 for top, 1 for middle and 2 for
 * bottom. SetSkill draws through those stored references, so Start has to come first; Clear hides
 * what SetSkill showed. The frame sprites come from the abilities window's view, and the lock
 * follows the lobby's level.
 */
#include "client/widgets/skills_tree_subwidget_controller.h"

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "persistence/definitions/battles.h"
#include "persistence/library.h"

#include <string>

namespace Widgets {

namespace {

void Shown(const Scene::Ref<Scene::Node>& node, bool shown) {
    if (auto* n = node.Get()) n->SetActive(shown);
}

Scene::Node* Under(Scene::Node* root, std::string_view path) { return root ? root->Find(path) : nullptr; }

}  // namespace

void SkillsTreeSubwidgetController::SkillImage::Bind(Scene::Node* transform, int position) {
    Position = position;
    root = transform;
    if (!transform) return;
    enableActiveBorder = Under(transform, "Image/EnabledActiveBorder");
    enablePassiveBorder = Under(transform, "Image/EnabledPassiveBorder");
    disableActiveBorder = Under(transform, "Image/DisabledActiveBorder");
    disablePassiveBorder = Under(transform, "Image/DisabledPassiveBorder");
    amountPrefab = Under(transform, "Image/Amount");
    if (auto* text = Under(transform, "Image/Amount/Text")) amountText = text->GetComponent<UI::Text>();
    if (auto* node = Under(transform, "Image")) image = node->GetComponent<UI::Image>();
    marked = Under(transform, "MarkerBack");
}

// The borders, the badge and the lock sit under "Image", so hiding that node takes them all out of
// sight. The borders and the badge are also switched off themselves, and SetSkill decides on each
// of them again.
void SkillsTreeSubwidgetController::SkillImage::Clear() {
    if (auto* i = image.Get()) i->GetNode()->SetActive(false);
    for (auto* part : {&enableActiveBorder, &enablePassiveBorder, &disableActiveBorder, &disablePassiveBorder,
                       &amountPrefab})
        Shown(*part, false);
}

void SkillsTreeSubwidgetController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    // The handler keeps a weak reference and a member pointer, and reads the callback when the
    // click comes. The owner can therefore set or replace a callback after Start, and a click with
    // no callback or no living controller does nothing.
    auto click = [self](std::function<void()> SkillsTreeSubwidgetController::*handler) {
        return [self, handler] {
            auto locked = self.lock();
            auto* cell = static_cast<SkillsTreeSubwidgetController*>(locked.get());
            if (cell && cell->*handler) (cell->*handler)();
        };
    };
    const std::pair<Scene::Node*, std::function<void()> SkillsTreeSubwidgetController::*> parts[] = {
        {view->TopSkill.Get(), &SkillsTreeSubwidgetController::OnTopSkillClicked},
        {view->MiddleSkill.Get(), &SkillsTreeSubwidgetController::OnMiddleSkillClicked},
        {view->BottomSkill.Get(), &SkillsTreeSubwidgetController::OnBottomSkillClicked},
    };
    for (int i = 0; i < 3; ++i) {
        skills[i].Bind(parts[i].first, i);
        if (auto* button = parts[i].first ? parts[i].first->GetComponent<UI::Button>() : nullptr)
            button->onClick.AddListener(click(parts[i].second));
    }
}

void SkillsTreeSubwidgetController::Clear() {
    for (auto& skill : skills) skill.Clear();
}

void SkillsTreeSubwidgetController::Close() {
    Clear();
    UIController::Close();
}

// A null skill or a position outside 0..2 leaves the image as it was. `enabled` picks the icon and
// the enabled borders, while the badge, the lock and the frame sprite are worked out from the
// levels.
void SkillsTreeSubwidgetController::SetSkill(const Definitions::Skill* skill, int position, bool enabled, int level,
                                             int maxLevel) {
    if (!skill || position < 0 || position > 2) return;
    auto& cell = skills[position];
    if (auto* i = cell.image.Get()) {
        i->GetNode()->SetActive(true);
        if (auto* library = App::Manager<Managers::Library>())
            library->SetImageSprite(i, enabled ? skill->Icon : skill->IconDark);
    }
    const bool passive = skill->Passive;
    Shown(cell.enableActiveBorder, enabled && !passive);
    Shown(cell.enablePassiveBorder, enabled && passive);
    // These two don't depend on `enabled`: the one that matches the skill's kind is on in both
    // cases, and it receives its frame sprite at the end of this method.
    Shown(cell.disablePassiveBorder, passive);
    Shown(cell.disableActiveBorder, !passive);

    Shown(cell.amountPrefab, level > 0);
    // Level 3 of 5 reads "3/5", while 5 of 5 reads just "5", drops the badge's own image and
    // reveals "Max". That mark is hidden through its alpha, so its node stays as it is.
    const bool top = level == maxLevel;
    if (auto* text = cell.amountText.Get())
        text->text = top ? std::to_string(maxLevel) : std::to_string(level) + "/" + std::to_string(maxLevel);
    if (auto* badge = cell.amountPrefab.Get()) {
        if (auto* own = badge->GetComponent<UI::Image>()) own->SetEnabled(!top);
        if (auto* max = badge->Find("Max"))
            if (auto* mark = max->GetComponent<UI::Image>()) mark->color = Scene::Color{1, 1, 1, top ? 1.0f : 0.0f};
    }

    auto* gui = App::GUI();
    auto* abilities = gui && gui->AbilitiesWindow ? gui->AbilitiesWindow->View.Get() : nullptr;
    auto* lobby = App::Manager<Managers::Lobby>();
    // Without a lobby nothing counts as locked. A required level of 10 locks the skill at lobby
    // level 9 and opens it at 10.
    const bool locked = lobby && lobby->level < skill->RequiredLevel;
    Scene::Node* lock = Under(cell.root.Get(), "Image/Lock");
    if (lock) {
        lock->SetActive(locked);
        if (locked)
            if (auto* text = lock->GetComponentInChildren<UI::Text>()) text->text = std::to_string(skill->RequiredLevel);
    }
    Scene::SpritePtr frame;
    if (abilities) {
        // A locked skill and one still at level 0 share the same frame. When the abilities window
        // has no view, `frame` stays empty and the border is given that empty sprite.
        if (locked || level < 1) {
            frame = passive ? abilities->passImgDisDis : abilities->actImgDisDis;
        } else {
            frame = passive ? abilities->passImgDisAct : abilities->actImgDisAct;
        }
    }
    const auto& border = passive ? cell.disablePassiveBorder : cell.disableActiveBorder;
    if (auto* node = border.Get())
        if (auto* picture = node->GetComponent<UI::Image>()) picture->sprite = frame;
}

// Also gives (1, 1) when the view or the image's node is missing; GetPosObj returns null in the
// same cases.
Scene::Vec2 SkillsTreeSubwidgetController::GetPos(int index) const {
    auto* node = GetPosObj(index);
    return node ? node->Position().XY() : Scene::Vec2{1, 1};
}

Scene::Node* SkillsTreeSubwidgetController::GetPosObj(int index) const {
    auto* view = View.Get();
    if (!view) return nullptr;
    switch (index) {
        case 0: return view->TopSkill.Get();
        case 1: return view->MiddleSkill.Get();
        case 2: return view->BottomSkill.Get();
        default: return nullptr;
    }
}

}  // namespace Widgets

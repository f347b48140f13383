/*
 * Shows a grid of skills and reports the ID of the tapped one to the opener. Start fills the grid
 * with cleared slots; SetContent shows the window, sets the slots' look and adds slots when the
 * list is longer than the grid. Skills go through CheckReplace with the stored change list before
 * they are drawn, and Pick sends the ID back through CheckOriginal before the callback gets it.
 * Close clears the slots, so the next opening starts from an empty grid.
 */
#include "client/windows/select_skill_window_controller.h"
#include "client/windows/skill_changes.h"

#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/library.h"

namespace Windows {

namespace {

Scene::Node* Under(Scene::Node* root, std::string_view path) { return root ? root->Find(path) : nullptr; }

}  // namespace

void SelectSkillWindowView::Bind() {
    WindowView::Bind();
    BindChild(BackpackPlaceButton, "BackpackPlaceButton");
    BindChild(PlacesContainer, "PlacesContainer");
}

// The slot keeps a pointer, not a copy, so the definition must outlive its time in the grid.
void SelectSkillWindowController::SkillButton::SetSkill(const Definitions::Skill& skill) {
    if (auto* picture = image.Get()) {
        picture->GetNode()->SetActive(true);
        if (auto* library = App::Manager<Managers::Library>()) library->SetImageSprite(picture, skill.Icon);
    }
    Skill = &skill;
    SetShown(prefab, true);
}

// Also shows the slot itself, so a slot without a skill appears as an empty frame.
void SelectSkillWindowController::SkillButton::SetBackground(bool active) {
    SetShown(activeBorder, active);
    SetShown(activeBackground, active);
    SetShown(passiveBorder, !active);
    SetShown(passiveBackground, !active);
    SetShown(prefab, true);
}

void SelectSkillWindowController::SkillButton::Clear() {
    SetShown(image, false);
    SetShown(prefab, false);
}

void SelectSkillWindowController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    // This node is the template that CreateSlot copies, so it stays hidden and each copy is
    // activated separately.
    SetShown(view->BackpackPlaceButton, false);
    // Two rows of five give 10 slots to begin with.
    for (int i = 0; i < MinRows * RowSlots; ++i) CreateSlot();
    Clear();
}

// Returns null and adds nothing when the template or the container is absent.
std::shared_ptr<SelectSkillWindowController::SkillButton> SelectSkillWindowController::CreateSlot() {
    auto* view = View.Get();
    if (!view || !view->BackpackPlaceButton || !view->PlacesContainer) return nullptr;
    Scene::Node* node = Scene::Instantiate(view->BackpackPlaceButton.Get(), view->PlacesContainer.Get());
    node->SetActive(true);
    auto slot = std::make_shared<SkillButton>();
    slot->prefab = node;
    slot->Button = node->GetComponent<UI::Button>();
    if (auto* picture = Under(node, "Image/Image")) slot->image = picture->GetComponent<UI::Image>();
    slot->activeBorder = Under(node, "Image/ActiveBorder");
    slot->passiveBorder = Under(node, "Image/PassiveBorder");
    slot->activeBackground = Under(node, "Image/ActiveBackground");
    slot->passiveBackground = Under(node, "Image/PassiveBackground");
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    std::weak_ptr<SkillButton> weakSlot = slot;
    if (slot->Button) slot->Button->onClick.AddListener([self, weakSlot] {
        auto locked = self.lock();
        auto button = weakSlot.lock();
        if (auto* picker = static_cast<SelectSkillWindowController*>(locked.get()); picker && button)
            picker->Pick(button->Skill);
    });
    buttons.push_back(slot);
    return slot;
}

// A tap on an empty slot arrives here with null and just closes the picker.
void SelectSkillWindowController::Pick(const Definitions::Skill* skill) {
    if (skill && onClicked) {
        // The copy keeps the callable alive while it runs, even if it leads to onClicked being
        // replaced.
        auto action = onClicked;
        action(CheckOriginal(skill->ID));
    }
    Close();
}

void SelectSkillWindowController::OnClickedHandler(const Definitions::Skill& skill) { Pick(&skill); }

void SelectSkillWindowController::SetContent(const std::vector<const Definitions::Skill*>& skills,
                                             const std::vector<Definitions::SkillChange>& changes,
                                             std::function<void(int)> action) {
    // Stored before the slots are filled, because CheckReplace reads it.
    replaces = changes;
    Show();
    onClicked = std::move(action);
    // The first skill decides the look of the whole grid; an empty list or a null first entry
    // counts as active.
    const bool active = skills.empty() || !skills.front() || !skills.front()->Passive;
    for (auto& button : buttons)
        if (button) button->SetBackground(active);
    for (std::size_t i = 0; i < skills.size(); ++i) {
        // Added slots missed the loop above and need their background here. With 12 skills and 10
        // slots, two are added.
        while (buttons.size() < i + 1) {
            auto slot = CreateSlot();
            if (!slot) return;
            slot->SetBackground(active);
        }
        // A null entry leaves its slot empty, and later skills keep their positions.
        if (skills[i]) buttons[i]->SetSkill(*CheckReplace(*skills[i]));
    }
    if (auto* view = View.Get(); view && view->PlacesContainer)
        if (auto* grid = view->PlacesContainer->GetComponent<UI::GridLayoutGroup>()) grid->Arrange();
}

void SelectSkillWindowController::Close() {
    WindowController::Close();
    Clear();
}

// The button's own Clear only hides things, so the skill pointer is dropped here; otherwise an
// empty slot would still report its old skill.
void SelectSkillWindowController::Clear() {
    for (auto& button : buttons)
        if (button) {
            button->Skill = nullptr;
            button->Clear();
        }
}

const Definitions::Skill* SelectSkillWindowController::CheckReplace(const Definitions::Skill& original) const {
    return SkillChanges::CheckReplace(replaces, original);
}

int SelectSkillWindowController::CheckOriginal(int id) const { return SkillChanges::CheckOriginal(replaces, id); }

}  // namespace Windows

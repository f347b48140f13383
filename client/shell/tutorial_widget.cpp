#include "client/shell/tutorial_widget.h"

#include "client/shell/arena_building_controller.h"
#include "client/shell/gui.h"
#include "client/shell/loby.h"
#include "core/app.h"

#include <nlohmann/json.hpp>

namespace Widgets {

namespace {

// The building's child 1 (its content), where the steps over it stand.
Scene::Node* BuildingAnchor(const Buildings::BuildingController* building) {
    if (!building || !building->view) return nullptr;
    return building->view->Child(1);
}

void MoveTo(Scene::Node* node, const Scene::Node* anchor) {
    if (node && anchor) node->SetPosition(anchor->Position());
}

}  // namespace

void TutorialWidgetView::Read(const nlohmann::json& fields) {
    UIView::Read(fields);
    darkPaths_.clear();
    if (auto found = fields.find("darks"); found != fields.end() && found->is_array())
        for (const auto& path : *found)
            if (path.is_string()) darkPaths_.push_back(path.get<std::string>());
}

void TutorialWidgetView::Bind() {
    UIView::Bind();
    BindChild(Button, "Button");
    BindChild(block, "Block");
    if (!darks.empty()) return;
    for (const auto& path : darkPaths_) darks.emplace_back(GetNode()->Find(path));
}

Scene::Node* TutorialWidgetView::StepNode(int index) const {
    if (index < 0 || index >= Steps) return nullptr;
    return GetNode()->Child(static_cast<std::size_t>(index));
}

void TutorialWidgetView::Update() {
    if (block) block->raycastTarget = TutorialWidgetController::CheckDarks();
    if (auto* town = App::Manager<Managers::Loby>()) MoveTo(StepNode(ArenaStep), BuildingAnchor(town->Arena.get()));
}

void TutorialWidgetController::Start() {
    // Its click does nothing.
    if (View && View->Button) View->Button->onClick.AddListener([] {});
}

void TutorialWidgetController::Show() {
    UIController::Show();
    if (!View) return;
    if (auto* town = App::Manager<Managers::Loby>())
        MoveTo(View->StepNode(TutorialWidgetView::AbilitiesStep), BuildingAnchor(town->Abilities.get()));
}

void TutorialWidgetController::Clean() {
    if (!View) return;
    for (int i = 0; i < TutorialWidgetView::Steps; ++i)
        if (auto* step = View->StepNode(i)) step->SetActive(false);
}

void TutorialWidgetController::ShowStep(int index) {
    Show();
    if (!View) return;
    if (auto* step = View->StepNode(index)) step->SetActive(true);
}

bool TutorialWidgetController::CheckDarks() {
    auto* gui = App::GUI();
    if (!gui || !gui->TutorialWidget || !gui->TutorialWidget->View) return false;
    for (const auto& dark : gui->TutorialWidget->View->darks)
        if (dark && dark->ActiveInHierarchy()) return true;
    return false;
}

}  // namespace Widgets

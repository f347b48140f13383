#pragma once
// The lobby tutorial's full-screen steps. The view's children are the steps
// by index; the darkening overlays of some steps stop the town's drag and
// taps while they are up.

#include "client/shell/ui_controller.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <string>
#include <vector>

namespace Widgets {

class TutorialWidgetView : public UIView {
public:
    // The steps by child index.
    enum Step { Chests = 0, AfterChests, CharacterCard, MapStep, AbilitiesStep, ArenaStep, AbilitiesPointer, ArenaPointer };
    static constexpr int Steps = 8;

    Scene::Ref<UI::Button> Button;
    std::vector<Scene::Ref<Scene::Node>> darks;
    // Takes touches while a darkening is up.
    Scene::Ref<UI::Image> block;

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    void Update() override;
    Scene::Node* StepNode(int index) const;

private:
    std::vector<std::string> darkPaths_;
};

class TutorialWidgetModel : public UIModel {};

class TutorialWidgetController : public UIController<TutorialWidgetView, TutorialWidgetModel> {
public:
    void Start() override;
    void Clear() override {}
    // Shows the widget and places the abilities step over its building.
    void Show() override;
    // Hides every step.
    void Clean();
    void ClickHandler() {}
    // Shows the widget with that step up.
    void ShowStep(int index);
    // A darkening of the tutorial is up.
    static bool CheckDarks();
};

}  // namespace Widgets

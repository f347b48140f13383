#pragma once
// One row of the achievements window: the achievement, the last collected
// level, the rewards of a level and its progress, a claim button or the
// finished mark. The window sorts its rows by progressValue, highest first.

#include "client/shell/ui_controller.h"
#include "platform/scene/component.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <memory>
#include <string>

namespace Definitions {
class Achievement;
class AchievementLevel;
}  // namespace Definitions

namespace Models {
class CharacterStatistic;
}

namespace Widgets {

class PropertyWidgetController;

// The row's bar: "value/max" and a fill as wide as the fraction reached.
class AchievementProgressBar : public Scene::Component {
public:
    Scene::Ref<UI::Text> caption;
    Scene::Ref<UI::Text> status;
    Scene::Ref<UI::RectTransform> imageTR;
    Scene::Ref<UI::RectTransform> progressBar;
    Scene::Ref<UI::RectTransform> parentRect;
    float min = 0;
    float max = 1;
    float value = 0;
    float realScale = 0;

    void SetPosition(float minimum, float maximum, float current);
};

class AchievementsElementsSubWidgetView : public UIView {
public:
    int achi = 0;
    Scene::Ref<UI::Button> LeftRewardButton;
    Scene::Ref<UI::Button> RightRewardButton;
    Scene::Ref<UI::Text> textCaption1;
    Scene::Ref<UI::Text> textCaption2;
    Scene::Ref<UI::Text> textDesctiption;
    Scene::Ref<UI::Image> image;
    Scene::Ref<Scene::Node> progressImage;
    Scene::Ref<Scene::Node> reward1;
    Scene::Ref<Scene::Node> reward2;
    Scene::Ref<UI::Button> button;
    Scene::Ref<AchievementProgressBar> progress;
    Scene::Ref<UI::Image> BackGround;
    Scene::Ref<Scene::Node> ready;
    Scene::Ref<UI::Text> readyStats;
    void Bind() override;
};
class AchievementsElementsSubWidgetModel : public UIModel {};

class AchievementsElementsSubWidgetController
    : public UIController<AchievementsElementsSubWidgetView, AchievementsElementsSubWidgetModel> {
public:
    void Start() override;
    void Clear() override {}

    // taken: the last level whose reward was collected.
    void SetContents(const Definitions::Achievement& achievement, const std::string& caption1,
                     const std::string& caption2, const std::string& description, int taken,
                     const Models::CharacterStatistic& statistic, bool same);

    int AchievementID = 0;
    std::shared_ptr<PropertyWidgetController> elementA;
    std::shared_ptr<PropertyWidgetController> elementB;
    bool isfirst = true;
    float progressValue = 0;

private:
    void DrawRewards(const Definitions::AchievementLevel& level);
    void ShowFinished(const Definitions::AchievementLevel& level, int finalProgress);
    void ShowInProgress(const Definitions::AchievementLevel& level, int target, int value);
    void ShowReward(const Definitions::AchievementLevel& level, bool same);
};

}  // namespace Widgets

#pragma once
// The client's pop-up queue: reached achievement levels, received rewards
// and power changes, shown one card at a time. It also applies the lobby
// copy's deferred power, 0.1 s after the last change.

#include "client/shell/ui_controller.h"
#include "client/widgets/small_records.h"
#include "platform/routine/task.h"
#include "platform/scene/math.h"
#include "platform/scene/render.h"
#include "platform/ui/widgets.h"

#include <string>
#include <vector>

namespace Widgets {

class AchievementLevelWidgetView : public UIView {
public:
    // The card templates, kept inactive below the view.
    Scene::Ref<Scene::Node> levelCard, epicCard, rewardCard, powerCard;
    Scene::Ref<Scene::Node> content;
    Scene::Ref<UI::CanvasGroup> back;
    // A card is on screen.
    bool immune = false;
    int prevPower = 0;
    Scene::SpritePtr up, down;
    Scene::Color colorUp{0.4f, 0.76f, 0.1f, 1};
    Scene::Color colorDown{0.86f, 0.2f, 0.2f, 1};

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    // Builds the record's card and runs its life on the process root.
    void ShowOneAchieve(const OneAchieve& record);
};
class AchievementLevelWidgetModel : public UIModel {};

class AchievementLevelWidgetController
    : public UIController<AchievementLevelWidgetView, AchievementLevelWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    // Never hidden by a screen reset.
    void Close() override {}
    void Show() override;
    // Tier -1 a power change, 0 an achievement level, 1 an epic one, 2 a reward.
    void ReceiveLevel(const std::string& name, int level, int tier, int propID, int amount, const std::string& icon);
    // Holds new pop-ups back for 1.5 s.
    void DelayedWings();

    std::vector<OneAchieve> queue;
    bool started = false;
    bool wings = false;
    double ended = -1;

private:
    void StartQueue();
};

// The power text counting from its shown value to the target, pulsing once per step.
Task AttributeCoroutine(Scene::Ref<UI::Text> text, int from, int target, Scene::Color color);

}  // namespace Widgets

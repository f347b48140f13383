#pragma once
// The PvE level widget of the battle HUD: the timer bar counting down to
// the level's time rewards, the goal line, the room's and the reward
// effects as icon rows, the next-room arrow and the staff's skip button.

#include "client/shell/ui_controller.h"
#include "platform/reflect/sys_types.h"
#include "platform/routine/task.h"
#include "platform/scene/math.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace Definitions {
class MapLevel;
class MapLevelGoal;
class RoomEffect;
class SkillLevels;
}  // namespace Definitions

namespace Widgets {

// The timer bar: fills by the time left to the good threshold, shows the
// three reward markers, and flies out once the time is up.
class PveWidgetProgressView : public UIView {
public:
    Sys::Decimal Total, Current, StartTime, Excellent, Perfect, Good;
    std::array<Sys::Decimal, 2> checkpoints{};
    bool Paused = false;
    bool isMoving = false;
    float spdUp = 10;

    Scene::Ref<UI::Text> timero;
    Scene::Ref<Scene::Node> pauso, burning, lo, high;
    Scene::Ref<UI::Image> fillActive, fillPaused;
    // Each with three looks: 0 in time, 1 missed, 2 paused.
    std::array<Scene::Ref<Scene::Node>, 3> rewards;

    // (Good - Current) / (Good - StartTime); 0 for a zero span.
    double Ratio() const;
    void Bind() override;
    void Update() override;

private:
    float flyLeft_ = 0;
};

class PveWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> Button, SkipButton;
    Scene::Ref<Scene::Node> RewardEffectsContainer, RoomEffectsContainer;
    std::string EffectPrefab;
    Scene::Ref<PveWidgetProgressView> Progress;
    Scene::Ref<UI::Text> Goal;
    bool isSet = false;
    Scene::Vec3 progressAncor{};

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    void Update() override;

private:
};

class PveWidgetModel : public UIModel {};

class PveWidgetController : public UIController<PveWidgetView, PveWidgetModel> {
public:
    // One icon row: an instance of the row template.
    class EffectWidget {
    public:
        Scene::Ref<Scene::Node> root;
        Scene::Ref<UI::Button> button;
        Scene::Ref<UI::Image> image;
        Scene::Ref<UI::Text> level;
        int ID = 0;
        int lvl = 0;
        const Definitions::RoomEffect* definition = nullptr;
        const Definitions::SkillLevels* skillLevel = nullptr;

        explicit EffectWidget(Scene::Node* object);
        void Fill(const Definitions::RoomEffect* effect, int level);
        // The description with its values filled in; empty without a
        // definition or level entry.
        std::string DescriptionText() const;
        void Describe() const;
    };

    std::vector<std::shared_ptr<EffectWidget>> roomWidgets, rewardWidgets;
    std::string goalFormat = "~{0}~";
    std::string nextRoom;
    Sys::Decimal delay = Sys::Decimal::FromInt(8);

    // What the battle messages handed over last, for the presentation's
    // trace: the level and its five clock values (three goals, start and
    // now), the goal and its count left, the room effects and the rewards.
    const Definitions::MapLevel* TimerLevel = nullptr;
    std::array<Sys::Decimal, 5> Timer{};
    const Definitions::MapLevelGoal* Goal = nullptr;
    int GoalLeft = 0;
    std::vector<int> RoomEffects;
    std::map<int, int> RewardEffects;
    bool Paused = false;
    bool ArrowShown = false;

    void Start() override;
    void Clear() override;
    // The timer routine; the caller runs it on the process root.
    Task SetTimer(const Definitions::MapLevel* level, Sys::Decimal excellent, Sys::Decimal perfect, Sys::Decimal good,
                  Sys::Decimal start, Sys::Decimal current);
    void HardCastTimer(Sys::Decimal time);
    void Pause();
    void Resume();
    void SetGoalType(const Definitions::MapLevelGoal* goal);
    void SetGoalProgress(int value);
    void SetRoomEffects(std::vector<int> ids);
    void UpdateRoomEffects(std::vector<int> ids);
    void SetRewardEffects(std::map<int, int> effects);
    void ShowArrow(bool show);
    void Skip();

private:
    std::shared_ptr<EffectWidget> AddRow(Scene::Node* container);
};

}  // namespace Widgets

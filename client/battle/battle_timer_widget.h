#pragma once
// The battle timer: the start countdown of a round (number images, one a
// second, while the usable buttons are inert), the minutes-and-seconds text
// counting down from the start time, and the round time the server reports.

#include "client/shell/ui_controller.h"
#include "platform/media/curves.h"
#include "platform/routine/task.h"
#include "platform/ui/widgets.h"

#include <string>
#include <vector>

namespace Widgets {

class BattleTimerWidgetView : public UIView {
public:
    Scene::Ref<UI::Text> TimerText;
    Scene::Ref<UI::Text> MessageText;
    Scene::Ref<UI::Text> DeathText;
    Scene::Ref<UI::Image> StartTimerWhite;
    Scene::Ref<UI::Image> StartTimerRed;
    std::vector<Scene::SpritePtr> WhiteNumbers;
    std::vector<Scene::SpritePtr> RedNumbers;
    Media::AnimationCurve Curve = Media::AnimationCurve::Linear(0, 1.5f, 1, 1);
    Media::AnimationCurve CurveOpacityWhite = Media::AnimationCurve::Linear(0, 1, 1, 0);
    Media::AnimationCurve CurveOpacityRed = Media::AnimationCurve::Linear(0, 0, 1, 1);
    Scene::Ref<Scene::Node> timer;

    void Read(const nlohmann::json& fields) override;
    void Bind() override;

private:
    std::vector<std::string> whiteNames_, redNames_;
};

class BattleTimerWidgetModel : public UIModel {};

class BattleTimerWidgetController : public UIController<BattleTimerWidgetView, BattleTimerWidgetModel> {
public:
    void Start() override;
    void Clear() override {}

    float battleTimer = 0;
    bool battleWithStaff = false;

    // What SetContent was last given, and how often the routines started.
    struct Content {
        int time = 0;
        std::string message;
        bool battleWithStaff = false;
        bool pve = false;
    };
    Content Shown;
    // The seconds left last set; -1 before any.
    int Over = -1;
    int Started = 0;
    // The round-time object and the parent of the time text are shown;
    // the battle start hides them.
    bool TimerShown = true;
    bool TextParentShown = true;

    void SetContent(float time, std::string message, bool staff, bool pve);
    void StartCoroutines();
    void SetOver(int seconds);
    void HideDeath();
    void ShowDeath();
    // The battle start hides the round time, and in PvE the time text.
    void HideTimer();
    void HideTextParent();

private:
    Task StartTimer();
    Task NumberAnimation();
    Task TextCountdown(float d);
    RoutineHandle number_;
};

}  // namespace Widgets

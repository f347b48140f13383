#pragma once
// The shell's status widgets: the high-ping badge, the hint popup, the
// notifier, the logout tab, the kill-server button, the back button and its
// backdrop, the tutorial's pointer container; and two plain components that
// templates carry: the falling error popup and the re-layout fade.

#include "client/shell/tutorial_widget.h"
#include "client/shell/ui_controller.h"
#include "client/shell/ui_triple.h"
#include "core/extended_value.h"
#include "platform/event/multicast.h"
#include "platform/media/curves.h"
#include "platform/routine/routines.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <string>

class OpenController;

namespace Widgets {

class HighPingWidgetView : public UIView {
public:
    Scene::Ref<UI::CanvasGroup> sys;
    bool isLow = false;
    float dir = 1;
    float spd = 0.75f;
    float max = 1.25f;
    void Bind() override;
    void Update() override;
};
class HighPingWidgetModel : public UIModel {};
class HighPingWidgetController : public UIController<HighPingWidgetView, HighPingWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    // Shown at most once every 6 s; false ends the pulse at once.
    void ShowPing(bool val);
    float lastTime = -10;
};

class HintWidgetView : public UIView {
public:
    Scene::Ref<UI::Text> HintText;
    Scene::Ref<::OpenController> OpenController;
    void Bind() override;
};
class HintWidgetModel : public UIModel {};
class HintWidgetController : public UIController<HintWidgetView, HintWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    // Shows the hint for showTime seconds of game time; a new hint restarts the timer.
    void SetContent(const std::string& hint, int showTime);
};

enum class NotificationType { Error = 0, Warning = 1, Info = 2 };

class NotifierWidgetModel : public UIModel {
public:
    struct Notification {
        NotificationType Type = NotificationType::Info;
        std::string Message;
    };
    ExtendedValue<std::optional<Notification>> Current;
};
class NotifierWidgetView : public UIView {
public:
    static constexpr float Idle = std::numeric_limits<float>::max();
    float Timer = Idle;
    Scene::Ref<UI::Text> Text;
    Scene::Ref<Scene::Node> Container;
    Media::AnimationCurve TopCurve;
    Media::AnimationCurve OpacityCurve;
    float AnimationTime = 3;
    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    void OnEnable() override;
    void Update() override;
};
class NotifierWidgetController : public UIController<NotifierWidgetView, NotifierWidgetModel> {
public:
    void Start() override;
    void Clear() override;
    void Push(NotificationType type, const std::string& message);
    void PushMessage(const std::optional<NotifierWidgetModel::Notification>& notification);
};

class LogoutWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> logout;
    void Bind() override;
};
class LogoutWidgetModel : public UIModel {};
class LogoutWidgetController : public UIController<LogoutWidgetView, LogoutWidgetModel> {
public:
    // A click opens the options window.
    void Start() override;
    void Clear() override {}
};

class KillServerWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> Button;
    void Bind() override;
};
class KillServerWidgetModel : public UIModel {};
class KillServerWidgetController : public UIController<KillServerWidgetView, KillServerWidgetModel> {
public:
    // A click sends the staff's stop request.
    void Start() override;
    void Clear() override {}
};

class BackWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> BackButton;
    void Bind() override;
};
class BackWidgetModel : public UIModel {};
class BackWidgetController : public UIController<BackWidgetView, BackWidgetModel> {
public:
    void Start() override;
    // Empties the actions.
    void Clear() override { callback.Clear(); }
    // Adds one more action to what a click runs.
    void SetContent(std::function<void()> action) { callback.Add(std::move(action)); }
    void Click() const { callback.Invoke(); }
    Multicast<> callback;
};

UI_PLAIN_VIEW_MODEL(BackoWidget, UIView, UIModel)
// The character screen's backdrop: the reset leaves it; only Clear hides it.
class BackoWidgetController : public UIController<BackoWidgetView, BackoWidgetModel> {
public:
    void Start() override {}
    void Clear() override { UIController::Close(); }
    void Close() override {}
};

class HelperWidgetView : public UIView {
public:
    static constexpr std::size_t Pointers = 10;
    Scene::Ref<UI::Button> Button;
    std::array<Scene::Ref<Scene::Node>, Pointers> oneHelp;
    void Bind() override;
};
class HelperWidgetModel : public UIModel {};
class HelperWidgetController : public UIController<HelperWidgetView, HelperWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    void Show() override { UIController::Show(); }
    void Clean() {}
    void ClickHandler() {}
};

}  // namespace Widgets

// A short error line that falls from `start` and fades, then hides itself.
class NotifyErrorer : public Scene::Component {
public:
    Scene::Ref<Scene::Node> start;
    Scene::Ref<Scene::Node> end;
    float kSpeed = 2;
    float animTime = 1;
    float t = 0;
    bool doAnimate = true;
    Media::AnimationCurve spd;
    Media::AnimationCurve opacity;
    Scene::Ref<UI::CanvasGroup> popup;
    // Child paths of `popup` and `start` as a template gives them.
    std::string popupPath = "Popup";
    std::string startPath = "Start";

    void Awake() override;
    void Bind();
    void Show(const std::string& txt);
    void StopAnimating();
    void Update() override;
};

// Rebuilds a dynamic element's layout while it is invisible, then fades it in.
class RefreshController : public Scene::Component {
public:
    Scene::Ref<Scene::Node> IssueElement;
    float FadeSpeed = 3;
    Scene::Ref<UI::CanvasGroup> group;

    void Awake() override;
    void OnEnable() override;
    void Refresh();

private:
    RoutineHandle refreshing_;
};

/*
 * Animates the small status widgets and joins their buttons to actions. A view finds its children
 * in Bind and moves itself in Update; its controller starts the motion by writing the view's
 * fields, such as isLow or Timer. Notifier messages take a detour through the model, whose change
 * listener fills the view. Click and model listeners hold weak references, so they neither keep a
 * controller alive nor call one that is gone. The two components at the end work without a
 * controller.
 */
#include "client/shell/shell_widgets.h"

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/options_window_controller.h"
#include "client/widgets/small_behaviours.h"
#include "core/app.h"
#include "core/client.h"
#include "diagnostics/messages/debug_requests.h"
#include "platform/loop/engine.h"
#include "platform/routine/task.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>

namespace Widgets {

namespace {

float Now() { return Engine::Instance().TimeF(); }
float Dt() { return Engine::Instance().DeltaTime(); }

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// expanded again. `from` must not be empty, since an empty string matches everywhere and the loop
// would never end.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The listener locks its weak reference for the length of the call, so the controller cannot
// vanish while the action runs. The action is a plain function pointer, hence lambdas passed here
// cannot capture and get the controller as their argument.
template <class C>
void OnClick(C& controller, const Scene::Ref<UI::Button>& button, void (*action)(C&)) {
    if (!button) return;
    std::weak_ptr<UIControllerBase> self = controller.weak_from_this();
    button->onClick.AddListener([self, action] {
        if (auto me = std::static_pointer_cast<C>(self.lock())) action(*me);
    });
}

Task HideHintLater(float seconds) {
    co_await Seconds(seconds);
    // The GUI is looked up after the wait, because it may have gone in the meantime.
    if (auto* gui = App::GUI()) gui->HintWidget->Close();
}

}  // namespace

void HighPingWidgetView::Bind() {
    UIView::Bind();
    // Prefers a group already assigned, then one on the node, and adds one only as a last resort,
    // so binding again creates no second group.
    if (!sys) sys = GetNode()->GetComponent<UI::CanvasGroup>();
    if (!sys) sys = GetNode()->AddComponent<UI::CanvasGroup>();
}

void HighPingWidgetView::Update() {
    auto* gui = App::GUI();
    // A pulse lasts 2 s from the last accepted warning, even if nobody calls ShowPing(false).
    if (isLow && gui && Now() - gui->HighPingWidget->lastTime > 2.0f) isLow = false;
    auto* node = GetNode();
    auto* group = sys.Get();
    if (isLow) {
        if (group && group->alpha != 1.0f) group->alpha = 1.0f;
        const float step = dir * Dt() * spd;
        const float x = node->LocalScale().x;
        // Turns round before a limit is crossed, and the step is then recomputed with the new
        // direction. At scale 1.2 with a frame of 0.1 s the step is 0.075; 1.275 would exceed
        // 1.25, so the scale goes to 1.125 instead.
        if (x + step > max || x + step < 1.0f) dir = -dir;
        const float taken = dir * Dt() * spd;
        const auto scale = node->LocalScale();
        node->SetLocalScale({scale.x + taken, scale.y + taken, scale.z + taken});
        return;
    }
    if (node->LocalScale().x != 1.0f) node->SetLocalScale({1, 1, 1});
    if (group && group->alpha > 0.0f) group->alpha = 0.0f;
}

void HighPingWidgetController::ShowPing(bool val) {
    if (!val) {
        if (auto* view = View.Get()) view->isLow = false;
        return;
    }
    const float now = Now();
    // For warnings at 20, 23 and 26 s the second is dropped and the third accepted. The initial
    // lastTime of -10 lets a warning at time 0 through. Ending a pulse with false does not shorten
    // this interval.
    if (now - lastTime < 6.0f) return;
    lastTime = now;
    Show();
    if (auto* view = View.Get()) view->isLow = true;
}

void HintWidgetView::Bind() {
    UIView::Bind();
    BindChild(HintText, "HintText");
    if (!OpenController) OpenController = GetNode()->GetComponent<::OpenController>();
}

void HintWidgetController::SetContent(const std::string& hint, int showTime) {
    auto* view = View.Get();
    if (!view) return;
    if (!view->GetNode()->ActiveInHierarchy()) Show();
    std::string text = hint;
    auto* lobby = App::Manager<Managers::Lobby>();
    // Only these two Russian fragments are translated: "Откроется на 5 уровне" becomes "Unlocks at
    // 5 level", and other text passes unchanged.
    if (lobby && lobby->Language() == "en") {
        Replace(text, "Откроется на ", "Unlocks at ");
        Replace(text, "уровне", "level");
    }
    if (view->HintText) view->HintText->text = text;
    // The timer runs on the OpenController if there is one, otherwise on the view. Stopping all
    // routines there keeps an older hint's timer from closing this one early, but it also stops
    // anything else running on that component.
    Scene::Component* host = view->OpenController.Get();
    if (!host) host = view;
    host->StopAllRoutines();
    host->StartRoutine(HideHintLater(static_cast<float>(showTime)));
}

void NotifierWidgetView::Read(const nlohmann::json& fields) {
    UIView::Read(fields);
    // Must be read before Bind, which uses AnimationTime as the length of the default curves.
    AnimationTime = fields.value("AnimationTime", AnimationTime);
}

void NotifierWidgetView::Bind() {
    UIView::Bind();
    BindChild(Container, "Container");
    BindChild(Text, "Container/Text");
    // Curves that already have keys are kept. The defaults run in seconds: halfway, at 1.5 of 3 s,
    // the container is at -30 and the text's opacity is 0.5.
    if (TopCurve.keys().empty()) TopCurve = Media::AnimationCurve::Linear(0, 0, AnimationTime, -60);
    if (OpacityCurve.keys().empty()) OpacityCurve = Media::AnimationCurve::Linear(0, 1, AnimationTime, 0);
}

void NotifierWidgetView::OnEnable() {
    Timer = Idle;
    if (auto* node = Container.Get()) node->SetActive(false);
}

void NotifierWidgetView::Update() {
    // Idle is the largest float, so a resting notifier leaves here at once.
    if (!(Timer < AnimationTime)) return;
    Timer += Dt();
    auto* node = Container.Get();
    if (node) {
        auto position = node->LocalPosition();
        position.y = TopCurve.Evaluate(Timer);
        node->SetLocalPosition(position);
    }
    if (auto* text = Text.Get()) text->color.a = OpacityCurve.Evaluate(Timer);
    // The update that passes the end hides the container; the next one returns at the top.
    if (node) node->SetActive(Timer < AnimationTime);
}

void NotifierWidgetController::Start() {
    if (!Model) return;
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    Model->Current.OnChange.Add([self](const std::optional<NotifierWidgetModel::Notification>& n) {
        if (auto me = std::static_pointer_cast<NotifierWidgetController>(self.lock())) me->PushMessage(n);
    });
}

void NotifierWidgetController::Clear() {
    // The empty value reaches PushMessage through the change listener, which hides the container
    // and wipes the text.
    if (Model) Model->Current = std::nullopt;
}

void NotifierWidgetController::Push(NotificationType type, const std::string& message) {
    if (Model) Model->Current = NotifierWidgetModel::Notification{type, message};
}

void NotifierWidgetController::PushMessage(const std::optional<NotifierWidgetModel::Notification>& notification) {
    auto* view = View.Get();
    if (!view) return;
    if (!notification) {
        if (auto* node = view->Container.Get()) node->SetActive(false);
        view->Timer = NotifierWidgetView::Idle;
        if (auto* text = view->Text.Get()) text->text.clear();
        return;
    }
    if (auto* text = view->Text.Get()) text->text = notification->Message;
    // Restarting at 0 makes a message that arrives during another's fall replace it and begin from
    // the top.
    view->Timer = 0;
    if (auto* node = view->Container.Get()) node->SetActive(true);
}

void LogoutWidgetView::Bind() {
    UIView::Bind();
    BindChild(logout, "Logout");
}

void LogoutWidgetController::Start() {
    if (auto* view = View.Get())
        OnClick<LogoutWidgetController>(*this, view->logout, [](LogoutWidgetController&) {
            if (auto* gui = App::GUI()) gui->OptionsWindow->Show();
        });
}

void KillServerWidgetView::Bind() {
    UIView::Bind();
    BindChild(Button, "Button");
}

void KillServerWidgetController::Start() {
    if (auto* view = View.Get())
        OnClick<KillServerWidgetController>(*this, view->Button, [](KillServerWidgetController&) {
            if (auto* client = App::Client()) client->Send(KillServerCommand());
        });
}

void BackWidgetView::Bind() {
    UIView::Bind();
    BindChild(BackButton, "BackButton");
}

void BackWidgetController::Start() {
    if (auto* view = View.Get())
        OnClick<BackWidgetController>(*this, view->BackButton, [](BackWidgetController& me) { me.Click(); });
}

void HelperWidgetView::Bind() {
    UIView::Bind();
    BindChild(Button, "Button");
    // The children must be named oneHelp0 to oneHelp9.
    for (std::size_t i = 0; i < Pointers; ++i) BindChild(oneHelp[i], "oneHelp" + std::to_string(i));
}

}  // namespace Widgets

void NotifyErrorer::Awake() { Bind(); }

// Templates add the children after the component.
void NotifyErrorer::Bind() {
    // Only empty references are filled, so Show and Update can call Bind repeatedly and pick up
    // children added later.
    if (!start) start = GetNode()->Find(startPath);
    if (!popup)
        if (auto* node = GetNode()->Find(popupPath)) {
            popup = node->GetComponent<UI::CanvasGroup>();
            if (!popup) popup = node->AddComponent<UI::CanvasGroup>();
        }
    // With these defaults and kSpeed 2 the popup falls 40 * 2 = 80 units per second.
    if (spd.keys().empty()) spd = Media::AnimationCurve::Constant(0, 1, 40);
    if (opacity.keys().empty()) opacity = Media::AnimationCurve::Linear(0, 1, 1, 0);
}

void NotifyErrorer::Show(const std::string& txt) {
    Bind();
    auto* group = popup.Get();
    if (!group) return;
    auto* node = group->GetNode();
    // The message goes into the popup's first child; if that has no text component, the popup
    // still falls but its text is not set.
    if (node->ChildCount() > 0)
        if (auto* text = node->Child(0)->GetComponent<UI::Text>()) text->text = txt;
    t = 0;
    doAnimate = true;
    if (auto* from = start.Get()) node->SetPosition(from->Position());
    node->SetActive(true);
}

void NotifyErrorer::StopAnimating() {
    doAnimate = false;
    if (auto* group = popup.Get()) group->GetNode()->SetActive(false);
}

void NotifyErrorer::Update() {
    if (!doAnimate) return;
    Bind();
    const float dt = Engine::Instance().DeltaTime();
    t += dt;
    if (t > animTime) {
        StopAnimating();
        return;
    }
    auto* group = popup.Get();
    if (!group) return;
    // The curves are read over the fraction 0 to 1, not over seconds as in the notifier: a quarter
    // of the way through, the default opacity is 0.75.
    const float u = t / animTime;
    group->GetNode()->Translate({0, -spd.Evaluate(u) * dt * kSpeed, 0});
    group->alpha = opacity.Evaluate(u);
}

namespace {

// The references are taken by value because the routine outlives the call that starts it, and they
// are tested again after each wait.
Task RefreshRoutine(Scene::Ref<Scene::Node> element, Scene::Ref<UI::CanvasGroup> group, float fadeSpeed) {
    if (auto* g = group.Get()) g->alpha = 0;
    if (auto* e = element.Get()) e->SetActive(true);
    co_await NextFrame{};
    // Switching the element off and on in three successive frames makes it lay itself out again
    // while its alpha is still 0.
    for (int i = 0; i < 3; ++i) {
        if (auto* e = element.Get()) {
            e->SetActive(false);
            e->SetActive(true);
        }
        co_await NextFrame{};
    }
    while (group && group->alpha < 1.0f) {
        group->alpha += Engine::Instance().DeltaTime() * fadeSpeed;
        co_await NextFrame{};
    }
    // The last fade step can overshoot, so alpha is set to exactly 1.
    if (auto* g = group.Get()) g->alpha = 1.0f;
}

}  // namespace

void RefreshController::Awake() {
    auto* element = IssueElement.Get();
    if (!element || group) return;
    group = element->GetComponent<UI::CanvasGroup>();
    if (!group) group = element->AddComponent<UI::CanvasGroup>();
}

void RefreshController::OnEnable() { Refresh(); }

void RefreshController::Refresh() {
    if (!GetNode()->ActiveInHierarchy()) return;
    if (!group) Awake();
    // A fade still running is stopped first, or two routines would write the same alpha and toggle
    // the element against each other.
    if (refreshing_) StopRoutine(refreshing_);
    refreshing_ = StartRoutine(RefreshRoutine(IssueElement, group, FadeSpeed));
}

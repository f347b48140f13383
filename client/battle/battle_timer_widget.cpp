/*
 * Runs the on-screen timers at the start of a battle. The view's Read keeps sprite names and its
 * Bind turns them into sprites; the controller then drives those widgets. SetContent has to come
 * before StartCoroutines, which reads the stored time and staff flag and launches two independent
 * routines: StartTimer for the number images and TextCountdown for the clock text. The routines
 * look the view up again after a wait, because it may be gone by the time they resume.
 */
#include "client/battle/battle_timer_widget.h"

#include "client/battle/usable_element_widget.h"
#include "client/shell/gui.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/overlayer_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/resources.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace Widgets {

namespace {

void SetScale(UI::Image* image, float s) {
    if (image) image->GetNode()->SetLocalScale({s, s, s});
}

void ShowImage(UI::Image* image, bool show) {
    if (image) image->GetNode()->SetActive(show);
}

}  // namespace

void BattleTimerWidgetView::Read(const nlohmann::json& fields) {
    UIView::Read(fields);
    // A missing key gives an empty list, so the countdown then has no images to step through.
    whiteNames_ = fields.value("WhiteNumbers", std::vector<std::string>());
    redNames_ = fields.value("RedNumbers", std::vector<std::string>());
}

void BattleTimerWidgetView::Bind() {
    UIView::Bind();
    BindChild(timer, "Timer");
    BindChild(TimerText, "Timer/Text");
    BindChild(MessageText, "Message/Text");
    BindChild(DeathText, "Death");
    BindChild(StartTimerWhite, "White");
    BindChild(StartTimerRed, "Red");
    // Sprites are loaded while the list is still empty, so a second Bind does not append
    // duplicates.
    if (WhiteNumbers.empty())
        for (const auto& name : whiteNames_) WhiteNumbers.push_back(Scene::Resources::Instance().LoadSprite(name));
    if (RedNumbers.empty())
        for (const auto& name : redNames_) RedNumbers.push_back(Scene::Resources::Instance().LoadSprite(name));
}

void BattleTimerWidgetController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    // Hiding the parent takes the whole message panel off the screen, not just its text.
    if (view->MessageText && view->MessageText->GetNode()->Parent()) view->MessageText->GetNode()->Parent()->SetActive(false);
}

void BattleTimerWidgetController::SetContent(float time, std::string message, bool staff, bool pve) {
    // The shown time drops the fraction, 90.7 becoming 90, while battleTimer below keeps it for
    // the countdown.
    Shown = {static_cast<int>(time), message, staff, pve};
    battleWithStaff = staff;
    battleTimer = time;
    if (auto* view = View.Get(); view && view->MessageText) view->MessageText->text = message;
}

void BattleTimerWidgetController::StartCoroutines() {
    ++Started;
    if (auto* gui = App::GUI()) gui->OverlayerWindow->Close();
    AppController::Run(StartTimer());
    Log::Info("TIME: {}", battleTimer);
    // This does not wait for StartTimer: the clock text starts falling while the number images are
    // still on screen.
    AppController::Run(TextCountdown(battleTimer));
}

void BattleTimerWidgetController::SetOver(int seconds) {
    Over = seconds;
    TimerShown = true;
    Show();
    auto* view = View.Get();
    if (!view) return;
    if (view->timer) view->timer->SetActive(true);
    // Written as plain seconds, so 75 reads "75", whereas TextCountdown would show 1:15.
    if (view->TimerText) view->TimerText->text = std::to_string(seconds);
}

void BattleTimerWidgetController::HideDeath() {
    if (auto* view = View.Get(); view && view->DeathText) view->DeathText->GetNode()->SetActive(false);
}

void BattleTimerWidgetController::ShowDeath() {
    if (auto* view = View.Get(); view && view->DeathText) view->DeathText->GetNode()->SetActive(true);
}

void BattleTimerWidgetController::HideTimer() {
    TimerShown = false;
    if (auto* view = View.Get(); view && view->timer) view->timer->SetActive(false);
}

void BattleTimerWidgetController::HideTextParent() {
    TextParentShown = false;
    auto* view = View.Get();
    if (view && view->TimerText && view->TimerText->GetNode()->Parent()) view->TimerText->GetNode()->Parent()->SetActive(false);
}

Task BattleTimerWidgetController::StartTimer() {
    if (auto* gui = App::GUI(); gui && gui->Tournament) {
        auto& tournament = *gui->Tournament;
        if (auto* view = tournament.View.Get(); view && view->lodo) view->lodo->SetActive(false);
        tournament.Close();
        if (tournament.match) tournament.ShowAttack();
    }
    // Staff battles skip the number images, and the flag is cleared at once so that the usable
    // elements do not wait.
    if (battleWithStaff) {
        UsableElementWidgetView::WaitingForSrart = false;
        co_return;
    }
    UsableElementWidgetView::WaitingForSrart = true;
    auto* view = View.Get();
    if (view) {
        // The starting scale is set before the images are activated, so they do not appear at the
        // size an earlier countdown left.
        SetScale(view->StartTimerWhite.Get(), view->Curve.Evaluate(0));
        SetScale(view->StartTimerRed.Get(), view->Curve.Evaluate(0));
        ShowImage(view->StartTimerWhite.Get(), true);
        ShowImage(view->StartTimerRed.Get(), true);
    }
    // Without a view the count is 0: the loop is skipped and the waiting flag is released straight
    // away.
    const std::size_t count = view ? view->WhiteNumbers.size() : 0;
    // The countdown begins at the third sprite. With five sprites it shows indexes 2, 3 and 4 and
    // lasts about three seconds; with two or fewer it shows none.
    for (std::size_t i = 2; i < count; ++i) {
        view = View.Get();
        if (!view) break;
        if (view->StartTimerWhite) view->StartTimerWhite->sprite = view->WhiteNumbers[i];
        // The red list may be shorter than the white one; the red image then keeps its previous
        // sprite.
        if (view->StartTimerRed && i < view->RedNumbers.size()) view->StartTimerRed->sprite = view->RedNumbers[i];
        // The previous animation may still be in its last frame; stopping it keeps two routines
        // from writing the same colours and scales.
        Routines::Shared().Stop(number_);
        number_ = AppController::Run(NumberAnimation());
        co_await Seconds(1);
    }
    // Reached also when the view vanished and the loop broke off. The flag is static, so leaving
    // it set would outlast this widget.
    UsableElementWidgetView::WaitingForSrart = false;
    if (auto* v = View.Get()) {
        ShowImage(v->StartTimerWhite.Get(), false);
        ShowImage(v->StartTimerRed.Get(), false);
    }
}

Task BattleTimerWidgetController::NumberAnimation() {
    float t = 0;
    if (auto* view = View.Get()) {
        if (view->StartTimerWhite) view->StartTimerWhite->color = {1, 1, 1, 0};
        if (view->StartTimerRed) view->StartTimerRed->color = {1, 1, 1, 0};
        SetScale(view->StartTimerRed.Get(), view->Curve.Evaluate(0));
    }
    // t serves as the time on the three curves and covers one second, matching the wait in
    // StartTimer. Switching to a staff battle midway also ends the loop.
    while (t < 1 && !battleWithStaff) {
        co_await NextFrame();
        t += Engine::Instance().DeltaTime();
        auto* view = View.Get();
        if (!view) co_return;
        if (view->StartTimerWhite) view->StartTimerWhite->color = {1, 1, 1, view->CurveOpacityWhite.Evaluate(t)};
        if (view->StartTimerRed) view->StartTimerRed->color = {1, 1, 1, view->CurveOpacityRed.Evaluate(t)};
        SetScale(view->StartTimerWhite.Get(), view->Curve.Evaluate(t));
        SetScale(view->StartTimerRed.Get(), view->Curve.Evaluate(t));
    }
}

// Lowered by the frame time: the engine layer has no fixed step, and only
// this keeps the countdown in real time at any frame rate.
Task BattleTimerWidgetController::TextCountdown(float d) {
    float r = d;
    while (r > 0) {
        co_await NextFrame();
        r -= Engine::Instance().DeltaTime();
        // The remainder is clamped at zero, so the last frame shows 0:00. Rounding to milliseconds
        // first keeps float noise from losing a second: 65.4 gives 65400, then 65, then "1:05".
        const long ms = std::lround(std::max(r, 0.0f) * 1000);
        const long seconds = ms / 1000;
        if (auto* view = View.Get(); view && view->TimerText)
            view->TimerText->text = fmt::format("{}:{:02}", seconds / 60, seconds % 60);
    }
}

}  // namespace Widgets

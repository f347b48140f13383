// The client halves of the tournament events.

#include "matchmaking/messages/tournament.h"

#include "client/shell/gui.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/competitive_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "platform/log/log.h"

namespace {

// Shows and resets the tournament window after waitSec seconds and ends the arena search one
// second later. The GUI is fetched again after each wait, because it may be gone when the
// coroutine resumes.
Task Join(float waitSec) {
    co_await Seconds(waitSec);
    auto* gui = App::GUI();
    if (!gui) co_return;
    gui->Tournament->Show();
    gui->Tournament->ReinitAll();
    co_await Seconds(1);
    gui = App::GUI();
    if (!gui) co_return;
    gui->ArenaWindow->CancelSearch();
    gui->BattleChatPanelWidget->searching = false;
}

void SetLodo(bool shown) {
    auto* gui = App::GUI();
    // Each step of the chain may be missing; the call then does nothing.
    auto* view = gui && gui->Tournament ? gui->Tournament->View.Get() : nullptr;
    if (view && view->lodo) view->lodo->SetActive(shown);
}

// After 0.5 s: nothing for a beaten local character, else the loading
// overlay for 12 s and the window closed.
Task Loading() {
    co_await Seconds(0.5f);
    auto* gui = App::GUI();
    // CheckLose is asked only once the window has a match.
    if (!gui || (gui->Tournament->match && gui->Tournament->CheckLose())) co_return;
    SetLodo(true);
    co_await Seconds(12);
    gui = App::GUI();
    if (!gui) co_return;
    SetLodo(false);
    gui->Tournament->Close();
}

}  // namespace

// Hands on waitSec alone; the window gets its bracket from CreateTournamentEvent.
void JoinTourEvent::Execute() {
    Log::Info("JOINTOUR ---");
    AppController::Run(Join(waitSec));
}

void CreateTournamentEvent::Execute() {
    auto* gui = App::GUI();
    if (!gui) return;
    // With show false the match still reaches the window, which is just not brought up.
    if (show) gui->Tournament->Show();
    gui->Tournament->ReceiveTournament(match, tuu);
}

void CorrectChoseEvent::Execute() {
    if (auto* gui = App::GUI()) gui->Tournament->CorrectChoice(who, rnds);
}

void TickingTourEvent::Execute() {
    auto* gui = App::GUI();
    if (!gui) return;
    // The two coroutines run side by side, so the overlay's timing does not depend on tm.
    AppController::Run(gui->Tournament->TourTicking(tm));
    AppController::Run(Loading());
}

void TournamentSimpleEvent::Execute() {
    if (auto* gui = App::GUI()) gui->Tournament->ParseUnoResult(uno, false);
}

// The client halves of the matchmaker's timer events.

#include "matchmaking/messages/matchmaker.h"

#include "client/shell/gui.h"
#include "client/windows/arena_window_controller.h"
#include "core/app.h"
#include "platform/loop/engine.h"

void MatchmakerTimerEvent::Execute() {
    auto* gui = App::GUI();
    if (!gui || !gui->ArenaWindow) return;
    using Kind = Managers::Battles::BattleType;
    // The event carries seconds left, while the window wants a moment on the client's own clock:
    // at time 100 with 25 seconds left it gets 125. One reading serves all four kinds, so they
    // stay consistent with each other.
    const double now = Engine::Instance().Time();
    gui->ArenaWindow->SetTimeToBattle(Kind::Battle1x1, now + ScrimmageTimeLeft);
    gui->ArenaWindow->SetTimeToBattle(Kind::Battle2x2, now + QuickBattleTimeLeft);
    gui->ArenaWindow->SetTimeToBattle(Kind::Battle3x3, now + Battle3TimeLeft);
    gui->ArenaWindow->SetTimeToBattle(Kind::Tournament, now + TourTimeLeft);
}

void MatchmakerEasyTimerEvent::Execute() {
    auto* gui = App::GUI();
    if (!gui || !gui->ArenaWindow || !gui->ArenaWindow->View) return;
    // Passes the seconds on as they are, not as a moment.
    if (auto* panel = gui->ArenaWindow->View->enlarger.Get()) panel->SetTimer(tmLeft);
}

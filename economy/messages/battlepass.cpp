// The client halves of the battle-pass events.

#include "economy/messages/battlepass.h"

#include "client/shell/gui.h"
#include "client/windows/arena_window_controller.h"
#include "core/app.h"
#include "platform/log/log.h"

void ReceiveBPEvent::Execute() {
    if (auto* gui = App::GUI()) gui->ArenaWindow->ReceiveBP(bh);
}

void ReceiveBattlepassProgressEvent::Execute() {
    // Writes one log line per row and touches no window; an empty list logs nothing.
    for (const auto& row : Progress) Log::Info("{} {}", row.LevelId, row.value);
}

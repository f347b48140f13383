// The client halves of the forge events.

#include "economy/messages/forge.h"

#include "client/shell/gui.h"
#include "client/windows/blacksmith_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "platform/log/log.h"

void ShankResponseEvent::Execute() {
    Log::Info("SHANK DEBUG: shank response event");
    // item and amount reach the window as -1 when the server left them unset.
    if (auto* gui = App::Manager<Managers::GUI>()) gui->BlacksmithWindow->SetResponce(Responce, item, amount);
}

void BlacksmithResetEvent::Execute() {
    // The event's state plays no part: the reset runs with the same argument each time, and its
    // result is handed to AppController::Run.
    if (auto* gui = App::Manager<Managers::GUI>()) AppController::Run(gui->BlacksmithWindow->ResetForge(3));
}

void MakeSintezEvent::Execute() {
    if (auto* gui = App::Manager<Managers::GUI>()) AppController::Run(gui->SintezWindow->Endo(prop));
}

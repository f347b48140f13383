#include "client/shell/creation_preloader.h"

#include "client/shell/canvas_controller.h"
#include "platform/log/log.h"

void CreationPreloader::ReceivedChars() {
    selectionControl.Show(false);
    // An account holds at most three characters; the panel has no room for more.
    if (chars.size() > 3) chars.resize(3);
    selectionControl.SetChars(chars, equips);
    creationControl.BackButtonShown = !chars.empty();
    if (chars.empty()) {
        selectionControl.Show(false);
        creationControl.Show(true);
    } else {
        selectionControl.Show(true);
        creationControl.Show(false);
    }
}

void CreationPreloader::CharacterCreated() {
    Log::Info("set screen lobby!!!!!!");
    CanvasController::SetScreen("Lobby");
}

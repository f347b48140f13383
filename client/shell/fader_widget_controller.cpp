/*
 * Counts the Show calls not yet matched by a Close and closes the widget when none is left, after
 * correcting the count by the windows that are open.
 */
#include "client/shell/fader_widget_controller.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "platform/scene/world.h"

#include <algorithm>
#include <string>

namespace Widgets {

namespace {

template <class P>
bool Open(const P& row) {
    if (!row || !row->View) return false;
    return row->View->IsActiveAndEnabled();
}

}  // namespace

void FaderWidgetController::Show() {
    UIController::Show();
    ++openCount;
}

void FaderWidgetController::Close() {
    // Held at 0, so a surplus Close can't cancel out a later Show.
    openCount = std::max(0, openCount - 1);
    if (Scene::World::Instance().FindWithTag("Reward")) openCount = 0;
    auto* canvas = CanvasController::Instance;
    Scene::Node* windows = canvas ? canvas->WindowsContainer.Get() : nullptr;
    if (windows && windows->ChildCount() > 0) {
        int active = 0;
        for (std::size_t i = 0; i < windows->ChildCount(); ++i) {
            Scene::Node* child = windows->Child(i);
            // Windows with "Alert" in their name don't count towards the limit of two below.
            if (child->ActiveSelf() && child->Name().find("Alert") == std::string::npos) ++active;
        }
        const bool firstActive = windows->Child(0)->ActiveSelf();
        auto* gui = App::GUI();
        if (gui && active <= 2 && firstActive) {
            const std::string& screen = CanvasController::Screen;
            // Outside "Battle" the count is dropped whatever it was, so even 3 open requests end
            // with this Close.
            if (screen != "Battle") openCount = 0;
            const bool finishOpen = Open(gui->BattleFinishWindow);
            const bool achievementsOpen = Open(gui->AchievementsWindow);
            const bool propertyOpen = Open(gui->PropertyWindow);
            if ((finishOpen && screen == "Battle") || (achievementsOpen && propertyOpen && screen == "Lobby")) {
                // These windows keep the widget open: the count becomes 1 and the return skips
                // UIController::Close.
                openCount = 1;
                return;
            }
        }
    }
    if (openCount <= 0) UIController::Close();
}

}  // namespace Widgets

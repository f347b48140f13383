/*
 * Holds three independent scene components that adjust raw input: one strips line breaks from a
 * text field every frame, one sets the event system's drag threshold from the screen density, and
 * one turns presses on its object into a temple click unless a window covers the town.
 */
#include "client/shell/input_helpers.h"

#include "client/shell/fader_widget_controller.h"
#include "client/shell/gui.h"
#include "client/shell/loby.h"
#include "client/shell/popup_window_controller.h"
#include "client/shell/shell_widgets.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/blacksmith_window_controller.h"
#include "client/windows/rematch_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "platform/scene/render.h"
#include "platform/ui/event_system.h"

#include <algorithm>
#include <string>

void InputCorrecter::Start() {
    // A field assigned beforehand is kept; otherwise the one on the same node is used, and with
    // neither Update does nothing.
    if (!ip) ip = GetNode()->GetComponent<UI::InputField>();
}

void InputCorrecter::Update() {
    if (!ip) return;
    std::string text = ip->text();
    // Leaves early so that SetText runs only when there is something to remove, not on every
    // frame.
    if (text.find_first_of("\r\n") == std::string::npos) return;
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    ip->SetText(text);
}

// Multiplying before dividing keeps small densities from collapsing to zero. With the defaults,
// 420.7 dpi gives 6 * 420 / 210 = 12, and 100 dpi gives 600 / 210 = 2.
void DragCorrector::Start() {
    // Integer arithmetic: the density is truncated first.
    DragThreshold = BaseThreshold * static_cast<int>(Scene::Screen::dpi) / BasePPI;
    if (auto* events = GetNode()->GetComponent<UI::EventSystem>()) events->pixelDragThreshold = DragThreshold;
}

namespace {

template <class C>
bool Covers(const std::shared_ptr<C>& row) {
    return row && row->View && row->View->IsActiveAndEnabled();
}

}  // namespace

void MouseDowner::OnPointerPress() {
    // Without a GUI manager nothing can cover the town, so the press goes straight on to the
    // temple.
    if (auto* gui = App::GUI()) {
        if (Covers(gui->FaderWidget) || Covers(gui->AbilitiesWindow) || Covers(gui->Rematch) ||
            Covers(gui->ShopWindow) || Covers(gui->PopupWindow) || Covers(gui->ArenaWindow) ||
            Covers(gui->BlacksmithWindow)) {
            return;
        }
    }
    Log::Info("mouse is down");
    if (auto* town = App::Manager<Managers::Loby>(); town && town->Temple) town->Temple->TempleClickHandler();
}

void MouseDowner::OnPointerRelease() {
    if (auto* gui = App::GUI()) gui->HintWidget->Close();
}

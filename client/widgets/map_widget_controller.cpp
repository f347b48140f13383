/*
 * Wires the map button to open the Map screen; a tap while the scene named Map is already active
 * does nothing.
 */
#include "client/shell/canvas_controller.h"
#include "client/widgets/lobby_widgets.h"
#include "platform/scene/scenes.h"

namespace Widgets {

void MapWidgetController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    if (auto* button = view->MapButton.Get())
        button->onClick.AddListener([] {
            if (Scene::Scenes::Instance().ActiveSceneName() != "Map") CanvasController::SetScreen("Map");
        });
}

}  // namespace Widgets

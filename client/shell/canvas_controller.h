#pragma once
// The UI root: the containers under which the GUI manager places every
// view, and the screen the client shows ("Lobby", "Battle", "Offline", ...).

#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"

#include <string>

class CanvasController : public Scene::Component {
public:
    static inline CanvasController* Instance = nullptr;

    Scene::Ref<Scene::Node> WidgetsContainer;
    Scene::Ref<Scene::Node> WindowsContainer;
    Scene::Ref<Scene::Node> OverlayContainer;
    Scene::Ref<Scene::Node> SystemContainer;

    // Puts the controller on the client's "Canvas" root with its four
    // containers (made when the root has none of that name).
    static CanvasController* Attach(Scene::Node* canvas);

    void Awake() override;
    void OnDestroy() override;

    static void SetScreen(const std::string& screen) { Screen = screen; }
    static inline std::string Screen;
};

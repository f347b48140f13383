#pragma once
// The UI root: the containers under which the GUI manager places every
// view, the full-screen preloader, and the screen the client shows
// ("Lobby", "Battle", "Offline", ...). SetScreen is the only way to change
// screen: it fades through the overlay and commits while the cover is
// opaque.

#include "platform/routine/routines.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <string>

class CanvasController : public Scene::Component {
public:
    static inline CanvasController* Instance = nullptr;

    Scene::Ref<Scene::Node> WidgetsContainer;
    Scene::Ref<Scene::Node> WindowsContainer;
    Scene::Ref<Scene::Node> OverlayContainer;
    Scene::Ref<Scene::Node> SystemContainer;
    Scene::Ref<Scene::Node> Preloder;
    Scene::Ref<UI::Image> preloaderImage;
    Scene::Ref<UI::Text> FPSCounter;

    // The committed screen; the target of the last accepted request; the
    // screen when it was made.
    static inline std::string Screen;
    static inline std::string ScreenTo;
    static inline std::string prevScreen;
    static inline float lastTime = 0.0f;
    static inline float battleLoadingStart = 0.0f;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        Instance = nullptr;
        Screen.clear();
        ScreenTo.clear();
        prevScreen.clear();
        lastTime = 0.0f;
        battleLoadingStart = 0.0f;
    }

    // Puts the controller on the client's "Canvas" root with its four
    // containers and the preloader (made when the root has none), and
    // registers the client's scenes.
    static CanvasController* Attach(Scene::Node* canvas);

    static void SetScreen(std::string screen, std::function<void()> nexto = {});
    static void SetScreenActual(const std::string& screen);
    void ShowPreloader();
    void HidePreloader();
    void HidePreloader(float t);
    static void RemoveChildren(Scene::Node* parent);
    // The first map dialogue, 1.5 s later.
    void First0();
    void First();

    void Awake() override;
    void OnDestroy() override;

private:
    static Task HideFade(Scene::Ref<UI::Image> image, Scene::Ref<Scene::Node> preloader);
    static Task HideLater(Scene::Ref<CanvasController> canvas, float t);
    RoutineHandle hiding_;
};

#pragma once
// The full-screen overlay: covers the screen while the screen changes (the
// switch commits while it is opaque, and it clears once the new scene has
// loaded) and flashes it for effects.

#include "client/shell/ui_controller.h"
#include "platform/routine/routines.h"
#include "platform/scene/render.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Windows {

class OverlayerWindowView : public WindowView {
public:
    Scene::Ref<UI::CanvasGroup> fadero;
    Scene::Ref<UI::CanvasGroup> fadero1;
    Scene::Ref<Scene::Node> loading;
    Scene::Ref<Scene::Node> fact;
    Scene::Ref<UI::Image> hack;
    std::vector<Scene::SpritePtr> loaders;
    // A scene finished loading since the last screen fade started.
    bool loaded = false;

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<std::string> loaderPaths_;
    SubscriptionId sceneLoaded_ = 0;
};

class OverlayerWindowModel : public WindowModel {};

class OverlayerWindowController : public WindowController<OverlayerWindowView, OverlayerWindowModel> {
public:
    // Neither a reset nor a close hides the overlay.
    void Start() override {}
    void SetContent() {}
    void Clear() override {}
    void Close() override {}

    // The screen fade of a screen switch; `after` commits the switch.
    void Fade(std::function<void()> after, float addS, const std::string& scr, bool waitDialog);
    // Flashes the screen in a colour ("white", else black) for tm seconds.
    static void Blink(const std::string& clr, float tm);

    bool cycle = false;
    float serverConstLoad = -1.0f;
    std::string scene1;
    std::string scene2;
    RoutineHandle lastCor;

    // How long an opaque cover waits for a scene load or the dialogue tree
    // before it lets go (the root's setting, 20 s without a root).
    static float WaitLimit();
    // The flashes asked for, oldest first: colour and seconds.
    static inline std::vector<std::pair<std::string, float>> Blinks;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        Blinks = {};
    }

private:
    using Self = std::weak_ptr<OverlayerWindowController>;
    static Task Fadero(Self self, std::function<void()> after, std::string scr);
    static Task FaderoScene(Self self, std::function<void()> after, float addS, bool waitDialog);
    static Task Blinky(Self self, std::string clr, float tt);
    Self Weak() { return std::static_pointer_cast<OverlayerWindowController>(shared_from_this()); }
};

}  // namespace Windows

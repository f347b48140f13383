/*
 * Builds the UI root and moves the client from screen to screen. Attach prepares the scenes and
 * containers, then adds the controller, whose Awake picks them up and publishes Instance.
 * SetScreen settles the real target, records it in ScreenTo and hands a commit callback to the
 * overlay's fade; SetScreenActual then writes Screen. Between the two calls ScreenTo runs ahead of
 * Screen, which is how repeated and outdated requests are recognised. The preloader is a separate
 * cover with its own fade routine.
 */
#include "client/shell/canvas_controller.h"

#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/input.h"
#include "client/shell/lobby.h"
#include "client/shell/tut_control.h"
#include "client/windows/overlayer_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/resources.h"
#include "platform/scene/scenes.h"

#include <utility>

namespace {

// Finds the named child or makes one stretched over the whole canvas: anchors at opposite corners
// with a zero size delta leave no margin.
Scene::Node* Container(Scene::Node* canvas, const char* name) {
    if (auto* found = canvas->Find(name)) return found;
    Scene::Node* container = Scene::Node::Create(name, canvas);
    UI::RectTransform::Ensure(container)->SetAnchors({0, 0}, {1, 1});
    UI::RectTransform::Of(container)->SetSizeDelta({0, 0});
    return container;
}

}  // namespace

CanvasController* CanvasController::Attach(Scene::Node* canvas) {
    if (!canvas) return nullptr;
    // A second call on the same canvas returns the first controller and changes nothing.
    if (auto* existing = canvas->GetComponent<CanvasController>()) return existing;
    // The scenes the client compares its active scene with; their contents
    // come with the lobby town, the map and the battle scene.
    auto& scenes = Scene::Scenes::Instance();
    for (const char* name : {"Main", "Creation", "Lobby", "Map", "Character", "Battle", "Vipshop"}) {
        if (scenes.Has(name)) continue;
        // A scene the data describes ("Scenes/Creation") is built from its file.
        const std::string path = std::string("Scenes/") + name;
        // The path is captured by value because the loader runs after this loop's string is gone.
        // A scene without a file simply gets no content from it.
        scenes.Register(name, [path](Scene::Level&) {
            if (Scene::Node* found = Scene::Resources::Instance().Load(path)) Scene::Instantiate(found, nullptr);
        });
    }
    if (!canvas->GetComponent<UI::Canvas>()) canvas->AddComponent<UI::Canvas>();
    // The containers first: Awake reads them.
    Container(canvas, "Widgets");
    Container(canvas, "Windows");
    Container(canvas, "Overlay");
    Container(canvas, "System");
    if (!canvas->Find("Preloder")) Container(canvas, "Preloder")->AddComponent<UI::Image>()->raycastTarget = false;
    if (!canvas->Find("FPSCounter")) Scene::Node::Create("FPSCounter", canvas)->AddComponent<UI::Text>()->raycastTarget = false;
    auto* controller = canvas->AddComponent<CanvasController>();
    // The captions follow the game data; the Russian-text report is a development aid.
    if (!canvas->GetComponent<DictCorrection>()) canvas->AddComponent<DictCorrection>();
    if (!canvas->GetComponent<ParseDict>()) canvas->AddComponent<ParseDict>();
    // The tutorial follows every scene load from the start.
    if (!canvas->GetComponent<TutControl>()) canvas->AddComponent<TutControl>();
    return controller;
}

void CanvasController::Awake() {
    Scene::Node* canvas = GetNode();
    // References that are already set are kept; only the empty ones are looked up by name.
    if (!WidgetsContainer) WidgetsContainer = canvas->Find("Widgets");
    if (!WindowsContainer) WindowsContainer = canvas->Find("Windows");
    if (!OverlayContainer) OverlayContainer = canvas->Find("Overlay");
    if (!SystemContainer) SystemContainer = canvas->Find("System");
    if (!Preloder) Preloder = canvas->Find("Preloder");
    if (Preloder) preloaderImage = Preloder->GetComponent<UI::Image>();
    if (Scene::Node* counter = canvas->Find("FPSCounter"); counter && !FPSCounter) FPSCounter = counter->GetComponent<UI::Text>();
    // The frame counter is a development aid.
    auto* app = AppController::Instance;
    if (app && app->IsProduction() && FPSCounter) Scene::Destroy(FPSCounter->GetNode());
    Instance = this;
    ShowPreloader();
    Screen.clear();
}

void CanvasController::OnDestroy() {
    // A controller that has already been replaced must not clear its successor's Instance.
    if (Instance == this) Instance = nullptr;
}

void CanvasController::SetScreen(std::string screen, std::function<void()> nexto) {
    Log::Info("LSTRT_CANV {0}", screen);
    prevScreen = Screen;
    // The Lobby scene is active although both names still say Map. Without this correction a new
    // request for Map would look like a repeat of the current target. prevScreen was taken earlier
    // and keeps "Map".
    if (Scene::Scenes::Instance().ActiveSceneName() == "Lobby" && ScreenTo == "Map" && Screen == "Map") {
        ScreenTo = "Lobby";
        Screen = "Lobby";
    }
    auto* gui = App::GUI();
    std::function<void()> follow;
    bool waitDialog = false;
    // While content is locked, a request for the lobby leads to the map instead. State 2 also
    // schedules the first dialogue after the commit and tells the fade to wait for it.
    if (screen == "Lobby" && gui && gui->contentLocked == 1) {
        screen = "Map";
    } else if (screen == "Lobby" && gui && gui->contentLocked == 2) {
        screen = "Map";
        follow = [] {
            if (Instance) Instance->First0();
        };
        waitDialog = true;
    }
    Log::Info("LSTRT_MIDDLE {0} {1} {2}", ScreenTo, Screen, screen);
    auto* overlay = gui ? gui->OverlayerWindow.get() : nullptr;
    // A repeat of the current target is dropped while both overlay layers are at least partly
    // visible, and for Battle in any case. A dropped request never runs its `nexto`. Any other
    // repeat goes through the switch again.
    if (ScreenTo == screen) {
        auto* view = overlay ? overlay->View.Get() : nullptr;
        const bool covered = view && view->fadero && view->fadero1 && view->fadero->alpha > 0 && view->fadero1->alpha > 0;
        if (covered || ScreenTo == "Battle") return;
    } else if (screen == "Battle") {
        if (auto* lobby = App::Manager<Managers::Lobby>()) lobby->consUse = 0;
    }
    // Must be set before the fade starts, because the callback compares its own target with it. If
    // Map is requested and then Shop before Map commits, Map's callback finds "Shop" here and
    // gives up, along with its follow-ups.
    ScreenTo = screen;
    auto after = [screen, follow = std::move(follow), nexto = std::move(nexto)] {
        // A later switch committed while this fade was rising: the older
        // target must not land over it.
        if (ScreenTo != screen) {
            Log::Info("Screen switch to {0} superseded by {1}", screen, ScreenTo);
            return;
        }
        // The screen is committed first, so both follow-ups already see the new Screen.
        SetScreenActual(screen);
        if (follow) follow();
        if (nexto) nexto();
    };
    // Without the overlay's view (its template missing) there is nothing to fade.
    if (screen == "Character" || prevScreen == "Character" || !overlay || !overlay->View) {
        after();
        return;
    }
    overlay->Fade(after, 0, screen, waitDialog);
}

void CanvasController::SetScreenActual(const std::string& screen) {
    Log::Info("<color=red>SetScreen: {0}</color>", screen);
    if (auto* input = App::Manager<Managers::Input>()) input->isLobby = screen == "Lobby";
    Screen = screen;
    lastTime = Engine::Instance().TimeF();
}

void CanvasController::ShowPreloader() {
    if (!Preloder) return;
    Preloder->SetActive(true);
    if (preloaderImage) preloaderImage->color = Scene::Color::Black();
    // A fade still running would go on lowering the alpha and in the end hide the preloader just
    // shown.
    if (hiding_) {
        AppController::Stop(hiding_);
        hiding_ = {};
    }
}

void CanvasController::HidePreloader() {
    // Two fades at once would each subtract alpha and double the speed.
    if (hiding_) AppController::Stop(hiding_);
    hiding_ = StartRoutine(HideFade(preloaderImage, Preloder));
}

void CanvasController::HidePreloader(float t) { AppController::Run(HideLater(this, t)); }

Task CanvasController::HideLater(Scene::Ref<CanvasController> canvas, float t) {
    co_await Seconds(t);
    // The controller may be destroyed during the wait, so the reference is tested again before
    // use.
    if (canvas) canvas->HidePreloader();
}

Task CanvasController::HideFade(Scene::Ref<UI::Image> image, Scene::Ref<Scene::Node> preloader) {
    while (image && image->color.a > 0.0f) {
        co_await NextFrame{};
        // Alpha falls by 2 per second, so a fully opaque cover is gone in about half a second. The
        // image is tested again because it may have vanished while the routine was suspended.
        // Without an image the loop is skipped and the node is hidden at once.
        if (image) image->color.a -= 2.0f * Engine::Instance().DeltaTime();
    }
    if (preloader) preloader->SetActive(false);
}

void CanvasController::RemoveChildren(Scene::Node* parent) {
    if (!parent) return;
    // Walking by index relies on Destroy leaving the child list unchanged while the loop runs.
    for (std::size_t i = 0; i < parent->ChildCount(); ++i) Scene::Destroy(parent->Child(i));
}

void CanvasController::First0() {
    Invoke("First", 1.5f, [this] { First(); });
}

void CanvasController::First() {
    auto* definitions = App::Definitions();
    const Definitions::Quest* quest = definitions ? definitions->MapQuests.Get(27) : nullptr;
    auto* gui = App::GUI();
    // Without it the overlay's wait limit releases the cover.
    if (!quest || !gui) {
        Log::Warning("First: no map quest 27; no dialogue opens");
        return;
    }
    gui->DialogueWindow->SetContent(quest, 10);
    gui->DialogueWindow->Show();
}

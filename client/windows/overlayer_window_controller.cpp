/*
 * Covers the screen while a screen switch commits, and plays short colour flashes. Fade picks one
 * of two coroutines: Fadero raises this window's own cover, while FaderoScene, used on the
 * "Creation" screen, raises the cover of a Fader found in the scene. Normally both run `after`
 * once the cover is opaque, and cycle stays set meanwhile so that two fades don't overlap. Fadero
 * then waits for loaded, which the subscription made in Awake sets. The coroutines hold the
 * controller weakly and lock it again after a wait.
 */
#include "client/windows/overlayer_window_controller.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/fader.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/resources.h"
#include "platform/scene/scenes.h"
#include "platform/scene/world.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Windows {

namespace {

float Now() { return Engine::Instance().TimeF(); }
float Dt() { return Engine::Instance().DeltaTime(); }

void SetActive(const Scene::Ref<Scene::Node>& node, bool active) {
    if (node) node->SetActive(active);
}

template <class T>
Scene::Ref<T> Child(Scene::Node* root, const char* name) {
    Scene::Node* node = root->Find(name);
    return node ? node->GetComponent<T>() : nullptr;
}

}  // namespace

float OverlayerWindowController::WaitLimit() {
    auto* root = AppController::Instance;
    return root ? static_cast<float>(root->Config.ScreenWaitSeconds) : 20.0f;
}

// Keeps only the paths; Bind turns them into sprites. Entries that are not strings are skipped,
// and a repeated read replaces the list.
void OverlayerWindowView::Read(const nlohmann::json& fields) {
    WindowView::Read(fields);
    loaderPaths_.clear();
    for (const auto& path : fields.value("loaders", nlohmann::json::array())) {
        if (path.is_string()) loaderPaths_.push_back(path.get<std::string>());
    }
}

void OverlayerWindowView::Bind() {
    WindowView::Bind();
    Scene::Node* root = GetNode();
    // Each lookup runs only while its reference is still empty, so a reference set earlier wins
    // over the child of that name.
    if (!fadero) fadero = Child<UI::CanvasGroup>(root, "Fadero");
    if (!fadero1) fadero1 = Child<UI::CanvasGroup>(root, "Fadero1");
    if (!loading) loading = root->Find("Fadero/Loading");
    if (!fact) fact = root->Find("Fadero/Fact");
    if (!hack) hack = Child<UI::Image>(root, "Fadero/Hack");
    if (loaders.empty()) {
        for (const auto& path : loaderPaths_) loaders.push_back(Scene::Resources::Instance().LoadSprite(path));
    }
}

void OverlayerWindowView::Awake() {
    WindowView::Awake();
    // The callback captures this, so the id is kept for OnDestroy to remove it before the view is
    // gone.
    sceneLoaded_ = Scene::Scenes::Instance().OnSceneLoaded.Add([this](const std::string&, Scene::LoadMode) {
        Log::Info("~~~~~~~~~~~~~~LOADED~~~~~~~~~~~~~~~~");
        loaded = true;
    });
}

void OverlayerWindowView::OnDestroy() { Scene::Scenes::Instance().OnSceneLoaded.Remove(sceneLoaded_); }

void OverlayerWindowController::Fade(std::function<void()> after, float addS, const std::string& scr, bool waitDialog) {
    // Taken before `after` can change the screen: Fadero reads scene1 at its end to decide whether
    // the cover clears.
    scene1 = CanvasController::Screen;
    scene2 = scr;
    // A fade does not queue: a second switch commits at once.
    if (cycle) {
        if (after) after();
        return;
    }
    cycle = true;
    WindowController::Show();
    if (CanvasController::Screen == "Creation") {
        AppController::Run(FaderoScene(Weak(), std::move(after), addS, waitDialog));
        return;
    }
    if (lastCor) AppController::Stop(lastCor);
    lastCor = AppController::Run(Fadero(Weak(), std::move(after), scr));
}

Task OverlayerWindowController::Fadero(Self self, std::function<void()> after, std::string scr) {
    auto me = self.lock();
    // Without a view there is nothing to cover, yet the switch must still commit, and cycle must
    // be released or later fades would skip their cover.
    if (!me || !me->View) {
        if (me) me->cycle = false;
        if (after) after();
        co_return;
    }
    Log::Info("LSTRT {0}", scr);
    auto* view = me->View.Get();
    view->GetNode()->SetActive(true);
    Scene::Ref<UI::CanvasGroup> cover = view->fadero;
    if (cover) cover->alpha = 0.0f;
    // Reset before `after` runs, so that a load finishing during the commit still counts, while
    // one from an earlier switch doesn't.
    view->loaded = false;
    const bool battle = scr == "Battle";
    if (view->hack) {
        view->hack->GetNode()->SetActive(battle);
        if (battle) {
            if (!view->loaders.empty()) view->hack->sprite = view->loaders.front();
            view->hack->color = Scene::Color::White();
        }
    }
    // Drops the strong reference before the first wait, so this coroutine doesn't keep the
    // controller alive.
    me.reset();

    // At 5 per second the cover is opaque after about 0.2 s. It is tested again after each wait
    // because its node may be destroyed in between.
    while (cover && cover->alpha < 1.0f) {
        co_await NextFrame{};
        if (cover) cover->alpha += 5.0f * Dt();
    }
    if (cover) cover->alpha = 1.0f;
    if (after) after();
    const float opaqueAt = Now();
    if (auto* lobby = App::Manager<Managers::Lobby>(); lobby && lobby->Staff) {
        if (auto m = self.lock(); m && m->View) SetActive(m->View->fact, true);
    }

    for (;;) {
        me = self.lock();
        if (!me || !me->View) co_return;
        view = me->View.Get();
        const float since = Now() - opaqueAt;
        // A load that ends within 0.1 s shows no loading sign; a battle shows it from the first
        // pass.
        if (since > 0.1f || battle) SetActive(view->loading, true);
        // A battle stays covered for at least 2.8 s: loaded at 1 s, it clears at 2.8 s; loaded at
        // 4 s, it clears on the next pass.
        const bool battleHold = view->loaded && battle && since < 2.8f;
        // serverConstLoad is a point on the engine clock, not a duration. Its initial -1 holds
        // nothing.
        const bool serverHold = Now() < me->serverConstLoad;
        if (!battleHold && !serverHold && view->loaded) break;
        // The limit applies only while no scene has loaded, and then it ends a server hold too.
        // After a load only the two holds above count.
        if (!view->loaded && since >= WaitLimit()) {
            Log::Warning("Overlay: no scene loaded {0} s after the cover of \"{1}\"; the cover clears", WaitLimit(), scr);
            break;
        }
        // Released only on the path that waits; after a break, me and view are still valid for the
        // clean-up below.
        me.reset();
        co_await NextFrame{};
    }
    Log::Info("LEND {0}", scr);
    SetActive(view->loading, false);
    SetActive(view->fact, false);
    // If no screen was open before the switch, the cover keeps its alpha here, though cycle is
    // released all the same.
    if (!me->scene1.empty() && view->fadero) view->fadero->alpha = 0.0f;
    me->cycle = false;
}

Task OverlayerWindowController::FaderoScene(Self self, std::function<void()> after, float addS, bool waitDialog) {
    auto me = self.lock();
    if (!me) co_return;
    if (me->View && me->View->fadero) me->View->fadero->alpha = 0.0f;
    auto* found = Scene::World::Instance().FindObjectOfType<Fader>();
    // With no Fader in the scene, the switch commits at once and addS and waitDialog have no
    // effect.
    if (!found) {
        if (after) after();
        me->cycle = false;
        co_return;
    }
    Scene::Ref<Fader> fader = found;
    Scene::Ref<UI::CanvasGroup> cover = found->fadero;
    me.reset();
    if (cover) cover->alpha = 0.0f;
    while (cover && cover->alpha < 1.0f) {
        co_await NextFrame{};
        if (cover) cover->alpha += 5.0f * Dt();
    }
    if (cover) cover->alpha = 1.0f;
    if (after) after();
    co_await Seconds(addS);

    // The second cover belongs to this window, not to the scene's Fader. It hides the screen until
    // the dialogue tree starts or WaitLimit runs out.
    if (waitDialog) {
        me = self.lock();
        Scene::Ref<UI::CanvasGroup> second = me && me->View ? me->View->fadero1 : nullptr;
        me.reset();
        if (second) {
            second->GetNode()->SetActive(true);
            second->alpha = 1.0f;
        }
        const float since = Now();
        for (;;) {
            auto* gui = App::GUI();
            if (gui && gui->DialogueWindow->treeStarted) break;
            if (Now() - since >= WaitLimit()) {
                Log::Warning("Overlay: the dialogue did not start {0} s after the cover of \"{1}\"; the cover clears",
                             WaitLimit(), CanvasController::Screen);
                break;
            }
            co_await NextFrame{};
        }
        if (second) {
            second->alpha = 0.0f;
            second->GetNode()->SetActive(false);
        }
    }
    // The Fader may have gone with its scene during the waits, hence the test. Its cover is not
    // lowered here.
    if (fader && fader->loading) fader->loading->SetActive(true);
    co_await NextFrame{};
    co_await Seconds(0.7);
    // cycle is held for a further 0.7 s, so a switch asked for in that time commits without a
    // fade.
    if (auto m = self.lock()) m->cycle = false;
}

void OverlayerWindowController::Blink(const std::string& clr, float tm) {
    // Recorded before the view is looked up, so the list also holds flashes that could not be
    // shown.
    Blinks.emplace_back(clr, tm);
    auto* gui = App::GUI();
    if (!gui || !gui->OverlayerWindow->View) return;
    AppController::Run(Blinky(gui->OverlayerWindow->Weak(), clr, tm));
}

// Rises and falls at 4 per second, about 0.25 s each way, around a hold of tt: a flash of 0.5 s
// lasts about 1 s in all. It neither reads nor sets cycle.
Task OverlayerWindowController::Blinky(Self self, std::string clr, float tt) {
    auto me = self.lock();
    if (!me || !me->View) co_return;
    me->View->GetNode()->SetActive(true);
    Scene::Ref<UI::CanvasGroup> cover = me->View->fadero;
    me.reset();
    if (!cover) co_return;
    auto* image = cover->GetNode()->GetComponent<UI::Image>();
    Scene::Ref<UI::Image> tint = image;
    cover->alpha = 0.0f;
    if (tint) tint->color = clr == "white" ? Scene::Color::White() : Scene::Color::Black();
    while (cover && cover->alpha < 1.0f) {
        co_await NextFrame{};
        if (cover) cover->alpha += 4.0f * Dt();
    }
    if (!cover) co_return;
    cover->alpha = 1.0f;
    co_await Seconds(tt);
    while (cover && cover->alpha > 0.0f) {
        co_await NextFrame{};
        if (cover) cover->alpha -= 4.0f * Dt();
    }
    if (!cover) co_return;
    cover->alpha = 0.0f;
    // Fadero uses this same cover and sets no colour, so a white tint left here would turn the
    // next screen fade white.
    if (tint) tint->color = Scene::Color::Black();
}

}  // namespace Windows

/*
 * Drives overlays and switches by polling the game state every frame. The blood view picks one of
 * two overlay levels from the hero's health bar, and the death fader feeds its running time
 * through a curve into a material. AutoBat loads, flips and stores the shared flag
 * HoldAttack::autoOn and shows the matching mark. SceneLoado tells the server about battle loads
 * through a scene event and asks for promo offers on a timer.
 */
#include "client/battle/overlay_widgets.h"

#include "client/battle/unit_visualizer.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/battle_controls.h"
#include "client/widgets/promo_container_widget_controller.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/tools.h"
#include "diagnostics/analytics_controller.h"
#include "economy/messages/promo.h"
#include "platform/device/preferences.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/node.h"
#include "platform/scene/render.h"
#include "platform/scene/scenes.h"
#include "platform/scene/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"
#include "pve/messages/story.h"

#include <nlohmann/json.hpp>

namespace {

bool InBattleScene() { return Scene::World::Instance().ActiveSceneName() == "Battle"; }

}  // namespace

namespace Widgets {

void BloodWidgetView::Read(const nlohmann::json& fields) {
    UIView::Read(fields);
    perc1 = fields.value("perc1", perc1);
    perc2 = fields.value("perc2", perc2);
    twick = fields.value("twick", twick);
    spd = fields.value("spd", spd);
    // The pair is taken only as an array of exactly two entries; any other shape keeps the present
    // values.
    if (auto it = fields.find("percA"); it != fields.end() && it->is_array() && it->size() == 2)
        percA = {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

void BloodWidgetView::Bind() {
    UIView::Bind();
    BindChild(cg1, "Level1");
    BindChild(cg2, "Level2");
}

// Clearing curCg matters most: the next drop in health then counts as entering a level and sets
// the alphas again.
void BloodWidgetView::Reset() {
    if (cg1) cg1->alpha = 0;
    if (cg2) cg2->alpha = 0;
    t = 0;
    twick = false;
    curCg = nullptr;
}

void BloodWidgetView::Update() {
    // Outside the battle the whole widget is made transparent but stays active, so this Update
    // goes on running.
    if (auto* own = GetNode()->GetComponent<UI::CanvasGroup>()) own->alpha = InBattleScene() ? 1.0f : 0.0f;
    Billboard* panel = bc.Get();
    UI::Image* bar = panel ? panel->CurrentHP.Get() : nullptr;
    Scene::Node* hero = uv ? uv->Root.Get() : nullptr;
    // Any missing part, an immortal or hidden hero, or health above perc1 clears both overlays.
    if (!panel || !uv || uv->Immortal || !hero || !hero->ActiveInHierarchy() || !bar || bar->fillAmount > perc1) {
        Reset();
        return;
    }
    const float fill = bar->fillAmount;
    // A fill of exactly perc1 counts as the first level.
    if (fill >= perc2 && curCg != cg1.Get()) {
        if (cg1) cg1->alpha = percA[0];
        if (cg2) cg2->alpha = 0;
        t = 1;
        curCg = cg1.Get();
        return;
    }
    if (fill < perc2 && curCg != cg2.Get()) {
        if (cg1) cg1->alpha = 0;
        if (cg2) cg2->alpha = percA[1];
        t = 1;
        curCg = cg2.Get();
        return;
    }
    if (!twick || !curCg) return;
    const float step = dir * spd * Engine::Instance().DeltaTime();
    // The direction turns before the step is taken, which keeps t between 0 and 1. At t = 1 with
    // speed 0.5 and a frame of 0.02 s, the step would give 1.01, so dir flips and t becomes 0.99.
    // One full fade takes two seconds.
    if (t + step < 0 || t + step > 1) dir = -dir;
    t += dir * spd * Engine::Instance().DeltaTime();
    curCg->alpha = t;
}

void DeathFaderWidgetView::Bind() {
    UIView::Bind();
    // An image that was set beforehand is kept; otherwise the one on this node is used.
    if (!image) image = GetNode()->GetComponent<UI::Image>();
}

void DeathFaderWidgetView::Update() {
    if (auto* picture = image.Get()) {
        // The material is created on the first update that finds none, and later frames reuse it.
        if (!picture->material) picture->material = std::make_shared<Scene::Material>("DeathFader");
        picture->material->SetFloat("_Size", FaderForce.Evaluate(time));
    }
    // Time advances after the curve is read, so the first frame after enabling shows the value at
    // 0. With the default curve, 0.75 s gives 0.5.
    time += Engine::Instance().DeltaTime();
}

}  // namespace Widgets

void AutoBat::Start() {
    if (auto* button = GetNode()->GetComponent<UI::Button>()) button->onClick.AddListener([this] { Toggle(); });
}

// The choice is stored at once, so that the next start finds it in Update.
void AutoBat::Toggle() {
    HoldAttack::autoOn = !HoldAttack::autoOn;
    Device::Preferences::Shared().SetInt("auto", HoldAttack::autoOn ? 1 : 0);
}

void AutoBat::Update() {
    auto* gui = App::GUI();
    if (!gui) return;
    auto* lobby = App::Manager<Managers::Lobby>();
    // The class decides the default, so loading waits until it is known (not 0); done then keeps
    // this from running again and overwriting a later toggle.
    if (!done && lobby && lobby->Class != 0) {
        done = true;
        Log::Info("CLZ {0}", lobby->Class);
        auto& prefs = Device::Preferences::Shared();
        if (prefs.HasKey("auto")) {
            HoldAttack::autoOn = prefs.GetInt("auto") == 1;
        } else {
            // Without a stored choice, automatic use starts on for every class but 10, and the
            // result is stored like a choice of the player.
            HoldAttack::autoOn = lobby->Class != 10;
            prefs.SetInt("auto", HoldAttack::autoOn ? 1 : 0);
        }
    }
    // The finish window takes precedence: a dungeon map open at the same time is closed.
    if (gui->BattleFinishWindow && gui->DungeonWindow && gui->BattleFinishWindow->IsShown() &&
        gui->DungeonWindow->IsShown())
        gui->DungeonWindow->Close();
    Scene::Node* node = GetNode();
    Scene::Node* on = node->Child(0);
    Scene::Node* off = node->Child(1);
    // Outside the battle or under the death fader both marks are hidden; otherwise exactly one is
    // on.
    const bool fader = gui->DeathFaderWidget && gui->DeathFaderWidget->IsShown();
    const bool marks = InBattleScene() && !fader;
    if (on) on->SetActive(marks && HoldAttack::autoOn);
    if (off) off->SetActive(marks && !HoldAttack::autoOn);
}

void SceneLoado::Start() {
    // The whole root object is kept across scene changes, so the subscription below lives on to
    // see later battle loads.
    if (!Tools::IsHeadless()) Scene::DontDestroyOnLoad(GetNode()->Root());
    subscription_ = Scene::Scenes::Instance().OnSceneLoaded.Add([](const std::string& name, Scene::LoadMode) {
        if (name != "Battle") return;
        AnalyticsController::BattleLoaded();
        if (auto* client = App::Client()) client->Send(SceneLoadedCommand());
    });
}

// The scene event outlives this component, so its listener has to be removed here.
void SceneLoado::OnDestroy() { Scene::Scenes::Instance().OnSceneLoaded.Remove(subscription_); }

void SceneLoado::Update() {
    // The countdown runs in every scene and starts below zero, so the first lobby frame may ask at
    // once.
    executing -= Engine::Instance().DeltaTime();
    if (Scene::World::Instance().ActiveSceneName() != "Lobby" || executing >= 0) return;
    auto* gui = App::GUI();
    // The offers are the tabs of the promotion column.
    auto* column = gui && gui->PromoContainerWidget ? gui->PromoContainerWidget->View.Get() : nullptr;
    Scene::Node* promos = column ? column->PromoContainer.Get() : nullptr;
    // With offers present the timer is not restarted, so a column that becomes empty later can
    // lead to a request without a wait. A missing column counts as empty.
    if (promos && promos->ChildCount() > 0) return;
    // While the column stays empty, requests are spaced about three seconds apart.
    executing = 3;
    if (auto* client = App::Client()) client->Send(AddPromoCommand());
}

/*
 * Runs a hold-to-use button on an energy gauge, full, that moves between 0 and 1. A press spends
 * energy and sends the stance on; Update then drains the gauge while pressed and refills it
 * otherwise, and redraws everything from that one value. The stance goes off either on release or
 * when the gauge runs dry.
 */
#include "client/battle/ultimate_skill_widget_view.h"

#include "battle/messages/battle_commands.h"
#include "client/shell/gui.h"
#include "client/shell/shell_widgets.h"
#include "client/shell/tut_control.h"
#include "client/widgets/battle_controls.h"
#include "client/widgets/lobby_widgets.h"
#include "core/app.h"
#include "core/client.h"
#include "platform/loop/engine.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Widgets {

namespace {

void SendStance(bool on) {
    if (auto* client = App::Client()) client->Send(UltimateSkillCommand(on));
}

void Show(const Scene::Ref<Scene::Node>& node, bool show) {
    if (node) node->SetActive(show);
}

}  // namespace

// Keys missing from the layout keep the member's present value, so the header defaults stand
// unless overridden. The argument must be a JSON object, as value() throws on other kinds.
void UltimateSkillWidgetView::Read(const nlohmann::json& fields) {
    UIView::Read(fields);
    tresActivate = fields.value("tresActivate", tresActivate);
    energyPress = fields.value("energyPress", energyPress);
    energyPressTime = fields.value("energyPressTime", energyPressTime);
    energyRestore = fields.value("energyRestore", energyRestore);
    koef = fields.value("koef", koef);
    endScale = fields.value("endScale", endScale);
}

void UltimateSkillWidgetView::Bind() {
    UIView::Bind();
    BindChild(fillImage, "Fill");
    BindChild(fillNo, "FillNo");
    BindChild(arrowCD, "Arrow");
    BindChild(glow, "Glow");
    BindChild(blocky, "Blocky");
}

// Every showing charges from empty again.
void UltimateSkillWidgetView::OnEnable() {
    full = 0;
    if (fillImage) fillImage->fillAmount = 0;
}

void UltimateSkillWidgetView::SetFills() {
    if (fillImage) fillImage->fillAmount = full;
    if (fillNo) fillNo->fillAmount = full;
}

void UltimateSkillWidgetView::OnPointerDown(UI::PointerEventData&) {
    // The threshold applies only to starting. At 0.15 a press is accepted and leaves 0.13, and the
    // hold may go on from there down to 0.
    if (full < tresActivate || (blocky && blocky->ActiveSelf())) return;
    if (onPressed) onPressed();
    full -= energyPress;
    SetFills();
    pressed = true;
    Show(glow, true);
    // The shield hint points at this button; the press answers it.
    if (auto* gui = App::GUI(); gui && gui->HelperWidget->View)
        Show(gui->HelperWidget->View->oneHelp[TutControl::ShieldPointer], false);
    SendStance(true);
}

void UltimateSkillWidgetView::OnPointerUp(UI::PointerEventData&) { Release(); }

void UltimateSkillWidgetView::Release() {
    pressed = false;
    Show(glow, false);
    SendStance(false);
}

void UltimateSkillWidgetView::Update() {
    const float dt = Engine::Instance().DeltaTime();
    Scene::Node* node = GetNode();
    const float x = node->LocalScale().x;
    // The node's own scale holds the progress of the pulse. It changes by 1 per second, so growing
    // from 1 to 1.25 takes a quarter of a second.
    const float s = pressed ? std::min(x + dt, endScale) : std::max(x - dt, 1.0f);
    node->SetLocalScale({s, s, s});

    if (fillImage && fillNo) {
        const bool charged = full >= tresActivate;
        if (!charged) {
            // Rearms onRestore, which therefore fires once for each climb over the threshold and
            // not on every charged frame.
            wasRestored = false;
        } else if (!wasRestored) {
            wasRestored = true;
            if (onRestore) onRestore();
        }
        // The two images cross-fade. The rising alpha gains koef per second, half a second in all
        // at koef 2, and the other gets the remainder so that they add up to 1.
        UI::Image& rising = charged ? *fillImage : *fillNo;
        UI::Image& falling = charged ? *fillNo : *fillImage;
        const float a = std::min(rising.color.a + dt * koef, 1.0f);
        rising.color.a = a;
        falling.color.a = 1 - a;
    }
    if (arrowCD) {
        arrowCD->SetActive(full != 1);
        // The arrow turns back as energy grows: 540 degrees at 0, 360 at a half, 270 at three
        // quarters. At exactly 1, which the min below can reach, it is hidden.
        if (full != 1) arrowCD->SetLocalRotation(540 - 360 * full);
    }
    if (pressed) {
        full -= dt * energyPressTime;
        // An empty gauge ends the hold here because the pointer may still be down. At the default
        // rates a press from full lasts 0.98 / 0.16, about 6.1 seconds.
        if (full < 0) {
            full = 0;
            pressed = false;
            Show(glow, false);
            SendStance(false);
        }
    } else {
        // At the default rate and accel 1, filling from empty takes 50 seconds.
        full = std::min(full + dt * energyRestore * accel, 1.0f);
    }
    SetFills();
    auto* gui = App::GUI();
    const bool dialogue = gui && gui->BattleDialogueWidget && gui->BattleDialogueWidget->Opened;
    Show(blocky, dialogue || UsableElementWidgetView::WaitingForSrart);
}

}  // namespace Widgets

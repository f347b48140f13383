#include "client/battle/hold_attack.h"

#include "client/battle/billboard.h"
#include "client/battle/entity_visualizer.h"
#include "client/battle/sfx_controller.h"
#include "client/battle/usable_element_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "core/app.h"
#include "core/visual_codes.h"
#include "platform/loop/engine.h"
#include "platform/media/skeleton_components.h"
#include "platform/scene/node.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"

#include <memory>
#include <string>

namespace {

using Unit = std::shared_ptr<Entites::EntityVisualizer>;

std::string BodyAnimation(const Entites::EntityVisualizer& unit) {
    auto* body = unit.skeletonAnimation.Get();
    auto* entry = body ? body->state.GetCurrent(0) : nullptr;
    return entry ? entry->Name() : std::string();
}

bool Idle(const Entites::EntityVisualizer& unit) {
    const std::string playing = BodyAnimation(unit);
    return playing == "Idle" || playing == "Idle2" || playing == "Idle3";
}

float HpFill(const Entites::EntityVisualizer& unit) {
    auto* panel = unit.BillboardController.Get();
    auto* bar = panel ? panel->CurrentHP.Get() : nullptr;
    return bar ? bar->fillAmount : 1.0f;
}

// Only the group's presence counts, shown or not.
bool HasGroup(const Entites::EntityVisualizer& unit, VisualCodes::ParticleEffects effect) {
    auto* sfx = unit.SfxController.Get();
    if (!sfx) return false;
    for (const auto& group : sfx->SfxGroups)
        if (group.Effect == effect) return true;
    return false;
}

bool Active(const Unit& unit) { return unit && unit->Root && unit->Root->ActiveInHierarchy(); }

// A consumable waits until it helps.
bool Helps(int skill, const Unit& own, const Unit& enemy) {
    using Fx = VisualCodes::ParticleEffects;
    switch (skill) {
    case 6:
    case 8:
    case 29: return own && HpFill(*own) < 0.5f;
    case 67: return enemy && HpFill(*enemy) < 0.5f;
    case 66: return enemy && BodyAnimation(*enemy) != "Stun";
    case 9: return enemy && HasGroup(*enemy, Fx::Burning);
    case 10: return enemy && HasGroup(*enemy, Fx::Frozen);
    case 11: return enemy && HasGroup(*enemy, Fx::Bleeding);
    default: return true;
    }
}

bool BubbleShown() {
    for (Scene::Node* bubble : Scene::World::Instance().FindAllWithTag("bubble"))
        if (bubble->ActiveInHierarchy() && UI::CanvasGroup::AlphaOf(bubble) > 0) return true;
    return false;
}

// The button's own click, so its handlers send the use.
void Press(UI::Button& button) {
    UI::PointerEventData click;
    button.OnPointerClick(click);
}

}  // namespace

void HoldAttack::Update() {
    if (BubbleShown()) return;
    auto* view = GetNode()->GetComponent<Widgets::UsableElementWidgetView>();
    if (!view || !view->Button) return;
    auto* gui = App::GUI();
    UI::Image* cooldown = view->CooldownImage.Get();
    if (isRoom && ((cooldown && cooldown->fillAmount > 0.1f) || (gui && gui->DungeonWindow->IsShown()))) return;
    const float dt = Engine::Instance().DeltaTime();
    if (autoOn && tm > 0) tm -= dt;
    if (!view->CanUseInOutOfBattle && Widgets::UsableElementWidgetView::OutOfBattle) return;
    Unit enemy, own;
    if (auto* visuals = App::Manager<Managers::Visualizers>())
        for (const auto& unit : visuals->Units) {
            if (!enemy && unit && unit->Relation >= 2 && Active(unit)) enemy = unit;
            if (!own && unit && unit->Relation == 0 && Active(unit)) own = unit;
        }
    if (view->overSkill && !isRoom && (!enemy || Widgets::UsableElementWidgetView::OutOfBattle)) return;
    if (gui && gui->BattleFinishWindow->IsShown()) return;
    if (!own || !Idle(*own)) return;
    if (isBanka && view->overSkill && !Helps(view->over, own, enemy)) return;
    const float now = Engine::Instance().TimeF();
    const bool ready = !cooldown || !cooldown->GetNode()->ActiveInHierarchy() || cooldown->fillAmount == 0;
    if (autoOn && tm < 0 && now > selfCd && now > lastTm + dlt && ready &&
        !Widgets::UsableElementWidgetView::WaitingForSrart) {
        selfCd = lastTm = now;
        tm = tmMax;
        Press(*view->Button);
    }
    if (doing) {
        tm -= dt;
        if (tm < 0 && view->ID == 5) {
            tm = tmMax;
            Press(*view->Button);
        }
    }
}

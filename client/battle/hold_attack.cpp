/*
 * Presses a battle cell's button automatically and, once a room is cleared, opens the dungeon map
 * and walks the party on to a neighbouring room. Start finds the cell's view, and Update then runs
 * a chain of early returns in which each check must pass before the ones below it matter. The room
 * choice takes several seconds, so it runs as the coroutine Dang, while dangChose keeps Update
 * from starting a second one. Both act through the click handlers of existing buttons, and the
 * small helpers above them read the state of units, panels and map from the scene.
 */
#include "client/battle/hold_attack.h"

#include "client/battle/billboard.h"
#include "client/battle/pve_widget.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/entity_visualizer.h"
#include "client/battle/sfx_controller.h"
#include "client/battle/usable_element_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "client/widgets/small_behaviours.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/visual_codes.h"
#include "platform/loop/engine.h"
#include "platform/media/skeleton_components.h"
#include "platform/scene/node.h"
#include "platform/scene/templates.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using Unit = std::shared_ptr<Entites::EntityVisualizer>;

// Reads track 0 and gives an empty string when there is no body or nothing plays. Idle then counts
// the unit as busy, while skill 66 counts it as not stunned.
std::string BodyAnimation(const Entites::EntityVisualizer& unit) {
    auto* body = unit.skeletonAnimation.Get();
    auto* entry = body ? body->state.GetCurrent(0) : nullptr;
    return entry ? entry->Name() : std::string();
}

bool Idle(const Entites::EntityVisualizer& unit) {
    const std::string playing = BodyAnimation(unit);
    return playing == "Idle" || playing == "Idle2" || playing == "Idle3";
}

// A missing panel or bar reads as full health, so the skills that wait for less than half stay
// unused.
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
    // Skills 6, 8 and 29 look at the own unit, the other listed ones at the enemy. A fill of 0.5
    // is still too much, 0.49 passes. Without the unit in question the answer is no; unlisted
    // skills always pass.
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

// A bubble faded to alpha 0 counts as hidden even though its node is still active.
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

bool Shown(const Scene::Node* node) { return node && node->ActiveSelf(); }
// Checks the node's own switch, not its parents', and also that the component itself is enabled.
template <class T>
bool Shown(const Scene::Ref<T>& part) {
    return part && part->GetNode()->ActiveSelf() && part->Enabled();
}

UI::Button* NextRoomButton() {
    auto* gui = App::GUI();
    auto* view = gui && gui->PveWidget ? gui->PveWidget->View.Get() : nullptr;
    return view ? view->Button.Get() : nullptr;
}

// Room-bar cells on show that only work out of battle hold the party in
// the cleared room.
bool OutOfBattleCellShown() {
    auto* gui = App::GUI();
    if (!gui || !gui->BattleRoomSkillsWidget) return false;
    for (const auto& cell : gui->BattleRoomSkillsWidget->elements) {
        auto* view = cell ? cell->View.Get() : nullptr;
        if (view && view->GetNode()->ActiveInHierarchy() && !view->CanUseInBattle) return true;
    }
    return false;
}

// The stopwatch of the next-room button, counting since it was last shown.
bool NextRoomOfferedLongEnough(UI::Button& button) {
    // Without a stopwatch on the button the answer stays false, so the map is not opened
    // automatically.
    auto* watch = button.GetNode()->GetComponent<Tims>();
    return watch && watch->t > 0.7f;
}

using Room = Windows::DungeonWindowController::Room;

// Rooms beside the current one, those with a mark of their kind first.
std::vector<std::shared_ptr<Room>> Candidates(const Windows::DungeonWindowController& map) {
    std::vector<std::shared_ptr<Room>> marked, available;
    for (const auto& room : map.rooms) {
        if (!room || !Shown(room->avaliableBg)) continue;
        available.push_back(room);
        if (Shown(room->ActiveQuestion.Get()) || Shown(room->simpleIcon) || Shown(room->activeIcon))
            marked.push_back(room);
    }
    // Marked rooms push out the plain ones: with three available rooms and one marked, only the
    // marked one is returned. The plain list is used when no room has a mark.
    return marked.empty() ? available : marked;
}

// The button is kept as a pointer to member, so it can be read from whichever map view exists at
// the moment of the press.
struct Way {
    Scene::Ref<UI::Button> Windows::DungeonWindowView::*button;
    int axis;  // 0 x, 1 y
    float sign;
};
// Right before up before down before left.
constexpr Way Ways[] = {
    {&Windows::DungeonWindowView::ToRight, 0, 1},
    {&Windows::DungeonWindowView::ToTop, 1, 1},
    {&Windows::DungeonWindowView::ToBottom, 1, -1},
    {&Windows::DungeonWindowView::ToLeft, 0, -1},
};

// Compares one axis only and ignores the other. From (0, 0) a room at (2, 5) lies both right and
// up, and the order of Ways makes it right. Equal coordinates give 0 and match neither direction.
bool Lies(const Way& way, Scene::Vec3 from, Scene::Vec3 to) {
    const float delta = way.axis == 0 ? to.x - from.x : to.y - from.y;
    return delta * way.sign > 0;
}

Windows::DungeonWindowController* DungeonMap() {
    auto* gui = App::GUI();
    return gui ? gui->DungeonWindow.get() : nullptr;
}

// The finger node is moved, but its first child is what gets shown and hidden.
Scene::Node* Pointing(Scene::Node* finger) { return finger && finger->ChildCount() > 0 ? finger->Child(0) : nullptr; }

}  // namespace

void HoldAttack::RegisterType() {
    // Makes repeated calls harmless: the type is registered once.
    if (Scene::ComponentTypes::Has("HoldAttack")) return;
    Scene::ComponentTypes::Register("HoldAttack", [](Scene::Node& node, const nlohmann::json& fields) {
        auto* cell = node.AddComponent<HoldAttack>();
        // A timing absent from the template keeps the component's own default.
        cell->tm = fields.value("tm", cell->tm);
        cell->tmMax = fields.value("tmMax", cell->tmMax);
        cell->dlt = fields.value("dlt", cell->dlt);
        cell->isBanka = fields.value("isBanka", false);
        cell->isRoom = fields.value("isRoom", false);
    });
}

void HoldAttack::Start() {
    auto* view = GetNode()->GetComponent<Widgets::UsableElementWidgetView>();
    // The view may sit on this node or above it. If neither has one, Update returns early every
    // frame.
    view_ = view ? view : GetNode()->GetComponentInParent<Widgets::UsableElementWidgetView>();
}

void HoldAttack::Update() {
    if (BubbleShown()) return;
    auto* view = view_.Get();
    if (!view || !view->Button) return;
    auto* gui = App::GUI();
    UI::Image* cooldown = view->CooldownImage.Get();
    // Returning here also stops the countdown below. A room cell at fill 0.3 waits with tm frozen;
    // at 0.05 tm runs again, though the automatic press still needs an empty or hidden cooldown.
    if (isRoom && ((cooldown && cooldown->fillAmount > 0.1f) || (gui && gui->DungeonWindow->IsShown()))) return;
    const float dt = Engine::Instance().DeltaTime();
    // Counts down ahead of the unit checks, so the delay can run out while the unit is busy and
    // the press follows as soon as it is idle. Once below zero tm stays there until a press resets
    // it.
    if (autoOn && tm > 0) tm -= dt;
    if (!view->CanUseInOutOfBattle && Widgets::UsableElementWidgetView::OutOfBattle) return;
    Unit enemy, own;
    if (auto* visuals = App::Manager<Managers::Visualizers>())
        for (const auto& unit : visuals->Units) {
            // The first active unit in list order wins on each side; relation 1 is neither. With
            // several enemies, only this one decides whether a consumable helps.
            if (!enemy && unit && unit->Relation >= 2 && Active(unit)) enemy = unit;
            if (!own && unit && unit->Relation == 0 && Active(unit)) own = unit;
        }
    const float now = Engine::Instance().TimeF();
    UI::Button* nextRoom = NextRoomButton();
    if (nextRoom && nextRoom->GetNode()->ActiveInHierarchy() && !dangChose && autoOn &&
        NextRoomOfferedLongEnough(*nextRoom) && !OutOfBattleCellShown() && own && now > lastTm && Idle(*own)) {
        if (gui) gui->DungeonWindow->Show();
        // Lies in the future on purpose: opened at 10 with dlt 0.5, automatic presses wait until
        // after 13.5.
        lastTm = now + 3;
        // Must be set before the task starts, since Dang clears it on its early exits; set
        // afterwards, it could stay true for good.
        dangChose = true;
        AppController::Run(Dang());
    }
    if (view->overSkill && !isRoom && (!enemy || Widgets::UsableElementWidgetView::OutOfBattle)) return;
    if (gui && gui->BattleFinishWindow->IsShown()) return;
    if (!own) return;
    if (gui && gui->BattleFinishRoundWindow->IsShown()) return;
    if (!Idle(*own)) return;
    if (isBanka && view->overSkill && !Helps(view->over, own, enemy)) return;
    // Ready means no cooldown image, a hidden one, or one that is completely empty.
    const bool ready = !cooldown || !cooldown->GetNode()->ActiveInHierarchy() || cooldown->fillAmount == 0;
    if (autoOn && tm < 0 && now > selfCd && now > lastTm + dlt && ready &&
        !Widgets::UsableElementWidgetView::WaitingForSrart) {
        selfCd = lastTm = now;
        // Restarting the countdown here also keeps the block below from pressing again in the same
        // frame, as long as tmMax is longer than a frame.
        tm = tmMax;
        Press(*view->Button);
    }
    // This path goes by tm and the cell ID alone; it does not look at ready, selfCd or lastTm.
    if (doing) {
        tm -= dt;
        if (tm < 0 && view->ID == 5) {
            tm = tmMax;
            Press(*view->Button);
        }
    }
}

Task HoldAttack::Dang() {
    auto* gui = App::GUI();
    if (!gui) {
        dangChose = false;
        co_return;
    }
    // The battle has ended in the meantime, so the map opened by Update is closed again and the
    // choice dropped.
    if (gui->BattleFinishWindow->IsShown()) {
        dangChose = false;
        gui->DungeonWindow->Close();
        co_return;
    }
    if (UI::Button* button = NextRoomButton()) Press(*button);
    co_await Seconds(1);
    auto* map = DungeonMap();
    auto* view = map ? map->View.Get() : nullptr;
    const auto candidates = map ? Candidates(*map) : std::vector<std::shared_ptr<Room>>();
    // Covers a missing map as well, since that leaves the list empty.
    if (candidates.empty()) {
        dangChose = false;
        co_return;
    }
    Scene::Node* here = map->current ? map->current->Root.Get() : nullptr;
    const Way* chosen = nullptr;
    Scene::Node* target = nullptr;
    // Direction outranks room order: all candidates are tried for right before any is tried for
    // up. Without a current room nothing matches, and only the final wait remains.
    for (const Way& way : Ways) {
        for (const auto& room : candidates) {
            Scene::Node* root = room->Root.Get();
            if (here && root && Lies(way, here->Position(), root->Position())) {
                chosen = &way;
                target = root;
                break;
            }
        }
        if (chosen) break;
    }
    if (chosen && view) {
        Scene::Node* finger = view->finger.Get();
        if (finger) finger->SetPosition(target->Position());
        if (Scene::Node* hand = Pointing(finger)) hand->SetActive(true);
        co_await Seconds(1);
        // The window may have gone during the wait, so map and view are looked up again; chosen
        // points into the constant table and stays valid.
        map = DungeonMap();
        view = map ? map->View.Get() : nullptr;
        if (view) {
            if (Scene::Node* hand = Pointing(view->finger.Get())) hand->SetActive(false);
            if (UI::Button* button = (view->*(chosen->button)).Get()) Press(*button);
        }
    }
    // dangChose stays true through this wait, so a new choice can start three seconds after the
    // press at the earliest.
    co_await Seconds(3);
    dangChose = false;
}

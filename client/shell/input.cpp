/*
 * Reads the keys and pointer once per frame in Tick and routes them in a fixed order: developer
 * keys, click sound, a stop when the UI holds the pointer, then selection on press and lobby
 * buildings on release. GetTarget gathers candidates in targets, settles on one in target and
 * announces its ID through OnUnitSelected; GetPoint announces a position through OnPointSelected.
 * TargetRelations and TargetType, set from outside, decide what a press may pick. Both target
 * fields are weak, so each use has to lock them first.
 */
#include "client/shell/input.h"

#include "client/battle/music_control.h"
#include "client/battle/room_controller.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/fader_widget_controller.h"
#include "client/shell/gui.h"
#include "client/shell/loby.h"
#include "client/shell/options_window_controller.h"
#include "client/shell/popup_window_controller.h"
#include "client/shell/tutorial_widget.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/blacksmith_window_controller.h"
#include "client/windows/rematch_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "platform/device/platform_info.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/input.h"
#include "platform/scene/render.h"
#include "platform/ui/event_system.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace Managers {

namespace {

using Unit = std::shared_ptr<Entites::EntityVisualizer>;

float Now() { return Engine::Instance().TimeF(); }

Scene::Node* ObjectOf(const Entites::EntityVisualizer& unit) { return unit.Root.Get(); }

bool IsActive(const Entites::EntityVisualizer& unit) {
    auto* object = ObjectOf(unit);
    return object && object->ActiveInHierarchy();
}

// Dereferences the node without a check, unlike IsActive, so the unit must be known to have one
// before this is called.
Scene::Vec2 PositionOf(const Entites::EntityVisualizer& unit) { return ObjectOf(unit)->Position().XY(); }

// Falls back to a static empty list, so callers can loop over the reference without testing for
// the manager.
const std::vector<Unit>& Units() {
    static const std::vector<Unit> none;
    auto* visualizers = App::Manager<Visualizers>();
    return visualizers ? visualizers->Units : none;
}

// The view of a row is on screen (active, and its component enabled).
template <class C>
bool ViewActive(const std::shared_ptr<C>& row) {
    return row && row->View && row->View->IsActiveAndEnabled();
}

bool DevelopmentKeys() {
    auto* app = AppController::Instance;
    return app && app->IsDevelopment();
}

// Works from the object the event system has selected, not from the pointer position. Only buttons
// sound, and names containing "BattleSkill" or "auto" stay silent.
void ClickSound() {
    auto* events = UI::EventSystem::current();
    Scene::Node* selected = events ? events->currentSelectedGameObject() : nullptr;
    if (!selected || !selected->GetComponent<UI::Button>()) return;
    const std::string& name = selected->Name();
    if (name.find("BattleSkill") != std::string::npos || name.find("auto") != std::string::npos) return;
    if (name == "Play") {
        MusicControl::PlayClick();
    } else if (name == "Create") {
        MusicControl::BuildClick();
    } else {
        MusicControl::GenericClick();
    }
}

// Shift with space toggles slow motion: from 1 it goes to 0.1, and from 0.1 back to 1. Shift with
// 1 to 5 sets that speed directly. Space alone toggles fast motion: from 1 it goes to 10, and from
// 10 back to 1. The shift branches return early so that a shifted space never reaches the last
// line.
void TimeScaleKeys() {
    auto& input = Scene::Input::Instance();
    auto& engine = Engine::Instance();
    const float scale = engine.TimeScale();
    if (input.GetKey("left shift") && input.GetKeyDown("space")) {
        engine.SetTimeScale(scale < 0.5f ? 1.0f : 0.1f);
        return;
    }
    if (input.GetKey("left shift")) {
        for (int n = 1; n <= 5; ++n) {
            if (input.GetKeyDown(std::to_string(n))) engine.SetTimeScale(static_cast<float>(n));
        }
        return;
    }
    if (input.GetKeyDown("space")) engine.SetTimeScale(scale > 2.0f ? 1.0f : 10.0f);
}

// Gives no value when there is no main camera; Tick then skips every world action that needs a
// point.
std::optional<Scene::Vec3> PointerInWorld() {
    auto* camera = Scene::Camera::Main();
    if (!camera) return std::nullopt;
    return camera->ScreenToWorldPoint(Scene::Input::Instance().MousePosition());
}

// A tap near the room object fires the room skills, except the usable 21.
void RoomObjectTap(Scene::Vec3 point) {
    auto* visualizers = App::Manager<Visualizers>();
    auto* gui = App::GUI();
    if (!visualizers || !visualizers->RoomObjectVisualizer || !gui) return;
    Scene::Node* object = visualizers->RoomObjectVisualizer->Prefab.Get();
    if (!object) return;
    const Scene::Vec3 at = object->Position();
    const float dx = point.x - at.x;
    const float dy = point.y - at.y;
    Log::Info("Room object offset {0} {1}", dx, dy);
    // The reach is a square around the object, edges included: an offset of (2.0, -1.5) counts,
    // (2.1, 0) does not.
    if (std::abs(dx) > 2.0f || std::abs(dy) > 2.0f) return;
    // The loop does not stop at the first match, so one tap clicks every visible cell that has a
    // button, apart from the excluded ID.
    for (const auto& element : gui->BattleRoomSkillsWidget->elements) {
        auto* cell = element ? element->View.Get() : nullptr;
        if (!cell || !cell->GetNode()->ActiveInHierarchy() || element->ID == 21) continue;
        if (cell->Button) cell->Button->onClick.Invoke();
    }
}

// The crafting window, the fader and the tutorial's dark areas are not in this list; Tick tests
// those itself before calling here.
bool NoWindowOverTheTown(const GUI& gui) {
    return !ViewActive(gui.PropertyWindow) && !ViewActive(gui.PromoWindow) && !ViewActive(gui.AbilitiesWindow) &&
           !ViewActive(gui.Rematch) && !ViewActive(gui.ShopWindow) && !ViewActive(gui.PopupWindow) &&
           !ViewActive(gui.ArenaWindow) && !ViewActive(gui.BlacksmithWindow) && !ViewActive(gui.OptionsWindow);
}

}  // namespace

// With no relations set, nothing is allowed, so picking stays off until they are supplied.
bool Input::Allowed(const Entites::EntityVisualizer& unit) const {
    return TargetRelations &&
           std::find(TargetRelations->begin(), TargetRelations->end(), unit.Relation) != TargetRelations->end();
}

void Input::Tick(float /*deltaTime*/) {
    auto& input = Scene::Input::Instance();
    const bool dev = DevelopmentKeys();
    if (dev && input.GetKeyDown("[")) {
        if (auto* app = AppController::Instance) app->DebugDisconnect();
        return;
    }
    if (dev && input.GetKeyDown("]")) return;
    if (dev && input.GetKeyDown(";")) {
        if (auto* visualizers = App::Manager<Visualizers>()) visualizers->CutsceneDeadVilke();
    }
    if (input.GetMouseButtonDown(0)) ClickSound();
    if (dev && Device::Platform::isEditor) TimeScaleKeys();
    auto* gui = App::GUI();
    if (dev && gui && ViewActive(gui->ArenaWindow) && input.GetKeyDown("z")) gui->ArenaWindow->NextRevansh();
    // Everything below acts on the world, so a pointer held on a selected UI object ends the frame
    // here. The click sound and developer keys come earlier because they must also work over the
    // UI.
    if (GUI::TouchOnGui()) return;

    if (input.GetMouseButtonDown(0)) {
        const auto point = PointerInWorld();
        // Target skips the point broadcast and Point skips the unit pick; the remaining types run
        // both. In those cases the relations and the subscribers decide whether anything is
        // announced.
        if (point && TargetType != Type::Point) GetTarget(*point, false, false);
        if (point && TargetType != Type::Target) GetPoint(*point, false);
        isDrag = false;
        if (point) RoomObjectTap(*point);
    }
    if (input.GetMouseButtonUp(0)) {
        // A release that ends a drag only clears the flag, so dragging across the town does not
        // open a building.
        if (isDrag) {
            isDrag = false;
            return;
        }
        if (!isLobby || !gui) return;
        if (ViewActive(gui->SintezWindow) || ViewActive(gui->PromoWindow)) return;
        // Keeps the tap that dealt with the promo window from also reaching the town behind it.
        // With lastActProm at 10.0, a release at 10.8 or exactly 11.0 is dropped and one at 11.2
        // goes on. The chat panel's lastClose is held to the same one second below.
        if (Windows::PromoWindowView::lastActProm + 1.0f >= Now()) return;
        if (Widgets::TutorialWidgetController::CheckDarks() || ViewActive(gui->FaderWidget)) return;
        if (!NoWindowOverTheTown(*gui)) return;
        if (gui->BattleChatPanelWidget->lastClose + 1.0f >= Now()) return;
        if (const auto point = PointerInWorld()) GetBuilding(*point);
    }
}

// Picks in up to two passes. The first keeps or replaces the current target; if that yields
// nothing to announce, the second repeats the hit test with a larger area, except for Type::All.
// With force, the position of the tap no longer matters and each allowed unit with a node becomes
// a candidate, provided someone is subscribed.
void Input::GetTarget(Scene::Vec3 point, bool force, bool selection) {
    if (!TargetRelations) return;
    const auto& units = Units();
    const bool subscribed = OnUnitSelected.HasSubscribers();
    Unit current = target.lock();
    // A target that is still active and allowed is kept and simply announced again, wherever the
    // tap fell. Passing selection as true drops this shortcut and forces a new pick.
    const bool stands = !selection && current && IsActive(*current) && Allowed(*current);
    if (!stands) {
        // True when there is no target or its relation is still allowed; the tap then decides.
        // When the relations have changed and exclude the old target, the tap is ignored and the
        // player's own unit is offered instead, if it is allowed and active.
        const bool fit = !current || Allowed(*current);
        if (fit) {
            for (const auto& unit : units) {
                if (!unit || !Allowed(*unit) || !ObjectOf(*unit)) continue;
                Scene::Vec2 offset = point.XY() - PositionOf(*unit);
                bool hit;
                // Type::All tests SecondRect as it stands. The other types raise the offset first,
                // which moves the hit area down: with a Rect height of 5 the shift is 2 units.
                if (TargetType == Type::All) {
                    hit = unit->SecondRect.Contains(offset);
                } else {
                    offset.y += unit->Rect.height / 2.5f;
                    hit = unit->Rect.Contains(offset);
                }
                if ((hit || force) && subscribed) targets.push_back(unit);
            }
        } else {
            Unit own;
            for (const auto& unit : units) {
                if (unit && Allowed(*unit) && IsActive(*unit) && unit->Relation == 0) own = unit;
            }
            if (own) targets.push_back(own);
        }

        target.reset();
        auto ownIt = std::find_if(units.begin(), units.end(), [](const Unit& u) { return u && u->Relation == 0; });
        if (ownIt != units.end() && ObjectOf(**ownIt)) {
            // Must run before the sort, whose comparison locks each entry and reads its node
            // without checking.
            std::erase_if(targets, [](const std::weak_ptr<Entites::EntityVisualizer>& entry) {
                auto unit = entry.lock();
                return !unit || !ObjectOf(*unit);
            });
            const Scene::Vec2 from = PositionOf(**ownIt);
            std::stable_sort(targets.begin(), targets.end(), [&](const auto& a, const auto& b) {
                return (PositionOf(*a.lock()) - from).Length() < (PositionOf(*b.lock()) - from).Length();
            });
        }

        auto* room = RoomController::Instance;
        if (fit || targets.empty()) {
            Unit chosen;
            // The unit the room already targets wins at once, if both its node and its ID match.
            // Otherwise the lowest one on screen is taken: of two hits at y 1.0 and y -0.5, the
            // second is chosen.
            for (const auto& entry : targets) {
                auto unit = entry.lock();
                if (!unit || !IsActive(*unit)) continue;
                if (room && room->target.follow.Get() == ObjectOf(*unit) && room->target.who == unit->ID) {
                    chosen = unit;
                    break;
                }
                if (!chosen || PositionOf(*unit).y < PositionOf(*chosen).y) chosen = unit;
            }
            target = chosen;
        } else {
            target = targets.front();
        }
        // Only the fallback pick writes the room's target here; an ordinary pick leaves that to
        // the subscribers of OnUnitSelected.
        if (auto chosen = target.lock(); !fit && chosen && room) {
            room->target.Set(chosen->ID, ObjectOf(*chosen), chosen->Relation);
        }
    }

    if (auto chosen = target.lock(); subscribed && chosen) {
        // Cleared before the broadcast, so a handler that starts another pick begins with an empty
        // list.
        targets.clear();
        OnUnitSelected.Invoke(chosen->ID);
        return;
    }
    if (TargetType == Type::All) return;
    for (const auto& unit : units) {
        if (!unit || !Allowed(*unit) || !ObjectOf(*unit)) continue;
        // Halving the distance doubles the reach on each axis: a tap 3 units to the side is tested
        // as if it were 1.5 away. This catches near misses of the first pass.
        Scene::Vec2 offset = (point.XY() - PositionOf(*unit)) * 0.5f;
        offset.y += unit->Rect.height / 2.5f;
        if ((unit->Rect.Contains(offset) || force) && subscribed) targets.push_back(unit);
    }
    Unit chosen = target.lock();
    for (const auto& entry : targets) {
        auto unit = entry.lock();
        // A candidate that left the battle ends the pick; the list stays for the next one.
        if (!unit || !ObjectOf(*unit)) return;
        if (!IsActive(*unit)) continue;
        if (!chosen || PositionOf(*unit).y < PositionOf(*chosen).y) chosen = unit;
    }
    target = chosen;
    if (subscribed && chosen) {
        targets.clear();
        OnUnitSelected.Invoke(chosen->ID);
    }
}

void Input::GetPoint(Scene::Vec3 point, bool /*force*/) {
    // Passes only x and y on; the depth of the world point is dropped.
    if (OnPointSelected.HasSubscribers()) OnPointSelected.Invoke(point.XY());
}

void Input::GetBuilding(Scene::Vec3 point) {
    auto* town = App::Manager<Loby>();
    // The arena building and its view stand for the town being loaded: without them no building
    // reacts.
    if (!town || !town->Arena || !town->Arena->view) return;
    // Ignores taps within 0.3 seconds of the last popup click, so the tap that answers a popup
    // does not also open a building beneath it.
    if (auto* gui = App::GUI(); gui && gui->PopupWindow->lastClick + 0.3f > Now()) return;
    auto hit = [&](const auto& building) {
        if (!building || !building->view || !building->button) return false;
        // The view's position serves as the rectangle's corner, not its centre: a view at (2, 1)
        // with a size of (3, 2) covers x from 2 to 5 and y from 1 to 3.
        const Scene::Vec3 corner = building->view->Position();
        const Scene::Vec2 size = building->button->rect().Size();
        return Scene::Rect{corner.x, corner.y, size.x, size.y}.Contains(point.XY());
    };
    // The first hit wins, so where two buildings overlap this order decides which one opens.
    if (hit(town->Arena)) return town->Arena->ArenaClickHandler();
    if (hit(town->Abilities)) return town->Abilities->AbilitiesClickHandler();
    if (hit(town->Labyrint)) return town->Labyrint->AbilitiesClickHandler();
    if (hit(town->Sintez)) return town->Sintez->ArenaClickHandler();
    if (hit(town->Shop)) return town->Shop->ShopClickHandler();
    if (hit(town->Blacksmith)) town->Blacksmith->BlacksmithClickHandler();
}

}  // namespace Managers

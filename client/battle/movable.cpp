/*
 * Turns the offset between stick base and knob into steps of the own hero. Update is a chain of
 * guards (skill block, scene, covering windows, own hero, stun, freeze, hold, locked room), and
 * one that fails ends the frame, so their order decides what still happens in it. The position
 * report comes before the stun and freeze guards, the walking after them. Read stores the part
 * paths and has to run before Awake, which resolves them. The hero moves locally first, then the
 * server gets a command.
 */
#include "client/battle/movable.h"

#include "battle/messages/battle_commands.h"
#include "client/battle/entity_visualizer.h"
#include "client/battle/room_controller.h"
#include "client/battle/sfx_controller.h"
#include "client/battle/usable_element_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/overlayer_window_controller.h"
#include "client/windows/rematch_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "platform/loop/engine.h"
#include "platform/media/skeleton_components.h"
#include "platform/scene/scenes.h"
#include "platform/ui/widgets.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace {

void Send(const ICommand& command) {
    if (auto* client = App::Client()) client->Send(command);
}

// The name on track 0 serves Update as the hero's state. Without a skeleton or an entry it is
// empty, which matches neither "Stun" nor "Flight", so the hero may walk.
std::string BodyAnimation(const Entites::EntityVisualizer& unit) {
    auto* body = unit.skeletonAnimation.Get();
    auto* entry = body ? body->state.GetCurrent(0) : nullptr;
    return entry ? entry->Name() : std::string();
}

// Iced or caged: the floor skeleton plays the ice or the cage.
bool Held(const Entites::EntityVisualizer& unit) {
    auto* floor = unit.FloorVisualEffects.Get();
    if (!floor) return false;
    for (auto* track : floor->state.Tracks()) {
        if (!track) continue;
        // The copy is lowercased so that the search matches the names in any letter case; empty
        // track slots were skipped above.
        std::string name = track->Name();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name.find("ice01") != std::string::npos || name.find("cage01") != std::string::npos) return true;
    }
    return false;
}

// Frozen: the first object of the hero's frost group is shown.
bool Frozen(const Entites::EntityVisualizer& unit) {
    auto* sfx = unit.SfxController.Get();
    auto* group = sfx ? sfx->Group(static_cast<int>(VisualCodes::ParticleEffects::Frozen)) : nullptr;
    if (!group || group->Components.empty()) return false;
    const auto& first = group->Components.front();
    return first && first->ActiveInHierarchy();
}

// A window over the battle, or the screen fade's cover, takes the stick away.
bool Covered() {
    auto* gui = App::GUI();
    if (!gui) return false;
    if (gui->DungeonWindow->IsShown() || gui->BattleDialogueWidget->Opened || gui->BattleFinishWindow->IsShown() ||
        gui->BattleFinishRoundWindow->IsShown() || gui->Rematch->IsShown() || gui->Tournament->IsShown())
        return true;
    // The cover counts from an alpha above 0.1, so the faintest part of a fade leaves the stick
    // usable.
    auto* overlay = gui->OverlayerWindow ? gui->OverlayerWindow->View.Get() : nullptr;
    return overlay && overlay->fadero && overlay->fadero->alpha > 0.1f;
}

}  // namespace

void Movable::Read(const nlohmann::json& fields) {
    const char* keys[] = {"control", "center", "joy", "iniPos", "joystFake"};
    // The key order has to match the parts array in Awake, because the index alone ties a path to
    // its reference.
    for (int i = 0; i < 5; ++i) paths_[i] = fields.value(keys[i], std::string());
    tmMax = fields.value("tmMax", tmMax);
}

void Movable::Awake() {
    Scene::Ref<Scene::Node>* parts[] = {&control, &center, &joy, &iniPos, &joystFake};
    // A reference that is already set wins over its path, and an empty path leaves the part unset.
    for (int i = 0; i < 5; ++i)
        if (!*parts[i] && !paths_[i].empty()) *parts[i] = GetNode()->Find(paths_[i]);
    // The real control moves this knob over this base.
    if (auto* stick = control ? control->GetComponent<Media::Joystick>() : nullptr) {
        if (!stick->base) stick->base = center;
        if (!stick->knob) stick->knob = joy;
    }
}

// The base goes first because the knob copies its new position. That brings their offset to zero,
// which Update takes as no push.
void Movable::ResetStick() {
    if (center && iniPos) center->SetPosition(iniPos->Position());
    if (joy && center) joy->SetPosition(center->Position());
    if (joystFake) joystFake->SetActive(true);
}

void Movable::Update() {
    const float dt = Engine::Instance().DeltaTime();
    canUse -= dt;
    // While the block lasts nothing below runs, not even the position report or the hiding of the
    // control.
    if (canUse > 0) return;
    if (Scene::Scenes::Instance().ActiveSceneName() != "Battle") {
        if (control) control->SetActive(false);
        return;
    }
    // The rest spot takes no touches while the start is awaited.
    if (iniPos)
        if (auto* image = iniPos->GetComponent<UI::Image>()) image->raycastTarget = !Widgets::UsableElementWidgetView::WaitingForSrart;
    if (Covered()) {
        ResetStick();
        if (control) control->SetActive(false);
        return;
    }
    if (control) control->SetActive(true);
    auto* visuals = App::Manager<Managers::Visualizers>();
    if (!visuals) return;
    std::shared_ptr<Entites::EntityVisualizer> own;
    // The first unit with Relation 0 is taken as the own hero.
    for (const auto& unit : visuals->Units)
        if (unit && unit->Relation == 0) {
            own = unit;
            break;
        }
    if (!own || !own->Root || !own->Root->ActiveInHierarchy()) return;
    auto* knobImage = joy ? joy->GetComponent<UI::Image>() : nullptr;
    // A knob that is missing, faded below 0.05 or disabled counts as a released stick, so the
    // parts return to rest and the still picture shows again.
    if (!knobImage || knobImage->color.a < 0.05f || !knobImage->Enabled()) {
        ResetStick();
    } else if (joystFake) {
        joystFake->SetActive(false);
    }
    auto* body = own->skeletonAnimation.Get();
    const bool flipped = body && body->skeleton.flipX;
    tm -= dt;
    // tm starts at 0, so the first frame to get here reports at once. A standing, stunned or
    // frozen hero is reported too, at the position before this frame's step.
    if (tm < 0) {
        const Scene::Vec3 at = own->Root->Position();
        Send(SyncMoveCommand(at.x, at.y, flipped, visuals->InvertScene));
        tm = tmMax;
    }
    const std::string playing = BodyAnimation(*own);
    if (playing == "Flight" || playing == "Stun") return;
    if (Frozen(*own)) {
        // The return below skips the usual change to idle, so a frozen hero would otherwise go on
        // running on the spot.
        if (playing == "Run" && body) body->state.SetAnimation(0, "Idle", true);
        return;
    }
    if (Held(*own)) return;
    if (!joy || !center) return;
    const Scene::Vec3 offset3 = joy->Position() - center->Position();
    const Scene::Vec2 offset{offset3.x, offset3.y};
    if (RoomController::Instance && RoomController::Instance->locked) return;
    const float length = offset.Length();
    // Up to 10 units of offset are a dead zone. Pushing past it during another animation, such as
    // an attack, sends the command before "Run" replaces that animation.
    if (length > 10) {
        if (playing != "Run" && playing != "Idle" && playing != "Idle2" && playing != "Idle3" && playing != "Flight")
            Send(FakeStunCommand(true));
        if (playing != "Run" && body) body->state.SetAnimation(0, "Run", true);
    } else if (playing == "Run" && Engine::Instance().TimeF() > servMvt + 1 && body) {
        body->state.SetAnimation(0, "Idle", true);
    }
    if (length < 10) return;
    // The offset is scaled to length 75, so speed doesn't depend on how far the knob is pushed. An
    // offset of (30, 40) has length 50 and gives (45, 60); divided by 10 below, that is 4.5 and 6
    // units a second.
    const Scene::Vec2 direction{offset.x / length * 75, offset.y / length * 75};
    Scene::Vec3 at = own->Root->Position();
    bool moved = false;
    const float x = at.x + direction.x / 10 * dt;
    // Outside the band only steps back towards it pass: from 12, a step to 11.9 is accepted and
    // one to 12.1 refused.
    if ((x >= -10.5f && x <= 10.5f) || (at.x > 10.5f && x < at.x) || (at.x < -10.5f && x > at.x)) {
        at.x = x;
        moved = true;
        // Between -3 and 3 the hero keeps its facing, so a nearly vertical push doesn't make it
        // flicker.
        if (body && direction.x > 3) body->skeleton.flipX = false;
        if (body && direction.x < -3) body->skeleton.flipX = true;
    }
    // The axes are tested apart, so a hero stopped on one can still slide along the other.
    const float y = at.y + direction.y / 10 * dt;
    if (y >= -5.3f && y <= 2.2f) {
        at.y = y;
        moved = true;
    }
    if (!moved) return;
    own->Root->SetPosition(at);
    Send(SyncJoystCommand(true));
}

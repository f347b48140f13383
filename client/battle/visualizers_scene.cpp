// What the battle scene draws between and around units: projectiles, area
// effects, chains, particle groups, the box and the room object.

#include "client/battle/battle_art.h"
#include "client/battle/area_effect_controller.h"
#include "client/battle/pool_control.h"
#include "client/battle/projectile_controller.h"
#include "client/battle/room_controller.h"
#include "client/battle/room_object_visualizer.h"
#include "client/battle/sfx_controller.h"
#include "client/battle/unit_visualizer.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "persistence/library.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/render.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Managers {

namespace {

constexpr const char* AuthorMissing = "Character-author with same id is not created!";
constexpr const char* TargetMissing = "Character-target with same id is not created!";

float Dt() { return Engine::Instance().DeltaTime(); }

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The containers are requested before each access, so the first projectile of a battle needs no
// separate setup. Null remains possible while there is no AppController instance.
Scene::Node* ProjectilesRoot() {
    BattleArt::MakeContainers();
    return AppController::Instance ? AppController::Instance->ProjectilesRoot.Get() : nullptr;
}
Scene::Node* AreaEffectsRoot() {
    BattleArt::MakeContainers();
    return AppController::Instance ? AppController::Instance->AreaEffectsRoot.Get() : nullptr;
}

// An item id of 0 means that the projectile carries no item and keeps its own sprite. An unknown
// item, or a projectile without a sprite renderer, is left alone too.
void ItemIcon(Scene::Node* projectile, int itemId) {
    if (itemId == 0 || !projectile) return;
    auto* definitions = App::Definitions();
    const auto* item = definitions ? definitions->ItemTypes.Get(itemId) : nullptr;
    auto* library = App::Manager<Managers::Library>();
    auto* sprite = projectile->GetComponentInChildren<Scene::SpriteRenderer>(true);
    if (item && library && sprite) library->SetRendererSprite(sprite, item->Icon);
}

}  // namespace

// Looks for an inactive child of the projectile container with this name, and otherwise
// instantiates the template. The object comes back inactive either way, so the caller can fill in
// its controller before switching it on. Null means no container, an empty name or no template.
Scene::Node* Visualizers::TakeProjectile(const std::string& text, bool logPath) {
    Scene::Node* root = ProjectilesRoot();
    if (!root || text.empty()) return nullptr;
    for (std::size_t i = 0; i < root->ChildCount(); ++i) {
        Scene::Node* child = root->Child(i);
        if (child->Name() == text && !child->ActiveSelf()) return child;
    }
    const std::string path = "Battle/Projectiles/" + text;
    if (logPath) Log::Info(path);
    const Scene::Node* found = Scene::Resources::Instance().Load(path);
    if (!found) return nullptr;
    Scene::Node* copy = Scene::Instantiate(found, root);
    // Switched off before anything else happens to it, to match what the search above returns.
    copy->SetActive(false);
    copy->SetName(text + "(Clone)");
    effects.emplace_back(copy);
    return copy;
}

// Sends a projectile after a unit, with the unit's own transform as the goal, so that the aim is
// not a fixed point. Nothing is shown when the target or its root is gone.
void Visualizers::ShowProjectile(Projectiles name, Scene::Vec3 start, std::int16_t targetId, float moveTime,
                                 std::int16_t authorId, std::int16_t itemId, std::int16_t orientation) {
    std::string text(VisualCodes::Name(name));
    Log::Info("projectile appeared !!!!! " + text);
    auto* target = GetUnit(targetId);
    Scene::Node* targetRoot = target ? target->Root.Get() : nullptr;
    if (!targetRoot || text.empty()) return;
    Scene::Node* root = ProjectilesRoot();
    Scene::Node* projectile = nullptr;
    if (root) {
        // This search uses the name as given, before the dagger variant is chosen below. The loop
        // condition ends it at the first match.
        for (std::size_t i = 0; i < root->ChildCount() && !projectile; ++i)
            if (root->Child(i)->Name() == text && !root->Child(i)->ActiveSelf()) projectile = root->Child(i);
    }
    if (!projectile) {
        // A character throws the dagger of its left weapon.
        if (Lower(text).find("dagger") != std::string::npos) {
            if (auto* author = dynamic_cast<Entites::UnitVisualizer*>(GetUnit(authorId))) {
                // The variant is counted from the given name: savedWeaponLeft 1 keeps it, 3 moves
                // two values further. If the shifted value is no known projectile or has no name,
                // the given one stays.
                const auto shifted = VisualCodes::FromByte<Projectiles>(static_cast<int>(name) + author->savedWeaponLeft - 1);
                if (shifted && !VisualCodes::Name(*shifted).empty()) text = std::string(VisualCodes::Name(*shifted));
            }
        }
        projectile = TakeProjectile(text);
        if (!projectile) return;
        // Only the first child is turned, not the projectile itself. The angle runs from start to
        // target in degrees: a difference of (1, 1) gives 45, one of (-1, 0) gives 180.
        if (orientation > 0 && projectile->ChildCount() > 0) {
            const Scene::Vec3 d = targetRoot->Position() - start;
            projectile->Child(0)->SetLocalRotation(std::atan2(d.y, d.x) * 180.0f / 3.14159265f);
        }
    }
    ItemIcon(projectile, itemId);
    auto* flight = projectile->GetComponent<ProjectileController>();
    if (!flight) return;
    Scene::Node* aim = targetRoot->Find("ProjectileTarget");
    // Vertical correction of the end point. A small monster gives -1 and a high one +1, and a unit
    // standing above 0.4 adds another 1, so a small monster up there ends at 0 and a high one at
    // 2.
    Scene::Vec3 tweak{0, 0, 0};
    if (auto* sfx = target->SfxController.Get()) {
        if (sfx->smallMonster) {
            tweak.y = -1;
        } else if (sfx->highMonster) {
            tweak.y = 1;
        }
    }
    if (targetRoot->Position().y > 0.4f) tweak.y += 1;
    flight->tweakEnd = tweak;
    flight->StartPosition = start;
    flight->useOrient = orientation;
    // Units without a ProjectileTarget node are hit at their root.
    flight->TargetTransform = aim ? aim : targetRoot;
    flight->MoveTime = moveTime;
    // Activation comes last, so the controller never runs with the values of an earlier flight.
    projectile->SetActive(true);
}

// Flies between two fixed points and follows no unit. An object without a ProjectileController is
// still switched on.
void Visualizers::ShowProjectile(Projectiles name, Scene::Vec3 start, Scene::Vec3 end, float moveTime, int itemId) {
    const std::string text(VisualCodes::Name(name));
    Log::Info("2222222    projectile appeared !!!!! " + text);
    Scene::Node* projectile = TakeProjectile(text);
    if (!projectile) return;
    ItemIcon(projectile, itemId);
    if (auto* flight = projectile->GetComponent<ProjectileController>()) {
        flight->StartPosition = start;
        flight->targetPosition = end;
        flight->MoveTime = moveTime;
    }
    projectile->SetActive(true);
}

// Two-stage flight: firstPeriod goes into MoveTime and secondPeriod into PeriodB. A second period
// of exactly 0 means a plain flight and is passed to the overload above.
void Visualizers::ShowProjectile(Projectiles name, Scene::Vec3 start, Scene::Vec3 end, float firstPeriod,
                                 float secondPeriod, std::int16_t itemId) {
    if (secondPeriod == 0) {
        Log::Info("ShowProjectile");
        ShowProjectile(name, start, end, firstPeriod, static_cast<int>(itemId));
        return;
    }
    Log::Info("FragProjectileController");
    Scene::Node* projectile = TakeProjectile(std::string(VisualCodes::Name(name)), true);
    if (!projectile) return;
    ItemIcon(projectile, itemId);
    auto* frag = projectile->GetComponent<FragProjectileController>();
    if (!frag) return;
    // Rearm must precede the assignments below, so that it cannot undo the values of the new
    // flight.
    frag->Rearm();
    frag->StartPosition = start;
    frag->targetPosition = end;
    frag->MoveTime = firstPeriod;
    frag->PeriodB = secondPeriod;
    // The root is shifted back by the first child's local offset, so that the child appears at the
    // start point. With start (2, 1) and offset (0.5, 0) the root goes to (1.5, 1), assuming no
    // scale or rotation.
    const Scene::Vec3 offset = projectile->ChildCount() > 0 ? projectile->Child(0)->LocalPosition() : Scene::Vec3{};
    projectile->SetPosition(start - offset);
    projectile->SetActive(true);
}

// Reuses the registered controller of the effect, or else obtains an object from the pool or the
// template, registers it, and then plays it at the given position. An effect without a name is
// ignored.
void Visualizers::ShowAreaEffect(AreaSpineEffects effect, Scene::Vec3 position, float time, bool flip, int paro) {
    const std::string text(VisualCodes::Name(effect));
    if (text.empty()) return;
    AreaEffectController* controller = nullptr;
    for (const auto& group : AreaEffectsGroups)
        if (auto* c = group.Get(); c && c->Effect == effect) {
            controller = c;
            break;
        }
    Log::Info("zays " + text);
    // These three take a separate object on every call, so a second one can play while the first
    // is still running. Other effects restart the one controller already in the list.
    const bool fresh = effect == AreaSpineEffects::Pictogramm || effect == AreaSpineEffects::FireArea ||
                       effect == AreaSpineEffects::FireRain;
    if (!controller || fresh) {
        // Areas stay free in the pool while they play: only a watcher or a
        // timed park puts them back, and neither marks them free again.
        Scene::Node* object = PoolControl::Instance ? PoolControl::Instance->GetMePool(text) : nullptr;
        // Loaded even when the pool has an object, because the template's radW is needed below. A
        // missing template stops the call only if the pool gave nothing.
        const Scene::Node* found = Scene::Resources::Instance().Load("Battle/AreaEffects/" + text);
        if (object) {
            object->SetParent(AreaEffectsRoot());
        } else {
            Log::Info("inso: " + text);
            if (!found) return;
            object = Scene::Instantiate(found, AreaEffectsRoot());
        }
        object->SetActive(true);
        controller = object->GetComponent<AreaEffectController>();
        if (!controller) controller = object->AddComponent<AreaEffectController>();
        // A rain taken from the pool starts from its template's width, not
        // from the width a room-wide rain left it.
        if (const auto* model = found ? found->GetComponent<AreaEffectController>() : nullptr)
            controller->radW = model->radW;
        // The lookup at the top compares this field, so it has to be set before the controller
        // joins the list.
        controller->Effect = effect;
        // A pooled area comes back with the same controller, and a gone one
        // is never found again: the list holds each live area once, however
        // long the run.
        std::erase_if(AreaEffectsGroups,
                      [controller](const auto& group) { return !group.Get() || group.Get() == controller; });
        // The new entry must stay last: the branch for a stopped rain removes it with pop_back.
        AreaEffectsGroups.emplace_back(controller);
        if (effect == AreaSpineEffects::AnotherWorld) {
            // Leaving the battle screen undoes all three.
            if (auto* camera = Scene::Camera::Main()) camera->cullingMask -= 1;
            auto* canvas = CanvasController::Instance;
            Scene::Node* system = canvas ? canvas->SystemContainer.Get() : nullptr;
            if (system) ChangeLayersRecursively(system->Parent(), "UI");
            // The room may not exist yet at this moment, so switching on the spikes is left to a
            // coroutine that waits for it.
            AppController::Run(EnableSpikes());
        }
    }
    // A room-wide rain is three times as wide and centred on the origin, whatever position was
    // passed: a radW of 2 becomes 6.
    if (effect == AreaSpineEffects::FireRain && paro == 1) {
        controller->radW *= 3;
        position = {0, 0, 0};
    } else if (effect == AreaSpineEffects::FireRain && paro == 2) {
        // The caster of a room-wide rain was stopped: the rain already
        // falling goes on to its end and this copy plays nothing.
        controller->radW /= 3;
        // FireRain always takes the branch that appends, so the last entry is certainly this
        // controller. It leaves the list before its node is destroyed.
        AreaEffectsGroups.pop_back();
        Scene::Destroy(controller->GetNode());
        return;
    }
    controller->Play(position, flip, time);
}

// Asks every 0.1 seconds whether a RoomController exists, with no time limit. Once there is one,
// the task ends, even if that room has no spikes.
Task Visualizers::EnableSpikes() {
    for (;;) {
        if (auto* room = RoomController::Instance) {
            if (auto* spikes = room->spikes.Get()) spikes->SetActive(true);
            co_return;
        }
        co_await Seconds(0.1f);
    }
}

// Both ends must exist before anything is drawn; the author's visualizer then does the work and
// keeps the call's type and duration.
void Visualizers::ShowChain(std::int16_t authorId, std::int16_t targetId, int type, float duration, bool active) {
    auto* author = Find(authorId, AuthorMissing);
    if (!author) return;
    auto* target = Find(targetId, TargetMissing);
    if (!target) return;
    author->ShowChain(target, static_cast<std::int16_t>(type), duration, active);
}

void Visualizers::HideChain(std::int16_t authorId, std::int16_t targetId) {
    auto* author = Find(authorId, AuthorMissing);
    if (!author) return;
    auto* target = Find(targetId, TargetMissing);
    if (!target) return;
    author->HideChain(target);
}

void Visualizers::ShowConnection(std::int16_t authorId, std::int16_t targetId, float duration) {
    // ShowConnection belongs to UnitVisualizer, so the cast rejects other kinds of visualizer.
    // Null therefore covers both an unknown id and a wrong kind, and both are logged alike.
    auto* author = dynamic_cast<Entites::UnitVisualizer*>(GetUnit(authorId));
    if (!author) {
        Log::Info(AuthorMissing);
        return;
    }
    auto* target = Find(targetId, TargetMissing);
    if (target) author->ShowConnection(target, duration);
}

void Visualizers::ShowParticleEffect(std::int16_t id, ParticleEffects effect, bool enabled, std::uint8_t facing) {
    Log::Info("Executing {} {}", id, VisualCodes::Name(effect));
    auto* unit = Find(id, "Character with same id is not created!");
    if (!unit) return;
    unit->ShowParticleEffect(effect, enabled, facing);
    // Both gifts share the slot l_magic, so the other gift's attachment is switched off before its
    // own is switched on.
    if (effect == ParticleEffects::GiftOfLight) {
        unit->SetAttachment("l_magic", "items/magic02", false);
        unit->SetAttachment("l_magic", "items/magic01", true);
    } else if (effect == ParticleEffects::GiftOfDark) {
        unit->SetAttachment("l_magic", "items/magic01", false);
        unit->SetAttachment("l_magic", "items/magic02", true);
    }
}

// Places the box relative to the first unit marked isCreator that still has a root. If there is
// none, the box stays where it was spawned.
void Visualizers::CreateBox() {
    Scene::Node* box = Scene::Resources::Instance().Spawn("Battle/RoomObjects/Box");
    if (!box) return;
    for (const auto& unit : Units) {
        auto* sfx = unit ? unit->SfxController.Get() : nullptr;
        if (!sfx || !sfx->isCreator || !unit->Root) continue;
        // The two offsets add up to -2.85, so a creator at x = 2 puts the box at x = -0.85. Height
        // and depth are fixed.
        box->SetPosition({(unit->Root->Position().x - 4.8f) + 1.95f, -0.4f, 0});
        break;
    }
}

namespace {

// Fades the box by lowering alpha from 1 to 0 at two units per second, so it lasts half a second:
// ten frames at 0.05 seconds each. The node is fetched anew in each frame because it may disappear
// in between.
Task DestroyBox(Scene::Ref<Scene::Node> go) {
    for (float t = 1; t > 0; t -= 2 * Dt()) {
        Scene::Node* box = go.Get();
        if (!box) co_return;
        if (auto* sprite = box->GetComponentInChildren<Scene::SpriteRenderer>(true)) sprite->color = {1, 1, 1, t};
        co_await NextFrame{};
    }
    if (auto* box = go.Get()) Scene::Destroy(box);
}

}  // namespace

// The box is found by its tag, as CreateBox keeps no pointer to it. The burst is a child of the
// box and so has only the length of the fade to be seen.
void Visualizers::ExplodeBox() {
    Scene::Node* box = Scene::World::Instance().FindWithTag("Box");
    if (!box) return;
    if (auto* burst = box->Child(1)) burst->SetActive(true);
    AppController::Run(DestroyBox(box));
}

// Replaces the room object and, if a monster is named, puts that monster inside the new prefab. A
// null roomObject just removes the old one.
void Visualizers::SetRoomObject(const ::Definitions::RoomObject* roomObject, bool filled, const std::string& monster,
                                Scene::Node* next, Scene::Node* next1) {
    if (RoomObjectVisualizer) {
        // The prefab is destroyed first, since the visualizer holds the reference through which it
        // is reached.
        if (auto* prefab = RoomObjectVisualizer->Prefab.Get()) Scene::Destroy(prefab);
        RoomObjectVisualizer.reset();
    }
    if (!roomObject) return;
    RoomObjectVisualizer = std::make_shared<Entites::RoomObjectVisualizer>(*roomObject);
    RoomObjectVisualizer->SetState(filled, false);
    Scene::Node* prefab = RoomObjectVisualizer->Prefab.Get();
    if (monster.empty() || !prefab) return;
    // With exactly four children, the fourth is the monster already on the scene, and it is moved
    // over instead of spawning a new one.
    if (next && next->ChildCount() == 4) {
        Scene::Node* caged = next->Child(3);
        // Must happen before next is destroyed, otherwise the monster would go with its parent.
        caged->SetParent(prefab, false);
        caged->SetLocalPosition({0, 0, 0});
        Scene::Destroy(next);
        if (next1) Scene::Destroy(next1);
        return;
    }
    // Monster templates are named by the skin without its blanks.
    std::string path = "Battle/Monsters/" + monster;
    // A skin called "Ice Wolf" leads to Battle/Monsters/IceWolf.
    path.erase(std::remove(path.begin(), path.end(), ' '), path.end());
    Scene::Node* cage = Scene::Resources::Instance().Spawn(path, prefab);
    if (!cage) return;
    cage->SetPosition(prefab->Position());
    // The negative absolute value makes the monster face the same way whatever sign its template
    // has.
    if (auto* body = cage->Find("Player")) {
        if (auto* skeleton = body->GetComponent<Media::SkeletonAnimation>())
            skeleton->skeleton.scaleX = -std::fabs(skeleton->skeleton.scaleX);
    }
}

void Visualizers::UpdateRoomObject(bool filled) {
    if (RoomObjectVisualizer) RoomObjectVisualizer->SetState(filled, true);
}

// Walks a node to endPos at 4.5 units per second, so 9 units take about two seconds, and then
// calls after. If the node disappears on the way, the task ends without the callback.
Task Visualizers::MoveAction(Scene::Ref<Scene::Node> who, Scene::Vec3 endPos, std::function<void()> after) {
    constexpr float Speed = 4.5f;
    for (;;) {
        Scene::Node* node = who.Get();
        if (!node) co_return;
        const Scene::Vec3 at = node->Position();
        const Scene::Vec3 d = endPos - at;
        if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= 0.1f) break;
        const float flat = std::sqrt(d.x * d.x + d.y * d.y);
        const float step = Speed * Dt();
        // Steps are taken in the x-y plane with z unchanged. When the rest is no longer than one
        // step, the node is set right on endPos, z included, which prevents overshooting and a
        // division by a zero distance. The next pass then finds the distance within 0.1 and leaves
        // the loop.
        if (flat > step) {
            node->SetPosition({at.x + d.x / flat * step, at.y + d.y / flat * step, at.z});
            co_await NextFrame{};
        } else {
            node->SetPosition(endPos);
        }
    }
    co_await NextFrame{};
    if (after) after();
}

// Flies a named projectile without its controller, then shows a half-sized death effect at the
// room object. If the template is missing, the flight time still passes and the later steps still
// run.
Task Visualizers::MoveProj(float wait, Scene::Vec3 startPos, Scene::Vec3 endPos, float flyTime, std::string nm) {
    co_await Seconds(wait);
    startPos.z = endPos.z = -3;
    Scene::Ref<Scene::Node> flying = Scene::Resources::Instance().Spawn("Battle/Projectiles/" + nm);
    if (Scene::Node* node = flying.Get()) {
        node->SetPosition(startPos);
        node->SetLocalScale({-1, 1, 1});
        node->SetName("ssss");
        // The controller is removed at once, so that only the loop below moves the node.
        if (auto* flight = node->GetComponent<ProjectileController>()) Scene::DestroyImmediate(flight);
    }
    for (float t = 0; t < flyTime; t += Dt()) {
        // Linear interpolation by elapsed time: halfway through flyTime the node is halfway along.
        // A flyTime of 0 skips the loop, so the division is never by zero.
        if (auto* node = flying.Get()) node->SetPosition(startPos + (endPos - startPos) * (t / flyTime));
        co_await NextFrame{};
    }
    if (auto* node = flying.Get()) Scene::Destroy(node);
    // Fetched only after the flight, as SetRoomObject may have replaced the object during the
    // waits.
    Scene::Node* object = RoomObjectVisualizer ? RoomObjectVisualizer->Prefab.Get() : nullptr;
    if (Scene::Node* death = Scene::Resources::Instance().Spawn("Battle/Projectiles/Death")) {
        if (object) death->SetPosition(object->Position());
        death->SetLocalScale(death->LocalScale() * 0.5f);
    }
    if (!Units.empty() && Units.back()) {
        if (auto* body = Units.back()->skeletonAnimation.Get()) body->state.SetAnimation(0, "Idle", true);
    }
    if (Scene::Node* fourth = object ? object->Child(3) : nullptr) fourth->SetActive(false);
}

// Waits a fixed time and does not look at any animation, so the caller must pass a suitable
// duration.
Task Visualizers::MockWaitForEndAnimation(float time, std::function<void()> cb) {
    co_await Seconds(time);
    if (cb) cb();
}

}  // namespace Managers

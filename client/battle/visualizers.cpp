/*
 * Keeps the list of units on the battle scene and applies requests to them by ID. ShowCharacter
 * and ShowMonster create a unit or refresh the one with that ID; most other methods look the unit
 * up, forward the call and do nothing when it is absent. A unit's scene node is separate from its
 * entry in Units, so the removing methods dispose of the node before they drop the entry. Each
 * frame Update moves the units, handles a tap and keeps the room's target marker on an active
 * unit.
 */
#include "client/battle/visualizers.h"

#include "client/battle/battle_art.h"
#include "client/battle/fake_move.h"
#include "client/battle/overlay_widgets.h"
#include "client/battle/pool_control.h"
#include "client/battle/room_controller.h"
#include "client/battle/room_object_visualizer.h"
#include "client/battle/sound_art.h"
#include "client/battle/unit_visualizer.h"
#include "client/shell/gui.h"
#include "client/shell/input.h"
#include "client/widgets/battle_controls.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/input.h"
#include "platform/scene/render.h"
#include "platform/scene/world.h"
#include "platform/ui/event_system.h"

#include <fmt/format.h>

#include <algorithm>

namespace Managers {

namespace {

constexpr const char* NotCreated = "Character with same id is not created!";

// The render layers the battle scene names.
int LayerByName(const std::string& name) { return name == "UI" ? 5 : 0; }

void RemoveFakeMove(Scene::Node* root) {
    if (!root) return;
    if (auto* walk = root->GetComponentInChildren<FakeMove>(true)) Scene::Destroy(walk);
}

}  // namespace

void Visualizers::Init() {
    BattleArt::Register();
    if (auto* app = AppController::Instance) {
        SoundArt::Install(app->Node);
        // The component check keeps a second Init from adding another SceneLoado.
        if (app->Node && !app->Node->GetComponent<SceneLoado>()) app->Node->AddComponent<SceneLoado>();
    }
}

// The pointer stays owned by Units. It survives growth of the vector, which moves just the shared
// pointers, but not the removal of the unit.
Entites::EntityVisualizer* Visualizers::GetUnit(std::int16_t id) const {
    for (const auto& unit : Units)
        if (unit && unit->ID == id) return unit.get();
    return nullptr;
}

Entites::EntityVisualizer* Visualizers::Find(std::int16_t id, const char* missing) const {
    auto* unit = GetUnit(id);
    // Without a text a miss stays silent; callers pass NotCreated when it should appear in the
    // log.
    if (!unit && missing) Log::Info(missing);
    return unit;
}

void Visualizers::MarkRelation(Entites::EntityVisualizer& unit, std::uint8_t relation) const {
    if (auto* room = RoomController::Instance) room->target.UpdateTargetRelation(unit.Root.Get(), relation);
}

// Mirroring negates x alone. The incoming z is dropped and depth follows height: (120, 50) in an
// inverted scene becomes (-120, 50, 0.5).
Scene::Vec3 Visualizers::Placed(Scene::Vec3 position, bool ignoreInvert) const {
    const bool invert = InvertScene && !ignoreInvert;
    return {invert ? -position.x : position.x, position.y, position.y / 100.0f};
}

void Visualizers::Place(Entites::EntityVisualizer& unit, Scene::Vec3 position, Scene::Vec3 defaultPosition,
                        bool ignoreInvert, bool facingLeft, int health, int damage, std::uint8_t relation) const {
    if (auto* root = unit.Root.Get()) root->SetPosition(Placed(position, ignoreInvert));
    // Mirrored by the same rule as the current position, so a unit's default place lies on the
    // same side of the scene.
    unit.DefaultPosition = Placed(defaultPosition, ignoreInvert);
    unit.Relation = relation;
    unit.Flip(facingLeft);
    if (auto* panel = unit.BillboardController.Get()) {
        // No health (the lobby's preview figure) shows empty bars.
        const float fill = health > 0 ? 1.0f - static_cast<float>(damage) / static_cast<float>(health) : 0.0f;
        // Both bars get the same fill, so showing a unit does not look like a fresh loss of
        // health.
        if (auto* bar = panel->CurrentHP.Get()) bar->fillAmount = fill;
        if (auto* bar = panel->LosedHP.Get()) bar->fillAmount = fill;
    }
    unit.ChangeHealthColor(relation);
}

namespace {

// Concatenated, so a name with braces shows as written.
void OverheadText(Entites::EntityVisualizer& unit, const std::string& name, int health, int damage) {
    // Health 200 and damage 50 read as the name followed by 150/200. The subtraction is done in
    // long long so that extreme values cannot overflow an int.
    auto* panel = unit.BillboardController.Get();
    if (auto* text = panel ? panel->Name.Get() : nullptr)
        text->text = name + " " + std::to_string(static_cast<long long>(health) - damage) + "/" + std::to_string(health);
}

}  // namespace

// A known ID is updated in place. Class and usePool matter just when the visualizer is
// constructed, so showing the same ID with another class keeps the old figure.
void Visualizers::ShowCharacter(std::int16_t id, Scene::Vec3 position, Scene::Vec3 defaultPosition,
                                int characterClass, int gender, bool facingLeft, int health, int damage,
                                const std::string& name, std::uint8_t relation, bool ignoreInvert, bool usePool) {
    auto* unit = GetUnit(id);
    // A unit whose figure could not be made (its class was not known yet)
    // is made again rather than shown without one.
    if (unit && !unit->Root) {
        // The old entry has to go first, or GetUnit would keep finding it ahead of the new one.
        // The search cannot fail, because the pointer came from this list.
        Units.erase(std::find_if(Units.begin(), Units.end(), [unit](const auto& u) { return u.get() == unit; }));
        unit = nullptr;
    }
    if (!unit) {
        // The raw pointer taken here stays valid when the vector grows later, since the visualizer
        // itself is on the heap.
        unit = Units
                   .emplace_back(std::make_shared<Entites::UnitVisualizer>(
                       id, Placed(position, ignoreInvert), Placed(defaultPosition, ignoreInvert), characterClass,
                       gender, InvertScene, usePool, relation))
                   .get();
    }
    unit->Name = name;
    unit->Gender = gender;
    OverheadText(*unit, name, health, damage);
    Place(*unit, position, defaultPosition, ignoreInvert, facingLeft, health, damage, relation);
    // Brings back a unit that HideCharacter switched off, as hiding leaves it in the list.
    if (auto* root = unit->Root.Get()) root->SetActive(true);
    unit->SetAnimation(Animations::Idle, true);
    MarkRelation(*unit, relation);
}

void Visualizers::ShowMonster(std::int16_t id, Scene::Vec3 position, Scene::Vec3 defaultPosition, int prototype,
                              bool facingLeft, int health, int damage, std::uint8_t relation, bool ignoreInvert,
                              int instMethod) {
    auto* definitions = App::Definitions();
    const ::Definitions::Monster* row = definitions ? definitions->MapMonsters.Get(prototype) : nullptr;
    // An unknown prototype ends the call before Units is touched.
    if (!row) return;
    auto* unit = GetUnit(id);
    // A unit whose figure could not be made (its class was not known yet)
    // is made again rather than shown without one.
    if (unit && !unit->Root) {
        // Erased before the rebuild for the same reason as in ShowCharacter.
        Units.erase(std::find_if(Units.begin(), Units.end(), [unit](const auto& u) { return u.get() == unit; }));
        unit = nullptr;
    }
    if (!unit) {
        unit = Units
                   .emplace_back(std::make_shared<Entites::MonsterVisualizer>(
                       id, *row, Placed(position, ignoreInvert), Placed(defaultPosition, ignoreInvert), InvertScene,
                       instMethod != 0))
                   .get();
        // The monster's constructor is not given the relation, so it is set here, before the first
        // animation. Unlike a character, a monster already on the scene keeps its current
        // animation when shown again.
        unit->Relation = relation;
        unit->SetAnimation(Animations::Idle, true);
    }
    Log::Info(std::string(25, '~') + row->GameName + std::string(24, '~'));
    // With an empty name in the definitions, the unit's name and overhead text stay as they were.
    if (!row->GameName.empty()) {
        unit->Name = row->GameName;
        OverheadText(*unit, row->GameName, health, damage);
    }
    Place(*unit, position, defaultPosition, ignoreInvert, facingLeft, health, damage, relation);
    MarkRelation(*unit, relation);
}

void Visualizers::SetCharacterView(std::int16_t id, const Entites::UnitViewSettings& settings) {
    // The cast also fails for a monster, so an ID that belongs to one is logged as not created.
    auto* unit = dynamic_cast<Entites::UnitVisualizer*>(GetUnit(id));
    if (!unit) {
        Log::Info(NotCreated);
        return;
    }
    unit->SetView(settings);
}

void Visualizers::UpdateUnit(std::int16_t id, float x, float y, bool dead) {
    auto* unit = Find(id);
    if (!unit) return;
    if (!dead) {
        // A living unit has its interrupt state reset before it is put at the new place.
        SetInterrupt(id, Animations::None, false, false);
        // The coordinates are handed over as received; Placed is not applied on this path.
        unit->TeleportChar(x, y);
    } else if (const auto* root = unit->Root.Get(); root && root->ActiveInHierarchy()) {
        // Reached just for a figure that is still visible, so a unit already hidden does not play
        // its death.
        ShowDeathEvent(id);
    }
}

void Visualizers::RemoveCharacter(int id, bool toPool) {
    // The ID is an int here and each unit's ID is widened for the comparison, so a value beyond 16
    // bits matches nothing instead of wrapping onto another unit.
    auto it = std::find_if(Units.begin(), Units.end(), [id](const auto& unit) { return unit && unit->ID == id; });
    if (it == Units.end()) return;
    if (auto* root = (*it)->Root.Get()) {
        // Without a pool the figure is destroyed even when toPool is set.
        if (toPool && PoolControl::Instance) {
            PoolControl::Instance->ReturnToPool(root);
        } else {
            Scene::Destroy(root);
        }
    }
    // Drops the list's share of the visualizer. The input manager's target is a weak reference, so
    // it does not keep the unit alive.
    Units.erase(it);
}

// Figures are destroyed here and not returned to the pool, whichever way they were made. The nodes
// go before the lists are cleared, because the lists are how they are reached.
void Visualizers::RemoveAll() {
    for (const auto& unit : Units)
        if (auto* root = unit ? unit->Root.Get() : nullptr) Scene::Destroy(root);
    for (const auto& effect : effects)
        if (auto* node = effect.Get()) Scene::Destroy(node);
    Units.clear();
    effects.clear();
    if (RoomObjectVisualizer) {
        if (auto* prefab = RoomObjectVisualizer->Prefab.Get()) Scene::Destroy(prefab);
        RoomObjectVisualizer.reset();
    }
}

// Narrower than RemoveAll: effects and the room object stay.
void Visualizers::DestroyAll() {
    for (const auto& unit : Units)
        if (auto* root = unit ? unit->Root.Get() : nullptr) Scene::Destroy(root);
    Units.clear();
}

void Visualizers::HideCharacter(std::int16_t id) {
    auto* unit = Find(id);
    if (!unit) return;
    auto* panel = unit->BillboardController.Get();
    if (Scene::Node* numbers = panel ? panel->DamagesContainer.Get() : nullptr) {
        // Counts down so that removing a child cannot shift the index of one still to be visited.
        // Just the children with "Clone" in their name go; the others stay in the container.
        for (std::size_t i = numbers->ChildCount(); i-- > 0;) {
            Scene::Node* child = numbers->Child(i);
            if (child->Name().find("Clone") != std::string::npos) Scene::Destroy(child);
        }
    }
    if (auto* root = unit->Root.Get()) root->SetActive(false);
}

void Visualizers::StartMoveCharacter(std::int16_t id, Scene::Vec2 position, float time, bool run, int mode) {
    auto* unit = Find(id);
    if (!unit) return;
    // Stamped just for a unit that exists, so a request for an unknown ID leaves the time alone.
    Movable::servMvt = Engine::Instance().TimeF();
    // A fake walk still on the figure is taken off before the ordered move begins, so the two do
    // not steer the same root.
    RemoveFakeMove(unit->Root.Get());
    unit->StartMove(position, time, run, mode);
}

void Visualizers::FakeMoveCharacter(std::int16_t id, Scene::Vec2 position) {
    auto* unit = Find(id);
    Scene::Node* root = unit ? unit->Root.Get() : nullptr;
    if (!root) return;
    // One walk component is reused, so a further call changes its direction instead of adding a
    // second walk.
    auto* walk = root->GetComponent<FakeMove>();
    if (!walk) walk = root->AddComponent<FakeMove>();
    // Mirrored by hand, since Placed would also compute a depth: 30 becomes -30 in an inverted
    // scene.
    walk->dx = InvertScene ? -position.x : position.x;
    walk->dy = position.y;
    walk->lastT = Engine::Instance().TimeF();
}

void Visualizers::TeleportChar(std::int16_t id, float x, float y) {
    auto* unit = Find(id);
    if (!unit) return;
    // As in StartMoveCharacter, a leftover fake walk would go on acting on the figure after the
    // jump.
    RemoveFakeMove(unit->Root.Get());
    unit->TeleportChar(x, y);
}

void Visualizers::ShowShadowMove(std::int16_t id, float destx, float desty) {
    // ShadowMove returns a routine that lasts several frames, so it is handed to the app
    // controller to run.
    if (auto* unit = Find(id, NotCreated)) AppController::Run(unit->ShadowMove(destx, desty));
}

void Visualizers::FlipCharacter(std::int16_t id, bool facingLeft) {
    Log::Info("FLIPS: {} {}", id, facingLeft ? "True" : "False");
    if (auto* unit = Find(id)) unit->Flip(facingLeft);
}

void Visualizers::ChangeHealth(std::int16_t id, int health, int totalDamage, int shield) {
    if (auto* unit = Find(id)) unit->ChangeHealth(health, totalDamage, shield);
}

void Visualizers::ShowDamageOfTime(std::int16_t /*id*/, int health, int damage) {
    // Just logs the health left, 150 for health 200 and damage 50; the bars are left to
    // ChangeHealth.
    Log::Info("DOT power: {}", static_cast<long long>(health) - damage);
}

void Visualizers::ShowBillboardText(std::int16_t id, Billboard::Type type, int value, std::uint8_t senderRelation) {
    if (auto* unit = Find(id)) unit->ShowBillboardText(type, value, senderRelation);
}

void Visualizers::ShowCastBar(std::int16_t id, float time) {
    auto* unit = Find(id);
    // A unit without an overhead panel has nowhere to show the bar and is skipped.
    if (auto* panel = unit ? unit->BillboardController.Get() : nullptr) panel->StartCastBar(time);
}

void Visualizers::SetUnitImmortal(std::int16_t id, bool immortal) {
    if (auto* unit = Find(id)) unit->SetImmortal(immortal);
}

void Visualizers::ShowNameChange(std::int16_t id, const std::string& name) {
    if (auto* unit = Find(id)) unit->ChangeName(name);
}

void Visualizers::ChangeHealthColor(std::int16_t id, std::uint8_t relation) {
    if (auto* unit = Find(id)) unit->ChangeHealthColor(relation);
}

void Visualizers::SetAnimation(std::int16_t id, Animations animation, bool isLoop) {
    if (auto* unit = Find(id, NotCreated)) unit->SetAnimation(animation, isLoop);
}

void Visualizers::SetInterrupt(std::int16_t id, Animations animation, bool interrupted, bool inUsing) {
    if (auto* unit = Find(id, NotCreated)) unit->SetInterrupt(animation, interrupted, inUsing);
}

void Visualizers::ShowUnitInterruption(std::int16_t id, std::int16_t typo, int value) {
    if (auto* unit = Find(id)) unit->MakeInterruption(typo, value);
}

void Visualizers::ShowSpineEffect(std::int16_t id, SpineEffects effect, bool facingLeft, bool loop, float lift,
                                  bool end) {
    if (auto* unit = Find(id, NotCreated)) unit->ShowSpineEffect(effect, facingLeft, loop, lift, end);
}

void Visualizers::ShowSpineEffect(std::int16_t id, FloorSpineEffects effect, bool facingLeft, bool loop, bool end,
                                  std::uint8_t custom) {
    if (auto* unit = Find(id, NotCreated)) unit->ShowFloorSpineEffect(effect, facingLeft, loop, end, custom);
}

void Visualizers::ShowSkinTransform(std::int16_t id) {
    if (auto* unit = Find(id)) unit->TransformSkin();
}

void Visualizers::ShowChangeSkin(std::int16_t id, const std::string& bone, const std::string& attachment,
                                 bool state) {
    if (auto* unit = Find(id, NotCreated)) unit->ShowChangeSkin(bone, attachment, state);
}

void Visualizers::ShowChangeSpineSkin(std::int16_t id, const std::string& skin) {
    auto* unit = Find(id, NotCreated);
    // Sets the skin straight on the skeleton; a unit without a skeleton is passed over.
    if (auto* body = unit ? unit->skeletonAnimation.Get() : nullptr) body->skeleton.SetSkin(skin);
}

void Visualizers::MakeTransparent(std::int16_t id, float duration) {
    if (auto* unit = Find(id)) unit->MakeTransparent(duration);
}

void Visualizers::SetAttachment(std::int16_t id, const std::string& slotName, const std::string& attachmentName,
                                bool isVisible) {
    if (auto* unit = Find(id)) unit->SetAttachment(slotName, attachmentName, isVisible);
}

void Visualizers::TintCharacter(std::int16_t id, Scene::Color color, float intensivity) {
    if (auto* unit = Find(id)) unit->Tint(color, intensivity);
}

void Visualizers::SetTargets() {
    auto* input = App::Manager<Managers::Input>();
    // TargetRelations is optional: until a selection or a tap has filled it, the marks are left
    // untouched.
    if (!input || !input->TargetRelations) return;
    const auto& relations = *input->TargetRelations;
    int shown = 0;
    for (const auto& unit : Units) {
        if (!unit) continue;
        // Immortal units are left out even when their relation fits. With relations {2} and three
        // enemies, one of them immortal, two are marked.
        const bool allowed =
            std::find(relations.begin(), relations.end(), unit->Relation) != relations.end() && !unit->Immortal;
        // Called for units that do not qualify as well, which removes marks left from an earlier
        // selection.
        unit->ShowTarget(allowed, unit->Relation, 1);
        shown += allowed ? 1 : 0;
    }
    Log::Info("{} {}", Units.size(), shown);
}

void Visualizers::SetTargetsDelayed() {
    // Picks the overload that takes a time, which returns the routine to run.
    AppController::Run(SetTargetsDelayed(1.0f));
}

Task Visualizers::SetTargetsDelayed(float tm) {
    co_await Seconds(tm);
    // The relations are read after the wait, so the marks follow the selection in force at that
    // moment, not the one at the call.
    SetTargets();
}

void Visualizers::ClearTargets() {
    for (const auto& unit : Units)
        if (unit) unit->ShowTarget(false, unit->Relation, 1);
}

void Visualizers::SetTarget(std::int16_t targetID) {
    auto* unit = Find(targetID);
    Scene::Node* marker = Scene::World::Instance().FindWithTag("Target");
    // Places the tagged node once; it does not follow the unit when that moves on.
    if (unit && marker && unit->Root) marker->SetPosition(unit->Root->Position());
}

void Visualizers::ChangeLayersRecursively(Scene::Node* trans, const std::string& name) {
    if (!trans) return;
    // LayerByName knows just "UI" (5); any other name puts the whole subtree on layer 0.
    trans->SetLayer(LayerByName(name));
    for (std::size_t i = 0; i < trans->ChildCount(); ++i) ChangeLayersRecursively(trans->Child(i), name);
}

void Visualizers::Update() {
    // Runs before the room check, so units also move where there is no room, while taps and the
    // marker need one.
    for (const auto& unit : Units)
        if (unit && unit->MoveState) unit->Move();
    auto* room = RoomController::Instance;
    if (!room) return;
    // Handled before the automatic choice below, so a unit the player taps is already set and is
    // not replaced by the first enemy.
    TapTarget();
    Targetino& marker = room->target;
    if (marker.isSet) {
        const Scene::Node* follow = marker.follow.Get();
        // A lost target is just released in this frame. The return below leaves the choice of a
        // new one to the next Update.
        if (!follow || !follow->ActiveInHierarchy()) marker.Unset();
        return;
    }
    // Takes the first active enemy (relation 2) in list order, not the nearest one.
    for (const auto& unit : Units) {
        Scene::Node* root = unit ? unit->Root.Get() : nullptr;
        if (!root || unit->Relation != 2 || !root->ActiveInHierarchy()) continue;
        marker.Set(unit->ID, root, unit->Relation);
        // The input manager gets the same unit, so its target agrees with the marker.
        if (auto* input = App::Manager<Managers::Input>()) input->target = unit;
        break;
    }
}

void Visualizers::TapTarget() {
    auto& pointer = Scene::Input::Instance();
    if (!pointer.GetMouseButtonDown(0)) return;
    // A tap on the interface must not also choose a unit behind it; the event system and the GUI
    // manager are both asked.
    if (auto* events = UI::EventSystem::current(); events && events->IsPointerOverGameObject()) return;
    if (Managers::GUI::TouchOnGui()) return;
    auto* input = App::Manager<Managers::Input>();
    auto* camera = Scene::Camera::Main();
    if (!input || !camera) return;
    // Opened to each relation so that a tap can choose any unit. This replaces the type and
    // relations that BeginSelection stored.
    input->TargetType = Managers::Input::Type::All;
    input->TargetRelations = std::vector<std::uint8_t>{0, 1, 2};
    input->GetTarget(camera->ScreenToWorldPoint(pointer.MousePosition()), false, true);
    // The target is held weakly, so one that no longer exists comes back null and the marker stays
    // where it was.
    auto target = input->target.lock();
    Scene::Node* root = target ? target->Root.Get() : nullptr;
    if (target && root) {
        Log::Info(std::string(27, '[') + root->Name());
        if (auto* room = RoomController::Instance) room->target.Set(target->ID, root, target->Relation);
    } else {
        Log::Info(std::string(39, '~'));
    }
}

}  // namespace Managers

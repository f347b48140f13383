#pragma once
// The client's battle scene: every unit visual of the battle (found by its
// short ID), the one-shot objects spawned for it (projectiles, drops, death
// copies), the area effects started and the room object. The battle
// messages call it at once, on the main thread; the stream is outside
// input, so an unknown ID or a code that names no value leaves the scene as
// it is.

#include "client/battle/billboard.h"
#include "client/battle/entity_visualizer.h"
#include "client/battle/room_object_visualizer.h"
#include "client/battle/unit_view_settings.h"
#include "core/manager.h"
#include "core/steps.h"
#include "core/visual_codes.h"
#include "persistence/definitions/world.h"
#include "platform/routine/task.h"
#include "platform/scene/math.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Entites {
class EntityVisualizer;
class RoomObjectVisualizer;
}
class AreaEffectController;
class DropItemController;
namespace Media {
class SkeletonGraphic;
}

namespace Managers {

class Visualizers : public IManager {
public:
    using Animations = VisualCodes::Animations;
    using Projectiles = VisualCodes::Projectiles;
    using SpineEffects = VisualCodes::SpineEffects;
    using FloorSpineEffects = VisualCodes::FloorSpineEffects;
    using ParticleEffects = VisualCodes::ParticleEffects;
    using AreaSpineEffects = VisualCodes::AreaSpineEffects;
    using MockSkillState = VisualCodes::MockSkillState;

    // The battle art and the "Battle" scene become loadable.
    void Init() override;
    void Uninit() override {}
    bool Ready() override { return true; }

    // The battle is shown flipped horizontally.
    bool InvertScene = false;
    // Every unit visual of the battle scene, in creation order, owned here.
    std::vector<std::shared_ptr<Entites::EntityVisualizer>> Units;
    // One-shot objects spawned for the battle; RemoveAll destroys them.
    std::vector<Scene::Ref<Scene::Node>> effects;
    // Every area-effect controller started; kept across battles (a lookup
    // skips those whose objects are gone).
    std::vector<Scene::Ref<AreaEffectController>> AreaEffectsGroups;
    bool inCutscene = false;
    // The room object of the current room; none outside PvE rooms.
    std::shared_ptr<Entites::RoomObjectVisualizer> RoomObjectVisualizer;

    // The unit visual of that ID, or null.
    Entites::EntityVisualizer* GetUnit(std::int16_t id) const;
    const std::vector<std::shared_ptr<Entites::EntityVisualizer>>& All() const { return Units; }
    // The frame: moves, tap targeting and the target marker.
    void Update();

    // Showing and removing units.
    void ShowCharacter(std::int16_t id, Scene::Vec3 position, Scene::Vec3 defaultPosition, int characterClass,
                       int gender, bool facingLeft, int health, int damage, const std::string& name,
                       std::uint8_t relation, bool ignoreInvert, bool usePool);
    void ShowMonster(std::int16_t id, Scene::Vec3 position, Scene::Vec3 defaultPosition, int prototype,
                     bool facingLeft, int health, int damage, std::uint8_t relation, bool ignoreInvert,
                     int instMethod);
    // Only a character visual takes a look.
    void SetCharacterView(std::int16_t id, const Entites::UnitViewSettings& settings);
    void UpdateUnit(std::int16_t id, float x, float y, bool dead);
    void RemoveCharacter(int id, bool toPool);
    // Units, spawned objects and the room object go; the area effects stay.
    void RemoveAll();
    void DestroyAll();
    // Hidden but registered: later messages still find it.
    void HideCharacter(std::int16_t id);

    // Moving and turning.
    void StartMoveCharacter(std::int16_t id, Scene::Vec2 position, float time, bool run, int mode);
    void FakeMoveCharacter(std::int16_t id, Scene::Vec2 position);
    void TeleportChar(std::int16_t id, float x, float y);
    void ShowShadowMove(std::int16_t id, float destx, float desty);
    void FlipCharacter(std::int16_t id, bool facingLeft);

    // Health and the overhead panel.
    void ChangeHealth(std::int16_t id, int health, int totalDamage, int shield);
    void ShowDamageOfTime(std::int16_t id, int health, int damage);
    void ShowBillboardText(std::int16_t id, Billboard::Type type, int value, std::uint8_t senderRelation);
    void ShowCastBar(std::int16_t id, float time);
    void SetUnitImmortal(std::int16_t id, bool immortal);
    void ShowNameChange(std::int16_t id, const std::string& name);
    void ChangeHealthColor(std::int16_t id, std::uint8_t relation);

    // Animation, skins and body effects.
    void SetAnimation(std::int16_t id, Animations animation, bool isLoop);
    void SetInterrupt(std::int16_t id, Animations animation, bool interrupted, bool inUsing);
    void ShowUnitInterruption(std::int16_t id, std::int16_t typo, int value);
    void ShowSpineEffect(std::int16_t id, SpineEffects effect, bool facingLeft, bool loop, float lift, bool end);
    void ShowSpineEffect(std::int16_t id, FloorSpineEffects effect, bool facingLeft, bool loop, bool end,
                         std::uint8_t custom);
    void ShowSkinTransform(std::int16_t id);
    void ShowChangeSkin(std::int16_t id, const std::string& bone, const std::string& attachment, bool state);
    void ShowChangeSpineSkin(std::int16_t id, const std::string& skin);
    void MakeTransparent(std::int16_t id, float duration);
    void SetAttachment(std::int16_t id, const std::string& slotName, const std::string& attachmentName,
                       bool isVisible);
    void TintCharacter(std::int16_t id, Scene::Color color, float intensivity);

    // Targets.
    void SetTargets();
    void SetTargetsDelayed();
    Task SetTargetsDelayed(float tm);
    void ClearTargets();
    void SetTarget(std::int16_t targetID);
    // The object and every descendant, depth first, take that render layer.
    static void ChangeLayersRecursively(Scene::Node* trans, const std::string& name);

    // Projectiles, areas, chains, particles and boxes.
    void ShowProjectile(Projectiles name, Scene::Vec3 start, std::int16_t targetId, float moveTime,
                        std::int16_t authorId, std::int16_t itemId, std::int16_t orientation);
    void ShowProjectile(Projectiles name, Scene::Vec3 start, Scene::Vec3 end, float moveTime, int itemId);
    void ShowProjectile(Projectiles name, Scene::Vec3 start, Scene::Vec3 end, float firstPeriod, float secondPeriod,
                        std::int16_t itemId);
    void ShowAreaEffect(AreaSpineEffects effect, Scene::Vec3 position, float time, bool flip, int paro);
    Task EnableSpikes();
    void ShowChain(std::int16_t authorId, std::int16_t targetId, int type, float duration, bool active);
    void HideChain(std::int16_t authorId, std::int16_t targetId);
    void ShowConnection(std::int16_t authorId, std::int16_t targetId, float duration);
    void ShowParticleEffect(std::int16_t id, ParticleEffects effect, bool enabled, std::uint8_t facing);
    void CreateBox();
    void ExplodeBox();
    void SetRoomObject(const ::Definitions::RoomObject* roomObject, bool filled, const std::string& monster,
                       Scene::Node* next, Scene::Node* next1);
    void UpdateRoomObject(bool filled);
    // Story cut-scenes in a battle room; each runs by itself once started.
    void CutsceneFade(int monster);
    Task FadeObject(Scene::Ref<Scene::Node> go, float t);
    void CutsceneFlowers();
    void CutsceneDeadSimetra();
    void CutsceneDeadVilke();
    // Dresses a two-skeleton portrait (child 0 male, child 1 female).
    static void SetCharacterAvatarView(Scene::Node* avatar, const Entites::UnitViewSettings& settings);
    // Scripted skill demonstrations of a character on another unit; no
    // caller reaches them yet.
    void MockSeaOfSwords(std::int16_t who, std::int16_t whom);
    void MockDoubleHitSkill(std::int16_t who, std::int16_t whom);
    void MockFrostChainSkill(std::int16_t who, std::int16_t whom);
    void MockLightSkill(std::int16_t who, std::int16_t whom);
    Task MoveActionToUnit(std::int16_t who, std::int16_t whom, std::function<void()> after);
    void MoveEnd(std::int16_t who);
    static void SetAttachment(Media::SkeletonGraphic* skeleton, const std::string& slotName,
                              const std::string& attachmentName, bool isVisible);
    Task MoveAction(Scene::Ref<Scene::Node> who, Scene::Vec3 endPos, std::function<void()> after);
    Task MoveProj(float wait, Scene::Vec3 startPos, Scene::Vec3 endPos, float flyTime, std::string nm);
    Task MockWaitForEndAnimation(float time, std::function<void()> cb);

    // Deaths, rewards and the battle end.
    void ShowDeathEvent(std::int16_t id);
    Task DeathCoroutine(std::int16_t id);
    void ShowPhoenixDeath(std::int16_t id);
    void ShowAsGhost(std::int16_t id, bool ghost);
    void ShowTier(std::int16_t id, std::uint8_t faceColor, std::uint8_t faceType, std::uint8_t hairColor,
                  std::uint8_t hairType, std::uint8_t tier);
    DropItemController* ShowReward(bool isAllWin, const std::string& itemName, Scene::Vec3 startPosition,
                                   Scene::Node* destination);
    // Starts the coin and experience showers; the experience shower calls
    // back once its drops are out.
    void ShowEndBattle(bool isWin, bool isAllWin, std::int16_t lastDeadUnitID, std::int16_t lastDeadUnitID2,
                       const std::function<void()>& callback);

    REFLECT(Visualizers, "Managers.Visualizers")

private:
    struct Shower;
    Task ShowerCoroutine(Shower shower, bool isWin, bool isAllWin, std::int16_t lastDead, std::int16_t lastDead2,
                         std::function<void()> callback);
    // An idle named child of the projectiles root, or a new copy of the
    // template there (kept in effects); inactive either way.
    Scene::Node* TakeProjectile(const std::string& text, bool logPath = false);
    // The unit, or null after logging the missing line when one is given.
    Entites::EntityVisualizer* Find(std::int16_t id, const char* missing = nullptr) const;
    // The room's marker follows the unit when a room exists.
    void MarkRelation(Entites::EntityVisualizer& unit, std::uint8_t relation) const;
    // Where the stream's point stands: x mirrored in an inverted scene, the
    // depth following the height; the given z is ignored.
    Scene::Vec3 Placed(Scene::Vec3 position, bool ignoreInvert) const;
    void Place(Entites::EntityVisualizer& unit, Scene::Vec3 position, Scene::Vec3 defaultPosition, bool ignoreInvert,
               bool facingLeft, int health, int damage, std::uint8_t relation) const;
    void TapTarget();
};

}  // namespace Managers

namespace Client {

// The client graph's battle-scene step: the visuals' frame.
class VisualizerAction : public ManagerTickStep<Managers::Visualizers> {
public:
    void OnUpdate() override {
        if (manager) manager->Update();
    }
    REFLECT(VisualizerAction, "Client.VisualizerAction")
};

}  // namespace Client

// The figure kinds, complete for every caller of the scene.
#include "client/battle/unit_visualizer.h"

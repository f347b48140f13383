#pragma once
// The battle scene's manager of visuals, as far as the battle messages and
// the reconnection use it. Pending: the battle presentation builds the
// visuals themselves; until then each operation records its call (for tests
// to read) and keeps the state later calls read.

#include "client/battle/billboard.h"
#include "client/battle/unit_view_settings.h"
#include "core/manager.h"
#include "core/visual_codes.h"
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
    // Every unit visual of the battle scene, owned here.
    std::vector<std::shared_ptr<Entites::EntityVisualizer>> Units;
    // The calls made, one line each, oldest first.
    std::vector<std::string> Calls;
    // The room object of the current room; none outside PvE rooms.
    std::shared_ptr<Entites::RoomObjectVisualizer> RoomObjectVisualizer;

    // The unit visual of that ID, or null.
    Entites::EntityVisualizer* GetUnit(std::int16_t id) const;
    // The character figure of a screen goes (back to the pool or not);
    // recorded, the figure comes with the battle presentation.
    void RemoveCharacter(int id, bool toPool) { Calls.push_back(fmt::format("RemoveCharacter({}, {})", id, toPool)); }
    // The room's object shown filled or spent, with a caged monster's skin;
    // recorded, the figure comes with the battle presentation.
    void SetRoomObject(int objectId, bool filled, const std::string& skin) {
        Record(fmt::format("SetRoomObject({}, {}, {})", objectId, filled, skin));
    }
    void UpdateRoomObject(bool filled) { Record(fmt::format("UpdateRoomObject({})", filled)); }
    // Every unit visual goes; projectiles and room objects are not built yet.
    void RemoveAll() {
        Units.clear();
        Record("RemoveAll()");
    }

    // A character visual, made when the ID has none yet (its first relation
    // kept), else refreshed.
    void ShowCharacter(std::int16_t id, Scene::Vec3 position, Scene::Vec3 defaultPosition, int characterClass,
                       int gender, bool facingLeft, int health, int damage, const std::string& name,
                       std::uint8_t relation, bool ignoreInvert, bool usePool);
    void ShowMonster(std::int16_t id, Scene::Vec3 position, Scene::Vec3 defaultPosition, int prototype,
                     bool facingLeft, int health, int damage, std::uint8_t relation, bool ignoreInvert,
                     int instMethod);
    // Only a character visual takes a look.
    void SetCharacterView(std::int16_t id, const Entites::UnitViewSettings& settings);
    void ShowDeathEvent(std::int16_t id);
    void ShowChangeSkin(std::int16_t id, const std::string& bone, const std::string& attachment, bool state);
    void ShowChangeSpineSkin(std::int16_t id, const std::string& skin);
    void ShowNameChange(std::int16_t id, const std::string& name);
    void ShowPhoenixDeath(std::int16_t id);
    void ShowShadowMove(std::int16_t id, float destx, float desty);
    void ShowSkinTransform(std::int16_t id);
    void ShowTier(std::int16_t id, std::uint8_t faceColor, std::uint8_t faceType, std::uint8_t hairColor,
                  std::uint8_t hairType, std::uint8_t tier);
    void ShowUnitInterruption(std::int16_t id, std::int16_t typo, int value);
    void MakeTransparent(std::int16_t id, float duration);
    // The end of the battle has no scene animation yet, so the callback runs
    // at once.
    void ShowEndBattle(bool isWin, bool isAllWin, std::int16_t lastDeadUnitID, std::int16_t lastDeadUnitID2,
                       const std::function<void()>& callback);
    void SetTargetsDelayed() { Record("SetTargetsDelayed()"); }
    void CreateBox() { Record("CreateBox()"); }
    void ExplodeBox() { Record("ExplodeBox()"); }
    // The spear-of-wrath cut-scene on the room object; recorded.
    void CutsceneDeadVilke() { Record("CutsceneDeadVilke()"); }

    void ChangeHealth(std::int16_t id, int health, int totalDamage, int shield);
    void FlipCharacter(std::int16_t id, bool facingLeft);
    void SetAnimation(std::int16_t id, Animations animation, bool isLoop);
    void StartMoveCharacter(std::int16_t id, Scene::Vec2 position, float time, bool run, int mode);
    void HideChain(std::int16_t authorId, std::int16_t targetId);
    void SetInterrupt(std::int16_t id, Animations animation, bool interrupted, bool inUsing);
    void SetUnitImmortal(std::int16_t id, bool immortal);
    void ClearTargets();
    void HideCharacter(std::int16_t id);
    void UpdateUnit(std::int16_t id, float x, float y, bool dead);
    void TeleportChar(std::int16_t id, float x, float y);
    void FakeMoveCharacter(std::int16_t id, Scene::Vec2 position);
    void ShowBillboardText(std::int16_t id, Billboard::Type type, int value, std::uint8_t senderRelation);
    void ShowAreaEffect(AreaSpineEffects effect, Scene::Vec3 position, float time, bool flip, int paro);
    void ShowAsGhost(std::int16_t id, bool ghost);
    void ShowCastBar(std::int16_t id, float time);
    void ShowChain(std::int16_t authorId, std::int16_t targetId, int type, float duration, bool active);
    void ShowConnection(std::int16_t authorId, std::int16_t targetId, float duration);
    void ShowDamageOfTime(std::int16_t id, int health, int damage);
    void ShowProjectile(Projectiles name, Scene::Vec3 start, std::int16_t targetId, float moveTime,
                        std::int16_t authorId, std::int16_t itemId, std::int16_t orientation);
    void ShowProjectile(Projectiles name, Scene::Vec3 start, Scene::Vec3 end, float firstPeriod, float secondPeriod,
                        std::int16_t itemId);
    void ShowSpineEffect(std::int16_t id, SpineEffects effect, bool facingLeft, bool loop, float lift, bool end);
    void ShowSpineEffect(std::int16_t id, FloorSpineEffects effect, bool facingLeft, bool loop, bool end,
                         std::uint8_t custom);
    void ShowParticleEffect(std::int16_t id, ParticleEffects effect, bool enabled, std::uint8_t facing);

    REFLECT(Visualizers, "Managers.Visualizers")

private:
    // Records one call; a call for a unit without a visual also logs.
    void Record(std::string call);
    bool Known(std::int16_t id, const char* missing);
};

}  // namespace Managers

#include "client/battle/room_object_visualizer.h"
#include "client/battle/unit_visualizer.h"

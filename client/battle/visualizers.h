#pragma once
// The battle scene's manager of visuals, as far as the battle messages and
// the reconnection use it. Pending: the battle presentation builds the
// visuals themselves; until then each operation records its call (for tests
// to read) and keeps the state later calls read.

#include "client/battle/billboard.h"
#include "client/battle/unit_view_settings.h"
#include "core/manager.h"
#include "platform/routine/task.h"
#include "platform/scene/math.h"

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Entites {
class EntityVisualizer;
}

namespace Managers {

class Visualizers : public IManager {
public:
    enum class Animations : std::uint8_t {
        None, DoubleHit, Drink, HornBlow, BottomlessBottle, Idle, Idle2, Idle3, RaiseShield, FrostFlash, Run,
        RunFast, ShieldPunch, SpearOfLight, SpearOfDarkness, Stun, Throw, Throw2, SawThrow, ChainsOfPain,
        RiftOfLight, ShockOfDarkness, Flight, GiftOfLight, SeaOfSwords, Attack, DeafeningRift, HammerBlow,
        GrenadeThrow, HarpoonThrow, BoomerangThrow, Blowgun, AuraDamnation, MassHealing, TeleportStart,
        TeleportFinish, DoubleThrow, BoneCell, DestructiveBeam, HealingBeam, ShadeEscape, ShadowStrike,
        Evisceration, MosquitoSwarm, ChainOfPain, CircularImpact, GhostGrip, DoubleStrike, DoubleRangeHit, Hit,
        DefensiveStance, Bombardment, BirdChallenge, SpearPrick, Defence, Fireball, Earthquake, Cust, FireWhip,
        FieryRain, Combustion, Piercing, Jump, Landing, Spit, Bite, WordPrick, TurretCreation, OverflowingPower,
        RobotCreation, IceShot, SeaOfAnger,
    };
    enum class Projectiles : std::uint8_t {
        BoomerangAttack, BoomerangReverse, Grenade, GrenadeBurn, ThrowProjectile, SpearOfLight, SpearOfDarkness,
        Coin, BloodsuckerProjectile, SpearOfLightGreen, BallistaProjectile, HeraldOfLightProjectile,
        KnifeProjectile, Coconut, IceCoconut, Harpoon, Bomb, Dagger1, Dagger2, Dagger3, Dagger4, Suriken, Saw1,
        Saw2, Dart, Arrow, Bullet, Bullet1, Bandage, Fireball, Blade1, Blade2, Healball, Deadball, Spitball,
        HealballBat, SpearOfWrath,
    };
    enum class SpineEffects : std::uint8_t {
        blood01, blood02, blood03, blood04, blood05, bomb01, bomb02, bomb03, bomb04, bandage01, stars01, stars02,
        ShieldPunch01, transformation01, fire04, light_sword_effect, SwordLight, ice_landing,
    };
    enum class FloorSpineEffects : std::uint8_t {
        dust01, potion01, potion02, potion03, ice01, sword01, sword02, rock01, cage01, beam01, chain01, mosquito01,
        mosquito02,
    };
    enum class ParticleEffects : std::uint8_t {
        Frozen, Burning, Bleeding, GiftOfLight, GiftOfLightAura, GiftOfDark, GiftOfDarkAura, ShieldSphere,
        ShieldSphereBlast, SpearOfLight, SpearOfDarkness, ShockOfDarkness, SpearOfLightGreen, HeraldOfLightSplash,
        Victim, ShieldUlt, SpearOfWrath,
    };
    enum class AreaSpineEffects : std::uint8_t {
        RiftOfLight, SeaOfSwords, SkeletonSeaOfSwords, RainOfArrows, BombBoom, Pictogramm, FireArea, EarthQuake,
        FireRain, AnotherWorld, RoomSpike,
    };
    enum class MockSkillState : std::int32_t { Init = 0, Running = 1, SkillAnim = 2, Ended = 3, Comeback = 4, Final = 5 };

    void Init() override {}
    void Uninit() override {}
    bool Ready() override { return true; }

    // The battle is shown flipped horizontally.
    bool InvertScene = false;
    // Every unit visual of the battle scene, owned here.
    std::vector<std::shared_ptr<Entites::EntityVisualizer>> Units;
    // The calls made, one line each, oldest first.
    std::vector<std::string> Calls;

    // The unit visual of that ID, or null.
    Entites::EntityVisualizer* GetUnit(std::int16_t id) const;
    // The character figure of a screen goes (back to the pool or not);
    // recorded, the figure comes with the battle presentation.
    void RemoveCharacter(int id, bool toPool) { Calls.push_back(fmt::format("RemoveCharacter({}, {})", id, toPool)); }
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

namespace Entites {

// One visual of the battle scene: what the handlers read and change of it.
class EntityVisualizer {
public:
    explicit EntityVisualizer(std::int16_t id = 0, std::uint8_t relation = 0) : ID(id), Relation(relation) {}
    virtual ~EntityVisualizer() = default;

    std::int16_t ID = 0;
    // 0 self, 1 ally, 2 enemy, as the player stands towards the unit.
    std::uint8_t Relation = 0;
    std::string Name;
    // The flashes asked for, oldest first.
    std::vector<std::pair<Scene::Color, float>> Tints;

    void Tint(Scene::Color colour, float intensity) { Tints.emplace_back(colour, intensity); }
};

// A player character's visual, with its local preview of a skill.
class UnitVisualizer : public EntityVisualizer {
public:
    using EntityVisualizer::EntityVisualizer;

    // The look last set.
    UnitViewSettings View;
    int currentSkill = 0;
    Managers::Visualizers::MockSkillState mockState = Managers::Visualizers::MockSkillState::Init;
    // The running preview move, hosted by the process root.
    RoutineHandle runC;
};

}  // namespace Entites

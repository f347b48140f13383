#pragma once
// The battle's visual codes: one table per enumeration, giving each value
// and its exact name. The server's effects and the client's scene both read
// these tables, so a byte on the wire means the same name on both sides;
// animation names, asset paths and pool keys are built from the names.

#include <cstdint>
#include <optional>
#include <string_view>

// clang-format off
#define VISUAL_ANIMATIONS(X) \
    X(None, 0) X(DoubleHit, 1) X(Drink, 2) X(HornBlow, 3) X(BottomlessBottle, 4) X(Idle, 5) X(Idle2, 6) \
    X(Idle3, 7) X(RaiseShield, 8) X(FrostFlash, 9) X(Run, 10) X(RunFast, 11) X(ShieldPunch, 12) \
    X(SpearOfLight, 13) X(SpearOfDarkness, 14) X(Stun, 15) X(Throw, 16) X(Throw2, 17) X(SawThrow, 18) \
    X(ChainsOfPain, 19) X(RiftOfLight, 20) X(ShockOfDarkness, 21) X(Flight, 22) X(GiftOfLight, 23) \
    X(SeaOfSwords, 24) X(Attack, 25) X(DeafeningRift, 26) X(HammerBlow, 27) X(GrenadeThrow, 28) \
    X(HarpoonThrow, 29) X(BoomerangThrow, 30) X(Blowgun, 31) X(AuraDamnation, 32) X(MassHealing, 33) \
    X(TeleportStart, 34) X(TeleportFinish, 35) X(DoubleThrow, 36) X(BoneCell, 37) \
    X(DestructiveBeam, 38) X(HealingBeam, 39) X(ShadeEscape, 40) X(ShadowStrike, 41) \
    X(Evisceration, 42) X(MosquitoSwarm, 43) X(ChainOfPain, 44) X(CircularImpact, 45) X(GhostGrip, 46) \
    X(DoubleStrike, 47) X(DoubleRangeHit, 48) X(Hit, 49) X(DefensiveStance, 50) X(Bombardment, 51) \
    X(BirdChallenge, 52) X(SpearPrick, 53) X(Defence, 54) X(Fireball, 55) X(Earthquake, 56) X(Cust, 57) \
    X(FireWhip, 58) X(FieryRain, 59) X(Combustion, 60) X(Piercing, 61) X(Jump, 62) X(Landing, 63) \
    X(Spit, 64) X(Bite, 65) X(WordPrick, 66) X(TurretCreation, 67) X(OverflowingPower, 68) \
    X(RobotCreation, 69) X(IceShot, 70) X(SeaOfAnger, 71)

#define VISUAL_PROJECTILES(X) \
    X(BoomerangAttack, 0) X(BoomerangReverse, 1) X(Grenade, 2) X(GrenadeBurn, 3) X(ThrowProjectile, 4) \
    X(SpearOfLight, 5) X(SpearOfDarkness, 6) X(Coin, 7) X(BloodsuckerProjectile, 8) \
    X(SpearOfLightGreen, 9) X(BallistaProjectile, 10) X(HeraldOfLightProjectile, 11) \
    X(KnifeProjectile, 12) X(Coconut, 13) X(IceCoconut, 14) X(Harpoon, 15) X(Bomb, 16) X(Dagger1, 17) \
    X(Dagger2, 18) X(Dagger3, 19) X(Dagger4, 20) X(Suriken, 21) X(Saw1, 22) X(Saw2, 23) X(Dart, 24) \
    X(Arrow, 25) X(Bullet, 26) X(Bullet1, 27) X(Bandage, 28) X(Fireball, 29) X(Blade1, 30) \
    X(Blade2, 31) X(Healball, 32) X(Deadball, 33) X(Spitball, 34) X(HealballBat, 35) \
    X(SpearOfWrath, 36)

#define VISUAL_SPINE_EFFECTS(X) \
    X(blood01, 0) X(blood02, 1) X(blood03, 2) X(blood04, 3) X(blood05, 4) X(bomb01, 5) X(bomb02, 6) \
    X(bomb03, 7) X(bomb04, 8) X(bandage01, 9) X(stars01, 10) X(stars02, 11) X(ShieldPunch01, 12) \
    X(transformation01, 13) X(fire04, 14) X(light_sword_effect, 15) X(SwordLight, 16) \
    X(ice_landing, 17)

#define VISUAL_FLOOR_SPINE_EFFECTS(X) \
    X(dust01, 0) X(potion01, 1) X(potion02, 2) X(potion03, 3) X(ice01, 4) X(sword01, 5) X(sword02, 6) \
    X(rock01, 7) X(cage01, 8) X(beam01, 9) X(chain01, 10) X(mosquito01, 11) X(mosquito02, 12)

#define VISUAL_PARTICLE_EFFECTS(X) \
    X(Frozen, 0) X(Burning, 1) X(Bleeding, 2) X(GiftOfLight, 3) X(GiftOfLightAura, 4) X(GiftOfDark, 5) \
    X(GiftOfDarkAura, 6) X(ShieldSphere, 7) X(ShieldSphereBlast, 8) X(SpearOfLight, 9) \
    X(SpearOfDarkness, 10) X(ShockOfDarkness, 11) X(SpearOfLightGreen, 12) X(HeraldOfLightSplash, 13) \
    X(Victim, 14) X(ShieldUlt, 15) X(SpearOfWrath, 16)

#define VISUAL_AREA_SPINE_EFFECTS(X) \
    X(RiftOfLight, 0) X(SeaOfSwords, 1) X(SkeletonSeaOfSwords, 2) X(RainOfArrows, 3) X(BombBoom, 4) \
    X(Pictogramm, 5) X(FireArea, 6) X(EarthQuake, 7) X(FireRain, 8) X(AnotherWorld, 9) X(RoomSpike, 10)

#define VISUAL_MOCK_SKILL_STATES(X) \
    X(Init, 0) X(Running, 1) X(SkillAnim, 2) X(Ended, 3) X(Comeback, 4) X(Final, 5)

#define VISUAL_BILLBOARD_TYPES(X) \
    X(None, 0) X(SimpleRed, 10) X(SimpleGreen, 11) X(SimpleBlue, 12) X(SimpleRedShield, 20) \
    X(SimpleBlueShield, 21) X(SimpleMessage, 30) X(CriticalRed, 40) X(CriticalGreen, 41) \
    X(CriticalBlue, 42) X(SmallBlue, 50) X(SmallGreen, 51) X(SmallRed, 52) X(SmallBlueShield, 60) \
    X(SmallRedShield, 61) X(SmallBlueCritical, 70) X(SmallGreenCritical, 71) X(SmallRedCritical, 72) \
    X(SmallBlueUpgrade, 73)

// clang-format on

namespace VisualCodes {

#define VISUAL_CODE_VALUE(name, value) name = value,
enum class Animations : std::uint8_t { VISUAL_ANIMATIONS(VISUAL_CODE_VALUE) };
enum class Projectiles : std::uint8_t { VISUAL_PROJECTILES(VISUAL_CODE_VALUE) };
enum class SpineEffects : std::uint8_t { VISUAL_SPINE_EFFECTS(VISUAL_CODE_VALUE) };
enum class FloorSpineEffects : std::uint8_t { VISUAL_FLOOR_SPINE_EFFECTS(VISUAL_CODE_VALUE) };
enum class ParticleEffects : std::uint8_t { VISUAL_PARTICLE_EFFECTS(VISUAL_CODE_VALUE) };
enum class AreaSpineEffects : std::uint8_t { VISUAL_AREA_SPINE_EFFECTS(VISUAL_CODE_VALUE) };
// Client state only; it never travels.
enum class MockSkillState : std::int32_t { VISUAL_MOCK_SKILL_STATES(VISUAL_CODE_VALUE) };
enum class BillboardType : std::uint8_t { VISUAL_BILLBOARD_TYPES(VISUAL_CODE_VALUE) };
#undef VISUAL_CODE_VALUE

// The exact name of a value; empty for a number that names no value.
std::string_view Name(Animations value);
std::string_view Name(Projectiles value);
std::string_view Name(SpineEffects value);
std::string_view Name(FloorSpineEffects value);
std::string_view Name(ParticleEffects value);
std::string_view Name(AreaSpineEffects value);
std::string_view Name(MockSkillState value);
std::string_view Name(BillboardType value);

// The value of an exact name (case matters); none for any other text.
template <class E>
std::optional<E> FromName(std::string_view name);
// The value a received byte names; none when the table has no such value.
template <class E>
std::optional<E> FromByte(int byte);

// Whether the number names a value of its table.
template <class E>
bool Known(E value) {
    return !Name(value).empty();
}

}  // namespace VisualCodes

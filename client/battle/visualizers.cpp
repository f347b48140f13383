#include "client/battle/visualizers.h"

#include "client/battle/battle_art.h"
#include "platform/log/log.h"

#include <fmt/format.h>

namespace Managers {

namespace {

std::string Point(Scene::Vec2 p) { return fmt::format("({}, {})", p.x, p.y); }
std::string Point(Scene::Vec3 p) { return fmt::format("({}, {}, {})", p.x, p.y, p.z); }

template <class E>
int Code(E value) {
    return static_cast<int>(value);
}

}  // namespace

void Visualizers::Init() { BattleArt::Register(); }

Entites::EntityVisualizer* Visualizers::GetUnit(std::int16_t id) const {
    for (const auto& unit : Units)
        if (unit && unit->ID == id) return unit.get();
    return nullptr;
}

void Visualizers::Record(std::string call) { Calls.push_back(std::move(call)); }

bool Visualizers::Known(std::int16_t id, const char* missing) {
    if (GetUnit(id)) return true;
    if (missing) Log::Info(missing);
    return false;
}

void Visualizers::ChangeHealth(std::int16_t id, int health, int totalDamage, int shield) {
    Record(fmt::format("ChangeHealth({}, {}, {}, {})", id, health, totalDamage, shield));
}

void Visualizers::FlipCharacter(std::int16_t id, bool facingLeft) {
    Log::Info("FLIPS: {} {}", id, facingLeft ? "True" : "False");
    Record(fmt::format("FlipCharacter({}, {})", id, facingLeft));
}

void Visualizers::SetAnimation(std::int16_t id, Animations animation, bool isLoop) {
    Known(id, "Character with same id is not created!");
    Record(fmt::format("SetAnimation({}, {}, {})", id, Code(animation), isLoop));
}

void Visualizers::StartMoveCharacter(std::int16_t id, Scene::Vec2 position, float time, bool run, int mode) {
    Record(fmt::format("StartMoveCharacter({}, {}, {}, {}, {})", id, Point(position), time, run, mode));
}

void Visualizers::HideChain(std::int16_t authorId, std::int16_t targetId) {
    if (Known(authorId, "Character-author with same id is not created!"))
        Known(targetId, "Character-target with same id is not created!");
    Record(fmt::format("HideChain({}, {})", authorId, targetId));
}

void Visualizers::SetInterrupt(std::int16_t id, Animations animation, bool interrupted, bool inUsing) {
    Known(id, "Character with same id is not created!");
    Record(fmt::format("SetInterrupt({}, {}, {}, {})", id, Code(animation), interrupted, inUsing));
}

void Visualizers::SetUnitImmortal(std::int16_t id, bool immortal) {
    Record(fmt::format("SetUnitImmortal({}, {})", id, immortal));
}

void Visualizers::ClearTargets() { Record("ClearTargets()"); }

void Visualizers::HideCharacter(std::int16_t id) { Record(fmt::format("HideCharacter({})", id)); }

void Visualizers::UpdateUnit(std::int16_t id, float x, float y, bool dead) {
    Record(fmt::format("UpdateUnit({}, {}, {}, {})", id, x, y, dead));
}

void Visualizers::TeleportChar(std::int16_t id, float x, float y) {
    Record(fmt::format("TeleportChar({}, {}, {})", id, x, y));
}

void Visualizers::FakeMoveCharacter(std::int16_t id, Scene::Vec2 position) {
    Record(fmt::format("FakeMoveCharacter({}, {})", id, Point(position)));
}

void Visualizers::ShowBillboardText(std::int16_t id, Billboard::Type type, int value, std::uint8_t senderRelation) {
    Record(fmt::format("ShowBillboardText({}, {}, {}, {})", id, Code(type), value, senderRelation));
}

void Visualizers::ShowAreaEffect(AreaSpineEffects effect, Scene::Vec3 position, float time, bool flip, int paro) {
    Record(fmt::format("ShowAreaEffect({}, {}, {}, {}, {})", Code(effect), Point(position), time, flip, paro));
}

void Visualizers::ShowAsGhost(std::int16_t id, bool ghost) { Record(fmt::format("ShowAsGhost({}, {})", id, ghost)); }

void Visualizers::ShowCastBar(std::int16_t id, float time) { Record(fmt::format("ShowCastBar({}, {})", id, time)); }

void Visualizers::ShowChain(std::int16_t authorId, std::int16_t targetId, int type, float duration, bool active) {
    Record(fmt::format("ShowChain({}, {}, {}, {}, {})", authorId, targetId, type, duration, active));
}

void Visualizers::ShowConnection(std::int16_t authorId, std::int16_t targetId, float duration) {
    Record(fmt::format("ShowConnection({}, {}, {})", authorId, targetId, duration));
}

void Visualizers::ShowDamageOfTime(std::int16_t id, int health, int damage) {
    Record(fmt::format("ShowDamageOfTime({}, {}, {})", id, health, damage));
}

void Visualizers::ShowProjectile(Projectiles name, Scene::Vec3 start, std::int16_t targetId, float moveTime,
                                 std::int16_t authorId, std::int16_t itemId, std::int16_t orientation) {
    Record(fmt::format("ShowProjectile({}, {}, {}, {}, {}, {}, {})", Code(name), Point(start), targetId, moveTime,
                       authorId, itemId, orientation));
}

void Visualizers::ShowProjectile(Projectiles name, Scene::Vec3 start, Scene::Vec3 end, float firstPeriod,
                                 float secondPeriod, std::int16_t itemId) {
    Record(fmt::format("ShowProjectile({}, {}, {}, {}, {}, {})", Code(name), Point(start), Point(end), firstPeriod,
                       secondPeriod, itemId));
}

void Visualizers::ShowSpineEffect(std::int16_t id, SpineEffects effect, bool facingLeft, bool loop, float lift,
                                  bool end) {
    Record(fmt::format("ShowSpineEffect({}, body {}, {}, {}, {}, {})", id, Code(effect), facingLeft, loop, lift, end));
}

void Visualizers::ShowSpineEffect(std::int16_t id, FloorSpineEffects effect, bool facingLeft, bool loop, bool end,
                                  std::uint8_t custom) {
    Record(fmt::format("ShowSpineEffect({}, floor {}, {}, {}, {}, {})", id, Code(effect), facingLeft, loop, end,
                       custom));
}

void Visualizers::ShowParticleEffect(std::int16_t id, ParticleEffects effect, bool enabled, std::uint8_t facing) {
    Record(fmt::format("ShowParticleEffect({}, {}, {}, {})", id, Code(effect), enabled, facing));
}

void Visualizers::ShowCharacter(std::int16_t id, Scene::Vec3 position, Scene::Vec3 defaultPosition,
                                int characterClass, int gender, bool facingLeft, int health, int damage,
                                const std::string& name, std::uint8_t relation, bool ignoreInvert, bool usePool) {
    auto* unit = GetUnit(id);
    if (!unit) unit = Units.emplace_back(std::make_shared<Entites::UnitVisualizer>(id, relation)).get();
    unit->Name = name;
    Record(fmt::format("ShowCharacter({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {})", id, Point(position),
                       Point(defaultPosition), characterClass, gender, facingLeft, health, damage, name, relation,
                       ignoreInvert, usePool));
}

void Visualizers::ShowMonster(std::int16_t id, Scene::Vec3 position, Scene::Vec3 defaultPosition, int prototype,
                              bool facingLeft, int health, int damage, std::uint8_t relation, bool ignoreInvert,
                              int instMethod) {
    if (!GetUnit(id)) Units.push_back(std::make_shared<Entites::EntityVisualizer>(id, relation));
    Record(fmt::format("ShowMonster({}, {}, {}, {}, {}, {}, {}, {}, {}, {})", id, Point(position),
                       Point(defaultPosition), prototype, facingLeft, health, damage, relation, ignoreInvert,
                       instMethod));
}

void Visualizers::SetCharacterView(std::int16_t id, const Entites::UnitViewSettings& settings) {
    auto* unit = dynamic_cast<Entites::UnitVisualizer*>(GetUnit(id));
    if (!unit) {
        Log::Info("Character with same id is not created!");
        return;
    }
    unit->View = settings;
    Record(fmt::format("SetCharacterView({})", id));
}

void Visualizers::ShowDeathEvent(std::int16_t id) { Record(fmt::format("ShowDeathEvent({})", id)); }

void Visualizers::ShowChangeSkin(std::int16_t id, const std::string& bone, const std::string& attachment,
                                 bool state) {
    Record(fmt::format("ShowChangeSkin({}, {}, {}, {})", id, bone, attachment, state));
}

void Visualizers::ShowChangeSpineSkin(std::int16_t id, const std::string& skin) {
    Record(fmt::format("ShowChangeSpineSkin({}, {})", id, skin));
}

void Visualizers::ShowNameChange(std::int16_t id, const std::string& name) {
    if (auto* unit = GetUnit(id)) unit->Name = name;
    Record(fmt::format("ShowNameChange({}, {})", id, name));
}

void Visualizers::ShowPhoenixDeath(std::int16_t id) { Record(fmt::format("ShowPhoenixDeath({})", id)); }

void Visualizers::ShowShadowMove(std::int16_t id, float destx, float desty) {
    Record(fmt::format("ShowShadowMove({}, {}, {})", id, destx, desty));
}

void Visualizers::ShowSkinTransform(std::int16_t id) { Record(fmt::format("ShowSkinTransform({})", id)); }

void Visualizers::ShowTier(std::int16_t id, std::uint8_t faceColor, std::uint8_t faceType, std::uint8_t hairColor,
                           std::uint8_t hairType, std::uint8_t tier) {
    Record(fmt::format("ShowTier({}, {}, {}, {}, {}, {})", id, faceColor, faceType, hairColor, hairType, tier));
}

void Visualizers::ShowUnitInterruption(std::int16_t id, std::int16_t typo, int value) {
    Record(fmt::format("ShowUnitInterruption({}, {}, {})", id, typo, value));
}

void Visualizers::MakeTransparent(std::int16_t id, float duration) {
    Record(fmt::format("MakeTransparent({}, {})", id, duration));
}

void Visualizers::ShowEndBattle(bool isWin, bool isAllWin, std::int16_t lastDeadUnitID, std::int16_t lastDeadUnitID2,
                                const std::function<void()>& callback) {
    Record(fmt::format("ShowEndBattle({}, {}, {}, {})", isWin, isAllWin, lastDeadUnitID, lastDeadUnitID2));
    if (callback) callback();
}

}  // namespace Managers

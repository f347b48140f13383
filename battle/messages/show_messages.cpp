/*
 * Runs battle display messages on the client: a handler takes the packed fields, turns hundredths
 * back into floats where a field uses them, and passes the values to the Visualizers manager or to
 * a bar widget of the GUI. The manager or GUI is fetched again for each message, and with none
 * present nothing is shown. Mirroring happens here, on the receiving side: x is negated while the
 * manager's InvertScene is set, so the fields themselves stay unmirrored. The longer constructors
 * do the reverse step, packing ints and floats into 16-bit fields.
 */
#include "battle/messages/show_messages.h"

#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/unit_visualizer.h"
#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "core/app.h"

namespace {

using Managers::Visualizers;

// Looked up on every call and never kept, so each caller tests the result for null before drawing.
Visualizers* Visuals() { return App::Manager<Visualizers>(); }

float FromHundredths(std::int16_t value) { return Wire::FromHundredths(value); }

// An x in hundredths as the scene shows it: negated while it is inverted.
float SceneX(const Visualizers& visuals, std::int16_t x) {
    // Only x is mirrored; callers convert y directly. A stored 350 gives 3.5, or -3.5 while
    // InvertScene is set.
    const float value = FromHundredths(x);
    return visuals.InvertScene ? -value : value;
}

void AreaEffect(const ShowAreaEffectFields& m, bool flipped) {
    auto* visuals = Visuals();
    if (!visuals) return;
    // Exclusive-or of the two flags: in an inverted scene a plain message gives true and a flipped
    // one false; otherwise it is the other way round. The position does not depend on flipped.
    const bool flip = flipped ? !visuals->InvertScene : visuals->InvertScene;
    visuals->ShowAreaEffect(m.Name, {SceneX(*visuals, m.StartPosX), FromHundredths(m.StartPosY), 0},
                            FromHundredths(m.Time), flip, m.paro);
}

// EffectType decides which enum the EffectName byte is read as, so the same byte names different
// effects in the two branches. The end argument reaches the body call only, while the floor call
// takes the message's own end. lift goes to the body call alone and custom to the floor call
// alone.
void SpineEffect(const ShowUnitVisualEffectFields& m, bool end) {
    auto* visuals = Visuals();
    if (!visuals) return;
    if (m.EffectType == 0) {
        visuals->ShowSpineEffect(m.UnitID, static_cast<Visualizers::SpineEffects>(m.EffectName), true, m.loop != 0,
                                 m.lift, end);
    } else {
        visuals->ShowSpineEffect(m.UnitID, static_cast<Visualizers::FloorSpineEffects>(m.EffectName), true,
                                 m.loop != 0, m.end, m.custom);
    }
}

// Kinds of floating number that do not flash their unit.
bool Untinted(Billboard::Type type) {
    using T = Billboard::Type;
    // A type missing from this list flashes its unit, so a new kind of number flashes until it is
    // added here.
    return type == T::None || type == T::SimpleMessage || type == T::SmallBlue || type == T::SmallGreen ||
           type == T::SmallRed;
}

}  // namespace

void BillboardTextUnitEvent::Execute(const BillboardTextUnitEvent& m) {
    auto* visuals = Visuals();
    if (!visuals) return;
    visuals->ShowBillboardText(m.UnitID, m.Type, m.CurrentDamage, m.SenderRelation);
    if (Untinted(m.Type)) return;
    // The number is shown even if the unit can't be found; only the tint needs it. The colour
    // follows the unit's own Relation, not the message's SenderRelation: white for 2, red for the
    // rest.
    if (auto* unit = visuals->GetUnit(m.UnitID))
        unit->Tint(unit->Relation == 2 ? Scene::Color::White() : Scene::Color::Red(), 1.0f);
}

void MarkSkillEvent::ActiveExecute(const MarkSkillEvent& m) {
    // Time is already a float in seconds, so it is not divided as the cast bar's time is.
    if (auto* gui = App::GUI()) gui->BattleSkillsWidget->MarkSkill(m.SkillID, m.Time);
}

void SkillRechargeEvent::ActiveExecute(const SkillRechargeEvent& m) {
    Log::Info("ActiveExecute{}", m.SkillID);
    if (auto* gui = App::GUI()) gui->BattleSkillsWidget->SkillRecharge(m.SkillID);
}

void ShowSkillEvent::Execute(const ShowSkillEvent& m) {
    // The message has no amount, so SetSkill gets a fixed 1.
    if (auto* gui = App::GUI()) gui->BattleSkillsWidget->SetSkill(m.SkillID, 1);
}

void ShowConsumableEvent::Execute(const ShowConsumableEvent& m) {
    // Skill holds an inventory slot here, not a skill id.
    if (auto* gui = App::GUI()) gui->BattleItemsWidget->SetSkill(m.Skill, m.Amount);
}

void ShowGlobalCooldownEvent::Execute(const ShowGlobalCooldownEvent& m) {
    auto* gui = App::GUI();
    if (!gui) return;
    const float current = FromHundredths(m.CurrentTime);
    const float total = FromHundredths(m.TotalTime);
    // The three bars get the same pair of times so that their cooldowns agree.
    gui->BattleItemsWidget->SetGlobalCooldown(current, total);
    gui->BattleSkillsWidget->SetGlobalCooldown(current, total);
    gui->BattleRoomSkillsWidget->SetGlobalCooldown(current, total);
}

void ShowCastBarUnitEvent::Execute(const ShowCastBarUnitEvent& m) {
    if (auto* visuals = Visuals()) visuals->ShowCastBar(m.UnitID, FromHundredths(m.Time));
}

void ShowAsGhost::Execute(const ShowAsGhost& m) {
    if (auto* visuals = Visuals()) visuals->ShowAsGhost(m.AuthorID, m.enabled);
    Log::Info("ShowAsGhost : MessageBase");
}

void ShowDamageOfTimeUnitEvent::Execute(const ShowDamageOfTimeUnitEvent& m) {
    if (auto* visuals = Visuals()) visuals->ShowDamageOfTime(m.UnitID, m.Health, m.TotalDamage);
}

void ShowChainEvent::Execute(const ShowChainEvent& m) {
    if (auto* visuals = Visuals()) visuals->ShowChain(m.AuthorID, m.TargetID, m.chainType, m.duration, m.active);
}

void ShowConnectionEvent::Execute(const ShowConnectionEvent& m) {
    if (auto* visuals = Visuals()) visuals->ShowConnection(m.AuthorID, m.TargetID, m.duration);
}

void ShowAreaEffectFields::Execute(const ShowAreaEffectFields& m) { AreaEffect(m, false); }
void ShowAreaEffectFields::FlipExecute(const ShowAreaEffectFields& m) { AreaEffect(m, true); }

// The unit form: isTargeted is false, so Execute reads TargetID, AutorID and useOrient, while the
// end point and periodBTime keep their zeros.
ShowProjectileEvent::ShowProjectileEvent(Projectiles name, int itemTypeId, float startX, float startY, int targetId,
                                         float moveTime, int autorId, int orient)
    : Name(name), StartPosX(FastMessages::Hundredths(startX)), StartPosY(FastMessages::Hundredths(startY)),
      TargetID(FastMessages::Short(targetId)), MoveTime(FastMessages::Hundredths(moveTime)),
      ItemTypeID(FastMessages::Short(itemTypeId)), isTargeted(false), AutorID(FastMessages::Short(autorId)),
      useOrient(FastMessages::Short(orient)) {}

// The point form: firstPeriod goes into MoveTime, which the unit form uses for its whole moveTime,
// and only secondPeriod has a field of its own.
ShowProjectileEvent::ShowProjectileEvent(Projectiles name, int itemTypeId, float startX, float startY, float endX,
                                         float endY, float endZ, float firstPeriod, float secondPeriod)
    : Name(name), StartPosX(FastMessages::Hundredths(startX)), StartPosY(FastMessages::Hundredths(startY)),
      EndPosX(FastMessages::Hundredths(endX)), EndPosY(FastMessages::Hundredths(endY)),
      EndPosZ(FastMessages::Hundredths(endZ)), MoveTime(FastMessages::Hundredths(firstPeriod)),
      ItemTypeID(FastMessages::Short(itemTypeId)), periodBTime(FastMessages::Hundredths(secondPeriod)),
      isTargeted(true) {}

void ShowProjectileEvent::Execute(const ShowProjectileEvent& m) {
    auto* visuals = Visuals();
    if (!visuals) return;
    // Start and end must both go through SceneX; mirroring just one would change the direction of
    // flight in an inverted scene.
    const Scene::Vec3 start{SceneX(*visuals, m.StartPosX), FromHundredths(m.StartPosY), 0};
    if (!m.isTargeted) {
        visuals->ShowProjectile(m.Name, start, m.TargetID, FromHundredths(m.MoveTime), m.AutorID, m.ItemTypeID,
                                m.useOrient);
        return;
    }
    // The height goes on as it travelled.
    const Scene::Vec3 end{SceneX(*visuals, m.EndPosX), FromHundredths(m.EndPosY), static_cast<float>(m.EndPosZ)};
    visuals->ShowProjectile(m.Name, start, end, FromHundredths(m.MoveTime), FromHundredths(m.periodBTime),
                            m.ItemTypeID);
}

void UnitVisualEffectFields::ShowParticleEffectExecute(const UnitVisualEffectFields& m) {
    if (auto* visuals = Visuals())
        visuals->ShowParticleEffect(m.UnitID, static_cast<Visualizers::ParticleEffects>(m.EffectName), true, m.facing);
}

// Hiding is the show call with its flag false; the message's facing is not used.
void UnitVisualEffectFields::HideParticleEffectExecute(const UnitVisualEffectFields& m) {
    if (auto* visuals = Visuals())
        visuals->ShowParticleEffect(m.UnitID, static_cast<Visualizers::ParticleEffects>(m.EffectName), false, 0);
}

ShowUnitVisualEffectFields::ShowUnitVisualEffectFields(int unitId, std::uint8_t effectName, std::uint8_t effectType,
                                                       bool loopOn, float liftBy, bool endIt, std::uint8_t customTo)
    : custom(customTo) {
    // These members belong to the base class, so they can't stand in the initializer list and are
    // assigned here.
    UnitID = FastMessages::Short(unitId);
    EffectName = effectName;
    EffectType = effectType;
    loop = loopOn ? 1 : 0;
    lift = liftBy;
    end = endIt;
}

void ShowUnitVisualEffectFields::SimpleExecute(const ShowUnitVisualEffectFields& m) { SpineEffect(m, m.end); }
// Drops end for a body effect; a floor effect still gets the message's own value.
void ShowUnitVisualEffectFields::FacingExecute(const ShowUnitVisualEffectFields& m) { SpineEffect(m, false); }

#pragma once
// Game data of battles: skills and their level rows, effects, bot rules and
// the configurations of the battle modes.

#include "persistence/definitions/definition.h"
#include "persistence/definitions/enums.h"

#include <string>
#include <vector>

namespace Definitions {

// The reach of a usable from its Range text.
struct Reach {
    int Horizontal = 20;
    int Vertical = 20;
    bool operator==(const Reach&) const = default;
};
// "melee" 3/3, "middle" 5/1, anything else (compared exactly) 20/20.
Reach RangeReach(const std::string& range);

// The six values of a usable at one level.
struct LevelValues {
    float CastTime = 0, Duration = 0, Cooldown = 0, GlobalCooldown = 0;
    int Value = 0, SecondValue = 0;
    bool operator==(const LevelValues&) const = default;
};

class SkillChange : public Definition {
public:
    int Skill = 0;
    int FromSkill = 0;
    int ToSkill = 0;
    REFLECT_DERIVED(SkillChange, Definition, "Definitions.SkillChange", FIELD(Skill), FIELD(FromSkill),
                    FIELD(ToSkill))
};

// A bot rule for using a skill; no ID of its own.
class SkillTrigger {
public:
    int Priority = 0;
    int Trigger = 0;     // a Definitions::Trigger ID
    std::string Target;  // a Definitions::TriggerTarget UID
    REFLECT(SkillTrigger, "Definitions.SkillTrigger", FIELD(Priority), FIELD(Trigger), FIELD(Target))
};

class Skill : public Definition {
public:
    std::string Icon;
    std::string IconDark;
    bool Passive = false;
    bool Hidden = false;
    std::string Range;
    std::vector<ElementCode> Elements;
    float CastTime = 0;
    float Duration = 0;
    float Cooldown = 0;
    float GlobalCooldown = 0;
    int Currency = 0;
    std::vector<int> Costs;
    int RequiredLevel = 0;
    int Characteristic = 0;
    DamageCode DamageType = DamageCode::None;
    int Value = 0;
    int SecondValue = 0;
    int Effect = 0;
    std::vector<TargetCode> Targets;
    std::vector<Definitions::SkillChange> SkillChange;
    std::vector<SkillTrigger> Trigger;
    int Area = 0;
    int UnlockSkill1 = 0, UnlockSkill2 = 0, UnlockSkill3 = 0;
    int UnlockSkillLevel1 = 0, UnlockSkillLevel2 = 0, UnlockSkillLevel3 = 0;
    int Class = 0;
    int TreeX = 0;
    int TreeY = 0;

    std::string Name() const;
    std::string Description() const;
    std::string UpgradeDescription() const;

    // The price of the next upgrade: the first cost for an unlearnt skill,
    // the cost at the learnt level otherwise, 0 past the end of the list.
    int UpgradeCost(bool learnt, int level) const;
    // The skill's own values, used when no level row matches.
    LevelValues OwnValues() const;

    REFLECT_DERIVED(Skill, Definition, "Definitions.Skill", FIELD(Icon), FIELD(IconDark), FIELD(Passive),
                    FIELD(Hidden), FIELD(Range), FIELD(Elements), FIELD(CastTime), FIELD(Duration), FIELD(Cooldown),
                    FIELD(GlobalCooldown), FIELD(Currency), FIELD(Costs), FIELD(RequiredLevel),
                    FIELD(Characteristic), FIELD(DamageType), FIELD(Value), FIELD(SecondValue), FIELD(Effect),
                    FIELD(Targets), FIELD(SkillChange), FIELD(Trigger), FIELD(Area), FIELD(UnlockSkill1),
                    FIELD(UnlockSkill2), FIELD(UnlockSkill3), FIELD(UnlockSkillLevel1), FIELD(UnlockSkillLevel2),
                    FIELD(UnlockSkillLevel3), FIELD(Class), FIELD(TreeX), FIELD(TreeY))
};

// One level row of a skill, a monster skill or a room effect.
class SkillLevels : public Definition {
public:
    int Skill = 0;
    int Level = 0;
    float CastTime = 0;
    float Duration = 0;
    float Cooldown = 0;
    float GlobalCooldown = 0;
    int Value = 0;
    int SecondValue = 0;

    LevelValues Values() const { return {CastTime, Duration, Cooldown, GlobalCooldown, Value, SecondValue}; }

    REFLECT_DERIVED(SkillLevels, Definition, "Definitions.SkillLevels", FIELD(Skill), FIELD(Level),
                    FIELD(CastTime), FIELD(Duration), FIELD(Cooldown), FIELD(GlobalCooldown), FIELD(Value),
                    FIELD(SecondValue))
};

class Trigger : public Definition {
public:
    std::string UID;
    REFLECT_DERIVED(Trigger, Definition, "Definitions.Trigger", FIELD(UID))
};

class TriggerTarget : public Definition {
public:
    std::string UID;
    REFLECT_DERIVED(TriggerTarget, Definition, "Definitions.TriggerTarget", FIELD(UID))
};

class Effect : public Definition {
public:
    std::string UID;  // the behaviour's name, letter for letter
    std::string Name;
    bool Negative = false;
    REFLECT_DERIVED(Effect, Definition, "Definitions.Effect", FIELD(UID), FIELD(Name), FIELD(Negative))
};

class SkillArea : public Definition {
public:
    std::string Name;
    float Dx = 0, Dy = 0, ScaleX = 0, ScaleY = 0;
    REFLECT_DERIVED(SkillArea, Definition, "Definitions.SkillArea", FIELD(Name), FIELD(Dx), FIELD(Dy),
                    FIELD(ScaleX), FIELD(ScaleY))
};

class Element : public Definition {
public:
    ElementCode UID = ElementCode::None;
    std::string Name;
    REFLECT_DERIVED(Element, Definition, "Definitions.Element", FIELD(UID), FIELD(Name))
};

class DamageType : public Definition {
public:
    DamageCode UID = DamageCode::None;
    std::string Name;
    REFLECT_DERIVED(DamageType, Definition, "Definitions.DamageType", FIELD(UID), FIELD(Name))
};

class Targets : public Definition {
public:
    TargetCode UID = TargetCode::Enemies;
    std::string Name;
    REFLECT_DERIVED(Targets, Definition, "Definitions.Targets", FIELD(UID), FIELD(Name))
};

}  // namespace Definitions

namespace Models {

class SpawnPoint {
public:
    std::vector<float> Coords;  // x, then y
    bool IsEnabled = false;
    float X() const { return Coords.size() > 0 ? Coords[0] : 0.0f; }
    float Y() const { return Coords.size() > 1 ? Coords[1] : 0.0f; }
    REFLECT(SpawnPoint, "Models.SpawnPoint", FIELD(Coords), FIELD(IsEnabled))
};

}  // namespace Models

namespace Definitions {

class Battleconfig : public Definition {
public:
    // The fixed roles of the configuration IDs.
    static constexpr int Duel = 1, TwoVsTwo = 2, ThreeVsThree = 3, WorldBoss = 4, Tournament = 5;

    int RestartTime = 0;
    std::string Name;
    Models::SpawnPoint Point11, Point12, Point13;
    Models::SpawnPoint Point21, Point22, Point23;

    // The enabled spawn points of a team (1 or 2), in the order 1, 2, 3.
    std::vector<const Models::SpawnPoint*> SpawnPoints(int team) const;

    REFLECT_DERIVED(Battleconfig, Definition, "Definitions.Battleconfig", FIELD(RestartTime), FIELD(Name),
                    FIELD(Point11), FIELD(Point12), FIELD(Point13), FIELD(Point21), FIELD(Point22), FIELD(Point23))
};

}  // namespace Definitions

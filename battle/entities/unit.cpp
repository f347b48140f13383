// Construction and the attribute machinery of a battle unit.

#include "battle/entities/unit.h"

#include "battle/entities/usables.h"
#include "battle/models/battle.h"
#include "battle/skills.h"
#include "battle/units.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/numeric.h"
#include "economy/properties.h"
#include "battle/effects.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/random/random.h"

#include <algorithm>

namespace Entites {

namespace {

using Code = Definitions::AttributeCode;

// The null pointer is never read; its type alone picks the ReflectEnum overload for this enum. The
// result serves the debug log lines below.
std::string_view NameOf(Code code) {
    return ReflectEnum(static_cast<Code*>(nullptr)).NameOf(static_cast<int>(code));
}
std::string_view NameOf(Definitions::CombatAttributeCode code) {
    return ReflectEnum(static_cast<Definitions::CombatAttributeCode*>(nullptr)).NameOf(static_cast<int>(code));
}

// The codes that FillUnitAttributes multiplies by its factor while copying; other codes are copied
// unscaled.
bool Scaled(Code code) { return code == Code::Strength || code == Code::Intelligence || code == Code::Constitution; }

}  // namespace

// ---- construction ----

void Unit::Defaults() {
    // Both constructors call this first, so the cooldown handler is in place before attributes are
    // filled.
    Tags.clear();
    OccupiedAttackAngles.clear();
    Speed = 6.0f;
    lampAttr = Code::None;
    lastUse = -1.0f;
    // Every set, equal values included, starts the global cooldown anew.
    GlobalCooldownEndTime.OnChange.Add([this](const float&) {
        // The start time is stamped before the event goes out, so a listener that reads it gets
        // the new cooldown's start. The handler can hold the raw this because it sits in an event
        // of the unit itself.
        GlobalCooldownStartTime = Engine::Instance().TimeF();
        OnGlobalCooldown();
    });
}

// A null account marks the unit as a bot. The character must not be null, which Create checks, and
// it is read through the parameter until the move into CharacterPrototype, so reads placed after
// that must go through the member.
Unit::Unit(Token, std::int16_t id, const std::shared_ptr<Entites::Account>& acc,
           std::shared_ptr<Entites::Character> character) {
    Defaults();
    ID = id;
    Name = character->Name;
    IsBot = acc == nullptr;
    // With makeCopy set, the unit gets attribute objects of its own, so later changes in battle
    // leave the character's list alone.
    FillUnitAttributes(character->Attributes, true, character->Scaling);
    Gender = character->Gender;
    CharacterPrototype = std::move(character);
    if (IsBot) {
        // For bots the character's figure for these three codes is added to the unit's own. A code
        // the unit lacks counts as 0 and is registered by SetAttribute, and the sum is formed in
        // 64 bits so that it clamps instead of overflowing.
        for (Code code : {Code::_strength, Code::_constitution, Code::_intelligence})
            SetAttribute(code, Numeric::Clamp32(static_cast<std::int64_t>(Attribute(code)) +
                                                CharacterPrototype->Attribute(code)));
    }
    int slotted = 0;
    for (const auto& skill : CharacterPrototype->Skills())
        if (skill && skill->Slot > 0) ++slotted;
    // Up to three slotted skills give 0.5, and each further one adds 0.1: five slotted skills give
    // 0.5 + 2 / 10 = 0.7.
    cooldownCoeff = 0.5f + static_cast<float>(std::max(0, slotted - 3)) / 10.0f;
    leftAttackAngles = {270, 315, 225};
    rightAttackAngles = {90, 45, 135};
}

Unit::Unit(Token, std::int16_t id, const Definitions::Monster& mob, std::int32_t scalePower, float hpScale,
           float dmgScale) {
    Defaults();
    ID = id;
    MonsterPrototype = std::make_shared<const Definitions::Monster>(mob);
    Name = mob.GameName;
    // List and index marks are reset together; a leftover Absent mark would make Find miss an
    // entry that is on the list.
    Attributes.clear();
    attributeAt_ = MakeNotSeen();
    const auto stats = mob.ScaledStats(scalePower, hpScale, dmgScale);
    Register(Code::Strength, stats.Strength);
    Register(Code::Intelligence, stats.Intelligence);
    Register(Code::Constitution, stats.Constitution);
    for (const auto& bonus : mob.Bonuses) BonusAttributes(bonus.Bonus, bonus.Amount);
    // The list was built in place above, so nothing is copied or scaled here. The call adds the
    // combat attributes, dophealth and Health where missing, and the handlers that tie them
    // together, which is why it follows the registrations.
    FillUnitAttributes(Attributes, false, 1.0f);
    // The side angles lie 40 degrees off the middle one here, against 45 for characters.
    leftAttackAngles = {270, 310, 230};
    rightAttackAngles = {90, 50, 130};
    cooldownCoeff = 1.0f;
}

// Returns null without a character. Setup is a second step because it may call shared_from_this,
// which works only once make_shared has finished and a shared_ptr owns the unit.
Unit::Ptr Unit::Create(std::int16_t id, std::shared_ptr<Entites::Account> acc,
                       std::shared_ptr<Entites::Character> character) {
    if (!character) return nullptr;
    auto unit = std::make_shared<Unit>(Token{}, id, acc, std::move(character));
    unit->SetUpCharacter(acc);
    return unit;
}

Unit::Ptr Unit::Create(std::int16_t id, const Definitions::Monster& mob, std::int32_t scalePower, float hpScale,
                       float dmgScale) {
    auto unit = std::make_shared<Unit>(Token{}, id, mob, scalePower, hpScale, dmgScale);
    unit->SetUpMonster();
    return unit;
}

// Hands the character's skills to the usables holder kept under this unit's ID, then equips it:
// from the inventory when there is an account, through a database request when there is none.
void Unit::SetUpCharacter(const std::shared_ptr<Entites::Account>& acc) {
    const auto* definitions = App::Definitions();
    auto* skillsManager = App::Manager<Managers::Skills>();
    auto holder = skillsManager ? skillsManager->GetUsablesHolder(ID) : nullptr;
    const auto& skills = CharacterPrototype->Skills();
    if (holder && !skills.empty()) {
        for (const auto& skill : skills) {
            const auto* definition = skill && definitions ? definitions->Skills.Get(skill->Skill) : nullptr;
            Log::Info("DEBUG BOT SKILLS char {} skill {}", CharacterPrototype->ID,
                      definition ? definition->Name() : std::string());
        }
        holder->SetUsables(*this, skills);
    }
    if (acc) {
        auto* properties = App::Manager<Managers::Properties>();
        auto inventory = properties ? properties->GetHolder(acc->ID, CharacterPrototype->ID) : nullptr;
        // Without inventory or definitions the unit keeps its skills and simply gets no items.
        if (!inventory || !definitions) return;
        std::vector<int> battleSlots;
        for (const auto& slot : definitions->Slots)
            if (slot.IsBattleSlot) battleSlots.push_back(slot.ID);
        auto* effects = App::Manager<Managers::Effects>();
        auto self = shared_from_this();
        for (const auto& item : inventory->properties) {
            if (!item) continue;
            const bool inBattleSlot =
                std::find(battleSlots.begin(), battleSlots.end(), item->Slot) != battleSlots.end();
            // An item counts when its slot is a battle slot or is above 0, so slot 0 or a negative
            // slot passes only if the definitions mark it as a battle slot.
            if (!inBattleSlot && item->Slot <= 0) continue;
            const auto* type = definitions->ItemTypes.Get(item->Prototype);
            const auto* skill = type ? definitions->Skills.Get(type->Skill) : nullptr;
            if (!skill) continue;
            auto usable = std::make_shared<BattleItem>(item, *skill);
            // Slots from 100 up become usables the unit can trigger, lower ones take effect at
            // once from the unit on itself. An item in slot 104 goes to the holder, one in slot 3
            // to Effects; without a holder the former is skipped, not applied.
            if (item->Slot >= 100) {
                if (holder) holder->AddUsable(usable);
            } else if (effects) {
                effects->Apply(self, self, usable, false);
            }
        }
    } else {
        RequestBotEquipment();
    }
}

// The answer comes frames later: by then the unit may be gone or removed,
// and then nothing changes.
void Unit::RequestBotEquipment() {
    auto* database = App::Manager<Managers::Database>();
    if (!database) return;
    const int characterId = CharacterPrototype->ID;
    std::weak_ptr<Unit> weak = weak_from_this();
    database->GetCharactersInventory(
        {characterId}, [weak, characterId](const Sys::Dictionary<int, std::vector<Models::Property>>& answer) {
            auto unit = weak.lock();
            auto* units = App::Manager<Managers::Units>();
            // Comparing the found unit with this one also turns away the case where the ID has
            // since passed to another unit.
            if (!unit || !units || units->Find(unit->ID) != unit) return;
            const auto* items = answer.Find(characterId);
            const auto* definitions = App::Definitions();
            if (!items || !definitions) return;
            for (const auto& item : *items) {
                for (int bonusId : item.Bonuses) {
                    const auto* bonus = definitions->Bonuses.Get(bonusId);
                    const auto* attribute = bonus ? definitions->Attributes.Get(bonus->Attribute) : nullptr;
                    if (!attribute) continue;
                    // A bonus adds to an attribute the unit has, 40 and 5 giving 45, and otherwise
                    // becomes the starting value of a new one. Writing through Value raises the
                    // change handlers, so a Constitution bonus also moves Health.
                    if (auto* own = unit->Find(attribute->Key))
                        own->Value = Numeric::Clamp32(static_cast<std::int64_t>(own->Value.Value()) + bonus->Amount);
                    else
                        unit->Register(attribute->Key, bonus->Amount);
                }
            }
        });
}

// Passive skills with an effect are applied to the monster at once, and active ones go to the
// holder for later use. A passive skill without an effect is skipped, as is an ID with no
// definition.
void Unit::SetUpMonster() {
    const auto* definitions = App::Definitions();
    auto* skillsManager = App::Manager<Managers::Skills>();
    auto holder = skillsManager ? skillsManager->GetUsablesHolder(ID) : nullptr;
    if (!definitions || !MonsterPrototype) return;
    auto* effects = App::Manager<Managers::Effects>();
    auto self = shared_from_this();
    for (int id : MonsterPrototype->Skills) {
        const auto* definition = definitions->MapMonsterSkills.Get(id);
        if (!definition) continue;
        auto skill = std::make_shared<MonsterSkill>(*definition, 1);
        if (skill->Passive) {
            if (effects && skill->Effect) effects->Apply(self, self, skill, false);
        } else if (holder) {
            holder->AddUsable(skill);
        }
    }
}

// ---- attributes ----

namespace {
// In attributeAt_: the unit has no attribute of that code. Register notes
// the place of a new one, and clearing the list forgets every mark.
constexpr std::uint8_t Absent = 0xFE;
}  // namespace

// Looks up through a one-byte mark per code: a list index, Absent, or NotSeen, which leads to a
// scan. Code that appends to Attributes must update the mark as Register does, or a code marked
// Absent stays invisible here.
Models::Attribute* Unit::Find(Code key) const {
    auto& at = attributeAt_[static_cast<std::uint8_t>(key)];
    if (at == Absent) return nullptr;
    if (at < Attributes.size()) {
        const auto& a = Attributes[at];
        // Only the first entry of a code is ever noted, and entries are
        // only appended or all cleared, so a match is still the first.
        if (a && a->Code == key) return a.get();
    }
    // The scan takes the first entry of the code and notes its index. An index of 254 or more
    // would collide with the special marks, so such an entry stays NotSeen and is scanned for
    // again.
    for (std::size_t i = 0; i < Attributes.size(); ++i) {
        const auto& a = Attributes[i];
        if (!a || a->Code != key) continue;
        at = i < Absent ? static_cast<std::uint8_t>(i) : NotSeen;
        return a.get();
    }
    // The miss is remembered too, so asking again for a missing attribute costs no scan until
    // Register adds it.
    at = Absent;
    return nullptr;
}

Models::CombatAttribute* Unit::FindCombat(CombatCode key) const {
    for (const auto& a : CombatAttributes)
        if (a && a->Code == key) return a.get();
    return nullptr;
}

std::int32_t Unit::Attribute(Code key) const {
    std::int32_t value = 0;
    // Power is worked out on every read as the mean of the three, and a stored Power entry is not
    // consulted: 10, 20 and 30 give 20. The 64-bit sum cannot overflow before the division.
    if (key == Code::Power) {
        const std::int64_t sum = static_cast<std::int64_t>(Attribute(Code::Strength)) + Attribute(Code::Intelligence) +
                                 Attribute(Code::Constitution);
        value = Numeric::Clamp32(sum / 3);
    } else if (const auto* a = Find(key)) {
        // A code the unit lacks reads as 0.
        value = a->Value;
    }
    if (isDebug) Log::Info("att {}  {}", NameOf(key), value);
    return value;
}

void Unit::SetAttribute(Code key, std::int32_t value) {
    if (isDebug) Log::Info("Set{}  {}", NameOf(key), value);
    // Writing to an existing entry raises its change handlers, so setting one attribute can change
    // others. A newly registered entry has no handlers yet.
    if (auto* a = Find(key)) a->Value = value;
    else Register(key, value);
}

std::int32_t Unit::CombatAttribute(CombatCode key) const {
    const auto* a = FindCombat(key);
    const std::int32_t value = a ? a->Value.Value() : 0;
    if (isDebug) Log::Info("att {}  {}", NameOf(key), value);
    return value;
}

void Unit::SetCombatAttribute(CombatCode code, std::int32_t value) {
    if (isDebug) Log::Info("Set CombatAtt {}  {}", NameOf(code), value);
    if (auto* a = FindCombat(code)) a->Value = value;
    else CombatAttributes.push_back(std::make_shared<Models::CombatAttribute>(code, value));
}

// A code already on the list keeps its value and the one passed in is ignored. The returned
// reference survives later appends, since the list holds pointers and not the attributes
// themselves.
Models::Attribute& Unit::Register(Code key, std::int32_t value) {
    if (isDebug) Log::Info("Register CombatAtt {}  {}", NameOf(key), value);
    if (auto* a = Find(key)) return *a;
    Attributes.push_back(std::make_shared<Models::Attribute>(key, value));
    const std::size_t placed = Attributes.size() - 1;
    // Find has just marked the code Absent, so this mark must be overwritten or the new entry
    // could not be found.
    attributeAt_[static_cast<std::uint8_t>(key)] = placed < Absent ? static_cast<std::uint8_t>(placed) : NotSeen;
    return *Attributes.back();
}

void Unit::BonusAttributes(std::int32_t id, std::int32_t amount) {
    const auto* definitions = App::Definitions();
    const auto* definition = definitions ? definitions->Attributes.Get(id) : nullptr;
    if (definition) Register(definition->Key, amount);
}

// Rebuilds the combat attributes and, with makeCopy, the attribute list, then wires the derived
// values. The factor koef matters only when copying.
void Unit::FillUnitAttributes(const Attributes_t& attributes, bool makeCopy, float koef) {
    CombatAttributes.clear();
    if (makeCopy) {
        const Attributes_t given = attributes;  // may be this unit's own list
        Attributes.clear();
        attributeAt_ = MakeNotSeen();
        for (const auto& a : given) {
            if (!a) continue;
            std::int32_t value = a->Value;
            if (Scaled(a->Code)) value = Numeric::TruncSaturated(static_cast<float>(value) * koef);
            // The cap comes after scaling, so the factor cannot lift a value past it: 80 times 1.5
            // with a cap of 100 gives 100. A MaxValue of 0 or less means no cap.
            if (a->MaxValue > 0 && value > a->MaxValue) value = a->MaxValue;
            Register(a->Code, value);
        }
    }
    CombatAttributes.push_back(std::make_shared<Models::CombatAttribute>(CombatCode::Damage, 0));
    CombatAttributes.push_back(std::make_shared<Models::CombatAttribute>(CombatCode::Shield, 0));
    // Both entries must exist before the Dependency calls below, which attach handlers only to
    // attributes present at that moment.
    if (!Find(Code::dophealth)) Register(Code::dophealth, 0);
    if (!Find(Code::Health))
        Register(Code::Health, HealthFunc(Attribute(Code::dophealth), Attribute(Code::Constitution)));
    // From here a change of dophealth or Constitution overwrites Health with the formula's result,
    // replacing whatever was written to Health directly.
    Dependency(Code::dophealth, Code::Constitution, Code::Health, &Unit::HealthFunc);
    for (Code part : {Code::Strength, Code::Intelligence, Code::Constitution})
        Dependency(part, Code::Power, [this](std::int32_t v) { return PowerFunc(v); });
    // Writes the value back unchanged in order to raise the handler attached above, which works
    // Health out from its two sources.
    SetAttribute(Code::dophealth, Attribute(Code::dophealth));
}

// Does nothing unless both attributes exist. The handler holds its target weakly, so once the list
// has been cleared and the target is gone, a late change has no effect.
void Unit::Dependency(Code general, Code depended, std::function<std::int32_t(std::int32_t)> f) {
    auto* source = Find(general);
    auto* target = Find(depended);
    if (!source || !target) return;
    std::weak_ptr<Models::Attribute> weakTarget;
    for (const auto& a : Attributes)
        if (a.get() == target) weakTarget = a;
    source->Value.OnChange.Add([weakTarget, f = std::move(f)](const std::int32_t& v) {
        if (auto t = weakTarget.lock()) t->Value = f(v);
    });
}

// Either source triggers f, with the new value passed straight in and the other one looked up, 0
// if missing. The target must be neither source, since setting it would raise the same handler
// again.
void Unit::Dependency(Code attr, Code attr1, Code depended,
                      std::function<std::int32_t(std::int32_t, std::int32_t)> f) {
    auto valueOf = [this](Code code) {
        const auto* a = Find(code);
        return a ? a->Value.Value() : 0;
    };
    if (auto* first = Find(attr))
        first->Value.OnChange.Add([this, attr1, depended, f, valueOf](const std::int32_t& v) {
            SetAttribute(depended, f(v, valueOf(attr1)));
        });
    if (auto* second = Find(attr1))
        second->Value.OnChange.Add([this, attr, depended, f, valueOf](const std::int32_t& v) {
            SetAttribute(depended, f(valueOf(attr), v));
        });
}

// Each point of Constitution is worth 25 Health: base 100 with Constitution 20 gives 600. The LL
// suffix keeps the product in 64 bits until the clamp.
std::int32_t Unit::HealthFunc(std::int32_t baseValue, std::int32_t constitution) {
    return Numeric::Clamp32(static_cast<std::int64_t>(baseValue) + 25LL * constitution);
}

// The argument is there to fit the handler's signature and is ignored; the three parts are read
// from the unit, a missing one as 0.
std::int32_t Unit::PowerFunc(std::int32_t) const {
    auto valueOf = [this](Code code) {
        const auto* a = Find(code);
        return static_cast<std::int64_t>(a ? a->Value.Value() : 0);
    };
    return Numeric::Clamp32(valueOf(Code::Strength) + valueOf(Code::Intelligence) + valueOf(Code::Constitution));
}

::Random& Unit::Chance() const {
    // Inside a battle the rolls come from that battle's generator; a unit without a living battle
    // falls back to the shared one.
    if (auto battle = Battle.lock()) return battle->Random();
    return ::Random::Shared();
}

}  // namespace Entites

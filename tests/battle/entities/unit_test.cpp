/*
 * Checks how a battle unit keeps its attributes, takes damage and healing, chooses actions, shares
 * out attack angles and raises notifications. The tests build units through the fixture's units
 * manager, from a character or a monster definition, then call the unit directly and compare its
 * fields with what the subscribed handlers recorded. Time comes from the engine clock, which the
 * tests move by running frames or a step, so cooldown ends can be compared with the current time.
 * Handlers have to be added before the call they observe. Random draws come from a battle whose
 * source the test seeds itself, so those results repeat.
 */
#include "battle/entities/unit.h"

#include "battle/entities/usables.h"
#include "battle/models/battle.h"
#include "battle/skills.h"
#include "core/managers_container.h"
#include "economy/properties.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "platform/log/log.h"
#include "pve/pve.h"
#include "tests/support/battle_units.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>

namespace {

using Code = Definitions::AttributeCode;
using CombatCode = Definitions::CombatAttributeCode;
using Entites::Unit;

class UnitTest : public BattleUnitsFixture {
protected:
    // The account stays in the account field, so a later step can hand the same object to a level
    // that has to recognise the unit's owner. Another call replaces it, so read the field only
    // after the Player call it belongs to.
    std::shared_ptr<Unit> Player(const std::string& name = "Anna", int slottedSkills = 0) {
        auto record = std::make_shared<Models::Account>();
        record->ID = 1;
        account = std::make_shared<Entites::Account>(record);
        return units->CreateUnit(account, Knight(name, slottedSkills));
    }
    std::shared_ptr<Unit> Bot(const std::string& name = "#Bot") { return units->CreateUnit(nullptr, Knight(name)); }
    std::shared_ptr<Unit> Ghoul(int str = 10, int intel = 10, int con = 10) {
        // With a power of 0 the sum of the characteristics is not below three times the power, so
        // nothing is spread, and the two factors of 1 leave the numbers as passed.
        return units->CreateUnit(BattleUnits::Monster(str, intel, con), 0, 1.0f, 1.0f);
    }
    // A usable of the given reach and cooldown that the unit may always use.
    static std::shared_ptr<Entites::IUsable> Usable(int id, float range, float cooldown) {
        Definitions::MonsterSkill definition;
        definition.ID = id;
        auto usable = std::make_shared<Entites::MonsterSkill>(definition, 1);
        // The definition above is a local that ends with this function while the usable lives on,
        // so the usable is left without a link to it.
        usable->Definition = nullptr;
        usable->Range = range;
        usable->Cooldown = cooldown;
        return usable;
    }
    // Health 100, shield and damage as given.
    static void Health(Unit& unit, int shield, int damage) {
        // Health works out as 25 per point of constitution plus dophealth, so this takes the
        // constitution's share back: with 10 points dophealth becomes 100 - 250 = -150, and 250 -
        // 150 = 100. Constitution has to be final before the call, since a later change moves
        // health off 100.
        unit.SetAttribute(Code::dophealth, 100 - 25 * unit.Attribute(Code::Constitution));
        unit.SetCombatAttribute(CombatCode::Shield, shield);
        unit.SetCombatAttribute(CombatCode::Damage, damage);
    }

    std::shared_ptr<Entites::Account> account;
};

// The listed values fit a floor of 0.5 for up to three slotted skills and 0.1 more for each one
// above that: four give 0.6 and eight give 0.5 + 5 x 0.1 = 1.0.
TEST_F(UnitTest, CooldownCoefficientFollowsTheSlottedSkillsAndIsOneForMonsters) {
    const struct {
        int slotted;
        float coeff;
    } cases[] = {{0, 0.5f}, {3, 0.5f}, {4, 0.6f}, {8, 1.0f}};
    for (const auto& c : cases) {
        auto unit = Player("Anna", c.slotted);  // and one skill without a slot
        EXPECT_FLOAT_EQ(unit->cooldownCoeff, c.coeff) << c.slotted << " slotted";
    }
    EXPECT_FLOAT_EQ(Ghoul()->cooldownCoeff, 1.0f);
}

TEST_F(UnitTest, APlayersInventoryGivesConsumablesFromTheBagSlotsAndSkipsItemsWithoutSkill) {
    ManagersContainer::RegisterManager(std::make_unique<Managers::Properties>());
    auto inventory = std::make_shared<Models::PropertiesHolder>(1, 7);
    App::Manager<Managers::Properties>()->holders.push_back(inventory);
    Definitions::ItemType plain;
    plain.ID = 901;  // no skill
    document->ItemTypes.push_back(plain);
    const struct {
        // Slots 104 and 100 give a consumable. Slots 3 and 0 do not, although they hold the same
        // type 900, and 105 gives none because type 901 has no skill.
        int slot, prototype;
    } items[] = {{104, 900}, {3, 900}, {0, 900}, {105, 901}, {100, 900}};
    for (const auto& i : items) {
        auto item = std::make_shared<Models::Property>();
        item->Slot = i.slot;
        item->Prototype = i.prototype;
        inventory->properties.push_back(item);
    }
    Log::Capture log;
    auto unit = Player("Anna", 2);
    auto holder = App::Manager<Managers::Skills>()->GetUsablesHolder(unit->ID);
    // Slot 3 is equipped and applied as an effect; the bag item and the one
    // without a skill give nothing.
    ASSERT_EQ(holder->consumables.size(), 2u);
    // The consumables keep the order in which the items were added, 104 before 100, not the order
    // of the slot numbers.
    EXPECT_EQ(Unit::GetSlot(*holder->consumables[0]), 104);
    EXPECT_EQ(Unit::GetSlot(*holder->consumables[1]), 100);
    EXPECT_EQ(holder->consumables[0]->ID, 501);
    EXPECT_TRUE(holder->skills.empty());
    EXPECT_EQ(log.Count("DEBUG BOT SKILLS char 7 skill "), 3);
}

// When the three characteristics add up to less than three times scalePower, that tripled power is
// shared out again as 50, 20 and 30 percent: for 100 it is 300, giving 150, 60 and 90. Otherwise
// they keep their values. Only then does dmgScale multiply strength and intelligence, and hpScale
// constitution.
TEST_F(UnitTest, MonsterStatsSpreadThePowerByPercentagesWhenBelowIt) {
    const struct {
        int str, intel, con, scalePower;
        // In the last row a NaN factor gives 0 and a factor of 1e30 stops at the largest int.
        // Converting either product straight to int would be undefined.
        float hpScale, dmgScale;
        int expectStr, expectInt, expectCon;
    } cases[] = {
        {10, 10, 10, 100, 1.0f, 1.0f, 150, 60, 90},
        {10, 10, 10, 100, 2.0f, 0.5f, 75, 30, 180},  // spread first, then scaled
        {200, 10, 10, 50, 1.0f, 1.0f, 200, 10, 10},  // already above 3 x 50
        {0, 0, 0, 3, 1.0f, 1.0f, 4, 2, 3},           // 4.5, 1.8 and 2.7: halves to even
        {10, 10, 10, 0, std::numeric_limits<float>::quiet_NaN(), 1e30f, std::numeric_limits<int>::max(),
         std::numeric_limits<int>::max(), 0},
    };
    for (const auto& c : cases) {
        auto unit = units->CreateUnit(BattleUnits::Monster(c.str, c.intel, c.con), c.scalePower, c.hpScale, c.dmgScale);
        EXPECT_EQ(unit->Attribute(Code::Strength), c.expectStr) << c.str << "/" << c.scalePower;
        EXPECT_EQ(unit->Attribute(Code::Intelligence), c.expectInt) << c.str << "/" << c.scalePower;
        EXPECT_EQ(unit->Attribute(Code::Constitution), c.expectCon) << c.str << "/" << c.scalePower;
    }
}

TEST_F(UnitTest, MonsterSetUpAddsBonusesUsablesAndItsDefaults) {
    auto mob = BattleUnits::Monster(10, 10, 4);
    mob.Bonuses = {{}, {}};
    mob.Bonuses[0].Bonus = 13;  // Strength: present, keeps its value
    mob.Bonuses[0].Amount = 5;
    mob.Bonuses[1].Bonus = 22;  // PhysicalResistance: absent, added
    mob.Bonuses[1].Amount = 7;
    // 302 and 999 stand between the two skills that stay, so a set-up that stopped at either of
    // them would lose 303.
    mob.Skills = {301, 302, 999, 303};
    auto unit = units->CreateUnit(mob, 0, 1.0f, 1.0f);
    EXPECT_EQ(unit->Name, "Ghoul");
    EXPECT_EQ(unit->Attribute(Code::Strength), 10);
    EXPECT_EQ(unit->Attribute(Code::PhysicalResistance), 7);
    // Constitution 4 at 25 health a point gives 100, with no extra health set.
    EXPECT_EQ(unit->Attribute(Code::Health), 100);
    // The straight side angle comes first, then the two that lie 40 degrees to either side of it.
    // Player targets use 45 degrees instead.
    EXPECT_EQ(unit->leftAttackAngles, (std::vector<int>{270, 310, 230}));
    EXPECT_EQ(unit->rightAttackAngles, (std::vector<int>{90, 50, 130}));
    auto holder = App::Manager<Managers::Skills>()->GetUsablesHolder(unit->ID);
    ASSERT_EQ(holder->skills.size(), 2u);  // the passive one is applied, the unknown one skipped
    EXPECT_EQ(holder->skills[0]->ID, 301);
    EXPECT_EQ(holder->skills[1]->ID, 303);
    EXPECT_FLOAT_EQ(holder->skills[0]->Cooldown, 4.0f);
    EXPECT_FLOAT_EQ(unit->Speed, 6.0f);
    EXPECT_FLOAT_EQ(unit->lastUse, -1.0f);
    EXPECT_EQ(unit->lampAttr, Code::None);
    EXPECT_EQ(unit->CombatAttributes.size(), 2u);
}

// A MaxValue of 0 means no cap. Strength 15 at 1.5 makes 22.5 and is kept as 22; at 2.0 it makes
// 30 and is then cut to the cap of 20. A NaN factor gives 0.
TEST_F(UnitTest, CharacterAttributesAreCopiedScaledAndCapped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        Code code;
        int value, maxValue;
        float koef;
        int expected;
    } cases[] = {
        {Code::Thorns, 500, 300, 1.0f, 300},
        {Code::Thorns, 500, 0, 1.0f, 500},
        {Code::Thorns, 500, 0, 2.0f, 500},  // only the three characteristics scale
        {Code::Strength, 15, 0, 1.5f, 22},
        {Code::Strength, 15, 20, 2.0f, 20},  // scaled, then capped
        {Code::Intelligence, 15, 0, 1e30f, std::numeric_limits<int>::max()},
        {Code::Intelligence, 15, 0, nan, 0},
    };
    for (const auto& c : cases) {
        auto character = Knight("Anna");
        // Register comes first so that Find has an attribute to return, whichever code the row
        // names. The character is new in each round, so the Scaling and cap of one row cannot
        // reach the next.
        character->Register(c.code, 0);
        auto* attribute = character->Find(c.code);
        attribute->Value = c.value;
        attribute->MaxValue = c.maxValue;
        character->Scaling = c.koef;
        auto unit = units->CreateUnit(nullptr, character);
        EXPECT_EQ(unit->Attribute(c.code), c.expected) << static_cast<int>(c.code) << " " << c.value;
    }
}

TEST_F(UnitTest, PowerReadsTheMeanAndHealthFollowsConstitutionAndExtraHealth) {
    auto unit = Ghoul();
    unit->Register(Code::Power, 0);
    unit->FillUnitAttributes(unit->Attributes, false, 1.0f);  // now Power follows its parts
    unit->SetAttribute(Code::Strength, 10);
    unit->SetAttribute(Code::Intelligence, 11);
    unit->SetAttribute(Code::Constitution, 11);
    // Power is stored as a sum and read as a mean: the list holds 10 + 11 + 11 = 32, and Attribute
    // returns 32 / 3 without the fraction, 10. Code that walks the attribute list therefore sees
    // another number than code that asks Attribute.
    EXPECT_EQ(unit->Attribute(Code::Power), 10);
    {
        Log::Capture log;
        unit->isDebug = true;
        unit->Attribute(Code::Strength);
        unit->SetCombatAttribute(CombatCode::Shield, 0);
        unit->isDebug = false;
        EXPECT_TRUE(log.Contains("att Strength  10"));
        EXPECT_TRUE(log.Contains("Set CombatAtt Shield  0"));
    }
    EXPECT_EQ(unit->Attributes.size(), 6u);
    int stored = 0;
    for (const auto& a : unit->Attributes)
        if (a->Code == Code::Power) stored = a->Value;
    EXPECT_EQ(stored, 32);

    // Health follows each change of constitution: 25 x 20 + 100 = 600, then 25 x 30 + 100 = 850.
    // The largest int as constitution would overflow the product, so the result stops at the
    // largest int.
    unit->SetAttribute(Code::dophealth, 100);
    unit->SetAttribute(Code::Constitution, 20);
    EXPECT_EQ(unit->Attribute(Code::Health), 600);
    unit->SetAttribute(Code::Constitution, 30);
    EXPECT_EQ(unit->Attribute(Code::Health), 850);
    unit->SetAttribute(Code::Constitution, std::numeric_limits<int>::max());
    EXPECT_EQ(unit->Attribute(Code::Health), std::numeric_limits<int>::max());
    EXPECT_EQ(unit->Attribute(Code::Reverse), 0);
    EXPECT_EQ(unit->CombatAttribute(CombatCode::LifestealValue), 0);
    unit->SetCombatAttribute(CombatCode::LifestealValue, 4);
    EXPECT_EQ(unit->CombatAttribute(CombatCode::LifestealValue), 4);
    // Registering a code that is already there returns the existing entry and ignores the new
    // value, so strength stays 10.
    EXPECT_EQ(unit->Register(Code::Strength, 99).Value.Value(), 10);
}

// The handler runs for each assignment, not for each change, so two writes of 5.0 count as 2. The
// start time is taken from the clock at the assignment.
TEST_F(UnitTest, EverySetOfTheGlobalCooldownNotifiesEqualValuesIncluded) {
    auto unit = Ghoul();
    int raised = 0;
    unit->OnGlobalCooldown.Add([&] { ++raised; });
    Frames(3);
    unit->GlobalCooldownEndTime = 5.0f;
    unit->GlobalCooldownEndTime = 5.0f;
    EXPECT_EQ(raised, 2);
    EXPECT_FLOAT_EQ(unit->GlobalCooldownStartTime, engine().TimeF());
}

// For a bot, 0.15 seconds after an accepted action is still too early for another. The refused
// call must leave lastUse alone as well as the action, otherwise repeated attempts would keep
// pushing the delay on. A clear with null passes even then.
TEST_F(UnitTest, ABotIgnoresASecondActionWithinItsDelayButNeverAClear) {
    auto bot = Bot();
    auto target = Ghoul();
    auto first = Usable(1, 3.0f, 0.0f);
    auto second = Usable(2, 3.0f, 0.0f);
    Frames(10);
    bot->SetAction(first, target);
    const float used = bot->lastUse;
    engine().Step(0.15f);
    bot->SetAction(second, target);
    EXPECT_EQ(bot->CurrentUsable(), first);
    EXPECT_FLOAT_EQ(bot->lastUse, used);
    bot->SetAction(nullptr, nullptr);
    EXPECT_EQ(bot->CurrentUsable(), nullptr);
    EXPECT_EQ(bot->CurrentTarget(), nullptr);

    // A player's unit has no such delay: after the same 0.15 seconds the second action replaces
    // the first.
    auto player = Player();
    player->SetAction(first, target);
    engine().Step(0.15f);
    player->SetAction(second, target);
    EXPECT_EQ(player->CurrentUsable(), second);
}

// Strike becomes current and its use starts both cooldowns. Bolt, asked for during the global one,
// waits in NextUsable until SwitchToNextAction makes it current.
TEST_F(UnitTest, ActionsWaitForTheGlobalCooldownAndTheQueuedOneStartsWhenIdle) {
    auto unit = Player();
    auto target = Ghoul();
    auto strike = Usable(1, 3.0f, 2.0f);
    auto bolt = Usable(2, 20.0f, 4.0f);
    std::vector<std::tuple<int, int, int>> highlights;
    // The notifications are kept in order of arrival, so the final comparison checks their
    // sequence as well as their number. For these usables the slot is the ID.
    unit->OnSkillHighlight.Add([&](Unit&, std::int16_t slot, std::int16_t kind, std::int16_t mode) {
        highlights.emplace_back(slot, kind, mode);
    });
    Frames(10);
    unit->SetAction(strike, target);
    EXPECT_EQ(unit->CurrentUsable(), strike);
    EXPECT_EQ(unit->CurrentTarget(), target);
    unit->UseAction(1.0f);
    // With no slotted skill the coefficient is 0.5, so a cooldown of 2 seconds ends 1 second from
    // now. The global cooldown takes the full time passed to UseAction, without the coefficient.
    EXPECT_FLOAT_EQ(strike->CooldownEndTime, engine().TimeF() + 2.0f * 0.5f);
    EXPECT_FLOAT_EQ(unit->GlobalCooldownEndTime.Value(), engine().TimeF() + 1.0f);  // no extra for characters

    // Clearing leaves the unit idle, so bolt is held back by the global cooldown alone.
    unit->SetAction(nullptr, nullptr);
    unit->SetAction(bolt, target);  // during the global cooldown: queued
    EXPECT_EQ(unit->CurrentUsable(), nullptr);
    EXPECT_EQ(unit->NextUsable(), bolt);
    // These frames bring the clock past the global cooldown, and with it past strike's own
    // cooldown, which ends at the same moment.
    Frames(11);
    unit->SwitchToNextAction();
    EXPECT_EQ(unit->CurrentUsable(), bolt);
    EXPECT_EQ(unit->NextUsable(), nullptr);
    // When bolt leaves the queue, its highlight as current comes before the clear of the queued
    // one. The final 0 therefore speaks of the queue, and bolt is still the current action.
    const std::vector<std::tuple<int, int, int>> expected = {
        {1, 0, 1},  // strike current
        {1, 0, 0},  // strike cleared
        {2, 0, 2},  // bolt queued
        {2, 0, 3},  // bolt current: long range with a cooldown
        {2, 0, 0},  // and taken from the queue
    };
    EXPECT_EQ(highlights, expected);

    unit->IsImmortal(false);
    target->ForceDeath();
    EXPECT_FALSE(unit->CheckUsable(strike, target));
    // An immobilized unit is refused the action of reach 3 but may still use the one of reach 20.
    // No target is passed, so the dead one plays no part in the answer.
    unit->Immobilized(true);
    EXPECT_FALSE(unit->CheckUsable(strike, nullptr));
    EXPECT_TRUE(unit->CheckUsable(bolt, nullptr));
}

// The battle item works on the inventory's own Property and not on a copy, so using it once takes
// item->Amount from 2 to 1.
TEST_F(UnitTest, AConsumableCountsAndReportsItsInventorySlot) {
    auto item = std::make_shared<Models::Property>();
    item->Slot = 104;
    item->Prototype = 900;
    item->Amount = 2;
    auto potion = std::make_shared<Entites::BattleItem>(item, *document->Skills.Get(501));
    EXPECT_EQ(Unit::GetSlot(*potion), 104);
    EXPECT_EQ(Unit::GetMode(*potion), 1);
    auto unit = Player();
    std::vector<Entites::IUsable*> used;
    unit->OnUseAction.Add([&](const std::shared_ptr<Entites::IUsable>& u) { used.push_back(u.get()); });
    Frames(1);
    unit->SetAction(potion, unit);
    unit->UseAction(0.5f);
    EXPECT_EQ(unit->ConsumablesUsed, 1);
    EXPECT_EQ(item->Amount, 1);
    // This player's coefficient is 0.5, so a scaled cooldown would end after 5 seconds instead.
    EXPECT_FLOAT_EQ(potion->CooldownEndTime, engine().TimeF() + 10.0f);  // no coefficient
    EXPECT_EQ(used, (std::vector<Entites::IUsable*>{potion.get()}));
}

// What the shield does not take is added to the damage, which stops at the health of 100. With
// shield 30, damage 90 and a hit of 50, the shield takes 30 and health its last 10, so 40 is
// reported and the other 10 are lost.
TEST_F(UnitTest, DamageGoesThroughTheShieldAndAmplification) {
    const int big = std::numeric_limits<int>::max();
    const struct {
        // The amplify value is a percentage: a hit of 15 with 50 makes 22.5 and counts as 22.
        int shield, damage, amplify, hit;
        bool immortal;
        int shieldAfter, damageAfter, notified;
        bool dead;
    } cases[] = {
        {30, 0, 0, 50, false, 0, 20, -50, false},
        {30, 90, 0, 50, false, 0, 100, -40, true},
        {0, 0, 50, 15, false, 0, 22, -22, false},
        {0, 0, 0, 50, true, 0, 0, 0, false},
        {10, 0, 100, big, false, 0, 100, -110, true},  // formed wide: no overflow
    };
    for (const auto& c : cases) {
        auto unit = Ghoul(10, 10, 0);
        Health(*unit, c.shield, c.damage);
        unit->allAmplify = c.amplify;
        if (c.immortal) unit->IsImmortal(true);
        auto author = Ghoul();
        // No row expects 1, so the 0 of the immortal row proves that the notification arrives even
        // when no health is lost.
        int notified = 1;
        Unit* by = nullptr;
        unit->OnHealthChanged.Add([&](Unit&, int amount, Unit* a, std::uint8_t) {
            notified = amount;
            by = a;
        });
        unit->TakeDamage(c.hit, 0, author.get());
        EXPECT_EQ(unit->CombatAttribute(CombatCode::Shield), c.shieldAfter) << c.hit;
        EXPECT_EQ(unit->CombatAttribute(CombatCode::Damage), c.damageAfter) << c.hit;
        EXPECT_EQ(notified, c.notified) << c.hit;
        EXPECT_EQ(by, author.get());
        EXPECT_EQ(unit->IsDead, c.dead) << c.hit;
        // Author and unit both book the reported amount, with the shield's part and without the
        // excess: 40 in the second row and 110 in the last.
        EXPECT_EQ(author->TotalDamage, -c.notified);
        EXPECT_EQ(unit->TotalProtection, -c.notified);
    }
}

// The hit is logged before and after amplification: 60 with 100 percent more becomes 120. That
// kills the unit, and TakeHeal still writes its line on it. Damage and healing both have to accept
// a null author.
TEST_F(UnitTest, DamageAndDeathWriteTheirLogLines) {
    auto unit = Ghoul(10, 10, 0);
    Health(*unit, 0, 0);
    unit->allAmplify = 100;
    Log::Capture log;
    unit->TakeDamage(60, 0, nullptr);
    EXPECT_TRUE(log.Contains("1Dama 60"));
    EXPECT_TRUE(log.Contains("2Dama 120"));
    EXPECT_TRUE(log.Contains("100 : : 100"));
    unit->TakeHeal(5, 0, nullptr);
    EXPECT_TRUE(log.Contains("TakeHeal!"));
    unit->ShowAsGhost(true);
    EXPECT_TRUE(log.Contains("Unit : OnShowAsGhost"));
}

// Healing is cut by the decay in percent and then held between 0 and the damage taken. A decay of
// 30 leaves 70 of 100, of which only 50 count when the damage is 50. A negative heal, or a decay
// of 200 that turns 100 into -100, heals 0 and does not hurt.
TEST_F(UnitTest, HealingIsReducedByDecayAndKeptWithinTheDamageTaken) {
    const struct {
        int decay, heal, damage, healed;
    } cases[] = {
        {30, 100, 50, 50}, {30, 100, 200, 70}, {0, -20, 50, 0}, {200, 100, 50, 0},
        {-100, std::numeric_limits<int>::max(), 90, 90},  // formed wide
    };
    for (const auto& c : cases) {
        auto unit = Ghoul(10, 10, 0);
        Health(*unit, 0, c.damage);
        unit->allHealDecay = c.decay;
        auto healer = Ghoul();
        // No row expects -1, so a heal of 0 has to be notified too.
        int notified = -1;
        unit->OnHealthChanged.Add([&](Unit&, int amount, Unit*, std::uint8_t) { notified = amount; });
        unit->TakeHeal(c.heal, 0, healer.get());
        EXPECT_EQ(notified, c.healed) << c.decay << "/" << c.damage;
        EXPECT_EQ(unit->CombatAttribute(CombatCode::Damage), c.damage - c.healed);
        EXPECT_EQ(healer->TotalHeal, c.healed);
    }
}

// Die compares the damage with the health and does nothing while it is lower. A second hit on a
// dead unit raises no further OnDeath, but each ForceDeath does, so the count goes from 1 to 3.
// Handlers of OnDeath have to bear being called again for the same unit.
TEST_F(UnitTest, DeathComesOnceByDamageAndAgainByEveryForcedDeath) {
    auto unit = Ghoul(10, 10, 0);
    Health(*unit, 0, 0);
    int deaths = 0;
    float castBar = -1;
    unit->OnDeath.Add([&](Unit&) { ++deaths; });
    unit->OnShowCastBar.Add([&](Unit&, float t) { castBar = t; });
    unit->Die();  // below its health: nothing
    EXPECT_FALSE(unit->IsDead);
    unit->TakeDamage(100, 0, nullptr);
    unit->TakeDamage(100, 0, nullptr);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(unit->IsDead);
    EXPECT_EQ(unit->InterruptCount(), 12345);
    EXPECT_TRUE(unit->Interrupted());
    EXPECT_FLOAT_EQ(castBar, 0.0f);
    unit->ForceDeath();
    unit->ForceDeath();
    EXPECT_EQ(deaths, 3);
}

// An active trigger of this type in the owner's current room stops damage one short of the health:
// a hit of 500 leaves 99 of 100 and reports -99. The same trigger marked Unactive lets the unit
// die. Its Amount of 20 is not where the damage stops.
TEST_F(UnitTest, AScriptedPlayerTriggerKeepsTheCharacterAtOneHealth) {
    for (bool unactive : {false, true}) {
        auto unit = Player();
        Health(*unit, 0, 0);
        // This ties the unit to the level, whose owner then has this character as the current one.
        // Player has just replaced the account, so the step must follow that call.
        account->SetCurrentCharacter(unit->CharacterPrototype);
        auto* pve = App::Manager<Managers::PvE>();
        auto level = std::make_shared<Managers::PvE::MapLevelProgress>();
        level->Owner = account;
        level->CurrentRoom = std::make_shared<Managers::PvE::RoomProgress>();
        auto trigger = std::make_shared<Managers::PvE::RoomTrigger>();
        trigger->Definition.Type = BattleTriggerType::player_hp_lte;
        trigger->Definition.Amount = 20;
        trigger->Unactive = unactive;
        level->CurrentRoom->Triggers.push_back(trigger);
        // The whole list is replaced, so the level of the previous round is gone together with its
        // trigger.
        pve->levels = {level};
        int notified = 0;
        unit->OnHealthChanged.Add([&](Unit&, int amount, Unit*, std::uint8_t) { notified = amount; });
        unit->TakeDamage(500, 0, nullptr);
        EXPECT_EQ(unit->IsDead, unactive);
        EXPECT_EQ(unit->CombatAttribute(CombatCode::Damage), unactive ? 100 : 99);
        EXPECT_EQ(notified, unactive ? -100 : -99);
    }
}

// Attackers on the left get the angles around 270, and the fourth gets 270 again because all three
// places are taken. With the target high on the field the lower side comes first: 230 before 310
// for a monster, although its own list names 310 first.
TEST_F(UnitTest, AttackersTakeTheFreeAnglesAroundTheirTarget) {
    for (bool monster : {false, true}) {
        auto target = monster ? Ghoul() : Player("Target");
        target->PosX = 0.0f;
        target->PosY = 1.0f;  // high on the field
        std::vector<int> angles;
        std::vector<std::shared_ptr<Unit>> attackers;
        for (int i = 0; i < 4; ++i) {
            auto attacker = Ghoul();
            attacker->PosX = -3.0f;
            attacker->PosY = 1.0f;
            // Choosing a target is what takes the angle. It is stored on both units, so each can
            // be asked for its angle towards the other.
            attacker->CurrentTarget(target);
            angles.push_back(*target->OccupiedAngle(*attacker));
            EXPECT_EQ(*attacker->OccupiedAngle(*target), angles.back());
            attackers.push_back(attacker);
        }
        EXPECT_EQ(angles, monster ? (std::vector<int>{270, 230, 310, 270}) : (std::vector<int>{270, 225, 315, 270}));
        // Turning away frees the angle on both sides.
        attackers[1]->CurrentTarget(nullptr);
        // A null pointer means that no angle is held. Three of the four entries remain, since both
        // holders of 270 have an entry of their own.
        EXPECT_EQ(target->OccupiedAngle(*attackers[1]), nullptr);
        EXPECT_EQ(attackers[1]->OccupiedAngle(*target), nullptr);
        EXPECT_EQ(target->OccupiedAttackAngles.size(), 3u);
    }
}

TEST_F(UnitTest, FromTheRightAttackersStandOnTheRightAndOrderIsInsertion) {
    auto target = Player("Target");
    target->PosY = -1.0f;  // low, and not above the attackers
    std::vector<int> angles;
    for (int i = 0; i < 3; ++i) {
        auto attacker = Ghoul();
        attacker->PosX = 4.0f;
        attacker->PosY = 0.0f;
        angles.push_back(target->SetAttacker(attacker, false));
        // The 90 returned here is not the angle held: the second attacker holds 45 and still gets
        // 90. OccupiedAngle gives the real one.
        EXPECT_EQ(target->SetAttacker(attacker, false), 90);  // held already: the default, nothing new
    }
    EXPECT_EQ(angles, (std::vector<int>{90, 45, 135}));
    ASSERT_EQ(target->OccupiedAttackAngles.size(), 3u);
    // Sorted by angle, 45 would come first; it is second because entries stay in the order they
    // were added.
    EXPECT_EQ(target->OccupiedAttackAngles[1].second, 45);
}

TEST_F(UnitTest, TheAttackPositionAtNinetyDegreesIsBesideTheTarget) {
    auto target = Ghoul();
    target->PosX = 1.0f;
    target->PosY = -0.5f;
    auto attacker = Ghoul();
    attacker->PosX = 5.0f;
    target->SetAttacker(attacker, false);
    ASSERT_EQ(*target->OccupiedAngle(*attacker), 90);
    auto [x, y] = target->GetAttackPosition(*attacker, 5.0f, 1.0f);
    // An angle of 0 points along y and 90 along x, so only x moves here, by 2.3. The tolerance
    // allows for the cosine of 90 degrees, which is not exactly 0 in floating point.
    EXPECT_NEAR(x, 1.0f + 2.3f, 1e-4f);
    EXPECT_NEAR(y, -0.5f, 1e-4f);
    auto stranger = Ghoul();
    auto [sx, sy] = target->GetAttackPosition(*stranger, 1.0f, 2.0f);  // no angle: straight above
    EXPECT_NEAR(sx, 1.0f, 1e-5f);
    EXPECT_NEAR(sy, -0.5f + 1.0f, 1e-5f);
}

// A request for Idle goes out as one of the codes 5, 6 and 7, drawn from the battle's source,
// while 9 passes unchanged. The battle is a local of the lambda, so it stays alive for all the
// draws.
TEST_F(UnitTest, IdleVariantsComeEvenlyFromTheBattlesSeededSource) {
    auto draw = [&](std::uint64_t seed) {
        auto battle = std::make_shared<Models::Battle>();
        battle->Random().Seed(seed);
        auto unit = Ghoul();
        unit->Battle = battle;
        std::vector<int> codes;
        unit->OnAnimationChanged.Add([&](Unit&, std::uint8_t code, bool) { codes.push_back(code); });
        for (int i = 0; i < 3000; ++i) unit->SetAnimation(Entites::UnitCodes::Idle, true);
        unit->SetAnimation(9, false);
        return codes;
    };
    auto codes = draw(11);
    ASSERT_EQ(codes.size(), 3001u);
    EXPECT_EQ(codes.back(), 9);
    std::map<int, int> counts;
    for (std::size_t i = 0; i + 1 < codes.size(); ++i) ++counts[codes[i]];
    ASSERT_EQ(counts.size(), 3u);
    // For 3000 even draws the standard deviation of one count is about sqrt(3000 x 1/3 x 2/3) =
    // 26, so 100 leaves nearly four times that.
    for (int code : {5, 6, 7}) EXPECT_NEAR(counts[code], 1000, 100) << code;
    EXPECT_EQ(draw(11), codes);  // the same seed replays the same battle
}

// A monster gets the 1 second passed in plus a random extra of up to 1.5. The clock stands still
// inside the lambda, so subtracting the current time leaves the drawn length.
TEST_F(UnitTest, AMonstersExtraGlobalCooldownIsDrawnFromItsBattle) {
    auto endIn = [&](std::uint64_t seed) {
        auto battle = std::make_shared<Models::Battle>();
        battle->Random().Seed(seed);
        auto unit = Ghoul();
        unit->Battle = battle;
        unit->UseAction(1.0f);
        return unit->GlobalCooldownEndTime.Value() - engine().TimeF();
    };
    const float first = endIn(3);
    EXPECT_GE(first, 1.0f);
    EXPECT_LE(first, 2.5f);
    EXPECT_FLOAT_EQ(endIn(3), first);
}

// Speed becomes accSpeed when that is set and 0 otherwise. With 3.0 the unit still moves and yet
// reports itself immobilized, so Speed alone does not tell whether it is.
TEST_F(UnitTest, ImmobilizingSetsTheSpeedUnlessOverriddenAndDropsAShortAction) {
    auto unit = Player();
    auto target = Ghoul();
    unit->SetAction(Usable(1, 3.0f, 0.0f), target);
    unit->Immobilized(true);
    EXPECT_FLOAT_EQ(unit->Speed, 0.0f);
    EXPECT_EQ(unit->CurrentUsable(), nullptr);
    unit->Immobilized(false);
    EXPECT_FLOAT_EQ(unit->Speed, 6.0f);
    unit->accSpeed = 3.0f;
    unit->Immobilized(true);
    EXPECT_FLOAT_EQ(unit->Speed, 3.0f);
    EXPECT_TRUE(unit->Immobilized());
}

TEST_F(UnitTest, InterruptsHideTheCastBarAndHeavyMonstersAreNotLifted) {
    auto unit = Ghoul();
    std::vector<std::tuple<int, bool, bool>> interrupts;
    int castBars = 0;
    unit->OnInterrupted.Add([&](Unit&, std::uint8_t anim, bool stunned, bool inUse) {
        interrupts.emplace_back(anim, stunned, inUse);
    });
    unit->OnShowCastBar.Add([&](Unit&, float) { ++castBars; });
    Frames(5);
    // Set by hand, as no action is running, so that the inUse flag arrives as true.
    unit->InUsingState = true;
    unit->InterruptCount(2);
    EXPECT_FLOAT_EQ(unit->CastEndTime, engine().TimeF());
    unit->InterruptCount(1);  // lower: the cast bar stays as it is
    unit->SetInterrupt(Entites::UnitCodes::Flight, true);
    unit->SetAttribute(Code::FatMonster, 1);
    unit->SetInterrupt(Entites::UnitCodes::Flight, true);
    // Four interrupt calls were made but the cast bar was hidden once and three notifications
    // came, so a listener cannot expect one of each per call.
    EXPECT_EQ(castBars, 1);
    const std::vector<std::tuple<int, bool, bool>> expected = {{0, true, true}, {0, true, true}, {22, true, true}};
    EXPECT_EQ(interrupts, expected);
}

TEST_F(UnitTest, FacingPositionAndReconnectReset) {
    auto unit = Player();
    int flips = 0, homes = 0;
    unit->OnFlipChanged.Add([&](Unit&) { ++flips; });
    unit->BackToDefaultPosition.Add([&](Unit&) { ++homes; });
    // Only one of these two calls raises OnFlipChanged, yet Flip ends as the second one set it.
    unit->SetFlip(true);
    unit->SetDirectFlip(false);
    EXPECT_EQ(flips, 1);
    EXPECT_FALSE(unit->Flip);
    unit->SetBackToDefaultPosition();
    EXPECT_EQ(homes, 1);
    unit->DefaultPosX = 2.0f;
    // A distance of 0.04 still counts as being in place and 0.06 does not, so the tolerance lies
    // between the two.
    unit->PosX = 2.04f;
    EXPECT_TRUE(unit->InDefaultPosition());
    unit->PosX = 2.06f;
    EXPECT_FALSE(unit->InDefaultPosition());

    unit->SetAction(Usable(1, 3.0f, 0.0f), Ghoul());
    unit->Immobilized(true);
    unit->InUsingState = true;
    unit->ClearAfterRecconect();
    EXPECT_FALSE(unit->Immobilized());
    EXPECT_FALSE(unit->InUsingState);
    EXPECT_EQ(unit->CurrentUsable(), nullptr);
}

// Target and author are neighbouring 16-bit numbers in the notification, so swapping them would
// still compile. The values 9 and 4 tell them apart.
TEST_F(UnitTest, VisualRaisersPassTheirValuesInTheNotificationsOrder) {
    auto unit = Ghoul();
    auto other = Ghoul();
    std::array<int, 2> projectile{};
    // Both start at -1 because 0 is an expected value, so a handler that did not run would be
    // noticed.
    float endZ = -1;
    int spineKind = -1;
    unit->OnShowProjectile.Add([&](std::array<int, 2> codes, float, float, std::int16_t target, std::int16_t author,
                                   float, std::int16_t) {
        projectile = codes;
        EXPECT_EQ(target, 9);
        EXPECT_EQ(author, 4);
    });
    unit->OnShowProjectileOnGround.Add(
        [&](std::array<int, 2>, float, float, float, float, float z, float, float) { endZ = z; });
    unit->OnShowSpineEffect.Add(
        [&](Unit&, std::uint8_t, std::uint8_t kind, bool, bool, float, bool, std::uint8_t) { spineKind = kind; });
    // The int16_t in the fourth place chooses the overload that aims at a unit; the floats in the
    // next call choose the one that ends on the ground. The first argument and the 77 arrive
    // together as the codes array.
    unit->ShowProjectile(3, 0.0f, 0.0f, std::int16_t{9}, 0.5f, 77, std::int16_t{4}, std::int16_t{1});
    unit->ShowProjectile(3, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f, 0.2f, 77);
    // The floor variant raises the same notification as ShowSpineEffect, with kind 1 instead of 0.
    unit->ShowFloorSpineEffect(2, false, false, 0.0f, false, 0);
    EXPECT_EQ(projectile, (std::array<int, 2>{3, 77}));
    EXPECT_FLOAT_EQ(endZ, 0.0f);
    EXPECT_EQ(spineKind, 1);
    unit->ShowSpineEffect(2, false, false, 0.0f, false, 0);
    EXPECT_EQ(spineKind, 0);
    // Nothing subscribed: raising does nothing.
    unit->ShowChain(*other, 1, 2.0f, true);
    unit->ShowConnection(*other, 1.0f);
}

}  // namespace

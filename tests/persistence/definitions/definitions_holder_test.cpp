/*
 * Checks the lookup and rule methods of the definition records against literal expected values.
 * Each test fills its own records by hand and shares nothing with the others, but inside a test
 * the same records are edited step by step, so the order of the statements matters. List and
 * holder lookups return pointers to the stored records, which is why many checks compare
 * addresses, and a miss yields null, zero, an empty result or a fallback depending on the rule.
 * Rules that depend on a player's progress take it through a callback, here a lambda over a local
 * map.
 */
#include "persistence/definitions/definitions_holder.h"

#include <gtest/gtest.h>

#include <map>

using namespace Definitions;

namespace {

// T must derive from Definition, since the cast reaches ID through that base and would find it
// even if T declared a member of the same name. The other fields stay as T's own initialisation
// leaves them.
template <class T>
T WithId(int id) {
    T record;
    static_cast<Definition&>(record).ID = id;
    return record;
}

}  // namespace

// ID 4 appears twice, at positions 1 and 3, and the icons tell the two records apart. A lookup by
// one ID stops at position 1.
TEST(DefinitionsList, GetTakesTheFirstMatchAndListsKeepDocumentOrder) {
    Models::DefinitionsList<Skill> skills;
    for (int id : {3, 4, 5, 4}) skills.push_back(WithId<Skill>(id));
    skills[1].Icon = "first";
    skills[3].Icon = "second";
    ASSERT_NE(skills.Get(4), nullptr);
    EXPECT_EQ(skills.Get(4)->Icon, "first");
    EXPECT_EQ(skills.Get(9), nullptr);
    // A narrow integer type must still select the single-ID lookup, and the result must be the
    // element inside the list, not a copy.
    EXPECT_EQ(skills.Get(std::uint8_t{5}), &skills[2]);

    // The result follows the list's order, not the request's: 3 comes before 5 although 5 is asked
    // for first. The repeated 5 adds no second entry and the unknown 7 adds nothing.
    std::vector<int> ids{5, 3, 5, 7};
    auto found = skills.Get(ids);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], &skills[0]);
    EXPECT_EQ(found[1], &skills[2]);
    // Asking with a list returns both records with ID 4, where the single-ID form gives just the
    // first.
    EXPECT_EQ(skills.Get(Sys::Array<int>{4}).size(), 2u);
    EXPECT_TRUE(skills.Get(std::vector<int>{}).empty());
}

// Operator names match exactly. "GTE" and "gte " with a trailing space fail even for 9 against 5,
// and an empty or unlisted name such as "ne" is false rather than an error.
TEST(DefinitionsRules, Conditions) {
    struct Case {
        const char* condition;
        int statistic, value;
        bool holds;
    } cases[] = {
        {"lt", 4, 5, true},   {"lt", 5, 5, false},  {"lte", 5, 5, true},  {"lte", 6, 5, false},
        {"eq", 5, 5, true},   {"eq", 4, 5, false},  {"gte", 5, 5, true},  {"gte", 4, 5, false},
        {"gt", 6, 5, true},   {"gt", 5, 5, false},  {"GTE", 9, 5, false}, {"", 5, 5, false},
        {"ne", 4, 5, false},  {"gte ", 9, 5, false},
    };
    for (auto& c : cases) EXPECT_EQ(ConditionHolds(c.condition, c.statistic, c.value), c.holds) << c.condition;
}

// Only the exact lower-case names get their own reach. Other text, including "Melee" and the empty
// string, falls through to {20, 20}, so a misspelt range still yields a usable value.
TEST(DefinitionsRules, RangeReach) {
    EXPECT_EQ(RangeReach("melee"), (Reach{3, 3}));
    EXPECT_EQ(RangeReach("middle"), (Reach{5, 1}));
    for (const char* other : {"ranged", "Melee", "MIDDLE", "", "far"}) EXPECT_EQ(RangeReach(other), (Reach{20, 20})) << other;
}

// With true, the second argument indexes Costs: 2 gives 300, while 3 and 40 lie past the end and
// give 0. An empty list also gives 0, so a caller can't tell a missing price from a price of zero.
TEST(DefinitionsRules, SkillUpgradeCost) {
    Skill s;
    s.Costs = {100, 200, 300};
    EXPECT_EQ(s.UpgradeCost(false, 0), 100);
    EXPECT_EQ(s.UpgradeCost(true, 0), 100);
    EXPECT_EQ(s.UpgradeCost(true, 2), 300);
    EXPECT_EQ(s.UpgradeCost(true, 3), 0);
    EXPECT_EQ(s.UpgradeCost(true, 40), 0);
    s.Costs.clear();
    EXPECT_EQ(s.UpgradeCost(false, 0), 0);
}

TEST(DefinitionsRules, ValuesAtALevelAndCharacteristics) {
    Models::DefinitionsHolder h;
    Skill skill = WithId<Skill>(7);
    skill.Cooldown = 9;
    skill.Value = 11;
    skill.Characteristic = 2;
    h.Skills.push_back(skill);
    // The row's own ID is 1. What ties it to the skill is its Skill field, 7, together with Level.
    SkillLevels row = WithId<SkillLevels>(1);
    row.Skill = 7;
    row.Level = 2;
    row.Value = 40;
    row.Cooldown = 4;
    h.SkillLevels.push_back(row);
    row.Value = 99;  // a later row of the same level is never read
    h.SkillLevels.push_back(row);
    h.MapMonsterSkillLevels.push_back(h.SkillLevels[0]);
    MonsterSkill monsterSkill = WithId<MonsterSkill>(7);
    RoomEffect roomEffect = WithId<RoomEffect>(7);

    EXPECT_EQ(h.SkillValues(skill, 2).Value, 40);
    EXPECT_FLOAT_EQ(h.SkillValues(skill, 2).Cooldown, 4);
    // Level 3 has no row, so the skill falls back to its own values. The monster skill and the
    // room effect below have no such fallback and return a default LevelValues, the room effect
    // even though it shares ID 7 with the rows.
    EXPECT_EQ(h.SkillValues(skill, 3), skill.OwnValues());
    EXPECT_EQ(h.MonsterSkillValues(monsterSkill, 2).Value, 40);
    EXPECT_EQ(h.MonsterSkillValues(monsterSkill, 1), LevelValues{});
    EXPECT_EQ(h.RoomEffectValues(roomEffect, 2), LevelValues{});
    // The highest level comes from the skill's rows, so a skill without rows reports 0.
    EXPECT_EQ(h.SkillMaxLevel(7), 2);
    EXPECT_EQ(h.SkillMaxLevel(8), 0);

    Attribute intelligence = WithId<Attribute>(2);
    intelligence.Key = AttributeCode::Intelligence;
    h.Attributes.push_back(intelligence);
    // This maps an attribute's ID to its Key, with None for IDs that no record has. AttributeFor
    // goes the other way and returns null when no record carries the code.
    EXPECT_EQ(h.CharacteristicOf(2), AttributeCode::Intelligence);
    EXPECT_EQ(h.CharacteristicOf(0), AttributeCode::None);
    EXPECT_EQ(h.CharacteristicOf(5), AttributeCode::None);
    EXPECT_EQ(h.AttributeFor(AttributeCode::Intelligence), &h.Attributes[0]);
    EXPECT_EQ(h.AttributeFor(AttributeCode::Health), nullptr);

    Effect e = WithId<Effect>(3);
    e.UID = "StunEffect";
    h.Effects.push_back(e);
    EXPECT_EQ(h.EffectOf(3)->UID, "StunEffect");
    EXPECT_EQ(h.EffectOf(4), nullptr);
    // The UID comparison is case-sensitive, so a different first letter finds nothing.
    EXPECT_EQ(h.EffectByUID("StunEffect"), &h.Effects[0]);
    EXPECT_EQ(h.EffectByUID("stunEffect"), nullptr);
}

TEST(DefinitionsRules, Prerequisites) {
    Models::DefinitionsHolder h;
    for (int id : {1, 2, 3}) h.Skills.push_back(WithId<Skill>(id));
    // The reference is taken after the last push_back, because adding to the list may move its
    // elements.
    Skill& s = h.Skills[2];
    std::map<int, int> learnt;
    // Checking count first keeps operator[] from inserting entries for skills not learnt, which
    // read as level 0. The map is captured by reference, so later changes to it are seen.
    auto levelOf = [&](int id) { return learnt.count(id) ? learnt[id] : 0; };
    EXPECT_TRUE(h.PrerequisitesMet(s, levelOf));  // none named
    // A slot whose skill isn't in the list is ignored. It doesn't block here, and it doesn't
    // satisfy the rule either once the other slots name real skills.
    s.UnlockSkill1 = 99;                          // names no skill
    s.UnlockSkillLevel1 = 5;
    EXPECT_TRUE(h.PrerequisitesMet(s, levelOf));
    // Slot 2 asks for skill 1 at level 3 and slot 3 for skill 2 at level 4. Levels 0 and 0 fail, 2
    // and 0 fail, and 2 and 4 pass through slot 3 alone.
    s.UnlockSkill2 = 1;
    s.UnlockSkillLevel2 = 3;
    s.UnlockSkill3 = 2;
    s.UnlockSkillLevel3 = 4;
    EXPECT_FALSE(h.PrerequisitesMet(s, levelOf));
    learnt[1] = 2;
    EXPECT_FALSE(h.PrerequisitesMet(s, levelOf));
    learnt[2] = 4;  // one prerequisite reached is enough
    EXPECT_TRUE(h.PrerequisitesMet(s, levelOf));
}

TEST(DefinitionsRules, LeagueShankAndTier) {
    Models::DefinitionsHolder h;
    for (auto [id, glory] : {std::pair{1, 100}, std::pair{2, 300}, std::pair{3, 800}}) {
        League l = WithId<League>(id);
        l.Glory = glory;
        h.Leagues.push_back(l);
    }
    // The league is the one with the highest Glory threshold already reached, the threshold itself
    // included: 799 is past 300 but short of 800, so it gives league 2. Below the lowest threshold
    // there is none.
    EXPECT_EQ(h.LeagueFor(99), nullptr);
    EXPECT_EQ(h.LeagueFor(100)->ID, 1);
    EXPECT_EQ(h.LeagueFor(799)->ID, 2);
    EXPECT_EQ(h.LeagueFor(100000)->ID, 3);

    EXPECT_EQ(h.ShankFor(0), nullptr);
    for (int level : {1, 2, 3}) {
        Shank s = WithId<Shank>(level);
        s.Level = level;
        h.Shanks.push_back(s);
    }
    // The argument is one less than the Level of the record returned: 0 gives level 1 and 2 gives
    // level 3. Beyond the end it stays at the last record, and with no records, as above, the
    // result is null.
    EXPECT_EQ(h.ShankFor(0)->Level, 1);
    EXPECT_EQ(h.ShankFor(2)->Level, 3);
    EXPECT_EQ(h.ShankFor(7), &h.Shanks.back());

    // The chances are added up and the roll is compared with the running sum, bounds included.
    // Going up, the bounds are 0.5 and 0.8, so 0.5 moves 1, 0.8 moves 2 and 0.81 moves 3. Going
    // down, they are 0.6 and 0.9, and the step is negative.
    ShankChances chances;
    chances.ChanceUp0 = 0.5f;
    chances.ChanceUp1 = 0.3f;
    chances.ChanceDown0 = 0.6f;
    chances.ChanceDown1 = 0.3f;
    EXPECT_EQ(chances.Step(true, 0.5f), 1);
    EXPECT_EQ(chances.Step(true, 0.8f), 2);
    EXPECT_EQ(chances.Step(true, 0.81f), 3);
    EXPECT_EQ(chances.Step(false, 0.1f), -1);
    EXPECT_EQ(chances.Step(false, 0.95f), -3);

    // Tiers 1 and 12 are written as digits, while 0, 13 and -1 give empty text, which fixes both
    // ends of the range.
    ItemType t;
    for (auto [tier, text] : {std::pair{0, ""}, std::pair{1, "1"}, std::pair{12, "12"}, std::pair{13, ""}, std::pair{-1, ""}}) {
        t.Tier = tier;
        EXPECT_EQ(t.GetTier(), text) << tier;
    }
}

TEST(DefinitionsRules, ChestsAndDrops) {
    // The level ranges 1 to 10 and 5 to 20 overlap on purpose, so level 7 shows which one is
    // taken. Level 30 is in neither and falls back to the item's own Reward.
    ItemType chest;
    chest.Reward = 9;
    chest.Rewards = {{}, {}};
    chest.Rewards[0].MinLevel = 1, chest.Rewards[0].MaxLevel = 10, chest.Rewards[0].Reward = 1;
    chest.Rewards[1].MinLevel = 5, chest.Rewards[1].MaxLevel = 20, chest.Rewards[1].Reward = 2;
    EXPECT_EQ(chest.ChestFor(3), 1);
    EXPECT_EQ(chest.ChestFor(7), 2);  // the later match wins
    EXPECT_EQ(chest.ChestFor(30), 9);

    // A fraction becomes a whole number of lots out of 100. Plain truncation would turn 0.005 into
    // 0 lots, but one is expected; a chance of zero still gives none.
    DropCategory category;
    for (auto [chance, lots] : {std::pair{0.005f, 1}, std::pair{0.07f, 7}, std::pair{0.35f, 35}, std::pair{0.0f, 0}, std::pair{1.0f, 100}}) {
        category.Chance = chance;
        EXPECT_EQ(category.Lots(), lots) << chance;
    }

    ItemType forge;
    // The chances 60, 30 and 10 form running bounds of 60, 90 and 100, each included: a roll of 60
    // takes the first entry, 61 the second and 99 the third. Once the last entry is removed the
    // bounds end at 90, so 99 yields null.
    forge.ForgeUpgrade.resize(3);
    forge.ForgeUpgrade[0].Chance = 60, forge.ForgeUpgrade[0].Target = 1;
    forge.ForgeUpgrade[1].Chance = 30, forge.ForgeUpgrade[1].Target = 89;
    forge.ForgeUpgrade[2].Chance = 10, forge.ForgeUpgrade[2].Target = 3;
    EXPECT_EQ(forge.ForgeOutcome(0)->Target, 1);
    EXPECT_EQ(forge.ForgeOutcome(60)->Target, 1);
    EXPECT_EQ(forge.ForgeOutcome(61)->Target, 89);
    EXPECT_EQ(forge.ForgeOutcome(99)->Target, 3);
    forge.ForgeUpgrade.pop_back();
    EXPECT_EQ(forge.ForgeOutcome(99), nullptr);

    Class cls;
    // Level 3 lies in both ranges and the first wins, the opposite of ChestFor. There is no
    // fallback either: a level outside the ranges gives null.
    cls.ClassRewards.resize(2);
    cls.ClassRewards[0].MinLevel = 0, cls.ClassRewards[0].MaxLevel = 4, cls.ClassRewards[0].Chest = 8;
    cls.ClassRewards[1].MinLevel = 3, cls.ClassRewards[1].MaxLevel = 9, cls.ClassRewards[1].Chest = 1;
    EXPECT_EQ(cls.RewardFor(3)->Chest, 8);
    EXPECT_EQ(cls.RewardFor(9)->Chest, 1);
    EXPECT_EQ(cls.RewardFor(10), nullptr);
}

TEST(DefinitionsRules, SpawnPoints) {
    Battleconfig config;
    config.Point11 = {{-6, 0}, true};
    config.Point12 = {{-7, 2}, false};
    config.Point13 = {{-7, -2}, true};
    // The result points at the config's own members, so it must not outlive the config. Point12 is
    // switched off and is skipped, leaving the others in order.
    auto team1 = config.SpawnPoints(1);
    ASSERT_EQ(team1.size(), 2u);
    EXPECT_EQ(team1[0], &config.Point11);
    EXPECT_EQ(team1[1], &config.Point13);
    EXPECT_FLOAT_EQ(team1[1]->Y(), -2);
    EXPECT_TRUE(config.SpawnPoints(2).empty());  // all disabled
    EXPECT_TRUE(config.SpawnPoints(3).empty());
}

TEST(DefinitionsRules, BattleTriggers) {
    // The comparison depends on the type. The hp triggers fire at or below the threshold, so 30
    // fires for 30 and 31 doesn't. The room effect and object triggers need the exact amount, so 3
    // misses a threshold of 2. Entering a room fires with -1 against 0, so equality isn't required
    // there.
    struct Case {
        BattleTriggerType type;
        int amount;    // the trigger's threshold
        int event;     // the (summed) event amount
        bool fires;
    } cases[] = {
        {BattleTriggerType::player_hp_lte, 30, 30, true},     {BattleTriggerType::player_hp_lte, 30, 31, false},
        {BattleTriggerType::monster_hp_lte, 50, 10, true},    {BattleTriggerType::room_effect_level, 2, 2, true},
        {BattleTriggerType::room_effect_level, 2, 3, false},  {BattleTriggerType::object_use_all, 2, 2, true},
        {BattleTriggerType::object_use_all, 2, 3, false},     {BattleTriggerType::room_cleared, 0, 0, true},
        {BattleTriggerType::room_cleared, 1, 0, false},       {BattleTriggerType::player_used_ability_n, 3, 3, true},
        {BattleTriggerType::player_used_ability_n, 3, 2, false}, {BattleTriggerType::dialogue_ended, 1, 1, true},
        {BattleTriggerType::player_enter_room, -1, 0, true},
    };
    for (auto& c : cases) {
        BattleTrigger t;
        t.Type = c.type;
        t.Amount = c.amount;
        EXPECT_EQ(t.Fires(c.event), c.fires) << static_cast<int>(c.type) << " " << c.amount << " " << c.event;
    }
    // A match needs both the type and the target ID. Accumulates separates triggers whose event
    // amounts are summed, such as uses of an effect, from those judged on a single reading, such
    // as hp.
    BattleTrigger t;
    t.Type = BattleTriggerType::player_used_effect_n;
    t.TargetID = 34;
    EXPECT_TRUE(t.Accumulates());
    EXPECT_TRUE(t.Matches(BattleTriggerType::player_used_effect_n, 34));
    EXPECT_FALSE(t.Matches(BattleTriggerType::player_used_effect_n, 35));
    EXPECT_FALSE(t.Matches(BattleTriggerType::player_used_ability_n, 34));
    t.Type = BattleTriggerType::monster_hp_lte;
    EXPECT_FALSE(t.Accumulates());
}

TEST(DefinitionsRules, LevelGoalsAndTimeGoals) {
    MapLevelGoal goal;
    goal.GoalType = "KillMonsters";
    goal.Amount = 2;
    EXPECT_TRUE(goal.Counts("KillMonsters", 17));  // no IDs: any
    EXPECT_FALSE(goal.Counts("ClearRoom", 17));
    goal.GoalIds = {20, 49};
    EXPECT_TRUE(goal.Counts("KillMonsters", 49));
    EXPECT_FALSE(goal.Counts("KillMonsters", 17));
    EXPECT_FALSE(goal.IsMet(1));
    EXPECT_TRUE(goal.IsMet(2));
    // This goal type listens for an event with a different name, "DialogueFinished", and not for
    // its own. An empty ID list also means the reverse of the above: it counts nothing instead of
    // everything.
    goal.GoalType = "endDialogue";
    EXPECT_TRUE(goal.Counts("DialogueFinished", 20));
    EXPECT_FALSE(goal.Counts("endDialogue", 20));
    goal.GoalIds.clear();
    EXPECT_FALSE(goal.Counts("DialogueFinished", 20));

    // The limits are the start time plus 75, 100 and 120 percent of AverageTime: with 200 that is
    // 1000 + 150, + 200 and + 240.
    MapLevel level;
    level.AverageTime = 200;
    auto goals = level.TimeGoals(1000);
    EXPECT_DOUBLE_EQ(goals[0], 1150);
    EXPECT_DOUBLE_EQ(goals[1], 1200);
    EXPECT_DOUBLE_EQ(goals[2], 1240);
}

TEST(DefinitionsRules, RoomsMonstersAndDialogues) {
    Room room;
    // The waves are listed out of order to show that the plan comes back sorted. An index without
    // waves gives an empty plan.
    room.RoomWaves2 = {{3, 30}, {1, 10}, {2, 20}};
    room.ObjectChance = 50;
    auto plan = room.WavePlan(1);
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[0].Wave, 10);
    EXPECT_EQ(plan[2].Wave, 30);
    EXPECT_TRUE(room.WavePlan(5).empty());
    // The roll must be strictly below the chance, unlike the inclusive bounds of ForgeOutcome.
    EXPECT_TRUE(room.ObjectPresent(49));
    EXPECT_FALSE(room.ObjectPresent(50));

    Monster m;
    m.Skin = "Fire Bat King";
    EXPECT_EQ(m.TemplatePath(), "Battle/Monsters/FireBatKing");
    // The second argument of ScaledStats multiplies Constitution and the third multiplies Strength
    // and Intelligence. With 1.5 and 1.25, that is 10 * 1.5 = 15, 10 * 1.25 = 12.5 cut to 12, and
    // 5 * 1.25 = 6.25 cut to 6.
    m.Strength = 10, m.Intelligence = 5, m.Constitution = 10;
    m.StrengthPercent = 40, m.IntelligencePercent = 25, m.ConstitutionPercent = 35;
    // Strong enough already: only the level's factors apply, truncated.
    EXPECT_EQ(m.ScaledStats(5, 1.5f, 1.25f), (MonsterStats{12, 6, 15}));
    // p = 300: 40 % -> 120, 25 % -> 75, 35 % -> 105.
    EXPECT_EQ(m.ScaledStats(100, 1.0f, 1.0f), (MonsterStats{120, 75, 105}));
    // The factors apply after the shares are worked out: 120 * 0.5 = 60, 75 * 0.5 = 37.5 cut to
    // 37, and 105 * 2 = 210.
    EXPECT_EQ(m.ScaledStats(100, 2.0f, 0.5f), (MonsterStats{60, 37, 210}));
    // p = 30: shares of 15, 1.5 and 4.5; halves round to even.
    m.Strength = 0, m.Intelligence = 0, m.Constitution = 0;
    m.StrengthPercent = 50, m.IntelligencePercent = 5, m.ConstitutionPercent = 15;
    EXPECT_EQ(m.ScaledStats(10, 1.0f, 1.0f), (MonsterStats{15, 2, 4}));

    Dialogue d;
    d.DtFile = "dialogues/intro.DT";
    // "ru" uses the stored name unchanged, while "en" is inserted as a suffix before the
    // extension.
    EXPECT_EQ(d.FileFor("ru"), "dialogues/intro.DT");
    EXPECT_EQ(d.FileFor("en"), "dialogues/intro_en.DT");
}

TEST(DefinitionsRules, ShopVipAndRatings) {
    Models::DefinitionsHolder h;
    VipProperty level;
    level.ID = 1, level.Property = "MaxCharacterLevel", level.Condition = "gte", level.Value = 5;
    VipProperty odd;
    odd.ID = 2, odd.Property = "MaxCharacterLevel", odd.Condition = "GTE", odd.Value = 0;
    h.VipProperties = {level, odd};
    std::map<std::string, int> stats{{"MaxCharacterLevel", 7}};
    // For a key the map lacks, operator[] yields 0, so an unknown statistic counts as zero.
    auto statistic = [&](const std::string& key) { return stats[key]; };
    VipCategory open;
    EXPECT_TRUE(h.IsCategoryOpen(open, statistic));  // no properties
    open.Properties = {1};
    EXPECT_TRUE(h.IsCategoryOpen(open, statistic));
    stats["MaxCharacterLevel"] = 4;
    EXPECT_FALSE(h.IsCategoryOpen(open, statistic));
    // The upper-case condition never holds, although 4 is well above 0. A property ID with no
    // record also keeps the category closed, where an unknown skill in PrerequisitesMet is simply
    // ignored.
    VipCategory never;
    never.Properties = {2};
    EXPECT_FALSE(h.IsCategoryOpen(never, statistic));
    never.Properties = {3};  // a property the data lacks
    EXPECT_FALSE(h.IsCategoryOpen(never, statistic));

    // The mark is matched without regard to case, and an unknown or empty mark gives no badge.
    VipProduct product;
    for (auto [mark, badge] : {std::pair{"Popular", "popular"}, std::pair{"PROFIT", "profit"}, std::pair{"new", ""}, std::pair{"", ""}}) {
        product.Mark = mark;
        EXPECT_EQ(product.Badge(), badge) << mark;
    }

    RatingReward reward;
    // Place 1 fits the first two ranges and the first match wins. RewardIndex counts from 1, with
    // 0 for no reward, and RewardFor turns 1 and 2 into the first and second reward pairs and 0
    // into {0, 0}.
    reward.Ranges.resize(4);
    reward.Ranges[0].MinPlace = 1, reward.Ranges[0].MaxPlace = 1;
    reward.Ranges[1].MinPlace = 1, reward.Ranges[1].MaxPlace = 3;
    reward.Ranges[2].MinPlace = 4, reward.Ranges[2].MaxPlace = 10;
    reward.Ranges[3].MinPlace = 11, reward.Ranges[3].MaxPlace = 50;  // a fourth range earns nothing
    reward.FirstReward = 91, reward.FirstAmount = 100, reward.SecondReward = 89, reward.SecondAmount = 50;
    EXPECT_EQ(reward.RewardIndex(1), 1);
    EXPECT_EQ(reward.RewardIndex(2), 2);
    EXPECT_EQ(reward.RewardIndex(10), 3);
    EXPECT_EQ(reward.RewardIndex(11), 0);
    EXPECT_EQ(reward.RewardFor(1), (std::pair{91, 100}));
    EXPECT_EQ(reward.RewardFor(3), (std::pair{89, 50}));
    EXPECT_EQ(reward.RewardFor(0), (std::pair{0, 0}));

    Gift gift;
    gift.StartLevel = 1, gift.EndLevel = 10;
    h.Gifts.push_back(gift);
    EXPECT_EQ(h.GiftFor(10), &h.Gifts[0]);
    EXPECT_EQ(h.GiftFor(11), nullptr);
    EXPECT_EQ(h.Gifts[0].TierFor(1), nullptr);  // no tiers
    // push_back copied the gift, so the tiers must be added to the holder's element. Both tiers
    // include 3, and the earlier one takes it.
    h.Gifts[0].Tiers.resize(2);
    h.Gifts[0].Tiers[0].StartTier = 1, h.Gifts[0].Tiers[0].EndTier = 3;
    h.Gifts[0].Tiers[1].StartTier = 3, h.Gifts[0].Tiers[1].EndTier = 10;
    EXPECT_EQ(h.Gifts[0].TierFor(3), &h.Gifts[0].Tiers[0]);
    EXPECT_EQ(h.Gifts[0].TierFor(4), &h.Gifts[0].Tiers[1]);

    QuestCategory category;
    // A statistic named "0" stands for no condition, so with both set that way the category holds.
    category.Statistic = "0";
    category.SecondStatistic = "0";
    EXPECT_TRUE(category.Holds(statistic));
    category.Statistic = "MaxCharacterLevel";
    category.StatisticCondition = "gt";
    category.StatisticAmount = 3;
    EXPECT_TRUE(category.Holds(statistic));
    // Both conditions must hold. The first still passes, as 4 is greater than 3, but "victories"
    // reads as 0 and misses the required 1.
    category.SecondStatistic = "victories";
    category.SecondStatisticCondition = "gte";
    category.SecondStatisticAmount = 1;
    EXPECT_FALSE(category.Holds(statistic));
}

// Items and one character's inventory: the values an item computes, the
// bonus roll, grants, removals and the battle refill, on the real stand-in.

#include "economy/models/properties_holder.h"

#include "economy/statistics.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "tests/support/economy_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class PropertiesHolderTest : public EconomyFixture {
protected:
    // The bonus definitions of a rolled list.
    std::vector<const Definitions::Bonus*> BonusesOf(const Models::Property& item) {
        // One entry per rolled id and in the same order, which the strong-to-weak check relies on.
        // The pointers belong to the definitions document.
        std::vector<const Definitions::Bonus*> list;
        for (int id : item.Bonuses) list.push_back(document->Bonuses.Get(id));
        return list;
    }
    // Lower is stronger, and any type other than strong or normal counts as weak. The numbers
    // match the group indexes that BonusGroup returns.
    static int Rank(const std::string& type) { return type == "strong" ? 0 : type == "normal" ? 1 : 2; }
};

TEST_F(PropertiesHolderTest, ShankValueRaisesSmallValuesByTheLevelAndLargeOnesByAShare) {
    struct Case {
        int value, shank, expected;
    };
    // Up to 20 the level itself is added: 20 at level 4 gives 24. From 21 on, 3 percent per level
    // is added, rounded up: 21 at level 4 gains ceil(2.52) = 3 and also ends at 24, where adding
    // the level would give 25. Zero and negative values stay as they are, so a level never creates
    // an attribute the item lacks.
    for (auto c : {Case{30, 5, 35}, Case{10, 5, 15}, Case{20, 4, 24}, Case{21, 4, 24}, Case{0, 4, 0}, Case{0, 0, 0},
                   Case{-3, 4, -3}, Case{1, 0, 1}, Case{100, 1, 103}}) {
        Models::Property item;
        item.Shank = c.shank;
        EXPECT_EQ(item.GetShankValue(c.value), c.expected) << c.value << " at " << c.shank;
    }
    // The actual values add the enhancement before the level raises them.
    Models::Property sword;
    sword.Prototype = RareSword;
    sword.Shank = 2;
    sword.EnhancedStrength = 3;
    EXPECT_EQ(sword.Strength(), 33 + 2);  // 33 + ceil(6 / 100 * 33)
    EXPECT_EQ(sword.Constitution(), 12);
    EXPECT_EQ(sword.Intelligence(), 0);
}

TEST_F(PropertiesHolderTest, ItemPowerCountsTierLevelAndBonusStrengths) {
    struct Case {
        int prototype, shank;
        std::vector<int> bonuses;
        int expected;
    };
    // The first case adds up as 300 for the type, 2 * 10 for the level, 50 for bonus 103 and 10
    // for bonus 101, which is 380. Bonus 9999 adds nothing, leaving 370. The type 424242 has no
    // tier to count, yet its level and bonus still do: 3 * 10 + 50 = 80.
    for (const auto& c : {Case{RareSword, 2, {103, 101}, 380}, Case{RareSword, 0, {}, 300},
                          Case{CommonSword, 1, {102}, 135}, Case{RareSword, 2, {103, 9999}, 370},
                          Case{424242, 3, {103}, 80}}) {
        Models::Property item;
        item.Prototype = c.prototype;
        item.Shank = c.shank;
        item.Bonuses = c.bonuses;
        EXPECT_EQ(item.GetItemPower(), c.expected) << c.prototype;
    }
}

TEST_F(PropertiesHolderTest, BonusGroupThresholdsAndFallBacks) {
    struct Case {
        int r;
        bool strong, normal, weak;
        int expected;
    };
    // With all groups filled, draws 0 to 25 pick weak, 26 to 70 normal and 71 to 99 strong. An
    // empty group hands the draw to the next stronger one first: 10 without weak bonuses gives
    // normal, and 50 without normal ones gives strong. When nothing stronger is left it goes down,
    // so 80 with only weak bonuses gives 2.
    for (auto c : {Case{0, true, true, true, 2}, Case{25, true, true, true, 2}, Case{26, true, true, true, 1},
                   Case{70, true, true, true, 1}, Case{71, true, true, true, 0}, Case{99, true, true, true, 0},
                   Case{10, true, true, false, 1}, Case{10, true, false, false, 0}, Case{50, true, false, true, 0},
                   Case{50, false, false, true, 2}, Case{80, false, true, true, 1}, Case{80, false, false, true, 2},
                   Case{80, false, false, false, -1}}) {
        // The order matters, because the result is an index into this array, or -1 when all three
        // groups are empty.
        const bool nonEmpty[3] = {c.strong, c.normal, c.weak};
        EXPECT_EQ(Models::PropertiesHolder::BonusGroup(c.r, nonEmpty), c.expected) << c.r;
    }
}

TEST_F(PropertiesHolderTest, BonusCountsByRarityAndWord) {
    Select("Rolf", {});
    auto holder = Holder();
    struct Case {
        int prototype;
        bool addBonus;
        std::vector<int> overrides;
        bool useOverrides;
        std::size_t expected;
    };
    // The extra bonus raises the rare sword from 2 to 3 but leaves the common sword and the rare
    // amulet at 2, so the flag is no plain plus one. An override list replaces the candidates, not
    // the count: four overrides still give the rare sword 2, or 3 with the flag.
    for (const auto& c : {Case{CommonSword, false, {}, false, 2}, Case{CommonSword, true, {}, false, 2},
                          Case{RareSword, false, {}, false, 2}, Case{RareSword, true, {}, false, 3},
                          Case{LegendarySword, false, {}, false, 3}, Case{RareAmulet, false, {}, false, 2},
                          Case{RareAmulet, true, {}, false, 2}, Case{LegendaryTrophy, false, {}, false, 2},
                          Case{TwoBonusLegendary, false, {}, false, 2}, Case{RelicSword, true, {}, false, 0},
                          Case{UnlistedRing, false, {}, false, 0},
                          // A duplicate in the override list is one candidate.
                          Case{RareSword, true, {101, 101, 104}, true, 2},
                          Case{RareSword, false, {101, 104, 107, 110}, true, 2},
                          Case{RareSword, true, {101, 104, 107, 110}, true, 3}}) {
        // Seeding inside the loop gives each case the same random sequence, whatever the cases
        // before it drew.
        Random::Shared().Seed(11);
        Models::Property item;
        item.Prototype = c.prototype;
        // A null list lets the roll take its candidates from the definitions.
        holder->RollBonuses(item, c.useOverrides ? &c.overrides : nullptr, c.addBonus);
        EXPECT_EQ(item.Bonuses.size(), c.expected) << c.prototype << (c.addBonus ? " with addBonus" : "");
        for (int id : item.Bonuses) {
            if (c.useOverrides) {
                EXPECT_NE(std::find(c.overrides.begin(), c.overrides.end(), id), c.overrides.end());
            }
        }
    }
}

TEST_F(PropertiesHolderTest, RolledBonusesNeverShareAnAttributeAndGoStrongToWeak) {
    Select("Rolf", {});
    auto holder = Holder();
    // A single seed could miss a clash by luck, so the rules are checked over 60 repeatable rolls
    // of each type.
    for (int seed = 1; seed <= 60; ++seed) {
        Random::Shared().Seed(static_cast<std::uint64_t>(seed));
        for (int prototype : {int(LegendarySword), int(NoStrongRing), int(RareSword)}) {
            Models::Property item;
            item.Prototype = prototype;
            holder->RollBonuses(item, nullptr, true);
            std::set<int> attributes;
            int last = 0;
            for (const auto* b : BonusesOf(item)) {
                // Stops before the dereferences below if a rolled id has no definition.
                ASSERT_NE(b, nullptr);
                // The insert reports false when an earlier bonus of this item already has the
                // attribute.
                EXPECT_TRUE(attributes.insert(b->Attribute).second) << "seed " << seed;
                // Ranks may repeat but never fall, so strong, strong, weak passes and normal,
                // strong does not.
                EXPECT_GE(Rank(b->Type), last) << "seed " << seed;
                last = Rank(b->Type);
            }
            // A type without strong bonuses still fills its count from the others.
            // Three candidates on two attributes: rejected draws may leave one.
            if (prototype == NoStrongRing) {
                EXPECT_LE(item.Bonuses.size(), 2u) << "seed " << seed;
            }
        }
    }
}

TEST_F(PropertiesHolderTest, BloodCrystalsGrowTheBagStackAndAreCounted) {
    Select("Bea", {{BloodCrystals, 10}});
    auto holder = Holder();
    int changes = 0;
    // The handler runs inside the grant, so its amount check shows that the live stack already
    // holds 10 + 5 when the event is raised.
    holder->OnChangeItem.Add([&](const Models::PropertiesHolder::Item& item) {
        ++changes;
        EXPECT_EQ(item->Amount, 15);
    });
    holder->AddPropertys(BloodCrystals, nullptr, 5);
    EXPECT_EQ(changes, 1) << "before storage answered";
    EXPECT_EQ(Statistic(character->ID, "totalEarnedBloodCrystals"), 5);
    SettleAll();
    EXPECT_EQ(changes, 1);
    // A stored row reads as prototype, amount, slot, level and number of bonuses. The count of
    // changes stays at 1 above, so the storage answer does not announce the stack a second time.
    EXPECT_EQ(StoredItems(character->ID), std::vector<std::string>{"38 15 0 0 0"});
}

TEST_F(PropertiesHolderTest, GrantsMakeNewItemsWhereNoBagStackTakesThem) {
    Select("Carl", {{Potion, 3, BattleSlot}});
    auto holder = Holder();
    int changes = 0;
    holder->OnChangeItem.Add([&](const Models::PropertiesHolder::Item&) { ++changes; });
    // A stackable whose only stack is worn gets a bag stack.
    holder->AddPropertys(Potion, nullptr, 2);
    // Any amount of a non-stackable type is one item, without a cap.
    holder->AddPropertys(CommonSword, nullptr, 3);
    EXPECT_EQ(changes, 0) << "no event for a new item before storage answered";
    SettleAll();
    EXPECT_EQ(changes, 2);
    // The three swords are one row with amount 3 and the common sword's two bonuses. The worn
    // potions keep their 3 in slot 10, while the 2 granted ones form their own row in slot 0.
    EXPECT_EQ(StoredItems(character->ID),
              (std::vector<std::string>{"1001 3 0 0 2", "43 2 0 0 0", "43 3 10 0 0"}));
    EXPECT_EQ(holder->properties.size(), 3u);
}

TEST_F(PropertiesHolderTest, BatchGrantsMergeStackablesAndAnswerOnce) {
    Select("Dora", {});
    auto holder = Holder();
    std::vector<std::vector<Models::PropertiesHolder::Item>> answers;
    // Each entry is prototype, amount and level. The two potion entries merge into one stack of 5
    // that keeps the first one's request index, 1. The swords stay apart as requests 0 and 2, the
    // second with level 2, so index 3 never appears in the answer.
    holder->AddProperties({{CommonSword, 1, 0}, {Potion, 2, 0}, {CommonSword, 1, 2}, {Potion, 3, 0}},
                          [&](const std::vector<Models::PropertiesHolder::Item>& items) { answers.push_back(items); });
    holder->AddProperties({}, [&](const std::vector<Models::PropertiesHolder::Item>& items) { answers.push_back(items); });
    SettleAll();
    ASSERT_EQ(answers.size(), 1u) << "one answer, none for the empty batch";
    ASSERT_EQ(answers[0].size(), 3u);
    std::set<int> indexes;
    for (const auto& item : answers[0]) indexes.insert(item->RequestIndex);
    EXPECT_EQ(indexes, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(StoredItems(character->ID), (std::vector<std::string>{"1001 1 0 0 2", "1001 1 0 2 2", "43 5 0 0 0"}));
}

TEST_F(PropertiesHolderTest, RemovingAWholeStackAnnouncesItBeforeItLeaves) {
    Select("Emil", {{Potion, 4}, {Card, 3}});
    auto holder = Holder();
    std::vector<std::string> seen;
    holder->OnRemoveItem.Add([&](const Models::PropertiesHolder::Item& item) {
        // Looks the item up while the event runs, since a handler for a removal may still need to
        // find it in the inventory.
        const bool listed = std::find(holder->properties.begin(), holder->properties.end(), item) !=
                            holder->properties.end();
        seen.push_back(fmt::format("remove {} {}", item->Prototype, listed ? "listed" : "gone"));
    });
    holder->OnChangeItem.Add(
        [&](const Models::PropertiesHolder::Item& item) { seen.push_back(fmt::format("change {} {}", item->Prototype, item->Amount)); });
    holder->RemoveProperty(ItemOf(Card), 1);
    EXPECT_TRUE(seen.empty()) << "a partial removal is announced once stored";
    holder->RemoveProperty(ItemOf(Potion), 4);
    SettleAll();
    // The card was asked for first but comes second: its change waits for storage, while the
    // removal of the whole potion stack does not.
    EXPECT_EQ(seen, (std::vector<std::string>{"remove 43 listed", "change 403 2"}));
    EXPECT_EQ(StoredItems(character->ID), std::vector<std::string>{"403 2 0 0 0"});
    // The capture has to exist before the call to catch its message. A null item is logged and
    // otherwise ignored.
    Log::Capture log;
    holder->RemoveProperty(nullptr, 1);
    EXPECT_TRUE(log.Contains("property is NULL!!!"));
}

TEST_F(PropertiesHolderTest, BattleSlotsAreToppedUpAndExcessGoesBack) {
    struct Case {
        std::vector<StoredItem> items;
        std::vector<std::string> stored;
    };
    int n = 0;
    for (const auto& c : {
             // 2 worn, 7 in the bag: the slot gets 3.
             Case{{{Potion, 2, BattleSlot}, {Potion, 7}}, {"43 4 0 0 0", "43 5 10 0 0"}},
             // 8 worn: the 3 above the stack size go back to the bag.
             Case{{{Potion, 8, BattleSlot}, {Potion, 1}}, {"43 4 0 0 0", "43 5 10 0 0"}},
             // The bag's last pieces fill the slot and the bag row goes.
             Case{{{Potion, 3, BattleSlot}, {Potion, 2}}, {"43 5 10 0 0"}},
             // An empty slot entry without bag pieces is removed.
             Case{{{Potion, 0, BattleSlot}}, {}},
         }) {
        // Every case gets a character of its own, so no row from an earlier case can be topped up
        // or counted. Holder() then refers to the new selection.
        auto who = Select(fmt::format("Refill{}", n++), c.items);
        Holder()->CheckBattleConsumables();
        SettleAll();
        EXPECT_EQ(StoredItems(who->ID), c.stored) << who->Name;
    }
    // The character still selected is the last case's, whose only entry was removed, so this is
    // the sum for an empty inventory.
    EXPECT_EQ(Holder()->CalculateMaxShankLevel(), 0);
}

TEST_F(PropertiesHolderTest, MaxShankLevelSumsTheWornLevels) {
    Select("Finn", {{CommonSword, 1, RightHand, 4}, {RareSword, 1, LeftHand, 2}, {RareAmulet, 1, 0, 7}});
    // The worn swords give 4 + 2; the amulet's 7 is left out because it lies in the bag, slot 0.
    EXPECT_EQ(Holder()->CalculateMaxShankLevel(), 6);
}

}  // namespace

// The forge and synthesis through their commands, with a seeded random
// source, against the real stand-in and database.

#include "economy/messages/forge.h"

#include "persistence/definitions/definitions_holder.h"
#include "platform/random/random.h"
#include "tests/support/economy_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Code = Definitions::AttributeCode;

// Drives enchanting, table upgrades and synthesis through the same commands a client sends, then
// checks both the events sent back and the rows left in the database. Chance is made exact by
// probing: a helper tries seeds on a private generator until the first draws suit the case, and
// the shared generator gets that seed just before the command runs. This holds only while the
// forge makes those draws first and in the same order. Each case selects a character with its own
// items and gold, and the helpers settle all pending work before anything is asserted.
class ForgeTest : public EconomyFixture {
protected:
    int IndexOf(int prototype, int nth = 0) const {
        int seen = 0;
        // The short circuit advances the count only on a matching prototype, so nth = 1 gives the
        // second item of that type, not the second property.
        for (const auto& p : Holder()->properties)
            if (p->Prototype == prototype && seen++ == nth) return p->Index;
        // With no match the index is 0, and the command is still sent with it.
        return 0;
    }
    // A seed whose first draws satisfy the predicate: an integer roll for
    // upgrades, two floats for enchants.
    static std::uint64_t RollSeed(const std::function<bool(int)>& wanted) {
        // The search has no upper bound: a predicate that no roll can meet would hang the test
        // rather than fail it.
        for (std::uint64_t seed = 1;; ++seed) {
            Random probe(seed);
            if (wanted(probe.Range(0, 100))) return seed;
        }
    }
    static std::uint64_t DrawSeed(const std::function<bool(float, float)>& wanted) {
        for (std::uint64_t seed = 1;; ++seed) {
            Random probe(seed);
            // The draws go into named locals because C++ leaves the evaluation order of call
            // arguments open; drawn inside the call, p and q could swap. The float arguments also
            // matter, since integers would select the other kind of roll.
            const float p = probe.Range(0.0f, 1.0f);
            const float q = probe.Range(0.0f, 1.0f);
            if (wanted(p, q)) return seed;
        }
    }
    void Forge(int prototype, std::uint64_t seed) {
        // Seeding comes last before the command, as any draw in between would shift the sequence
        // the probe found.
        Random::Shared().Seed(seed);
        ShankItemCommand command;
        command.Index = IndexOf(prototype);
        command.Execute(connection);
        SettleAll();
    }
    void Synthesise(int index1, int index2, bool emp, bool shank, int price = 0) {
        MakeSintezCommand command;
        command.Index1 = index1;
        command.Index2 = index2;
        command.useEmp = emp;
        command.useShank = shank;
        command.Price = price;
        command.Execute(connection);
        SettleAll();
    }
};

TEST_F(ForgeTest, TheSecondDrawPicksTheStep) {
    struct Case {
        bool success;
        float q;
        int step;
    };
    // The 0.6 case fixes the boundary: it still gives one step, while 0.7 gives two. A failure
    // uses the same scale with the sign turned.
    for (auto c : {Case{true, 0.95f, 3}, Case{true, 0.7f, 2}, Case{true, 0.5f, 1}, Case{true, 0.6f, 1},
                   Case{false, 0.95f, -3}, Case{false, 0.7f, -2}, Case{false, 0.1f, -1}})
        EXPECT_EQ(document->ShankChances.Step(c.success, c.q), c.step) << c.q;
}

TEST_F(ForgeTest, EnchantUsesTheRowOfTheNextLevelOrTheLast) {
    // p 0.5: below row 1's chance 1.0, above the last row's 0.2.
    const auto seed = DrawSeed([](float p, float q) { return p > 0.45f && p < 0.55f && q < 0.5f; });
    struct Case {
        int shank, result, level;
    };
    int n = 0;
    // Level 0 reads row 1 and succeeds, going to 1. Level 9 has no row of its own, so the last
    // row's 0.2 applies, p near 0.5 fails, and the item drops to 8. With q below 0.5 both move by
    // one step.
    for (auto c : {Case{0, 1, 1}, Case{9, -1, 8}}) {
        auto who = Select(fmt::format("Row{}", n++), {{CommonSword, 1, 0, c.shank}}, 150);
        Forge(CommonSword, seed);
        auto answers = Events<ShankResponseEvent>();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0]->Responce, c.result);
        // An enchant reports its step in the response and leaves item and amount at -1; only an
        // upgrade fills them.
        EXPECT_EQ(answers[0]->item, -1);
        EXPECT_EQ(answers[0]->amount, -1);
        EXPECT_EQ(StoredItems(who->ID), std::vector<std::string>{fmt::format("1001 1 0 {} 0", c.level)});
        // An enchant costs 100 of the 150 gold, whether it succeeds or fails.
        EXPECT_EQ(StoredBalances(who->ID), "50 0");
        EXPECT_EQ(Statistic(who->ID, "totalSuccessedShanks"), c.result > 0 ? 1 : 0);
    }
}

TEST_F(ForgeTest, AFailureNeverGoesBelowZero) {
    // Level 1 uses row 2 (chance 0.8): p above it fails, q above 0.9 draws -3.
    const auto seed = DrawSeed([](float p, float q) { return p > 0.85f && q > 0.92f; });
    auto who = Select("Floor", {{CommonSword, 1, 0, 1}}, 100);
    Forge(CommonSword, seed);
    auto answers = Events<ShankResponseEvent>();
    ASSERT_EQ(answers.size(), 1u);
    // The answer carries the step as drawn, -3, although the stored level only falls from 1 to 0.
    EXPECT_EQ(answers[0]->Responce, -3);
    EXPECT_EQ(StoredItems(who->ID), std::vector<std::string>{"1001 1 0 0 0"});
    EXPECT_EQ(Statistic(who->ID, "totalSuccessedShanks"), 0);
}

TEST_F(ForgeTest, NoGoldOrNoItemAnswersNothingAndChargesNothing) {
    // 99 gold is one short of the price of an enchant.
    auto who = Select("Poor", {{CommonSword}}, 99);
    Forge(CommonSword, 1);
    ShankItemCommand missing;
    missing.Index = 77;
    missing.Execute(connection);
    SettleAll();
    EXPECT_TRUE(Events<ShankResponseEvent>().empty());
    EXPECT_EQ(StoredBalances(who->ID), "99 0");
    EXPECT_EQ(StoredItems(who->ID), std::vector<std::string>{"1001 1 0 0 0"});
}

TEST_F(ForgeTest, UpgradesDrawFromTheTable) {
    struct Case {
        int prototype, amount;
        std::function<bool(int)> roll;
        std::string balances;
        std::vector<std::string> items;
        int item, pieces;
        bool reset;
    };
    int n = 0;
    for (const auto& c : {
             // 50/50: r up to 50 gives 1000 gold, from 51 the other type; a last piece resets the window.
             Case{HalfTable, 1, [](int r) { return r == 50; }, "1100 0", {}, 89, 1000, true},
             Case{HalfTable, 1, [](int r) { return r == 51; }, "100 0", {"403 1 0 0 0"}, Card, 1, true},
             Case{HalfTable, 3, [](int r) { return r == 0; }, "1100 0", {"2001 2 0 0 0"}, 89, 1000, false},
             // Its own type with amount 1 leaves the item as it was.
             Case{SelfTable, 2, [](int) { return true; }, "100 0", {"2002 2 0 0 0"}, SelfTable, 1, false},
             // Chances short of the roll: the gold is spent, nothing else happens.
             Case{ShortTable, 1, [](int r) { return r > 30; }, "100 0", {"2003 1 0 0 0"}, -1, -1, false},
         }) {
        Select(fmt::format("Up{}", n++), {{c.prototype, c.amount}}, 150);
        Forge(c.prototype, RollSeed(c.roll));
        auto answers = Events<ShankResponseEvent>();
        ASSERT_EQ(answers.size(), 1u) << c.prototype;
        // The response is 3 for every upgrade, even when the table yields nothing, so the outcome
        // has to be read from item and amount.
        EXPECT_EQ(answers[0]->Responce, 3);
        EXPECT_EQ(answers[0]->item, c.item);
        EXPECT_EQ(answers[0]->amount, c.pieces);
        // An upgrade costs 50: 150 - 50 leaves 100, and a gold result adds 1000 to make 1100.
        EXPECT_EQ(StoredBalances(character->ID), c.balances);
        EXPECT_EQ(StoredItems(character->ID), c.items);
        EXPECT_EQ(Events<BlacksmithResetEvent>().size(), c.reset ? 1u : 0u);
    }
}

// Forging a worn item changes the attributes of a live character. Comparing them with a character
// loaded with the finished item shows an old bonus left in or a new one added twice.
TEST_F(ForgeTest, AWornItemForgedKeepsTheCharacterAsAFreshLoginWould) {
    const auto seed = DrawSeed([](float p, float q) { return p < 0.5f && q > 0.95f; });  // +3
    auto who = Select("Forged", {{RareSword, 1, RightHand, 0, {103}}}, 500);
    Forge(RareSword, seed);
    ASSERT_EQ(Events<ShankResponseEvent>().size(), 1u);
    EXPECT_EQ(StoredItems(who->ID), std::vector<std::string>{"1002 1 1 3 1"});
    // The same stored item loaded into a second character of the same class.
    auto fresh = Select("Fresh", {{RareSword, 1, RightHand, 3, {103}}});
    for (auto code : {Code::Strength, Code::_strength, Code::Constitution, Code::_constitution, Code::WeaponShank,
                      Code::Right_Hand})
        EXPECT_EQ(who->Attribute(code), fresh->Attribute(code)) << static_cast<int>(code);
}

TEST_F(ForgeTest, SynthesisCombinesTwoItems) {
    struct Case {
        int first, firstShank, second, secondShank;
        bool emp, shank;
        std::size_t bonuses;
        int resultType, resultShank;
        std::vector<std::string> leftOver;
    };
    int n = 0;
    for (const auto& c : {
             // Four distinct bonuses: three with the empower sphere, two without.
             Case{RareRing, 1, RareRing, 4, true, false, 3, RareRing, 1, {"404 10 0 0 0", "406 1 0 0 0"}},
             Case{RareRing, 1, RareRing, 4, false, false, 2, RareRing, 1,
                  {"404 10 0 0 0", "405 1 0 0 0", "406 1 0 0 0"}},
             // The enchant sphere keeps the higher level of the two.
             Case{RareRing, 1, RareRing, 4, false, true, 2, RareRing, 4, {"404 10 0 0 0", "405 1 0 0 0"}},
             Case{RareRing, 5, RareRing, 2, true, true, 3, RareRing, 5, {"404 10 0 0 0"}},
             // Two types give the first type, priced from both.
             Case{RareRing, 0, RareSword, 0, false, false, 2, RareRing, 0,
                  {"404 5 0 0 0", "405 1 0 0 0", "406 1 0 0 0"}},
         }) {
        // Two rings use 30 of the 40 material and leave 10; a ring with a sword uses 35 and leaves
        // 5. A sphere disappears only when its flag is set.
        Select(fmt::format("Synth{}", n++),
               {{c.first, 1, 0, c.firstShank, {101, 104}}, {c.second, 1, 0, c.secondShank, {107, 110}}, {Material, 40},
                {EmpowerSphere}, {EnchantSphere}});
        // A fixed seed keeps the run repeatable; the checks look at how many bonuses remain, not
        // which ones.
        Random::Shared().Seed(21);
        // Two items of one type need the second match, or both indexes would name the same item.
        // The price sent is 1, yet the material taken is 30 or 35.
        Synthesise(IndexOf(c.first, 0), IndexOf(c.second, c.first == c.second ? 1 : 0), c.emp, c.shank, 1);
        auto made = Events<MakeSintezEvent>();
        ASSERT_EQ(made.size(), 1u) << n;
        ASSERT_NE(made[0]->prop, nullptr);
        EXPECT_EQ(made[0]->prop->Prototype, c.resultType);
        EXPECT_EQ(made[0]->prop->Shank, c.resultShank);
        EXPECT_EQ(made[0]->prop->Bonuses.size(), c.bonuses);
        auto items = StoredItems(character->ID);
        auto expected = c.leftOver;
        expected.push_back(fmt::format("{} 1 0 {} {}", c.resultType, c.resultShank, c.bonuses));
        // The new item is appended last, so the list is sorted to match the order of the stored
        // rows.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(items, expected) << n;
    }
}

TEST_F(ForgeTest, SynthesisRefusals) {
    struct Case {
        std::vector<StoredItem> items;
        bool same;
    };
    int n = 0;
    // The second case has 29 material, one less than the 30 two rings cost.
    for (const auto& c : {Case{{{RareRing, 2}, {Material, 40}}, true},          // an item with itself
                          Case{{{RareRing}, {RareRing}, {Material, 29}}, false}}) {  // too little material
        auto who = Select(fmt::format("NoSynth{}", n++), c.items);
        // Taken after the character is selected, so the comparison covers the items and the
        // material alike.
        const auto before = StoredItems(who->ID);
        Synthesise(IndexOf(RareRing, 0), c.same ? IndexOf(RareRing, 0) : IndexOf(RareRing, 1), true, true, 0);
        EXPECT_TRUE(Events<MakeSintezEvent>().empty());
        EXPECT_EQ(StoredItems(who->ID), before);
    }
}

}  // namespace

// Chests, free lots, daily gifts, VIP and the battle pass against the real
// stand-in and database: what each pays, that it pays once, and that a
// refused or failed one pays nothing.

#include "core/managers_container.h"
#include "core/purchase_verifier.h"
#include "core/scheduler.h"
#include "core/tools.h"
#include "economy/battlepass.h"
#include "economy/messages/battlepass.h"
#include "economy/messages/chests.h"
#include "economy/messages/gifts.h"
#include "economy/messages/vip.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "persistence/requests.h"
#include "platform/http/http.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"
#include "platform/random/random.h"
#include "tests/support/economy_fixture.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include "matchmaking/messages/arena.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <set>
#include <thread>

namespace {

// Sends the commands that open chests, claim lots and gifts, buy VIP time and products and take
// battle pass steps, then compares the events sent back with the stored balances, items and
// counters. SetUp writes the game data for these commands into the shared document, and a test may
// change it before it sends. Draws become predictable by seeding the shared generator just before
// a command. Select gives a test a new character; SettleAll lets pending work finish before the
// database is read. ChestOperationsTest builds on this and runs each paying operation with its
// back end calls failing.
class ChestsTest : public EconomyFixture {
protected:
    // Chest items and the chests they open.
    enum Chests {
        // The cards, the sword and the staff are not chests but share the numbering of item types.
        // The contents are separate rows, 901 to 904, which an item type names in its Reward.
        MixedChest = 3001, GoldChest = 3002, EmptyChest = 3003, PairChest = 3004, BuyableChest = 3006,
        UnsoldChest = 3007, FreeChest = 3008, BossCard = 3005, NoLevelCard = 3009, MorphSword = 3010, Staff = 512
    };
    // Categories and products have separate tables; receipts spell the product number out, so
    // product13 is PaidGold and product15 is CrystalGold.
    enum VipIds { OpenCategory = 1, PvPCategory = 2, OddCategory = 3, FreeGold = 11, FreePotion = 12,
                  PaidGold = 13, FreeLocked = 14, CrystalGold = 15, FreeCostly = 16, PaidPotion = 17 };

    void SetUp() override {
        EconomyFixture::SetUp();
        if (HasFatalFailure()) return;
        // Now() reads the time from the scheduler, so it has to be registered before a test asks
        // for it.
        ManagersContainer::RegisterManager(std::make_unique<Managers::Scheduler>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::Battlepass>());
        auto& d = *document;
        for (const auto& key : OwnKeys) {
            Definitions::Statistic s;
            // The number is the list's length before the push plus one, so the four keys get
            // consecutive numbers after the existing rows.
            s.ID = static_cast<int>(d.Statistics.size()) + 1;
            s.Key = key;
            d.Statistics.push_back(s);
        }
        // The returned reference points into ItemTypes. Each caller finishes with it before the
        // next row is added, since a push may move the elements.
        const auto type = [&](int id, const char* word, int chest, int stack = 99) -> Definitions::ItemType& {
            Definitions::ItemType t;
            t.ID = id;
            t.Itemtype = word;
            t.Rarity = "common";
            t.StackSize = stack;
            t.Reward = chest;
            d.ItemTypes.push_back(t);
            return d.ItemTypes.back();
        };
        type(MixedChest, "chest", 901);
        type(GoldChest, "chest", 902);
        type(EmptyChest, "chest", 903);
        // Level rows: the last matching one wins over the type's own chest.
        auto& pair = type(PairChest, "chest", 999);
        // For a new character the first two rows match and 904 wins as the later one. The 901 row
        // serves levels 50 to 60 only, and the type's own 999 is not among the chests added here,
        // so falling back to it would show.
        for (auto [lo, hi, chest] : {std::tuple{0, 100, 902}, std::tuple{0, 100, 904}, std::tuple{50, 60, 901}}) {
            Definitions::ItemTypeLevelReward r;
            r.MinLevel = lo;
            r.MaxLevel = hi;
            r.Reward = chest;
            pair.Rewards.push_back(r);
        }
        auto& buyable = type(BuyableChest, "chest", 901);
        // Both the flag and a crystal price are needed for a sale. The two rows that follow each
        // have one of them, and BuyingChestsTakesTheirCrystalsOnce expects both to be refused.
        buyable.FreeBuy = true;
        buyable.CrystalCost = 4;
        type(UnsoldChest, "chest", 901).CrystalCost = 4;
        type(FreeChest, "chest", 901).FreeBuy = true;
        type(BossCard, "BossCard", 0, 10).CrystalCost = 50;
        type(NoLevelCard, "BossCard", 0, 10).CrystalCost = 50;
        // A warlock, class 11 in the draw test, gets the staff in place of this sword; class 10
        // keeps the sword.
        type(MorphSword, "sword", 0, 1).WarlockMorph = Staff;
        type(Staff, "staff", 0, 1);
        // The three chest items handed out for places in a finished battle: 448 for the first, 447
        // for the second, 446 for the third and fourth.
        for (int fixed : {446, 447, 448}) type(fixed, "chest", 901);
        Definitions::MapLevel boss;
        boss.ID = 45;
        // This link makes BossCard buyable. NoLevelCard has the same type and price, but no map
        // level names it.
        boss.unlockItem = BossCard;
        d.MapLevels.push_back(boss);

        // Two draws at equal weight, each either 10 gold (item 89) or 2 pieces of Material, so a
        // seed can give gold twice, one of each or Material twice.
        AddChest(901, 2, 2, {{11, 0.5f, {{89, 10, 10}}}, {12, 0.5f, {{Material, 2, 2}}}});
        AddChest(902, 1, 3, {{21, 0.5f, {{89, 100, 200}, {91, 1, 5}}}});
        // The category is filled, but with 0 draws at both ends nothing comes out of it.
        AddChest(903, 0, 0, {{31, 1.0f, {{89, 10, 10}}}});
        // Three draws from a single category with two kinds of item, so a kind is bound to repeat.
        // The pairing test needs that.
        AddChest(904, 3, 3, {{41, 1.0f, {{Material, 1, 1}, {CommonSword, 1, 1}}}});
        d.Classes[0].ClassRewards.push_back(ClassRow(0, 100, 901));
        d.Classes[1].ClassRewards.push_back(ClassRow(50, 60, 901));

        Definitions::Lang gold;
        gold.Key = "item_prototype_name_89";
        gold.Text = "Золото";
        gold.EnText = "Gold";
        d.Lang.push_back(gold);
        // Gold is 89 and crystals are 91. They are item types like the others, but their rewards
        // go to the balances and make no inventory item.
        for (int id : {89, 91}) {
            Definitions::ItemType t;
            t.ID = id;
            t.Itemtype = "currency";
            d.ItemTypes.push_back(t);
        }
        AddProperty(1, "totalNumberPvP", "gte", 10);
        // The condition of OddCategory. A character with 5 or 10 fights is not offered that
        // category.
        AddProperty(2, "totalNumberPvP", "between", 0);
        AddCategory(OpenCategory, {FreeGold, FreePotion, PaidGold, FreeCostly}, {});
        AddCategory(PvPCategory, {FreeLocked}, {1});
        AddCategory(OddCategory, {FreeLocked}, {2});
        AddProduct(FreeGold, 89, 500, 0, true, 7200);
        AddProduct(FreePotion, Potion, 2, 0, true, 3600);
        AddProduct(PaidGold, 89, 1000, 50, false, 0);
        // Listed only in the two categories that have conditions, so a new character without
        // fights cannot claim it.
        AddProduct(FreeLocked, 89, 700, 0, true, 3600);
        AddProduct(CrystalGold, 91, 30, 20, false, 0);
        // Marked free and priced at the same time. The product purchase must refuse it although
        // the character could pay the 10 crystals.
        AddProduct(FreeCostly, 89, 100, 10, true, 60);
        AddProduct(PaidPotion, Potion, 2, 5, false, 0);
        for (int i = 1; i <= 3; ++i) {
            Definitions::GloryLevels step;
            step.ID = i;
            // Steps at 100, 200 and 300 glory pay 10 crystals, 3 pieces of Material and 1000 gold.
            // The middle one is the step that needs an inventory item.
            step.Glory = i * 100;
            step.Reward = i == 1 ? 91 : i == 2 ? Material : 89;
            step.RewardAmount = i == 1 ? 10 : i == 2 ? 3 : 1000;
            d.GloryLevels.push_back(step);
        }
        Purchases::SetVerifier(std::make_unique<TestPurchaseVerifier>());
    }
    // A selected character that also counts what these commands count.
    std::shared_ptr<Entites::Character> Select(const std::string& name, const std::vector<StoredItem>& items,
                                               int gold = 0, int crystals = 0) {
        auto who = EconomyFixture::Select(name, items, gold, crystals);
        // The base selection does not know these keys, so their rows are created at 0 here; Count
        // and the counters summed in Once read them.
        for (const auto& key : OwnKeys) App::Manager<Managers::Statistics>()->CreateStatistic(account->ID, who->ID, key, 0);
        return who;
    }
    static inline const std::vector<std::string> OwnKeys = {"totalChestsOpened", "totalVipGifts", "totalLobbyGifts",
                                                            "totalNumberPvP"};

    void TearDown() override {
        // The verifier and the clock are global. Left as they are, they would carry over into the
        // next test; a null verifier brings back the shipped one, which refuses every receipt.
        Purchases::SetVerifier(nullptr);
        WallClock::UseSystem();
        EconomyFixture::TearDown();
    }

    struct Drop {
        int item, min, max, minEnhance = 0, maxEnhance = 0;
    };
    struct Category {
        int id;
        // A weight against the other categories. Lots() turns 0.5 into 50 and lifts 0.004, which
        // would come to less than one, to 1.
        float chance;
        std::vector<Drop> drops;
    };
    static Definitions::Chest MakeChest(int id, int min, int max, const std::vector<Category>& categories) {
        Definitions::Chest chest;
        chest.ID = id;
        chest.Min_Reward = min;
        chest.Max_Reward = max;
        for (const auto& c : categories) {
            Definitions::DropCategory category;
            category.ID = c.id;
            category.Chance = c.chance;
            category.Rarity = fmt::format("rarity{}", c.id);
            // Reward numbers start at ten times the category's number: category 12 gets 120, 121
            // and so on. They stay distinct as long as a category has at most ten drops.
            int rewardId = c.id * 10;
            for (const auto& drop : c.drops) {
                Definitions::Reward r;
                r.ID = rewardId++;
                r.Item = drop.item;
                r.MinAmount = drop.min;
                r.MaxAmount = drop.max;
                r.MinEnhance = drop.minEnhance;
                r.MaxEnhance = drop.maxEnhance;
                category.Items.push_back(r);
            }
            chest.DropCategory.push_back(category);
        }
        return chest;
    }
    void AddChest(int id, int min, int max, const std::vector<Category>& categories) {
        document->Rewards.push_back(MakeChest(id, min, max, categories));
    }
    static Definitions::ClassReward ClassRow(int lo, int hi, int chest) {
        Definitions::ClassReward r;
        r.MinLevel = lo;
        r.MaxLevel = hi;
        r.Chest = chest;
        return r;
    }
    void AddProperty(int id, const char* key, const char* condition, int value) {
        Definitions::VipProperty p;
        p.ID = id;
        p.Property = key;
        p.Condition = condition;
        p.Value = value;
        document->VipProperties.push_back(p);
    }
    // Without properties a category is open to everyone. With some, the character's statistics
    // have to meet them.
    void AddCategory(int id, std::vector<int> products, std::vector<int> properties) {
        Definitions::VipCategory c;
        c.ID = id;
        c.Products = std::move(products);
        c.Properties = std::move(properties);
        document->VipCategories.push_back(c);
    }
    // The delay is in seconds and counts from the claim: with 7200 the lot comes free two hours
    // later. Products that are not free pass 0.
    void AddProduct(int id, int item, int amount, int cost, bool free, int delay) {
        Definitions::VipProduct p;
        p.ID = id;
        p.Item = item;
        p.Amount = amount;
        p.Cost = cost;
        p.IsFree = free;
        p.IsFreeDelay = delay;
        document->VipProducts.push_back(p);
    }

    // A seed whose draw from the chest satisfies the predicate.
    std::uint64_t SeedWhere(int chestId, const std::function<bool(const std::vector<OpenChestCommand::RewardItem>&)>& ok,
                            int cls = 10) {
        const auto* chest = document->Rewards.Get(chestId);
        // Tries the seeds in order and returns the first that fits. The search itself draws from
        // the shared generator, so the caller has to seed again with the result before it sends
        // its command. When no seed fits, the test is marked failed but goes on with seed 1.
        for (std::uint64_t seed = 1; seed < 5000; ++seed) {
            Random::Shared().Seed(seed);
            if (ok(OpenChestCommand::OpenChest(cls, chest, 0))) return seed;
        }
        ADD_FAILURE() << "no seed";
        return 1;
    }
    static std::vector<int> Prototypes(const std::vector<OpenChestCommand::RewardItem>& rewards) {
        std::vector<int> p;
        for (const auto& r : rewards) p.push_back(r.Prototype);
        return p;
    }
    // With justOpen at -1 the command opens the chest item at the given inventory index. The class
    // chest tests pass 0 or more instead, and the value comes back in the answer's js.
    void Open(int index, int justOpen = -1) {
        OpenChestCommand c;
        c.Index = index;
        c.justOpen = justOpen;
        // The sent place is 1 in every call, yet the rewards differ with LastBattlePlace: what the
        // server remembers counts, not what the client claims.
        c.place = 1;
        c.Execute(connection);
    }
    int IndexOf(int prototype) const {
        auto item = ItemOf(prototype);
        // -1 for a type the character does not hold, so opening the last piece a second time finds
        // no item.
        return item ? item->Index : -1;
    }
    int Count(const char* key) { return Statistic(character->ID, key); }
    // The stored free lots of the character, as the stand-in keeps them.
    nlohmann::json StoredLots() {
        auto rows = Rows("SELECT lots FROM webapi_freelots WHERE character_id = ?", {std::int64_t{character->ID}});
        // A character without a row reads as an empty object, so a lot that was never claimed and
        // one that was undone compare equal.
        return rows.empty() ? nlohmann::json::object() : nlohmann::json::parse(Db::ToText(*rows[0].Find("lots")));
    }
    void StoreLots(const nlohmann::json& lots) {
        // Writes past the server straight into the table, which lets a test put a lot's time into
        // the past instead of waiting for it.
        Exec("REPLACE INTO webapi_freelots (character_id, lots) VALUES (?, ?)", {std::int64_t{character->ID}, lots.dump()});
    }
    int Now() { return App::Manager<Managers::Scheduler>()->GetTime(); }
    // The arena ticket, 10 crystals each.
    void AddTicketType() {
        Definitions::ItemType ticket;
        ticket.ID = ArenaCardCommand::TicketPrototype;
        ticket.Itemtype = "nonBattle";
        ticket.Rarity = "common";
        ticket.StackSize = 99;
        ticket.CrystalCost = 10;
        document->ItemTypes.push_back(ticket);
    }
};

using RewardItem = OpenChestCommand::RewardItem;

TEST_F(ChestsTest, TheDrawFollowsTheGameData) {
    // 0.004 as hundredths is 0.4, which would leave the category out of every draw; the least
    // weight is 1.
    EXPECT_EQ(MakeChest(1, 1, 1, {{1, 0.004f, {}}}).DropCategory[0].Lots(), 1);
    EXPECT_EQ(MakeChest(1, 1, 1, {{1, 0.5f, {}}}).DropCategory[0].Lots(), 50);
    struct Case {
        const char* name;
        Definitions::Chest chest;
        int cls, modifier;
        std::function<void(const std::vector<RewardItem>&)> check;
    };
    // The ends of the ranges differ. The number of draws includes its upper end, so 1 to 3 can
    // give 3, while enhancement 1 to 3 gives 1 or 2. A modifier adds its percentage: 3 plus 50
    // percent is 4.5, paid as 5. Item 0 is a blank that takes a draw and gives nothing.
    const std::vector<Case> cases = {
        {"both ends of the draw count", MakeChest(1, 1, 3, {{1, 1.0f, {{Material, 1, 1}}}}), 10, 0,
         [](const auto& r) { EXPECT_TRUE(r.size() >= 1 && r.size() <= 3); }},
        {"0/0 draws nothing", MakeChest(1, 0, 0, {{1, 1.0f, {{Material, 1, 1}}}}), 10, 0,
         [](const auto& r) { EXPECT_TRUE(r.empty()); }},
        {"enhancement from MinEnhance below MaxEnhance", MakeChest(1, 1, 1, {{1, 1.0f, {{CommonSword, 1, 1, 1, 3}}}}),
         10, 0, [](const auto& r) { ASSERT_EQ(r.size(), 1u); EXPECT_TRUE(r[0].Ench == 1 || r[0].Ench == 2) << r[0].Ench; }},
        {"no enhancement with MaxEnhance 0", MakeChest(1, 1, 1, {{1, 1.0f, {{CommonSword, 1, 1, 2, 0}}}}), 10, 0,
         [](const auto& r) { ASSERT_EQ(r.size(), 1u); EXPECT_EQ(r[0].Ench, 0); }},
        {"a warlock draws the morph with the drawn amounts", MakeChest(1, 1, 1, {{1, 1.0f, {{MorphSword, 2, 2}}}}), 11,
         0, [](const auto& r) { ASSERT_EQ(r.size(), 1u); EXPECT_EQ(r[0].Prototype, Staff); EXPECT_EQ(r[0].Amount, 2); }},
        {"a knight keeps the drawn type", MakeChest(1, 1, 1, {{1, 1.0f, {{MorphSword, 1, 1}}}}), 10, 0,
         [](const auto& r) { ASSERT_EQ(r.size(), 1u); EXPECT_EQ(r[0].Prototype, MorphSword); }},
        {"modifier 50 turns 3 into 5", MakeChest(1, 1, 1, {{1, 1.0f, {{89, 3, 3}}}}), 10, 50,
         [](const auto& r) { ASSERT_EQ(r.size(), 1u); EXPECT_EQ(r[0].Amount, 5); }},
        {"item 0 uses up its draw", MakeChest(1, 2, 2, {{1, 1.0f, {{0, 1, 1}}}}), 10, 0,
         [](const auto& r) { EXPECT_TRUE(r.empty()); }},
        {"the category's rarity", MakeChest(1, 1, 1, {{7, 1.0f, {{91, 1, 1}}}}), 10, 0,
         [](const auto& r) { ASSERT_EQ(r.size(), 1u); EXPECT_EQ(r[0].Rarity, "rarity7"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each check must hold whatever is drawn, so it runs over 40 seeds and not just one lucky
        // draw.
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            Random::Shared().Seed(seed);
            c.check(OpenChestCommand::OpenChest(c.cls, &c.chest, c.modifier));
        }
    }
    // Over many draws a weight of 1 against 50 still comes up, and the
    // enhancement takes both of its values.
    auto rare = MakeChest(1, 1, 1, {{1, 0.004f, {{91, 1, 1}}}, {2, 0.5f, {{89, 1, 1}}}});
    auto enhanced = MakeChest(1, 1, 1, {{1, 1.0f, {{CommonSword, 1, 1, 1, 3}}}});
    std::set<int> seen, enhancements;
    // The rare category holds 1 lot of 51, so about 39 hits can be expected in 2000 draws. The
    // seeds are the same in each run, so the outcome does not vary.
    for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
        Random::Shared().Seed(seed);
        seen.insert(OpenChestCommand::OpenChest(10, &rare, 0)[0].Prototype);
        enhancements.insert(OpenChestCommand::OpenChest(10, &enhanced, 0)[0].Ench);
    }
    EXPECT_EQ(seen, (std::set<int>{89, 91}));
    EXPECT_EQ(enhancements, (std::set<int>{1, 2}));
    // A chest number that is not in the game data ends up as a null pointer, which has to draw
    // nothing.
    EXPECT_TRUE(OpenChestCommand::OpenChest(10, nullptr, 0).empty());
}

TEST_F(ChestsTest, OpeningAChestItemPaysItsRewardsOnceAndUsesOnePiece) {
    struct Case {
        const char* name;
        int chest;
        std::function<bool(const std::vector<RewardItem>&)> draw;
        // Whether an answer is sent. A chest that gave nothing sends none, but its piece is still
        // used up and the opening still counts.
        bool answered;
    };
    const std::vector<Case> cases = {
        {"gold and material", MixedChest,
         [](const auto& r) { return Prototypes(r) == std::vector<int>{89, Material}; }, true},
        {"gold and crystals only", GoldChest,
         [](const auto& r) { return Prototypes(r) == std::vector<int>{89, 91}; }, true},
        {"nothing at all", EmptyChest, [](const auto&) { return true; }, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto who = Select(fmt::format("Opener{}", n++), {{c.chest, 2}});
        // The same lookup the opening relies on: the item type names the chest row in its Reward.
        const auto* chest = document->Rewards.Get(document->ItemTypes.Get(c.chest)->Reward);
        const auto seed = SeedWhere(chest->ID, c.draw);
        Random::Shared().Seed(seed);
        auto expected = OpenChestCommand::OpenChest(10, chest, 0);
        // The line above used up the draws of this seed. Seeding again makes the command draw the
        // same rewards, so expected can be compared with the answer and the balances.
        Random::Shared().Seed(seed);
        Open(IndexOf(c.chest));
        SettleAll();
        auto answers = Events<SetChestRewardsEvent>();
        ASSERT_EQ(answers.size(), c.answered ? 1u : 0u);
        int gold = 0, crystals = 0, material = 0;
        // The same item can come up in more than one draw, so the amounts are summed before they
        // are compared.
        for (const auto& r : expected) {
            if (r.Prototype == 89) gold += r.Amount;
            else if (r.Prototype == 91) crystals += r.Amount;
            else material += r.Amount;
        }
        if (c.answered) {
            EXPECT_EQ(Prototypes(answers[0]->rewards), Prototypes(expected));
            EXPECT_EQ(answers[0]->js, -1);
            for (const auto& r : answers[0]->rewards) {
                // Each item reward shows the stored item made for it; currencies none.
                if (r.Prototype == Material) {
                    ASSERT_NE(r.item, nullptr);
                    EXPECT_EQ(r.item->Prototype, Material);
                    EXPECT_GT(r.item->ID, 0);
                } else {
                    EXPECT_EQ(r.item, nullptr);
                }
            }
        }
        EXPECT_EQ(StoredBalances(who->ID), fmt::format("{} {}", gold, crystals));
        // The character started with two pieces of the chest, so one is left.
        std::vector<std::string> items = {fmt::format("{} 1 0 0 0", c.chest)};
        if (material > 0) items.push_back(fmt::format("{} {} 0 0 0", int(Material), material));
        // The lists are compared in text order, in which a line starting with 3001 comes before
        // one starting with 404.
        std::sort(items.begin(), items.end());
        EXPECT_EQ(StoredItems(who->ID), items);
        EXPECT_EQ(Count("totalChestsOpened"), 1);
    }
}

TEST_F(ChestsTest, EachRewardIsPairedWithTheItemMadeForItsOwnPrototype) {
    // The last matching level row chooses the chest of three draws of A or B.
    auto who = Select("Pairs", {{PairChest, 1}});
    // Material drawn twice and the sword last: pairing rewards with items by position would give
    // the sword to the second reward.
    const auto seed =
        SeedWhere(904, [](const auto& r) { return Prototypes(r) == std::vector<int>{Material, Material, CommonSword}; });
    Random::Shared().Seed(seed);
    Open(IndexOf(PairChest));
    SettleAll();
    auto answers = Events<SetChestRewardsEvent>();
    ASSERT_EQ(answers.size(), 1u);
    const auto& r = answers[0]->rewards;
    ASSERT_EQ(r.size(), 3u);
    ASSERT_TRUE(r[0].item && r[1].item && r[2].item);
    EXPECT_EQ(r[0].item->Prototype, Material);
    // Both draws of one piece went into the same stack. The two rewards therefore show the same
    // item, with the full amount of 2 and one index.
    EXPECT_EQ(r[0].item->Amount, 2);
    EXPECT_EQ(r[1].item->Index, r[0].item->Index);
    EXPECT_EQ(r[2].item->Prototype, CommonSword);
    auto stored = StoredItems(who->ID);
    ASSERT_EQ(stored.size(), 2u);
    // Only the beginning is compared, because the last field of a sword's line is a rolled bonus.
    EXPECT_EQ(stored[0].rfind(fmt::format("{} 1 0 0 ", int(CommonSword)), 0), 0u) << stored[0];
    EXPECT_EQ(stored[1], fmt::format("{} 2 0 0 0", int(Material)));
}

TEST_F(ChestsTest, RefusedOpeningsChangeNothing) {
    auto who = Select("Nothing", {{CommonSword, 1}, {MixedChest, 1}});
    const auto start = StoredItems(who->ID);
    Open(999);                       // no item of that index
    Open(IndexOf(CommonSword));      // a type without a chest
    Open(0, 5);                      // a class chest without a finished battle
    who->LastBattlePlace = 1;
    Open(0, 5);                      // a finished battle whose unlock was not paid
    // Battle and unlock are now both in place, so the missing class row is the reason left. Even
    // first place, which pays set items, needs a row for the level.
    document->Classes[0].ClassRewards.clear();
    who->ChestUnlockPaid = true;
    Open(0, 5);                      // no class row for the level
    SettleAll();
    EXPECT_TRUE(Events<SetChestRewardsEvent>().empty());
    EXPECT_EQ(StoredItems(who->ID), start);
    EXPECT_EQ(Count("totalChestsOpened"), 0);
}

TEST_F(ChestsTest, TheClassRewardChestOpensOnlyAfterItsUnlockWasPaid) {
    AddTicketType();
    // A negative option spends that many tickets, while 1 pays the price of one ticket, 10
    // crystals, without adding a ticket to the inventory.
    const auto pay = [&](int option) {
        ArenaCardCommand c;
        c.Option = option;
        c.Execute(connection);
        SettleAll();
    };
    const auto shown = [&] { return Events<SetChestRewardsEvent>().size(); };
    struct Case {
        const char* what;
        std::vector<StoredItem> items;
        int crystals, option;
        std::string balances;
        std::vector<std::string> stored;
    };
    // Each case pays twice, the first time for nothing: 3 tickets less 2 leave one, and 20
    // crystals less 2 times 10 leave none. 403 and 448 are the items for first place.
    const std::vector<Case> cases = {
        {"a spent ticket", {{ArenaCardCommand::TicketPrototype, 3}}, 0, -1, "0 0",
         {"385 1 0 0 0", "403 1 0 0 0", "448 1 0 0 0"}},
        {"one ticket's price", {}, 20, 1, "0 0", {"403 1 0 0 0", "448 1 0 0 0"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto who = Select(fmt::format("Unlock{}", n++), c.items, 0, c.crystals);
        // Paid before any battle finished: no chest is unlocked.
        pay(c.option);
        // The battle ends after the first payment. Had that payment been remembered, the opening
        // that follows would succeed.
        who->LastBattlePlace = 1;
        Open(0, 7);
        SettleAll();
        EXPECT_EQ(shown(), 0u) << "a finished battle alone opens nothing";
        pay(c.option);
        Open(0, 7);
        SettleAll();
        EXPECT_EQ(shown(), 1u);
        // The first opening used up the battle and its payment, so the same request now finds
        // nothing.
        Open(0, 7);
        SettleAll();
        EXPECT_EQ(shown(), 1u) << "once";
        EXPECT_EQ(StoredBalances(who->ID), c.balances);
        EXPECT_EQ(StoredItems(who->ID), c.stored);
    }
}

TEST_F(ChestsTest, TheClassRewardChestSentRightAfterItsUnlockOpensOnceTheUnlockSettles) {
    AddTicketType();
    // The results window sends the spend and the open together.
    for (int option : {-1, 1}) {
        SCOPED_TRACE(option);
        // One ticket and 10 crystals are enough for either way of paying, exactly once.
        auto who = Select(fmt::format("Together{}", option + 1), {{ArenaCardCommand::TicketPrototype, 1}}, 0, 10);
        who->LastBattlePlace = 1;
        ArenaCardCommand unlock;
        unlock.Option = option;
        unlock.Execute(connection);
        // Sent before the payment has settled: the opening has to wait for it. Refusing at once
        // would cost the player the chest already paid for.
        Open(0, 7);
        SettleAll();
        EXPECT_EQ(Events<SetChestRewardsEvent>().size(), 1u);
        std::vector<std::string> stored{"403 1 0 0 0", "448 1 0 0 0"};
        // Paying with crystals leaves the ticket in the inventory. It goes to the front because
        // the list is in text order.
        if (option == 1) stored.insert(stored.begin(), "385 1 0 0 0");
        EXPECT_EQ(StoredItems(who->ID), stored);
        Open(0, 7);
        SettleAll();
        EXPECT_EQ(Events<SetChestRewardsEvent>().size(), 1u) << "once";
    }
}

TEST_F(ChestsTest, TheClassRewardChestOpensOncePerFinishedBattle) {
    struct Case {
        int place;
        std::vector<int> items;
    };
    // Places 1 to 4 give a chest item by rank and one piece of 403. From place 5 on there is
    // nothing, but the battle is used up and the opening is counted all the same.
    const std::vector<Case> cases = {
        {1, {448, 403}}, {2, {447, 403}}, {3, {446, 403}}, {4, {446, 403}}, {5, {}}, {8, {}}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        auto who = Select(fmt::format("Placed{}", n++), {});
        who->LastBattlePlace = c.place;
        who->ChestUnlockPaid = true;
        Open(0, 7);
        SettleAll();
        auto answers = Events<SetChestRewardsEvent>();
        ASSERT_EQ(answers.size(), c.items.empty() ? 0u : 1u);
        if (!c.items.empty()) {
            EXPECT_EQ(Prototypes(answers[0]->rewards), c.items);
            EXPECT_EQ(answers[0]->js, 7);
        }
        // The place is cleared by the opening, also when nothing was paid. This is what stops the
        // second request below.
        EXPECT_FALSE(who->LastBattlePlace.has_value());
        EXPECT_EQ(Count("totalChestsOpened"), 1);
        const auto after = StoredItems(who->ID);
        EXPECT_EQ(after.size(), c.items.size());
        // A second opening without a new battle gives nothing.
        peer->events.clear();
        Open(0, 7);
        SettleAll();
        EXPECT_TRUE(Events<SetChestRewardsEvent>().empty());
        EXPECT_EQ(StoredItems(who->ID), after);
    }
    // Another finished battle allows it again; place 0 draws the class chest.
    auto who = Select("Again", {});
    who->LastBattlePlace = 1;
    who->ChestUnlockPaid = true;
    Open(0, 1);
    SettleAll();
    // Place 0 is the case in which the class row's chest 901 is drawn instead of the set items for
    // a rank.
    who->LastBattlePlace = 0;
    who->ChestUnlockPaid = true;
    const auto seed = SeedWhere(901, [](const auto& r) { return Prototypes(r) == std::vector<int>{89, 89}; });
    Random::Shared().Seed(seed);
    Open(0, 1);
    SettleAll();
    EXPECT_EQ(Events<SetChestRewardsEvent>().size(), 2u);
    // Two gold draws of 10 each from the second opening; the first, for place 1, paid items only.
    EXPECT_EQ(StoredBalances(who->ID), "20 0");
    EXPECT_EQ(Count("totalChestsOpened"), 2);
}

TEST_F(ChestsTest, BuyingChestsTakesTheirCrystalsOnce) {
    struct Case {
        int prototype, option, crystals;
        std::string balances;
        std::vector<std::string> items;
    };
    // The option chooses the number of pieces: 3 means 25, 2 means 5, and 7, which is no known
    // pack, means one. At 4 crystals a piece 25 cost 100, leaving 20 of 120; 5 cost 20, leaving
    // 100; one leaves 116. With 99 the big pack is refused whole.
    const std::vector<Case> cases = {
        {BuyableChest, 3, 120, "0 20", {"3006 25 0 0 0"}},
        {BuyableChest, 2, 120, "0 100", {"3006 5 0 0 0"}},
        {BuyableChest, 7, 120, "0 116", {"3006 1 0 0 0"}},
        {BuyableChest, 3, 99, "0 99", {}},       // short of crystals
        {UnsoldChest, 1, 120, "0 120", {}},      // not for sale
        {FreeChest, 1, 120, "0 120", {}},        // no price
        {89, 1, 120, "0 120", {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} option {}", c.prototype, c.option));
        auto who = Select(fmt::format("Buyer{}", n++), {}, 0, c.crystals);
        BuyChestsCommand buy;
        buy.Prototype = c.prototype;
        buy.Option = c.option;
        buy.Execute(connection);
        SettleAll();
        EXPECT_EQ(StoredBalances(who->ID), c.balances);
        EXPECT_EQ(StoredItems(who->ID), c.items);
    }
    // Two purchases in one frame never spend more than there is.
    auto who = Select("TwoBuys", {}, 0, 120);
    // Each purchase costs 100 of the 120. The second has to see the crystals of the first as gone
    // although nothing has settled yet.
    for (int i = 0; i < 2; ++i) {
        BuyChestsCommand buy;
        buy.Prototype = BuyableChest;
        buy.Option = 3;
        buy.Execute(connection);
    }
    SettleAll();
    EXPECT_EQ(StoredBalances(who->ID), "0 20");
    EXPECT_EQ(StoredItems(who->ID), std::vector<std::string>{"3006 25 0 0 0"});
}

TEST(FreeLots, TheWaitOfTheVipWidget) {
    const int now = 100000;
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> lots;
        std::size_t free;
        float expected;
    };
    // -1 means that something can be claimed now: a free product that has no stored time, or a
    // time that is not after now. Otherwise the shortest wait counts, here 3600 of 3600 and 7200.
    // Without free products the answer is 1e10.
    const std::vector<Case> cases = {
        {"one claimed an hour ago with two hours' delay, one never", {{1, now + 3600}}, 2, -1},
        {"both running", {{1, now + 3600}, {2, now + 7200}}, 2, 3600},
        {"one due", {{1, now}, {2, now + 7200}}, 2, -1},
        {"no lots and no free products", {}, 0, 1e10f},
        {"no lots and a free product", {}, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreeChestResponce lots;
        for (auto [product, time] : c.lots) lots.lots[product] = time;
        EXPECT_EQ(AskFreeChestCommand::MinTime(lots, c.free, now), c.expected);
    }
    FreeChestResponce lots;
    lots.id = 5;
    lots.lots[1] = now - 1;
    lots.lots[2] = now + 60;
    // Times already past are left out, and the rest become seconds from now: now + 60 turns into
    // 60.
    auto pending = GetFreeChestsCommand::Pending(lots, now);
    EXPECT_EQ(pending.id, 5);
    ASSERT_EQ(pending.lots.size(), 1u);
    EXPECT_EQ(*pending.lots.Find(2), 60);
}

TEST_F(ChestsTest, AFreeLotIsClaimedOncePerDelay) {
    auto who = Select("Lots", {});
    AskFreeChestCommand ask;
    ask.Execute(connection);
    SettleAll();
    auto asked = Events<AskFreeChestEvent>();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]->minTime, -1);
    // Claimed twice in one frame: paid once, the new time stored.
    for (int i = 0; i < 2; ++i) {
        // The second claim arrives before the first has stored its new time, so the stored record
        // alone could not stop it.
        BuyFreeChestCommand claim;
        claim.productID = FreeGold;
        claim.Execute(connection);
    }
    SettleAll();
    EXPECT_EQ(StoredBalances(who->ID), "500 0");
    EXPECT_EQ(Count("totalVipGifts"), 1);
    EXPECT_EQ(Statistic(who->ID, "totalEarnedGold"), 500);
    auto lots = StoredLots();
    ASSERT_TRUE(lots.contains(std::to_string(FreeGold)));
    // The record keeps a point in time, claim plus 7200 seconds. The tolerance covers the seconds
    // that pass during the test.
    EXPECT_NEAR(lots[std::to_string(FreeGold)].get<int>(), Now() + 7200, 5);
    peer->events.clear();
    GetFreeChestsCommand list;
    list.Execute(connection);
    SettleAll();
    auto listed = Events<GetFreeChestsEvent>();
    ASSERT_EQ(listed.size(), 1u);
    ASSERT_TRUE(listed[0]->cats);
    EXPECT_EQ(listed[0]->cats->id, who->ID);
    ASSERT_NE(listed[0]->cats->lots.Find(FreeGold), nullptr);
    // The client gets the wait that is left, not the stored point in time.
    EXPECT_NEAR(*listed[0]->cats->lots.Find(FreeGold), 7200, 5);
    // Later, before the delay passed: nothing; after it: paid again.
    BuyFreeChestCommand again;
    again.productID = FreeGold;
    again.Execute(connection);
    SettleAll();
    EXPECT_EQ(StoredBalances(who->ID), "500 0");
    // Puts the lot's time one second into the past, as if the two hours had gone by.
    StoreLots({{std::to_string(FreeGold), Now() - 1}});
    again.Execute(connection);
    SettleAll();
    EXPECT_EQ(StoredBalances(who->ID), "1000 0");
    EXPECT_EQ(Count("totalVipGifts"), 2);
    // An item lot goes to the inventory.
    BuyFreeChestCommand potion;
    potion.productID = FreePotion;
    potion.Execute(connection);
    SettleAll();
    EXPECT_EQ(StoredItems(who->ID), std::vector<std::string>{"43 2 0 0 0"});
}

TEST_F(ChestsTest, OnlyAFreeProductOfAnAvailableCategoryIsClaimed) {
    auto who = Select("NoLots", {});
    // Three reasons to refuse: a product that is not free, one whose category's condition is not
    // met, and a number that does not exist.
    for (int product : {int(PaidGold), int(FreeLocked), 999}) {
        SCOPED_TRACE(product);
        BuyFreeChestCommand claim;
        claim.productID = product;
        claim.Execute(connection);
        SettleAll();
        EXPECT_EQ(StoredBalances(who->ID), "0 0");
    }
    // The refusals come from the game data and the statistics alone, before the character's lots
    // are fetched.
    EXPECT_EQ(Calls("character/get_free_lots/"), 0);
    // A claim that fails at the store posts the old record back and pays nothing.
    root->Config.SettlementSeconds = 2.5;
    for (const char* failure : {"error?count=1&kind=string", "hold?count=1"}) {
        SCOPED_TRACE(failure);
        webapi->Control("reset");
        webapi->Control(fmt::format("{}&path=character/set_free_lots/", failure));
        BuyFreeChestCommand claim;
        claim.productID = FreeGold;
        claim.Execute(connection);
        Wait(4);
        webapi->Control("release");
        SettleAll();
        EXPECT_EQ(StoredBalances(who->ID), "0 0");
        // The record must be empty again. If the new time stayed, the lot would be blocked for two
        // hours without having paid.
        EXPECT_EQ(StoredLots(), nlohmann::json::object());
    }
    SettleAll();
    webapi->Control("reset");
    EXPECT_EQ(Count("totalVipGifts"), 0);
    BuyFreeChestCommand claim;
    claim.productID = FreeGold;
    claim.Execute(connection);
    SettleAll();
    EXPECT_EQ(StoredBalances(who->ID), "500 0") << "the lot is free again after the undo";
}

TEST_F(ChestsTest, TheDailyGift) {
    struct Case {
        const char* name;
        int tier, lateBy, item, amount;
        int nextTier, delay;
        std::string balances;
        std::vector<std::string> items;
    };
    // The second number says how many seconds late the gift is taken: 72000 are 20 hours, after
    // which the chain falls back to tier 1 while the waiting gift is still paid. Tier 10 is the
    // last and repeats.
    const std::vector<Case> cases = {
        {"tier 5 goes on to tier 6", 5, 0, 89, 500, 6, 560, "500 0", {}},
        {"tier 10 stays", 10, 0, 91, 7, 10, 960, "0 7", {}},
        {"taken 20 hours late, the chain restarts", 4, 72000, 89, 500, 1, 30, "500 0", {}},
        {"an item gift", 1, 0, int(Material), 3, 2, 50, "0 0", {"404 3 0 0 0"}},
    };
    int n = 0;
    const double start = WallClock::UtcNow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same faked time, which also lets the timestamps below be
        // compared exactly.
        WallClock::SetFake(start);
        auto& row = document->Gifts[0].Tiers[0].Rewards[0];
        row.Item = c.item;
        row.ItemAmount = c.amount;
        // Amounts that must not be paid. The gift is Item times ItemAmount, so 777 gold or 5
        // crystals in the balances would mean the wrong fields were read.
        row.Gold = 777;
        row.Crystal = 5;
        auto who = Select(fmt::format("Gifted{}", n++), {});
        // The character's state is a gift that is waiting: which reward it is, its tier, and the
        // time from which it may be taken.
        who->Gift = row.ID;
        who->GiftTier = c.tier;
        who->NextGift = Tools::GetCurrentTimestamp() - c.lateBy;
        GetDailyGiftCommand take;
        take.Execute(connection);
        // The second request comes in the same frame and must find the gift already taken: one
        // answer, one payment, one count.
        take.Execute(connection);
        SettleAll();
        auto answers = Events<SetDailyGiftEvent>();
        ASSERT_EQ(answers.size(), 1u);
        // The answer names the reward that comes next, together with its time, not the one just
        // paid.
        EXPECT_EQ(answers[0]->item, row.ID);
        EXPECT_EQ(who->GiftTier, c.nextTier);
        EXPECT_EQ(answers[0]->timestamp, Tools::GetCurrentTimestamp() + c.delay);
        EXPECT_EQ(StoredBalances(who->ID), c.balances);
        EXPECT_EQ(StoredItems(who->ID), c.items);
        EXPECT_EQ(Count("totalLobbyGifts"), 1);
        auto stored = Row(who->ID);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->NextGift, answers[0]->timestamp);
        EXPECT_EQ(stored->Gift, row.ID);
        // Not yet due: nothing.
        peer->events.clear();
        take.Execute(connection);
        SettleAll();
        EXPECT_TRUE(Events<SetDailyGiftEvent>().empty());
        EXPECT_EQ(StoredBalances(who->ID), c.balances);
    }
    // A level no gift serves ends the chain: item 0.
    document->Gifts[0].StartLevel = 50;
    auto who = Select("Bandless", {});
    who->Gift = document->Gifts[0].Tiers[0].Rewards[0].ID;
    who->NextGift = Tools::GetCurrentTimestamp() - 1;
    GetDailyGiftCommand take;
    take.Execute(connection);
    SettleAll();
    auto answers = Events<SetDailyGiftEvent>();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->item, 0);
}

TEST_F(ChestsTest, VipTimeOnlyForAVerifiedReceiptUsedOnce) {
    const int day = 86400;
    struct Case {
        const char* name;
        int vip, leftBefore;
        std::string receipt;
        int leftAfter;  // -1: unchanged
    };
    // Index 0, 1 and 2 stand for 15, 30 and 90 days, and the receipt must name the same index.
    // Time still left is kept, 10 plus 30 making 40, while time that has run out is not charged:
    // one day overdue plus 15 gives 15, not 14. The used receipt is sent by another character than
    // the first time and is refused even so.
    const std::vector<Case> cases = {
        {"ended yesterday, 15 days", 0, -day, "test:vip0:nonce-0001", 15 * day},
        {"10 days left and 30 more", 1, 10 * day, "test:vip1:nonce-0002", 40 * day},
        {"90 days", 2, 0, "test:vip2:nonce-0003", 90 * day},
        {"no receipt", 0, 0, "", -1},
        {"a receipt of another duration", 0, 0, "test:vip1:nonce-0004", -1},
        {"a short nonce", 0, 0, "test:vip0:short", -1},
        {"a used receipt", 0, 0, "test:vip0:nonce-0001", -1},
        {"an index out of range", 3, 0, "test:vip3:nonce-0005", -1},
        {"a negative index", -1, 0, "test:vip-1:nonce-0006", -1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto who = Select(fmt::format("Vip{}", n++), {});
        const int before = Now() + c.leftBefore;
        who->model->VipEnds = before;
        // Memory and database get the same end time, so an unchanged value can be told from one
        // that was set in only one place.
        App::Manager<Managers::Database>()->SetCharacterVIP(who->ID, before);
        BuyVipCommand buy;
        buy.vip = c.vip;
        buy.receipt = c.receipt;
        buy.Execute(connection);
        // Read without settling: with the test verifier the answer is there when the command
        // returns.
        auto answers = Events<BuyVipEvent>();
        const auto stored = Scalar("SELECT vipEnds FROM character_character WHERE id = ?", {std::int64_t{who->ID}});
        if (c.leftAfter < 0) {
            EXPECT_TRUE(answers.empty());
            EXPECT_EQ(stored, before);
            continue;
        }
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_NEAR(answers[0]->tm, c.leftAfter, 2);
        EXPECT_NEAR(stored, Now() + c.leftAfter, 2);
        EXPECT_EQ(who->model->VipEnds, stored);
    }
    // The shipped verifier refuses every receipt.
    Purchases::SetVerifier(nullptr);
    auto who = Select("Shipped", {});
    BuyVipCommand buy;
    buy.receipt = "test:vip0:nonce-0009";
    buy.Execute(connection);
    EXPECT_TRUE(Events<BuyVipEvent>().empty());
}

// Receipts checked by the store's endpoint (the stand-in's "store/verify/"):
// an accepted one grants its VIP time, stored, and is used up; a refused
// or failed check grants nothing and leaves the receipt for another try.
TEST_F(ChestsTest, VipTimeForAReceiptTheStoreEndpointAccepts) {
    Purchases::SetVerifier(
        std::make_unique<StorePurchaseVerifier>(fmt::format("http://{}/store/verify/", webapi->Address()), 2.0));
    const int day = 86400;
    struct Case {
        const char* name;
        std::string receipt;
        std::string control;  // how the check fails; empty: it does not
        bool granted;
        bool laterGranted;  // the same receipt once the store answers again
    };
    // The first two rows belong together: the second sends the receipt that the first used up, so
    // their order matters. In the last four the receipt is good but the check does not get
    // through, which must not cost the player the receipt.
    const std::vector<Case> cases = {
        {"accepted", "store:vip0:nonce-0001", "", true, false},
        {"used before", "store:vip0:nonce-0001", "", false, false},
        {"refused: another product's", "store:vip1:nonce-0002", "", false, false},
        {"refused: not the store's", "test:vip0:nonce-0003", "", false, false},
        {"the store fails", "store:vip0:nonce-0004", "fail?count=1&path=store/verify/", false, true},
        {"an error answer", "store:vip0:nonce-0005", "error?count=1&kind=string&path=store/verify/", false, true},
        {"its answer lost", "store:vip0:nonce-0006", "lose?count=1&path=store/verify/", false, true},
        {"no answer in time", "store:vip0:nonce-0007", "hold?count=1&path=store/verify/", false, true},
    };
    // Until the check answered or timed out on the wall clock, then the grant.
    const auto checked = [&] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The check goes over a real connection, so real time has to pass between the frames. The
        // ten seconds only end the wait should a request never finish.
        while (Http::Client::Shared().InFlight() > 0 && std::chrono::steady_clock::now() < limit) {
            Frames(1, 0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Lets go of a call that was held, so it cannot hang over into the next case.
        webapi->Control("release");
        Wait(1);
        SettleAll();
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto who = Select(fmt::format("Store{}", n++), {});
        who->model->VipEnds = 0;
        const auto buy = [&] {
            BuyVipCommand command;
            command.vip = 0;
            command.receipt = c.receipt;
            command.Execute(connection);
            checked();
        };
        const auto stored = [&] {
            return Scalar("SELECT vipEnds FROM character_character WHERE id = ?", {std::int64_t{who->ID}});
        };
        const auto used = [&] {
            // The table keeps a hash of the receipt, so the search has to use the same hash.
            return Scalar("SELECT COUNT(*) FROM purchase_receipts WHERE receipt_hash = ?",
                          {Purchases::ReceiptHash(c.receipt)});
        };
        // 1 for the receipt used in the case before and 0 for the others, which is why the later
        // comparison is with this value and not with 0.
        const auto before = used();
        webapi->Control("reset");
        if (!c.control.empty()) webapi->Control(c.control);
        buy();
        auto answers = Events<BuyVipEvent>();
        if (c.granted) {
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_NEAR(stored(), Now() + 15 * day, 2);
            EXPECT_EQ(who->model->VipEnds, stored());
            EXPECT_EQ(used(), 1);
            continue;
        }
        EXPECT_TRUE(answers.empty());
        EXPECT_EQ(stored(), 0);
        EXPECT_EQ(used(), before) << "a receipt refused or not checked stays as it was";
        if (!c.laterGranted) continue;
        webapi->Control("reset");
        // The same receipt once more, now with the store answering: it must grant as if the first
        // try had not happened.
        buy();
        EXPECT_EQ(Events<BuyVipEvent>().size(), 1u) << "the receipt was kept for another try";
        EXPECT_NEAR(stored(), Now() + 15 * day, 2);
        EXPECT_EQ(used(), 1);
    }

    // The time is stored before the receipt counts as used: a store of it
    // that fails leaves the receipt for another try.
    auto who = Select("StoreUnsaved", {});
    who->model->VipEnds = 0;
    // Makes the database refuse an update that changes this one character's VIP end. Other
    // characters and other columns are still written.
    Exec(fmt::format("CREATE TRIGGER vip_refused BEFORE UPDATE ON character_character FOR EACH ROW "
                     "BEGIN IF NEW.id = {} AND NEW.vipEnds <> OLD.vipEnds THEN "
                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END",
                     who->ID));
    const std::string receipt = "store:vip0:nonce-0008";
    const auto buy = [&] {
        BuyVipCommand command;
        command.receipt = receipt;
        command.Execute(connection);
        checked();
    };
    buy();
    // Dropped before the checks, so the second purchase can be stored and the trigger does not
    // outlive this part.
    Exec("DROP TRIGGER vip_refused");
    EXPECT_TRUE(Events<BuyVipEvent>().empty());
    // Had the receipt been marked first, the player would have lost it without getting the time.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM purchase_receipts WHERE receipt_hash = ?", {Purchases::ReceiptHash(receipt)}), 0);
    buy();
    EXPECT_EQ(Events<BuyVipEvent>().size(), 1u);

    // An in-app VIP product through the same check.
    auto buyer = Select("StoreProduct", {});
    webapi->Control("reset");
    webapi->Control("fail?count=1&path=store/verify/");
    // The first round meets the one failure ordered above and pays nothing; the second sends the
    // same receipt and gets the 1000 gold.
    for (int i = 0; i < 2; ++i) {
        BuyVipProductCommand product;
        product.productID = PaidGold;
        product.inapp = true;
        product.receipt = "store:product13:nonce-0009";
        product.Execute(connection);
        checked();
        EXPECT_EQ(StoredBalances(buyer->ID), i == 0 ? "0 0" : "1000 0");
    }
}

TEST_F(ChestsTest, VipProductsAreChargedOrVerified) {
    struct Case {
        const char* name;
        int product;
        bool inapp;
        std::string receipt;
        int crystals;
        std::string balances;
    };
    // For crystals the price must be covered: 60 less 50 leaves 10, and 49 buys nothing.
    // CrystalGold takes 20 and pays 30. In the store no crystals are taken, but the receipt must
    // name this product and be unused, also by other characters. Free products are refused on both
    // ways.
    const std::vector<Case> cases = {
        {"1000 gold for 50 crystals", PaidGold, false, "", 60, "1000 10"},
        {"short of crystals", PaidGold, false, "", 49, "0 49"},
        {"a crystal product", CrystalGold, false, "", 20, "0 30"},
        {"in the store with a receipt", PaidGold, true, "test:product13:nonce-0001", 0, "1000 0"},
        {"in the store with the same receipt", PaidGold, true, "test:product13:nonce-0001", 0, "0 0"},
        {"in the store without a receipt", PaidGold, true, "", 0, "0 0"},
        {"in the store with another product's receipt", PaidGold, true, "test:product15:nonce-0002", 0, "0 0"},
        {"a free product", FreeGold, false, "", 60, "0 60"},
        {"a free product with a price", FreeCostly, false, "", 60, "0 60"},
        {"a free product in the store", FreeGold, true, "test:product11:nonce-0003", 0, "0 0"},
        {"an unknown product", 999, false, "", 60, "0 60"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto who = Select(fmt::format("Product{}", n++), {}, 0, c.crystals);
        BuyVipProductCommand buy;
        buy.productID = c.product;
        buy.inapp = c.inapp;
        buy.receipt = c.receipt;
        buy.Execute(connection);
        SettleAll();
        EXPECT_EQ(StoredBalances(who->ID), c.balances);
        // A claimed free lot does count as earned gold, see AFreeLotIsClaimedOncePerDelay; a
        // bought product must not.
        EXPECT_EQ(Statistic(who->ID, "totalEarnedGold"), 0) << "a VIP product is not earned gold";
    }
}

TEST_F(ChestsTest, CategoriesFollowTheirConditions) {
    auto who = Select("Cats", {});
    const auto ask = [this] {
        peer->events.clear();
        GetCategoriesCommand ask;
        ask.Execute(connection);
        auto cats = Events<GetCategoriesEvent>();
        EXPECT_EQ(cats.size(), 1u);
        // The request for categories is also answered with the VIP time, in the same event that a
        // purchase sends.
        EXPECT_EQ(Events<BuyVipEvent>().size(), 1u);
        return cats.empty() ? std::vector<int>{} : cats[0]->cats;
    };
    auto* statistics = App::Manager<Managers::Statistics>();
    statistics->IncrementStatistic(account->ID, who->ID, "totalNumberPvP", 5);
    EXPECT_EQ(ask(), std::vector<int>{OpenCategory});
    // Brings the fights to 10, which is just enough for the condition gte 10.
    statistics->IncrementStatistic(account->ID, who->ID, "totalNumberPvP", 5);
    EXPECT_EQ(ask(), (std::vector<int>{OpenCategory, PvPCategory}));
}

TEST_F(ChestsTest, BossCardsOnlyForALevelsCard) {
    struct Case {
        int prototype, crystals;
        std::string balances;
        std::vector<std::string> items;
        bool answered;
    };
    // The card costs 50: 60 leaves 10, and 49 is too little. The third card could be paid for as
    // well but belongs to no map level.
    const std::vector<Case> cases = {{BossCard, 60, "0 10", {"3005 1 0 0 0"}, true},
                                     {BossCard, 49, "0 49", {}, false},
                                     {NoLevelCard, 60, "0 60", {}, false}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prototype);
        auto who = Select(fmt::format("Card{}", n++), {}, 0, c.crystals);
        BuyCardCommand buy;
        buy.Prototype = c.prototype;
        buy.Option = 1;
        buy.Execute(connection);
        SettleAll();
        EXPECT_EQ(StoredBalances(who->ID), c.balances);
        EXPECT_EQ(StoredItems(who->ID), c.items);
        EXPECT_EQ(Events<BuyCardEvent>().size(), c.answered ? 1u : 0u);
    }
}

TEST_F(ChestsTest, TheBattlePassPaysAReachedStepOnce) {
    auto who = Select("Pass", {});
    // The experience counts as glory here: 250 covers the steps at 100 and 200 but not the one at
    // 300.
    who->Set(Definitions::AttributeCode::Experience, 250);
    SetBattlepassCommand early;
    early.LevelID = 1;
    early.Execute(connection);  // before the progress arrived: nothing
    RequestBattlepassCommand ask;
    ask.Execute(connection);
    auto first = Events<ReceiveBPEvent>();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(first[0]->bh);
    // The first answer comes at once and is empty, because the progress still has to be fetched.
    // It follows in a separate event after settling.
    EXPECT_TRUE(first[0]->bh->data.empty());
    SettleAll();
    auto progress = Events<ReceiveBattlepassProgressEvent>();
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_FALSE(progress[0]->Progress.empty());
    EXPECT_EQ(StoredBalances(who->ID), "0 0");
    // Step 1 twice in one frame, then the step out of reach, then step 2. Neither the repeat nor
    // the refusal in the middle may stop the last claim.
    for (int level : {1, 1, 3, 2}) {
        SetBattlepassCommand claim;
        claim.LevelID = level;
        claim.Execute(connection);
    }
    SettleAll();
    // Steps 1 and 2 are reached (100 and 200 glory), step 3 is not.
    EXPECT_EQ(StoredBalances(who->ID), "0 10");
    EXPECT_EQ(StoredItems(who->ID), std::vector<std::string>{"404 3 0 0 0"});
    // Only the two claims that are granted reach the back end; the repeated and the unreached one
    // are refused before that.
    EXPECT_EQ(Calls("/character/battlepass_set"), 2);
    auto requests = nlohmann::json::parse(webapi->Control("requests"));
    int posted = 0;
    for (const auto& r : requests["data"])
        if (r["path"] == "//character/battlepass_set") {
            // The form field holds JSON as text, so it has to be parsed a second time.
            auto data = nlohmann::json::parse(r["form"]["data"].get<std::string>());
            EXPECT_EQ(data["character_id"], who->ID);
            ++posted;
        }
    EXPECT_EQ(posted, 2);
    peer->events.clear();
    ask.Execute(connection);
    auto again = Events<ReceiveBPEvent>();
    ASSERT_EQ(again.size(), 1u);
    ASSERT_GE(again[0]->bh->data.size(), 3u);
    // The list starts at step 1, so position 0 is step 1 and position 2 is the step not yet
    // claimed.
    EXPECT_TRUE(again[0]->bh->data[0].value);
    EXPECT_TRUE(again[0]->bh->data[1].value);
    EXPECT_FALSE(again[0]->bh->data[2].value);
    // A second character of the account has its own holder.
    Select("Pass2", {});
    ask.Execute(connection);
    SettleAll();
    // Progress is held per character: with one holder per account the second character would see
    // the first one's claimed steps.
    EXPECT_EQ(App::Manager<Managers::Battlepass>()->holders.size(), 2u);
}

// The paying operations of these commands, each on a fresh character.
class ChestOperationsTest : public ChestsTest {
protected:
    void SetUp() override {
        ChestsTest::SetUp();
        if (HasFatalFailure()) return;
        AddTicketType();
        // A call whose tries are used up ends soon, so its late undo is seen.
        App::Manager<Managers::Requests>()->ParkedSeconds = 1.0;
    }
    // The prepare function sets up the character before the starting state is taken, run sends the
    // command once, and paths lists the back end calls whose failure is to be tried. An empty list
    // means that only the run without failures takes place.
    struct Operation {
        const char* name;
        std::vector<StoredItem> items;
        int crystals;
        std::function<void(Entites::Character&)> prepare;
        std::function<void()> run;
        std::vector<std::string> paths;
    };
    std::vector<Operation> Operations() {
        // One gold and one Material draw: the opening then changes a balance and an item together,
        // which is where a half-stored result would show.
        const auto mixedSeed = SeedWhere(901, [](const auto& r) { return Prototypes(r) == std::vector<int>{89, Material}; });
        const auto none = [](Entites::Character&) {};
        return {
            // One chest piece: a second opening finds none.
            {"OpenChest", {{MixedChest, 1}}, 0, [mixedSeed](Entites::Character&) { Random::Shared().Seed(mixedSeed); },
             [this] { Open(IndexOf(MixedChest)); }, {"item/update/"}},
            // Crystals for one purchase of 25.
            {"BuyChests", {}, 120, none,
             [this] {
                 BuyChestsCommand c;
                 c.Prototype = BuyableChest;
                 c.Option = 3;
                 c.Execute(connection);
             },
             {"item/update/"}},
            {"FreeLot", {}, 0, none,
             [this] {
                 BuyFreeChestCommand c;
                 // The potion and not the gold lot, so that the claim needs both an item call and
                 // the call that stores the lot's time.
                 c.productID = FreePotion;
                 c.Execute(connection);
             },
             {"item/update/", "character/set_free_lots/"}},
            {"DailyGift", {}, 0,
             [this](Entites::Character& who) {
                 auto& row = document->Gifts[0].Tiers[0].Rewards[0];
                 // An item gift, because a gift of gold would make no item call that could fail.
                 row.Item = Material;
                 row.ItemAmount = 3;
                 who.Gift = row.ID;
                 who.NextGift = Tools::GetCurrentTimestamp() - 1;
             },
             [this] { GetDailyGiftCommand().Execute(connection); }, {"item/update/"}},
            // Crystals for one product of 5.
            {"VipProduct", {}, 9, none,
             [this] {
                 BuyVipProductCommand c;
                 c.productID = PaidPotion;
                 c.Execute(connection);
             },
             {"item/update/"}},
            // Crystals for one card of 50.
            {"BuyCard", {}, 60, none,
             [this] {
                 BuyCardCommand c;
                 c.Prototype = BossCard;
                 c.Execute(connection);
             },
             {"item/update/"}},
            // One receipt per run: the same one sent twice grants once.
            {"VipTime", {}, 0, none,
             [this] {
                 BuyVipCommand c;
                 // The run's number keeps the receipt the same for both sends of one run and new
                 // for the next. It is padded to four digits, which gives nonces of the length
                 // that the verifier accepts.
                 c.receipt = fmt::format("test:vip0:nonce-{:04}", runNumber);
                 c.Execute(connection);
             },
             {}},
            // Crystals for one purchase of three tickets.
            {"ArenaTickets", {}, 35, none,
             [this] {
                 ArenaCardCommand c;
                 c.Option = 3;
                 c.Execute(connection);
             },
             {"item/update/"}},
            // Every ticket spent, which pays the finished battle's chest.
            {"ArenaTicketUse", {{ArenaCardCommand::TicketPrototype, 3}}, 0,
             [](Entites::Character& who) { who.LastBattlePlace = 0; },
             [this] {
                 ArenaCardCommand c;
                 c.Option = -3;
                 c.Execute(connection);
             },
             {"item/update/"}},
            // A finished battle whose unlock was paid: its class chest.
            {"ClassChest", {}, 0,
             [mixedSeed](Entites::Character& who) {
                 who.LastBattlePlace = 0;
                 who.ChestUnlockPaid = true;
                 // Seeded per run, so the clean run and the runs with failures draw the same
                 // rewards and can be compared.
                 Random::Shared().Seed(mixedSeed);
             },
             [this] { Open(0, 1); }, {"item/update/"}},
            {"BattlepassClaim", {}, 0,
             [this](Entites::Character& who) {
                 who.Set(Definitions::AttributeCode::Experience, 250);
                 RequestBattlepassCommand().Execute(connection);
                 // A claim sent before the progress has arrived does nothing, so the fetch must be
                 // over before the run starts.
                 SettleAll();
             },
             [this] {
                 SetBattlepassCommand c;
                 // Step 2 pays Material, so the claim involves both the item and the flag of the
                 // step.
                 c.LevelID = 2;
                 c.Execute(connection);
             },
             {"item/update/", "character/battlepass_set"}},
        };
    }
    // What is stored for a character, in a form that two characters can be compared by: no
    // character number and no exact times.
    struct State {
        std::string balances;
        std::vector<std::string> items;
        std::string extra;
        bool operator==(const State&) const = default;
    };
    State Stored(int id) {
        // The lots' times as minutes from now, so that runs a little apart compare.
        auto lots = StoredLots();
        // Half a minute is added before dividing, which rounds to the nearest minute: 3590 seconds
        // left give 3620 / 60, that is 60, the same as 3600.
        for (auto& [product, time] : lots.items()) time = (time.get<long long>() - Now() + 30) / 60;
        State state{StoredBalances(id), StoredItems(id), lots.dump()};
        // An undone claim clears the back end's flag of its step again.
        state.extra += fmt::format(" pass steps {}", Scalar("SELECT COUNT(*) FROM webapi_battlepass WHERE character_id = ?",
                                                              {std::int64_t{id}}));
        const auto ends = Scalar("SELECT vipEnds FROM character_character WHERE id = ?", {std::int64_t{id}});
        // Rounded to whole days in the same way: 15 days less a few seconds still count as 15,
        // while a new character's missing time counts as 0.
        state.extra += fmt::format(" vip days {}", ends > 0 ? (ends - Now() + 43200) / 86400 : 0);
        for (auto& line : state.items) line = line.substr(0, line.rfind(' '));  // bonus rolls differ run to run
        return state;
    }
    struct Run {
        State start, end;
        int counted = 0;
    };
    // The operation run `times` in one frame on a fresh character, with the
    // stand-in aimed at one of its calls.
    Run Once(const Operation& op, const std::string& aim, int times = 1) {
        Run run;
        // Taken before n is raised for the name, so it stays the same during the whole run,
        // however often the operation is sent.
        runNumber = n;
        auto who = Select(fmt::format("{}{}", op.name, n++), op.items, 0, op.crystals);
        op.prepare(*who);
        run.start = Stored(who->ID);
        // Comes after prepare and the first reading, so that calls made while setting up are
        // neither counted nor hit by the failure.
        webapi->Control("reset");
        if (!aim.empty()) webapi->Control(aim);
        for (int i = 0; i < times; ++i) op.run();
        // Longer than the settlement time of 2.5 and the one second for parked calls, so an undo
        // has begun before the held call is released. The second round of waiting catches what the
        // release sets off.
        Wait(6);
        webapi->Control("release");
        SettleAll();
        Wait(1);
        SettleAll();
        run.end = Stored(who->ID);
        // The sum over all of this fixture's counters is enough, since a run sends a single kind
        // of operation.
        for (const auto& key : OwnKeys) run.counted += Statistic(who->ID, key);
        return run;
    }
    int n = 0, runNumber = 0;
};

// Every operation here stores all of its changes or none: each runs once
// cleanly, then once per stand-in call of its clean run with that call
// failed in each way the back end can fail.
TEST_F(ChestOperationsTest, EveryOperationStoresAllOrNothing) {
    root->Config.SettlementSeconds = 2.5;
    // A call that keeps failing, one that is answered with an error, one whose answers are lost
    // and one that hangs. With a lost answer the server cannot tell whether the back end has done
    // the work.
    const std::vector<std::string> failures = {"fail?count=5", "error?count=1&kind=string", "lose?count=5", "hold?count=1"};
    for (const auto& op : Operations()) {
        SCOPED_TRACE(op.name);
        const auto clean = Once(op, "");
        EXPECT_NE(clean.end, clean.start) << "the operation changes something";
        std::vector<std::pair<std::string, int>> calls;
        // Must be read right after the clean run, because the next run resets the record. The path
        // without a slash at its end is counted with one in front.
        for (const auto& path : op.paths) calls.emplace_back(path, Calls(path.back() == '/' ? path : "/" + path));
        for (const auto& [path, count] : calls) {
            int undoneRuns = 0;
            for (int k = 0; k < count; ++k)
                for (const auto& failure : failures) {
                    SCOPED_TRACE(fmt::format("{} call {} {}", path, k, failure));
                    // Skips the first k calls to this path, so each call of the clean run gets its
                    // turn: two calls make eight runs with the four failures.
                    const auto run = Once(op, fmt::format("{}&path={}&after={}", failure, path, k));
                    const bool settled = run.end == State{clean.end.balances, clean.end.items, clean.end.extra};
                    const bool undone = run.end == run.start;
                    // Both ends are allowed, since a repeated call may still succeed. Anything in
                    // between, such as crystals taken without the item, fails here.
                    EXPECT_TRUE(settled || undone) << run.end.balances << " / " << fmt::format("{}", fmt::join(run.end.items, ", "))
                                                   << " / " << run.end.extra;
                    if (undone && !settled) {
                        ++undoneRuns;
                        EXPECT_EQ(run.counted, 0) << "no statistic of an undone operation";
                    }
                    if (settled && !undone) {
                        // A run that went through in spite of the failure must count once, not
                        // once for each try.
                        EXPECT_EQ(run.counted, clean.counted);
                    }
                }
            if (count > 0) {
                // Guards the test itself: if no run was undone, the failures missed the operation
                // and the checks above proved nothing.
                EXPECT_GT(undoneRuns, 0) << path << ": no failure reached the operation";
            }
        }
    }
}

// Sent twice in one frame, each pays what one pays: a one-time thing once,
// a purchase only as far as the crystals go.
TEST_F(ChestOperationsTest, TwoOfEachInOneFramePayWhatOnePays) {
    root->Config.SettlementSeconds = 2.5;
    for (const auto& op : Operations()) {
        SCOPED_TRACE(op.name);
        const auto one = Once(op, "");
        // The means given in Operations cover one and not two: 120 crystals for a price of 100, 9
        // for 5, 60 for 50 and 35 for 30. One-time things have one piece, one gift, one receipt or
        // one battle, so the second send must come away empty.
        const auto two = Once(op, "", 2);
        EXPECT_NE(one.end, one.start) << "the operation changes something";
        EXPECT_EQ(two.end, one.end) << two.end.balances << " / " << fmt::format("{}", fmt::join(two.end.items, ", "))
                                    << " / " << two.end.extra;
        EXPECT_EQ(two.counted, one.counted);
    }
}

TEST_F(ChestsTest, RewardInfoAnswersTheSendersOwnItem) {
    Select("Info", {{CommonSword, 1}});
    GetRewardInfoCommand ask;
    // Despite its name the field carries the item's inventory index, not its database number.
    ask.itemID = IndexOf(CommonSword);
    ask.Execute(connection);
    auto answers = Events<GetRewardInfoEvent>();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_NE(answers[0]->item, nullptr);
    EXPECT_EQ(answers[0]->item->Prototype, CommonSword);
    Log::Capture log;
    peer->events.clear();
    // An index the sender has no item at: a log line is written and no answer goes out.
    ask.itemID = 999;
    ask.Execute(connection);
    EXPECT_TRUE(Events<GetRewardInfoEvent>().empty());
    EXPECT_TRUE(log.ContainsPart("item is Null!!!"));
}

}  // namespace

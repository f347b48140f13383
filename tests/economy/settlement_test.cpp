// Every operation that moves money or pieces ends with all of its changes
// stored or none: each runs once cleanly, then once per stand-in call of
// its clean run with that call failed in each way the back end can fail.

#include "economy/settlement.h"

#include "core/app_controller.h"
#include "core/messages/sign_in.h"
#include "economy/messages/forge.h"
#include "economy/messages/items.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "economy/messages/achievements.h"
#include "economy/messages/promo.h"
#include "economy/messages/ratings.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "persistence/models/chat_message.h"
#include "pve/town_tiers.h"
#include "tests/support/progression_fixture.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

class SettlementTest : public ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        if (HasFatalFailure()) return;
        // The limit has to stay below the Wait(6) in Once, so that a held call outlasts it before
        // "release" lets the answer through.
        root->Config.SettlementSeconds = 2.5;
    }

    // Finds the nth property of a prototype in holder order, counting from 0. The short circuit
    // raises seen only on a match, so IndexOf(RareRing, 1) passes over the first ring and returns
    // the Index of the second. With no match the result is 0.
    int IndexOf(int prototype, int nth = 0) const {
        int seen = 0;
        for (const auto& p : Holder()->properties)
            if (p->Prototype == prototype && seen++ == nth) return p->Index;
        return 0;
    }

    // A seed whose first roll of 0..99 satisfies the predicate.
    static std::uint64_t SeedWhere(const std::function<bool(int)>& wanted) {
        // Tries seeds 1, 2, 3 and so on, each in its own generator, so the shared one is not
        // advanced. The loop has no upper end: a predicate that no roll of 0..99 satisfies would
        // never return. A seed found here steers an operation only if that operation's first draw
        // is this roll.
        for (std::uint64_t seed = 1;; ++seed) {
            Random probe(seed);
            if (wanted(probe.Range(0, 100))) return seed;
        }
    }

    // What a run is judged by. All of it is read from the database, not from the objects in
    // memory, and it holds no character id, which is what lets the results of two different
    // characters be compared for equality.
    struct State {
        std::string balances;
        std::vector<std::string> items;
        // Offers the back end keeps sold: an undone purchase puts its offer on sale again.
        std::int64_t sold = 0;
        bool operator==(const State&) const = default;
    };
    State Stored(int characterId) {
        return {StoredBalances(characterId), StoredItems(characterId),
                Scalar("SELECT COUNT(*) FROM webapi_promo WHERE character_id = ? AND sold = 1", {std::int64_t{characterId}})};
    }

    // One row of the table in EveryOperationStoresAllOrNothing. The rows are filled by position,
    // so the order of these fields is part of their meaning, and a row that names no paths gets
    // "item/update/" alone.
    struct Operation {
        const char* name;
        std::vector<StoredItem> items;
        int gold = 0, crystals = 0;
        std::uint64_t seed = 1;
        std::function<void()> run;
        // Whether the client was told of the success.
        std::function<bool()> succeeded;
        // The stand-in paths whose calls are failed in turn.
        std::vector<std::string> paths = {"item/update/"};
    };

    // The selected character's achievement rows, holder and statistics, as an entry makes them.
    void EnterProgression() {
        // The rows come first and the holder last: statistics and achievement rows are created,
        // the account's old achievement holders are dropped, and only then are the achievements
        // requested, so that the new holder is made from the new rows.
        auto* statistics = App::Manager<Managers::Statistics>();
        for (const auto& key : ProgressionKeys) statistics->CreateStatistic(account->ID, character->ID, key, 0);
        for (const auto& a : document->Achievements) achievements->AddAchievement(*character->GetModel(), a);
        achievements->RemoveAccountHolders(account->ID);
        achievements->RequestAchievements(account->ID, character->ID);
    }

    // The character, its state before and after one run of the operation.
    struct Run {
        State start, end;
        bool told = false;
        int counted = 0;    // the economy's statistics of the character, summed
        bool logged = false;  // the undo's line naming the operation and character
    };
    // Runs one operation from start to finish. An empty aim gives the clean run. The name must be
    // new for each call, because a character that already went through an operation would not
    // begin from the same state.
    Run Once(const Operation& op, const std::string& name, const std::string& aim) {
        Run run;
        auto who = Select(name, op.items, op.gold, op.crystals);
        // op.name is a plain character pointer, so one side is made a std::string to compare the
        // text and not the addresses. The claim needs a notice that lists the same prototype and
        // amount pairs as its command: 89 by 100, 91 by 20, 43 by 2 and 1002 by 1. It is addressed
        // by name, so it can only be written after Select.
        if (op.name == std::string("Claim"))
            Exec("INSERT INTO chat_chatmessage (hiddenForSender, hiddenForReciever, text, reciever, sender, "
                 "senderAvatar, datetime, money, fromSystem, taken) VALUES (0, 0, ?, ?, 'System', 0, NOW(), 0, 1, 0)",
                 {std::string("#reward,89,100,91,20,43,2,1002,1"), who->Name});
        run.start = Stored(who->ID);
        // The reset follows the selection, so the calls made while setting up are neither counted
        // by Calls nor hit by the failure armed next. The aim comes after the reset, which would
        // otherwise wipe it.
        webapi->Control("reset");
        if (!aim.empty()) webapi->Control(aim);
        Random::Shared().Seed(op.seed);
        Log::Capture log;
        op.run();
        // First the time limit passes with a held call still unanswered, then the call is released
        // and its late answer handled. The second wait and settle take in whatever that answer
        // started, so that the end state is read only when nothing moves any more.
        Wait(6);
        webapi->Control("release");
        SettleAll();
        Wait(2);
        SettleAll();
        run.end = Stored(who->ID);
        run.told = op.succeeded();
        for (const auto& key : StatisticKeys) run.counted += Statistic(who->ID, key);
        for (const auto& key : EconomyKeys) run.counted += Statistic(who->ID, key);
        // The character's id is part of the searched text, so an undo of another character does
        // not count. The capture begins just before the operation and lives no longer than this
        // run.
        run.logged = log.ContainsPart(fmt::format("of character {} undone:", who->ID));
        return run;
    }

    // True once the client has received at least one event of type E; how many came, or what they
    // hold, is not looked at.
    template <class E>
    bool Told() {
        return !Events<E>().empty();
    }
};

// Each operation first runs cleanly to give the expected result. Then, for each of its paths,
// every call is failed in four ways, each time with a new character: a path with 3 calls takes 3 *
// 4 = 12 more runs. Every one of them must end either like the clean run or exactly where it
// began.
TEST_F(SettlementTest, EveryOperationStoresAllOrNothing) {
    const auto shankResponse = [this] { return Told<ShankResponseEvent>(); };
    const auto stones = [this] { return Told<ViewStonesEvent>(); };
    const auto changed = [this] { return Told<SetPropertyEvent>(); };
    // Builds the action for a table row. IndexOf stands inside the inner lambda because the table
    // is built before a character is selected; the index has to be looked up in each run, among
    // that run's own items.
    const auto sell = [this](int prototype) {
        return [this, prototype] {
            BreakCommand c;
            c.PropertyIndex = IndexOf(prototype);
            c.sendBack = true;
            c.Execute(connection);
        };
    };
    const auto forge = [this](int prototype) {
        return [this, prototype] {
            ShankItemCommand c;
            c.Index = IndexOf(prototype);
            c.Execute(connection);
        };
    };
    const std::vector<Operation> operations = {
        {"SaleOfAStackPiece", {{Card, 3}}, 0, 0, 1, sell(Card), stones},
        {"SaleOfALastPiece", {{CommonSword, 1, 0, 2}}, 0, 0, 1, sell(CommonSword), stones},
        {"Enchant", {{CommonSword, 1, 0, 1}}, 500, 0, 3, forge(CommonSword), shankResponse},
        {"UpgradeToGold", {{HalfTable, 2}}, 500, 0, SeedWhere([](int r) { return r <= 50; }), forge(HalfTable),
         shankResponse},
        {"UpgradeToAnItem", {{HalfTable, 2}}, 500, 0, SeedWhere([](int r) { return r > 50; }), forge(HalfTable),
         shankResponse},
        {"SynthesisWithBothSpheres",
         {{RareRing, 1, 0, 1, {101, 104}}, {RareRing, 1, 0, 3, {107, 110}}, {Material, 40}, {EmpowerSphere, 2},
          {EnchantSphere, 1}},
         0, 0, 5,
         [this] {
             // Both rings share one prototype, so they are told apart by their place in the
             // holder: nth 0 and nth 1.
             MakeSintezCommand c;
             c.Index1 = IndexOf(RareRing, 0);
             c.Index2 = IndexOf(RareRing, 1);
             c.useEmp = c.useShank = true;
             c.Execute(connection);
         },
         [this] { return Told<MakeSintezEvent>(); }},
        {"Claim", {}, 0, 0, 1,
         [this] {
             // These must stay the same pairs, in the same order, as the notice text that Once
             // inserts for the operation named "Claim".
             AddItemsCommand c;
             c.items = {{89, 100, 0}, {91, 20, 0}, {43, 2, 0}, {1002, 1, 0}};
             c.Execute(connection);
         },
         changed},
        {"EquipSplittingAStack", {{Potion, 7}}, 0, 0, 1,
         [this] {
             EquipCommand c;
             c.PropertyIndex = IndexOf(Potion);
             c.Slot = BattleSlot;
             c.Execute(connection);
         },
         // An undone one tells the client the old values instead.
         [this] {
             for (const auto& e : Events<SetPropertyEvent>())
                 if (e->Slot == BattleSlot) return true;
             return false;
         }},
        {"UnequipMergingAStack", {{Potion, 3, BattleSlot}, {Potion, 2}}, 0, 0, 1,
         [this] {
             UnequipCommand c;
             c.Slot = BattleSlot;
             c.Execute(connection);
         },
         [this] { return Told<RemovePropertyEvent>(); }},
        {"AchievementClaim", {}, 0, 0, 1,
         [this] {
             // The rows and the holder must exist before the statistic is set and before Row is
             // asked for. Level 1 is marked as taken directly in the holder, so the claim is for a
             // level above it, which the value 60 has to reach.
             EnterProgression();
             App::Manager<Managers::Statistics>()->SetStatistic(account->ID, character->ID, "totalNumberPvP", 60);
             achievements->GetHolder(account->ID, character->ID)->Row(PvPLadder)->LastLevelRewardTaken = 1;
             TakeRewardCommand c;
             c.AchievementID = PvPLadder;
             c.Execute(connection);
         },
         [this] { return Told<TakeAchievementRewardEvent>(); }},
        {"PromoPurchase", {}, 0, 50, 1,
         [this] {
             // Each Settle lets the requests of one step finish before the next step builds on
             // them. The promo bought is the last in the holder's list.
             EnterProgression();
             promo->CreateCharacterHolder(account->ID);
             Settle();
             App::Manager<Managers::Statistics>()->SetStatistic(account->ID, character->ID, "totalNumberPvP", 10);
             Settle();
             auto holder = promo->GetHolder(account->ID, character->ID);
             // A failed assertion here leaves only this lambda. Once carries on, and the run is
             // then judged as one in which nothing was bought.
             ASSERT_TRUE(holder && !holder->Promos.empty());
             BuyPromoCommand c;
             c.CharacterPromoID = holder->Promos.back().ID;
             c.Execute(connection);
         },
         [this] { return Told<UpdateCharatcerPromoEvent>(); },
         {"item/update/", "promo/buy/"}},
        {"RatingReward", {}, 0, 0, 1,
         [this] {
             // The reward row is written after the start state was read. That does no harm,
             // because State covers balances, items and sold promos but not this table.
             Exec("INSERT INTO webapi_ratingreward (character_id, amount, prototype, source) VALUES (?, 50, ?, 'rank')",
                  {std::int64_t{character->ID}, std::int64_t{BloodCrystals}});
             RatingRewardCommand c;
             c.item = std::make_shared<Windows::RewardItem>();
             // The highest id is the row inserted just above, since the earlier runs left their
             // own reward rows with lower ids.
             c.item->id = static_cast<int>(Scalar("SELECT MAX(id) FROM webapi_ratingreward"));
             c.Execute(connection);
         },
         [this] { return Told<RatingRewardEvent>(); }},
    };
    // How each call fails: given up on by the web client, an "error" after
    // the work, every answer lost after the work, held past the time limit.
    const std::vector<std::pair<const char*, std::string>> failures = {
        {"fail", "fail?count=5"}, {"error", "error?count=1&kind=string"}, {"lose", "lose?count=5"},
        {"hold", "hold?count=1"}};
    // Numbers the characters across all operations, paths and failures, so that no name is used
    // twice.
    int n = 0;
    for (const auto& op : operations) {
        SCOPED_TRACE(op.name);
        const auto clean = Once(op, fmt::format("Clean{}", n++), "");
        // Without a change, "settled" and "undone" would mean the same below and the comparisons
        // would prove nothing.
        EXPECT_NE(clean.end, clean.start) << "the operation changes something";
        EXPECT_TRUE(clean.told);
        for (const auto& path : op.paths) {
        SCOPED_TRACE(path);
        const int calls = Calls(path);
        int undoneRuns = 0;
        for (int k = 0; k < calls; ++k)
            for (const auto& [how, control] : failures) {
                SCOPED_TRACE(fmt::format("call {} {}", k, how));
                // "after" lets the first k matching calls through, so k = 0 hits the first call
                // and k = 1 the second. A full aim reads "fail?count=5&path=item/update/&after=0".
                const auto aim = fmt::format("{}&path={}&after={}", control, path, k);
                const auto run = Once(op, fmt::format("Run{}", n++), aim);
                const bool settled = run.end == State{clean.end.balances, clean.end.items, clean.end.sold};
                const bool undone = run.end == run.start;
                EXPECT_TRUE(settled || undone) << run.end.balances << " / " << fmt::format("{}", fmt::join(run.end.items, ", "));
                // An undone operation must leave no trace beside the stored state either: the
                // client hears of no success, no statistic is counted and the log names the undo.
                if (undone && !settled) {
                    ++undoneRuns;
                    EXPECT_FALSE(run.told);
                    EXPECT_EQ(run.counted, 0) << "no statistic of an undone operation";
                    EXPECT_TRUE(run.logged);
                }
                if (settled && !undone) {
                    // A run that went through in spite of the failure must count exactly what the
                    // clean one did. A repeated call that counted twice would show here.
                    EXPECT_EQ(run.counted, clean.counted);
                }
            }
        if (calls > 0) {
            // Some failures may still end in a settled operation, so a single undone run is
            // enough. None at all would mean that the failures missed the calls and the loop
            // tested only successes.
            EXPECT_GT(undoneRuns, 0) << "no failure reached the operation";
        }
        }
    }
}

}  // namespace

namespace {

// Overlapping operations of one character: commands sent in the same frame, or sent while the back
// end still holds the answer to an earlier one. It reuses the fixture's stored state readers but
// drives the commands itself.
class RaceTest : public SettlementTest {
protected:
    // The purchase must finish although its player is gone. A card costs 30, so 40 crystals become
    // 10, and the one stored item is a single card, prototype 403.
    void LeaveDuringAHeldPurchase(bool logout) {
        auto who = Select("Leaver", {}, 0, 40);
        webapi->Control("reset");
        webapi->Control("hold?count=1&path=item/update/");
        Buy(Card);
        // Leaving earlier would test nothing, because the store call might not have been sent yet.
        // A failed assertion returns from this helper only, which is enough as it is the whole
        // body of both tests that use it.
        ASSERT_TRUE(RunUntil([&] { return webapi->Held() == 1; }));
        if (logout) {
            LogoutCommand command;
            command.Execute(connection);
        } else {
            // The holder stored aside, the connection gone.
            inventories->StoreHolder(account->ID, who->ID);
            peer->StopClient();
        }
        // Gives the server some frames to work through the departure while the call is still held.
        // The release must come after them, so that the answer finds the player already gone.
        Frames(3);
        webapi->Control("release");
        SettleAll();
        EXPECT_EQ(StoredBalances(who->ID), "0 10");
        EXPECT_EQ(StoredItems(who->ID), std::vector<std::string>{"403 1 0 0 0"});
    }
    // Only sends the command and does not settle, so that callers can lay a second purchase or a
    // departure over it.
    void Buy(int prototype) {
        BuyStuffCommand buy;
        buy.Prototype = prototype;
        buy.Execute(connection);
    }
};

// The balance of 30 pays for exactly one card. The second purchase comes once in the same frame as
// the first and once while the first one's store call is held.
TEST_F(RaceTest, TwoPurchasesOfTheLastCrystalsBuyOneCard) {
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "first store held" : "one frame");
        auto who = Select(held ? "RaceHeld" : "RaceFrame", {}, 0, 30);
        webapi->Control("reset");
        if (held) webapi->Control("hold?count=1&path=item/update/");
        Buy(Card);
        if (held) {
            ASSERT_TRUE(RunUntil([&] { return webapi->Held() == 1; }));
        }
        Buy(Card);
        // HeldCrystal is the part of the balance that is reserved by purchases under way. If both
        // purchases reserved 30 of the same 30 crystals, the difference would be -30.
        EXPECT_GE(who->Crystal.Value() - who->HeldCrystal, 0);
        if (held) webapi->Control("release");
        SettleAll();
        EXPECT_EQ(StoredBalances(who->ID), "0 0");
        EXPECT_EQ(StoredItems(who->ID), std::vector<std::string>{"403 1 0 0 0"});
        // The reservation must be given back when the purchase ends, or the character could never
        // spend that part again.
        EXPECT_EQ(who->HeldCrystal, 0);
    }
}

TEST_F(RaceTest, TwoSalesOfOneLastPiecePayOnce) {
    auto who = Select("TwoSales", {{CommonSword}});
    // Read once before the loop: the second command must name the same piece, which is by then
    // already being sold. Paid twice, the balance would be 200 gold instead of 100.
    const int index = Holder()->GetPropertyP(CommonSword)->Index;
    for (int i = 0; i < 2; ++i) {
        BreakCommand sell;
        sell.PropertyIndex = index;
        sell.Execute(connection);
    }
    SettleAll();
    EXPECT_EQ(StoredBalances(who->ID), "100 0");
    EXPECT_TRUE(StoredItems(who->ID).empty());
}

TEST_F(RaceTest, ANoticeClaimedTwiceInOneFrameGrantsOnce) {
    auto who = Select("TwoClaims", {});
    Exec("INSERT INTO chat_chatmessage (hiddenForSender, hiddenForReciever, text, reciever, sender, senderAvatar, "
         "datetime, money, fromSystem, taken) VALUES (0, 0, '#reward,89,2000', ?, 'System', 0, NOW(), 0, 1, 0)",
         {who->Name});
    // A notice of another sender, or of another text, grants nothing.
    Exec("INSERT INTO chat_chatmessage (hiddenForSender, hiddenForReciever, text, reciever, sender, senderAvatar, "
         "datetime, money, taken) VALUES (0, 0, '#reward,89,2000', ?, 'Mallory', 0, NOW(), 0, 0)",
         {who->Name});
    // Three claims go out before anything settles, so the later ones arrive while the first is
    // under way. Granted each time, they would give 6000 gold instead of 2000.
    for (int i = 0; i < 3; ++i) {
        AddItemsCommand claim;
        claim.items = {{89, 2000, 0}};
        claim.Execute(connection);
    }
    // One piece more than the notice says, so it matches none and must add nothing.
    AddItemsCommand other;
    other.items = {{89, 2001, 0}};
    other.Execute(connection);
    SettleAll();
    EXPECT_EQ(StoredBalances(who->ID), "2000 0");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM chat_chatmessage WHERE reciever = ? AND taken = 1", {who->Name}), 1);
}

TEST_F(RaceTest, OnlyANoteTheServerWroteIsClaimable) {
    auto who = Select("Claimer", {});
    auto* db = App::Manager<Managers::Database>();
    ASSERT_NE(db, nullptr);
    // Messages written by players show whatever sender they were given,
    // including names the database takes for the server's own.
    for (const char* sender : {"System", "Syst\xc3\xa9m", "SYSTEM", "S\xd1\x83stem", "Systern"}) {
        // These go through the chat log as player messages do, with a reward text that fits the
        // claim below exactly. Only the way they were written sets them apart from a real notice,
        // and the claim must still grant nothing.
        Models::ChatMessage m("#reward,91,1000000", sender, 0, who->Name, false, false, 0, 0, 0);
        ASSERT_GT(db->LogChatMessage(m), 0);
    }
    AddItemsCommand mint;
    mint.items = {{91, 1000000, 0}};
    mint.Execute(connection);
    SettleAll();
    EXPECT_EQ(StoredBalances(who->ID), "0 0");

    // Written by the server itself, with text in front of the reward part. The claim names only
    // the items and amounts, and that is enough to find it.
    Towns::DeliverNote("hard_notifications_text_314#reward,91,5", who->Name);
    AddItemsCommand claim;
    claim.items = {{91, 5, 0}};
    claim.Execute(connection);
    SettleAll();
    EXPECT_EQ(StoredBalances(who->ID), "0 5");
    // Counts over the whole table, so it also shows that none of the player messages was marked as
    // taken.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM chat_chatmessage WHERE taken = 1"), 1);
}

TEST_F(RaceTest, APurchaseSettlesWhenItsPlayerDisconnectsWhileItsStoreIsHeld) { LeaveDuringAHeldPurchase(false); }

TEST_F(RaceTest, APurchaseSettlesWhenItsPlayerLogsOutWhileItsStoreIsHeld) { LeaveDuringAHeldPurchase(true); }

}  // namespace

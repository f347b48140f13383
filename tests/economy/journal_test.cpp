// A server stopped in the middle of a purchase or a sale: the next start
// finishes or undoes it from the journal, so nothing is created or lost.
// The stopped server is this test program run again on one helper test and
// killed with SIGKILL at the step the case names.

#include "economy/journal.h"

#include "core/app_controller.h"
#include "core/managers_container.h"
#include "core/scheduler.h"
#include "economy/battlepass.h"
#include "economy/messages/battlepass.h"
#include "economy/messages/chests.h"
#include "economy/messages/items.h"
#include "economy/messages/promo.h"
#include "economy/messages/shop.h"
#include "economy/shop.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "persistence/requests.h"
#include "tests/support/child_process.h"
#include "tests/support/economy_fixture.h"
#include "tests/support/progression_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

class JournalTest : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        if (HasFatalFailure()) return;
        root->Config.SettlementSeconds = 600;
    }
    static std::string Env(const char* name) {
        const char* value = std::getenv(name);
        return value ? value : "";
    }
    // Recovers the owner's entries as a start does, until every answer came.
    struct Counts {
        int Finished = 0, Undone = 0, Failed = 0;
    };
    Counts Restart(const std::string& owner) {
        Managers::Journal journal;
        journal.Recover(owner);
        EXPECT_TRUE(RunUntil([&] { return journal.pending == 0; }, 5000));
        return {journal.Finished, journal.Undone, journal.Failed};
    }
};

// The killed server's half: the operation, stopped at its step.
TEST_F(JournalTest, DISABLED_OperationUntilKilled) {
    const auto step = Env("GAME_JOURNAL_STEP");
    root->Config.DataFolder = Env("GAME_JOURNAL_OWNER");
    const bool sale = step.rfind("sell", 0) == 0, notice = step.rfind("notice", 0) == 0;
    auto who = Select(Env("GAME_JOURNAL_NAME"), sale ? std::vector<StoredItem>{{Card, 3}} : std::vector<StoredItem>{}, 0,
                      sale || notice ? 0 : 40);
    if (notice)
        Exec("INSERT INTO chat_chatmessage (datetime, text, sender, reciever, fromSystem) "
             "VALUES (UTC_TIMESTAMP(), '#reward,403,1', 'System', ?, 1)",
             {Env("GAME_JOURNAL_NAME")});
    webapi->Control("reset");
    const bool held = step.find("held") != std::string::npos, lost = step.find("lost") != std::string::npos;
    if (held) webapi->Control("hold?count=1&path=item/update/");
    if (lost) webapi->Control("lose?count=5&path=item/update/");
    if (sale) {
        BreakCommand sell;
        sell.PropertyIndex = ItemOf(Card)->Index;
        sell.Execute(connection);
    } else if (notice) {
        AddItemsCommand claim;
        claim.items = {{Card, 1}};
        claim.Execute(connection);
    } else {
        BuyStuffCommand buy;
        buy.Prototype = Card;
        buy.Execute(connection);
    }
    if (held) {
        ASSERT_TRUE(RunUntil([&] { return webapi->Held() == 1; }));
    }
    // A second try came, so the first one's work was done.
    if (lost) {
        ASSERT_TRUE(RunUntil([&] { return Calls("item/update/") >= 2; }, 5000));
    }
    if (!held && !lost) SettleAll();
    std::printf("JOURNAL-READY %d %d\n", who->ID, static_cast<int>(webapi->Pid()));
    std::fflush(stdout);
    RunUntil([] { return false; }, 1000000);
}

TEST_F(JournalTest, AServerKilledAtEachStepOfAPurchaseCreatesAndLosesNothing) {
    struct Case {
        const char* step;
        std::string balances;
        std::vector<std::string> items;
        int untakenNotices = 0;  // of the character, once the start handled its entries
    };
    const std::vector<Case> cases = {
        {"buy-held", "0 40", {}},           // the new item's store not made
        {"buy-lost", "0 40", {}},           // made, its answer lost
        {"buy-done", "0 10", {"403 1 0 0 0"}},
        {"sell-held", "0 0", {"403 3 0 0 0"}},
        {"sell-lost", "0 0", {"403 3 0 0 0"}},
        {"sell-done", "100 0", {"403 2 0 0 0"}},
        {"notice-held", "0 0", {}, 1},  // the reward not stored: the notice is the player's again
        {"notice-done", "0 0", {"403 1 0 0 0"}, 0},
    };
    const auto folder = std::filesystem::temp_directory_path() / fmt::format("journal-kill-{}", ::getpid());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const auto owner = (folder / c.step).string();
        ::setenv("GAME_JOURNAL_STEP", c.step, 1);
        ::setenv("GAME_JOURNAL_OWNER", owner.c_str(), 1);
        const auto name = fmt::format("Killed{}x{}", ::getpid(), n++);
        ::setenv("GAME_JOURNAL_NAME", name.c_str(), 1);
        ::setenv("GAME_TEST_SHARED_DATABASE", Settings().Database.c_str(), 1);
        auto server = std::make_unique<ChildProcess>(std::vector<std::string>{
            std::filesystem::canonical("/proc/self/exe").string(), "--gtest_filter=JournalTest.DISABLED_OperationUntilKilled",
            "--gtest_also_run_disabled_tests"});
        ASSERT_TRUE(server->WaitFor("JOURNAL-READY", std::chrono::seconds(180))) << server->Output();
        std::istringstream ready(server->Output().substr(server->Output().find("JOURNAL-READY") + 14));
        int characterId = 0, backEnd = 0;
        ready >> characterId >> backEnd;
        ASSERT_GT(characterId, 0);
        server.reset();  // SIGKILL
        ::unsetenv("GAME_TEST_SHARED_DATABASE");
        // Its back end goes with it: a held store is never made.
        if (backEnd > 0) ::kill(backEnd, SIGKILL);
        const auto journal = Restart(owner);
        EXPECT_EQ(journal.Failed, 0);
        EXPECT_EQ(StoredBalances(characterId), c.balances);
        EXPECT_EQ(StoredItems(characterId), c.items);
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM chat_chatmessage WHERE reciever = ? AND taken = 0", {name}),
                  c.untakenNotices);
        // A second start finds nothing left to do.
        const auto again = Restart(owner);
        EXPECT_EQ(again.Finished + again.Undone + again.Failed, 0);
        EXPECT_EQ(StoredBalances(characterId), c.balances);
    }
    std::filesystem::remove_all(folder);
}

TEST_F(JournalTest, AnEntryStoppedAfterItsStoresIsFinishedOnce) {
    auto who = Select("Stopped", {{Card, 1}}, 0, 40);
    const auto cardId = Scalar("SELECT MAX(id) FROM item_item WHERE character_id = ?", {std::int64_t{who->ID}});
    auto* db = App::Manager<Managers::Database>();
    const std::string owner = "journal-finish-owner";
    // A sale of the last card for 100 gold and 30 crystals paid, all stored.
    const auto id = db->OpenJournalEntry(
        owner, "Test", who->ID, 100, -30,
        fmt::format("[{{\"created\":false,\"key\":\"\",\"now\":{{\"id\":{},\"amount\":0}},\"before\":{{\"id\":{},"
                    "\"amount\":1,\"prototype\":403}}}}]",
                    cardId, cardId));
    ASSERT_GT(id, 0);
    // Its stores were made: the row moved to none.
    Exec("UPDATE item_item SET amount = 0 WHERE id = ?", {cardId});
    ASSERT_TRUE(db->JournalStored(id));
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        Restart(owner);
        EXPECT_EQ(StoredBalances(who->ID), "100 10");
        EXPECT_TRUE(StoredItems(who->ID).empty());
    }
}

// The one-way back-end records of an operation: a battle-pass step, a
// promotion sale, a free lot's time and a paid shop refresh. A stop leaves
// none made without its goods or charge, nor goods or a charge without it.
class RecordJournalTest : public ProgressionFixture {
protected:
    enum { FreePotion = 12 };
    void SetUp() override {
        ProgressionFixture::SetUp();
        if (HasFatalFailure()) return;
        ManagersContainer::RegisterManager(std::make_unique<Managers::Scheduler>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::Battlepass>());
        root->Config.SettlementSeconds = 600;
        auto& d = *document;
        Definitions::GloryLevels step;
        step.ID = 1;
        step.Glory = 100;
        step.Reward = Material;
        step.RewardAmount = 3;
        d.GloryLevels.push_back(step);
        Definitions::VipCategory open;
        open.ID = 1;
        open.Products = {FreePotion};
        d.VipCategories.push_back(open);
        Definitions::VipProduct lot;
        lot.ID = FreePotion;
        lot.Item = Potion;
        lot.Amount = 2;
        lot.IsFree = true;
        lot.IsFreeDelay = 3600;
        d.VipProducts.push_back(lot);
    }
    static std::string Env(const char* name) {
        const char* value = std::getenv(name);
        return value ? value : "";
    }
    // The lowest product ID of the character's stored shop: a new draw gives new IDs.
    std::int64_t ShopDraw(int characterId) {
        return Scalar("SELECT COALESCE(MIN(id), 0) FROM webapi_shopproduct WHERE character_id = ?",
                      {std::int64_t{characterId}});
    }
    // What the back end keeps of the record: the step taken, the offer sold,
    // the lot's time set.
    std::int64_t Kept(const std::string& kind, int characterId) {
        const std::int64_t id = characterId;
        if (kind == "pass") return Scalar("SELECT COUNT(*) FROM webapi_battlepass WHERE character_id = ?", {id});
        if (kind == "promo") return Scalar("SELECT COUNT(*) FROM webapi_promo WHERE character_id = ? AND sold = 1", {id});
        if (kind == "lots")
            return Scalar("SELECT COUNT(*) FROM webapi_freelots WHERE character_id = ? "
                          "AND JSON_EXTRACT(lots, '$.\"12\"') IS NOT NULL",
                          {id});
        return 0;
    }
};

// The killed server's half: the operation, stopped at its step ("kind-how").
TEST_F(RecordJournalTest, DISABLED_RecordUntilKilled) {
    const auto step = Env("GAME_JOURNAL_STEP");
    root->Config.DataFolder = Env("GAME_JOURNAL_OWNER");
    const auto kind = step.substr(0, step.find('-'));
    const auto how = step.substr(step.find('-') + 1);
    const int crystals = kind == "promo" ? 50 : kind == "refresh" ? 100 : 0;
    auto who = Enter(Env("GAME_JOURNAL_NAME"), {}, 0, crystals);
    std::string path, called;  // the switches' path, and as the requests list it
    std::function<void()> run;
    std::int64_t drawn = 0;
    if (kind == "pass") {
        who->Set(Definitions::AttributeCode::Experience, 250);
        RequestBattlepassCommand().Execute(connection);
        SettleAll();
        path = "character/battlepass_set";
        called = "/" + path;  // the client asks it with a leading slash
        run = [this] {
            SetBattlepassCommand claim;
            claim.LevelID = 1;
            claim.Execute(connection);
        };
    } else if (kind == "promo") {
        promo->CreateCharacterHolder(account->ID);
        Settle();
        App::Manager<Managers::Statistics>()->SetStatistic(account->ID, who->ID, "totalNumberPvP", 10);
        Settle();
        auto holder = promo->GetHolder(account->ID, who->ID);
        ASSERT_TRUE(holder && !holder->Promos.empty());
        const int offer = holder->Promos.back().ID;
        path = "promo/buy/";
        run = [this, offer] {
            BuyPromoCommand buy;
            buy.CharacterPromoID = offer;
            buy.Execute(connection);
        };
    } else if (kind == "lots") {
        path = "character/set_free_lots/";
        run = [this] {
            BuyFreeChestCommand claim;
            claim.productID = FreePotion;
            claim.Execute(connection);
        };
    } else {
        App::Manager<Managers::Shop>()->CreateShop(account->ID);
        SettleAll();
        ASSERT_NE(App::Manager<Managers::Shop>()->GetShop(account->ID), nullptr);
        drawn = ShopDraw(who->ID);
        path = "charactershop/update/";
        run = [this] {
            UpdateShopCommand refresh;
            refresh.price = Models::ShopHolder::RefreshCost;
            refresh.Execute(connection);
        };
    }
    webapi->Control("reset");
    if (how == "held") webapi->Control("hold?count=1&path=" + path);
    if (how == "lost") webapi->Control("lose?count=5&path=" + path);
    run();
    if (how == "held") {
        ASSERT_TRUE(RunUntil([&] { return webapi->Held() == 1; }, 5000));
    }
    // A second try came, so the first one's work was done.
    if (how == "lost") {
        ASSERT_TRUE(RunUntil([&] { return Calls(called.empty() ? path : called) >= 2; }, 5000));
    }
    if (how == "done") SettleAll();
    std::printf("RECORD-READY %d %d %lld\n", who->ID, static_cast<int>(webapi->Pid()), static_cast<long long>(drawn));
    std::fflush(stdout);
    RunUntil([] { return false; }, 1000000);
}

TEST_F(RecordJournalTest, AServerKilledAtEachStepOfAOneWayRecordLeavesItWithItsGoodsAndCharge) {
    enum Shop { Unchecked, DrawnAtTheStart, DrawnOnceBefore };
    struct Case {
        const char* step;
        std::string balances;
        std::vector<std::string> items;
        std::int64_t kept = 0;  // the back end's record (step, sale, lot time) still there
        Shop shop = Unchecked;
    };
    const std::vector<Case> cases = {
        {"pass-held", "0 0", {}, 0},  // the reward stored, the flag not
        {"pass-lost", "0 0", {}, 0},  // the flag stored, its answer lost: cleared again
        {"pass-done", "0 0", {"404 3 0 0 0"}, 1},
        {"promo-held", "0 50", {}, 0},
        {"promo-lost", "0 50", {}, 0},  // sold at the back end: on sale again
        {"promo-done", "1000 0", {"43 3 0 0 0"}, 1},
        {"lots-held", "0 0", {}, 0},
        {"lots-lost", "0 0", {}, 0},  // the lot's time stored: the old record back
        {"lots-done", "0 0", {"43 2 0 0 0"}, 1},
        // A refresh cannot be taken back: finished with its key, and charged.
        {"refresh-held", "0 50", {}, 0, DrawnAtTheStart},
        {"refresh-lost", "0 50", {}, 0, DrawnOnceBefore},
        {"refresh-done", "0 50", {}, 0, DrawnOnceBefore},
    };
    const auto folder = std::filesystem::temp_directory_path() / fmt::format("journal-records-{}", ::getpid());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const auto owner = (folder / c.step).string();
        const std::string kind = std::string(c.step).substr(0, std::string(c.step).find('-'));
        ::setenv("GAME_JOURNAL_STEP", c.step, 1);
        ::setenv("GAME_JOURNAL_OWNER", owner.c_str(), 1);
        const auto name = fmt::format("Rec{}x{}", ::getpid(), n++);
        ::setenv("GAME_JOURNAL_NAME", name.c_str(), 1);
        ::setenv("GAME_TEST_SHARED_DATABASE", Settings().Database.c_str(), 1);
        auto server = std::make_unique<ChildProcess>(std::vector<std::string>{
            std::filesystem::canonical("/proc/self/exe").string(),
            "--gtest_filter=RecordJournalTest.DISABLED_RecordUntilKilled", "--gtest_also_run_disabled_tests"});
        ASSERT_TRUE(server->WaitFor("RECORD-READY", std::chrono::seconds(180))) << server->Output();
        std::istringstream ready(server->Output().substr(server->Output().find("RECORD-READY") + 13));
        int characterId = 0, backEnd = 0;
        long long firstDraw = 0;
        ready >> characterId >> backEnd >> firstDraw;
        ASSERT_GT(characterId, 0);
        server.reset();  // SIGKILL
        ::unsetenv("GAME_TEST_SHARED_DATABASE");
        // Its back end goes with it: a held call is never made.
        if (backEnd > 0) ::kill(backEnd, SIGKILL);
        const auto atTheKill = ShopDraw(characterId);
        Managers::Journal journal;
        journal.Recover(owner);
        EXPECT_TRUE(RunUntil([&] { return journal.pending == 0; }, 5000));
        EXPECT_EQ(journal.Failed, 0);
        EXPECT_EQ(StoredBalances(characterId), c.balances);
        EXPECT_EQ(StoredItems(characterId), c.items);
        EXPECT_EQ(Kept(kind, characterId), c.kept);
        if (c.shop == DrawnAtTheStart) {
            EXPECT_EQ(atTheKill, firstDraw);
            EXPECT_GT(ShopDraw(characterId), atTheKill);
        }
        if (c.shop == DrawnOnceBefore) {
            EXPECT_GT(atTheKill, firstDraw);
            EXPECT_EQ(ShopDraw(characterId), atTheKill) << "the refresh drawn once";
        }
        // A second start finds nothing left to do.
        Managers::Journal again;
        again.Recover(owner);
        EXPECT_TRUE(RunUntil([&] { return again.pending == 0; }, 5000));
        EXPECT_EQ(again.Finished + again.Undone + again.Failed, 0);
        EXPECT_EQ(StoredBalances(characterId), c.balances);
    }
    std::filesystem::remove_all(folder);
}

// An undo whose back-end half fails keeps the entry open, so a start takes
// the step back even if this server stops first.
TEST_F(RecordJournalTest, AnUndoneStepsEntryStaysOpenUntilItsFlagIsCleared) {
    root->Config.SettlementSeconds = 2.5;
    root->Config.DataFolder = fmt::format("journal-undo-{}", ::getpid());
    App::Manager<Managers::Requests>()->ParkedSeconds = 1.0;
    auto who = Enter("UndoStep");
    who->Set(Definitions::AttributeCode::Experience, 250);
    RequestBattlepassCommand().Execute(connection);
    SettleAll();
    const auto state = [&] {
        return Scalar("SELECT COALESCE(MAX(state), -1) FROM economy_journal WHERE owner = ? AND character_id = ?",
                      {root->Config.DataFolder, std::int64_t{who->ID}});
    };
    const auto flags = [&] {
        return Scalar("SELECT COUNT(*) FROM webapi_battlepass WHERE character_id = ?", {std::int64_t{who->ID}});
    };
    webapi->Control("reset");
    webapi->Control("hold?count=1&path=character/battlepass_set");
    SetBattlepassCommand claim;
    claim.LevelID = 1;
    claim.Execute(connection);
    ASSERT_TRUE(RunUntil([&] { return webapi->Held() == 1; }, 5000));
    // The time limit undoes the claim while every clearing of the flag fails.
    webapi->Control("fail?count=50&path=character/battlepass_unset");
    Wait(12);
    EXPECT_TRUE(StoredItems(who->ID).empty());
    EXPECT_EQ(state(), 0) << "open while the flag may be set";
    // The held call lands late and sets the flag; the next start clears it.
    webapi->Control("reset");
    webapi->Control("release");
    SettleAll();
    Managers::Journal journal;
    journal.Recover(root->Config.DataFolder);
    EXPECT_TRUE(RunUntil([&] { return journal.pending == 0; }, 5000));
    EXPECT_EQ(journal.Undone, 1);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(flags(), 0);
    EXPECT_EQ(StoredBalances(who->ID), "0 0");
    EXPECT_TRUE(StoredItems(who->ID).empty());
}

}  // namespace

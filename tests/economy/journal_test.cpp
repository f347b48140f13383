// A server stopped in the middle of a purchase or a sale: the next start
// finishes or undoes it from the journal, so nothing is created or lost.
// The stopped server is this test program run again on one helper test and
// killed with SIGKILL at the step the case names.

#include "economy/journal.h"

#include "core/app_controller.h"
#include "economy/messages/items.h"
#include "persistence/database.h"
#include "tests/support/child_process.h"
#include "tests/support/economy_fixture.h"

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

}  // namespace

// The state dump: its text byte for byte, its files and their names, the
// event a staff client gets and the duel lobby's periodic dump.

#include "battle/battles.h"
#include "battle/entities/proxy.h"
#include "battle/models/battle.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/player.h"
#include "core/managers_container.h"
#include "core/players.h"
#include "diagnostics/messages/ask_all_info.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/matchmaker.h"
#include "persistence/definitions/battles.h"
#include "persistence/definitions/world.h"
#include "platform/loop/engine.h"
#include "platform/loop/wall_clock.h"
#include "pve/pve.h"
#include "tests/support/character_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every header is printed even when its section is empty, and the three queues print a zero. The
// odd spelling and the space before PVE LEVELS are part of the expected text, because the
// comparison is byte for byte.
const char* const EmptyDump =
    "PROXIES:\r\nAWAITING PROXIES:\r\nROB IMMUNE TIMES:\r\nPLAYERS:\r\nAWATING PLAYERS:\r\nQUEUE:\r\n"
    "battle3 : 0\r\nbattle2 : 0\r\nbattle1 : 0\r\n PVE LEVELS:\r\n";

TEST(AskAllInfoCommand, AServerWithNothingDumpsTheHeadersAndEmptyQueues) {
    EXPECT_EQ(AskAllInfoCommand::Build(), EmptyDump);
}

// Fit takes the text, a byte limit and the name of the file to point at. Whole lines are kept
// while they and the closing line still fit in the limit together.
TEST(AskAllInfoCommand, ACutTextEndsAtALineWithTheFileThatHoldsItAll) {
    const std::string text = "PROXIES:\r\nalpha 1\r\n" + std::string(100, 'b') + "\r\n";
    // A limit equal to the text's own size counts as fitting, so nothing is cut and no closing
    // line is added.
    EXPECT_EQ(AskAllInfoCommand::Fit(text, text.size(), "f"), text);
    const std::string closing = "... cut: the whole dump is in \"2024-12-28 02:05\"\r\n";
    // The first two lines take 10 + 9 = 19 bytes, so this limit holds them and the closing line
    // exactly. The line of 100 letters goes as a whole.
    const std::string cut = AskAllInfoCommand::Fit(text, closing.size() + 19, "2024-12-28 02:05");
    EXPECT_EQ(cut, "PROXIES:\r\nalpha 1\r\n" + closing);
    // Five spare bytes cannot hold the 10 bytes of the first line, so the closing line stands
    // alone rather than after half a header.
    EXPECT_EQ(AskAllInfoCommand::Fit(text, closing.size() + 5, "2024-12-28 02:05"), closing);
}

class DumpTest : public CharacterSessionFixture {
protected:
    void SetUp() override {
        CharacterSessionFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before the managers are registered on a broken session.
        if (HasFatalFailure()) return;
        ManagersContainer::RegisterManager(std::make_unique<Managers::Battles>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::MatchLobby>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::Matchmaker>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::PvE>());
        players = App::Manager<Managers::Players>();
        // Starts from an empty list, so that the expected texts name only the players a test adds
        // itself.
        players->players.clear();
        // 28 December 2024, 02:05:09 local time.
        WallClock::SetFake(1735351509.0, 0);
    }
    // The fake clock is global state. It is put back here so that later tests in the same program
    // do not run at the fixed time.
    void TearDown() override {
        WallClock::UseSystem();
        CharacterSessionFixture::TearDown();
    }
    // Builds an account with the next free ID, from 101 up. With a character name it also gets
    // that character as its current one; without a name it has none, which is the case the dump
    // prints as "null" or as an error line.
    std::shared_ptr<Entites::Account> Account(const std::string& name, const std::string& character = "", int id = 0) {
        auto record = std::make_shared<Models::Account>();
        record->ID = ++accounts;
        record->Name = name;
        auto a = std::make_shared<Entites::Account>(record);
        if (!character.empty()) {
            auto c = std::make_shared<Models::Character>();
            c->ID = id;
            c->Name = character;
            auto live = std::make_shared<Entites::Character>(c, false);
            a->Characters.push_back(live);
            a->SetCurrentCharacter(live);
        }
        return a;
    }
    // Lists the dumps by their year prefix, which leaves other files in the folder out. Directory
    // order is unspecified, hence the sort; a plain name sorts before the same name with " (2)"
    // after it.
    std::vector<std::string> DumpFiles() {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(folder / "data"))
            if (e.path().filename().string().rfind("2024-", 0) == 0) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Reads in binary so that the \r\n line ends are compared as stored. A file that cannot be
    // opened reads as an empty string.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    Managers::Players* players = nullptr;
    int accounts = 100;
};

TEST_F(DumpTest, ALiveServerDumpsEachSectionAsItStands) {
    auto* battles = App::Manager<Managers::Battles>();
    Definitions::Battleconfig config;
    config.Name = "2v2";
    // The battle is given the address of the local config, and the room progress below that of
    // roomDef, so what refers to them must not be used after this test's body ends.
    auto battle = std::make_shared<Models::Battle>(5, &config);
    battle->State(Models::Battle::BattleState::Active);
    battles->Proxies.push_back(std::make_shared<Entites::Proxy>(nullptr, Account("a1", "Fighter", 11),
                                                                std::weak_ptr<Entites::Unit>(), battle));
    // An empty battle pointer covers the other branch: the row says NULL where the battle's name
    // would be and leaves the state blank.
    battles->Proxies.push_back(std::make_shared<Entites::Proxy>(nullptr, Account("a2", "Idle", 12),
                                                                std::weak_ptr<Entites::Unit>(),
                                                                std::weak_ptr<Models::Battle>()));
    // A proxy without an account still takes a row, an empty one.
    battles->AwaitingProxies.push_back(std::make_shared<Entites::Proxy>(
        nullptr, nullptr, std::weak_ptr<Entites::Unit>(), std::weak_ptr<Models::Battle>()));
    App::Manager<Managers::MatchLobby>()->robDenyTimes["Victim"] = 42.5f;
    players->players.push_back(std::make_shared<Entites::Player>(nullptr, Account("acc1", "Hero", 77)));
    // The players cover three cases: a current character gives name and ID, an account without one
    // gives its own name and "null", and no account gives "null account". The awaiting list words
    // the last two differently.
    players->players.push_back(std::make_shared<Entites::Player>(nullptr, Account("acc2")));
    players->players.push_back(std::make_shared<Entites::Player>(nullptr, nullptr));
    players->awaiting.push_back(std::make_shared<Entites::Player>(nullptr, Account("acc3")));
    players->awaiting.push_back(std::make_shared<Entites::Player>(nullptr, nullptr));
    auto* matchmaker = App::Manager<Managers::Matchmaker>();
    // Three different sizes, so that a queue printed under another's label would show. The
    // scrimmage queue is the battle2 row and the quick battle queue the battle1 row.
    matchmaker->battle3Queue.resize(3);
    matchmaker->scrimmageQueue.resize(2);
    matchmaker->quickBattleQueue.resize(1);
    auto* pve = App::Manager<Managers::PvE>();
    Definitions::MapLevel levelDef;
    levelDef.Name = "G1L1";
    Definitions::Room roomDef;
    roomDef.Name = "R1";
    auto owned = std::make_shared<Managers::PvE::MapLevelProgress>();
    owned->Definition = std::make_shared<const Definitions::MapLevel>(levelDef);
    owned->Owner = Account("acc4", "Owner", 88);
    owned->CurrentRoom =
        std::make_shared<Managers::PvE::RoomProgress>(&roomDef, owned, Definitions::RoomTransitions());
    // A level with neither owner nor room ends its row after NULL, while the owned one names both.
    auto alone = std::make_shared<Managers::PvE::MapLevelProgress>();
    alone->Definition = owned->Definition;
    pve->levels = {owned, alone};

    EXPECT_EQ(AskAllInfoCommand::Build(),
              "PROXIES:\r\nFighter  2v2 Active\r\nIdle  NULL \r\n"
              "AWAITING PROXIES:\r\n\r\n"
              "ROB IMMUNE TIMES:\r\nVictim 42.5\r\n"
              "PLAYERS:\r\nHero 77\r\nacc2 null\r\nnull account\r\n"
              "AWATING PLAYERS:\r\nCODDING ERROR: current character null for accountacc3\r\n"
              "CODDING ERROR: account null\r\n"
              "QUEUE:\r\nbattle3 : 3\r\nbattle2 : 2\r\nbattle1 : 1\r\n"
              " PVE LEVELS:\r\nG1L1 Owner R1\r\nG1L1 NULL\r\n");
    // The managers outlive this function's locals, so the entries built on config and roomDef are
    // dropped before those go out of scope.
    pve->levels.clear();
    battles->Proxies.clear();
    battles->AwaitingProxies.clear();
}

TEST_F(DumpTest, ANameCannotBreakOrForgeALine) {
    players->players.push_back(
        std::make_shared<Entites::Player>(nullptr, Account("acc", "Evil\r\nbattle3 : 999", 5)));
    // The line break in the name comes out as the visible characters \r\n, so the name stays on
    // one row. Matching up to the next header shows that no extra "battle3 : 999" row was made.
    EXPECT_NE(AskAllInfoCommand::Build().find("PLAYERS:\r\nEvil\\r\\nbattle3 : 999 5\r\nAWATING"), std::string::npos);
}

TEST_F(DumpTest, AHugeDumpIsWholeInItsFileAndCutToOneFrameForTheClient) {
    account->IsStuff = true;
    // SetUp emptied the player list, so the session's own player is put back with its connection
    // before the request is run on it.
    players->players.push_back(std::make_shared<Entites::Player>(connection, account));
    for (int i = 0; i < 5000; ++i)
        players->players.push_back(std::make_shared<Entites::Player>(
            nullptr, Account("acc" + std::to_string(i), std::string(60, 'x') + std::to_string(i), i)));
    AskAllInfoCommand().Execute(connection);
    auto events = Events<AllInfoEvent>();
    ASSERT_EQ(events.size(), 1u);
    const std::string whole = AskAllInfoCommand::Build();
    // Guards the test itself: 5000 rows of at least 65 bytes make over 325,000, and if the
    // configured frame size ever outgrew that, nothing would be cut.
    ASSERT_GT(whole.size(), static_cast<std::size_t>(root->Config.NetMaxMessageSize));
    const auto& ans = events[0]->ans;
    EXPECT_LT(ans.size(), static_cast<std::size_t>(root->Config.NetMaxMessageSize));
    // Everything before the closing line must be an unchanged beginning of the full dump.
    EXPECT_EQ(whole.compare(0, ans.rfind("... cut") , ans, 0, ans.rfind("... cut")), 0) << "cut at a line";
    EXPECT_TRUE(ans.ends_with("... cut: the whole dump is in \"2024-12-28 02:05\"\r\n"));
    // The file holds the uncut text and one extra newline that Build does not return.
    EXPECT_EQ(Read(folder / "data" / "2024-12-28 02:05"), whole + "\n");
}

// Past the configured bound the file itself is cut, at a line.
TEST_F(DumpTest, ADumpOverItsFileBoundIsCutAtALine) {
    root->Config.DumpMaxBytes = 4096;
    for (int i = 0; i < 200; ++i)
        players->players.push_back(std::make_shared<Entites::Player>(
            nullptr, Account("acc" + std::to_string(i), std::string(40, 'y') + std::to_string(i), i)));
    const std::string whole = AskAllInfoCommand::Build();
    // Each row takes at least 45 bytes, so 200 of them make 9000 or more, well over the bound of
    // 4096.
    ASSERT_GT(whole.size(), 4096u);
    AskAllInfoCommand::Doing();
    const std::string stored = Read(folder / "data" / "2024-12-28 02:05");
    EXPECT_LE(stored.size(), 4096u);
    const auto closing = stored.rfind("... cut");
    ASSERT_NE(closing, std::string::npos) << stored;
    // The test for zero comes first because closing - 2 would wrap around when the closing line is
    // all there is.
    EXPECT_TRUE(closing == 0 || stored.compare(closing - 2, 2, "\r\n") == 0) << "the closing line starts a line";
    EXPECT_EQ(whole.compare(0, closing, stored, 0, closing), 0) << "whole lines of the dump";
    // The closing line's own \r\n is followed by the file's extra newline, and the bound checked
    // above includes that byte.
    EXPECT_TRUE(stored.ends_with("\r\n\n"));
}

TEST_F(DumpTest, TheLobbysTickDumpsEvery900SecondsAndKeepsTheNewestDumps) {
    root->Config.DumpKeep = 3;
    auto* lobby = App::Manager<Managers::MatchLobby>();
    // 899 s of frames: no dump yet.
    for (int i = 0; i < 899; ++i) {
        Engine::Instance().Step(1.0);
        lobby->Tick();
    }
    EXPECT_TRUE(DumpFiles().empty());
    // Two more frames reach 901 s, so the check does not depend on whether the dump falls on the
    // 900th second or just after. Stepping the engine leaves the fake wall clock alone, so the
    // name still says 02:05.
    for (int i = 0; i < 2; ++i) {
        Engine::Instance().Step(1.0);
        lobby->Tick();
    }
    EXPECT_EQ(DumpFiles(), std::vector<std::string>{"2024-12-28 02:05"});
    // The same minute, and twelve hours later at the same clock minute.
    AskAllInfoCommand::Doing();
    // The hour in a file name runs on a twelve-hour clock: 14:05 is written 02:05 again, and the
    // clash is settled with the next number, (3).
    WallClock::Advance(12 * 3600);
    AskAllInfoCommand::Doing();
    EXPECT_EQ(DumpFiles(),
              (std::vector<std::string>{"2024-12-28 02:05", "2024-12-28 02:05 (2)", "2024-12-28 02:05 (3)"}));
    // 15:05 gives the name 03:05. It is the fourth dump with DumpKeep at 3, so the first one,
    // without a number, is removed.
    WallClock::Advance(3600);
    AskAllInfoCommand::Doing();
    EXPECT_EQ(DumpFiles(),
              (std::vector<std::string>{"2024-12-28 02:05 (2)", "2024-12-28 02:05 (3)", "2024-12-28 03:05"}))
        << "the oldest went";
    EXPECT_EQ(Read(folder / "data" / "2024-12-28 03:05"), AskAllInfoCommand::Build() + "\n");
}

}  // namespace

namespace {

TEST_F(DumpTest, TheClientWritesTheDumpItGetsToAllinfoReplacingTheOldText) {
    const fs::path file = folder / "data" / "allinfo.txt";
    AllInfoEvent old;
    // The old text is longer than the new one, so a write that did not truncate the file would
    // leave a tail of x behind.
    old.ans = std::string(5000, 'x');
    old.Execute();
    AllInfoEvent event;
    event.ans = AskAllInfoCommand::Build();
    event.Execute();
    EXPECT_EQ(Read(file), event.ans + "\n") << "the content is replaced, not appended to";
    // The dump names accounts and characters, so group and others must have no permission on the
    // file.
    EXPECT_EQ(fs::status(file).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

}  // namespace

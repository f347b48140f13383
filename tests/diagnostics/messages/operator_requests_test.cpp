// The operator's requests against the real database and the stand-in back
// end: each takes effect for a signed-in staff account and for nobody else.

#include "core/app.h"
#include "core/entities/character.h"
#include "core/managers_container.h"
#include "core/messages/sign_in.h"
#include "core/players.h"
#include "diagnostics/messages/ask_all_info.h"
#include "diagnostics/messages/debug_requests.h"
#include "diagnostics/messages/operator_requests.h"
#include "economy/achievements_manager.h"
#include "economy/messages/achievements.h"
#include "economy/statistics.h"
#include "matchmaking/match_lobby.h"
#include "platform/device/process.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/net/connection.h"
#include "tests/support/character_session.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Signs Anna in on the fixture's account and keeps Boris as a live victim, with known values both
// in memory and in the database. The tests run the requests, mostly from the one table in
// Requests, and then compare the live objects, the stored rows, the calls the back end received,
// the log and the events sent to the client.
class OperatorRequestsTest : public CharacterSessionFixture {
protected:
    void SetUp() override {
        CharacterSessionFixture::SetUp();
        if (HasFatalFailure()) return;
        Definitions::OpeningLocation location;
        // The only location these tests define: 12 is the valid target, and 13 serves later as the
        // unknown one.
        location.ID = 12;
        document->MapOpeningLocations.push_back(location);
        Definitions::Statistic pvp;
        pvp.ID = 100;
        pvp.Key = "totalNumberPvP";
        document->Statistics.push_back(pvp);
        // One achievement of each type, because a reset clears both stored rows while its answer
        // carries the battle ones only.
        for (auto [id, type] : {std::pair{301, AchievementType::battle}, std::pair{302, AchievementType::peaceful}}) {
            auto a = std::make_shared<Definitions::Achievement>();
            a->ID = id;
            a->Type = type;
            achievementDefs.push_back(a);
        }
        ManagersContainer::RegisterManager(std::make_unique<Managers::AchievementsManager>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::MatchLobby>());
        anna = AddCharacter("Anna");
        SignIn(anna);
        // The statistic starts at 1, so a refused request leaves 1 and an obeyed one gives 3;
        // neither can be mistaken for a missing row, which reads as 0.
        App::Manager<Managers::Statistics>()->CreateStatistic(owner->ID, anna->ID, "totalNumberPvP", 1);
        boris = AddCharacter("Boris");
        boris->Gold = 1000;
        // The live object and the stored row must start from the same 1000, since the tests check
        // the two separately after a robbery.
        Exec("UPDATE character_character SET gold = 1000 WHERE id = ?", {std::int64_t{boris->ID}});
        Entites::Character::MakeLive(boris);
        // Rows taken up to level 3, in the database and in the live holder.
        auto holder = App::Manager<Managers::AchievementsManager>()->CreateHolder(owner->ID, anna->ID);
        for (const auto& a : achievementDefs) {
            Exec("INSERT INTO character_characterachievements (achievement_id, character_id, lastLevelRewardTaken) "
                 "VALUES (?, ?, 3)",
                 {std::int64_t{a->ID}, std::int64_t{anna->ID}});
            auto row = std::make_shared<Models::AchievementProgress>();
            row->achievement = a;
            row->LastLevelRewardTaken = 3;
            holder->achievementsList.push_back(row);
        }
        // Lets the work begun by the sign-in finish before its events are dropped; otherwise they
        // would be counted as answers to the requests under test.
        Settle();
        peer->events.clear();
    }

    // One of each request, with the fields its example gives.
    std::vector<std::pair<std::string, std::function<void(const Net::ConnectionPtr&)>>> Requests() {
        // The ID is copied into a local and captured by value, because the returned functions run
        // after this call has ended.
        const int victim = boris->ID;
        return {
            {"AskAllInfoCommand", [](auto& c) { AskAllInfoCommand().Execute(c); }},
            {"DebugResetOpeningLocations", [](auto& c) { DebugResetOpeningLocations().Execute(c); }},
            {"DebugSetOpeningLocations",
             [](auto& c) {
                 DebugSetOpeningLocations r;
                 r.Location = 12;
                 r.Execute(c);
             }},
            {"SetStatisticForceCommand",
             [](auto& c) {
                 SetStatisticForceCommand r;
                 r.stat = "totalNumberPvP";
                 r.statValue = 3;
                 r.Execute(c);
             }},
            {"AchievementsDebugResetCommand", [](auto& c) { AchievementsDebugResetCommand().Execute(c); }},
            {"DebugResetQuestsCommand", [](auto& c) { DebugResetQuestsCommand().Execute(c); }},
            {"KillServerCommand", [](auto& c) { KillServerCommand().Execute(c); }},
            {"CheatRobCommand",
             [victim](auto& c) {
                 CheatRobCommand r;
                 r.char1 = "Anna";
                 r.char2 = "Boris";
                 // The victim is given twice, by name and by ID, and the two must agree: a request
                 // whose ID is not that of char2 is turned down.
                 r.c2 = victim;
                 r.Execute(c);
             }},
        };
    }

    std::vector<nlohmann::json> Posted(const std::string& path) {
        std::vector<nlohmann::json> found;
        // With exceptions turned off, text that is not JSON parses to a discarded value, which
        // fails the is_object check below and gives an empty list.
        auto seen = nlohmann::json::parse(webapi->Control("requests"), nullptr, false);
        // The order matters: indexing by key throws on a value that is not an object. A missing
        // "data" reads as null, which is not an array.
        if (!seen.is_object() || !seen["data"].is_array()) return found;
        for (const auto& r : seen["data"])
            if (r.value("path", "").find(path) != std::string::npos) found.push_back(r);
        return found;
    }
    int StoredGold(int id) {
        return static_cast<int>(Scalar("SELECT gold FROM character_character WHERE id = ?", {std::int64_t{id}}));
    }
    // Sums over both achievement rows: 3 + 3 = 6 before a reset and 0 after it.
    int TakenLevels() {
        return static_cast<int>(Scalar("SELECT SUM(lastLevelRewardTaken) FROM character_characterachievements "
                                       "WHERE character_id = ?",
                                       {std::int64_t{anna->ID}}));
    }
    int ChatRows() { return static_cast<int>(Scalar("SELECT COUNT(*) FROM chat_chatmessage")); }
    // This fixture sets no fake time, so dumps are recognised by the first two digits of the year.
    // The error code overload makes a missing folder count as no dumps instead of throwing.
    int Dumps() {
        int n = 0;
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(folder / "data", ec))
            if (e.path().filename().string().rfind("20", 0) == 0) ++n;
        return n;
    }

    // The live progress rows share these objects, so a row and the definition it belongs to are
    // the same instance.
    std::vector<std::shared_ptr<Definitions::Achievement>> achievementDefs;
    std::shared_ptr<Entites::Character> anna, boris;
};

TEST_F(OperatorRequestsTest, NobodyButASignedInStaffAccountChangesAnything) {
    Device::Process::Recorder programs;
    Log::Capture logs;
    // SetUp may already have reached the back end, so the test compares with this count rather
    // than with zero.
    int requestsBefore = static_cast<int>(Posted("/").size());
    auto other = std::make_unique<EventPeer>(root->Network().GetServer().ListeningPort());
    other->StartClient();
    // The server accepts the second client inside its frame loop, so a few frames must pass before
    // the new connection is in the list.
    Frames(3);
    auto unsigned_ = root->Network().GetServer().Connections().back();
    // If the second client were not accepted yet, back() would return the signed-in connection,
    // and the test would never try one without an account.
    ASSERT_NE(unsigned_, connection);

    // Captures by reference, so the baseline taken again after the logout is the one compared the
    // second time. It checks memory and database apart, since a request could change one and not
    // the other.
    auto nothingChanged = [&](const std::string& who, bool signedIn) {
        Settle();
        EXPECT_EQ(static_cast<int>(Posted("/").size()), requestsBefore) << who;
        // The live statistic is looked up only while the character is signed in; after the logout
        // the stored value alone is checked.
        if (signedIn) {
            EXPECT_EQ(App::Manager<Managers::Statistics>()->GetStatitic(owner->ID, anna->ID, "totalNumberPvP"), 1)
                << who;
        }
        EXPECT_EQ(StoredStatistic(anna->ID, "totalNumberPvP"), 1) << who;
        EXPECT_EQ(TakenLevels(), 6) << who;
        EXPECT_EQ(StoredGold(boris->ID), 1000) << who;
        EXPECT_EQ(boris->Gold.Value(), 1000) << who;
        EXPECT_EQ(ChatRows(), 0) << who;
        EXPECT_TRUE(App::Manager<Managers::MatchLobby>()->robDenyTimes.empty()) << who;
        EXPECT_TRUE(programs.Started().empty()) << who;
        EXPECT_FALSE(Engine::Instance().QuitRequested()) << who;
        EXPECT_TRUE(peer->events.empty()) << who;
        EXPECT_EQ(Dumps(), 0) << who;
    };

    // A signed-in player and a connection that never signed in, twice each:
    // one refusal line per connection and command.
    account->IsStuff = false;
    for (int round = 0; round < 2; ++round)
        for (auto& [name, run] : Requests()) {
            run(connection);
            run(unsigned_);
        }
    nothingChanged("a player and a connection not signed in", true);
    for (auto& [name, run] : Requests()) {
        // The refusal names the account, here "player", or says "no account" for a connection that
        // never signed in. Two rounds with a count of one show that the repeat is not logged
        // again.
        EXPECT_EQ(logs.Count(name + " refused: connection " + std::to_string(connection->ConnectionId()) +
                             " (player) is not signed in as staff"),
                  1)
            << name;
        EXPECT_EQ(logs.Count(name + " refused: connection " + std::to_string(unsigned_->ConnectionId()) +
                             " (no account) is not signed in as staff"),
                  1)
            << name;
    }

    // A staff account after its logout is no one.
    account->IsStuff = true;
    // The account keeps its staff flag, so the refusals that follow come from the ended session
    // and not from missing rights.
    LogoutCommand().Execute(connection);
    Settle();
    peer->events.clear();
    // The logout may itself call the back end and send events, so both are reset before the
    // requests run again.
    requestsBefore = static_cast<int>(Posted("/").size());
    for (auto& [name, run] : Requests()) run(connection);
    nothingChanged("staff after logout", false);
    other->StopClient();
}

TEST_F(OperatorRequestsTest, AStaffAccountsRequestsTakeEffect) {
    Device::Process::Recorder programs;
    Log::Capture logs;
    account->IsStuff = true;
    // The quest reset is left out, as nothing below checks it. The stop request comes before the
    // robbery in the table, yet the robbery still works: stopping only sets a flag that the frame
    // loop reads.
    for (auto& [name, run] : Requests())
        if (name != "DebugResetQuestsCommand") run(connection);
    Settle();

    auto reset = Posted("map/reset_location_progress/");
    ASSERT_EQ(reset.size(), 1u);
    // The request carries no character; the ID sent to the back end is that of the character
    // signed in on the connection.
    EXPECT_EQ(reset[0]["form"]["character_id"], std::to_string(anna->ID));
    auto opened = Posted("map/open_location/");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["form"]["character_id"], std::to_string(anna->ID));
    EXPECT_EQ(opened[0]["form"]["location_id"], "12");

    EXPECT_EQ(App::Manager<Managers::Statistics>()->GetStatitic(owner->ID, anna->ID, "totalNumberPvP"), 3);
    EXPECT_EQ(StoredStatistic(anna->ID, "totalNumberPvP"), 3);

    EXPECT_EQ(TakenLevels(), 0);
    auto answers = Events<TakeAchievementRewardEvent>();
    ASSERT_EQ(answers.size(), 1u);
    // Both stored rows were reset, as the sum of 0 above shows, but the client is told of
    // achievement 301 alone.
    ASSERT_EQ(answers[0]->progress.size(), 1u) << "the battle rows only";
    EXPECT_EQ(answers[0]->progress[0]->LastLevelRewardTaken, 0);
    EXPECT_TRUE(answers[0]->stats.empty());

    ASSERT_EQ(Events<AllInfoEvent>().size(), 1u);
    EXPECT_NE(Events<AllInfoEvent>()[0]->ans.find("PLAYERS:\r\nAnna "), std::string::npos);
    EXPECT_EQ(Dumps(), 1);

    ASSERT_EQ(programs.Started().size(), 1u);
    EXPECT_EQ(programs.Started()[0].path, "/usr/local/bin/redis-cli");
    EXPECT_EQ(programs.Started()[0].args, (std::vector<std::string>{"del", "definitions"}));
    EXPECT_TRUE(Engine::Instance().QuitRequested());

    // The immunity is kept under the victim's name. Indexing would add a zero entry if there were
    // none, so the value is compared and not just its presence.
    EXPECT_EQ(App::Manager<Managers::MatchLobby>()->robDenyTimes["Boris"], Managers::MatchLobby::ROB_DENY);
    auto robbed = Posted("character/rob/");
    ASSERT_EQ(robbed.size(), 1u);
    // The form field holds JSON as text, so it needs a second parse after that of the request
    // record.
    auto body = nlohmann::json::parse(robbed[0]["form"]["data"].get<std::string>());
    EXPECT_EQ(body["whom"], boris->ID);
    EXPECT_EQ(body["percentAmount"], 10);
    EXPECT_EQ(body["currency"], "gold");
    // Ten percent of 1000 is 100, which leaves 900 in the row and in the live object alike.
    EXPECT_EQ(StoredGold(boris->ID), 900);
    EXPECT_EQ(boris->Gold.Value(), 900) << "the victim's next save keeps the robbery";
    auto notes = Rows("SELECT sender, reciever, money, hiddenForSender FROM chat_chatmessage ORDER BY id");
    // One robbery writes two notes: Anna receives one from Boris with her gain of 100, and the
    // other, sent by Anna, carries the loss of -100. Ordering by id keeps them in the order they
    // were written.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(Db::ToText(*notes[0].Find("sender")), "Boris");
    EXPECT_EQ(Db::ToText(*notes[0].Find("reciever")), "Anna");
    // The back end's answer is the victim's change, -100.
    EXPECT_EQ(Db::ToText(*notes[0].Find("money")), "100");
    EXPECT_EQ(Db::ToText(*notes[1].Find("sender")), "Anna");
    EXPECT_EQ(Db::ToText(*notes[1].Find("money")), "-100");
    for (auto& n : notes) EXPECT_EQ(Db::ToText(*n.Find("hiddenForSender")), "1");

    EXPECT_TRUE(logs.Contains("SetStatisticForceCommand from player: character " + std::to_string(anna->ID) +
                              ", stat totalNumberPvP, statValue 3"));
}

TEST_F(OperatorRequestsTest, StaffRequestsWithUnknownTargetsChangeNothing) {
    // The caller is staff, so the requests get past the account check and it is the targets that
    // stop them.
    account->IsStuff = true;
    const int before = static_cast<int>(Posted("/").size());
    DebugSetOpeningLocations open;
    open.Location = 13;
    open.Execute(connection);
    SetStatisticForceCommand force;
    force.stat = "noSuchStatistic";
    force.statValue = 3;
    force.Execute(connection);
    // Three ways to miss: robber and victim are the same name, the robber is unknown, or the ID
    // belongs to no character called Boris.
    for (auto [c1, c2, id] : {std::tuple{"Anna", "Anna", boris->ID}, std::tuple{"Nobody", "Boris", boris->ID},
                              std::tuple{"Anna", "Boris", boris->ID + 1000}}) {
        CheatRobCommand rob;
        rob.char1 = c1;
        rob.char2 = c2;
        rob.c2 = id;
        rob.Execute(connection);
    }
    Settle();
    EXPECT_EQ(static_cast<int>(Posted("/").size()), before);
    EXPECT_EQ(App::Manager<Managers::Statistics>()->GetStatitic(owner->ID, anna->ID, "noSuchStatistic"), 0);
    // An unknown statistic reads as 0 in memory in any case, so the table is checked too, to show
    // that no row was created for the name.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM statistic_characterstatistic WHERE statistic_id = 'noSuchStatistic'"), 0);
    EXPECT_TRUE(App::Manager<Managers::MatchLobby>()->robDenyTimes.empty());
    EXPECT_EQ(StoredGold(boris->ID), 1000);
    EXPECT_EQ(ChatRows(), 0);
}

}  // namespace

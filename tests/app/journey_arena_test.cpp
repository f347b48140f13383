// A player's way into the arena through the real client against the real
// server over TCP: the town's arena building, the 1v1 card, the queue and its
// cancel, the standing and the battle pass, a party with a second player (a
// scripted peer), a revenge challenge nobody answers and the labyrinth's
// card purchase, only by taps, typing and frames.

#include "tests/app/arena_journey.h"

#include "core/config.h"
#include "matchmaking/messages/arena.h"
#include "matchmaking/messages/party.h"
#include "platform/db/db.h"
#include "platform/ui/event_system.h"
#include "tests/app/town_journey.h"
#include "tests/support/arena_rival.h"
#include "tests/support/database_fixture.h"
#include "tests/support/received_events.h"
#include "tests/support/webapi_stand_in.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

TEST_F(ArenaJourney, TheArenaBuildingOpensTheArenaWhereOneOnOneQueuesAndCancels) {
    ReachTheTown();
    if (HasFatalFailure()) return;
    // A new character holds three tickets; the building shows them once the
    // inventory has followed the selection.
    ASSERT_TRUE(WaitText("Lobby/LayerBack/Arena/GloryLeft", "3/3"));
    // Nothing of the interface lies over the building's centre.
    Scene::Node* building = UI::Driver::Find(Building);
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(UI::EventSystem::Raycast(UI::Driver::ScreenPointOf(building)), nullptr)
        << PathOf(UI::EventSystem::Raycast(UI::Driver::ScreenPointOf(building)));
    OpenTheArena();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(Active(At(Arena, "GoToScrimmageButton")));
    EXPECT_FALSE(Active(At(Arena, "Enlarger/Background")));

    UI::Driver::Commands sent;
    ASSERT_TRUE(HoldTap(At(Arena, "GoToScrimmageButton")));
    EXPECT_TRUE(sent.Contains("RegisterBattleCommand")) << "alone, the card votes first";
    // The server's answer queues the 1v1 and the card glides onto the panel.
    ASSERT_TRUE(WaitUntil([&] { return sent.Contains("ToBattleCommand"); }, "the 1v1 queued", 20));
    EXPECT_EQ(sent.Fields("ToBattleCommand"), R"({"invert":false,"battleType":0,"bossID":-1})");
    ASSERT_TRUE(WaitFor(At(Arena, "Enlarger/Background")));
    EXPECT_TRUE(Active(At(Arena, "Enlarger/Timer")));
    EXPECT_TRUE(Active(At(Arena, "Enlarger/Card"))) << "the panel holds the 1v1 card";
    Run(2.5);  // the glide onto the panel takes two seconds

    // A tap on the panel's background leaves the queue.
    ASSERT_TRUE(HoldTap(At(Arena, "Enlarger/Background")));
    EXPECT_EQ(sent.Fields("ToBattleCommand"), R"({"invert":true,"battleType":0,"bossID":-1})");
    EXPECT_TRUE(sent.Contains("CancelSearchCommand"));
    ASSERT_TRUE(WaitGone(At(Arena, "Enlarger/Background")));
    EXPECT_TRUE(WaitFor(At(Arena, "GoToScrimmageButton/Card"))) << "the card is back in its place";
    EXPECT_TRUE(Active(Arena));
}

namespace {

constexpr const char* PartyWindow = "AppController/Canvas/Windows/Party";
constexpr const char* Labyrinth = "Lobby/LayerFront/Labyrint/Button";
constexpr const char* CrystalCounter = "AppController/Canvas/Widgets/Resources/CrystalText";
constexpr const char* PriceDialogYes = "AppController/Canvas/Overlay/Reset/Bottom/Button";
constexpr int Tickets = 385;
constexpr int ForestKeeperCard = 470;  // the unlock item of the cheapest world boss
constexpr int LabyrinthCard = 403;
constexpr int StartingCrystals = 500;
// Half an hour between rounds: none forms while the journey queues, and a
// countdown still reads in minutes and seconds.
constexpr int RoundPeriod = 1800;

// A's town with a second player B online: A at level 8 (its glory past every
// step of the track) with three tickets, one world-boss card and crystals;
// B offered by the revenge list ("G1" 8, "G3" 1); A's labyrinth keys at the
// back end.
class ArenaWithRivalJourney : public ArenaJourney {
protected:
    void TearDown() override {
        rival.reset();
        ArenaJourney::TearDown();
        api.reset();
    }

    // A back end of the journey's own, on the game data with long round
    // periods, for the server and the client: its calls are the journey's.
    void StartOwnBackEnd() {
        const auto data = server.Folder() / "data";
        std::filesystem::create_directories(data);
        const std::filesystem::path source = std::filesystem::path(std::getenv("GAME_SOURCE_DIR")) / "data";
        for (const auto& entry : std::filesystem::directory_iterator(source))
            if (entry.path().filename() != "definitions.json")
                std::filesystem::create_symlink(entry.path(), data / entry.path().filename());
        std::ifstream in(source / "definitions.json");
        auto document = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(document.is_object() && document["Battleconfig"].is_array());
        for (auto& round : document["Battleconfig"]) round["RestartTime"] = RoundPeriod;
        std::ofstream(data / "definitions.json") << document.dump();
        api = std::make_unique<WebApiStandIn>(data.string(), WebApiStandIn::DatabaseEnv());
        ASSERT_TRUE(api->Running());
        server.Set("ApiAddress", api->Address());
        clientSettings = [address = api->Address()](Config& config) { config.ApiAddress = address; };
    }
    // The "ratings/get/" calls the back end had for A.
    int RatingsAskedForA() const {
        const auto seen = nlohmann::json::parse(api->Control("requests"), nullptr, false);
        int asked = 0;
        if (!seen.is_object() || !seen["data"].is_array()) return -1;
        for (const auto& call : seen["data"]) {
            const std::string path = call.value("path", "");
            if (path.size() < 12 || path.compare(path.size() - 12, 12, "ratings/get/") != 0) continue;
            const auto& form = call["form"];
            if (!form.is_object() || !form.contains("data")) continue;
            const auto asker = nlohmann::json::parse(form["data"].get<std::string>(), nullptr, false);
            if (asker.is_object() && asker.value("id", 0) == aId) ++asked;
        }
        return asked;
    }

    void Seed(const std::string& sql, std::vector<Db::Value> values) {
        std::string why;
        auto db = TestDb::GameServerDatabase(&why);
        ASSERT_TRUE(db) << why;
        ASSERT_TRUE(db->Execute(sql, values).Ok) << sql;
    }
    static std::int64_t Stored(const std::string& sql, const std::string& character) {
        return TownSteps::StoredNumber(sql, character);
    }
    static std::int64_t Held(const std::string& character, int prototype) {
        return Stored("SELECT COALESCE(SUM(amount), 0) FROM item_item WHERE prototype_id = " +
                          std::to_string(prototype) +
                          " AND character_id = (SELECT id FROM character_character WHERE name = ?)",
                      character);
    }
    static std::int64_t Crystals(const std::string& character) {
        return Stored("SELECT crystal FROM character_character WHERE name = ?", character);
    }

    // B's connection, signed in, with its character selected (made on the
    // first visit).
    void RivalSignsIn(bool first) {
        ASSERT_TRUE(rival->Connect(server.Port()));
        ASSERT_TRUE(WaitUntil([&] { return rival->Ready(); }, "B connected", 30));
        rival->SignIn();
        ASSERT_TRUE(WaitUntil([&] { return rival->Count<LoggedEvent>() > 0; }, "B signed in", 30));
        if (first) {
            rival->Create();
            ASSERT_TRUE(WaitUntil([&] { return rival->Count<AddCharEvent>() > 0; }, "B's character", 30));
            rival->characterId = rival->Last<AddCharEvent>()->CharacterId;
        } else {
            rival->Select();
            ASSERT_TRUE(WaitUntil([&] { return rival->Count<LoggedCharEvent>() > 0; }, "B's character selected", 30));
        }
        ASSERT_GT(rival->characterId, 0);
    }

    // The labyrinth's keys as a won stage posts them.
    void PostLabyrinthKeys(std::int64_t character, int stage, int keys) {
        httplib::Client backEnd("127.0.0.1", api->Port());
        auto answer = backEnd.Post("/labprogess/set/", httplib::Params{{"character_id", std::to_string(character)},
                                                                        {"level_id", std::to_string(stage)},
                                                                        {"value", std::to_string(keys)}});
        ASSERT_TRUE(answer) << "the back end did not answer";
        ASSERT_EQ(nlohmann::json::parse(answer->body, nullptr, false).value("error", "?"), "") << answer->body;
    }

    void ReachTheTownWithRival() {
        CreateGuestCharacter("Arena", name);
        if (HasFatalFailure()) return;
        GrantStatistic(name, "totalChestsOpened", 1);
        rival = std::make_unique<ArenaRival>(FreshName("Rival"));
        RivalSignsIn(true);
        if (HasFatalFailure()) return;
        rival->Disconnect();
        aId = Stored("SELECT id FROM character_character WHERE name = ?", name);
        ASSERT_GT(aId, 0);
        Seed("UPDATE character_character SET experience = 9800, crystal = ? WHERE name = ?",
             {Db::Value{std::int64_t{StartingCrystals}}, Db::Value{name}});
        // A new character starts with three tickets and one labyrinth card.
        ASSERT_EQ(Held(name, Tickets), 3);
        Seed("INSERT INTO item_item (character_id, player_id, prototype_id, amount, slot, shank) "
             "SELECT id, player_id, ?, 1, 0, 0 FROM character_character WHERE name = ?",
             {Db::Value{std::int64_t{ForestKeeperCard}}, Db::Value{name}});
        // Without a labyrinth card of its own, a stage first offers one.
        Seed("DELETE FROM item_item WHERE prototype_id = ? AND character_id = ?",
             {Db::Value{std::int64_t{LabyrinthCard}}, Db::Value{aId}});
        GrantStatistic(rival->name, "G1", 8);
        GrantStatistic(rival->name, "G3", 1);
        StartOwnBackEnd();
        if (HasFatalFailure()) return;
        PostLabyrinthKeys(aId, 1, 2);
        if (HasFatalFailure()) return;
        // The server keeps signed-in accounts in memory: the seeded rows
        // (and the back end) reach it through a restart.
        std::string why;
        EXPECT_EQ(server.Stop(), 0);
        ASSERT_TRUE(server.Start(why)) << why;
        RivalSignsIn(false);
        if (HasFatalFailure()) return;
        EnterTown();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WaitGone("Lobby/LayerBack/Arena/Cont/Lock")) << "the arena opens at level 5";
        TownShows("8");
        // ... and the inventory once the building shows the tickets.
        ASSERT_TRUE(WaitText("Lobby/LayerBack/Arena/GloryLeft", "3/3"));
    }

    // Taps the building until its window opens: the town may still be
    // settling its locks just after entering.
    bool OpenBuilding(const char* building, const char* window) {
        for (int attempt = 0; attempt < 5 && !Active(window); ++attempt) {
            if (!Tap(building)) return false;
            Run(1);
        }
        return WaitFor(window) != nullptr;
    }

    // A's traffic log as the server wrote it.
    std::string TrafficLogOfA() const {
        std::ifstream in(server.Folder() / "server" / "userlogs" / (std::to_string(aId) + ".log"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The payload of the last line of the command in A's traffic log.
    std::string Logged(const std::string& command) const {
        const std::string log = TrafficLogOfA();
        const auto at = log.rfind("with type: " + command);
        if (at == std::string::npos) return "";
        const auto end = log.find('\n', at);
        return log.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }

    // Seconds a countdown text ("m:ss") shows; -1 when it shows none.
    static int CountdownSeconds(const std::string& text) {
        const auto colon = text.find(':');
        if (colon == std::string::npos || colon == 0) return -1;
        try {
            return std::stoi(text.substr(0, colon)) * 60 + std::stoi(text.substr(colon + 1));
        } catch (const std::exception&) {
            return -1;
        }
    }

    std::unique_ptr<WebApiStandIn> api;
    std::unique_ptr<ArenaRival> rival;
    std::int64_t aId = 0;
};

}  // namespace

TEST_F(ArenaWithRivalJourney, TheArenaShowsWhatTheServerHoldsAndPaysAStepOnce) {
    ReachTheTownWithRival();
    if (HasFatalFailure()) return;
    // The back end's record of calls starts here (it keeps only the latest).
    ASSERT_FALSE(api->Control("reset").empty());
    // The server fetches the battle pass progress from the back end at the
    // window's first request and answers a claim only once it is in (an
    // earlier claim pays nothing); its arrival is sent to the client.
    ReceivedEvents received;
    // The window's first request, before the party's answer shows it again
    // with the player in the list.
    std::string asked;
    {
        UI::Driver::Commands opening;
        const auto opened = [&] { return opening.Contains("RequestBattleResultsCommand"); };
        for (int attempt = 0; attempt < 5 && !opened(); ++attempt) {
            ASSERT_TRUE(Tap(Building));
            for (int frame = 0; frame < 30 && !opened(); ++frame) Run(0.04);  // one frame
        }
        ASSERT_TRUE(opened()) << "a tap on the building opens the arena";
        asked = opening.Fields("RequestBattleResultsCommand");
    }
    ASSERT_TRUE(WaitFor(Arena));
    EXPECT_EQ(asked, fmt::format(R"({{"typo":1,"eXcharID":[],"pwr":{},"pref":"","lastPerc":-1}})",
                                 Text(At(Arena, "CharacterPowerText"))));
    // The stand-in's record of calls is shared with the journeys running
    // beside this one, which reset it or roll it over: the places' request
    // is looked for as it comes.
    const bool ratingsAsked = WaitUntil([&] { return RatingsAskedForA() >= 1; }, "the places asked of the back end", 20);

    // What the window asked of the server on opening.
    ASSERT_TRUE(WaitUntil([&] { return !Logged("RequestBattlepassCommand").empty(); }, "the battle pass asked for", 20));
    EXPECT_NE(Logged("FetchPartyCommand"), "");
    const std::string results = Logged("RequestBattleResultsCommand");
    // {1, [], the power the window shows, "", -1}
    EXPECT_NE(results.find("|typo:1|"), std::string::npos) << results;
    EXPECT_NE(results.find("|pwr:" + Text(At(Arena, "CharacterPowerText")) + "|pref:|lastPerc:-1"), std::string::npos)
        << results;

    // Tickets, countdowns, the summary, the boss card, the track and B.
    EXPECT_TRUE(WaitText(At(Arena, "Tickets/GloryValueText"), "3/3"));
    for (const char* countdown : {"GoToScrimmageButton/ScrimmageTimerText", "GoToQuickBattleButton/QuickBattleTimerText",
                                  "GoToBattle3Button/Battle3TimerText"})
        EXPECT_TRUE(WaitUntil([&] { return CountdownSeconds(Text(At(Arena, countdown))) > 0; }, countdown, 20))
            << Text(At(Arena, countdown));
    EXPECT_TRUE(WaitText(At(Arena, "LeagueNumberText"), "8"));
    for (const char* place : {"Summary/Daily/DailyPlaceText", "Summary/Power/PowerPlaceText", "Summary/Rank/RankPlaceText"})
        EXPECT_TRUE(WaitUntil([&] { return !Text(At(Arena, place)).empty(); }, place, 20));
    EXPECT_TRUE(ratingsAsked) << "the places come from the back end";
    // Level 8's glory exactly: the bar at its start.
    ASSERT_TRUE(WaitFor(At(Arena, "Summary/ProgressImage")));
    EXPECT_NEAR(UI::Driver::Find(At(Arena, "Summary/ProgressImage"))->GetComponent<UI::Image>()->fillAmount, 0.09f, 1e-4);
    ASSERT_TRUE(WaitFor(At(Arena, "Bosses/Boss0")));
    EXPECT_EQ(Text(At(Arena, "Bosses/Boss0/Info/Amount")), "1");
    EXPECT_EQ(Text(At(Arena, "Bosses/Boss0/Info/Power")), "300");
    EXPECT_FALSE(Active(At(Arena, "Bosses/Boss1"))) << "A holds the one boss card only";
    for (int step = 1; step <= 30; ++step)
        EXPECT_TRUE(WaitFor(At(Arena, "Track/Scroll/NewArena/Step" + std::to_string(step) + "/light"), 20))
            << "step " << step << " glows";
    EXPECT_TRUE(WaitText(At(Arena, "EnemyCont/Row/Cell/Name"), rival->name, 20)) << "B on the revenge card";

    // The first step's reward, claimed once, after the server's progress
    // is in: the journey's frames outrun the back end's answer.
    ASSERT_TRUE(WaitUntil([&] { return !received.TimesOf("ReceiveBattlepassProgressEvent").empty(); },
                          "the server's battle pass progress", 20));
    const std::int64_t crystals = Crystals(name);
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(At(Arena, "Track/Scroll/NewArena/Step1/Property/Image")));
    EXPECT_EQ(sent.Fields("SetBattlepassCommand"), R"({"levelID":1})");
    EXPECT_TRUE(sent.Contains("AddItemsCommand"));
    EXPECT_TRUE(WaitGone(At(Arena, "Track/Scroll/NewArena/Step1/light")));
    EXPECT_TRUE(WaitText("AppController/Canvas/Overlay/AchievementLevel/content/RewardCard/Name", "Получено", 20))
        << "the pop-up queued";
    ASSERT_TRUE(WaitUntil([&] { return Crystals(name) != crystals; }, "the step's reward stored", 20));
    Run(2);
    EXPECT_EQ(Crystals(name), crystals + 10) << "the reward is paid once";
    EXPECT_TRUE(WaitUntil([&] { return Text(CrystalCounter) == std::to_string(crystals + 10); },
                          "the crystal counter after the currency event", 20))
        << Text(CrystalCounter);

    // A reopening shows the step taken.
    ASSERT_TRUE(Tap(At(Arena, "ButtonClose")));
    ASSERT_TRUE(WaitGone(Arena));
    ASSERT_TRUE(OpenBuilding(Building, Arena));
    Run(2);
    EXPECT_TRUE(WaitFor(At(Arena, "Track/Scroll/NewArena/Step1/lock/Taken")));
    EXPECT_FALSE(Active(At(Arena, "Track/Scroll/NewArena/Step1/light")));
    EXPECT_TRUE(Active(At(Arena, "Track/Scroll/NewArena/Step2/light")));
}

TEST_F(ArenaWithRivalJourney, APartyQueuesTwoOnTwoAndANewRevengeChallengeRunsOut) {
    ReachTheTownWithRival();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(OpenBuilding(Building, Arena));
    ASSERT_TRUE(WaitText(At(Arena, "Tickets/GloryValueText"), "3/3"));
    const std::int64_t crystals = Crystals(name);

    // An empty slot opens the party search; three letters of B's name find B.
    ASSERT_TRUE(HoldTap(At(Arena, "Team/Slot1")));
    ASSERT_TRUE(WaitFor(PartyWindow));
    UI::Driver::Commands sent;
    ASSERT_TRUE(Type(At(PartyWindow, "Search"), rival->name.substr(0, 3)));
    ASSERT_TRUE(WaitUntil([&] { return sent.Contains("RequestPlayersCommand"); }, "the search asked for", 10));
    Scene::Node* row = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            auto* content = UI::Driver::Find(At(PartyWindow, "Content"));
            row = nullptr;
            int rows = 0;
            for (std::size_t i = 0; content && i < content->ChildCount(); ++i)
                if (content->Child(i)->ActiveInHierarchy()) {
                    ++rows;
                    row = content->Child(i);
                }
            return rows == 1;
        },
        "one row found", 20));
    ASSERT_NE(row->Find("Name"), nullptr);
    EXPECT_EQ(row->Find("Name")->GetComponent<UI::Text>()->text, rival->name);
    ASSERT_TRUE(UI::Driver::Tap(row));
    ASSERT_TRUE(Tap(At(PartyWindow, "Invite")));
    EXPECT_TRUE(sent.Contains("InviteCommand"));
    EXPECT_TRUE(sent.Contains("ShowSearchCommand"));
    EXPECT_TRUE(WaitGone(PartyWindow));

    // B accepts: A's panel shows B, the 1v1 and the tournament are closed
    // to a party, and so is the revenge list.
    ASSERT_TRUE(WaitUntil([&] { return rival->Count<InviteEvent>() > 0; }, "B invited", 20));
    rival->Issue(AcceptInviteCommand());
    ASSERT_TRUE(WaitFor(At(Arena, "Team/Slot1/Frame/Member"), 20));
    EXPECT_TRUE(WaitGone(At(Arena, "Team/Slot1/Frame/Member/pending"), 20)) << "B in state 1";
    EXPECT_EQ(Text(At(Arena, "Team/Slot1/Frame/Member/Level")), "1") << "B's level";
    EXPECT_FALSE(Active(At(Arena, "Team/Slot1/Frame/Member/pending"))) << "B in state 1";
    EXPECT_FALSE(Active(At(Arena, "Team/Slot1/Frame/Member/ready"))) << "B in state 1";
    EXPECT_TRUE(Active(At(Arena, "Errors/Error11")));
    EXPECT_TRUE(Active(At(Arena, "Errors/ErrorTour")));
    EXPECT_FALSE(Active(At(Arena, "Errors/Error22")));
    EXPECT_TRUE(Active(At(Arena, "LockedRev")));

    // The 2v2 vote, then B's; the round is far off.
    ASSERT_TRUE(WaitUntil(
        [&] { return CountdownSeconds(Text(At(Arena, "GoToQuickBattleButton/QuickBattleTimerText"))) > 60; },
        "the 2v2 countdown", 20));
    ASSERT_TRUE(HoldTap(At(Arena, "GoToQuickBattleButton")));
    EXPECT_EQ(sent.Fields("RegisterBattleCommand"), R"({"state":5})");
    EXPECT_TRUE(WaitFor(At(Arena, "GoToQuickBattleButton/party/0"), 20)) << "A's vote on the 2v2 card";
    RegisterBattleCommand vote;
    vote.state = 5;
    rival->Issue(vote);
    ASSERT_TRUE(WaitUntil([&] { return sent.Contains("ToBattleCommand"); }, "the 2v2 queued", 20));
    EXPECT_EQ(sent.Fields("ToBattleCommand"), R"({"invert":false,"battleType":1,"bossID":-1})");
    ASSERT_TRUE(WaitFor(At(Arena, "Enlarger/Background")));
    Run(2.5);  // the glide onto the panel takes two seconds

    // B cancels: A leaves the queue, keeps its tickets and crystals.
    rival->Issue(CancelSearchCommand());
    ASSERT_TRUE(WaitGone(At(Arena, "Enlarger/Background")));
    EXPECT_EQ(sent.Fields("ToBattleCommand"), R"({"invert":true,"battleType":1,"bossID":-1})") << "A left the queue";
    ASSERT_TRUE(WaitFor(At(Arena, "GoToQuickBattleButton/Card")));
    EXPECT_EQ(UI::Driver::Find(At(Arena, "GoToQuickBattleButton"))->Child(0)->Name(), "Card")
        << "the card is back at its old place";
    Run(2);
    EXPECT_FALSE(sent.Contains("ArenaCardCommand"));
    EXPECT_EQ(Text(At(Arena, "Tickets/GloryValueText")), "3/3");
    EXPECT_EQ(Held(name, Tickets), 3);
    EXPECT_EQ(Crystals(name), crystals);

    // B leaves; A's fresh list offers B, whose challenge nobody answers.
    rival->Issue(LeaveFromPartyCommand());
    ASSERT_TRUE(WaitGone(At(Arena, "Team/Slot1/Frame/Member"), 20));
    // The server offers nobody a player invited in the last ten seconds:
    // the player looks again a little later.
    const auto offered = [&] {
        return !Active(At(Arena, "NotFound")) && Text(At(Arena, "EnemyCont/Row/Cell/Name")) == rival->name;
    };
    for (int look = 0; look < 8 && !(Active(Arena) && offered()); ++look) {
        if (Active(Arena)) {
            ASSERT_TRUE(Tap(At(Arena, "ButtonClose")));
            ASSERT_TRUE(WaitGone(Arena));
        }
        Run(2);
        ASSERT_TRUE(OpenBuilding(Building, Arena));
        for (int frame = 0; frame < 50 && !offered(); ++frame) Run(0.1);
    }
    ASSERT_TRUE(offered()) << "B on the revenge card once B left";
    EXPECT_FALSE(Active(At(Arena, "LockedRev")));
    ASSERT_TRUE(HoldTap(At(Arena, "EnemyCont/Row")));
    ASSERT_TRUE(WaitUntil([&] { return sent.Contains("InviteRevanshCommand"); }, "B challenged", 10));
    EXPECT_EQ(sent.Fields("InviteRevanshCommand"),
              fmt::format(R"({{"charId":{},"typo":0,"nm":"{}"}})", rival->characterId, rival->name));
    for (int count = 1; count <= 10; ++count) {
        const std::string shown = " " + std::to_string(count);
        EXPECT_TRUE(WaitUntil(
            [&] {
                const std::string text = Text(At(Arena, "Enlarger/Timer/Text"));
                return Active(At(Arena, "Enlarger/Timer")) && text.size() >= shown.size() &&
                       text.compare(text.size() - shown.size(), shown.size(), shown) == 0;
            },
            "the panel counts" + shown, 15));
    }
    ASSERT_TRUE(WaitFor(At(Arena, "Leave"), 20)) << "the notice that nobody answered";
    ASSERT_TRUE(WaitUntil([&] { return sent.Contains("AddDenyCommand"); }, "the challenge denied", 10));
    EXPECT_EQ(sent.Fields("AddDenyCommand"),
              fmt::format(R"({{"char1":{},"char2":{},"tm":30.0}})", aId, rival->characterId));
    EXPECT_TRUE(WaitFor(At(Arena, "NotFound"), 20)) << "the fresh list no longer holds B";
}

TEST_F(ArenaWithRivalJourney, TheLabyrinthShowsThePostedKeysAndSellsACardBeforeTheVote) {
    ReachTheTownWithRival();
    if (HasFatalFailure()) return;
    const std::int64_t crystals = Crystals(name);
    ASSERT_TRUE(OpenBuilding(Labyrinth, Arena));
    ASSERT_TRUE(WaitFor(At(Arena, "Labirint")));
    constexpr const char* Stage = "Labirint/Content/Stage0";
    const std::string keys = std::string(Stage) + "/Keys/";
    ASSERT_TRUE(WaitFor(At(Arena, keys + "Key1/Filled"), 20)) << "the two posted keys";
    EXPECT_TRUE(Active(At(Arena, keys + "Key0/Filled")));
    EXPECT_FALSE(Active(At(Arena, keys + "Key2/Filled")));
    EXPECT_TRUE(Active(At(Arena, keys + "Key2/Empty")));
    EXPECT_EQ(Text(At(Arena, "Labirint/CardAmount")), "0");
    EXPECT_TRUE(Active(At(Arena, "Labirint/Content/Stage5"))) << "every stage of the game data has its card";

    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(At(Arena, Stage)));
    ASSERT_TRUE(Tap(PriceDialogYes));
    EXPECT_EQ(sent.Fields("BuyStuffCommand"), R"({"prototype":403,"price":30})");
    EXPECT_FALSE(sent.Contains("RegisterBattleCommand")) << "the purchase starts no fight";
    EXPECT_TRUE(WaitText(At(Arena, "Labirint/CardAmount"), "1"));
    ASSERT_TRUE(WaitUntil([&] { return Held(name, LabyrinthCard) == 1; }, "the card stored", 20));
    EXPECT_TRUE(WaitUntil([&] { return Crystals(name) == crystals - 30; }, "the card's price paid", 20))
        << Crystals(name);

    ASSERT_TRUE(Tap(At(Arena, Stage)));
    EXPECT_EQ(sent.Fields("RegisterBattleCommand"), R"({"state":53})");
}

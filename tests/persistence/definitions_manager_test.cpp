#include "core/app.h"
#include "core/app_controller.h"
#include "core/managers_container.h"
#include "core/server.h"
#include "core/tools.h"
#include "diagnostics/analytics_controller.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "persistence/requests.h"
#include "platform/http/http.h"
#include "platform/json/json.h"
#include "platform/log/log.h"
#include "tests/persistence/definitions/sample.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scripted_web_api.h"
#include "tests/support/webapi_stand_in.h"
#include "tests/support/analytics_calls.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace {

// The key under which requests are awaited, answered and counted. DocumentRequests() further down
// spells the same path out again, so the two have to change together.
constexpr const char* Path = "definitions/all/";

// The manager on the web API client, against a scripted back end that
// answers when the test says so.
class DefinitionsManagerTest : public EngineFixture {
protected:
    // Saves the platform facts before changing them, so that TearDown can put them back. The
    // manager is only built here; each test registers it, because a capture or a platform flag has
    // to be in place before registering starts the request.
    void SetUp() override {
        EngineFixture::SetUp();
        savedPlatform = Tools::Platform();
        Tools::Platform().graphicsDevice = false;  // the headless server
        ASSERT_TRUE(web.Running());
        web.Attach();
        AnalyticsController::ResetStatics();
        manager = std::make_shared<Managers::Definitions>();
    }
    // The registry lets go first, while the fixture's own pointer still keeps the manager alive
    // through its unregistration. The platform facts are restored only after the manager is gone.
    void TearDown() override {
        ManagersContainer::UnregisterAll();
        manager.reset();
        AnalyticsController::ResetStatics();
        Tools::Platform() = savedPlatform;
        EngineFixture::TearDown();
    }

    // A document with one skill, complete or still being prepared.
    void Answer(bool loading, int skillId = 1) {
        // The skill ID marks which answer is held, so a test can tell a second document from the
        // first. A failed assertion in this helper returns from the helper only; the calling test
        // runs on.
        Json::Value skill = {{"ID", skillId}};
        ASSERT_TRUE(web.Answer(Path, Json::Value{{"Loading", loading}, {"Skills", Json::Value::array({skill})}}));
    }
    // Settles before counting, so that a request still on its way shows up in the checks that
    // expect no new one.
    int Asked() {
        web.Settle();
        return web.Count(Path);
    }

    Tools::PlatformFacts savedPlatform;
    ScriptedWebApi web;
    std::shared_ptr<Managers::Definitions> manager;
};

}  // namespace

TEST_F(DefinitionsManagerTest, AsksAgainEveryFiveSecondsWhileLoading) {
    Log::Capture capture;
    ManagersContainer::RegisterManager(manager);  // registering runs Init
    ASSERT_TRUE(web.WaitFor(Path));
    EXPECT_FALSE(manager->Ready());
    EXPECT_EQ(App::Definitions(), nullptr);

    Answer(true, 1);
    EXPECT_FALSE(manager->Ready());
    // The incomplete document is what the rest of the system sees meanwhile.
    ASSERT_NE(App::Definitions(), nullptr);
    EXPECT_NE(App::Definitions()->Skills.Get(1), nullptr);

    // 48 frames of 0.1 s stop short of the five-second wait and three more reach 5.1 s. The margin
    // on both sides keeps the rounding of summed 0.1f steps from deciding the result.
    Frames(48, 0.1f);  // 4.8 s
    EXPECT_EQ(Asked(), 1);
    Frames(3, 0.1f);
    ASSERT_TRUE(web.WaitFor(Path, 2));
    // Ten more seconds, twice the wait, pass with the second request still unanswered. A timer
    // that kept running after asking would show up as a third request.
    Frames(100, 0.1f);
    EXPECT_EQ(Asked(), 2);  // exactly one new request per Loading answer
    EXPECT_FALSE(capture.Contains("Дефинишены получены"));

    Answer(false, 2);
    EXPECT_TRUE(manager->Ready());
    EXPECT_TRUE(capture.Contains("Дефинишены получены"));
    // Skill 2 was only in the second answer, so finding it proves that the complete document took
    // the place of the incomplete one.
    EXPECT_NE(App::Definitions()->Skills.Get(2), nullptr);
    Frames(100, 0.1f);
    EXPECT_EQ(Asked(), 2);  // nothing more is asked once ready
    EXPECT_TRUE(AnalyticsCalls::EventNames().empty());  // the server reports no analytics

    // Uninit takes back the readiness but not the published document, so Ready() and a non-null
    // App::Definitions() are separate facts.
    manager->Uninit();
    EXPECT_FALSE(manager->Ready());
    EXPECT_NE(App::Definitions(), nullptr);  // the document stays
}

TEST_F(DefinitionsManagerTest, NoUsableAnswerLeavesItNotReady) {
    // An "error" answer or one that cannot be converted never reaches the
    // manager: the web API client drops it.
    ManagersContainer::RegisterManager(manager);
    ASSERT_TRUE(web.Answer(Path, Json::Value{{"error", "not ready"}}));
    // Ten seconds is well past the five-second wait, so a count of one shows that an error answer
    // does not start the repeat that a Loading answer does.
    Frames(100, 0.1f);
    EXPECT_EQ(Asked(), 1);
    // The second half needs a clean start: the old manager is unregistered and replaced, and the
    // script is cleared so that Asked() counts from zero. That is why one request is expected
    // again at the end, not two.
    ManagersContainer::UnregisterAll();
    web.Clear();
    web.Attach();
    manager = std::make_shared<Managers::Definitions>();
    ManagersContainer::RegisterManager(manager);
    // Skills must be a list, so a string makes the conversion of the whole document fail, where
    // the first half failed on the error member.
    ASSERT_TRUE(web.Answer(Path, Json::Value{{"Skills", "soon"}}));
    Frames(100, 0.1f);
    EXPECT_FALSE(manager->Ready());
    EXPECT_EQ(Asked(), 1);
    EXPECT_EQ(App::Definitions(), nullptr);
}

TEST_F(DefinitionsManagerTest, TheClientReportsTheStartAndTheEnd) {
    // Both facts are set before registering, because the start event is expected straight after
    // registration, without a single frame in between.
    Tools::Platform().graphicsDevice = true;
    Tools::Platform().commandLine.clear();
    ManagersContainer::RegisterManager(manager);
    EXPECT_EQ(AnalyticsCalls::EventNames(), std::vector<std::string>{"Entrance_definition_start"});
    Answer(true);
    // The incomplete answer adds no event: the end is reported for the complete document only.
    EXPECT_EQ(AnalyticsCalls::EventNames().size(), 1u);
    // 5.1 s passes the five-second wait, so the repeated request is there for the next answer to
    // meet.
    Frames(51, 0.1f);
    Answer(false);
    EXPECT_EQ(AnalyticsCalls::EventNames(),
              (std::vector<std::string>{"Entrance_definition_start", "Entrance_definition_end"}));
}

TEST_F(DefinitionsManagerTest, AnAnswerAfterTheManagerIsGoneIsDropped) {
    ManagersContainer::RegisterManager(manager);
    // Makes sure the request has reached the back end, so that an answer is really outstanding
    // when the manager goes away.
    ASSERT_TRUE(web.WaitFor(Path));
    ManagersContainer::UnregisterAll();
    web.Attach();
    // The registry was emptied above, so the test gives up its own reference here while the
    // request is still open.
    manager.reset();
    // Must not touch the destroyed manager.
    ASSERT_TRUE(web.Answer(Path, Json::Value{{"Loading", false}}));
    EXPECT_EQ(App::Definitions(), nullptr);
}

TEST_F(DefinitionsManagerTest, ABackEndThatNeverAnswersIsAskedAgainWithAGrowingWait) {
    Log::Capture capture;
    ManagersContainer::RegisterManager(manager);
    auto* requests = App::Manager<Managers::Requests>();
    ASSERT_NE(requests, nullptr);
    requests->ParkedSeconds = 0.5;
    // Every try of two whole calls goes unanswered (a busy back end).
    for (int call = 1; call <= 2; ++call) {
        // One call by the manager covers five tries by the client. Only after the fifth 503 does
        // the manager count a failed attempt, so the two rounds use ten answers in all.
        for (int attempt = 0; attempt < 5; ++attempt)
            ASSERT_TRUE(web.AnswerText(Path, "busy", 503)) << call << " " << attempt;
        // The wait doubles from 5 s after the first failed attempt to 10 s after the second. The
        // log line is matched with both numbers, so its wording and the timing are checked
        // together.
        const double wait = call == 1 ? 5 : 10;
        const std::string line = fmt::format("Definitions: no game data after attempt {} "
                                             "(no answer from the web back end); asking again in {} s",
                                             call, wait);
        ASSERT_TRUE(RunUntil([&] { return capture.Contains(line); }, 200, 0.1f)) << call;
        EXPECT_FALSE(manager->Ready());
        // The count is taken now and compared relatively, because the client's own tries have
        // already added requests under the same path.
        const int asked = Asked();
        // Stops 0.2 s before the wait ends: 48 frames for 5 s, 98 frames for 10 s. The four frames
        // that follow go 0.2 s beyond it, when the next request is due.
        Frames(static_cast<int>(wait * 10) - 2, 0.1f);
        EXPECT_EQ(Asked(), asked) << "not before the wait ends";
        Frames(4, 0.1f);
        ASSERT_TRUE(web.WaitFor(Path, asked + 1)) << call;
        EXPECT_TRUE(capture.Contains(fmt::format("Definitions: asking for the game data, attempt {}", call + 1)));
    }
    // Answers the request of the third attempt, showing that earlier failures do not keep a later
    // good document from being taken.
    Answer(false, 3);
    EXPECT_TRUE(manager->Ready());
    EXPECT_NE(App::Definitions()->Skills.Get(3), nullptr);
}

// The server takes no document whose lasting behaviours have nothing to
// last: the rows of the behaviours the first sample left at Duration 0 on
// every level are refused by name, and the sample as it stands is taken.
TEST_F(DefinitionsManagerTest, TheServerRefusesLastingBehavioursOfNoDurationAndTakesTheSample) {
    const Json::Value sample = Json::Value::parse(SampleDocument::Text());
    // The refusal is the server's rule, so a server manager is registered before any definitions
    // manager and stays for all the cases and the final check.
    ManagersContainer::RegisterManager(std::make_shared<Managers::Server>());
    struct Case {
        const char* behaviour;
        const char* row;  // the first refused row
    };
    // The record number is the position counted from zero, not the ID: record 20 carries ID 21.
    // Only the first case pins a row and its duration; the others settle for the list name, since
    // the behaviour's name is checked separately for each case.
    const Case cases[] = {
        {"ShieldPunchEffect", "SkillLevels record 20 (ID 21): Duration 0"},
        {"RaiseShieldEffect", "SkillLevels record "},
        {"GiftOfLightEffect", "SkillLevels record "},
        {"DemonicPowerEffect", "SkillLevels record "},
        {"BoneCellEffect", "MapMonsterSkillLevels record "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Each case edits its own copy, so the durations set to zero for one behaviour do not leak
        // into the next case or into the untouched sample loaded at the end.
        Json::Value document = sample;
        // The behaviour is followed through the tables by ID: its name gives the effect rows,
        // those give the player and monster skills that use them, and those give the level rows to
        // set to zero.
        std::set<int> effects, carriers, monsterCarriers;
        for (const auto& e : document["Effects"])
            if (e.value("UID", std::string()) == c.behaviour) effects.insert(e.value("ID", 0));
        for (auto& s : document["Skills"])
            if (effects.count(s.value("Effect", 0))) {
                carriers.insert(s.value("ID", 0));
                s["Duration"] = 0;
            }
        // Monster skills are only collected here. Unlike the player skills above, their own rows
        // stay as they are and just their levels are changed.
        for (auto& s : document["MapMonsterSkills"])
            if (effects.count(s.value("Effect", 0))) monsterCarriers.insert(s.value("ID", 0));
        for (auto& l : document["SkillLevels"])
            if (carriers.count(l.value("Skill", 0))) l["Duration"] = 0;
        for (auto& l : document["MapMonsterSkillLevels"])
            if (monsterCarriers.count(l.value("Skill", 0))) l["Duration"] = 0;
        // Without at least one skill using the behaviour the document would be unchanged, and the
        // case would test nothing. One kind of carrier is enough.
        ASSERT_FALSE(carriers.empty() && monsterCarriers.empty());

        Log::Capture capture;
        manager = std::make_shared<Managers::Definitions>();
        ManagersContainer::RegisterManager(manager);
        ASSERT_TRUE(web.Answer(Path, document));
        Frames(10, 0.1f);
        EXPECT_FALSE(manager->Ready());
        EXPECT_EQ(App::Definitions(), nullptr) << "the refused document is not taken";
        // The refusal is found by its fixed beginning and then searched for both the row and the
        // behaviour, so the two must stand in the same line. The assertion on the iterator has to
        // come before it is dereferenced.
        const auto lines = capture.Lines();
        const auto refused = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.starts_with("Definitions: the game data is refused: ");
        });
        ASSERT_NE(refused, lines.end());
        EXPECT_NE(refused->find(c.row), std::string::npos) << *refused;
        EXPECT_NE(refused->find(fmt::format("leaves \"{}\" nothing to last", c.behaviour)), std::string::npos)
            << *refused;
        EXPECT_FALSE(capture.Contains("Дефинишены получены"));
        Frames(100, 0.1f);
        EXPECT_EQ(Asked(), 1) << "the same document would come again";
        // Only the definitions manager is removed, since the next case still needs the server
        // manager. Clearing the script brings the request count back to zero for the check on
        // Asked().
        ManagersContainer::UnregisterManager(Managers::Definitions::StaticClass());
        web.Clear();
        web.Attach();
    }

    // The control run: same server manager, unedited sample. It ties the refusals above to the
    // durations set to zero and not to something else in the sample.
    Log::Capture capture;
    manager = std::make_shared<Managers::Definitions>();
    ManagersContainer::RegisterManager(manager);
    ASSERT_TRUE(web.Answer(Path, sample));
    EXPECT_TRUE(manager->Ready());
    EXPECT_FALSE(capture.Contains("Definitions: the game data is refused"));
    ASSERT_NE(App::Definitions(), nullptr);
}

namespace {

// The definitions manager over the real web API client and the stand-in
// back end, serving a document from a folder of the test's own.
class DefinitionsWebTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        savedPlatform = Tools::Platform();
        Tools::Platform().graphicsDevice = false;
        // The process ID and the test name together give each running test a folder of its own, so
        // tests run in parallel do not overwrite each other's document.
        folder = std::filesystem::temp_directory_path() /
                 ("definitions-web-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder / "images");
        // Works on a copy because tests overwrite definitions.json. GAME_SOURCE_DIR must be set in
        // the environment, as a std::string cannot be built from a null pointer.
        std::filesystem::copy_file(std::string(std::getenv("GAME_SOURCE_DIR")) + "/data/definitions.json",
                                   folder / "definitions.json");
        server = std::make_unique<WebApiStandIn>(folder.string());
        ASSERT_TRUE(server->Running());
        root = std::make_unique<AppController>();
        // The address is filled in before the request manager is registered, so it is there
        // however early it is read. The definitions manager is left to the tests, which may first
        // rewrite the document.
        root->Config.ApiAddress = server->Address();
        ManagersContainer::RegisterManager(std::make_unique<Managers::Requests>());
    }
    // Routines and open HTTP calls are stopped first, so that none of them resumes into managers
    // that are being unregistered. The folder goes last of the web parts, after the server that
    // reads from it.
    void TearDown() override {
        Routines::Shared().StopAll();
        Http::Client::Shared().CancelAll();
        ManagersContainer::UnregisterAll();
        root.reset();
        server.reset();
        std::filesystem::remove_all(folder);
        Tools::Platform() = savedPlatform;
        EngineFixture::TearDown();
    }

    static Managers::Definitions* Manager() { return App::Manager<Managers::Definitions>(); }
    int DocumentRequests() const {
        auto seen = nlohmann::json::parse(server->Control("requests"))["data"];
        int n = 0;
        for (auto& r : seen)
            if (r.dump().find("definitions/all/") != std::string::npos) ++n;
        return n;
    }

    Tools::PlatformFacts savedPlatform;
    std::filesystem::path folder;
    std::unique_ptr<WebApiStandIn> server;
    std::unique_ptr<AppController> root;
};

}  // namespace

TEST_F(DefinitionsWebTest, LoadsTheSampleFromTheBackEnd) {
    Log::Capture capture;
    ManagersContainer::RegisterManager(std::make_shared<Managers::Definitions>());
    ASSERT_TRUE(RunUntil([] { return Manager()->Ready(); }));
    EXPECT_TRUE(capture.Contains("Дефинишены получены"));
    ASSERT_NE(App::Definitions(), nullptr);
    EXPECT_EQ(App::Definitions()->Classes.Get(11)->Key, "warlock");
    // The sample is complete, so one request is enough and no repeat follows.
    EXPECT_EQ(DocumentRequests(), 1);
}

TEST_F(DefinitionsWebTest, APreparingDocumentIsAskedForAgainUntilComplete) {
    std::string complete;
    {
        std::ifstream in(folder / "definitions.json", std::ios::binary);
        complete.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The stream is a temporary that closes at the end of the statement, so the whole text is on
    // disk before the manager is registered and asks for it. The complete text was read
    // beforehand, because this truncates the file.
    std::ofstream(folder / "definitions.json", std::ios::trunc) << R"({"Loading": true, "Skills": [{"ID": 1}]})";
    ManagersContainer::RegisterManager(std::make_shared<Managers::Definitions>());
    ASSERT_TRUE(RunUntil([] { return App::Definitions() != nullptr; }));
    EXPECT_FALSE(Manager()->Ready());
    EXPECT_TRUE(App::Definitions()->Loading);
    std::ofstream(folder / "definitions.json", std::ios::trunc) << complete;
    // 600 frames of 0.05 s allow up to 30 s, ample room for the five-second wait before the
    // document is asked for again.
    ASSERT_TRUE(RunUntil([] { return Manager()->Ready(); }, 600, 0.05f));
    EXPECT_FALSE(App::Definitions()->Loading);
    EXPECT_EQ(DocumentRequests(), 2);
}

TEST_F(DefinitionsWebTest, AnErrorOrAnUnreadableAnswerLeavesItNotReady) {
    // The first document says Loading false and still must not count as complete, because it
    // carries an error. The second has one unreadable member, which is enough to lose the whole
    // document.
    struct Case {
        const char* document;
        const char* logged;
    } cases[] = {
        {R"({"error": "definitions are being rebuilt", "Loading": false})", "definitions are being rebuilt"},
        {R"({"Skills": [{"ID": 1}, {"ID": 40, "Cooldown": "soon"}]})", "Skills[1].Cooldown"},
    };
    for (auto& c : cases) {
        // Removes the manager of the previous case, so that a new one starts a new request for the
        // document just written. The last one is left to TearDown.
        ManagersContainer::UnregisterManager(Managers::Definitions::StaticClass());
        std::ofstream(folder / "definitions.json", std::ios::trunc) << c.document;
        Log::Capture capture;
        ManagersContainer::RegisterManager(std::make_shared<Managers::Definitions>());
        RunUntil([&] { return capture.ContainsPart(c.logged); }, 300);
        // The condition never holds, so all 300 frames run: 15 s at 0.05 s each. The checks come
        // after that, to catch a late change to Ready.
        RunUntil([] { return false; }, 300, 0.05f);  // well past any retry
        EXPECT_TRUE(capture.ContainsPart(c.logged)) << c.logged;
        EXPECT_FALSE(Manager()->Ready()) << c.logged;
        EXPECT_EQ(App::Definitions(), nullptr) << c.logged;
    }
}

using Definitions::AttributeCode;

namespace {

// Goes straight to the reader, without manager or network. The result is null when the document
// cannot be read.
std::shared_ptr<Models::DefinitionsHolder> Read(const std::string& text) {
    return Managers::Definitions::Load(text);
}

}  // namespace

TEST(DefinitionsDocument, ListNamesMatchExactlyThenIgnoringCase) {
    for (const char* name : {"ItemTypes", "itemtypes", "ITEMTYPES"}) {
        auto h = Read(std::string(R"({")") + name + R"(": [{"ID": 7, "Tier": 3}]})");
        ASSERT_TRUE(h) << name;
        ASSERT_EQ(h->ItemTypes.size(), 1u) << name;
        EXPECT_EQ(h->ItemTypes[0].Tier, 3) << name;
    }
    // Members the holder lacks are skipped; lists left out stay empty.
    auto h = Read(R"({"NoSuchList": [1, 2], "Loading": true})");
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->Loading);
    EXPECT_TRUE(h->Skills.empty());
}

TEST(DefinitionsDocument, EnumerationsByNameOrNumber) {
    // Names and numbers may be mixed, even within one list: "Leader" and 3 become Leader and
    // Enemies. Case is ignored, as with "battle" and "point", but a leading underscore counts:
    // "_strength" is 12 while "Strength" is 13.
    auto h = Read(R"({"BattleTriggers": [{"ID": 1, "Type": "room_cleared"}, {"ID": 2, "Type": 2}],
                      "Attributes": [{"ID": 1, "Key": "_strength", "Type": "battle"}, {"ID": 2, "Key": "Strength"},
                                     {"ID": 3, "Key": 72}],
                      "MapLevelEffects": [{"ID": 1, "AllowUsers": ["Leader", 3], "Targets": ["point"]}]})");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->BattleTriggers[0].Type, BattleTriggerType::room_cleared);
    EXPECT_EQ(h->BattleTriggers[1].Type, BattleTriggerType::room_cleared);
    EXPECT_EQ(static_cast<int>(h->Attributes[0].Key), 12);
    EXPECT_EQ(h->Attributes[0].Type, Definitions::Attribute::AttributeType::Battle);
    EXPECT_EQ(static_cast<int>(h->Attributes[1].Key), 13);
    EXPECT_EQ(h->Attributes[2].Key, AttributeCode::Fix);
    EXPECT_EQ(h->MapLevelEffects[0].AllowUsers,
              (std::vector<Definitions::SkillUsersCode>{Definitions::SkillUsersCode::Leader,
                                                        Definitions::SkillUsersCode::Enemies}));
    EXPECT_EQ(h->MapLevelEffects[0].Targets, (std::vector<Definitions::TargetCode>{Definitions::TargetCode::Point}));
}

TEST(DefinitionsDocument, EnumerationWidths) {
    // The width limits which numbers a document may carry: one byte takes the 72 of Fix but not
    // the 256 tried at the end of this test.
    static_assert(sizeof(Definitions::AttributeCode) == 1);
    static_assert(sizeof(Definitions::CombatAttributeCode) == 2);
    static_assert(std::is_signed_v<std::underlying_type_t<Definitions::CombatAttributeCode>>);
    static_assert(sizeof(Definitions::SkillUsersCode) == 4);
    static_assert(sizeof(Definitions::DamageCode) == 1 && sizeof(Definitions::ElementCode) == 1 &&
                  sizeof(Definitions::TargetCode) == 1 && sizeof(AchievementType) == 1 &&
                  sizeof(BattleTriggerType) == 1 && sizeof(Definitions::Attribute::AttributeType) == 1);
    // The null pointer only carries the type by which the overload is chosen.
    auto& codes = ReflectEnum(static_cast<AttributeCode*>(nullptr));
    ASSERT_EQ(codes.values.size(), 73u);
    EXPECT_EQ(codes.values.back(), (std::pair<std::string, std::int64_t>{"Fix", 72}));
    EXPECT_EQ(codes.ValueOf("Right_Hand"), 58);
    EXPECT_EQ(codes.ValueOf("dophealth"), 71);
    auto& combat = ReflectEnum(static_cast<Definitions::CombatAttributeCode*>(nullptr));
    EXPECT_EQ(combat.values.size(), 28u);
    EXPECT_EQ(combat.ValueOf("FreezeEffectPenaltyDuration"), 27);
    EXPECT_EQ(ReflectEnum(static_cast<BattleTriggerType*>(nullptr)).ValueOf("object_use_all"), 11);
    // An enumeration number past the underlying width cannot be read.
    EXPECT_FALSE(Read(R"({"Attributes": [{"ID": 1, "Key": 256}]})"));
}

TEST(DefinitionsDocument, OwnIdsComputedTextsAndDecimals) {
    auto h = Read(R"({"Achievements": [{"ID": 101, "Name": "ignored", "Type": "epic"}],
                      "VipProducts": [{"id": 4, "Mark": "Popular"}],
                      "ItemTypes": [{"ID": 89, "Name": "Not the name", "Description": "nor this"}],
                      "Configs": [{"ID": 1, "Code": "x", "Value": 2.75}, {"ID": 2, "Value": -3.9}],
                      "ShankChances": {"ChanceUp0": 0.7, "chanceup1": 0.2}})");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->Achievements[0].ID, 101);
    // The record type has an ID of its own that hides the inherited one. The document fills the
    // former, 101 here, and the cast reaches the latter, which stays 0.
    EXPECT_EQ(static_cast<const Definitions::Definition&>(h->Achievements[0]).ID, 0);
    EXPECT_EQ(h->Achievements[0].Type, AchievementType::epic);
    EXPECT_EQ(h->VipProducts[0].ID, 4);
    // The inherited ID stays 0, so list lookups by ID never find these records.
    EXPECT_EQ(h->VipProducts.Get(4), nullptr);
    // Int() cuts towards zero: 2.75 gives 2 and -3.9 gives -3, where rounding down would give -4.
    EXPECT_EQ(h->Configs[0].Int(), 2);
    EXPECT_FLOAT_EQ(h->Configs[0].Float(), 2.75f);
    EXPECT_EQ(h->Configs[1].Int(), -3);
    EXPECT_FLOAT_EQ(h->ShankChances.ChanceUp1, 0.2f);
}

TEST(DefinitionsDocument, OneBadValueFailsTheDocumentAndNamesWhere) {
    // The message narrows down from list to record, ID and member, then quotes the value and the
    // wanted type. The list is named as the holder spells it, so "mapRooms" is reported as
    // MapRooms, and ShankChances, a single object, has no record number.
    struct Case {
        const char* document;
        const char* logged;
    } cases[] = {
        {R"({"Skills": [{"ID": 1}, {"ID": 40, "Cooldown": "soon"}]})",
         "Definitions: cannot read Skills, record 1 (ID 40), member Cooldown: cannot convert \"soon\" to System.Single"},
        {R"({"mapRooms": [{"ID": 3, "RoomWaves": [{"Order": 1, "Wave": [2]}]}]})",
         "Definitions: cannot read MapRooms, record 0 (ID 3), member RoomWaves[0].Wave: cannot convert [2] to System.Int32"},
        {R"({"BattleTriggers": [{"ID": 9, "Type": "room_clear"}]})",
         "Definitions: cannot read BattleTriggers, record 0 (ID 9), member Type: cannot convert \"room_clear\" to BattleTriggerType"},
        {R"({"ShankChances": {"ChanceUp0": true}})",
         "Definitions: cannot read ShankChances, member ChanceUp0: cannot convert true to System.Single"},
        {R"({"Skills": {"ID": 1}})", "Definitions: cannot read Skills: cannot convert {\"ID\":1} to System.Collections.Generic.List`1"},
        {R"([1, 2])", "Definitions: the document is not a JSON object"},
    };
    for (auto& c : cases) {
        // A capture for each case, so a line logged for an earlier document cannot satisfy a later
        // check.
        Log::Capture capture;
        EXPECT_FALSE(Read(c.document)) << c.document;
        EXPECT_TRUE(capture.Contains(c.logged)) << c.document << "\n" << (capture.Lines().empty() ? "" : capture.Lines().back());
    }
    Log::Capture capture;
    EXPECT_FALSE(Read("{\"Skills\": ["));
    ASSERT_EQ(capture.Lines().size(), 1u);
    // Only the beginning is compared, since the rest of the line depends on where and how the text
    // breaks off.
    EXPECT_EQ(capture.Lines()[0].rfind("Definitions: the document is not JSON: ", 0), 0u);
}

#include "core/app.h"
#include "core/managers_container.h"
#include "core/server.h"
#include "core/tools.h"
#include "diagnostics/analytics_controller.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "tests/persistence/definitions/sample.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scripted_web_api.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

constexpr const char* Path = "definitions/all/";

// The manager on the web API client, against a scripted back end that
// answers when the test says so.
class DefinitionsManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        savedPlatform = Tools::Platform();
        Tools::Platform().graphicsDevice = false;  // the headless server
        ASSERT_TRUE(web.Running());
        web.Attach();
        AnalyticsController::Sent.clear();
        manager = std::make_shared<Managers::Definitions>();
    }
    void TearDown() override {
        ManagersContainer::UnregisterAll();
        manager.reset();
        AnalyticsController::Sent.clear();
        Tools::Platform() = savedPlatform;
        EngineFixture::TearDown();
    }

    // A document with one skill, complete or still being prepared.
    void Answer(bool loading, int skillId = 1) {
        Json::Value skill = {{"ID", skillId}};
        ASSERT_TRUE(web.Answer(Path, Json::Value{{"Loading", loading}, {"Skills", Json::Value::array({skill})}}));
    }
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

    Frames(48, 0.1f);  // 4.8 s
    EXPECT_EQ(Asked(), 1);
    Frames(3, 0.1f);
    ASSERT_TRUE(web.WaitFor(Path, 2));
    Frames(100, 0.1f);
    EXPECT_EQ(Asked(), 2);  // exactly one new request per Loading answer
    EXPECT_FALSE(capture.Contains("Дефинишены получены"));

    Answer(false, 2);
    EXPECT_TRUE(manager->Ready());
    EXPECT_TRUE(capture.Contains("Дефинишены получены"));
    EXPECT_NE(App::Definitions()->Skills.Get(2), nullptr);
    Frames(100, 0.1f);
    EXPECT_EQ(Asked(), 2);  // nothing more is asked once ready
    EXPECT_TRUE(AnalyticsController::Sent.empty());  // the server reports no analytics

    manager->Uninit();
    EXPECT_FALSE(manager->Ready());
    EXPECT_NE(App::Definitions(), nullptr);  // the document stays
}

TEST_F(DefinitionsManagerTest, NoUsableAnswerLeavesItNotReady) {
    // An "error" answer or one that cannot be converted never reaches the
    // manager: the web API client drops it.
    ManagersContainer::RegisterManager(manager);
    ASSERT_TRUE(web.Answer(Path, Json::Value{{"error", "not ready"}}));
    Frames(100, 0.1f);
    EXPECT_EQ(Asked(), 1);
    ManagersContainer::UnregisterAll();
    web.Clear();
    web.Attach();
    manager = std::make_shared<Managers::Definitions>();
    ManagersContainer::RegisterManager(manager);
    ASSERT_TRUE(web.Answer(Path, Json::Value{{"Skills", "soon"}}));
    Frames(100, 0.1f);
    EXPECT_FALSE(manager->Ready());
    EXPECT_EQ(Asked(), 1);
    EXPECT_EQ(App::Definitions(), nullptr);
}

TEST_F(DefinitionsManagerTest, TheClientReportsTheStartAndTheEnd) {
    Tools::Platform().graphicsDevice = true;
    Tools::Platform().commandLine.clear();
    ManagersContainer::RegisterManager(manager);
    EXPECT_EQ(AnalyticsController::Sent, std::vector<std::string>{"Entrance_definition_start"});
    Answer(true);
    EXPECT_EQ(AnalyticsController::Sent.size(), 1u);
    Frames(51, 0.1f);
    Answer(false);
    EXPECT_EQ(AnalyticsController::Sent,
              (std::vector<std::string>{"Entrance_definition_start", "Entrance_definition_end"}));
}

TEST_F(DefinitionsManagerTest, AnAnswerAfterTheManagerIsGoneIsDropped) {
    ManagersContainer::RegisterManager(manager);
    ASSERT_TRUE(web.WaitFor(Path));
    ManagersContainer::UnregisterAll();
    web.Attach();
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
        for (int attempt = 0; attempt < 5; ++attempt)
            ASSERT_TRUE(web.AnswerText(Path, "busy", 503)) << call << " " << attempt;
        const double wait = call == 1 ? 5 : 10;
        const std::string line = fmt::format("Definitions: no game data after attempt {} "
                                             "(no answer from the web back end); asking again in {} s",
                                             call, wait);
        ASSERT_TRUE(RunUntil([&] { return capture.Contains(line); }, 200, 0.1f)) << call;
        EXPECT_FALSE(manager->Ready());
        const int asked = Asked();
        Frames(static_cast<int>(wait * 10) - 2, 0.1f);
        EXPECT_EQ(Asked(), asked) << "not before the wait ends";
        Frames(4, 0.1f);
        ASSERT_TRUE(web.WaitFor(Path, asked + 1)) << call;
        EXPECT_TRUE(capture.Contains(fmt::format("Definitions: asking for the game data, attempt {}", call + 1)));
    }
    Answer(false, 3);
    EXPECT_TRUE(manager->Ready());
    EXPECT_NE(App::Definitions()->Skills.Get(3), nullptr);
}

// The server takes no document whose lasting behaviours have nothing to
// last: the rows of the behaviours the first sample left at Duration 0 on
// every level are refused by name, and the sample as it stands is taken.
TEST_F(DefinitionsManagerTest, TheServerRefusesLastingBehavioursOfNoDurationAndTakesTheSample) {
    const Json::Value sample = Json::Value::parse(SampleDocument::Text());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Server>());
    struct Case {
        const char* behaviour;
        const char* row;  // the first refused row
    };
    const Case cases[] = {
        {"ShieldPunchEffect", "SkillLevels record 20 (ID 21): Duration 0"},
        {"RaiseShieldEffect", "SkillLevels record "},
        {"GiftOfLightEffect", "SkillLevels record "},
        {"DemonicPowerEffect", "SkillLevels record "},
        {"BoneCellEffect", "MapMonsterSkillLevels record "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        Json::Value document = sample;
        std::set<int> effects, carriers, monsterCarriers;
        for (const auto& e : document["Effects"])
            if (e.value("UID", std::string()) == c.behaviour) effects.insert(e.value("ID", 0));
        for (auto& s : document["Skills"])
            if (effects.count(s.value("Effect", 0))) {
                carriers.insert(s.value("ID", 0));
                s["Duration"] = 0;
            }
        for (auto& s : document["MapMonsterSkills"])
            if (effects.count(s.value("Effect", 0))) monsterCarriers.insert(s.value("ID", 0));
        for (auto& l : document["SkillLevels"])
            if (carriers.count(l.value("Skill", 0))) l["Duration"] = 0;
        for (auto& l : document["MapMonsterSkillLevels"])
            if (monsterCarriers.count(l.value("Skill", 0))) l["Duration"] = 0;
        ASSERT_FALSE(carriers.empty() && monsterCarriers.empty());

        Log::Capture capture;
        manager = std::make_shared<Managers::Definitions>();
        ManagersContainer::RegisterManager(manager);
        ASSERT_TRUE(web.Answer(Path, document));
        Frames(10, 0.1f);
        EXPECT_FALSE(manager->Ready());
        EXPECT_EQ(App::Definitions(), nullptr) << "the refused document is not taken";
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
        ManagersContainer::UnregisterManager(Managers::Definitions::StaticClass());
        web.Clear();
        web.Attach();
    }

    Log::Capture capture;
    manager = std::make_shared<Managers::Definitions>();
    ManagersContainer::RegisterManager(manager);
    ASSERT_TRUE(web.Answer(Path, sample));
    EXPECT_TRUE(manager->Ready());
    EXPECT_FALSE(capture.Contains("Definitions: the game data is refused"));
    ASSERT_NE(App::Definitions(), nullptr);
}

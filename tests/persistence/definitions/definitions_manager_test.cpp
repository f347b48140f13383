#include "core/app.h"
#include "diagnostics/analytics_controller.h"
#include "core/managers_container.h"
#include "core/tools.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "platform/log/log.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the web API client: records each request and answers when
// the test says so.
class DefinitionsManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        savedPlatform = Tools::Platform();
        savedRequest = Managers::Definitions::Request;
        Tools::Platform().graphicsDevice = false;  // the headless server
        Managers::Definitions::Request = [this](const std::string& path, Managers::Definitions::Callback callback) {
            paths.push_back(path);
            pending.push_back(std::move(callback));
        };
        AnalyticsController::Sent.clear();
        manager = std::make_shared<Managers::Definitions>();
    }
    void TearDown() override {
        ManagersContainer::UnregisterAll();
        manager.reset();
        Managers::Definitions::Request = savedRequest;
        AnalyticsController::Sent.clear();
        Tools::Platform() = savedPlatform;
        EngineFixture::TearDown();
    }

    void Answer(bool loading, int skillId = 1) {
        ASSERT_FALSE(pending.empty());
        auto holder = std::make_shared<Models::DefinitionsHolder>();
        holder->Loading = loading;
        Definitions::Skill skill;
        skill.ID = skillId;
        holder->Skills.push_back(skill);
        auto callback = std::move(pending.front());
        pending.erase(pending.begin());
        callback(holder);
    }

    Tools::PlatformFacts savedPlatform;
    std::function<void(const std::string&, Managers::Definitions::Callback)> savedRequest;
    std::shared_ptr<Managers::Definitions> manager;
    std::vector<std::string> paths;
    std::vector<Managers::Definitions::Callback> pending;
};

}  // namespace

TEST_F(DefinitionsManagerTest, AsksAgainEveryFiveSecondsWhileLoading) {
    Log::Capture capture;
    ManagersContainer::RegisterManager(manager);  // registering runs Init
    ASSERT_EQ(paths, std::vector<std::string>{"definitions/all/"});
    EXPECT_FALSE(manager->Ready());
    EXPECT_EQ(App::Definitions(), nullptr);

    Answer(true, 1);
    EXPECT_FALSE(manager->Ready());
    // The incomplete document is what the rest of the system sees meanwhile.
    ASSERT_NE(App::Definitions(), nullptr);
    EXPECT_NE(App::Definitions()->Skills.Get(1), nullptr);

    Frames(49, 0.1f);  // 4.9 s
    EXPECT_EQ(paths.size(), 1u);
    Frames(2, 0.1f);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[1], "definitions/all/");
    Frames(100, 0.1f);
    EXPECT_EQ(paths.size(), 2u);  // exactly one new request per Loading answer
    EXPECT_FALSE(capture.Contains("Дефинишены получены"));

    Answer(false, 2);
    EXPECT_TRUE(manager->Ready());
    EXPECT_TRUE(capture.Contains("Дефинишены получены"));
    EXPECT_NE(App::Definitions()->Skills.Get(2), nullptr);
    Frames(100, 0.1f);
    EXPECT_EQ(paths.size(), 2u);  // nothing more is asked once ready
    EXPECT_TRUE(AnalyticsController::Sent.empty());  // the server reports no analytics

    manager->Uninit();
    EXPECT_FALSE(manager->Ready());
    EXPECT_NE(App::Definitions(), nullptr);  // the document stays
}

TEST_F(DefinitionsManagerTest, NoUsableAnswerLeavesItNotReady) {
    // An "error" answer or one that cannot be converted never reaches the
    // manager: the web API client drops it.
    ManagersContainer::RegisterManager(manager);
    pending.clear();
    Frames(200, 0.1f);
    EXPECT_FALSE(manager->Ready());
    EXPECT_EQ(paths.size(), 1u);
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
    auto callback = pending.front();
    ManagersContainer::UnregisterAll();
    manager.reset();
    callback(std::make_shared<Models::DefinitionsHolder>());  // must not touch the destroyed manager
    SUCCEED();
}

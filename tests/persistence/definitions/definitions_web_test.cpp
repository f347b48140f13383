#include "core/app.h"
#include "core/app_controller.h"
#include "core/managers_container.h"
#include "core/tools.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "persistence/requests.h"
#include "platform/http/http.h"
#include "platform/log/log.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/webapi_stand_in.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// The definitions manager over the real web API client and the stand-in
// back end, serving a document from a folder of the test's own.
class DefinitionsWebTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        savedPlatform = Tools::Platform();
        Tools::Platform().graphicsDevice = false;
        // Process ID and test name together keep folders apart when tests run in parallel
        // processes. copy_file without options throws if its target exists, so a leftover folder
        // of the same name would stop the setup.
        folder = std::filesystem::temp_directory_path() /
                 ("definitions-web-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder / "images");
        std::filesystem::copy_file(std::string(std::getenv("GAME_SOURCE_DIR")) + "/data/definitions.json",
                                   folder / "definitions.json");
        server = std::make_unique<WebApiStandIn>(folder.string());
        ASSERT_TRUE(server->Running());
        root = std::make_unique<AppController>();
        // The server's address is only known once it runs, and it has to be in the configuration
        // before a test registers the definitions manager and the first request goes out.
        root->Config.ApiAddress = server->Address();
        ManagersContainer::RegisterManager(std::make_unique<Managers::Requests>());
    }
    void TearDown() override {
        // Routines and open requests are stopped first, so that none of them runs on while the
        // managers, the root and the server are taken down. The folder goes after the server that
        // reads from it.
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
    // Counts the entries in the server's request list whose JSON text contains the document's
    // path. Requests for other paths do not disturb the number.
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
    EXPECT_EQ(DocumentRequests(), 1);
}

TEST_F(DefinitionsWebTest, APreparingDocumentIsAskedForAgainUntilComplete) {
    // Keeps the full sample in memory, because the next write replaces the file it came from.
    std::string complete;
    {
        std::ifstream in(folder / "definitions.json", std::ios::binary);
        complete.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The temporary stream closes at the end of the statement, so the file is whole before the
    // manager asks for it.
    std::ofstream(folder / "definitions.json", std::ios::trunc) << R"({"Loading": true, "Skills": [{"ID": 1}]})";
    ManagersContainer::RegisterManager(std::make_shared<Managers::Definitions>());
    // Waits for a document, not for Ready(): an answer with Loading set is published while the
    // manager stays not ready.
    ASSERT_TRUE(RunUntil([] { return App::Definitions() != nullptr; }));
    EXPECT_FALSE(Manager()->Ready());
    EXPECT_TRUE(App::Definitions()->Loading);
    std::ofstream(folder / "definitions.json", std::ios::trunc) << complete;
    ASSERT_TRUE(RunUntil([] { return Manager()->Ready(); }, 600, 0.05f));
    EXPECT_FALSE(App::Definitions()->Loading);
    // One request brought the Loading answer, the second the complete document.
    EXPECT_EQ(DocumentRequests(), 2);
}

TEST_F(DefinitionsWebTest, AnErrorOrAnUnreadableAnswerLeavesItNotReady) {
    struct Case {
        const char* document;
        const char* logged;
    } cases[] = {
        {R"({"error": "definitions are being rebuilt", "Loading": false})", "definitions are being rebuilt"},
        {R"({"Skills": [{"ID": 1}, {"ID": 40, "Cooldown": "soon"}]})", "Skills[1].Cooldown"},
    };
    for (auto& c : cases) {
        // Drops the previous round's manager so that each case starts with a new one; in the first
        // round there is none to drop.
        ManagersContainer::UnregisterManager(Managers::Definitions::StaticClass());
        std::ofstream(folder / "definitions.json", std::ios::trunc) << c.document;
        Log::Capture capture;
        ManagersContainer::RegisterManager(std::make_shared<Managers::Definitions>());
        // The result is not tested here, since the expectation below repeats the check and prints
        // which case failed.
        RunUntil([&] { return capture.ContainsPart(c.logged); }, 300);
        RunUntil([] { return false; }, 300, 0.05f);  // well past any retry
        EXPECT_TRUE(capture.ContainsPart(c.logged)) << c.logged;
        EXPECT_FALSE(Manager()->Ready()) << c.logged;
        EXPECT_EQ(App::Definitions(), nullptr) << c.logged;
    }
}

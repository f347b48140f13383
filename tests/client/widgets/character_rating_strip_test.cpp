#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/character_widget_controller.h"
#include "core/app_controller.h"
#include "core/managers_container.h"
#include "persistence/requests.h"
#include "platform/http/http.h"
#include "platform/routine/routines.h"
#include "tests/support/database_fixture.h"
#include "tests/support/test_folder.h"
#include "tests/support/webapi_stand_in.h"
#include "tests/support/web_calls.h"
#include "tests/support/widget_data.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The card's rating strip against the stand-in web back end on a database
// of the test's own; the test seeds the boards through the stand-in.
class CharacterRatingStripTest : public WidgetShellTest {
protected:
    void SetUp() override {
        WidgetShellTest::SetUp();
        std::string why;
        ASSERT_TRUE(db.Create(why)) << why;
        folder = OwnTestFolder("rating-strip");
        db.WriteSettingsFile((folder / "db.env").string());
        webapi = std::make_unique<WebApiStandIn>("", (folder / "db.env").string());
        ASSERT_TRUE(webapi->Running());
        root = std::make_unique<AppController>();
        root->Config.ApiAddress = webapi->Address();
        ManagersContainer::RegisterManager(std::make_unique<Managers::Requests>());
        card = gui->CharacterWidget.get();
        ASSERT_TRUE(card && card->View);
    }
    void TearDown() override {
        Routines::Shared().StopAll();
        Http::Client::Shared().CancelAll();
        WidgetShellTest::TearDown();
        root.reset();
        webapi.reset();
        std::filesystem::remove_all(folder);
    }

    nlohmann::json Post(const std::string& path, const nlohmann::json& data) const {
        httplib::Client client("127.0.0.1", webapi->Port());
        auto r = client.Post("/" + path, httplib::Params{{"data", data.dump()}});
        return r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json{};
    }
    void Seed(const nlohmann::json& body) const {
        auto answer = Post("stand-in/rating/", body);
        ASSERT_EQ(answer["error"], "") << answer.dump();
    }
    // Client frames for about `seconds`. An answer in flight holds the frame
    // clock, so the back end's latency on a loaded machine is no frame time.
    static void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / Frame + 0.5); ++i) {
            FinishWebCalls(std::chrono::seconds(10));
            ClientFrames(1);
        }
    }
    template <class P>
    static bool Until(P done) {
        for (int i = 0; i < 600 && !done(); ++i) Run(Frame);
        return done();
    }
    std::string Text(const Scene::Ref<UI::Text>& text) const { return text ? text->text : "missing"; }
    static bool Shown(Scene::Node* node) { return node && node->ActiveSelf(); }
    Scene::Node* Arrow(std::size_t i) const {
        auto* compare = card->View->RankCompare.Get();
        return compare && i < compare->ChildCount() ? compare->Child(i) : nullptr;
    }

    TestDb::Database db;
    std::filesystem::path folder;
    std::unique_ptr<WebApiStandIn> webapi;
    std::unique_ptr<AppController> root;
    Widgets::CharacterWidgetController* card = nullptr;
};

TEST_F(CharacterRatingStripTest, ThePlaceDeltaArrowAndPendingRewardsFollowTheBackEnd) {
    Seed({{"characterId", 4001}, {"boards", {{"wins", {{"value", 30}, {"delta", 2}}}}}});
    Seed({{"characterId", 4002}, {"boards", {{"wins", {{"value", 20}, {"delta", 0}}}}}});
    Seed({{"characterId", 4242},
          {"boards", {{"wins", {{"value", 10}, {"delta", -3}}}, {"strength", {{"value", 900}, {"delta", 5}}}}}});
    auto reward = Post("stand-in/reward/", {{"character", 4242}, {"amount", 5}, {"prototype", 1}, {"source", "wins"}});
    ASSERT_EQ(reward["error"], "") << reward.dump();

    struct Case {
        int character;
        const char* place;
        const char* delta;
        bool worse, better, reward;
    };
    // Off the wins board (though on another) the strip shows "-" and no arrow.
    const Case cases[] = {
        {4242, "3", "3", true, false, true},
        {4100, "-", nullptr, false, false, false},
        {4001, "1", "2", false, true, false},
        {4002, "2", nullptr, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.character);
        lobby->Character = c.character;
        card->savedItems.clear();
        const int asked = webapi->Requests("character/rewards/");
        card->Show();
        ASSERT_TRUE(Until([&] { return webapi->Requests("character/rewards/") > asked; }));
        Run(0.3);
        EXPECT_EQ(Text(card->View->RankAmount), c.place);
        if (c.delta) {
            EXPECT_EQ(Text(card->View->RankDelta), c.delta);
        }
        EXPECT_EQ(Shown(Arrow(0)), c.worse) << "worse";
        EXPECT_EQ(Shown(Arrow(1)), c.better) << "better";
        EXPECT_EQ(Shown(card->View->RankGlow.Get()), c.reward);
        EXPECT_EQ(Shown(card->View->RankTimerContainer.Get()), !c.reward);
        ASSERT_EQ(card->savedItems.size(), c.reward ? 1u : 0u);
        // Every source without a pending reward reaches the ratings window as id -1.
        const auto handed = card->ForRatingsWindow(card->savedItems);
        ASSERT_EQ(handed.size(), 3u);
        for (const auto& item : handed) {
            SCOPED_TRACE(item.source);
            EXPECT_EQ(item.id == -1, !(c.reward && item.source == "wins"));
        }
    }
}

TEST_F(CharacterRatingStripTest, TheBoardIsAskedAgainEveryFiveSecondsOnlyOnceAPeriodIsOver) {
    Seed({{"characterId", 4242},
          {"boards", {{"wins", {{"value", 10}, {"delta", 0}}}}},
          {"seconds", {{"wins", 2}, {"strength", 3600}, {"rank", 3600}}}});
    lobby->Character = 4242;
    card->Show();
    ASSERT_TRUE(Until([&] { return webapi->Requests("ratings/get/") == 1; }));
    Run(1.3);
    // A second after the card starts, the arena window's summary asks once
    // for its own places; the rest are the card's.
    const int arena = 1;
    EXPECT_EQ(webapi->Requests("ratings/get/"), 1 + arena) << "no request while every period runs";
    // The next answer reports the daily period over, and keeps doing so.
    Seed({{"seconds", {{"wins", 0}}}});
    // The arena's answer a second in reaches the ratings window too and
    // restarts the daily count: it ends about 3 s in, and 5 s later the card asks.
    Run(5.0);
    EXPECT_EQ(webapi->Requests("ratings/get/"), 1 + arena);
    Run(1.0);
    EXPECT_EQ(webapi->Requests("ratings/get/"), 1 + arena);
    Run(1.0);
    EXPECT_EQ(webapi->Requests("ratings/get/"), 2 + arena);
    Run(4.0);
    EXPECT_EQ(webapi->Requests("ratings/get/"), 2 + arena);
    Run(1.0);
    EXPECT_EQ(webapi->Requests("ratings/get/"), 3 + arena);
    EXPECT_EQ(Text(card->View->RankAmount), "1");
}

}  // namespace

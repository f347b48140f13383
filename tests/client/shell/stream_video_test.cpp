// The intro video on the video window's template, and the subtitles it
// plays, stepped at the client's 30 frames per second.

#include "client/battle/sound_triggers.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/stream_video.h"
#include "client/shell/video_window_controller.h"
#include "client/widgets/lobby_widgets.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "diagnostics/analytics_controller.h"
#include "persistence/definitions/lang.h"
#include "platform/media/video.h"
#include "platform/scene/render.h"
#include "platform/ui/driver.h"
#include "platform/ui/widgets.h"
#include "tests/support/sample_document.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class IntroVideoTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        auto* cameraNode = Scene::Node::Create("Main Camera");
        cameraNode->SetTag("MainCamera");
        cameraNode->AddComponent<Scene::Camera>();
        town = cameraNode->AddComponent<TestSoundTrigger>();
        town->eventName = "town";
        cutscene = cameraNode->AddComponent<TestSoundTrigger>();
        cutscene->eventName = "cutscene";
        ClientFrames(1);
        AnalyticsController::Sent.clear();
        Widgets::RewardsBarWidgetController::lastSubtitle.clear();
        StreamVideo::playing = false;
    }
    TestSoundTrigger* town = nullptr;
    TestSoundTrigger* cutscene = nullptr;
};

}  // namespace

TEST(StreamVideoAnchors, TheSurfaceFitsSixteenByNineInsideTheScreen) {
    struct Case {
        int width, height;
        float minX, minY, maxX, maxY;
    };
    const Case cases[] = {
        {2400, 1080, 0.1f, 0, 0.9f, 1},    // wider: bars left and right
        {1024, 768, 0, 0.125f, 1, 0.875f},  // taller: bars above and below
        {1920, 1080, 0, 0, 1, 1},
        {0, 1080, 0, 0, 1, 1},  // no area: the full anchors, no division by zero
        {1920, 0, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        auto [min, max] = StreamVideo::Anchors(c.width, c.height);
        EXPECT_NEAR(min.x, c.minX, 1e-4) << c.width << "x" << c.height;
        EXPECT_NEAR(min.y, c.minY, 1e-4) << c.width << "x" << c.height;
        EXPECT_NEAR(max.x, c.maxX, 1e-4) << c.width << "x" << c.height;
        EXPECT_NEAR(max.y, c.maxY, 1e-4) << c.width << "x" << c.height;
    }
}

TEST_F(IntroVideoTest, TheVideoPlaysWithItsSoundsAndSubtitlesAndClosesItsWindowAtTheEnd) {
    Scene::Screen::width = 2400;
    Scene::Screen::height = 1080;
    auto& video = *gui->VideoWindow;
    Seconds(10.5);  // past the window's skip guard
    UI::Driver::Commands sent;
    video.Show();
    auto* stream = video.ViewNode()->GetComponentInChildren<StreamVideo>(true);
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(stream->rawImage && stream->subtitle && stream->videoPlayer);
    auto* rect = stream->rawImage->rectTransform();
    EXPECT_NEAR(rect->AnchorMin().x, 0.1f, 1e-4);
    EXPECT_NEAR(rect->AnchorMax().x, 0.9f, 1e-4);
    EXPECT_TRUE(StreamVideo::playing);
    EXPECT_EQ(town->Stopped, 1) << "the town is silenced at once";
    EXPECT_TRUE(stream->rawImage->GetNode()->ActiveSelf());
    EXPECT_EQ(cutscene->Triggered.size(), 0u);

    // After 1 s: the surface turns white, the cutscene sound and the subtitles start.
    Seconds(1.1);
    EXPECT_EQ(stream->rawImage->color, Scene::Color::White());
    EXPECT_EQ(cutscene->Triggered.size(), 1u);
    EXPECT_EQ(Widgets::RewardsBarWidgetController::lastSubtitle, "intro");
    EXPECT_TRUE(stream->videoPlayer->isPlaying());
    EXPECT_TRUE(video.IsShown());

    Seconds(stream->videoPlayer->length() + 0.2);
    EXPECT_FALSE(StreamVideo::playing);
    EXPECT_GE(cutscene->Stopped, 1);
    EXPECT_FALSE(stream->rawImage->GetNode()->ActiveSelf());
    const std::vector<std::string> events{"\xD0\xA1reature_character_startvideo",
                                          "\xD0\xA1reature_character_video_end"};
    EXPECT_EQ(AnalyticsController::Sent, events);
    EXPECT_EQ(sent.Sent(), std::vector<std::string>{"StartLevelForceCommand"}) << "the first story level starts";
    Seconds(1.0);
    EXPECT_FALSE(video.IsShown());
}

namespace {

class SubtitleTest : public IntroVideoTest {
protected:
    void SetUp() override {
        IntroVideoTest::SetUp();
        auto document = SampleDocument::Make();
        auto line = [&](const std::string& key, const std::string& ru, const std::string& en) {
            Definitions::Lang entry;
            entry.ID = static_cast<int>(document->Lang.size()) + 9000;
            entry.Key = key;
            entry.Text = ru;
            entry.EnText = en;
            document->Lang.push_back(entry);
        };
        line("intro_st_00:05.000_fn_00:08.500", "\xD0\xB4\xD0\xB0 \xD0\xB0", "ye s");
        line("intro_st_00:01.250_fn_00:02.000", "\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB2", "first");
        line("intro_st_0x:01.250_fn_00:02.000", "broken time", "broken time");
        line("chapter_1_st_00:00.500_fn_00:01.000", "other video", "other video");
        SampleDocument::Register(document);
        Media::VideoPlayer::RegisterClip("intro", 20);
        auto* node = Scene::Node::Create("Subtitles");
        text = node->AddComponent<UI::Text>();
        player = Scene::Node::Create("Player")->AddComponent<Media::VideoPlayer>();
        player->clip = "intro";
        Widgets::RewardsBarWidgetController::inSub = false;
        Widgets::RewardsBarWidgetController::another = false;
    }
    void TearDown() override {
        Media::VideoPlayer::ResetClips();
        IntroVideoTest::TearDown();
    }
    UI::Text* text = nullptr;
    Media::VideoPlayer* player = nullptr;
};

}  // namespace

TEST_F(SubtitleTest, TheLinesOfANameComeFromTheirKeysInStartOrder) {
    using Bar = Widgets::RewardsBarWidgetController;
    auto lines = Bar::Subtitles("intro");
    ASSERT_EQ(lines.size(), 2u) << "a key without a readable time is left out";
    EXPECT_FLOAT_EQ(lines[0].beg, 1.25f);
    EXPECT_FLOAT_EQ(lines[0].end, 2.0f);
    EXPECT_EQ(lines[0].phrase, "\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB2");
    EXPECT_FLOAT_EQ(lines[1].beg, 5.0f);
    EXPECT_FLOAT_EQ(lines[1].end, 8.5f);
    EXPECT_EQ(Bar::Subtitles("chapter_1_").size(), 1u);
    EXPECT_TRUE(Bar::Subtitles("chapter_2_").empty());

    struct Case {
        const char* phrase;
        std::size_t revealed;
        const char* typed;
    };
    const Case cases[] = {
        {"AB C", 0, "<color=#ffffff00>AB C</color>"},
        {"AB C", 2, "AB<color=#ffffff00> C</color>"},
        {"AB C", 4, "AB C"},
        {"\xD0\x94\xD0\x90", 1, "\xD0\x94<color=#ffffff00>\xD0\x90</color>"},  // by letters, not bytes
    };
    for (const auto& c : cases) EXPECT_EQ(Bar::Typed(c.phrase, c.revealed), c.typed) << c.phrase << " " << c.revealed;
}

TEST_F(SubtitleTest, ALineIsTypedFromItsStartAndFadesAfterItsEnd) {
    App::Manager<Managers::Lobby>()->SetLanguage("en");
    player->time = 3;
    AppController::Run(Widgets::RewardsBarWidgetController::PlaySubtitle("intro", text, player));
    EXPECT_TRUE(player->isPlaying()) << "the player starts again";
    EXPECT_LT(player->time, 0.1);
    Seconds(1.1);
    EXPECT_EQ(text->text, "") << "nothing before 1.25 s";
    Seconds(0.2);
    EXPECT_NE(text->text.find("<color=#ffffff00>"), std::string::npos) << text->text;
    EXPECT_EQ(text->PlainText(), "FIRST") << "the hidden letters keep their place";
    Seconds(0.5);  // 1.8 s
    EXPECT_EQ(text->text, "FIRST");
    EXPECT_EQ(text->color, Scene::Color::White());
    Seconds(0.4);  // 2.2 s
    EXPECT_LT(text->color.a, 1) << "past its end it fades";
    EXPECT_GT(text->color.a, 0);
    Seconds(0.6);
    EXPECT_EQ(text->text, "");
    EXPECT_EQ(text->color, Scene::Color::White());

    Seconds(2.0);  // 4.8 s
    EXPECT_EQ(text->text, "");
    Seconds(0.3);
    EXPECT_EQ(text->text.rfind("Y", 0), 0u) << text->text;
    EXPECT_NE(text->text.find("<color=#ffffff00>"), std::string::npos) << text->text;
    Seconds(3.0);  // 8.1 s: whole and still up
    EXPECT_EQ(text->text, "YE S");
    EXPECT_EQ(text->color, Scene::Color::White());
    Seconds(0.5);  // 8.6 s
    EXPECT_LT(text->color.a, 1);
    Seconds(0.6);
    EXPECT_EQ(text->text, "");
    EXPECT_FALSE(Widgets::RewardsBarWidgetController::inSub) << "all lines done";
}

TEST_F(SubtitleTest, ANewerRoutineTakesOverAndTypesRussianOnARussianClient) {
    App::Manager<Managers::Lobby>()->SetLanguage("ru");
    AppController::Run(Widgets::RewardsBarWidgetController::PlaySubtitle("intro", text, player));
    Seconds(1.4);
    EXPECT_NE(text->text.find("<color=#ffffff00>"), std::string::npos);
    AppController::Run(Widgets::RewardsBarWidgetController::PlaySubtitle("intro", text, player));
    ClientFrames(2);
    EXPECT_EQ(text->text, "") << "the newer one starts from an empty line";
    EXPECT_TRUE(Widgets::RewardsBarWidgetController::inSub);
    Seconds(1.6);
    // The Russian line, upper-cased.
    EXPECT_EQ(text->text, "\xD0\x9F\xD0\x95\xD0\xA0\xD0\x92");
}

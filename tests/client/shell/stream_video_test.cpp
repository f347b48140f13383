// The intro video on the video window's template, stepped at the client's
// 30 frames per second.

#include "client/shell/gui.h"
#include "client/shell/stream_video.h"
#include "client/shell/video_window_controller.h"
#include "client/widgets/lobby_widgets.h"
#include "diagnostics/analytics_controller.h"
#include "platform/media/video.h"
#include "platform/scene/render.h"
#include "platform/ui/driver.h"
#include "platform/ui/widgets.h"
#include "tests/support/intro_video.h"
#include "tests/support/analytics_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using IntroVideoTest = IntroVideoFixture;

}  // namespace

// Checks how the intro video is fitted to the screen and how it runs from show to close. Anchors
// returns the corners of a centred 16:9 surface as fractions of the screen: at 2400 x 1080 the
// surface is 1080 * 16 / 9 = 1920 wide, 0.8 of the width, which leaves 0.1 on either side. The
// playback test steps time past the start, the end and the closing of the window, reading sounds,
// analytics and sent commands on the way.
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
    // The size has to be set before Show, as the anchors are already in place when Show returns;
    // this width gives the 0.1 and 0.9 checked below.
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

    // Waits the full length plus 0.2 s although the video is already playing, so its end has
    // passed by the time of the checks.
    Seconds(stream->videoPlayer->length() + 0.2);
    EXPECT_FALSE(StreamVideo::playing);
    EXPECT_GE(cutscene->Stopped, 1);
    EXPECT_FALSE(stream->rawImage->GetNode()->ActiveSelf());
    EXPECT_EQ(AnalyticsCalls::Count("\xD0\xA1reature_character_startvideo"), 1);
    EXPECT_EQ(AnalyticsCalls::Count("\xD0\xA1reature_character_video_end"), 1);
    EXPECT_EQ(AnalyticsCalls::Count("Creature_character_video_end"), 0) << "the Cyrillic Es, not the Latin C";
    EXPECT_EQ(sent.Sent(), (std::vector<std::string>{"SetAnalyticsCommand", "StartLevelForceCommand"}))
        << "the level attempt's analytics record, then the first story level";
    // The window may close later than the video ends, so it gets another second before the check.
    Seconds(1.0);
    EXPECT_FALSE(video.IsShown());
}

// The rewards bar's subtitles: read from the language keys, typed in letter
// by letter, stepped at the client's 30 frames per second.

#include "client/widgets/lobby_widgets.h"

#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "persistence/definitions/lang.h"
#include "platform/media/video.h"
#include "platform/ui/widgets.h"
#include "tests/support/intro_video.h"
#include "tests/support/sample_document.h"

#include <gtest/gtest.h>

#include <optional>

#include <string>

namespace {

// Prepares language lines, a 20-second clip and a stopped player for the subtitle routine, and
// clears the static flags that routines share.
class SubtitleTest : public IntroVideoFixture {
protected:
    void SetUp() override {
        IntroVideoFixture::SetUp();
        auto document = SampleDocument::Make();
        auto line = [&](const std::string& key, const std::string& ru, const std::string& en) {
            Definitions::Lang entry;
            // The list grows with each call, so each line gets a different ID.
            entry.ID = static_cast<int>(document->Lang.size()) + 9000;
            entry.Key = key;
            entry.Text = ru;
            entry.EnText = en;
            document->Lang.push_back(entry);
        };
        // The later line is added first, so a result in start order cannot come from the order of
        // insertion.
        line("intro_st_00:05.000_fn_00:08.500", "\xD0\xB4\xD0\xB0 \xD0\xB0", "ye s");
        line("intro_st_00:01.250_fn_00:02.000", "\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB2", "first");
        // The letter in the minutes makes the start time unreadable, so this key must yield no
        // subtitle.
        line("intro_st_0x:01.250_fn_00:02.000", "broken time", "broken time");
        line("chapter_1_st_00:00.500_fn_00:01.000", "other video", "other video");
        SampleDocument::Register(document);
        Media::VideoPlayer::RegisterClip("intro", 20);
        auto* node = Scene::Node::Create("Subtitles");
        text = node->AddComponent<UI::Text>();
        player = Scene::Node::Create("Player")->AddComponent<Media::VideoPlayer>();
        player->clip = "intro";
        // Both flags are static and would otherwise carry over from a routine that ran in an
        // earlier test.
        Widgets::RewardsBarWidgetController::inSub = false;
        Widgets::RewardsBarWidgetController::another = false;
    }
    void TearDown() override {
        Media::VideoPlayer::ResetClips();
        IntroVideoFixture::TearDown();
    }
    UI::Text* text = nullptr;
    Media::VideoPlayer* player = nullptr;
};

}  // namespace

TEST(SubtitleKeyTime, ReadsDigitsOnlyAndRefusesSignsExponentsAndNan) {
    using Bar = Widgets::RewardsBarWidgetController;
    struct Case {
        const char* key;
        std::optional<float> st;
    };
    // A time is nine characters, mm:ss.fff, and gives minutes times 60 plus seconds: 01:15.250 is
    // 60 + 15.25 = 75.25. The refused rows include spellings a general number parser would take,
    // such as nan, inf and 1e+300, a time one digit short, and a key without the asked tag. A
    // missing end time does not spoil the start, as the 99:59.999 row shows.
    const Case cases[] = {
        {"a_st_00:05.000_fn_00:08.500", 5.0f},
        {"a_st_01:15.250_fn_02:00.000", 75.25f},
        {"a_st_99:59.999_fn_", 5999.999f},
        {"a_st_-1:05.000_fn_00:08.500", std::nullopt},
        {"a_st_00:nan000_fn_00:08.500", std::nullopt},
        {"a_st_00:inf000_fn_00:08.500", std::nullopt},
        {"a_st_00:1e+300_fn_00:08.500", std::nullopt},
        {"a_st_00:-5.000_fn_00:08.500", std::nullopt},
        {"a_st_00:05.00", std::nullopt},
        {"a_fn_00:05.000", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto at = Bar::KeyTime(c.key, "st_");
        // Stops at a mismatch, so the expected value is known to be present when it is
        // dereferenced below.
        ASSERT_EQ(at.has_value(), c.st.has_value());
        if (at) {
            EXPECT_FLOAT_EQ(*at, *c.st);
        }
    }
}

TEST_F(SubtitleTest, TheLinesOfANameComeFromTheirKeysInStartOrder) {
    using Bar = Widgets::RewardsBarWidgetController;
    auto lines = Bar::Subtitles("intro");
    ASSERT_EQ(lines.size(), 2u) << "a key without a readable time is left out";
    EXPECT_FLOAT_EQ(lines[0].beg, 1.25f);
    EXPECT_FLOAT_EQ(lines[0].end, 2.0f);
    // The phrase is still in the case it was stored in; upper case appears only when the line is
    // played.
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
    // The letters not yet typed stay in the string inside a colour tag with alpha 00, so they take
    // up room without being seen. Once all letters are revealed the tag is gone.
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
    // A position other than 0 makes the restart visible: the routine has to rewind the player, not
    // go on from 3 s.
    player->time = 3;
    AppController::Run(Widgets::RewardsBarWidgetController::PlaySubtitle("intro", text, player));
    EXPECT_TRUE(player->isPlaying()) << "the player starts again";
    EXPECT_LT(player->time, 0.1);
    // The waits add up to the clip's position. This one ends at 1.1 s, the next at 1.3 s, just
    // inside the first line, which runs from 1.25 to 2.0 s.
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
    // At 2.8 s the fade is over. The colour must be back to opaque white, or the next line would
    // be typed invisibly.
    Seconds(0.6);
    EXPECT_EQ(text->text, "");
    EXPECT_EQ(text->color, Scene::Color::White());

    Seconds(2.0);  // 4.8 s
    EXPECT_EQ(text->text, "");
    Seconds(0.3);
    // rfind with position 0 matches only at the very start, so this asks whether the text begins
    // with Y.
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
    // Stops the first routine in the middle of typing, so there is half a line for the second one
    // to clear.
    Seconds(1.4);
    EXPECT_NE(text->text.find("<color=#ffffff00>"), std::string::npos);
    AppController::Run(Widgets::RewardsBarWidgetController::PlaySubtitle("intro", text, player));
    ClientFrames(2);
    EXPECT_EQ(text->text, "") << "the newer one starts from an empty line";
    // The routine that was replaced must not clear the shared flag on its way out, because the
    // newer one is still playing.
    EXPECT_TRUE(Widgets::RewardsBarWidgetController::inSub);
    // With the two frames above, about 1.67 s have passed since the second start: the line is
    // fully typed and its end at 2.0 s not yet reached.
    Seconds(1.6);
    // The Russian line, upper-cased.
    EXPECT_EQ(text->text, "\xD0\x9F\xD0\x95\xD0\xA0\xD0\x92");
}

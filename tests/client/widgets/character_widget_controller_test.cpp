/*
 * Drives the lobby's character card inside a running shell and reads the outcome back from its
 * view. The fixture shows the card and runs one frame, so each test begins with a live card. Data
 * goes in through SetContent, EquipChanged, a lobby attribute, an executed event or a tap; texts,
 * sprite names, active flags and sent commands come out. The lobby and the static screen names are
 * shared state, so some checks look there instead of at the card. The countdown formatters are
 * static and are also tested directly with plain seconds.
 */
#include "client/widgets/character_widget_controller.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/shell_widgets.h"
#include "client/windows/competitive_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/messages/progression.h"
#include "core/tools.h"
#include "economy/messages/gifts.h"
#include "platform/loop/engine.h"
#include "platform/ui/driver.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Code = Definitions::AttributeCode;

class CharacterWidgetTest : public WidgetShellTest {
protected:
    // The base SetUp has to run first, because gui is read straight after it. A missing card or
    // view ends SetUp at the assertion, before Show would dereference it.
    void SetUp() override {
        WidgetShellTest::SetUp();
        card = gui->CharacterWidget.get();
        ASSERT_TRUE(card && card->View);
        card->Show();
        ClientFrames(1);
    }
    // A lost view reference reads as "missing", so it shows up as a failed comparison and not as a
    // crash.
    std::string Text(const Scene::Ref<UI::Text>& text) const { return text ? text->text : "missing"; }
    static bool Shown(const Scene::Ref<Scene::Node>& node) { return node && node->ActiveSelf(); }
    Widgets::CharacterWidgetController* card = nullptr;
};

}  // namespace

TEST_F(CharacterWidgetTest, TheNameSplitsByWholeCharactersAndTheLevelShowsThreeTimes) {
    struct Case {
        const char* typed;
        const char* first;
        const char* rest;
    };
    // The first character is raised to upper case and the rest lowered: "aRTHUR" gives "A" and
    // "rthur". Cyrillic letters take two bytes in UTF-8, so a split by bytes would break them.
    // Format marks such as "{0}%s" must come through as plain text, and an empty name gives two
    // empty parts.
    for (const auto& c : {Case{"aRTHUR", "A", "rthur"}, Case{"иВАН", "И", "ван"}, Case{"", "", ""},
                          Case{"{0}%s", "{", "0}%s"}, Case{"ёЛКА", "Ё", "лка"},
                          // A three-byte character before Cyrillic letters is skipped whole.
                          Case{"a€иВАН", "A", "€иван"}}) {
        SCOPED_TRACE(c.typed);
        card->SetContent(c.typed, 0, 7, 300, 300);
        EXPECT_EQ(Text(card->View->FirstText), c.first);
        EXPECT_EQ(Text(card->View->SecondText), c.rest);
    }
    EXPECT_EQ(Text(card->View->Level), "7");
    EXPECT_EQ(Text(card->View->Level1), "7");
    EXPECT_EQ(Text(card->View->Level2), "7");
    // SetContent also writes the level to the lobby, not just to the three texts.
    EXPECT_EQ(lobby->level, 7);
    // The level attribute reaches the card through the lobby copy.
    lobby->SetAttribute(Code::Level, 9);
    EXPECT_EQ(Text(card->View->Level2), "9");

    auto avatar = [&] { return card->View->Avatar->sprite ? card->View->Avatar->sprite->name : "none"; };
    card->SetContent("Ann", 1, 1, 0, 0);
    EXPECT_EQ(avatar(), "Icons/Avatars/ava_female01");
    // Gender 1 picks the female sprite and 0 the male one. With 2 the sprite of the previous call
    // stays, so this check depends on the call before it.
    card->SetContent("Ann", 2, 1, 0, 0);
    EXPECT_EQ(avatar(), "Icons/Avatars/ava_female01") << "another gender leaves it";
    card->SetContent("Bob", 0, 1, 0, 0);
    EXPECT_EQ(avatar(), "Icons/Avatars/ava_male01");
}

TEST_F(CharacterWidgetTest, TheMarkerLightsForABetterItemAndThePowerTextFollowsItsEvent) {
    EXPECT_FALSE(Shown(card->View->spendAP));
    card->EquipChanged(true);
    EXPECT_TRUE(Shown(card->View->spendAP));
    card->EquipChanged(false);
    EXPECT_FALSE(Shown(card->View->spendAP));
    lobby->Character = 5;
    CharacterPowerChanged power;
    power.Who = 5;
    // The text is the sum of the three parts, 100 + 20 + 3 = 123. Who matches the lobby's
    // character set above.
    power.Amount = {100, 20, 3};
    power.Execute();
    EXPECT_EQ(Text(card->View->PowerText), "123");
    EXPECT_FALSE(Shown(card->View->spendAP)) << "free points do not light it";
}

TEST_F(CharacterWidgetTest, TheGiftCountsDownAndATapBeforeItsTimeOnlyHints) {
    struct Case {
        int reward;
        int dueIn;
        const char* countdown;
        bool amountBadge;
    };
    // 90 seconds shows as minutes and seconds, while 2 * 3600 + 300 = 7500 seconds brings in the
    // hours. The badge with the amount belongs to the gold gift and is hidden for the sword.
    for (const auto& c : {Case{WidgetData::GoldGift, 90, "01:30", true}, Case{WidgetData::SwordGift, 2 * 3600 + 300, "02:05:00", false}}) {
        SCOPED_TRACE(c.countdown);
        SetDailyGiftEvent gift;
        gift.item = c.reward;
        // The event carries an absolute time, so the countdown is this timestamp less the current
        // one.
        gift.timestamp = Tools::GetCurrentTimestamp() + c.dueIn;
        gift.Execute();
        ClientFrames(1);
        EXPECT_TRUE(Shown(card->View->RootContainer));
        EXPECT_TRUE(Shown(card->View->TimerContainer));
        EXPECT_FALSE(Shown(card->View->Glow));
        // The first frame may already have taken a fraction of a second off.
        const std::string shown = Text(card->View->Timer);
        // With 90 seconds to go, "01:29" passes as well as "01:30".
        EXPECT_TRUE(shown == c.countdown || Widgets::CharacterWidgetView::GiftCountdown(c.dueIn - 1) == shown) << shown;
        EXPECT_EQ(card->View->Amount->GetNode()->Parent()->ActiveSelf(), c.amountBadge);
        EXPECT_EQ(card->View->Item->sprite->name, c.reward == WidgetData::GoldGift ? "icon_gold" : "icon_1");
    }
    // A reward no gift tier holds changes nothing.
    SetDailyGiftEvent unknown;
    unknown.item = 999;
    // This timestamp is long past. Had the event been accepted, the timer would have given way to
    // the glow, so a visible timer proves it was ignored.
    unknown.timestamp = 1;
    unknown.Execute();
    EXPECT_TRUE(Shown(card->View->TimerContainer));

    UI::Driver::Commands sent;
    // The sword gift of the last round is still about two hours away, so this tap comes too early.
    ASSERT_TRUE(Tap(card->View->GiftButton->GetNode()));
    EXPECT_TRUE(sent.Sent().empty());
    EXPECT_TRUE(gui->HintWidget->IsShown());
    EXPECT_NE(UI::Driver::Dump(gui->HintWidget->ViewNode()).find("Подарок ещё не готов"), std::string::npos);

    // Due now: the glow, and each tap before the next gift asks again.
    SetDailyGiftEvent due;
    due.item = WidgetData::GoldGift;
    due.timestamp = Tools::GetCurrentTimestamp() - 1;
    due.Execute();
    ClientFrames(1);
    EXPECT_TRUE(Shown(card->View->Glow));
    EXPECT_FALSE(Shown(card->View->TimerContainer));
    ASSERT_TRUE(Tap(card->View->GiftButton->GetNode()));
    ASSERT_TRUE(Tap(card->View->GiftButton->GetNode()));
    // The recorder has been open since before the early tap, so the exact list also proves that
    // the early tap sent nothing.
    EXPECT_EQ(sent.Sent(), (std::vector<std::string>{"GetDailyGiftCommand", "GetDailyGiftCommand"}));
}

TEST_F(CharacterWidgetTest, CountdownTexts) {
    struct Case {
        double seconds;
        const char* gift;
        const char* rank;
    };
    // The gift text drops whole days: 90061 is 86400 + 3661, which leaves 01:01:01, and exactly
    // three days leave 00:00. The rank text switches to a count of days from one day up. Negative
    // seconds read as zero in both.
    for (const auto& c : {Case{90, "01:30", "00:01:30"}, Case{7500, "02:05:00", "02:05:00"},
                          Case{90061, "01:01:01", "1 день"}, Case{3 * 86400, "00:00", "3 дня"},
                          Case{21 * 86400, "00:00", "21 дней"}, Case{-5, "00:00", "00:00:00"}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Widgets::CharacterWidgetView::GiftCountdown(c.seconds), c.gift);
        EXPECT_EQ(Widgets::CharacterWidgetView::RankCountdown(c.seconds), c.rank);
    }
    // RankCountdown is static and takes its language from the lobby, so the switch has to come
    // before these calls.
    lobby->SetLanguage("en");
    EXPECT_EQ(Widgets::CharacterWidgetView::RankCountdown(90061), "1 day");
    EXPECT_EQ(Widgets::CharacterWidgetView::RankCountdown(2 * 86400), "2 days");
}

TEST_F(CharacterWidgetTest, TheCardOpensTheCharacterScreen) {
    ASSERT_TRUE(Tap(card->View->CharacterButton->GetNode()));
    // Either name will do, so the check holds whether the screen change is still pending or
    // already done.
    EXPECT_TRUE(CanvasController::ScreenTo == "Character" || CanvasController::Screen == "Character");
}

// The battle screen's small windows on the sample templates, reached from
// the real event handlers and by taps: the round banner after a round, the
// statistics tables and their concede button, the concede window.

#include "battle/messages/battle_commands.h"
#include "battle/messages/result_events.h"
#include "client/battle/battle_side_panels.h"
#include "client/battle/battle_timer_widget.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/battle_stats_window_controller.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/rematch_window_controller.h"
#include "matchmaking/messages/results.h"
#include "platform/log/log.h"
#include "tests/support/battle_windows.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Score = Models::PlayerScore;

// The helpers read the texts and active flags of the built widgets, not the data sent in, so the
// tests check what a player would see.
class BattleStatsWindowTest : public BattleWindowsFixture {
protected:
    // A table's three places as "name score", "" for an empty place.
    static std::vector<std::string> Places(Widgets::BattleStatsWidgetController* table) {
        std::vector<std::string> out;
        for (const auto& row : table->View->Positions) {
            const auto text = [&](const char* part) { return row->Find(std::string("Image/") + part)->GetComponent<UI::Text>()->text; };
            // The name alone decides whether a place is empty; the score text of a nameless place
            // is not looked at.
            out.push_back(text("Name").empty() ? "" : text("Name") + " " + text("Value"));
        }
        return out;
    }
    static bool Record(Widgets::BattleStatsWidgetController* table) { return table->View->NewRecordImage->ActiveSelf(); }
    std::string Caption() const { return gui->BattleStatsWindow->View->EndBattleButtonText->text; }
    bool TimerShown() const { return gui->BattleTimerWidget->View->timer->ActiveSelf(); }
};

}  // namespace

// After the name a score holds attack, protection and healing, then one record flag for each in
// the same order. Attack ranks Bob 30 and Dan 20, and of the three players with 10 takes Ann, who
// was sent first. Bob's middle flag lights the protection table and leaves the other two dark.
TEST_F(BattleStatsWindowTest, EachTableRanksItsColumnStablyAndMarksOnlyItsOwnRecord) {
    auto* window = gui->BattleStatsWindow.get();
    SetBattleStatisticsEvent({Score(false, "Ann", 10, 5, 0, false, false, false), Score(true, "Bob", 30, 5, 0, false, true, false),
                              Score(false, "Cid", 10, 5, 0, false, false, false), Score(false, "Dan", 20, 5, 7, false, false, false),
                              Score(false, "Eve", 10, 9, 0, false, false, false)},
                             false)
        .Execute();
    EXPECT_EQ(Places(window->AttackResult.get()), (std::vector<std::string>{"Bob 30", "Dan 20", "Ann 10"}));
    // Equal scores keep the server's order.
    EXPECT_EQ(Places(window->ProtectionResult.get()), (std::vector<std::string>{"Eve 9", "Ann 5", "Bob 5"}));
    EXPECT_EQ(Places(window->HealingResult.get()), (std::vector<std::string>{"Dan 7", "Ann 0", "Bob 0"}));
    EXPECT_FALSE(Record(window->AttackResult.get()));
    EXPECT_TRUE(Record(window->ProtectionResult.get())) << "a record outside the three best still counts";
    EXPECT_FALSE(Record(window->HealingResult.get()));
    EXPECT_EQ(Caption(), DictCorrection::GetStr("hard_battle_button_156"));
    EXPECT_FALSE(gui->BattleStatsTabWidget->IsBattleEnd);

    // Clearing keeps the three places and blanks their texts, so no names from one battle remain
    // in the next.
    window->Clear();
    EXPECT_EQ(Places(window->AttackResult.get()), (std::vector<std::string>{"", "", ""}));
}

TEST_F(BattleStatsWindowTest, TheButtonConcedesDuringTheBattleAndOnlyClosesAfterIt) {
    auto* window = gui->BattleStatsWindow.get();
    // If both captions were the same text, the comparison in the loop could not tell the two
    // states apart.
    ASSERT_NE(DictCorrection::GetStr("hard_battle_button_156"), DictCorrection::GetStr("hard_battle_button_157"));
    // The running battle comes first, the ended one second; the same window and tab must switch
    // over from the event alone.
    for (bool ended : {false, true}) {
        SCOPED_TRACE(ended);
        SetBattleStatisticsEvent({Score(true, "Ann", 1, 2, 3, false, false, false)}, ended).Execute();
        EXPECT_EQ(Caption(), DictCorrection::GetStr(ended ? "hard_battle_button_157" : "hard_battle_button_156"));
        EXPECT_EQ(gui->BattleStatsTabWidget->IsBattleEnd, ended);
        // Timer and dialogue are switched on in both passes, because the concession has to hide
        // them and the plain close has to leave them as they are.
        gui->BattleTimerWidget->View->timer->SetActive(true);
        gui->BattleDialogueWidget->Show();
        // The tab opens the window and steps aside.
        gui->BattleStatsTabWidget->Show();
        SentOf<GetBattleStatisticsCommand>();
        ASSERT_TRUE(UI::Driver::Tap(gui->BattleStatsTabWidget->View->BattleStatsButton->GetNode()));
        ASSERT_TRUE(window->IsShown());
        EXPECT_FALSE(gui->BattleStatsTabWidget->IsShown());
        ASSERT_TRUE(UI::Driver::Tap(window->View->EndBattleButton->GetNode()));
        EXPECT_FALSE(window->IsShown());
        EXPECT_TRUE(gui->BattleStatsTabWidget->IsShown()) << "back on the battle screen";
        // The same button sends the leave command only while the battle runs. Reading the list in
        // the first pass also empties it, so the second can expect 0.
        EXPECT_EQ(SentOf<LeaveBattleCommand>().size(), ended ? 0u : 1u);
        EXPECT_EQ(TimerShown(), ended);
        EXPECT_EQ(gui->BattleDialogueWidget->IsShown(), ended);
    }
}

TEST_F(BattleStatsWindowTest, TheConcedeWindowHidesTheTimerAndLeavesTheBattle) {
    // No screen opens it; shown directly, then tapped.
    gui->BattleWindow->Show();
    // Switched on first, so that finding it hidden after the tap is the button's doing.
    gui->BattleTimerWidget->View->timer->SetActive(true);
    ASSERT_TRUE(UI::Driver::Tap(gui->BattleWindow->View->ConcedeButton->GetNode()));
    EXPECT_EQ(SentOf<LeaveBattleCommand>().size(), 1u);
    EXPECT_FALSE(TimerShown());
}

// The times are bracketed by a tenth of a second. For round 1 the banner is due at 0.5 s: hidden
// at 0.4, shown at 0.6, still shown at 2.4 and gone at 2.6, which puts its closing two seconds
// after its opening.
TEST_F(BattleStatsWindowTest, TheRoundBannerShowsTheRoundAndClosesTwoSecondsLater) {
    auto* banner = gui->BattleFinishRoundWindow.get();
    auto* view = banner->View.Get();
    auto* lobby = App::Manager<Managers::Lobby>();
    // The delay is the time from the event to the banner in seconds, and the sound is the text
    // looked for in the log.
    struct Case {
        const char* name;
        int num;
        bool win;
        const char* language;
        float delay;
        const char* caption;
        const char* sound;
    };
    const std::array<Case, 2> cases{{
        {"round 1 won in Russian", 1, true, "ru", 0.5f, "В 1-ом раунде", "~~~ClickRoundWin"},
        {"round 2 lost in English", 2, false, "en", 1.0f, "In 2 round", "~~~ClickRoundLose"},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lobby->SetLanguage(c.language);
        // Leftover selections in both windows, which the event must clear at once: they are
        // checked before any time has run.
        gui->Rematch->wasSel = {{52, 1}};
        gui->Tournament->wasSel = {{53, 1}};
        // Puts one figure on the field, since an empty field at the end would otherwise prove
        // nothing.
        Unit(7, 2, 2);
        // Capturing has to begin before the event, because its first log line is checked straight
        // after Execute.
        Log::Capture log;
        RoundWonEvent(c.num, c.win, false, nullptr).Execute();
        EXPECT_TRUE(log.Contains("RAURAURAU"));
        EXPECT_TRUE(gui->Rematch->wasSel.empty());
        EXPECT_TRUE(gui->Tournament->wasSel.empty());
        Run(c.delay - 0.1f);
        EXPECT_FALSE(banner->IsShown());
        Run(0.2f);
        ASSERT_TRUE(banner->IsShown());
        EXPECT_TRUE(log.Contains(c.sound));
        EXPECT_TRUE(visuals->Units.empty()) << "the round's figures are gone";
        EXPECT_EQ(view->win->ActiveSelf(), c.win);
        EXPECT_EQ(view->lose->ActiveSelf(), !c.win);
        // Winner and loser have separate labels, so the caption is read from the one belonging to
        // the outcome.
        EXPECT_EQ((c.win ? view->roundNumWin : view->roundNumLose)->text, c.caption);
        Run(1.8f);
        EXPECT_TRUE(banner->IsShown());
        Run(0.2f);
        EXPECT_FALSE(banner->IsShown());
    }
    // The last row leaves the lobby in English, so Russian is put back here.
    lobby->SetLanguage("ru");
}

// The match is dealt with when the banner closes: with one held, its round goes from 1 to 2 and
// the tournament window opens; without one, the window stays shut.
TEST_F(BattleStatsWindowTest, ATournamentRoundRaisesTheMatchRoundOnlyWhileAMatchIsHeld) {
    auto* banner = gui->BattleFinishRoundWindow.get();
    for (bool held : {true, false}) {
        SCOPED_TRACE(held);
        // The first pass leaves the tournament window open, and the second expects it hidden.
        gui->Tournament->ForceClose();
        auto match = std::make_shared<Models::TournamentMatch>();
        match->round = 1;
        // The local pointer keeps the match alive when the window gets none, so its round can
        // still be checked and must have stayed at 1.
        gui->Tournament->match = held ? match : nullptr;
        banner->Show();
        banner->SetNum(2, false, true);
        // Just past the banner's two seconds, so its closing has already run when the results are
        // read.
        Run(2.1f);
        EXPECT_FALSE(banner->IsShown());
        EXPECT_EQ(gui->Tournament->IsShown(), held);
        EXPECT_EQ(match->round, held ? 2 : 1);
    }
}

// The pieces around the chat window: the notice grammar, the time and day
// words, the lobby strip, the unread counter and its poller.

#include "client/widgets/chat_widgets.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/gui_row_types.h"
#include "client/shell/lobby.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/widgets/chat_elements_sub_widget_controller.h"
#include "client/widgets/chat_notice.h"
#include "client/widgets/rewards_bar_widget_controller.h"
#include "client/windows/arena_window_controller.h"
#include "core/app.h"
#include "core/client.h"
#include "matchmaking/messages/chat.h"
#include "persistence/models/chat_message.h"
#include "platform/device/preferences.h"
#include "platform/loop/wall_clock.h"
#include "platform/net/connection.h"
#include "platform/scene/scenes.h"
#include "platform/ui/driver.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <limits>
#include <string>
#include <vector>

namespace {

using Widgets::ChatNotice;
using Item = Widgets::ChatElementsSubWidgetController;

// The receiver is fixed to "*". Money stays 0 for ordinary chat; a nonzero sum is what makes
// MiniLine append an amount of gold.
std::shared_ptr<Models::ChatMessage> Msg(const std::string& sender, const std::string& text, int money = 0) {
    auto m = std::make_shared<Models::ChatMessage>();
    m->Sender = sender;
    m->Reciever = "*";
    m->Message = text;
    m->Money = money;
    return m;
}

}  // namespace

TEST(ChatNotice, MarkersInOrderAndRewardsOnlyFromTheServer) {
    struct Case {
        const char* sender;
        const char* text;
        ChatNotice::Kind kind;
        const char* caption;
        std::size_t pairs;  // claimable pairs, 0: not claimable
    };
    using K = ChatNotice::Kind;
    // The caption is the text before the first "#", and the first marker decides the kind, so
    // "a#friend#reward,89,1" is a friend notice with nothing to claim. A reward list counts when
    // the sender is the system, in any letter case used here, and it holds one to three complete
    // pairs of integers. Four pairs, an odd number of values, "1x", a value too large for an int
    // or an empty list all keep the kind Reward but leave it unclaimable.
    const Case cases[] = {
        {"Bob", "plain line", K::Line, "", 0},
        {"Bob", "Запрос в друзья#friend", K::Friend, "Запрос в друзья", 0},
        {"System", "a#friend#reward,89,1", K::Friend, "a", 0},
        {"System", "hard_notifications_text_314#reward,89,2000", K::Reward, "hard_notifications_text_314", 1},
        {"SYSTEM", "t#reward,89,1,91,2,431,3", K::Reward, "t", 3},
        {"Bob", "x#reward,431,1000", K::Reward, "x", 0},
        {"System", "t#reward,89,1,91,2,431,3,5,5", K::Reward, "t", 0},
        {"System", "t#reward,89", K::Reward, "t", 0},
        {"System", "t#reward,89,1x", K::Reward, "t", 0},
        {"System", "t#reward,89,99999999999", K::Reward, "t", 0},
        {"System", "t#reward", K::Reward, "t", 0},
        {"System", "t#reward,", K::Reward, "t", 0},
        {"System", "good#infogood", K::InfoGood, "good", 0},
        {"System", "bad#infobad", K::InfoBad, "bad", 0},
        {"Bob", "{0}#what", K::Other, "{0}", 0},
    };
    for (const auto& c : cases) {
        // Parse takes the text first and the sender second. Both are strings, so swapped arguments
        // would still compile.
        const auto notice = ChatNotice::Parse(c.text, c.sender);
        EXPECT_EQ(notice.kind, c.kind) << c.text;
        EXPECT_EQ(notice.caption, c.caption) << c.text;
        // claimable and rewards must agree: a refused list leaves rewards empty and never partly
        // filled.
        EXPECT_EQ(notice.claimable, c.pairs > 0) << c.text;
        EXPECT_EQ(notice.rewards.size(), c.pairs) << c.text;
    }
    const auto three = ChatNotice::Parse("t#reward,89,1,91,-2,431,3", "system");
    ASSERT_EQ(three.rewards.size(), 3u);
    // Each entry holds the two numbers of its pair followed by 0. A negative second number is
    // accepted and keeps its sign.
    EXPECT_EQ(three.rewards[1], (std::array<int, 3>{91, -2, 0}));
}

TEST(ChatText, LinesAreCutByWholeCharactersInUtf16Units) {
    EXPECT_EQ(Widgets::ChatText::Units("abc"), 3u);
    // These are two Cyrillic letters in four bytes, yet two units. The next string is also four
    // bytes, but a single character outside the basic plane, which UTF-16 stores as two units.
    EXPECT_EQ(Widgets::ChatText::Units("\xD0\x94\xD0\x90"), 2u);
    EXPECT_EQ(Widgets::ChatText::Units("\xF0\x9F\x98\x80"), 2u) << "a surrogate pair";
    // "a" takes one unit and the next character two, so a limit of 2 would fall inside the pair
    // and the whole character is dropped.
    EXPECT_EQ(Widgets::ChatText::Cut("a\xF0\x9F\x98\x80", 2), "a") << "never half a pair";
    // The text ends in a lead byte without its continuation. It still fits into 3 units, so Cut
    // returns it unchanged and must not read past the end.
    EXPECT_EQ(Widgets::ChatText::Cut("\xD0\x94\xD0\x90\xD0", 3), "\xD0\x94\xD0\x90\xD0");
    const std::string head = "<color=#C5CCC9>Bob</color>:  ";
    struct Case {
        std::string text;
        int money;
        std::string line;
    };
    // The limit is 60 units including the colour tags. The head is plain ASCII of 29 characters,
    // so size() equals its units and 31 letters fill the line exactly.
    const std::string fits(60 - head.size(), 'a');
    // One letter beyond the limit brings the dots, which are added on top of the 60 units. In the
    // last case 29 + 30 + 2 = 61, so one of the two Cyrillic letters goes and the other stays
    // whole. The money case prints -250 without its sign.
    const Case cases[] = {
        {"hi {0} %s", 0, head + "hi {0} %s"},
        {"robbed", -250, head + "robbed 250 золота"},
        {fits, 0, head + fits},
        {fits + "b", 0, head + fits + "..."},
        {std::string(30, 'a') + "\xD0\x94\xD0\x94", 0, head + std::string(30, 'a') + "\xD0\x94..."},
    };
    for (const auto& c : cases) EXPECT_EQ(Widgets::ChatText::MiniLine(*Msg("Bob", c.text, c.money)), c.line) << c.text;
}

TEST(ChatElementsSubWidgetController, TimesAndDayWords) {
    // This moment lies 16000 seconds after a UTC midnight, which is where 04:26:40 comes from. It
    // is passed in as an argument, so the results don't depend on the clock of the machine.
    const double now = 1798000000.0;
    auto at = [&](double secondsAgo) { return Sys::DateTime::FromUnixSeconds(now - secondsAgo, Sys::DateTimeKind::Local); };
    struct Case {
        double ago;
        bool english;
        const char* shown;
    };
    // Less than a day ago shows the time, one day the word for yesterday, and more a count of
    // days. In Russian 2 and 21 take one form of the word, while 11 and 25 take the other.
    const Case cases[] = {
        {0, false, "04:26:40"},          {86400, false, "Вчера"},       {86400, true, "Yesterday"},
        {21 * 86400, false, "21 дня назад"}, {25 * 86400, false, "25 дней назад"}, {11 * 86400, false, "11 дней назад"},
        {2 * 86400, false, "2 дня назад"},  {5 * 86400, true, "5 days before"},
    };
    for (const auto& c : cases) EXPECT_EQ(Item::ProcessTime(at(c.ago), now, c.english), c.shown) << c.ago;
    // A time far outside the calendar (a peer's bytes) reads as long ago and overflows nothing.
    Sys::DateTime far;
    // The smallest 64-bit value is the hard case: taking it away from a positive time directly
    // would overflow. The check looks at the ending alone, because the number of days doesn't
    // matter.
    far.Ticks = std::numeric_limits<std::int64_t>::min();
    EXPECT_TRUE(Item::ProcessTime(far, now, true).ends_with(" days before")) << Item::ProcessTime(far, now, true);
    // 112 follows 11 and not 2, so the last two digits matter and not just the last one; 101 takes
    // the same form as 21.
    EXPECT_EQ(Item::GetSklon(112, false), "дней");
    EXPECT_EQ(Item::GetSklon(101, false), "дня");
}

TEST(ChatAsker, TheLastAskIsStoredInOneFormAndADamagedOneCountsAsMissing) {
    double seconds = 0;
    EXPECT_EQ(ChatAsker::Format(ChatAsker::Default), "2018-08-01 00:00:00");
    // Read returns whether the text is valid and hands the time back through its second argument;
    // Format turns it into the same text again. The leap day is chosen because a check of day
    // numbers up to 28 would refuse it.
    ASSERT_TRUE(ChatAsker::Read("2024-02-29 13:05:09", seconds));
    EXPECT_EQ(ChatAsker::Format(seconds), "2024-02-29 13:05:09");
    // The whole string must match: another field order, 29 February outside a leap year, month 13,
    // a letter in the last place and a trailing space all fail.
    for (const char* bad : {"", "12/28/2024 14:05:09", "2023-02-29 00:00:00", "2024-13-01 00:00:00", "2024-01-01 00:00:0x",
                            "2024-01-01 00:00:00 "})
        EXPECT_FALSE(ChatAsker::Read(bad, seconds)) << bad;
}

namespace {

class ChatWidgetsTest : public WidgetShellTest {
protected:
    void SetUp() override {
        WidgetShellTest::SetUp();
        // The poller sends this name as "person", and the strip test passes the same one as me.
        lobby->Name = "Anna";
    }
    // Reads the three children of Heads from top to bottom, so the oldest line comes first in the
    // result.
    std::vector<std::string> Strip() const {
        std::vector<std::string> lines;
        Scene::Node* heads = gui->BattleChatMiniWidget->ViewNode()->Find("Heads");
        for (std::size_t i = 0; i < 3; ++i) lines.push_back(heads->Child(i)->GetComponent<UI::Text>()->text);
        return lines;
    }
    Scene::Node* Badge() const { return gui->BattleChatAlwaysWidget->ViewNode()->Find("Open/Badge"); }
};

}  // namespace

TEST_F(ChatWidgetsTest, TheStripShowsThreeLinesAndMovesUpForOne) {
    auto receive = [](std::vector<std::shared_ptr<Models::ChatMessage>> messages) {
        ReceiveChatEvent event;
        event.messages = std::move(messages);
        event.me = "Anna";
        event.dontStore = true;
        event.Execute();
    };
    const std::string c = "<color=#C5CCC9>";
    // The notice "two#infogood" is dropped first, which leaves Z, A, C and D. The last three of
    // these fill the strip.
    receive({Msg("Z", "zero"), Msg("A", "one"), Msg("B", "two#infogood"), Msg("C", "three"), Msg("D", "four")});
    EXPECT_EQ(Strip(), (std::vector<std::string>{c + "A</color>:  one", c + "C</color>:  three", c + "D</color>:  four"}))
        << "the last three without a notice";
    // A batch of two neither refills the strip, as the five messages did, nor moves it up, as a
    // single line does below, so E and F don't appear.
    receive({Msg("E", "five"), Msg("F", "six")});
    EXPECT_EQ(Strip()[0], c + "A</color>:  one") << "two lines change nothing";
    // The own robbery note stays out: one line is left, and it moves in at the bottom.
    receive({Msg("Anna", "mine", 5), Msg("G", "seven")});
    EXPECT_EQ(Strip(), (std::vector<std::string>{c + "C</color>:  three", c + "D</color>:  four", c + "G</color>:  seven"}));
}

TEST_F(ChatWidgetsTest, TheCounterAddsUpAndOnlyPrivateAndGeneralCountForTheWindow) {
    gui->BattleChatAlwaysWidget->Show();
    ClientFrames(1);
    EXPECT_FALSE(Badge()->ActiveSelf()) << "zero at start";
    struct Case {
        int amount, all, noty;
        bool shown;
        const char* text;
        int lastAmount;
    };
    // The badge shows amount + all + noty, while lastAmount keeps amount + all without noty. So 60
    // + 40 gives "99+" but a lastAmount of 100, and 1 + 2 + 3 gives "6" with 3. Each event
    // replaces the previous counts: the second case shows 6, not 106. At zero the badge is hidden,
    // though its text is still set.
    const Case cases[] = {
        {60, 40, 0, true, "99+", 100}, {1, 2, 3, true, "6", 3}, {0, 0, 4, true, "4", 0}, {0, 0, 0, false, "0", 0},
    };
    for (const auto& c : cases) {
        MessagesTimeEvent event;
        event.amount = c.amount;
        event.all = c.all;
        event.noty = c.noty;
        event.Execute();
        EXPECT_EQ(Badge()->ActiveSelf(), c.shown) << c.text;
        EXPECT_EQ(Badge()->Find("NewMessages")->GetComponent<UI::Text>()->text, c.text);
        EXPECT_EQ(gui->BattleChatAlwaysWidget->lastAmount, c.lastAmount) << c.text;
    }
    // The last event carried only zeros, and the panel's mark is still expected to be on.
    EXPECT_TRUE(gui->BattleChatPanelWidget->View->newNotify->ActiveSelf());
}

TEST_F(ChatWidgetsTest, TheCounterStepsAsideForLocksScenesWindowsAndTheChapterVideo) {
    gui->BattleChatAlwaysWidget->Show();
    auto* group = gui->BattleChatAlwaysWidget->ViewNode()->GetComponent<UI::CanvasGroup>();
    auto& scenes = Scene::Scenes::Instance();
    // The scenes get empty builders, because the test needs them only as names that can be loaded.
    for (const char* name : {"Battle", "Character", "Town"}) scenes.Register(name, [](Scene::Level&) {});
    // A load takes effect with the next frame, hence the frame before the name is compared. A
    // failed assertion leaves this lambda, not the test.
    auto load = [&](const char* name) {
        scenes.Load(name);
        ClientFrames(1);
        ASSERT_EQ(scenes.ActiveSceneName(), name);
    };
    // The map's bar with a chapter whose clip the template knows.
    auto* bar = gui->RewardsBarWidget.get();
    Definitions::MapCharacter chapter;
    chapter.ID = 1;
    chapter.Video = "chapter_1.mp4";
    // Screen is static, so its value is kept here for the undo step to put back.
    const std::string screen = CanvasController::Screen;
    auto* waiting = gui->ArenaWindow->View->enlarger.Get();
    ASSERT_NE(waiting, nullptr);
    struct Case {
        const char* what;
        std::function<void()> set, undo;
    };
    // Each set creates a single reason to hide and its undo removes it again, so a failure points
    // to one cause. The functions capture locals by reference and run while these are still in
    // scope.
    const Case cases[] = {
        {"lock", [&] { gui->contentLocked = 1; }, [&] { gui->contentLocked = 0; }},
        {"chat window", [&] { gui->BattleChatPanelWidget->Show(); }, [&] { gui->BattleChatPanelWidget->Close(); }},
        {"item card", [&] { gui->PropertyWindow->Show(); }, [&] { gui->PropertyWindow->Close(); }},
        {"ratings", [&] { gui->RatingsWindow->Show(); }, [&] { gui->RatingsWindow->Close(); }},
        {"battle scene", [&] { load("Battle"); }, [&] { load("Town"); }},
        {"character scene", [&] { load("Character"); }, [&] { load("Town"); }},
        {"character screen", [] { CanvasController::Screen = "Character"; }, [&] { CanvasController::Screen = screen; }},
        // The intro video leaves only through its own close.
        {"video window", [&] { gui->VideoWindow->Show(); },
         [&] { gui->VideoWindow->UIControllerBase::ForceClose(); }},
        {"arena waiting panel", [&] { waiting->enlarge = true; }, [&] { waiting->enlarge = false; }},
        {"chapter video",
         [&] {
             bar->Show();
             ClientFrames(1);
             // Checked before the video starts, so that the alpha of 0 afterwards can be put down
             // to the video and not to the bar.
             ASSERT_EQ(group->alpha, 1.0f) << "the bar itself leaves the counter up";
             // PlayVideo needs a list of chapters and cur pointing into it, so both are set before
             // the call.
             bar->chapters = {chapter};
             bar->cur = 0;
             bar->PlayVideo();
             ASSERT_TRUE(bar->View->videoBlack->ActiveInHierarchy());
         },
         [&] {
             bar->SkipVideo();
             bar->Close();
         }},
    };
    for (const auto& c : cases) {
        ClientFrames(1);
        // Beyond the starting state, this proves that the undo of the previous case brought the
        // counter back within one frame.
        EXPECT_EQ(group->alpha, 1.0f) << c.what;
        c.set();
        ClientFrames(1);
        EXPECT_EQ(group->alpha, 0.0f) << c.what;
        // Alpha hides the counter but doesn't stop input by itself; without this flag an invisible
        // button would still catch taps.
        EXPECT_FALSE(group->blocksRaycasts) << c.what;
        c.undo();
    }
    // Its button opens the chat window on the general chat.
    ClientFrames(1);
    // The tap needs the counter back, so it also covers the undo of the last case.
    ASSERT_TRUE(Tap(gui->BattleChatAlwaysWidget->ViewNode()->Find("Open")));
    EXPECT_TRUE(gui->BattleChatPanelWidget->IsShown());
    EXPECT_EQ(gui->BattleChatPanelWidget->curSelected, 2);
}

TEST_F(ChatWidgetsTest, TheAskerPollsAfterASecondThenEveryThreeWhileConnectedOutsideBattles) {
    // The counter's own poller started with the shell; this one starts now.
    ASSERT_NE(ChatAsker::instance, nullptr);
    Scene::Destroy(ChatAsker::instance);
    // Destroy is deferred, so a frame has to pass before the old poller is gone and the new one is
    // created.
    ClientFrames(1);
    // The damaged value must be stored before the component is added, because adding it is what
    // reads the preference and replaces it with the default.
    Device::Preferences::Shared().SetString("lastask", "garbage");
    auto* node = Scene::Node::Create("Asker");
    // Without this the load of the battle scene below would remove the node, and the silence there
    // would prove nothing.
    Scene::DontDestroyOnLoad(node);
    auto* asker = node->AddComponent<ChatAsker>();
    EXPECT_EQ(Device::Preferences::Shared().GetString("lastask"), "2018-08-01 00:00:00");
    auto* client = App::Client();
    Net::Settings settings;
    // Nothing is opened here. The poller counts as connected because the client holds a connection
    // object, and resetting the pointer later is enough to take it offline.
    auto connection = std::make_shared<Net::Connection>(nullptr, 1, nullptr, settings);
    client->connection = connection;
    UI::Driver::Commands sent;
    Seconds(0.9);
    EXPECT_TRUE(sent.Sent().empty()) << "not before a second";
    // The clock now stands at 1.05 s, just past the first ask. The next one falls at 4 s, inside
    // the three seconds that follow.
    Seconds(0.15);
    ASSERT_EQ(sent.Sent(), (std::vector<std::string>{"MessagesTimeCommand"})) << "connected: the first ask at 1 s";
    EXPECT_NE(sent.Fields("MessagesTimeCommand").find("\"person\":\"Anna\""), std::string::npos);
    Seconds(3);
    EXPECT_EQ(sent.Sent().size(), 2u);
    client->connection.reset();
    Seconds(3);
    EXPECT_EQ(sent.Sent().size(), 2u) << "offline";
    client->connection = connection;
    Seconds(3);
    // The count goes from 2 to 3, so the ask missed while offline isn't made up for.
    EXPECT_EQ(sent.Sent().size(), 3u);
    Scene::Scenes::Instance().Register("Battle", [](Scene::Level&) {});
    Scene::Scenes::Instance().Load("Battle");
    ClientFrames(1);
    ASSERT_EQ(Scene::Scenes::Instance().ActiveSceneName(), "Battle");
    Seconds(3);
    EXPECT_EQ(sent.Sent().size(), 3u) << "none in a battle";
    EXPECT_EQ(ChatAsker::instance, asker);
    asker->Save();
    double saved = 0;
    // Whatever Save writes must be readable by Read, or the next start would fall back to the
    // default time.
    EXPECT_TRUE(ChatAsker::Read(Device::Preferences::Shared().GetString("lastask"), saved));
    client->connection.reset();
    Scene::Destroy(node);
}

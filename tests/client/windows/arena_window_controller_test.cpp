// The arena window on the real templates and GUI manager: the mode cards
// tapped as a player taps them, the queue toggle, the party vote's answer,
// the countdowns, the tickets and the waiting panel's glides, with the
// commands the client sends captured.

#include "client/windows/arena_window_controller.h"

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/reset_window_controller.h"
#include "client/shell/shell_widgets.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "matchmaking/messages/arena.h"
#include "matchmaking/messages/matchmaker.h"
#include "matchmaking/messages/party.h"
#include "matchmaking/messages/results.h"
#include "matchmaking/messages/revansh.h"
#include "client/shell/dict_correction.h"
#include "client/windows/rematch_window_controller.h"
#include "client/windows/tournament_window_controller.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/loop/engine.h"
#include "platform/ui/driver.h"
#include "tests/support/sample_document.h"
#include "tests/support/arena_window_fixture.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

using Sent = std::vector<std::string>;
using Type = Managers::Battles::BattleType;

// Drives the arena window through its cards, its controller calls and the server events, and
// checks the commands sent against the queue flags and the waiting panel. A battle entered from a
// card sets inQueue and currentBattleType and hands the card to the panel, which glides it to the
// end point and back on release. Both steps span many frames, so tests run Settle before they
// check the final place or start the next case. ArenaCards, the ticket count, decides whether a
// mode is entered or tickets are offered.
class ArenaWindowTest : public ArenaWindowFixture {
protected:
    void SetUp() override {
        ArenaWindowFixture::SetUp();
        // The view exists only after the base SetUp has run, so the panel cannot be fetched
        // earlier.
        panel = view->enlarger.Get();
    }
    // Opens both 2v2 and 3v3, so tests that are not about the locks can tap those cards.
    void Prepare() override { arena->Set(true, true); }

    // The panel takes the button's first child and leaves the button in place, which is where the
    // card returns to.
    Scene::Node* Card(const Scene::Ref<Scene::Node>& button) { return button->Child(0); }
    static std::string TextOf(const Scene::Ref<UI::Text>& text) { return text ? text->text : "<none>"; }
    // Hands the party straight to the controller, with nothing but ids from 7 on. The members have
    // no votes, so only the size of the party matters; 0 gives an empty list.
    void Party(int members) {
        std::vector<std::shared_ptr<Models::PartyChar>> party;
        for (int i = 0; i < members; ++i) {
            auto member = std::make_shared<Models::PartyChar>();
            member->charo = std::make_shared<Models::Character>();
            member->charo->ID = 7 + i;
            party.push_back(member);
        }
        arena->ReceiveParty(party, {});
    }
    // Frames until the panel's glide ends; the frames it took.
    int Settle() {
        int frames = 0;
        // The limit of 600 frames turns a glide that never ends into a failed check instead of a
        // hang.
        while (panel->inProgress && frames < 600) {
            ClientFrames(1);
            ++frames;
        }
        return frames;
    }

    Windows::Enlarger* panel = nullptr;
};

TEST_F(ArenaWindowTest, TheQueueToggleSendsJoinLeaveOrSwitchByTheQueueState) {
    // invert true asks the server to leave the queue. For the team modes that happens only when
    // the queued type equals the wanted one; another type is a fresh join. The boss type looks at
    // inQueue alone, so it leaves even though the queued type is 1v1.
    const struct {
        const char* what;
        bool inQueue;
        Type current, type;
        int bossID;
        const char* fields;
        bool after;
    } cases[] = {
        {"join", false, Type::Battle1x1, Type::Battle2x2, -1, R"({"invert":false,"battleType":1,"bossID":-1})", true},
        {"same-type leave", true, Type::Battle2x2, Type::Battle2x2, -1, R"({"invert":true,"battleType":1,"bossID":-1})",
         false},
        {"other-type join", true, Type::Battle1x1, Type::Battle2x2, 55, R"({"invert":false,"battleType":1,"bossID":-1})",
         true},
        {"boss join", false, Type::Battle1x1, Type::Boss, 53, R"({"invert":false,"battleType":3,"bossID":53})", true},
        {"boss toggle out", true, Type::Battle1x1, Type::Boss, 53, R"({"invert":true,"battleType":3,"bossID":53})", false},
    };
    for (const auto& c : cases) {
        arena->inQueue = c.inQueue;
        arena->currentBattleType = c.current;
        UI::Driver::Commands sent;
        UI::Driver::Logs logs;
        arena->ToBattle(c.type, c.bossID);
        // The boss number is sent only for the boss type: the case called with 55 for 2v2 must
        // still send -1.
        EXPECT_EQ(sent.Fields("ToBattleCommand"), c.fields) << c.what;
        EXPECT_EQ(arena->inQueue, c.after) << c.what;
        EXPECT_EQ(arena->currentBattleType, c.type) << c.what;
        // The log, unlike the command, carries the boss number exactly as it was passed in.
        EXPECT_TRUE(logs.Contains("DEBUG BOT: start search " + std::to_string(c.bossID))) << c.what;
    }
}

TEST_F(ArenaWindowTest, CancelSearchLeavesTheQueueUnlessARevengeWaits) {
    for (bool revenge : {false, true}) {
        arena->currentBattleType = Type::Battle3x3;
        // Starting outside the queue shows that the cancel does not rely on the flag: it sets
        // inQueue itself, so that the toggle for the same type comes out as a leave and not as a
        // join.
        arena->inQueue = false;
        panel->revanshWait = revenge;
        UI::Driver::Commands sent;
        arena->CancelSearch();
        EXPECT_EQ(sent.Sent(), revenge ? Sent{} : Sent{"ToBattleCommand"}) << revenge;
        if (!revenge) {
            EXPECT_EQ(sent.Fields("ToBattleCommand"), R"({"invert":true,"battleType":2,"bossID":-1})");
        }
        // With a revenge waiting the toggle is skipped, so nothing clears the flag again and it
        // stays set.
        EXPECT_EQ(arena->inQueue, revenge) << "set before the toggle, which clears it";
        EXPECT_FALSE(panel->revanshWait);
    }
}

TEST_F(ArenaWindowTest, TheCardsVoteOrQueueByPartySizeAndTickets) {
    // 1v1 needs no ticket and votes even for a lone player. The other modes queue at once alone
    // and vote in a party. Zero tickets still let the player in; only a negative count opens the
    // offer.
    const struct {
        const char* what;
        int members, tickets;
        const char* card;
        Sent sent;
        bool offer, held;
    } cases[] = {
        {"1v1 alone", 1, 3, "GoToScrimmageButton", {"RegisterBattleCommand"}, false, false},
        {"1v1 in a party: its overlay takes the tap", 2, -1, "GoToScrimmageButton", {}, false, false},
        {"2v2 alone with 0 tickets", 1, 0, "GoToQuickBattleButton", {"ToBattleCommand"}, false, true},
        {"2v2 alone with -1 tickets", 1, -1, "GoToQuickBattleButton", {}, true, false},
        {"3v3 alone", 0, 2, "GoToBattle3Button", {"ToBattleCommand"}, false, true},
        {"2v2 in a party", 2, 0, "GoToQuickBattleButton", {"RegisterBattleCommand"}, false, false},
        {"3v3 in a party with -1 tickets", 3, -1, "GoToBattle3Button", {}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Party(c.members);
        arena->ArenaCards = c.tickets;
        // The queue flag and the offer window carry over between cases, and a set flag would turn
        // the next join of the same type into a leave.
        arena->inQueue = false;
        gui->ResetWindow->Close();
        lobby->SetCurrencies(0, 300, 0);
        UI::Driver::Commands sent;
        ASSERT_TRUE(Tap(view->GetNode()->Find(c.card)));
        EXPECT_EQ(sent.Sent(), c.sent);
        EXPECT_EQ(gui->ResetWindow->IsShown(), c.offer);
        // Only a battle that is entered puts a card in the panel; a vote leaves it where it is
        // until the party's answer.
        EXPECT_EQ(panel->enlarge, c.held);
        if (c.offer) {
            gui->ResetWindow->YesClickedHandler();
            // One purchase adds three tickets, so -1 becomes 2, which is enough for the
            // interrupted action to go on.
            EXPECT_EQ(arena->ArenaCards, c.tickets + 3);
            EXPECT_EQ(sent.Fields("ArenaCardCommand"), R"({"prototype":0,"option":3})");
            if (c.members > 1) {
                EXPECT_EQ(sent.Sent().back(), "RegisterBattleCommand") << "the vote goes on";
            }
        }
        if (c.held) {
            panel->SetDelarge(false);
            Settle();
        }
    }
}

TEST_F(ArenaWindowTest, ThePartyVoteEntersItsBattle) {
    // The state chooses the battle: 5 is 2v2, 6 is 1v1 and 8 the tournament, while larger numbers
    // name a level. For the level 9999 there is no card, so nothing is sent or held, and no hint
    // appears either.
    const struct {
        const char* what;
        short state;
        bool open22;
        Sent sent;
        const char* held;  // the object the panel takes, or none
        bool hint;
    } cases[] = {
        {"2v2 while locked", 5, false, {}, nullptr, true},
        {"2v2", 5, true, {"ToBattleCommand"}, "Card", false},
        {"1v1", 6, true, {"ToBattleCommand"}, "Card", false},
        {"tournament: the card itself", 8, true, {"ToBattleCommand"}, "TournBtn", false},
        {"a level no card shows", 9999, true, {}, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first flag opens 2v2. With it closed the same event must end in a hint, without a
        // command.
        arena->Set(c.open22, true);
        arena->inQueue = false;
        gui->HintWidget->Close();
        UI::Driver::Commands sent;
        GoBattleEvent(c.state).Execute();
        EXPECT_EQ(sent.Sent(), c.sent);
        EXPECT_EQ(gui->HintWidget->IsShown(), c.hint);
        EXPECT_EQ(panel->enlarge, c.held != nullptr);
        if (c.held) {
            // The team cards give the panel their child named "Card", but the tournament button is
            // moved as a whole.
            EXPECT_EQ(panel->who->Name(), c.held);
            // While held, the card is a child of the panel at index 1, so its place in the drawing
            // order is fixed.
            EXPECT_EQ(panel->who->Parent(), panel->GetNode());
            EXPECT_EQ(panel->who->SiblingIndex(), 1);
            panel->SetDelarge(false);
            Settle();
        }
    }
}

TEST_F(ArenaWindowTest, ClicksDuringAGlideOnlyWarn) {
    Party(1);
    arena->ArenaCards = 3;
    // Entered before the capture begins, so the join it sends is not among the commands checked
    // below.
    arena->GoPartyBattle(6);
    ASSERT_TRUE(panel->inProgress);
    UI::Driver::Commands sent;
    UI::Driver::Logs logs;
    arena->GoPartyBattle(5);
    arena->CancelSearch();
    // Both calls return with a warning while inProgress is set. Acting on them would change the
    // queue while the card is still on its way.
    EXPECT_TRUE(sent.Sent().empty());
    EXPECT_TRUE(logs.Contains("Enlarging Delarging in progress PARTY BATTLE"));
    EXPECT_TRUE(logs.Contains("Enlarging Delarging in progress CANCEL"));
    // The background covers the cards, so a tap there is the cancel.
    ASSERT_TRUE(Tap(view->GoToQuickBattleButton.Get()));
    // The background goes through the panel's own release, which may turn a running glide round.
    // It leaves the queue first and then reports the cancelled search.
    EXPECT_EQ(sent.Sent(), (Sent{"ToBattleCommand", "CancelSearchCommand"}));
}

TEST_F(ArenaWindowTest, TheTournamentCardHintsBelowLevelThreeAndVotesFromIt) {
    // The two levels lie on either side of the limit: 2 gets the hint and 3 is the first that may
    // vote.
    for (int level : {2, 3}) {
        SCOPED_TRACE(level);
        lobby->level = level;
        gui->HintWidget->Close();
        // Both windows are given a last match, so that the checks can tell a vote, which clears
        // them, from a hint, which must not.
        gui->Rematch->match = std::make_shared<Models::LobbyMatch>();
        gui->Tournament->match = std::make_shared<Models::TournamentMatch>();
        UI::Driver::Commands sent;
        // The card acts on a press held a moment; its release closes the hint.
        ASSERT_TRUE(UI::Driver::Press(view->GoTourButton.Get()));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ClientFrames(1);
        const bool votes = level == 3;
        // The capture gives an empty string for a command that was not sent.
        EXPECT_EQ(sent.Fields("RegisterBattleCommand"), votes ? R"({"state":8})" : "");
        EXPECT_EQ(gui->HintWidget->IsShown(), !votes);
        EXPECT_EQ(gui->Rematch->match == nullptr, votes) << "a vote forgets the last opponents";
        EXPECT_EQ(gui->Tournament->match == nullptr, votes);
        // The press has to end inside the loop, or the next level would begin with the button
        // still held.
        UI::Driver::Release();
        ClientFrames(2);
    }
}

TEST_F(ArenaWindowTest, TheCountdownsShowMinutesAndSeconds) {
    // Fractions are dropped and the minutes wrap at the hour: 3725.2 seconds are 62 minutes and 5
    // seconds, shown as 2:05. A deadline already passed stays at 0:00.
    const struct {
        double left;
        const char* shown;
    } cases[] = {{59.4, "0:59"}, {3725.2, "2:05"}, {-5, "0:00"}};
    for (const auto& c : cases) {
        // The deadline is read one frame later.
        const float deadline = static_cast<float>(Engine::Instance().Time() + Frame + c.left);
        arena->SetTimeToBattle(Type::Battle1x1, deadline);
        arena->SetTimeToBattle(Type::Battle2x2, deadline);
        arena->SetTimeToBattle(Type::Battle3x3, deadline);
        ClientFrames(1);
        EXPECT_EQ(view->ScrimmageTimerText->text, c.shown) << c.left;
        EXPECT_EQ(view->QuickBattleTimerText->text, c.shown) << c.left;
        EXPECT_EQ(view->Battle3TimerText->text, c.shown) << c.left;
    }
    MatchmakerTimerEvent timers;
    timers.ScrimmageTimeLeft = 10;
    timers.QuickBattleTimeLeft = 20;
    timers.Battle3TimeLeft = 30;
    timers.TourTimeLeft = 40;
    // The event carries seconds left, so the time is taken just before it runs to compute the
    // deadline it should store.
    const double now = Engine::Instance().Time();
    timers.Execute();
    EXPECT_NEAR(view->TimeToTour, now + 40, 1e-3) << "stored, not shown";
    ClientFrames(1);
    // One frame has passed, so slightly less than 10 seconds remain, and dropping the fraction
    // gives 9.
    EXPECT_EQ(view->ScrimmageTimerText->text, "0:09");
    EXPECT_EQ(view->QuickBattleTimerText->text, "0:19");
    EXPECT_EQ(view->Battle3TimerText->text, "0:29");
}

TEST_F(ArenaWindowTest, TheTicketsShowTheCountOrTheRefillTime) {
    // The refill time is hours, minutes and seconds: 3725.4 gives 01:02:05. Whole days are
    // dropped, so 90061, a day and 3661 seconds, gives 01:01:01. A negative time stops at zero,
    // and a negative ticket count is displayed as 0.
    const struct {
        int tickets;
        double timeLeft;
        const char* count;
        const char* left;  // after the caption and a blank; none when tickets show
    } cases[] = {
        {0, 3725.4, "0/3s", "01:02:05"},
        {-1, -3, "0/3s", "00:00:00"},
        {0, 90061, "0/3s", "01:01:01"},
        {2, 50, "2/3", nullptr},
    };
    for (const auto& c : cases) {
        arena->ArenaCards = c.tickets;
        // The setter writes the raw count, even -1, at once. With no tickets left the next frame
        // replaces it with the refill text, which is why it is checked before the frame runs.
        EXPECT_EQ(view->bonusGloryText->text, std::to_string(c.tickets)) << "written by the setter";
        arena->TimeLeft = c.timeLeft;
        ClientFrames(1);
        EXPECT_EQ(view->GloryValueText->text, c.count) << c.tickets;
        // The ticket count and the refill timer exclude each other: exactly one of them is
        // visible.
        EXPECT_EQ(view->cards->ActiveSelf(), c.left == nullptr);
        EXPECT_EQ(view->timer->GetNode()->Parent()->ActiveSelf(), c.left != nullptr);
        if (c.left) {
            const std::string text = view->timer->text;
            // The time always takes eight characters here, so cutting from the end leaves the
            // caption out of the comparison.
            EXPECT_EQ(text.substr(text.size() - 8), c.left) << text;
            EXPECT_EQ(view->bonusGloryText->text, text);
        }
    }
    Models::Property ticket;
    // Prototype 385 is the ticket item; a property update for it sets the count to the stored
    // amount.
    ticket.Prototype = 385;
    ticket.Amount = 3;
    arena->SetProperty(ticket);
    EXPECT_EQ(arena->ArenaCards, 3);
}

TEST_F(ArenaWindowTest, ThePanelGlidesInAndBackToTheOldPlace) {
    auto* card = Card(view->GoToScrimmageButton);
    auto* parent = card->Parent();
    const int sibling = card->SiblingIndex();
    const Scene::Vec3 start = card->Position();
    // The end point is moved away from the card, because a glide without distance ends at once and
    // would leave nothing to time.
    panel->endPoint->SetPosition(start + Scene::Vec3{100, 0, 0});
    panel->SetEnlarge(card, Type::Battle1x1, -1, -1, false, "", 0);
    panel->SetEnlarge(Card(view->GoToQuickBattleButton), Type::Battle2x2, -1, -1, false, "", 0);
    EXPECT_EQ(panel->who.Get(), card) << "a second card is ignored";
    EXPECT_TRUE(panel->background->ActiveSelf());
    EXPECT_TRUE(panel->timer->ActiveSelf());
    const int frames = Settle();
    // Frames times the frame length is the glide's duration, about two seconds.
    EXPECT_NEAR(frames * Frame, 2.0, 0.1);
    // Exact equality holds because the last step puts the card on the end point itself, not on a
    // sum of small moves.
    EXPECT_EQ(card->Position(), panel->endPoint->Position()) << "exactly on the end point";

    // The panel was filled without going through the queue, so the state is set by hand. With the
    // matching type the cancel then comes out as a leave.
    arena->inQueue = true;
    arena->currentBattleType = Type::Battle1x1;
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(panel->background.Get()));
    EXPECT_EQ(sent.Sent(), (Sent{"ToBattleCommand", "CancelSearchCommand"}));
    EXPECT_EQ(sent.Fields("ToBattleCommand"), R"({"invert":true,"battleType":0,"bossID":-1})");
    EXPECT_FALSE(panel->enlarge);
    Settle();
    // The panel has to restore parent, order among the siblings and position; a wrong sibling
    // index would change which card overlaps which.
    EXPECT_EQ(card->Parent(), parent);
    EXPECT_EQ(card->SiblingIndex(), sibling);
    EXPECT_EQ(card->Position(), start);
}

TEST_F(ArenaWindowTest, ABackgroundTapMidGlideTurnsTheCardBack) {
    auto* card = Card(view->GoToScrimmageButton);
    const Scene::Vec3 start = card->Position();
    panel->endPoint->SetPosition(start + Scene::Vec3{0, 100, 0});
    panel->SetEnlarge(card, Type::Battle1x1, -1, -1, false, "", 0);
    // Twenty frames are well short of the two seconds a full glide takes, so the card is between
    // the two places.
    ClientFrames(20);
    ASSERT_TRUE(panel->inProgress);
    UI::Driver::Commands sent;
    panel->SetDelarge(true);
    EXPECT_TRUE(sent.Contains("CancelSearchCommand"));
    const int frames = Settle();
    // The way back is as short as the part already covered. Had the return started from the end
    // point, it would take a full glide's frames.
    EXPECT_LT(frames, 40) << "back from where it was";
    EXPECT_EQ(card->Position(), start);
    EXPECT_EQ(card->Parent(), view->GoToScrimmageButton.Get());
}

TEST_F(ArenaWindowTest, AZeroLengthGlideEndsAtOnceAndAReShowReleasesWithoutCancel) {
    auto* card = Card(view->GoToScrimmageButton);
    // With the end point on the card there is no distance to cover, and the panel must finish
    // without a frame and without staying in progress.
    panel->endPoint->SetPosition(card->Position());
    panel->SetEnlarge(card, Type::Battle1x1, -1, -1, false, "", 0);
    EXPECT_FALSE(panel->inProgress);
    EXPECT_EQ(card->Position(), panel->endPoint->Position());
    arena->Close();
    // The capture starts after Close, so only what the new Show sends is checked.
    UI::Driver::Commands sent;
    arena->Show();
    EXPECT_FALSE(panel->enlarge);
    EXPECT_FALSE(sent.Contains("CancelSearchCommand")) << "released without the cancel action";
    // Even a release without the cancel action glides the card home, so the parent is right only
    // after settling.
    Settle();
    EXPECT_EQ(card->Parent(), view->GoToScrimmageButton.Get());
}

TEST_F(ArenaWindowTest, AGoneCardEndsTheGlideAndANegativeTicketCountOffersTickets) {
    auto* card = Card(view->GoToScrimmageButton);
    panel->endPoint->SetPosition(card->Position() + Scene::Vec3{100, 0, 0});
    panel->SetEnlarge(card, Type::Battle1x1, -1, -1, false, "", 0);
    // The card vanishes while the panel still refers to it. The next frame has to notice this and
    // end the glide, or inProgress would block later clicks.
    Scene::DestroyImmediate(card);
    ClientFrames(1);
    EXPECT_FALSE(panel->inProgress);
    // Releasing a panel whose card is gone must also finish, although there is nothing to bring
    // back.
    panel->SetDelarge(false);
    ClientFrames(1);
    EXPECT_FALSE(panel->inProgress);

    arena->ArenaCards = -1;
    panel->SetEnlarge(Card(view->GoToQuickBattleButton), Type::Battle2x2, -1, -1, false, "", 0);
    // The panel checks the tickets itself, so a card handed to it directly is refused as well.
    EXPECT_FALSE(panel->enlarge);
    EXPECT_TRUE(gui->ResetWindow->IsShown());
}

TEST_F(ArenaWindowTest, AnUnansweredChallengeCountsToTenThenDeniesAndAsksAgain) {
    // The shown seconds are rounded up: 4.2 is displayed as 5.
    panel->SetTimer(4.2f);
    EXPECT_EQ(panel->timer0->text.substr(panel->timer0->text.size() - 2), " 5");
    auto* card = Card(view->GoToScrimmageButton);
    // A zero-length glide leaves only the challenge's count running, so its timing is not mixed
    // with the card's movement.
    panel->endPoint->SetPosition(card->Position());
    for (bool declined : {false, true}) {
        SCOPED_TRACE(declined ? "declined" : "unanswered");
        UI::Driver::Commands sent;
        // The true flag makes this a challenge, and 42 and "Rival" are the opponent sent in the
        // invitation.
        panel->SetEnlarge(card, Type::Boss, -1, 42, true, "Rival", 300);
        EXPECT_EQ(sent.Fields("InviteRevanshCommand"), R"({"charId":42,"typo":0,"nm":"Rival"})");
        EXPECT_TRUE(panel->revanshWait);
        std::vector<std::string> counts;
        if (declined) {
            Seconds(1);
            DeclineDuelEvent(1, "busy").Execute();
            ClientFrames(1);
        } else {
            // Each frame's number is read after the last blank and kept only when it changes,
            // which turns many frames into the sequence 1 to 10. The limit of 400 frames ends the
            // loop if the panel never lets go.
            for (int frame = 0; frame < 400 && panel->enlarge; ++frame) {
                const std::string shown = panel->timer0->text.substr(panel->timer0->text.rfind(' ') + 1);
                if (counts.empty() || counts.back() != shown) counts.push_back(shown);
                ClientFrames(1);
            }
            EXPECT_EQ(counts, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        }
        EXPECT_FALSE(panel->enlarge);
        EXPECT_TRUE(view->leave->ActiveSelf()) << "the notice that the opponent did not come";
        // Only a challenge that ran out of time denies the opponent for a while. An opponent who
        // answered with a refusal is not denied, yet both ways release the panel and ask for new
        // candidates.
        EXPECT_EQ(sent.Contains("AddDenyCommand"), !declined);
        if (!declined) {
            EXPECT_EQ(sent.Fields("AddDenyCommand"), R"({"char1":7,"char2":-1,"tm":30.0})");
        }
        EXPECT_TRUE(sent.Contains("RequestBattleResultsCommand"));
        Settle();
        // The notice stays up until it is hidden, so it is cleared here to make the second pass
        // prove its own.
        view->leave->SetActive(false);
    }
}

}  // namespace

namespace {

// Replaces the sample levels with three of its own at 100, 200 and 400 glory, so that the bar's
// fractions are easy to work out. The window, the panel and the helpers come from the base test.
class ArenaSummaryTest : public ArenaWindowTest {
protected:
    void Adjust(Models::DefinitionsHolder& document) override {
        document.Levels.clear();
        for (int glory : {100, 200, 400}) {
            Definitions::Level level;
            // The size is read before the level is added, so the ids run 1, 2, 3.
            level.ID = static_cast<int>(document.Levels.size()) + 1;
            level.Experience = glory;
            document.Levels.push_back(level);
        }
    }
};

TEST_F(ArenaSummaryTest, TheBarRunsBetweenTheLevelsAndTheLevelOpensThePartyModes) {
    // The bar's visible part runs from 0.09 to 0.915, a width of 0.825. 250 is a quarter of the
    // way from 200 to 400, hence 0.09 + 0.825 * 0.25. Reaching 200 starts the next stretch at its
    // beginning. Values below the first level or above the last stop at the ends.
    const struct {
        int glory;
        float bar;
    } bars[] = {{250, 0.09f + 0.825f * 0.25f}, {200, 0.09f}, {400, 0.915f}, {9000, 0.915f}, {50, 0.09f}};
    for (const auto& c : bars) {
        lobby->SetAttribute(Definitions::AttributeCode::Experience, c.glory);
        arena->RequestRatings();
        EXPECT_NEAR(view->ProgressImage->fillAmount, c.bar, 1e-4) << c.glory;
        EXPECT_EQ(view->PointsToNextRank->text, std::to_string(c.glory));
    }
    // 7 and 8 lie on either side of the limit for 2v2, and at 12 3v3 is open too. Staff opens both
    // modes even at level 1.
    const struct {
        int level;
        bool staff, open22, open33;
    } modes[] = {{8, false, true, false}, {7, false, false, false}, {12, false, true, true}, {1, true, true, true}};
    for (const auto& c : modes) {
        lobby->level = c.level;
        lobby->Staff = c.staff;
        arena->RequestRatings();
        EXPECT_EQ(arena->active22, c.open22) << c.level;
        EXPECT_EQ(arena->active33, c.open33) << c.level;
        EXPECT_EQ(view->text22->text, c.open22 ? "Парный бой" : "");
        EXPECT_EQ(view->lk2x2->ActiveSelf(), !c.open22);
        EXPECT_EQ(view->LeagueNumberText->text, std::to_string(c.level));
    }
}

TEST_F(ArenaSummaryTest, ThePlacesShowTheOwnEntryWithItsRiseOrFall) {
    Windows::RatingsHolder data;
    // The player is 7, so entries with id 5 belong to somebody else and must not be taken for the
    // player's place.
    const auto entry = [](int id, int delta) {
        Windows::Score score;
        score.ID = id;
        score.Delta = delta;
        return score;
    };
    data.TopWins.Add(2, entry(5, 0));
    data.TopWins.Add(4, entry(7, -3));
    data.TopStrength.Add(1, entry(7, 6));
    data.TopRank.Add(1, entry(5, 2));
    arena->ResponceHandler(data);
    EXPECT_EQ(view->DailyPlaceText->text, "4");
    EXPECT_TRUE(view->DailyDeltaLowText->GetNode()->Parent()->ActiveSelf());
    EXPECT_FALSE(view->DailyDeltaAddText->GetNode()->Parent()->ActiveSelf());
    // The fall is stored as -3 but shown as 3; the low block being visible carries the sign.
    EXPECT_EQ(view->DailyDeltaLowText->text, "3");
    EXPECT_EQ(view->PowerPlaceText->text, "1");
    EXPECT_TRUE(view->PowerDeltaAddText->GetNode()->Parent()->ActiveSelf());
    EXPECT_EQ(view->RankPlaceText->text, "-") << "a table without the player";
    EXPECT_FALSE(view->RankDeltaAddText->GetNode()->Parent()->ActiveSelf());

    // Delivered to the same window, so it also checks the clearing: a delta of 0 hides both arrows
    // left from before, and the missing strength table turns the old place 1 into "-".
    Windows::RatingsHolder flat;
    flat.TopWins.Add(3, entry(7, 0));
    arena->ResponceHandler(flat);
    EXPECT_EQ(view->DailyPlaceText->text, "3");
    EXPECT_FALSE(view->DailyDeltaAddText->GetNode()->Parent()->ActiveSelf());
    EXPECT_FALSE(view->DailyDeltaLowText->GetNode()->Parent()->ActiveSelf());
    EXPECT_EQ(view->PowerPlaceText->text, "-");
}

TEST(RatingsCut, TopTenOrTopNineAndThePlayerOrderedByPlace) {
    // Everyone else gets 100 plus the place, from 101 to 120, so id 7 occurs only at minePlace. A
    // minePlace of 0 matches no row and leaves the player out.
    const auto table = [](std::vector<int> places, int minePlace) {
        Sys::Dictionary<int, Windows::Score> t;
        for (int place : places) {
            Windows::Score score;
            score.ID = place == minePlace ? 7 : 100 + place;
            t.Add(place, score);
        }
        return t;
    };
    const auto places = [](const Sys::Dictionary<int, Windows::Score>& t) {
        std::vector<int> out;
        for (const auto& entry : t) out.push_back(entry.first);
        return out;
    };
    std::vector<int> twenty;
    // The places go in backwards, so an ascending result proves that the cut sorts and does not
    // just keep the order of insertion.
    for (int p = 20; p >= 1; --p) twenty.push_back(p);
    // The result has ten rows. If the player is among the first ten, those are kept; otherwise the
    // first nine and the player's own row. Without the player the table stays as it was, still in
    // descending order.
    const struct {
        const char* what;
        int mine;
        std::vector<int> kept;
    } cases[] = {
        {"player in the top ten", 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"player at 11", 11, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11}},
        {"player at 17", 17, {1, 2, 3, 4, 5, 6, 7, 8, 9, 17}},
        {"no player: uncut", 0, twenty},
    };
    for (const auto& c : cases) {
        auto t = table(twenty, c.mine);
        Windows::CutRatings(t, 7);
        EXPECT_EQ(places(t), c.kept) << c.what;
    }
}

}  // namespace

namespace {

// Makes one opponent as the server lists it. Name and power follow from the id, so Candidate(21)
// is "Rival21" with power 121, and a card's text shows which candidate it holds. trynum drives the
// reward shown.
std::shared_ptr<Models::BattleResult> Candidate(int id, int trynum = 0, int charClass = 10, const char* ava = "male") {
    auto e = std::make_shared<Models::BattleResult>();
    e->char1_id = 7;
    e->char2_id = id;
    e->char2_name = "Rival" + std::to_string(id);
    e->char2_power = 100 + id;
    e->char2_level = 8;
    e->char2_class = charClass;
    e->char2_ava = ava;
    e->trynum = trynum;
    e->equipo = std::make_shared<CompactEquip>();
    return e;
}

// Sends candidate lists to the arena's revenge card and reads back its texts and the row of dots.
// The challenge itself runs through the panel of the base test.
class ArenaRevengeTest : public ArenaWindowTest {
protected:
    // Looked up afresh on each call, because the panel moves cards between parents and a stored
    // pointer would not show where the card now hangs.
    Scene::Node* CardRoot() { return view->enemyCont->Child(0); }
    std::string CardText(const char* path) {
        auto* node = CardRoot()->Child(0)->Find(path);
        // A missing node gives a readable mismatch in the assertion instead of a crash.
        return node ? node->GetComponent<UI::Text>()->text : "<none>";
    }
    // Hidden dots are listed as well, so the result has as many entries as the row has dots, not
    // as many as there are candidates.
    std::vector<bool> Dots() {
        std::vector<bool> shown;
        for (std::size_t i = 0; i < view->sliderCont->ChildCount(); ++i)
            shown.push_back(view->sliderCont->Child(i)->ActiveSelf());
        return shown;
    }
    void Receive(std::vector<std::shared_ptr<Models::BattleResult>> list) {
        RequestBattleResultsEvent answer;
        answer.mess = std::move(list);
        answer.Execute();
    }
};

TEST_F(ArenaRevengeTest, TheListShowsItsDotsTheFirstCandidateAndAsksForTheNext) {
    UI::Driver::Logs logs;
    Receive({Candidate(21, 0, 10, "ava1"), Candidate(22), Candidate(23), Candidate(24)});
    EXPECT_TRUE(logs.Contains("Battle results received 4"));
    // Four candidates light four of the six dots; the first has the colour of the current one.
    EXPECT_EQ(Dots(), (std::vector<bool>{true, true, true, true, false, false}));
    EXPECT_EQ(view->sliderCont->Child(0)->GetComponent<UI::Image>()->color, view->sliOn);
    EXPECT_EQ(view->sliderCont->Child(1)->GetComponent<UI::Image>()->color, view->sliOff);
    EXPECT_TRUE(view->nextRev->GetNode()->ActiveSelf());
    EXPECT_FALSE(view->notFound->ActiveSelf());
    EXPECT_EQ(CardText("Name"), "Rival21");
    EXPECT_EQ(CardText("Power"), "121");
    EXPECT_EQ(CardText("Image/level"), "8");
    // The first try, trynum 0, gives +50% and trynum 2 below gives +150%, which fits 50 percent
    // for each try counted from one.
    EXPECT_EQ(CardText("reward"), "Награда: +50%");
    EXPECT_EQ(CardRoot()->Child(0)->Find("Image")->GetComponent<UI::Image>()->sprite, view->avas[0]);

    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(view->nextRev->GetNode()));
    // The next candidate is asked of the server and not taken from the list already received;
    // lastPerc carries the id of the one on display, 21.
    EXPECT_EQ(sent.Fields("RequestBattleResultsCommand"),
              R"({"typo":1,"eXcharID":[],"pwr":0,"pref":"","lastPerc":21})");
    // The answer with one candidate replaces the whole list, so the row shrinks to a single dot.
    Receive({Candidate(22, 2, 11, "male")});
    EXPECT_EQ(Dots(), (std::vector<bool>{true, false, false, false, false, false}));
    EXPECT_TRUE(view->nextRev->GetNode()->ActiveSelf()) << "never hidden here";
    EXPECT_EQ(CardText("reward"), "Награда: +150%");
    EXPECT_EQ(CardText("Class"), DictCorrection::GetStr("create_rogue_name"));
    EXPECT_EQ(CardRoot()->Child(0)->Find("Image")->GetComponent<UI::Image>()->sprite, view->avas[1]);

    // An empty answer raises the notice but has no candidate to draw, so the card's texts are left
    // untouched.
    Receive({});
    EXPECT_TRUE(view->notFound->ActiveSelf());
    EXPECT_EQ(CardText("Name"), "Rival22") << "the card keeps what it showed";
}

TEST_F(ArenaRevengeTest, TheCardChallengesThroughThePanelAndTheBackgroundWithdraws) {
    Receive({Candidate(31)});
    // A negative count has to stop the challenge before any command goes out. The block around the
    // first tap ends its capture before the second one begins.
    arena->ArenaCards = -1;
    lobby->SetCurrencies(0, 300, 0);
    {
        UI::Driver::Commands sent;
        ASSERT_TRUE(Tap(CardRoot()));
        EXPECT_TRUE(sent.Sent().empty());
        EXPECT_TRUE(gui->ResetWindow->IsShown()) << "a negative count offers tickets";
        gui->ResetWindow->Close();
    }
    arena->ArenaCards = 1;
    arena->inQueue = false;
    UI::Driver::Commands sent;
    UI::Driver::Logs logs;
    ASSERT_TRUE(Tap(CardRoot()));
    EXPECT_TRUE(logs.Contains("DEBUG BOT click"));
    EXPECT_EQ(sent.Fields("InviteRevanshCommand"), R"({"charId":31,"typo":0,"nm":"Rival31"})");
    // The opponent's id is kept so that a later withdrawal can name the same character.
    EXPECT_EQ(arena->lastRevansh, 31);
    EXPECT_TRUE(panel->revanshWait);
    // The card is still gliding, so this second challenge must end in the warning.
    arena->DoRevansh();
    EXPECT_TRUE(logs.Contains("Enlarging Delarging in progress REVANSH"));
    Settle();
    ASSERT_TRUE(Tap(panel->background.Get()));
    EXPECT_EQ(sent.Fields("ToBattleCommand"), R"({"invert":false,"battleType":3,"bossID":-1})");
    EXPECT_TRUE(sent.Contains("CancelSearchCommand"));
    // Withdrawing has to tell the challenged opponent as well as end the search. It uses the
    // stored id 31, which is reset to -1 only afterwards.
    EXPECT_EQ(sent.Fields("CancelRevanshCommand"), R"({"charId":31})");
    // The new list is requested last, after the cancel commands.
    EXPECT_EQ(sent.Sent().back(), "RequestBattleResultsCommand");
    EXPECT_FALSE(panel->revanshWait);
    EXPECT_EQ(arena->lastRevansh, -1);
    EXPECT_EQ(arena->GetCurRevansh(), -1) << "a fresh list is asked for";
    Settle();
    EXPECT_EQ(CardRoot()->Parent(), view->enemyCont.Get());
}

}  // namespace

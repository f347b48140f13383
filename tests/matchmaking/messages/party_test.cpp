// The client halves of the party, ticket and challenge events on the real
// window templates, with the commands they send recorded.

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/popup_window_controller.h"
#include "client/shell/reset_window_controller.h"
#include "client/shell/shell_widgets.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "matchmaking/messages/arena.h"
#include "matchmaking/messages/party.h"
#include "matchmaking/messages/revansh.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/ui/driver.h"
#include "tests/support/sample_document.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

namespace {

using Code = Definitions::AttributeCode;
using Sent = std::vector<std::string>;

class PartyClientTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        auto document = SampleDocument::Make();
        // A league is reached at its glory: 5999 is still tier 1, 6000 gives tier 15 and 9000 tier
        // 40. The gate test sits on both sides of these bounds.
        const struct {
            int id, tier, glory;
        } leagues[] = {{1, 1, 0}, {7, 15, 6000}, {8, 40, 9000}};
        for (const auto& l : leagues) {
            Definitions::League league;
            league.ID = l.id;
            league.Tier = l.tier;
            league.Glory = l.glory;
            document->Leagues.push_back(league);
        }
        Definitions::MapLevel boss;
        boss.ID = 53;
        boss.isBoss = true;
        // Ties boss level 53 to card 403. The ticket test uses both numbers, voting with the level
        // and buying the card.
        boss.unlockItem = 403;
        document->MapLevels.push_back(boss);
        SampleDocument::Register(document);
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        lobby = App::Manager<Managers::Lobby>();
        // The mode is static and outlives a test, so a value left by an earlier one is reset here.
        Windows::ArenaWindowController::mode = 0;
        // Shown before the captures: its opening asks the server on its own.
        gui->ArenaWindow->Show();
    }
    Managers::Lobby* lobby = nullptr;
};

TEST_F(PartyClientTest, TheLeagueGateLetsStaffAndHighLeaguesVote) {
    const struct {
        const char* what;
        int mode, glory;
        bool staff, sent;
    } cases[] = {
        {"2v2 below tier 15", 5, 5999, false, false},
        {"2v2 at tier 15", 5, 6000, false, true},
        {"3v3 at tier 15", 7, 8999, false, false},
        {"3v3 at tier 40", 7, 9000, false, true},
        {"3v3 for staff", 7, 0, true, true},
        {"1v1 needs no league", 6, 0, false, true},
    };
    // Modes 5, 6 and 7 stand for 2v2, 1v1 and 3v3. Staff pass the 3v3 gate even with no glory.
    for (const auto& c : cases) {
        lobby->SetAttribute(Code::Glory, c.glory);
        lobby->Staff = c.staff;
        // A hint left open by the previous refused case would make the check below pass or fail
        // for the wrong reason.
        gui->HintWidget->Close();
        UI::Driver::Commands sent;
        InviteBattleEvent::AcceptBattle(static_cast<std::int16_t>(c.mode));
        EXPECT_EQ(sent.Sent(), c.sent ? Sent{"AcceptBattleInviteCommand"} : Sent{}) << c.what;
        // A refusal has to be visible: the hint appears exactly when no command is sent.
        EXPECT_EQ(gui->HintWidget->IsShown(), !c.sent) << c.what;
    }
}

TEST_F(PartyClientTest, TheTicketDialogBuysThreeThenVotesAndABossCardSetsTheMode) {
    // Starting at -1, the three bought tickets give the 2 expected below. The vote itself takes
    // none on the client.
    gui->ArenaWindow->ArenaCards = -1;
    lobby->SetCurrencies(0, 300, 0);
    {
        UI::Driver::Commands sent;
        InviteBattleEvent::AcceptBattle(6);
        // Without a ticket nothing may reach the server until the player confirms, so the vote is
        // held back behind the dialog.
        EXPECT_TRUE(sent.Sent().empty());
        EXPECT_TRUE(gui->ResetWindow->IsShown());
        gui->ResetWindow->YesClickedHandler();
        // The purchase has to go out before the vote it pays for.
        EXPECT_EQ(sent.Sent(), (Sent{"ArenaCardCommand", "AcceptBattleInviteCommand"}));
        EXPECT_EQ(gui->ArenaWindow->ArenaCards, 2);
    }
    {
        // No card: the refuel view offers it, and its purchase accepts the
        // invitation once.
        UI::Driver::Commands sent;
        // Raises the balance so that the card can be bought at once.
        lobby->SetCurrencies(0, 100000, 0);
        InviteBattleEvent::AcceptBattle(53);
        EXPECT_TRUE(sent.Sent().empty());
        auto* refuel = gui->ArenaWindow->View->refuel.Get();
        ASSERT_NE(refuel, nullptr);
        ASSERT_TRUE(refuel->GetNode()->ActiveInHierarchy());
        EXPECT_EQ(refuel->cardID, 403);
        ASSERT_TRUE(Tap(refuel->buy.Get()));
        EXPECT_EQ(sent.Sent(), (Sent{"BuyCardCommand", "AcceptBattleInviteCommand"}));
        EXPECT_EQ(sent.Fields("BuyCardCommand"), R"({"prototype":403,"option":1})");
        // Accepting a boss invitation switches the arena window to mode 1, which the last block
        // resets to test it again.
        EXPECT_EQ(Windows::ArenaWindowController::mode, 1);
        ASSERT_TRUE(Tap(refuel->buy.Get()));
        // The first purchase used up the pending invitation. Were it kept, this tap would end with
        // another AcceptBattleInviteCommand.
        EXPECT_EQ(sent.Sent().back(), "BuyCardCommand") << "a second purchase accepts nothing";
    }
    {
        UI::Driver::Commands sent;
        // The block above left the mode at 1, and without this reset the final check would pass
        // whatever AcceptBattle did.
        Windows::ArenaWindowController::mode = 0;
        Models::Property card;
        card.Prototype = 403;
        // A property with the boss's unlock prototype counts as owning the card, so the vote goes
        // out directly without the refuel view.
        lobby->Properties.push_back(card);
        InviteBattleEvent::AcceptBattle(53);
        EXPECT_EQ(sent.Sent(), Sent{"AcceptBattleInviteCommand"});
        EXPECT_EQ(Windows::ArenaWindowController::mode, 1);
    }
}

TEST_F(PartyClientTest, ABusyPlayerRefusesAChallengeAndACancelledSearchOnlyLeaves) {
    InviteRevanshEvent challenge;
    challenge.who = "Rival";
    challenge.rcg = 100;
    {
        UI::Driver::Commands sent;
        // An open dialogue is what makes the player busy. The challenge is then declined without
        // asking.
        gui->DialogueWindow->Show();
        challenge.Execute();
        EXPECT_EQ(sent.Sent(), Sent{"DeclineDuelCommand"});
        EXPECT_FALSE(gui->PopupWindow->IsShown());
    }
    {
        UI::Driver::Commands sent;
        // The same event now opens the popup and sends nothing, because the answer is left to the
        // player.
        gui->DialogueWindow->ForceClose();
        challenge.Execute();
        EXPECT_TRUE(sent.Sent().empty());
        EXPECT_TRUE(gui->PopupWindow->IsShown());
        CancelRevanshEvent().Execute();
        EXPECT_FALSE(gui->PopupWindow->IsShown());
        // A count above zero lets the check below reveal a change in either direction, to 1 or to
        // 3.
        gui->ArenaWindow->ArenaCards = 2;
        CancelSearchEvent().Execute();
        EXPECT_EQ(sent.Sent(), Sent{"ToBattleCommand"}) << "only the leave, no ticket charged or refunded";
        EXPECT_EQ(sent.Fields("ToBattleCommand"), R"({"invert":true,"battleType":0,"bossID":-1})");
        EXPECT_EQ(gui->ArenaWindow->ArenaCards, 2);
    }
}

}  // namespace

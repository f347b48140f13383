// The main road over real TCP: the server in its own process, two players
// who sign in, queue for a duel, play it out and keep what it earned, as
// MariaDB and the stand-in web back end stored it.

#include "battle/battles.h"
#include "battle/messages/battle_commands.h"
#include "battle/messages/result_events.h"
#include "diagnostics/messages/post_match.h"
#include "matchmaking/messages/matchmaker.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/video_window_controller.h"
#include "client/windows/battle_result_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/roles.h"
#include "core/tools.h"
#include "tests/support/client_role_tcp_fixture.h"

#include "tests/support/finish_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int BloodCrystal = 38;

using PvpOverTcpTest = PvpTcpFixture;

TEST_F(PvpOverTcpTest, TwoPlayersQueueForADuelPlayItToTheEndAndKeepTheirAwards) {
    auto* alpha = SignUp("Tcpalpha");
    ASSERT_NE(alpha, nullptr) << Tail();
    auto* beta = SignUp("Tcpbeta");
    ASSERT_NE(beta, nullptr) << Tail();
    ASSERT_TRUE(Await([&] { return alpha->Count<MatchmakerTimerEvent>() && beta->Count<MatchmakerTimerEvent>(); }, 20s))
        << "the greeting timer";
    const int battleEnds = webapi->Requests("info/battleend/");
    const std::int64_t records = Scalar("SELECT COUNT(*) FROM webapi_battlelog");
    const std::int64_t alphaExperience = Stored("experience", alpha);

    ToBattleCommand join;
    join.BattleType = Managers::Battles::BattleType::Battle1x1;
    alpha->Send(join);
    beta->Send(join);
    ASSERT_TRUE(Await([&] { return alpha->Count<PVPStartEvent>() && beta->Count<PVPStartEvent>(); }, 120s)) << Tail();
    const auto waited = alpha->Events<MatchmakerEasyTimerEvent>();
    ASSERT_GE(waited.size(), 2u);
    EXPECT_GT(waited.back()->tmLeft, waited.front()->tmLeft) << "the waiting time counts up";
    EXPECT_EQ(waited.front()->battleType, 0);

    // Each game is fought by alpha's skills until beta's side is out.
    ASSERT_TRUE(Fight(alpha, [&] { return alpha->Count<EndRoundEvent>() && beta->Count<EndRoundEvent>(); })) << Tail();
    EXPECT_TRUE(alpha->Events<EndBattleEvent>().empty()) << "one game does not decide the duel";
    // The second game ends by beta's leave once it is under way, which
    // decides the duel 2-0; a second leave changes nothing. Each unit's
    // start reaches every player, so a new game is a new start for beta.
    const auto starts = beta->Count<PVPStartEvent>();
    ASSERT_TRUE(Await([&] { return beta->Count<PVPStartEvent>() > starts; }, 60s)) << Tail();
    Pump(4s);
    beta->Send(LeaveBattleCommand());
    beta->Send(LeaveBattleCommand());
    ASSERT_TRUE(Await([&] { return alpha->Count<EndBattleEvent>() && beta->Count<EndBattleEvent>(); }, 60s)) << Tail();
    Pump(3s);
    ASSERT_EQ(alpha->Count<EndBattleEvent>(), 1u);
    ASSERT_EQ(beta->Count<EndBattleEvent>(), 1u);
    const auto won = alpha->Events<EndBattleEvent>().front();
    const auto lost = beta->Events<EndBattleEvent>().front();
    EXPECT_TRUE(won->IsWin);
    EXPECT_FALSE(lost->IsWin);
    EXPECT_GT(won->AddGlory, 0);
    EXPECT_LT(lost->AddGlory, 0);
    // The blood crystals are a reward line of the winner's result.
    const auto crystals = std::find_if(won->Items.begin(), won->Items.end(),
                                       [](const auto& line) { return line.Prototype == BloodCrystal; });
    ASSERT_NE(crystals, won->Items.end());
    EXPECT_GT(crystals->Amount, 0);
    EXPECT_GE(alpha->Count<EndRoundEvent>(), 1u);

    // What MariaDB holds.
    EXPECT_GT(Stored("experience", alpha), alphaExperience);
    EXPECT_EQ(Stored("modifierCs", alpha), 5);
    EXPECT_EQ(Stored("modifierCs", beta), -15);
    EXPECT_EQ(Stored("lastBattleWin", alpha), 1);
    EXPECT_EQ(Stored("lastBattleWin", beta), 0);
    EXPECT_GT(Stored("strengthCoefficient", alpha), 0);
    EXPECT_EQ(Statistic(alpha, "victories"), 1);
    EXPECT_EQ(Statistic(beta, "victories"), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM battles WHERE char1_id = ? AND char2_id = ? AND result = 0",
                     {std::int64_t{beta->characterId}, std::int64_t{alpha->characterId}}) +
                  Scalar("SELECT COUNT(*) FROM battles WHERE char1_id = ? AND char2_id = ? AND result = 1",
                         {std::int64_t{alpha->characterId}, std::int64_t{beta->characterId}}),
              1)
        << "the loser's open defeat";

    // What the stand-in stored: a record per game, the rank ratings of both,
    // the winner's wins, and one battle end per award.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM webapi_battlelog") - records, 2);
    EXPECT_EQ(Rated(alpha, "rank"), 1);
    EXPECT_EQ(Rated(beta, "rank"), 1);
    EXPECT_EQ(Rating(alpha, "wins"), 1);
    EXPECT_EQ(Rating(beta, "wins"), 0);
    EXPECT_GT(Scalar("SELECT COALESCE(SUM(amount), 0) FROM item_item WHERE character_id = ? AND prototype_id = ?",
                     {std::int64_t{alpha->characterId}, std::int64_t{BloodCrystal}}),
              0)
        << "the winner's crystals";
    EXPECT_EQ(webapi->Requests("info/battleend/") - battleEnds, 5) << "two awards a game and one leave";
}

class PvpAgainstABotOverTcpTest : public PvpOverTcpTest {
protected:
    PvpAgainstABotOverTcpTest() {
        production = true;
        // The first lobby's round draws from this seed: the bot's side takes
        // frost damage, of no use to either class, and the newcomer's side
        // +62% physical damage on top of a newcomer's double damage.
        battleSeed = 6;
    }
};

TEST_F(PvpAgainstABotOverTcpTest, ANewcomerAloneMeetsANewbieBotAndTheWinnerAsksForTheBotsGold) {
    auto* alpha = SignUp("Tcploner");
    ASSERT_NE(alpha, nullptr) << Tail();
    const int asked = webapi->Requests("character/getcurrency/");
    const int robbed = webapi->Requests("character/rob/");
    ToBattleCommand join;
    join.BattleType = Managers::Battles::BattleType::Battle1x1;
    alpha->Send(join);
    ASSERT_TRUE(Await([&] { return alpha->Count<PVPStartEvent>() > 0; }, 120s)) << Tail();
    ASSERT_TRUE(Fight(alpha, [&] { return alpha->Count<EndBattleEvent>() > 0; })) << Tail();
    Pump(3s);
    ASSERT_EQ(alpha->Count<EndBattleEvent>(), 1u);
    ASSERT_TRUE(alpha->Events<EndBattleEvent>().front()->IsWin) << "the scripted fight wins";
    const auto reports = alpha->Events<PostMatchEvent>();
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(reports.back()->enemyType) << "a bot";
    const auto enemy = Scalar("SELECT id FROM character_character WHERE name = ?", {reports.back()->enemy});
    EXPECT_GE(enemy, Models::Character::FirstNewbie) << reports.back()->enemy;
    EXPECT_LE(enemy, Models::Character::LastNewbie) << reports.back()->enemy;
    EXPECT_GT(webapi->Requests("character/getcurrency/"), asked);
    EXPECT_EQ(webapi->Requests("character/rob/") - robbed, 1);
    EXPECT_EQ(Statistic(alpha, "victories"), 1);
}

}  // namespace

// The client role in this process, on its own TCP connection to the server
// process, against a peer: the finish window shows what the award sent.
using PvpClientOverTcpTest = ClientRoleTcpFixture;

TEST_F(PvpClientOverTcpTest, TheFinishWindowShowsTheGloryTheCrystalsAndG1) {
    StartClientRole();
    if (HasFatalFailure()) return;
    auto* lobby = App::Manager<Managers::Lobby>();
    ASSERT_NE(lobby, nullptr);
    LoginByNicknameCommand login;
    login.Login = "Tcpwindow";
    login.Secret = "a-long-secret-of-Tcpwindow-0123456789abcdef0123456789abcdef";
    App::Client()->Send(login);
    ASSERT_TRUE(Await([&] { return lobby->AccName.has_value(); }, 30s)) << Tail();
    AddCharCommand add;
    add.chr = std::make_shared<Models::Character>();
    add.chr->Name = "Tcpwindow";
    add.chr->CharacterClass = "Knight";
    App::Client()->Send(add);
    const auto id = [lobby] { return lobby->Character; };
    ASSERT_TRUE(Await([&] { return id() > 0; }, 30s)) << Tail();
    // A new character's intro video ends in the first story level on the
    // tutorial branch; this player skips it outside that branch, so the duel
    // is all it plays.
    auto* video = App::GUI()->VideoWindow.get();
    ASSERT_TRUE(Await([&] { return video->IsShown(); }, 30s)) << "no intro video";
    Pump(1s);
    video->tutor = 0;
    video->ForceClose();
    auto* rival = SignUp("Tcprival");
    ASSERT_NE(rival, nullptr) << Tail();

    ToBattleCommand join;
    join.BattleType = Managers::Battles::BattleType::Battle1x1;
    App::Client()->Send(join);
    rival->Send(join);
    auto* gui = App::GUI();
    ASSERT_NE(gui, nullptr);
    // The rival leaves each game once it is under way: the duel ends 2-0.
    gui->BattleFinishWindow->ForceClose();
    for (int game = 0; game < 2 && !gui->BattleFinishWindow->IsShown(); ++game) {
        const auto starts = rival->Count<PVPStartEvent>();
        ASSERT_TRUE(Await([&] { return rival->Count<PVPStartEvent>() > starts; }, 120s)) << Tail();
        Pump(4s);
        rival->Send(LeaveBattleCommand());
        ASSERT_TRUE(Await([&] { return rival->Count<EndRoundEvent>() + rival->Count<EndBattleEvent>() > static_cast<std::size_t>(game); }, 60s))
            << Tail();
    }
    ASSERT_TRUE(Await([&] { return gui->BattleFinishWindow->IsShown(); }, 60s)) << Tail();
    // The experience counts up for a while after the window opens.
    Pump(3s);
    const auto shown = FinishWindowShown::Read();
    EXPECT_TRUE(shown.won);
    EXPECT_GT(std::atoi(shown.exp.c_str()), 0);
    const auto crystals = std::find_if(shown.items.begin(), shown.items.end(),
                                       [](const auto& line) { return line.first == BloodCrystal; });
    ASSERT_NE(crystals, shown.items.end());
    EXPECT_GT(crystals->second, 0);
    TcpPlayer self;
    self.characterId = id();
    // The VIP buttons show only once the tutorial counter is 1 or more.
    EXPECT_EQ(shown.vipShown, Statistic(&self, "G3") >= 1);
    EXPECT_EQ(Statistic(&self, "victories"), 1);
}

// The battle manager, the players' proxies and the battle commands on the
// real server graph: two signed-in players and the stand-in's bots.

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/entities/unit.h"
#include "battle/messages/battle_commands.h"
#include "battle/messages/battle_events.h"
#include "battle/messages/result_events.h"
#include "battle/messages/scene_events.h"
#include "battle/messages/show_unit_events.h"
#include "battle/messages/unit_events.h"
#include "battle/effects.h"
#include "battle/units.h"
#include "battle/skills.h"
#include "battle/models/usables_holder.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "persistence/database.h"
#include "platform/http/http.h"
#include "platform/log/log.h"
#include "persistence/database_rows.h"
#include "platform/loop/wall_clock.h"
#include "pve/models/t_battle.h"
#include "platform/loop/engine.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>

namespace {

using State = Models::Battle::BattleState;

// Drives a real server with two signed-in players, alpha and beta, through the battle manager, and
// checks what each client receives beside the state of battles, units and proxies. Tests either
// add members to a battle by hand or take a ready one from Fill, then advance the engine with Step
// and read the clients' recorders. Step without a second argument moves the engine by a tenth of a
// second a frame, so frame counts stand for time, while 0.0f runs a frame with the clock held
// still. Battles, units and proxies live in shared managers, so the order of adding, waiting,
// clearing and stepping decides what a check sees.
class BattleManagerTest : public BattleFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        // A fatal assertion in a called function returns only from that function, so without this
        // check the server would be started on a failed database set-up.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartServer(99));
        ASSERT_TRUE(SignInPair());
    }

};

// Walks two battles through creation, deadline and release. The local shared pointers outlive the
// manager's list, which is why the finished battle can still be inspected after Get no longer
// returns it.
TEST_F(BattleManagerTest, BattlesGetTheirIDsInOrderAndLeaveTheListAfterTheirEnd) {
    auto first = battles->CreateBattle(Config("1v1"));
    auto second = battles->CreateBattle(nullptr);
    EXPECT_EQ(first->ID, 0);
    EXPECT_EQ(second->ID, 1);
    EXPECT_EQ(battles->Get(1), second);
    EXPECT_EQ(battles->Get(2), nullptr);
    EXPECT_EQ(battles->Get(-1), nullptr);
    // Started or not, only an Active battle past its deadline finishes.
    second->State(State::Active);
    // The deadline is set to the current engine time and the next frame adds no time, so the
    // comparison is tested exactly at equality. The default step after it passes the deadline by a
    // tenth of a second.
    second->BattleDeadtime = engine().Time();
    Step(1, 0.0f);
    EXPECT_EQ(second->State(), State::Active) << "a deadline equal to now is not past";
    Step(1);
    EXPECT_EQ(second->State(), State::Unactive);
    // The first battle never left Init, and the frames that finished the second one leave it
    // alone.
    EXPECT_EQ(first->State(), State::Init);
    // A finished battle is not finished again, whoever asks.
    auto late = units->CreateUnit(nullptr, BotCharacter(0));
    second->Units.push_back(late);
    // Setting the state back to Active makes the battle look unfinished, so a guard that only
    // looked at the state would release the new unit here. The unit staying in Units and in the
    // unit manager shows that the second finish did nothing.
    second->State(State::Active);
    battles->FinishBattle(second);
    EXPECT_EQ(second->Units.size(), 1u);
    EXPECT_EQ(units->Find(late->ID), late);
    EXPECT_EQ(battles->Get(1), nullptr) << "released at its finish";
    EXPECT_EQ(battles->Get(0), first);
    EXPECT_EQ(battles->All().size(), 1u);
}

// A player's unit is attached inside AddBattleRoomMember, while a bot's follows only once its
// equipment request has been answered. The counts of one before Wait and two after it pin that
// difference.
TEST_F(BattleManagerTest, JoiningSendsTheOpeningAndBotsJoinOnTheirEquipmentAnswer) {
    auto battle = battles->CreateBattle(Config("2v2"));
    battle->IsPvP = true;
    battles->AddBattleRoomMember(battle, std::make_shared<Member>(alpha->character, alpha->connection), 1, true);
    battles->AddBattleRoomMember(battle, std::make_shared<Bot>(BotCharacter(0)), 2, true);
    EXPECT_EQ(battle->Units.size(), 1u) << "the bot waits for its answer";
    Wait();
    Step(1);
    ASSERT_EQ(battle->Units.size(), 2u);
    EXPECT_TRUE(battle->BattleWithStaff);
    // Only one opening may arrive, even though a second unit joins the battle after the player
    // did.
    auto opening = alpha->recorder->Events<BattleEvent>();
    ASSERT_EQ(opening.size(), 1u);
    EXPECT_EQ(opening[0]->Time, 1600);
    EXPECT_TRUE(opening[0]->BattleWithStaff);
    EXPECT_EQ(opening[0]->Name, "2v2");
    EXPECT_FALSE(opening[0]->over);
    // The first messages, in order: orientation, global cooldown, the skill
    // bar, then the units.
    const auto names = alpha->recorder->Names();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "InvertEvent");
    EXPECT_EQ(names[1], "ShowGlobalCooldownEvent");
    EXPECT_EQ(alpha->recorder->Count("ShowUnitEvent"), 2u);
    auto shown = alpha->recorder->Events<ShowUnitEvent>();
    // Relation is seen from the receiving player: 0 is the own unit, which is shown first, and 2
    // is the bot on the other side.
    EXPECT_EQ(shown[0]->Relation, 0);
    EXPECT_EQ(shown[1]->Relation, 2);
    // Two units fight, yet just the player's character gets a log entry; the bot adds none.
    ASSERT_EQ(battle->UnitLogs.size(), 1u);
    EXPECT_EQ(battle->UnitLogs[0].ID, alpha->character->ID);
}

// Bots whose equipment answers come back together join in the order they
// were added, so a round's battle replays from its seed; a call that fails
// holds back nobody after it.
TEST_F(BattleManagerTest, BotsJoinInTheOrderTheyWereAddedWhateverOrderTheirAnswersCome) {
    const std::string path = "characters/get_compact_equip/";
    // Units holds weak handles, so each one is locked before its name is read and an expired one
    // is skipped. The order of the list is kept, since that order is what the test compares.
    auto names = [](const Models::Battle& battle) {
        std::vector<std::string> out;
        for (const auto& handle : battle.Units)
            if (auto unit = handle.lock()) out.push_back(unit->Name);
        return out;
    };
    auto battle = battles->CreateBattle(Config("3v3"));
    battle->IsPvP = true;
    // The request counter keeps running across calls, so the waits below compare against this
    // starting value.
    const int asked = webapi->Requests(path);
    webapi->Control("hold?count=1&path=" + path);
    std::vector<std::string> added;
    for (std::size_t i = 0; i < 3; ++i) {
        auto bot = BotCharacter(i);
        added.push_back(bot->Name);
        // The side alternates with the index: bots 0, 1 and 2 go to sides 1, 2 and 1. The names
        // are stored in the order of these calls, which is the expected joining order.
        battles->AddBattleRoomMember(battle, std::make_shared<Bot>(bot), static_cast<std::uint8_t>(1 + i % 2), false);
    }
    // One answer is held (whichever call reached the stand-in first); the
    // bots before it may join, none after it.
    ASSERT_TRUE(RunUntil([&] { return webapi->Requests(path) - asked == 3 && Http::Client::Shared().InFlight() == 1; },
                         3000, 0.0f));
    // All three requests have arrived and a single one is still in flight, so two answers are
    // back. These frames give their bots the chance to join, without moving the battle's clock.
    Step(3, 0.0f);
    EXPECT_EQ(webapi->Held(), 1);
    const auto early = names(*battle);
    EXPECT_LT(early.size(), added.size()) << "one answer is held";
    // This is a prefix check. If the first bot's answer is the held one, nobody has joined and the
    // empty list passes; if the third bot's is held, the first two may be there already.
    EXPECT_TRUE(std::equal(early.begin(), early.end(), added.begin())) << "a bot joined before one added earlier";
    webapi->Control("release");
    Wait();
    EXPECT_EQ(names(*battle), added);

    auto second = battles->CreateBattle(Config("2v2"));
    second->IsPvP = true;
    // One of the next two requests is refused with a 404. Whichever bot it hits, both names must
    // appear in the order added, so a failed call has to free its place in the queue just as an
    // answer does.
    webapi->Control("fail?count=1&status=404&path=" + path);
    std::vector<std::string> more;
    for (std::size_t i = 3; i < 5; ++i) {
        auto bot = BotCharacter(i);
        more.push_back(bot->Name);
        battles->AddBattleRoomMember(second, std::make_shared<Bot>(bot), static_cast<std::uint8_t>(1 + i % 2), false);
    }
    Wait();
    EXPECT_EQ(names(*second), more) << "the refused call joins without its looks and holds back nobody";
}

// The member is added as a player with a live connection, but no account belongs to that
// connection. It must end up in the battle's Bots, with no proxy created and no opening sent to
// the connection.
TEST_F(BattleManagerTest, AMemberWhoseAccountIsGoneJoinsAsABot) {
    auto battle = battles->CreateBattle(Config("1v1"));
    // This client connects but does not sign in, which gives the server a connection with no
    // account behind it.
    auto stranger = std::make_unique<BattleRecorder>(process->Root().Network().GetServer().ListeningPort());
    stranger->StartClient();
    // The server needs some frames to accept the client before its connection can be found at the
    // back of the list.
    Frames(5, 0.0f);
    auto connection = process->Root().Network().GetServer().Connections().back();
    ASSERT_EQ(Registry().GetAccount(connection), nullptr);
    // Compared by difference, so the check does not depend on how many proxies existed before.
    const auto proxies = battles->Proxies.size();
    battles->AddBattleRoomMember(battle, std::make_shared<Member>(BotCharacter(2), connection), 2, false);
    Wait();
    Step(1);
    EXPECT_EQ(battles->Proxies.size(), proxies);
    ASSERT_EQ(battle->Bots.size(), 1u);
    EXPECT_TRUE(stranger->Events<BattleEvent>().empty());
    stranger->StopClient();
}

// A town's defenders weaken by ten points for every hour since its
// conquest; a town nobody holds keeps the room effect's own value.
TEST_F(BattleManagerTest, ATownsSideEffectFollowsTheHoursSinceItsConquest) {
    auto* db = App::Manager<Managers::Database>();
    ASSERT_NE(db, nullptr);
    db->TestAddTowers();
    // This conquest is stamped before the clock is moved, so the advance of five hours and a
    // minute ages it. The rows inserted below are dated from the advanced clock and are not aged
    // by it.
    db->UpdateConqueredTown("silverTower1", 1, 2, 3);
    WallClock::Advance(5 * 3600 + 60);
    // Conquered 0, 29 and 31 hours ago.
    for (const auto& [town, hours] : std::vector<std::pair<std::string, int>>{
             {"goldTower0", 0}, {"goldTower29", 29}, {"goldTower31", 31}}) {
        // The extra 60 seconds put each conquest just past a full hour, so the whole hours elapsed
        // cannot come out one short at the boundary.
        const auto time = DatabaseRows::FormatDateTime(Sys::DateTime::FromUnixSeconds(WallClock::UtcNow() - hours * 3600.0 - 60));
        Exec("INSERT INTO character_characterconqueredtowns (townName, time, user1_id, user2_id, user3_id, lastAttempt, "
             "lastReward) VALUES (?, ?, 1, 2, 3, ?, 0)",
             {town, time, time});
    }
    // A conquered town starts at 300 and loses 10 an hour: 5 hours give 300 - 50 = 250 and 29
    // hours give 300 - 290 = 10. At 31 hours the sum would be -10, and 0 is expected instead. The
    // town without a conquest row gives 11.
    const struct {
        const char* town;
        int value;
    } cases[] = {{"silverTower1", 250}, {"unheldTower", 11}, {"goldTower0", 300}, {"goldTower29", 10}, {"goldTower31", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.town);
        auto battle = battles->CreateBattle(Config("1v1"));
        battle->dops = std::make_shared<TBattle>();
        battle->dops->townName = c.town;
        // Effects listed here go to side 2, the defenders. The check at the end of the loop makes
        // sure that side 1 did not get the same effect.
        battle->rightEffects = {1};
        battles->AddBattleRoomMember(battle, std::make_shared<Bot>(BotCharacter(0)), 1, false);
        battles->AddBattleRoomMember(battle, std::make_shared<Bot>(BotCharacter(1)), 2, false);
        Wait();
        Quiet(*battle);
        battle->Start();
        // A room without PvP starts at once; its first burn may end the
        // fight, and the end cancels the effect a second later.
        Step(5);
        // Asserted before the effect is looked up, because a battle that had already ended would
        // have cancelled it and the lookup would fail for the wrong reason.
        ASSERT_EQ(battle->State(), State::Active);
        auto defender = BotOf(*battle, 2);
        ASSERT_NE(defender, nullptr);
        auto effect = App::Manager<Managers::Effects>()->GetEffect(defender, "BurningArenaEffect", false);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->Value, c.value);
        EXPECT_EQ(App::Manager<Managers::Effects>()->GetEffect(BotOf(*battle, 1), "BurningArenaEffect", false),
                  nullptr);
    }
}

// Covers three ways a unit can be tied to a battle when it ends: through a proxy, without one
// after its player was removed, and through a bot whose equipment answer is still outstanding. All
// of them must leave the unit manager.
TEST_F(BattleManagerTest, AFinishedBattleReleasesEveryUnitItHeld) {
    auto battle = battles->CreateBattle(Config("2v2"));
    battle->IsPvP = true;
    battles->AddBattleRoomMember(battle, std::make_shared<Member>(alpha->character, alpha->connection), 1, false);
    battles->AddBattleRoomMember(battle, std::make_shared<Member>(beta->character, beta->connection), 2, false);
    battles->AddBattleRoomMember(battle, std::make_shared<Bot>(BotCharacter(0)), 1, false);
    Wait();
    // A bot whose answer has not come when the battle ends.
    battles->AddBattleRoomMember(battle, std::make_shared<Bot>(BotCharacter(1)), 2, false);
    // Read straight after the add, before any frame runs, so it is the ID belonging to the bot
    // that is still waiting.
    const auto late = units->unitId;
    auto alphaUnit = AvatarOf(alpha);
    auto betaUnit = AvatarOf(beta);
    // Beta is dropped after the reconnection wait: its unit stays in the battle.
    battles->RemovePlayerFromBattle(beta->connection, false);
    // Removing the player takes away the proxy only. Alpha, beta and the first bot are still
    // counted, and the waiting bot is not.
    EXPECT_EQ(battle->Units.size(), 3u);
    alpha->character->Scaling = 3;
    // The state and a past deadline are set directly, so the next frame ends the battle without a
    // countdown or a fight.
    battle->State(State::Active);
    battle->BattleDeadtime = engine().Time() - 1;
    Step(1);
    EXPECT_EQ(battle->State(), State::Unactive);
    EXPECT_TRUE(battles->Proxies.empty());
    // Scaling sits on the character, which outlives the battle, so the changed value would be
    // carried into the next one if the finish did not put it back to 1.
    EXPECT_EQ(alpha->character->Scaling, 1.0f);
    EXPECT_EQ(units->Find(alphaUnit->ID), nullptr);
    EXPECT_EQ(units->Find(betaUnit->ID), nullptr) << "no proxy held it any more";
    EXPECT_EQ(units->Find(late), nullptr) << "its answer never came";
    // The bot's answer may arrive now, after the finish. It must neither add a unit to the ended
    // battle nor bring the released ID back.
    Wait();
    Step(1);
    EXPECT_TRUE(battle->Units.empty()) << "an answer after the end attaches nothing";
    EXPECT_EQ(units->Find(late), nullptr);
    EXPECT_TRUE(App::Manager<Managers::Bots>()->bots.empty());
}

// Killing a whole side records the losing team at once, but the battle itself ends through its
// deadline, which is brought forward a little later.
TEST_F(BattleManagerTest, ATeamKillMovesTheDeadlineOneSecondAfterItsSecond) {
    auto battle = Fill();
    ASSERT_EQ(battle->State(), State::Active);
    const double at = engine().Time();
    // Beta and the bot are all of side 2, so the second death completes the team kill.
    AvatarOf(beta)->ForceDeath();
    BotOf(*battle, 2)->ForceDeath();
    EXPECT_EQ(battles->battlesLooserTeams[battle->ID], (std::vector<std::uint8_t>{2}));
    Step(11);
    // Eleven frames are 1.1 s. The deadline is set around then and lies one second ahead, so about
    // 2.1 s after the deaths, and the battle is still Active. Twelve more frames bring the clock
    // to 2.3 s, past the deadline.
    EXPECT_NEAR(battle->BattleDeadtime, at + 2.1, 0.15);
    EXPECT_EQ(battle->State(), State::Active);
    Step(12);
    EXPECT_EQ(battle->State(), State::Unactive);
}

// The removal takes the proxy away but leaves the unit fighting. The reconnect must give the
// player a new proxy on that same unit, and the opening follows after a delay.
TEST_F(BattleManagerTest, AReconnectOnAnotherScreenReattachesAndOpensTheBattleThreeSecondsLater) {
    auto battle = Fill();
    auto unit = AvatarOf(alpha);
    battle->BattleDeadtime = engine().Time() + 103.4;  // 100.4 s left after the 3 s wait below
    battles->RemovePlayerFromBattle(alpha->connection, false);
    ASSERT_EQ(battles->ProxyOf(alpha->connection), nullptr);
    Step(30);
    Clear();
    // Filled in by the reconnect; it comes back true when a unit of the account was found in a
    // battle.
    bool anyUnit = false;
    Log::Capture log;
    ASSERT_TRUE(battles->ReconnectPlayerToBattle(alpha->connection, alpha->account, anyUnit));
    EXPECT_TRUE(anyUnit);
    EXPECT_TRUE(log.ContainsPart("найден в битве"));
    auto proxy = battles->ProxyOf(alpha->connection);
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->Avatar.lock(), unit);
    // 29 frames are 2.9 s, just short of the delay, and the two after them reach 3.1 s. The pair
    // of checks brackets the three seconds from both sides.
    Step(29);
    EXPECT_TRUE(alpha->recorder->Events<BattleEvent>().empty());
    Step(2);
    auto opening = alpha->recorder->Events<BattleEvent>();
    ASSERT_EQ(opening.size(), 1u);
    // A reconnecting player's opening carries over as true, while the opening sent on a first join
    // has it false.
    EXPECT_TRUE(opening[0]->over);
    EXPECT_EQ(opening[0]->Time, 100);
}

// The delayed opening outlasts the call that scheduled it, so it has to notice that the battle has
// ended in the meantime.
TEST_F(BattleManagerTest, ABattleThatEndsDuringTheWaitIsNotOpenedAgain) {
    auto battle = Fill();
    battles->RemovePlayerFromBattle(alpha->connection, false);
    bool anyUnit = false;
    ASSERT_TRUE(battles->ReconnectPlayerToBattle(alpha->connection, alpha->account, anyUnit));
    Clear();
    battle->BattleDeadtime = engine().Time();
    // Four seconds cover both the end of the battle, on the first frame, and the moment at which
    // the opening would have been sent. Fewer than 30 frames would prove nothing.
    Step(40);
    EXPECT_EQ(battle->State(), State::Unactive);
    EXPECT_TRUE(alpha->recorder->Events<BattleEvent>().empty());
}

TEST_F(BattleManagerTest, ADroppedProxyHearsNothingMore) {
    auto battle = Fill();
    // This shared pointer keeps the proxy object alive through its removal. The silence checked
    // below therefore has to come from the drop itself and not from the object being gone.
    auto alphaProxy = battles->ProxyOf(alpha->connection);
    ASSERT_TRUE(alphaProxy);
    Quiet(*battle);
    battles->RemoveProxiesOf(alpha->account->ID);
    EXPECT_EQ(battles->ProxyOf(alpha->connection), nullptr);
    auto bot = BotOf(*battle, 2);
    // Each entry raises a different event on a unit or on the battle. Two of them reach the avatar
    // through the dropped proxy, so the loop has to run before the pointer is reset.
    struct Raise {
        const char* what;
        std::function<void()> raise;
    } raises[] = {
        {"health", [&] { bot->TakeDamage(3, 0, nullptr); }},
        {"spine skin", [&] { bot->OnChangeSpineSkin(*bot, "skin"); }},
        {"projectile on ground", [&] { bot->ShowProjectile(1, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0); }},
        {"chain", [&] { bot->HideChain(*AvatarOf(beta)); }},
        {"mark", [&] { alphaProxy->Avatar.lock()->OnMarkSkill(5, 1.0f); }},
        {"recharge", [&] { alphaProxy->Avatar.lock()->OnSkillRecharge(5); }},
        {"state", [&] { battle->State(State::Paused); }},
    };
    // The recorder is cleared after each entry, so a stray message is reported under the event
    // that caused it and does not fail the ones after it.
    for (const auto& r : raises) {
        r.raise();
        Deliver();
        EXPECT_TRUE(alpha->recorder->frames.empty()) << r.what;
        alpha->recorder->Clear();
    }
    // A proxy whose holder has dropped it never runs: no stray send.
    alphaProxy.reset();
    // The last holder has let go of the proxy by now, so a handler still registered on the bot
    // would be working with an object that no longer exists.
    bot->TakeDamage(1, 0, nullptr);
    Deliver();
    EXPECT_TRUE(alpha->recorder->frames.empty());
}

// Each row raises one event and lists, in order, the messages either player must get. The lists
// are compared whole, so an extra, missing or reordered message fails the row.
TEST_F(BattleManagerTest, TheUnitStreamFollowsTheTable) {
    auto battle = Fill();
    auto a = AvatarOf(alpha);
    auto b = AvatarOf(beta);
    Quiet(*battle);
    struct Case {
        const char* what;
        std::function<void()> raise;
        std::vector<std::string> alphaGets;
        std::vector<std::string> betaGets;
    } cases[] = {
        {"a health change: two messages each",
         [&] { b->TakeDamage(5, 0, a.get()); },
         {"ChangeHealthUnitEvent", "BillboardTextUnitEvent"},
         {"ChangeHealthUnitEvent", "BillboardTextUnitEvent"}},
        {"the own fake move is skipped",
         [&] { a->OnFakeMove(*a, 1, 1, 5); },
         {},
         {"FakeMoveEvent"}},
        {"another mode reaches the mover too",
         [&] { a->OnFakeMove(*a, 1, 1, 4); },
         {"FakeMoveEvent"},
         {"FakeMoveEvent"}},
        {"the screen shakes for its own unit only", [&] { a->OnShakeScreen(*a); }, {"ShakeScreenEvent"}, {}},
        {"a state change reaches each player once",
         [&] { battle->State(State::Active); },
         {"BattleChangeStateEvent"},
         {"BattleChangeStateEvent"}},
        {"the start reaches each proxy once per unit",
         [&] {
             // Fill gives four units, and each proxy listens to all of them, which makes four
             // start messages for each player.
             for (const auto& h : battle->Units) h.lock()->OnBattleStart();
         },
         {"PVPStartEvent", "PVPStartEvent", "PVPStartEvent", "PVPStartEvent"},
         {"PVPStartEvent", "PVPStartEvent", "PVPStartEvent", "PVPStartEvent"}},
        {"a highlight reaches only its character's player",
         [&] { b->OnSkillHighlight(*b, 5, 0, 1); },
         {},
         {"SkillHighlightEvent"}},
        {"a mark goes to the avatar's own player", [&] { a->OnMarkSkill(5, 2.0f); }, {"MarkSkillEvent"}, {}},
        {"the shield's particle is shown once by each proxy",
         [&] { a->OnActivateShield(*a, true); },
         {"ShowUnitVisualEffectEvent_Show", "ShowUnitVisualEffectEvent_Show"},
         {"ShowUnitVisualEffectEvent_Show", "ShowUnitVisualEffectEvent_Show"}},
    };
    for (const auto& c : cases) {
        Clear();
        c.raise();
        Deliver();
        // The two timer messages may turn up in the middle of any row on their own schedule, so
        // they are left out before the comparison.
        auto only = [](const Player& p) {
            std::vector<std::string> out;
            for (const auto& n : p.recorder->Names())
                if (n != "PVPTimerEvent" && n != "ReceiveTimerGloryEvent") out.push_back(n);
            return out;
        };
        EXPECT_EQ(only(*alpha), c.alphaGets) << c.what;
        EXPECT_EQ(only(*beta), c.betaGets) << c.what;
    }
    // A health change without author carries relation 2.
    Clear();
    // There is no attacker to relate to here, so the sender's relation takes the value for the
    // other side.
    b->TakeDamage(2, 0, nullptr);
    Deliver();
    auto billboards = alpha->recorder->Fast<BillboardTextUnitEvent>();
    ASSERT_EQ(billboards.size(), 1u);
    EXPECT_EQ(billboards[0].SenderRelation, 2);
}

// Four units fight, but the list has two rows: alpha's own, marked and in first place, and its
// bot's.
TEST_F(BattleManagerTest, StatisticsListThePlayersTeamWithOnlyItsOwnRowMarked) {
    auto battle = Fill();
    Clear();
    alpha->recorder->Send(GetBattleStatisticsCommand());
    Deliver();
    auto stats = alpha->recorder->Events<SetBattleStatisticsEvent>();
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_FALSE(stats[0]->IsBattleEnd);
    ASSERT_EQ(stats[0]->PlayerScores.size(), 2u);
    EXPECT_TRUE(stats[0]->PlayerScores[0].IsMyCharacter);
    EXPECT_FALSE(stats[0]->PlayerScores[1].IsMyCharacter);
    EXPECT_FALSE(stats[0]->PlayerScores[1].IsAttackNewRecord);
}

TEST_F(BattleManagerTest, LastResendRepeatsTheSavedResultWithoutAnimation) {
    Fill();
    auto proxy = battles->ProxyOf(alpha->connection);
    auto other = AvatarOf(beta);
    // The result goes straight to the proxy, without ending the battle, so the values are known
    // exactly: 5 comes back as G1, 7 as AddGlory, and the null second dead unit as ID 0.
    proxy->OnEndBattle(10, 2, {{38, 3}}, true, 5, false, 7, 9, false, true, false, false, other, nullptr, true, 0, 0,
                       0, nullptr);
    Step(1, 0.0f);
    proxy->LastResend();
    Step(2, 0.0f);
    auto ends = alpha->recorder->Events<EndBattleEvent>();
    // One message comes from the end itself and one from LastResend. The loop applies the same
    // checks to both, so the repeat has to carry the saved win, glory, items and last dead unit.
    ASSERT_EQ(ends.size(), 2u);
    for (const auto& e : ends) {
        EXPECT_TRUE(e->IsWin);
        EXPECT_TRUE(e->WithoutAnimation);
        EXPECT_EQ(e->AddGlory, 7);
        EXPECT_EQ(e->LastDeadUnitID, other->ID);
        EXPECT_EQ(e->LastDeadUnitID2, 0);
        ASSERT_EQ(e->Items.size(), 1u);
        EXPECT_EQ(e->Items[0].Prototype, 38);
    }
    // Checked on the first message only; the test says nothing about this field in the repeat.
    EXPECT_EQ(ends[0]->G1, 5);
    // Each result comes with its own statistics message, so the repeat sends that again as well.
    EXPECT_EQ(alpha->recorder->Events<SetBattleStatisticsEvent>().size(), 2u);
    EXPECT_TRUE(alpha->recorder->Events<SetBattleStatisticsEvent>().back()->IsBattleEnd);
}

// Every command from a connection without a proxy gives its line and does
// nothing else; hostile values are refused; the battle runs on.
TEST_F(BattleManagerTest, HostileBattleCommands) {
    auto battle = Fill();
    auto a = AvatarOf(alpha);
    auto b = AvatarOf(beta);
    auto other = battles->CreateBattle(Config("1v1"));
    battles->AddBattleRoomMember(other, std::make_shared<Bot>(BotCharacter(3)), 1, false);
    Wait();
    ASSERT_EQ(other->Units.size(), 1u);
    // A unit that exists on the server but belongs to another battle. It has to be refused in the
    // same way as an ID nobody has.
    const auto foreign = other->Units[0].lock()->ID;

    auto stranger = std::make_unique<BattleRecorder>(process->Root().Network().GetServer().ListeningPort());
    stranger->StartClient();
    Frames(5, 0.0f);
    Quiet(*battle);

    // One hostile command and its expected outcome. The listed lines must appear in the log,
    // though others may too, and an empty holds skips the check of the state afterwards.
    struct Case {
        const char* what;
        BattleRecorder* from;
        std::shared_ptr<ICommand> command;
        std::vector<std::string> lines;  // each must be written
        std::function<bool()> holds;     // afterwards
    };
    // Takes the command by value so that decltype gives its concrete type. The copy on the heap
    // keeps that type behind the ICommand pointer, and the table can hold different commands side
    // by side.
    auto make = [](auto c) { return std::shared_ptr<ICommand>(std::make_shared<decltype(c)>(c)); };
    const float x0 = a->PosX, y0 = a->PosY;
    // Starts the gauge over, so the last case meets an ultimate that is not yet charged.
    battles->ProxyOf(alpha->connection)->ResetGauge();
    // Compares exactly, and this also catches NaN: if one were stored as the position, it would
    // not equal anything and the check would fail.
    auto still = [&] { return a->PosX == x0 && a->PosY == y0; };
    std::vector<Case> cases = {
        {"consumable, no proxy", stranger.get(), make(UseSkillCommand(1, 0)), {"UseSkillCommandItem: proxy not found"}, {}},
        {"skill, no proxy", stranger.get(), make(UseSkillCommand_Skill(5, 0)), {"UseSkillCommand: proxy not found"}, {}},
        {"room, no proxy", stranger.get(), make(UseSkillCommand_Room(5, 0)), {"UseSkillCommandRoom: proxy not found"}, {}},
        {"interact, no proxy", stranger.get(), make(UseSkillCommand_Interact(5, 0)),
         {"UseSkillCommandInteract: proxy not found"}, {}},
        {"point, no proxy", stranger.get(), make(UseSkillToPointCommand(5, 1, 1, false)),
         {"UseSkillToPointCommand: proxy not found"}, {}},
        {"move, no proxy", stranger.get(), make(SyncMoveCommand(1, 1, false, false)),
         {"UseSkillCommand: proxy not found"}, {}},
        {"joystick, no proxy", stranger.get(), make(SyncJoystCommand(true)), {"UseSkillCommand: proxy not found"}, {}},
        {"stun, no proxy", stranger.get(), make(FakeStunCommand(true)), {"UseSkillCommand: proxy not found"}, {}},
        {"clear, no proxy", stranger.get(), make(ClearTargetsCommand(true)), {"UseSkillCommand: proxy not found"}, {}},
        {"ultimate without an account is silent", stranger.get(), make(UltimateSkillCommand(true)), {},
         [&] { return a->Attribute(Definitions::AttributeCode::AllBlock) == 0; }},
        {"leave without an account", stranger.get(), make(LeaveBattleCommand()), {},
         [&] { return !a->IsDead && !b->IsDead; }},
        {"statistics without a proxy", stranger.get(), make(GetBattleStatisticsCommand()), {},
         [&] { return stranger->Events<SetBattleStatisticsEvent>().empty(); }},
        {"unknown target", alpha->recorder.get(), make(UseSkillCommand(1, 31000)),
         {"UseSkillCommand: unit not found for TargetID 31000"}, {}},
        {"a target of another battle", alpha->recorder.get(), make(UseSkillCommand_Room(5, foreign)),
         {fmt::format("UseSkillCommand: unit not found for TargetID {}", foreign)}, {}},
        {"a ranged skill at an unknown target", alpha->recorder.get(), make(UseSkillCommand_Skill(20, 31000)),
         {"UseSkillCommand: unit not found for TargetID 31000", "Unit is leaving battlefield ?"}, {}},
        {"the far corner", alpha->recorder.get(), make([] {
             // The fields are filled directly to reach the limits of 16 bits. With a hundred steps
             // to a unit they mean 327.67 and -327.68, and the skill's point must be pulled back
             // to 8 and -5.
             UseSkillToPointCommand c;
             c.Skill = 17;
             c.PosX = 32767;
             c.PosY = -32768;
             return c;
         }()),
         {}, [&] { return a->SkillPosX == 8.0f && a->SkillPosY == -5.0f; }},
        {"NaN", alpha->recorder.get(), make(SyncMoveCommand(std::nanf(""), 0, false, false)), {}, still},
        {"infinity", alpha->recorder.get(), make(SyncMoveCommand(std::numeric_limits<float>::infinity(), 0, false, false)),
         {}, still},
        {"minus infinity", alpha->recorder.get(),
         make(SyncMoveCommand(0, -std::numeric_limits<float>::infinity(), false, false)), {}, still},
        {"1e30", alpha->recorder.get(), make(SyncMoveCommand(1e30f, 0, false, false)), {}, still},
        {"past the band in x", alpha->recorder.get(), make(SyncMoveCommand(11.6f, 0, false, false)), {}, still},
        {"past the band in y", alpha->recorder.get(), make(SyncMoveCommand(0, 3.3f, false, false)), {}, still},
        {"the ultimate below its threshold", alpha->recorder.get(), make(UltimateSkillCommand(true)), {},
         [&] { return a->Attribute(Definitions::AttributeCode::AllBlock) == 0; }},
    };
    for (auto& c : cases) {
        // A fresh capture for each case, so a line logged by an earlier command cannot satisfy a
        // later one.
        Log::Capture log;
        beta->recorder->Clear();
        c.from->Send(*c.command);
        Deliver();
        for (const auto& line : c.lines) EXPECT_TRUE(log.Contains(line)) << c.what << ": " << line;
        if (c.holds) {
            EXPECT_TRUE(c.holds()) << c.what;
        }
        for (const auto& n : beta->recorder->Names())
            EXPECT_TRUE(n == "PVPTimerEvent" || n == "ReceiveTimerGloryEvent") << c.what << " sent Beta " << n;
        // Checked after every command, so one that stops the battle is named at once and not
        // through the failures of the cases after it.
        EXPECT_EQ(battle->State(), State::Active) << c.what;
    }
    // Uses the server does not own or allow, and moves no unit could make:
    // each is refused, a refused move is answered with the true position,
    // and the other player hears nothing of it.
    auto holder = App::Manager<Managers::Skills>()->GetUsablesHolderCor(a->ID);
    ASSERT_TRUE(holder && !holder->Skills().empty());
    // The skill is changed through this handle to put it on cooldown, so it must be one the avatar
    // really has; an unowned skill would be refused for a different reason.
    const auto owned = holder->Skills().front();
    const float restX = 0.0f, restY = 0.0f;
    // A refused use may leave nothing running and nothing queued, since a queued one would still
    // be carried out later.
    auto idle = [&] { return a->CurrentUsable() == nullptr && a->NextUsable() == nullptr; };
    auto atRest = [&] { return a->PosX == restX && a->PosY == restY; };
    // prepare puts the avatar into the state that makes the command illegal, and undo takes it out
    // again. The rows share one battle, so a state left behind would make the next row pass or
    // fail for the wrong reason.
    struct Refused {
        const char* what;
        std::function<void()> prepare;
        std::shared_ptr<ICommand> command;
        std::function<bool()> holds;
        bool corrected;  // Alpha gets its true position back
        std::function<void()> undo;
    };
    const std::vector<Refused> refused = {
        {"an unowned skill", {}, make(UseSkillCommand_Skill(777, b->ID)), idle, false, {}},
        {"a skill on cooldown", [&] { owned->CooldownEndTime = engine().TimeF() + 30.0f; },
         make(UseSkillCommand_Skill(owned->ID, b->ID)), idle, false, [&] { owned->CooldownEndTime = 0.0f; }},
        {"a twenty-unit jump", [&] { a->PosX = -10.0f; }, make(SyncMoveCommand(10.0f, 0, false, false)),
         [&] { return a->PosX == -10.0f; }, true, {}},
        {"a move while stunned", [&] { a->InterruptCount(a->InterruptCount() + 1); },
         make(SyncMoveCommand(2.0f, 0, false, false)), atRest, true,
         [&] { a->InterruptCount(a->InterruptCount() - 1); }},
        {"a move while frozen", [&] { a->Immobilized(true); }, make(SyncMoveCommand(2.0f, 0, false, false)), atRest,
         true, [&] { a->Immobilized(false); }},
        {"a move while caged", [&] { a->isCaged = true; }, make(SyncMoveCommand(0, 2.0f, false, false)), atRest, true,
         [&] { a->isCaged = false; }},
        {"a clear for the other player's unit", [&] { b->InUsingState = true; }, make(ClearTargetsCommand(true)),
         [&] { return b->InUsingState; }, false, [&] { b->InUsingState = false; }},
    };
    for (const auto& c : refused) {
        // Every row begins at the same spot with no action running or queued. prepare comes after
        // this reset because the jump row moves the avatar to -10 itself, which makes its report
        // to 10 twenty units long.
        a->PosX = restX;
        a->PosY = restY;
        a->SetAction(nullptr, nullptr);
        a->NextUsable(nullptr);
        Step(10);  // a full allowance
        if (c.prepare) c.prepare();
        // Lets out whatever prepare caused before the recorders are cleared, so only answers to
        // the command are counted.
        Deliver();
        alpha->recorder->Clear();
        beta->recorder->Clear();
        alpha->recorder->Send(*c.command);
        Deliver();
        EXPECT_TRUE(c.holds()) << c.what;
        const auto answers = alpha->recorder->Events<UpdateUnitEvent>();
        // Exactly one correction for a refused move and none for the other refusals: a refused
        // skill or clear does not touch the position.
        EXPECT_EQ(answers.size(), c.corrected ? 1u : 0u) << c.what;
        if (c.corrected && !answers.empty()) {
            EXPECT_EQ(answers[0]->UnitId, a->ID) << c.what;
            // Compared with the avatar's position on the server, not with the one reported, so
            // that the client can snap back to it.
            EXPECT_EQ(answers[0]->PosX, a->PosX) << c.what;
            EXPECT_EQ(answers[0]->PosY, a->PosY) << c.what;
        }
        for (const auto& n : beta->recorder->Names())
            EXPECT_TRUE(n == "PVPTimerEvent" || n == "ReceiveTimerGloryEvent") << c.what << " sent Beta " << n;
        if (c.undo) c.undo();
        Deliver();
    }
    // still compares with the starting position, so the avatar goes back there before the next
    // check uses it.
    a->PosX = x0;
    a->PosY = y0;
    // A dead avatar's report is refused too.
    a->IsDead = true;
    alpha->recorder->Send(SyncMoveCommand(3, 0, false, false));
    Step(1, 0.0f);
    EXPECT_TRUE(still());
    a->IsDead = false;
    // Leaving twice kills once and posts once.
    int deaths = 0;
    a->OnDeath.Add([&](Entites::Unit&) { ++deaths; });
    Log::Capture log;
    alpha->recorder->Send(LeaveBattleCommand());
    // Both commands are sent before a frame runs, so the second is handled when the avatar has
    // already died from the first.
    alpha->recorder->Send(LeaveBattleCommand());
    Step(1, 0.0f);
    Wait();
    EXPECT_TRUE(a->IsDead);
    EXPECT_EQ(deaths, 1);
    Step(10);
    stranger->StopClient();
}

// Sends valid commands through alpha's connection and checks their effect on the avatar. The steps
// build on one another: position, interrupt count and gauge carry over from one part to the next.
TEST_F(BattleManagerTest, PlayerCommandsChangeTheAvatar) {
    auto battle = Fill();
    auto a = AvatarOf(alpha);
    auto b = AvatarOf(beta);
    Quiet(*battle);
    auto send = [&](const ICommand& c) {
        alpha->recorder->Send(c);
        Deliver();
    };
    // A report under one unit away is ignored; one unit away moves the avatar.
    a->PosX = 0;
    a->PosY = 0;
    // 0.9 is under the limit and leaves the avatar at 0, while exactly 1.0 is accepted further
    // down, so the limit itself counts as a move.
    send(SyncMoveCommand(0.9f, 0, true, false));
    EXPECT_EQ(a->PosX, 0.0f);
    beta->recorder->Clear();
    send(SyncMoveCommand(1.0f, 0, true, false));
    EXPECT_EQ(a->PosX, 1.0f);
    EXPECT_TRUE(a->Flip);
    // Only the accepted report is passed on to the other player. The recorder was cleared after
    // the ignored one, so the single message belongs to the move to 1.0.
    EXPECT_EQ(beta->recorder->Events<FakeMoveEvent>().size(), 1u);
    // A mirrored client's x is turned back.
    send(SyncMoveCommand(3.0f, 0, false, true));
    // The mirrored report of 3 is stored as -3, because the server keeps a single orientation for
    // all players.
    EXPECT_EQ(a->PosX, -3.0f);

    // Two self-stuns 0.2 s apart hold until 0.5 s after the second.
    const int before = a->InterruptCount();
    send(FakeStunCommand(true));
    Step(2);
    send(FakeStunCommand(true));
    EXPECT_EQ(a->InterruptCount(), before + 2);
    // Measured from the first stun, this is 0.6 s: the first ended at 0.5 s and the second holds
    // until 0.7 s. Two more frames make 0.8 s, and both are over.
    Step(4);
    EXPECT_EQ(a->InterruptCount(), before + 1);
    Step(2);
    EXPECT_EQ(a->InterruptCount(), before);

    // A melee skill at an ally goes to the nearest living enemy; a close one
    // blocks the joystick for distance / 12 + 0.5 s.
    b->PosX = a->PosX + 2.4f;
    b->PosY = a->PosY;
    // At five units the bot is farther away than beta at 2.4, which leaves beta as the nearest
    // enemy.
    BotOf(*battle, 2)->PosX = a->PosX + 5;
    alpha->recorder->Clear();
    Log::Capture log;
    send(UseSkillCommand_Skill(5, BotOf(*battle, 1)->ID));
    auto blocks = alpha->recorder->Events<AddTimeEvent>();
    ASSERT_EQ(blocks.size(), 1u);
    // 2.4 / 12 + 0.5 = 0.7 s.
    EXPECT_NEAR(blocks[0]->tm, 0.7f, 1e-5);
    EXPECT_TRUE(log.Contains("MONO: " + b->Name));
    // Exactly three units away is no longer close, so the skill is used without blocking the
    // joystick.
    b->PosX = a->PosX + 3;
    alpha->recorder->Clear();
    send(UseSkillCommand_Skill(5, 0));
    EXPECT_TRUE(alpha->recorder->Events<AddTimeEvent>().empty()) << "3 units or more";

    // The ultimate follows the server's gauge: refused while it is low,
    // held once it has filled, dropped when released.
    battles->ProxyOf(alpha->connection)->ResetGauge();
    send(UltimateSkillCommand(true));
    EXPECT_EQ(a->Attribute(Definitions::AttributeCode::AllBlock), 0);
    // Six seconds are enough to fill the gauge from empty, so the same command that was just
    // refused is now accepted.
    Step(60);
    send(UltimateSkillCommand(true));
    EXPECT_EQ(a->Attribute(Definitions::AttributeCode::AllBlock), 1);
    send(UltimateSkillCommand(false));
    EXPECT_EQ(a->Attribute(Definitions::AttributeCode::AllBlock), 0);
    // Held until the gauge empties, then the stance ends by itself.
    Step(60);
    // The gauge has had another six seconds to refill since the release, so the stance can be
    // taken again.
    send(UltimateSkillCommand(true));
    EXPECT_EQ(a->Attribute(Definitions::AttributeCode::AllBlock), 1);
    // No release is sent this time. Two seconds of holding use up the gauge, and the attribute
    // must fall back to 0 without a command.
    Step(20);
    EXPECT_EQ(a->Attribute(Definitions::AttributeCode::AllBlock), 0);

    // Clearing targets leaves nothing current or queued.
    a->InUsingState = true;
    a->NextTarget = b;
    send(ClearTargetsCommand(true));
    EXPECT_FALSE(a->InUsingState);
    EXPECT_EQ(a->CurrentTarget(), nullptr);
    EXPECT_EQ(a->NextTarget.lock(), nullptr);
    EXPECT_EQ(a->CurrentUsable(), nullptr);
    EXPECT_EQ(a->NextUsable(), nullptr);
}

// A joystick at 10 and at 30 frames a second, reporting every 0.3 s while it
// runs and stunning itself once during an attack, is never corrected.
TEST_F(BattleManagerTest, HonestJoystickReportsAreNeverCorrected) {
    auto battle = Fill();
    auto a = AvatarOf(alpha);
    Quiet(*battle);
    // The frame rate changes how far apart the reports really are, because one is sent on the
    // first frame after the timer has run out. Both rates have to stay within what the server
    // allows.
    for (const float fps : {10.0f, 30.0f}) {
        SCOPED_TRACE(fps);
        float x = -8.0f, y = -1.5f;
        a->PosX = x;
        a->PosY = y;
        // The avatar was just placed here directly. Two seconds of rest give it a full movement
        // allowance before the first report.
        Step(20);
        alpha->recorder->Clear();
        const float dt = 1.0f / fps;
        float tm = 0.3f;
        // Two and a half seconds, so 25 or 75 frames. At 0.8 * 7.5 = 6 units a second this carries
        // x from -8 to about 7.
        const int frames = static_cast<int>(fps * 2.5f);
        for (int frame = 0; frame < frames; ++frame) {
            // Across the field, up and down every half second, at 7.5 units a second.
            const float up = (frame / static_cast<int>(fps / 2)) % 2 == 0 ? 0.6f : -0.6f;
            x += 0.8f * 7.5f * dt;
            // With 0.8 across and 0.6 up or down the direction has length 1, so the speed is 7.5
            // in total. Half a second changes y by 2.25, and it swings between -1.5 and 0.75.
            y += up * 7.5f * dt;
            // Sent once halfway through the run, while reports keep coming, so the server must not
            // take the player's own stun as a reason to refuse the moves after it.
            if (frame == frames / 2) alpha->recorder->Send(FakeStunCommand(true));
            tm -= dt;
            if (tm < 0) {
                alpha->recorder->Send(SyncMoveCommand(x, y, false, false));
                tm = 0.3f;
            }
            Step(1, dt);
        }
        Deliver();
        EXPECT_TRUE(alpha->recorder->Events<UpdateUnitEvent>().empty());
        // The server knows only the last report. Up to about 0.4 s may have passed since then,
        // which at 6 units a second is 2.4 units, so the tolerance is just above that.
        EXPECT_NEAR(a->PosX, x, 2.5f);
        EXPECT_NEAR(a->PosY, y, 2.5f);
        // Reports that were ignored without an answer would also give no corrections. Reaching x =
        // 5 from -8 shows that they were accepted.
        EXPECT_GT(a->PosX, 5.0f) << "the reports moved it";
    }
}

// Nothing is used during the countdown or once the outcome is fixed, by
// players or bots; in between, the same use is accepted.
TEST_F(BattleManagerTest, UsesWaitForTheStartAndStopAtTheEnd) {
    auto battle = Fill(false);
    auto a = AvatarOf(alpha);
    auto b = AvatarOf(beta);
    auto holder = App::Manager<Managers::Skills>()->GetUsablesHolderCor(a->ID);
    ASSERT_TRUE(holder && !holder->Skills().empty());
    const auto skill = holder->Skills().front();
    // Clears everything else that could refuse a use, namely a running or queued action, both
    // cooldowns and the using flag, so the result depends on the phase of the battle alone.
    auto use = [&] {
        a->SetAction(nullptr, nullptr);
        a->NextUsable(nullptr);
        skill->CooldownEndTime = 0.0f;
        a->GlobalCooldownEndTime = 0.0f;
        a->InUsingState = false;
        // The gate hands an allowed use to the unit, which stamps it.
        a->lastUse = -5.0f;
        App::Manager<Managers::Skills>()->Use(a->ID, skill->ID, skill->Type, a, b);
        // The value set beforehand is recognised exactly; any other value means that the unit was
        // given the use.
        return a->lastUse != -5.0f;
    };
    battle->Start();
    Step(30);
    // Gives every unit so much health that none dies before the test brings down side 2 itself.
    for (const auto& h : battle->Units) h.lock()->SetAttribute(Definitions::AttributeCode::Health, 1000000);
    // Despite its name this holds beta's Damage reading. It serves as a mark: if it is unchanged
    // later, nobody has hit beta.
    const auto health = b->CombatAttribute(Entites::Unit::CombatCode::Damage);
    alpha->recorder->Send(UseSkillCommand_Skill(skill->ID, b->ID));
    Deliver();
    EXPECT_EQ(a->CurrentUsable(), nullptr) << "the command during the countdown";
    EXPECT_FALSE(use()) << "during the countdown";
    // 112 frames are 11.2 s, which with the three seconds before them carries the battle just past
    // its countdown. The next check then shows that no bot struck during it.
    Step(10 * 11 + 2);
    EXPECT_EQ(b->CombatAttribute(Entites::Unit::CombatCode::Damage), health) << "bots wait too";
    ASSERT_TRUE(battle->Started());
    EXPECT_TRUE(use()) << "once started";
    // Side 2 falls: from the fixed outcome on nothing more is used.
    for (const auto& h : battle->Units)
        if (auto u = h.lock(); u->Team == 2) u->ForceDeath();
    // After the deaths the outcome takes about a second to be fixed, and 1.2 s covers that.
    Step(12);
    ASSERT_TRUE(battle->Over());
    EXPECT_FALSE(use()) << "after the end";
}

// Checks how world coordinates become hundredths in a 16-bit field. Halves go to the even
// neighbour: 12.5 becomes 12 and 13.5 becomes 14, where rounding up would give 13 for the first.
// Inversion turns the sign of x alone, so -2.5 is sent as 250 while y stays 100.
TEST_F(BattleManagerTest, ThePointCommandRoundsHalvesToEven) {
    struct Case {
        float x, y;
        bool inverted;
        std::int16_t px, py;
    } cases[] = {{1.005f, 0.125f, false, 100, 12}, {0.125f, 0.135f, true, -12, 14}, {-2.5f, 1.0f, true, 250, 100}};
    for (const auto& c : cases) {
        UseSkillToPointCommand command(7, c.x, c.y, c.inverted);
        EXPECT_EQ(command.Skill, 7);
        EXPECT_EQ(command.PosX, c.px) << c.x;
        EXPECT_EQ(command.PosY, c.py) << c.y;
    }
}

}  // namespace

// A short PvE level over real TCP: the server in its own process, a player
// who fights both rooms with the battle commands, loses the connection
// after the first room and gets the room back as it stood, picks a reward,
// walks on, wins the level, and keeps what it earned in MariaDB and at the
// stand-in web back end.

#include "battle/messages/battle_events.h"
#include "core/messages/sign_in.h"
#include "pve/messages/level_events.h"
#include "pve/messages/room_events.h"
#include "pve/messages/story.h"
#include "tests/support/pvp_tcp_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int ShortLevel = 60;

using PveOverTcpTest = PvpTcpFixture;

TEST_F(PveOverTcpTest, AShortLevelIsFoughtThroughAReconnectionToItsStoredFinish) {
    auto* p = SignUp("Tcprunner");
    ASSERT_NE(p, nullptr) << Tail();
    const int battleEnds = webapi->Requests("info/battleend/");
    const int progressSaved = webapi->Requests("pveprogress/set/");
    const std::int64_t experience =
        Scalar("SELECT experience FROM character_character WHERE id = ?", {std::int64_t{p->characterId}});

    // Won before, so the level may be started again at will.
    Exec("INSERT INTO user_levels (char_name, level_name) VALUES (?, ?)", {p->name, std::int64_t{ShortLevel}});
    StartLevelForceCommand start;
    start.level = ShortLevel;
    p->Send(start);
    ASSERT_TRUE(Await([&] { return p->Count<BattleEvent>() > 0; }, 30s)) << Tail();
    p->Send(SceneLoadedCommand{});
    const auto opening = p->Events<BattleEvent>().front();
    EXPECT_TRUE(opening->PvE);
    EXPECT_FALSE(opening->BattleWithStaff) << "the first room";
    EXPECT_NE(std::find(opening->Effects.begin(), opening->Effects.end(), 38), opening->Effects.end());
    ASSERT_TRUE(Await([&] { return p->Count<ShowRoomObjectEvent>() > 0; }, 30s)) << Tail();

    // The first room's wave falls to the battle commands; the offer follows.
    ASSERT_TRUE(Fight(p, [&] { return p->Count<SelectRewardEffectsEvent>() > 0; }, 240s)) << Tail();
    ASSERT_EQ(p->Count<CompleteRoomEvent>(), 1u);
    const int firstRoom = p->Events<CompleteRoomEvent>().front()->CurrentRoom;
    const auto offered = p->Events<SelectRewardEffectsEvent>().front()->Effects;
    ASSERT_FALSE(offered.empty());

    // Back on a new connection, the room is as it was: no object, one goal
    // step left, the arrow, the completion and the offer still open.
    ASSERT_TRUE(Reconnect(p)) << Tail();
    ASSERT_TRUE(Await([&] { return p->Count<SelectRewardEffectsEvent>() > 0; }, 20s)) << Tail();
    EXPECT_FALSE(p->Events<HandleRecEvent>().back()->prox) << "the proxy is kept";
    ASSERT_EQ(p->Count<ShowRoomObjectEvent>(), 1u);
    EXPECT_EQ(p->Events<ShowRoomObjectEvent>().front()->objectId, 0);
    EXPECT_EQ(p->Events<ShowRoomObjectEvent>().front()->usesLeft, 0);
    ASSERT_EQ(p->Count<PvEGoalProgressChangedEvent>(), 1u);
    EXPECT_EQ(p->Events<PvEGoalProgressChangedEvent>().front()->Left, 1);
    EXPECT_EQ(p->Count<ShowNextRoomButtonEvent>(), 1u);
    ASSERT_EQ(p->Count<CompleteRoomEvent>(), 1u);
    EXPECT_EQ(p->Events<CompleteRoomEvent>().front()->CurrentRoom, firstRoom);
    EXPECT_EQ(p->Events<SelectRewardEffectsEvent>().front()->Effects, offered);

    SelectRewardEffectCommand choice;
    choice.Effect = offered.begin()->first;
    p->Send(choice);
    ASSERT_TRUE(Await([&] { return p->Count<ShowRewardEffectsEvent>() > 0; }, 20s)) << Tail();
    EXPECT_TRUE(p->Events<ShowRewardEffectsEvent>().back()->Effects.ContainsKey(choice.Effect));

    GetNextRoomInfoCommand info;
    info.Direction = 1;
    p->Send(info);
    ASSERT_TRUE(Await([&] { return p->Count<SetNextRoomInfoEvent>() > 0; }, 20s)) << Tail();
    const auto next = p->Events<SetNextRoomInfoEvent>().back();
    EXPECT_TRUE(next->mn);
    const std::size_t battlesBefore = p->Count<BattleEvent>();
    NextRoomCommand walk;
    walk.Direction = 1;
    p->Send(walk);
    ASSERT_TRUE(Await([&] { return p->Count<BattleEvent>() > battlesBefore; }, 20s)) << Tail();
    const auto second = p->Events<BattleEvent>().back();
    EXPECT_TRUE(second->BattleWithStaff);
    EXPECT_EQ(second->bgNum, next->bgnum);

    // The second room uses the goal up: no offer, the arrow hidden, then the finish.
    ASSERT_TRUE(Fight(p, [&] { return p->Count<FinishPvELevelEvent>() > 0; }, 240s)) << Tail();
    EXPECT_GE(p->Count<HideNextRoomButtonEvent>(), 1u);
    EXPECT_EQ(p->Count<SelectRewardEffectsEvent>(), 1u);
    const auto finish = p->Events<FinishPvELevelEvent>().front();
    EXPECT_TRUE(finish->winner);
    EXPECT_EQ(finish->exp, 50);

    // What MariaDB and the stand-in hold.
    ASSERT_TRUE(Await(
        [&] {
            return Scalar("SELECT experience FROM character_character WHERE id = ?", {std::int64_t{p->characterId}}) >=
                   experience + 50;
        },
        20s));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM user_levels WHERE char_name = ? AND level_name = ?",
                     {p->name, std::int64_t{ShortLevel}}),
              1);
    EXPECT_GE(Scalar("SELECT COUNT(*) FROM item_item WHERE character_id = ?", {std::int64_t{p->characterId}}), 1);
    ASSERT_TRUE(Await([&] { return Statistic(p, "chapter1") == 1; }, 20s)) << "the level's reward statistic";
    EXPECT_EQ(Statistic(p, "totalDaylyQuestsComplete"), 1);
    EXPECT_EQ(Statistic(p, "totalQuestsComplete"), 0);
    // The server's notice of the end goes out as it finishes; it may still be on its way.
    EXPECT_TRUE(Await([&] { return webapi->Requests("info/battleend/") > battleEnds; }, 20s));
    EXPECT_TRUE(Await([&] { return webapi->Requests("pveprogress/set/") > progressSaved; }, 20s));
}

}  // namespace

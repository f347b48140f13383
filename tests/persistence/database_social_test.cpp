#include "core/models/character.h"
#include "core/models/compact_equip.h"
#include "matchmaking/models/battle_result.h"
#include "persistence/models/chat_message.h"
#include "persistence/models/social.h"
#include "tests/persistence/database_manager_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using DatabaseChat = DatabaseManagerFixture;
using DatabaseFriends = DatabaseManagerFixture;
using DatabaseDuels = DatabaseManagerFixture;

std::int64_t Say(Managers::Database* db, const std::string& text, const std::string& from, const std::string& to,
                 bool hiddenForSender = false, bool hiddenForReciever = false, int money = 0) {
    Models::ChatMessage m(text, from, 3, to, hiddenForSender, hiddenForReciever, 0, 0, money);
    return db->LogChatMessage(m);
}

std::vector<int> Ids(const Managers::Database::List<Models::ChatMessage>& list) {
    std::vector<int> ids;
    for (auto& m : list) ids.push_back(m->ID);
    return ids;
}

TEST_F(DatabaseChat, MessagesKeepTheirTextAndAreEnrichedWithTheSender) {
    WallClock::SetFake(1'700'000'000, 7200);
    InsertCharacter("Ann", 12, 345);
    const std::string text = "It's a \\ \"test\" — привет 🎉#";
    auto id = Say(db, text, "Ann", "Bob", false, false, 50);
    ASSERT_GT(id, 0);
    db->RobberyProtection = [](const std::string& name) -> std::optional<float> {
        if (name == "Ann") return 12.5f;
        return std::nullopt;
    };
    auto list = db->GetChatMessage(static_cast<int>(id));
    ASSERT_EQ(list.size(), 1u);
    const auto& m = *list[0];
    EXPECT_EQ(m.Message, text);
    EXPECT_EQ(m.Sender, "Ann");
    EXPECT_EQ(m.Reciever, "Bob");
    EXPECT_EQ(m.SenderAvatar, 3);
    EXPECT_EQ(m.Money, 50);
    EXPECT_EQ(m.taken, 0);
    EXPECT_EQ(DatabaseRows::FormatDateTime(m.Datetime), "2023-11-15 00:13:20");
    EXPECT_EQ(m.Level, 12);
    EXPECT_EQ(m.Power, 345);
    EXPECT_FLOAT_EQ(m.tmRob, 12.5f);
    ASSERT_NE(m.charo, nullptr);
    ASSERT_NE(m.equipo, nullptr);
    EXPECT_EQ(m.equipo->level, 12);
    EXPECT_EQ(m.equipo->powerAC, 345);

    // A sender without a character is left as read.
    auto unknown = db->GetChatMessage(static_cast<int>(Say(db, "hi", "Ghost", "*")));
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0]->charo, nullptr);

    db->MarkTaken(static_cast<int>(id));
    Models::ChatMessage edit = m;
    edit.Message = "edited";
    edit.IsHiddenForReciever = true;
    edit.Money = 0;
    db->UpdateChatMessage(edit);
    auto again = db->GetChatMessage(static_cast<int>(id));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]->Message, "edited");
    EXPECT_TRUE(again[0]->IsHiddenForReciever);
    EXPECT_EQ(again[0]->Money, 50);  // money and taken stay
    EXPECT_EQ(again[0]->taken, 1);
}

TEST_F(DatabaseChat, PrivatePagesShowBothSidesNewestFirst) {
    WallClock::SetFake(1'700'000'000);
    std::vector<std::int64_t> mine;
    for (int i = 0; i < 20; ++i) {
        WallClock::Advance(1);
        mine.push_back(Say(db, "m", i % 2 ? "me" : "you", i % 2 ? "you" : "me"));
    }
    Say(db, "global", "me", "*");
    Say(db, "hidden for me", "you", "me", false, true);
    Say(db, "hidden for me as sender", "me", "you", true, false);
    Say(db, "others", "x", "y");

    auto page = db->GetUnreadChatMessages("me");
    ASSERT_EQ(page.size(), 15u);
    EXPECT_EQ(page.front()->ID, mine.back());
    auto next = db->GetUnreadChatMessagesLess("me", page.back()->ID);
    std::vector<int> expected;
    for (int i = 4; i >= 0; --i) expected.push_back(static_cast<int>(mine[i]));
    EXPECT_EQ(Ids(next), expected);
}

TEST_F(DatabaseChat, GeneralChatAndCounts) {
    WallClock::SetFake(1'700'000'000);
    Say(db, "old", "a", "*");
    auto since = DatabaseRows::LocalNow();
    WallClock::Advance(5);
    auto g1 = Say(db, "g1", "a", "*");
    Say(db, "g2", "a", "*", true, true);
    auto g3 = Say(db, "g3", "b", "*");
    Say(db, "to me", "a", "me");
    Say(db, "to me too", "b", "me");
    Say(db, "Запрос в друзья#friend", "c", "me");
    Say(db, "hidden", "c", "me", false, true);

    EXPECT_EQ(Ids(db->GetGeneralMessages()).size(), 3u);
    EXPECT_EQ(Ids(db->GetGeneralMessagesLess(static_cast<int>(g3))), (std::vector<int>{static_cast<int>(g1), 1}));
    EXPECT_EQ(db->GetUnreadChatMessagesCount(since, "me"), 2);
    EXPECT_EQ(db->GetUnreadNotifyMessagesCount(since, "me"), 1);
    EXPECT_EQ(db->GetUnreadGlobalChatMessagesCount(since), 3);
}

class DatabaseFriendsTest : public DatabaseManagerFixture {
protected:
    void SetUp() override {
        DatabaseManagerFixture::SetUp();
        if (HasFatalFailure()) return;
        db->OnFriendListChanged.Add([this](int character, const std::vector<int>& ids) { sent[character] = ids; });
    }
    std::map<int, std::vector<int>> sent;
};

TEST_F(DatabaseFriendsTest, RequestsAreRefusedOnceOneExistsEitherWay) {
    EXPECT_EQ(db->PlaceFriendRequest(1, 2), 1);
    EXPECT_EQ(db->PlaceFriendRequest(1, 2), 0);
    EXPECT_EQ(db->PlaceFriendRequest(2, 1), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_characterfriendrequest"), 1);
    EXPECT_EQ(db->ListFriendRequest(1).size(), 1u);
    db->DeclineFriendRequest(2, 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_characterfriendrequest"), 0);
    EXPECT_EQ(db->PlaceFriendRequest(2, 1), 1);
}

TEST_F(DatabaseFriendsTest, AcceptStoresOneFriendshipSmallerIdFirst) {
    db->PlaceFriendRequest(9, 3);
    db->AcceptFriendRequest(9, 3);
    db->AcceptFriendRequest(3, 9);
    auto rows = Rows("SELECT who_id, whom_id FROM character_characterfriendlist");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Db::ToText(rows[0].At(0)), "3");
    EXPECT_EQ(Db::ToText(rows[0].At(1)), "9");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_characterfriendrequest"), 0);
    EXPECT_EQ(sent[9], std::vector<int>{3});
    EXPECT_EQ(sent[3], std::vector<int>{9});
    auto list = db->ListFriendList(9);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->user1_id, 9);
    EXPECT_EQ(list[0]->user2_id, 3);
}

TEST_F(DatabaseFriendsTest, TwentyFriendsAtMost) {
    for (int i = 100; i < 120; ++i) db->AcceptFriendRequest(1, i);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_characterfriendlist"), 20);
    sent.clear();
    db->AcceptFriendRequest(200, 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_characterfriendlist"), 20);
    // Both still hear of the other.
    EXPECT_EQ(sent[200], std::vector<int>{1});
    EXPECT_EQ(sent[1].size(), 21u);
    EXPECT_EQ(sent[1].back(), 200);
}

TEST_F(DatabaseFriendsTest, DeletingTheLastFriendSendsAnEmptyList) {
    db->AcceptFriendRequest(5, 6);
    db->AcceptFriendRequest(5, 7);
    db->DeleteFriend(6, 5);
    EXPECT_EQ(sent[6], std::vector<int>{});
    EXPECT_EQ(sent[5], std::vector<int>{7});
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_characterfriendlist"), 1);
}

class DatabaseDuelsTest : public DatabaseManagerFixture {
protected:
    void Duel(int c1, int c2, int res, int p1 = 1) {
        WallClock::Advance(10);
        db->SaveBattleResult(c1, "c" + std::to_string(c1), c2, "c" + std::to_string(c2),
                             "ava1", "ava2", res, 10, 11, p1, 20, 3, 4);
    }
};

TEST_F(DatabaseDuelsTest, HistoryIsGroupedByPairAndResult) {
    WallClock::SetFake(1'700'000'000);
    Duel(1, 2, 0, 100);
    Duel(1, 2, 0, 300);
    Duel(2, 1, 1);
    Duel(1, 2, 1);
    Duel(2, 1, 0);
    auto loses = db->RequestBattleLosesTo(1, 2);
    ASSERT_EQ(loses.size(), 2u);
    std::map<int, int> powerByFirst;
    for (auto& r : loses) powerByFirst[r->char1_id] = r->char1_power;
    EXPECT_EQ(powerByFirst[1], 300);  // maxima over the group
    EXPECT_EQ(db->RequestBattleResults2(1, 2).size(), 2u);
    EXPECT_EQ(db->RequestBattleWinsTo(1, 2).size(), 2u);
    // Newest group first: character 2's win over character 1, the third duel.
    EXPECT_EQ(DatabaseRows::FormatDateTime(loses[0]->tm), "2023-11-14 22:13:50");
    EXPECT_EQ(loses[0]->char1_id, 2);

    db->UpdateBattleResultTry(1, 2);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM battles WHERE trynum = 1"), 3);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM battles WHERE trynum = 0"), 2);

    db->UpdateBattleResultRes(2, 1, 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM battles WHERE result = 1"), 5);
    db->ClearRevanshes(1, 2);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM battles WHERE result = 2"), 5);
    EXPECT_TRUE(db->RequestBattleLosesTo(1, 2).empty());
}

TEST_F(DatabaseDuelsTest, RevengeListShowsFiveOpponentsOnceNewestFirst) {
    WallClock::SetFake(1'700'000'000);
    const int me = InsertCharacter("me");
    std::vector<int> opponents;
    for (int i = 0; i < 7; ++i) opponents.push_back(InsertCharacter("opp" + std::to_string(i), 10 + i, 100 + i));
    // Older losses first; opponent 1 beat me twice, once as character 1;
    // opponent 2 has no character any more and does not count.
    Duel(me, opponents[0], 0);
    Duel(opponents[1], me, 1);
    Duel(me, opponents[3], 1);  // a win: not listed
    for (int i = 3; i < 7; ++i) Duel(opponents[i], me, 1);
    Duel(me, opponents[2], 0);
    Duel(me, opponents[1], 0);
    Exec("DELETE FROM character_character WHERE id = ?", {std::int64_t{opponents[2]}});

    auto list = db->RequestBattleResults(me);
    std::vector<int> got;
    for (auto& r : list) {
        EXPECT_EQ(r->char1_id, me);
        EXPECT_EQ(r->res, 0);
        ASSERT_NE(r->equipo, nullptr);
        got.push_back(r->char2_id);
    }
    EXPECT_EQ(got, (std::vector<int>{opponents[1], opponents[6], opponents[5], opponents[4], opponents[3]}));
    // The swapped row carries the opponent's side as character 2.
    EXPECT_EQ(list[1]->char2_name, "c" + std::to_string(opponents[6]));
    EXPECT_EQ(list[1]->char2_class, 10);
    EXPECT_EQ(list[1]->equipo->level, 16);
}

}  // namespace

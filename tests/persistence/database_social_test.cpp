/*
 * Exercises the chat, friend and duel operations of the database manager, checking what its
 * methods return and what plain SQL finds in the tables. Chat and duel cases drive a fake wall
 * clock, because counts and expected dates rest on the stamps rows receive. Friend cases add a
 * scripted web back end and a session server: a changed friendship asks the web for compact
 * equipment, and the answer reaches signed-in peers as list events. Those events arrive some
 * frames later, so the helpers wait, collect and compare.
 */
#include "core/characters.h"
#include "core/login_info_manager.h"
#include "core/models/character.h"
#include "core/models/compact_equip.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/messages/friends.h"
#include "matchmaking/models/battle_result.h"
#include "persistence/models/chat_message.h"
#include "persistence/models/social.h"
#include "tests/persistence/database_manager_fixture.h"
#include "tests/support/scripted_web_api.h"
#include "tests/support/session_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <sstream>

namespace {

using DatabaseChat = DatabaseManagerFixture;
using DatabaseFriends = DatabaseManagerFixture;
using DatabaseDuels = DatabaseManagerFixture;

// Logs one message with the sender avatar fixed at 3 and returns the new row's ID, which is 0 when
// the write fails.
std::int64_t Say(Managers::Database* db, const std::string& text, const std::string& from, const std::string& to,
                 bool hiddenForSender = false, bool hiddenForReciever = false, int money = 0) {
    Models::ChatMessage m(text, from, 3, to, hiddenForSender, hiddenForReciever, 0, 0, money);
    return db->LogChatMessage(m);
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the content.
std::vector<int> Ids(const Managers::Database::List<Models::ChatMessage>& list) {
    std::vector<int> ids;
    for (auto& m : list) ids.push_back(m->ID);
    return ids;
}

TEST_F(DatabaseChat, MessagesKeepTheirTextAndAreEnrichedWithTheSender) {
    // The second argument is the offset from UTC in seconds: 22:13:20 UTC plus 7200 gives the
    // 00:13:20 of the next day expected below.
    WallClock::SetFake(1'700'000'000, 7200);
    InsertCharacter("Ann", 12, 345);
    // Quotes and a backslash would upset a statement built by pasting text, and the emoji needs
    // four bytes in UTF-8, which a three-byte column cannot hold.
    const std::string text = "It's a \\ \"test\" — привет 🎉#";
    auto id = Say(db, text, "Ann", "Bob", false, false, 50);
    ASSERT_GT(id, 0);
    // The duel lobby's robbery protection of the sender.
    ManagersContainer::RegisterManager(std::make_shared<Managers::MatchLobby>());
    // Set after the message was logged, so the 12.5 expected below can only have been added while
    // reading.
    App::Manager<Managers::MatchLobby>()->robDenyTimes["Ann"] = 12.5f;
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

    // Only a message with money carries it, and only the sender's own.
    InsertCharacter("Cid");
    // Ann still has her 12.5 in the lobby, so the zero comes from the message having no money.
    // Cid's message has money 5 but his name has no entry in the lobby.
    EXPECT_FLOAT_EQ(db->GetChatMessage(static_cast<int>(Say(db, "hi", "Ann", "Bob")))[0]->tmRob, 0.0f);
    EXPECT_FLOAT_EQ(db->GetChatMessage(static_cast<int>(Say(db, "hi", "Cid", "Bob", false, false, 5)))[0]->tmRob, 0.0f);

    // A sender without a character is left as read.
    auto unknown = db->GetChatMessage(static_cast<int>(Say(db, "hi", "Ghost", "*")));
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0]->charo, nullptr);

    db->MarkTaken(static_cast<int>(id));
    // This copy was read before MarkTaken and still holds taken 0. The check for 1 below shows
    // that an update does not write the stale value back.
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
        // Even numbers go from "you" to "me" and odd ones the other way, so a page that took one
        // direction only would miss half of them.
        mine.push_back(Say(db, "m", i % 2 ? "me" : "you", i % 2 ? "you" : "me"));
    }
    // None of these four belongs on my pages. They are logged last, so one let through would take
    // a place among the newest fifteen.
    Say(db, "global", "me", "*");
    Say(db, "hidden for me", "you", "me", false, true);
    Say(db, "hidden for me as sender", "me", "you", true, false);
    Say(db, "others", "x", "y");

    auto page = db->GetUnreadChatMessages("me");
    ASSERT_EQ(page.size(), 15u);
    EXPECT_EQ(page.front()->ID, mine.back());
    // The bound is exclusive. The first page holds mine[19] down to mine[5], so asking below
    // mine[5] leaves mine[4] down to mine[0].
    auto next = db->GetUnreadChatMessagesLess("me", page.back()->ID);
    std::vector<int> expected;
    for (int i = 4; i >= 0; --i) expected.push_back(static_cast<int>(mine[i]));
    EXPECT_EQ(Ids(next), expected);
}

TEST_F(DatabaseChat, GeneralChatAndCounts) {
    WallClock::SetFake(1'700'000'000);
    Say(db, "old", "a", "*");
    // Equal to the stamp of "old", which the global count below leaves out: only messages later
    // than this moment count as unread.
    auto since = DatabaseRows::LocalNow();
    WallClock::Advance(5);
    auto g1 = Say(db, "g1", "a", "*");
    Say(db, "g2", "a", "*", true, true);
    auto g3 = Say(db, "g3", "b", "*");
    Say(db, "to me", "a", "me");
    Say(db, "to me too", "b", "me");
    Say(db, "Запрос в друзья#friend", "c", "me");
    Say(db, "hidden", "c", "me", false, true);

    // These three are old, g1 and g3, without the hidden g2. The global count below is also 3, but
    // for g1, g2 and g3: it includes hidden messages.
    EXPECT_EQ(Ids(db->GetGeneralMessages()).size(), 3u);
    // The literal 1 is the ID of "old", so the test relies on the table numbering its first row 1.
    EXPECT_EQ(Ids(db->GetGeneralMessagesLess(static_cast<int>(g3))), (std::vector<int>{static_cast<int>(g1), 1}));
    EXPECT_EQ(db->GetUnreadChatMessagesCount(since, "me"), 2);
    // The message ending in #friend counts here and not as unread chat, which is why the count
    // above is 2.
    EXPECT_EQ(db->GetUnreadNotifyMessagesCount(since, "me"), 1);
    EXPECT_EQ(db->GetUnreadGlobalChatMessagesCount(since), 3);
}

// Friend changes tell the signed-in players of both sides their lists,
// with the compact descriptions the web back end gives (level = ID here)
// and the last logins the login information holds (character 3: 1000).
class DatabaseFriendsTest : public DatabaseManagerFixture {
protected:
    void SetUp() override {
        DatabaseManagerFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves that function alone, so going on here would use
        // an app that may not exist.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(web.Running());
        session = std::make_unique<SessionServer>(*app, web);
        web.Serve("characters/get_compact_equip/", Equipment);
        web.Serve("characters/get_last_login/",
                  [](const ScriptedWebApi::Call&) { return Json::Value::parse(R"({"error":"","data":{"3":1000}})"); });
        for (const char* path : {"characters/get_levels/", "characters/get_names/"})
            web.Serve(path,
                      [](const ScriptedWebApi::Call&) { return Json::Value::parse(R"({"error":"","data":{}})"); });
        ManagersContainer::RegisterManager(std::make_shared<Managers::Characters>());
        ManagersContainer::RegisterManager(std::make_shared<Managers::LoginInfoManager>());
        ASSERT_TRUE(SessionServer::RunUntil([] { return App::Manager<Managers::LoginInfoManager>()->Ready(); }));
    }
    void TearDown() override {
        // The session was built on the app, so it has to go before the base fixture takes the app
        // down.
        session.reset();
        DatabaseManagerFixture::TearDown();
    }
    // The compact descriptions of the asked IDs, level = ID.
    static std::string AskedIds(const ScriptedWebApi::Call& call) {
        // The IDs come as one comma-separated text in the "data" field. A call without a body
        // gives the empty text and so an empty answer.
        return call.body ? (*call.body)["data"].get<std::string>() : "";
    }
    // For "3,8,9" the answer holds level 3 under "3" and level 9 under "9", and no entry for 8.
    static Json::Value Equipment(const ScriptedWebApi::Call& call) {
        Json::Value data = Json::Value::object();
        std::stringstream ids(AskedIds(call));
        for (std::string id; std::getline(ids, id, ',');)
            if (id != "8") data[id] = {{"level", std::stoi(id)}};  // character 8 has none
        return Json::Value{{"error", ""}, {"data", data}};
    }
    // A signed-in player whose current character it is.
    void Online(int character) {
        auto& peer = session->Connect();
        ASSERT_NE(session->SignIn(peer, 1000 + character, "acc" + std::to_string(character),
                                  {{character, "c" + std::to_string(character)}}),
                  nullptr);
        // Stored after a successful sign-in only. For any other character the lookup in Received
        // throws.
        online[character] = &peer;
    }
    // The friend lists that character's player received so far, once at
    // least `expected` have arrived: delivery over TCP takes a varying
    // number of frames on a busy machine.
    std::vector<std::vector<int>> Lists(int character, std::size_t expected) {
        // The result of the wait is ignored: if it runs out, the lists so far are returned and the
        // caller's comparison fails.
        Await([&] { return Received(character).size() >= expected; });
        return Received(character);
    }
    // Until the web calls are answered and `done` holds, and a few frames
    // more for any extra list.
    template <class P>
    void Await(P done) {
        web.Settle();
        SessionServer::RunUntil(done);
        // The condition cannot hold, so this runs its full 5 frames. Without them an extra list
        // could arrive unseen after an exact count was checked.
        SessionServer::RunUntil([] { return false; }, 5);
    }
    std::vector<std::vector<int>> Received(int character) {
        std::vector<std::vector<int>> lists;
        for (const auto& e : online.at(character)->events) {
            auto update = std::dynamic_pointer_cast<UpdateFriendsEvent>(e);
            if (!update) continue;
            // Added before the friends are read, so an event with no friends still counts as a
            // list of its own.
            lists.emplace_back();
            for (const auto& f : update->friends) lists.back().push_back(f ? f->charid : -1);
        }
        return lists;
    }
    // The last list received, sorted, once it is the expected one: lists
    // asked for in a row can be answered in any order, and only the newest
    // may reach the player last. Friends come in row order, so sorted.
    std::vector<int> Shown(int character, std::vector<int> expected) {
        std::sort(expected.begin(), expected.end());
        auto last = [&] {
            auto lists = Received(character);
            // Stands for "no list yet", distinct from an empty list and from the -1 that marks a
            // null friend.
            if (lists.empty()) return std::vector<int>{-2};
            std::sort(lists.back().begin(), lists.back().end());
            return lists.back();
        };
        Await([&] { return last() == expected; });
        // Read again after the extra frames, so a wrong list that arrives behind the expected one
        // is still returned and noticed.
        return last();
    }
    static std::vector<int> Range(int from, int to) {
        std::vector<int> ids;
        for (int i = from; i < to; ++i) ids.push_back(i);
        return ids;
    }
    std::shared_ptr<UpdateFriendsEvent> Last(int character) {
        return online.at(character)->Last<UpdateFriendsEvent>();
    }

    ScriptedWebApi web;
    std::unique_ptr<SessionServer> session;
    // Plain pointers to peers the session owns; they must not be used once the session is reset.
    std::map<int, EventPeer*> online;
};

TEST_F(DatabaseFriendsTest, RequestsAreRefusedOnceOneExistsEitherWay) {
    EXPECT_EQ(db->PlaceFriendRequest(1, 2), 1);
    EXPECT_EQ(db->PlaceFriendRequest(1, 2), 0);
    EXPECT_EQ(db->PlaceFriendRequest(2, 1), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_characterfriendrequest"), 1);
    EXPECT_EQ(db->ListFriendRequest(1).size(), 1u);
    // The request was placed as (1, 2) and is declined as (2, 1): the order of the pair does not
    // matter, and afterwards a new one is accepted.
    db->DeclineFriendRequest(2, 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_characterfriendrequest"), 0);
    EXPECT_EQ(db->PlaceFriendRequest(2, 1), 1);
}

TEST_F(DatabaseFriendsTest, AcceptStoresOneFriendshipSmallerIdFirst) {
    Online(9);
    Online(3);
    db->PlaceFriendRequest(9, 3);
    db->AcceptFriendRequest(9, 3);
    EXPECT_EQ(Lists(9, 1), (std::vector<std::vector<int>>{{3}}));
    EXPECT_EQ(Lists(3, 1), (std::vector<std::vector<int>>{{9}}));
    // Accepting again in the other order adds no second row, yet both sides are told their lists
    // once more.
    db->AcceptFriendRequest(3, 9);
    auto rows = Rows("SELECT who_id, whom_id FROM character_characterfriendlist");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Db::ToText(rows[0].At(0)), "3");
    EXPECT_EQ(Db::ToText(rows[0].At(1)), "9");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_characterfriendrequest"), 0);
    ASSERT_EQ(Lists(9, 2).size(), 2u);
    ASSERT_EQ(Lists(3, 2).size(), 2u);
    EXPECT_EQ(Received(9).back(), std::vector<int>{3});
    EXPECT_EQ(Received(3).back(), std::vector<int>{9});
    auto list = db->ListFriendList(9);
    ASSERT_EQ(list.size(), 1u);
    // The row stores 3 before 9, but the list puts the character it was asked for first.
    EXPECT_EQ(list[0]->user1_id, 9);
    EXPECT_EQ(list[0]->user2_id, 3);

    // Each entry: the compact description, its ID and the last login.
    auto three = Last(9)->friends.at(0);
    EXPECT_EQ(three->level, 3);
    EXPECT_EQ(three->lastlogin.ToUnixSeconds(), 1000.0);
    EXPECT_EQ(Last(3)->friends.at(0)->lastlogin.ToUnixSeconds(), 0.0);
    auto asked = web.Calls("characters/get_compact_equip/");
    // Two accepts with two signed-in sides each make four calls.
    ASSERT_EQ(asked.size(), 4u);
    // Sides without a signed-in player are not told and cost no call.
    db->AcceptFriendRequest(50, 51);
    EXPECT_EQ(Lists(9, 2).size(), 2u);
    EXPECT_EQ(web.Count("characters/get_compact_equip/"), 4);
}

TEST_F(DatabaseFriendsTest, TwentyFriendsAtMost) {
    Online(1);
    Online(200);
    for (int i = 100; i < 120; ++i) db->AcceptFriendRequest(1, i);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_characterfriendlist"), 20);
    EXPECT_EQ(Shown(1, Range(100, 120)), Range(100, 120));
    // The twenty-first friendship is not stored, and both players are still sent a list that names
    // the other.
    db->AcceptFriendRequest(200, 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_characterfriendlist"), 20);
    // Both still hear of the other.
    EXPECT_EQ(Lists(200, 1), (std::vector<std::vector<int>>{{1}}));
    auto all = Range(100, 120);
    all.push_back(200);
    EXPECT_EQ(Shown(1, all), all);
}

TEST_F(DatabaseFriendsTest, DeletingTheLastFriendSendsAnEmptyList) {
    Online(5);
    Online(6);
    db->AcceptFriendRequest(5, 6);
    db->AcceptFriendRequest(5, 7);
    db->AcceptFriendRequest(5, 8);
    // A friend the web back end has no description of is left out.
    EXPECT_EQ(Shown(5, {6, 7}), (std::vector<int>{6, 7}));
    // Shown has waited for the web calls to settle, so no earlier request can slip into the count
    // taken here.
    int calls = web.Count("characters/get_compact_equip/");
    db->DeleteFriend(6, 5);
    ASSERT_EQ(Lists(6, 2).size(), 2u);
    EXPECT_EQ(Received(6).back(), std::vector<int>{});
    EXPECT_EQ(Shown(5, {7}), std::vector<int>{7});
    // The rows left are 5 with 7 and 5 with 8. Character 8 is missing from the lists sent, not
    // from the table.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_characterfriendlist"), 2);
    EXPECT_EQ(web.Count("characters/get_compact_equip/"), calls + 1);  // none for the empty list
}

// Two lists in flight for one player: the older answer, coming back last,
// must not replace the newer list.
TEST_F(DatabaseFriendsTest, AnOlderListAnsweredLastIsNotShown) {
    web.Serve("characters/get_compact_equip/", [](const ScriptedWebApi::Call& call) {
        // The first accept asks for "6" alone and is held back 300 milliseconds, while the second
        // asks for both friends and is answered at once.
        if (AskedIds(call) == "6") std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return Equipment(call);
    });
    Online(5);
    db->AcceptFriendRequest(5, 6);
    db->AcceptFriendRequest(5, 7);
    EXPECT_EQ(Shown(5, {6, 7}), (std::vector<int>{6, 7}));
    SessionServer::RunUntil([] { return false; }, 300);
    EXPECT_EQ(Shown(5, {6, 7}), (std::vector<int>{6, 7}));
}

class DatabaseDuelsTest : public DatabaseManagerFixture {
protected:
    // The result is seen from c1: 0 is a loss and 1 a win. Each duel is stamped 10 seconds after
    // the one before, so the newest is well defined.
    void Duel(int c1, int c2, int res, int p1 = 1) {
        WallClock::Advance(10);
        db->SaveBattleResult(c1, "c" + std::to_string(c1), c2, "c" + std::to_string(c2),
                             "ava1", "ava2", res, 10, 11, p1, 20, 3, 4);
    }
};

TEST_F(DatabaseDuelsTest, HistoryIsGroupedByPairAndResult) {
    WallClock::SetFake(1'700'000'000);
    // Character 1 loses the first three duels, the third stored as a win of 2, and wins the last
    // two. Grouped by order of the pair and result, that makes two groups of losses and two of
    // wins.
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
    // Its stamp is 22:13:20 plus three steps of 10 seconds; the last duel of the other group was
    // at 22:13:40.
    EXPECT_EQ(loses[0]->char1_id, 2);

    db->UpdateBattleResultTry(1, 2);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM battles WHERE trynum = 1"), 3);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM battles WHERE trynum = 0"), 2);

    db->UpdateBattleResultRes(2, 1, 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM battles WHERE result = 1"), 5);
    // Result 2 is neither a win nor a loss, so the losses that were there a moment ago are no
    // longer listed.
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
    // Deleted after the duel was saved: the row of the duel stays, but its opponent can no longer
    // be found.
    Exec("DELETE FROM character_character WHERE id = ?", {std::int64_t{opponents[2]}});

    auto list = db->RequestBattleResults(me);
    std::vector<int> got;
    for (auto& r : list) {
        EXPECT_EQ(r->char1_id, me);
        EXPECT_EQ(r->res, 0);
        ASSERT_NE(r->equipo, nullptr);
        got.push_back(r->char2_id);
    }
    // From the newest: opponent 1 by the last duel, 2 skipped, then 6, 5, 4 and 3. That fills the
    // five places, so the second loss to 1 is not repeated and opponent 0, the oldest, drops out.
    EXPECT_EQ(got, (std::vector<int>{opponents[1], opponents[6], opponents[5], opponents[4], opponents[3]}));
    // The swapped row carries the opponent's side as character 2.
    EXPECT_EQ(list[1]->char2_name, "c" + std::to_string(opponents[6]));
    // Saved with the opponent as character 1, whose class Duel sets to 10; my own side had 11.
    EXPECT_EQ(list[1]->char2_class, 10);
    EXPECT_EQ(list[1]->equipo->level, 16);
}

}  // namespace

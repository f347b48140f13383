// Friend requests, answers and lists end to end: signed-in players on the
// real server graph, the stand-in web back end and MariaDB.

#include "core/app.h"
#include "core/entities/character.h"
#include "matchmaking/chat.h"
#include "matchmaking/messages/chat.h"
#include "matchmaking/messages/friends.h"
#include "persistence/database.h"
#include "platform/loop/wall_clock.h"
#include "tests/support/battle_fixture.h"
#include "tests/support/client_shell.h"
#include "client/shell/gui.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "platform/ui/widgets.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Three players act through real commands; the results are read from the database tables and from
// the events each player's recorder has collected.
class FriendsTest : public BattleFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartServer(11));
        ASSERT_TRUE(SignInPair());
        gamma = SignIn("Gamma");
        ASSERT_NE(gamma, nullptr);
        // A static call, not tied to the server just started: chat use counted earlier must not
        // eat into this test's limit.
        Chat::ResetAllowances();
        Clear();
    }
    void Clear() {
        for (auto* p : {alpha, beta, gamma}) p->recorder->Clear();
    }
    // Sends one friend command from p and waits for its effects. Type 0 asks, 1 accepts, 2
    // declines or takes back one's own request, and 3 ends a friendship. msgId names the chat note
    // being answered. Deliver runs a second time so that events sent only after the waited-for
    // work are recorded too.
    void Act(Player* p, int type, const std::string& other, int msgId = 0) {
        FriendsCommand c;
        c.char1 = p->character->Name;
        c.char2 = other;
        c.type = type;
        c.msgId = msgId;
        p->recorder->Send(c);
        Deliver();
        Wait();
        Deliver();
    }
    std::int64_t Requests() { return Scalar("SELECT COUNT(*) FROM character_characterfriendrequest"); }
    // Counts rows with the player on either side. As a friendship is a single row, this is also
    // the number of friends.
    std::int64_t Friendships(int id) {
        return Scalar("SELECT COUNT(*) FROM character_characterfriendlist WHERE who_id = ? OR whom_id = ?", {id, id});
    }
    // The IDs in the last friend list a player received; none: -1 alone.
    static std::set<int> LastList(const Player* p) {
        // An event with an empty list gives an empty set, which stays distinct from the {-1} for
        // no event.
        auto lists = p->recorder->Events<UpdateFriendsEvent>();
        if (lists.empty()) return {-1};
        std::set<int> ids;
        for (const auto& f : lists.back()->friends) ids.insert(f->charid);
        return ids;
    }
    // Uses consecutive IDs from first on. Callers pass starts far apart, 900000 and 910000, so the
    // two players' made-up friends do not overlap.
    void AddFakeFriends(int id, int count, int first) {
        for (int i = 0; i < count; ++i)
            Exec("INSERT INTO character_characterfriendlist (who_id, whom_id, time) VALUES (?, ?, '2026-01-01 00:00:00')",
                 {id, first + i});
    }
    Player* gamma = nullptr;
};

TEST_F(FriendsTest, ARequestSendsOneNoteAndAcceptingMakesOneRowThatBothSidesAreTold) {
    Act(alpha, 0, "Betahero");
    auto notes = beta->recorder->Events<ReceiveChatEvent>();
    ASSERT_EQ(notes.size(), 1u);
    const auto note = notes[0]->messages.at(0);
    EXPECT_EQ(note->Message, "Запрос в друзья#friend");
    EXPECT_EQ(note->Sender, "Alphahero");
    EXPECT_EQ(note->Reciever, "Betahero");
    // Alpha repeats the request and beta sends the reverse one; the two lines after it try oneself
    // and an unknown name. None of the four may add a note or a request.
    for (auto* p : {alpha, beta}) Act(p, 0, p == alpha ? "Betahero" : "Alphahero");
    Act(alpha, 0, "Alphahero");
    Act(alpha, 0, "Nobody");
    EXPECT_EQ(beta->recorder->Events<ReceiveChatEvent>().size(), 1u) << "a repeat or the reverse sends nothing";
    EXPECT_EQ(Requests(), 1);

    Act(alpha, 1, "Betahero");
    EXPECT_EQ(Friendships(alpha->character->ID), 0) << "accepting one's own request writes nothing";
    EXPECT_EQ(Requests(), 1);

    // The ID of beta's note gives gamma no right to accept: what counts is a request addressed to
    // the one who answers.
    Act(gamma, 1, "Alphahero", note->ID);
    EXPECT_EQ(Friendships(gamma->character->ID), 0) << "no request from Alpha to Gamma";

    // Needed for the check on gamma below, where {-1} has to mean that the acceptance sent gamma
    // nothing.
    Clear();
    Act(beta, 1, "Alphahero", note->ID);
    // The row keeps the lower ID in who_id whoever asked or accepted. The count of 1 for either
    // side then rules out a second, mirrored row.
    const int low = std::min(alpha->character->ID, beta->character->ID);
    const int high = std::max(alpha->character->ID, beta->character->ID);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_characterfriendlist WHERE who_id = ? AND whom_id = ?", {low, high}), 1);
    EXPECT_EQ(Friendships(low), 1);
    EXPECT_EQ(Requests(), 0);
    EXPECT_EQ(Scalar("SELECT taken FROM chat_chatmessage WHERE id = ?", {note->ID}), 1);
    EXPECT_EQ(LastList(alpha), std::set<int>{beta->character->ID});
    EXPECT_EQ(LastList(beta), std::set<int>{alpha->character->ID});
    EXPECT_EQ(LastList(gamma), std::set<int>{-1});

    // Listing another's friends lists one's own.
    Act(gamma, 0, "Alphahero");
    Act(alpha, 1, "Gammahero");
    Clear();
    ListFriendsCommand list;
    list.who = beta->character->ID;
    gamma->recorder->Send(list);
    Deliver();
    Wait();
    Deliver();
    EXPECT_EQ(LastList(gamma), std::set<int>{alpha->character->ID});

    // Ending a friendship tells each side its list without the other.
    Clear();
    // Alpha keeps gamma from the step before, while beta, left without friends, must still be sent
    // a list.
    Act(beta, 3, "Alphahero");
    EXPECT_EQ(LastList(alpha), std::set<int>{gamma->character->ID});
    EXPECT_EQ(LastList(beta), std::set<int>{}) << "an empty list";
    EXPECT_EQ(Friendships(beta->character->ID), 0);
}

TEST_F(FriendsTest, TwentyFriendsIsTheCapAndADeclineConsumesTheRequest) {
    struct Case {
        int alphaFriends, betaFriends;
        bool friends;
    };
    // A full list on either side blocks the friendship; 19 and 19 is the last pair that passes and
    // brings both to 20.
    for (const auto& c : {Case{0, 20, false}, Case{20, 0, false}, Case{19, 19, true}}) {
        // Removes the rows of the previous case, which would otherwise count towards the cap.
        Exec("DELETE FROM character_characterfriendlist");
        AddFakeFriends(alpha->character->ID, c.alphaFriends, 900000);
        AddFakeFriends(beta->character->ID, c.betaFriends, 910000);
        Act(alpha, 0, "Betahero");
        // The request is stored even when one side already has 20 friends; the cap takes effect on
        // acceptance.
        ASSERT_EQ(Requests(), 1);
        Act(beta, 1, "Alphahero");
        EXPECT_EQ(Requests(), 0) << "the request is consumed";
        EXPECT_EQ(Friendships(alpha->character->ID), c.alphaFriends + (c.friends ? 1 : 0));
        EXPECT_EQ(Friendships(beta->character->ID), c.betaFriends + (c.friends ? 1 : 0));
    }
    Act(gamma, 0, "Betahero");
    // Beta's recorder still holds alpha's notes from the loop, so gamma's is the last one.
    const int note = beta->recorder->Events<ReceiveChatEvent>().back()->messages.at(0)->ID;
    Act(beta, 2, "Gammahero", note);
    EXPECT_EQ(Requests(), 0);
    EXPECT_EQ(Friendships(gamma->character->ID), 0);
    EXPECT_EQ(Scalar("SELECT taken FROM chat_chatmessage WHERE id = ?", {note}), 1);
}

// A request taken back and asked again in a loop sends its receiver one
// note, and the notes share the sender's chat limit with its messages.
TEST_F(FriendsTest, ARequestLoopSendsOneNoteAndNotesShareTheChatLimit) {
    for (int round = 0; round < 20; ++round) {
        Act(alpha, 0, "Betahero");
        // Alpha takes back its own request, which lets the next round ask afresh: 20 requests, but
        // one note.
        Act(alpha, 2, "Betahero");
    }
    EXPECT_EQ(beta->recorder->Events<ReceiveChatEvent>().size(), 1u);
    EXPECT_EQ(Requests(), 0);

    // Gamma spends its burst on messages: its request then sends nothing.
    for (int i = 0; i < 6; ++i) {
        SendChatCommand say;
        say.to = "Alphahero";
        say.message = "hi";
        gamma->recorder->Send(say);
        Deliver();
    }
    // From here on beta's recorder counts only what follows gamma's messages.
    Clear();
    Act(gamma, 0, "Betahero");
    EXPECT_TRUE(beta->recorder->Events<ReceiveChatEvent>().empty());
    // A request whose note is refused by the limit is not stored either, so beta gets no request
    // without being told of it.
    EXPECT_EQ(Requests(), 0);
    // Once the window has passed, a request and its note go again.
    Step(130);
    Act(gamma, 0, "Betahero");
    EXPECT_EQ(beta->recorder->Events<ReceiveChatEvent>().size(), 1u);
    Act(alpha, 0, "Betahero");
    EXPECT_EQ(beta->recorder->Events<ReceiveChatEvent>().size(), 2u) << "alpha's window is over too";
}

class FriendListClient : public ClientShellTest {};

TEST_F(FriendListClient, ShowsTheMostRecentlySeenFirst) {
    // A fixed moment, as only the distances between the logins matter. 0.01 days is 864 seconds,
    // about a quarter of an hour.
    const double now = 1798000000.0;
    auto seen = [&](int id, double daysAgo) {
        auto f = std::make_shared<CompactEquip>();
        f->charid = id;
        f->name = "F" + std::to_string(id);
        f->lastlogin = Sys::DateTime::FromUnixSeconds(now - daysAgo * 86400.0);
        return f;
    };
    // The order passed in, F1, F2, F3, is not the expected one, so the client has to sort the list
    // itself.
    UpdateFriendsEvent event({seen(1, 1), seen(2, 0.01), seen(3, 7)});
    event.Execute();
    // The chat window's grid, two to a row.
    Scene::Node* grid = gui->BattleChatPanelWidget->ViewNode()->Find("ContFriend");
    ASSERT_NE(grid, nullptr);
    std::vector<std::string> order;
    // Index i sits in row i / 2 at place i % 2, so the third friend, i = 2, is the first in the
    // second row.
    for (std::size_t i = 0; i < 3; ++i)
        order.push_back(grid->Child(i / 2)->Child(i % 2)->Find("Character/Character/First")->GetComponent<UI::Text>()->text);
    EXPECT_EQ(order, (std::vector<std::string>{"F2", "F1", "F3"})) << "today, yesterday, last week";
}

}  // namespace

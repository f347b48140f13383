// The chat window as the chat's events fill it and the player works it:
// the tabs' filters, one copy per message, the bounded cache, paging,
// sending with its cool-down, deleting, claiming notes and the friend lists.

#include "client/widgets/battle_chat_panel_widget_view.h"

#include "client/shell/alert_window_view.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/chat_widgets.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/uno_char.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "matchmaking/messages/chat.h"
#include "matchmaking/messages/friends.h"
#include "matchmaking/messages/revansh.h"
#include "persistence/models/chat_message.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"
#include "platform/ui/driver.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Message = std::shared_ptr<Models::ChatMessage>;

// Each call makes a new object, so two calls with the same id stand for two separate arrivals of
// one message. The duplicate test depends on that. The addressee "*" marks a general message, and
// a "#" tag in the text makes it a note.
Message Msg(int id, const std::string& sender, const std::string& to, const std::string& text, int money = 0) {
    auto m = std::make_shared<Models::ChatMessage>();
    m->ID = id;
    m->Sender = sender;
    m->Reciever = to;
    m->Message = text;
    m->Money = money;
    m->Datetime = Sys::DateTime::FromUnixSeconds(WallClock::LocalNow(), Sys::DateTimeKind::Local);
    return m;
}

class ChatPanelTest : public WidgetShellTest {
protected:
    // The lobby's name has to match the `me` that Receive sends, because private messages below
    // are addressed to Anna. Character 5 comes back as char1 when the revenge lobby is created.
    // The mini widget must be shown first, since Open taps the button on it.
    void SetUp() override {
        WidgetShellTest::SetUp();
        lobby->Name = "Anna";
        lobby->Character = 5;
        gui->BattleChatMiniWidget->Show();
        panel = gui->BattleChatPanelWidget.get();
    }
    // Hands the panel a batch the way the server does. With `next` set the batch is a page of
    // older messages; without it the batch is the first load or live lines. The two differ in how
    // the cache is trimmed.
    void Receive(std::vector<Message> messages, bool next = false, bool dontStore = false) {
        ReceiveChatEvent event;
        event.messages = std::move(messages);
        event.me = "Anna";
        event.next = next;
        event.dontStore = dontStore;
        event.Execute();
    }
    Scene::Node* Part(const char* path) const { return panel->ViewNode()->Find(path); }
    // Opens the window from the lobby strip.
    void Open() {
        // A failed ASSERT in a helper leaves the helper alone, not the test that called it, so
        // later failures in a test may stem from a window that did not open here.
        ASSERT_TRUE(Tap(gui->BattleChatMiniWidget->ViewNode()->Find("ChatButton")));
        ASSERT_TRUE(panel->IsShown());
    }
    // The number is the child's place under Headers: 0 holds notes, 1 private messages, 2 the
    // general chat and 3 the friends. The same numbers index lastPos and go to GetCategory.
    void TapTab(int tab) { ASSERT_TRUE(Tap(Part("Headers")->Child(static_cast<std::size_t>(tab)))); }
    // The shown items' text lines, top to bottom.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        Scene::Node* content = Part("Scroll/Viewport/Content");
        for (std::size_t i = 0; i < content->ChildCount(); ++i) {
            Scene::Node* item = content->Child(i);
            // A node queued for destruction is still a child until the queue is worked off.
            // Without this skip, items of the former filling would be read along with the new
            // ones.
            if (item->IsDestroyQueued()) continue;
            lines.push_back(item->Find("TextInfo/LastMessage")->GetComponent<UI::Text>()->text);
        }
        return lines;
    }
    // Counts live items alone, so an index here points to the same entry as in Lines(). Past the
    // end it returns null, which one test uses to end its loop.
    Scene::Node* Item(std::size_t index) const {
        Scene::Node* content = Part("Scroll/Viewport/Content");
        std::size_t live = 0;
        for (std::size_t i = 0; i < content->ChildCount(); ++i) {
            if (content->Child(i)->IsDestroyQueued()) continue;
            // With the children queued, A, B and index 1, the queued one is passed over, A is
            // compared as 0 and B as 1, so B is returned.
            if (live++ == index) return content->Child(i);
        }
        return nullptr;
    }
    std::string Header() const { return Part("Header")->GetComponent<UI::Text>()->text; }
    // Borrowed from the gui, which owns the widget; it is set anew in SetUp for each test.
    Widgets::BattleChatPanelWidgetController* panel = nullptr;
};

}  // namespace

TEST_F(ChatPanelTest, EachTabShowsItsMessagesAndAGeneralOneHiddenForEitherSideNever) {
    // The recorder has to exist before the window opens, because the opening itself sends the chat
    // and friend requests checked next.
    UI::Driver::Commands sent;
    Open();
    EXPECT_TRUE(sent.Contains("RequestChatCommand"));
    EXPECT_NE(sent.Fields("RequestChatCommand").find("\"dontStore\":false"), std::string::npos);
    EXPECT_TRUE(sent.Contains("ListFriendsCommand"));
    // Anna is neither the sender nor a named receiver of these two, yet one flag alone is enough
    // to keep a general message out of her list.
    auto hiddenSender = Msg(5, "Bob", "*", "gone for sender");
    hiddenSender->IsHiddenForSender = true;
    auto hiddenReceiver = Msg(6, "Bob", "*", "gone for receiver");
    hiddenReceiver->IsHiddenForReciever = true;
    // One message for each route: 1 is general, 2 private, 3 a note from the server. Number 4
    // comes from a player to Anna like number 2, but its "#friend" tag sends it to the notes tab.
    Receive({Msg(1, "Bob", "*", "hello all"), Msg(2, "Bob", "Anna", "hi Anna"), Msg(3, "System", "Anna", "note#infogood"),
             Msg(4, "Bob", "Anna", "Запрос в друзья#friend"), hiddenSender, hiddenReceiver});
    ClientFrames(1);
    EXPECT_EQ(Header(), "ОБЩИЙ ЧАТ") << "the first opening shows the general chat";
    EXPECT_EQ(Lines(), (std::vector<std::string>{"hello all"}));
    TapTab(1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"hi Anna"}));
    TapTab(0);
    // The tag is cut from the shown text, so "note#infogood" reads "note". The order is that of
    // arrival.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"note", "Запрос в друзья"}));
    EXPECT_FALSE(Part("Inp")->ActiveSelf());
    EXPECT_FALSE(Part("TakeAll")->ActiveSelf()) << "no claimable note";
    // A friend request offers acceptance in place of a reply.
    EXPECT_TRUE(Item(1)->Find("AcceptFriend")->ActiveSelf());
    EXPECT_FALSE(Item(1)->Find("Answer")->ActiveSelf());
    TapTab(3);
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(Part("ContFriend")->ActiveSelf());
    // The friends tab has no text lines, but its grid takes their place, so the hint for an empty
    // chat must stay hidden.
    EXPECT_FALSE(Part("NoMessages")->ActiveSelf());
}

// Messages are matched by ID. When a second copy arrives, the state kept on this client, here the
// claim, must outlive it; otherwise the reward could be asked for again.
TEST_F(ChatPanelTest, AMessageOnAPageAndLiveIsKeptOnceWithItsLocalState) {
    Open();
    auto note = Msg(7, "System", "Anna", "hard_notifications_text_314#reward,89,2000");
    Receive({note});
    TapTab(0);
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(Part("TakeAll")));
    EXPECT_TRUE(sent.Contains("AddItemsCommand"));
    // The same note again, fresh from the server: it stays claimed.
    auto again = Msg(7, "System", "Anna", "hard_notifications_text_314#reward,89,2000");
    // Sent as a page this time, so the copy takes the other way into the cache than the first one
    // did.
    Receive({again}, true);
    EXPECT_EQ(panel->cachedMessages.size(), 1u);
    EXPECT_EQ(Lines().size(), 1u);
    Scene::Node* icon = Item(0)->Find("Rewards/Reward0");
    ASSERT_TRUE(icon->ActiveSelf());
    // Half transparency is how a claimed reward is told from an open one. The icon itself stays
    // visible.
    EXPECT_FLOAT_EQ(icon->GetComponent<UI::CanvasGroup>()->alpha, 0.5f);
    // A fresh recorder, as `sent` already holds the commands of the first claim.
    UI::Driver::Commands second;
    ASSERT_TRUE(Tap(icon));
    EXPECT_TRUE(second.Sent().empty()) << "claimed once";
}

TEST_F(ChatPanelTest, TheGeneralCacheKeepsItsNewestAndAPageWhole) {
    // The limit belongs to the class, not to one panel, and counts general messages alone. It is
    // lowered so that a handful of messages can pass it.
    Widgets::BattleChatPanelWidgetController::cacheLimit = 5;
    std::vector<Message> first;
    for (int id = 10; id < 15; ++id) first.push_back(Msg(id, "Bob", "*", "m" + std::to_string(id)));
    // Carries an ID far above the others, so that a mix-up between the lowest private and the
    // lowest general ID would show at once.
    first.push_back(Msg(100, "Bob", "Anna", "private"));
    Receive(first);
    EXPECT_EQ(panel->lowChatID, 10);
    // The general messages would now be 10 to 16, seven against a limit of five. The two oldest,
    // 10 and 11, go, which leaves 12 to 16 and the private one, six in all.
    Receive({Msg(15, "Bob", "*", "m15"), Msg(16, "Bob", "*", "m16")});
    EXPECT_EQ(panel->cachedMessages.size(), 6u) << "five general, one private";
    EXPECT_EQ(panel->cachedMessages.front()->ID, 12);
    // The lowest ID has to move up with the trimming. It is what the next page is asked from, so a
    // stale 10 would leave 10 and 11 out of the following page.
    EXPECT_EQ(panel->lowChatID, 12) << "the lowest kept";
    EXPECT_EQ(panel->lowMessageID, 100);
    // A page is older than everything cached, so trimming to the newest five would throw away just
    // what the player scrolled up for. Seven general messages and one private remain, eight in
    // all.
    Receive({Msg(8, "Bob", "*", "m8"), Msg(9, "Bob", "*", "m9")}, true);
    EXPECT_EQ(panel->cachedMessages.size(), 8u) << "a page is kept whole";
    EXPECT_EQ(panel->lowChatID, 8);
}

TEST_F(ChatPanelTest, PagingAsksOnceWithTheLowestIDAndNeverOnNotesOrFriends) {
    Open();
    std::vector<Message> page;
    for (int id = 21; id <= 40; ++id) page.push_back(Msg(id, "Bob", "*", "line " + std::to_string(id)));
    Receive(page);
    // Longer than the second that follows a receive, so no timer of this batch ends in the middle
    // of the checks below.
    Seconds(1.1);
    struct Case {
        int tab;
        const char* command;
    };
    // The general tab comes last because its request leaves the panel waiting, and the checks
    // after the loop build on that wait. An empty command means that nothing may be sent.
    const Case cases[] = {{0, ""}, {3, ""}, {2, "RequestChatNextCommand"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        TapTab(c.tab);
        UI::Driver::Commands sent;
        panel->RequestNextMessages();
        // The second call stands for further scrolling before the answer is there. It must be
        // swallowed, or the same page would be asked for twice.
        panel->RequestNextMessages();
        if (c.command[0] == '\0') {
            EXPECT_TRUE(sent.Sent().empty());
        } else {
            EXPECT_EQ(sent.Sent(), (std::vector<std::string>{c.command})) << "not twice before the answer";
            // The cache holds 21 to 40, so the request names 21 and the server can go on below it.
            EXPECT_NE(sent.Fields(c.command).find("\"last\":21"), std::string::npos) << sent.Fields(c.command);
        }
    }
    EXPECT_TRUE(Part("WaitReciv")->ActiveSelf() || panel->waitForRecieve);
    Receive({Msg(19, "Bob", "*", "older 19"), Msg(20, "Bob", "*", "older 20")}, true);
    // Older messages are put above the ones already shown.
    EXPECT_EQ(Lines().front(), "older 19");
    Seconds(1.1);
    EXPECT_FALSE(panel->waitForRecieve);
    UI::Driver::Commands sent;
    panel->RequestNextMessages();
    // The page brought 19 and 20, so the next request has moved on from 21 to 19.
    EXPECT_NE(sent.Fields("RequestChatNextCommand").find("\"last\":19"), std::string::npos);
}

// Two waits overlap here: the second after a live line and the wait for a requested page. The end
// of the first must not lift the second.
TEST_F(ChatPanelTest, ALineJustBeforeARequestLeavesTheWaitToItsAnswerWhichKeepsTheOldTopInSight) {
    Open();
    std::vector<Message> page;
    for (int id = 21; id <= 40; ++id) page.push_back(Msg(id, "Bob", "*", "line " + std::to_string(id)));
    Receive(page);
    Seconds(1.1);
    Receive({Msg(41, "Bob", "*", "live")});
    // Counted from the live line, the request goes out at 0.5 seconds and the second try comes at
    // 1.2. By then the line's own second is over, but no page has arrived.
    Seconds(0.5);
    UI::Driver::Commands sent;
    panel->RequestNextMessages();
    // The live line's own second runs out here, the page is still awaited.
    Seconds(0.7);
    panel->RequestNextMessages();
    EXPECT_EQ(sent.Sent(), (std::vector<std::string>{"RequestChatNextCommand"})) << "not twice before the answer";
    EXPECT_TRUE(Part("WaitReciv")->ActiveSelf());

    std::vector<Message> older;
    for (int id = 6; id <= 20; ++id) older.push_back(Msg(id, "Bob", "*", "older " + std::to_string(id)));
    Receive(older, true);
    // Gives the layout some frames to settle before sizes and corners are read. It also counts
    // towards the second after the answer, so the last check comes 1.2 seconds after it.
    Seconds(0.2);
    auto* viewport = UI::RectTransform::Of(Part("Scroll/Viewport"));
    auto* content = UI::RectTransform::Of(Part("Scroll/Viewport/Content"));
    Scene::Node* oldTop = nullptr;
    for (std::size_t i = 0; Item(i); ++i)
        if (Item(i)->Find("TextInfo/LastMessage")->GetComponent<UI::Text>()->text == "line 21") oldTop = Item(i);
    ASSERT_NE(oldTop, nullptr);
    // 20 lines from the first load, one live line and 15 older ones make 36. A smaller height
    // would mean that the content had not grown with its items.
    EXPECT_EQ(content->rect().height, 36 * UI::RectTransform::Of(oldTop)->rect().height) << "the list holds its items";
    UI::Vec3 view[4], top[4];
    viewport->GetWorldCorners(view);
    UI::RectTransform::Of(oldTop)->GetWorldCorners(top);
    // Corner 0 is a lower one and corner 1 an upper one. The item is in sight when its top lies
    // above the view's bottom and its bottom below the view's top, so a partly visible item counts
    // too.
    EXPECT_TRUE(top[1].y > view[0].y && top[0].y < view[1].y)
        << "the old top at " << top[0].y << ".." << top[1].y << ", the view " << view[0].y << ".." << view[1].y;
    Seconds(1.0);
    EXPECT_FALSE(Part("WaitReciv")->ActiveSelf()) << "a second after the answer";
}

// The text holds placeholders of two formatting styles. Passing it through a formatter anywhere on
// its way would change or drop them, and the exact comparison of the fields would fail.
TEST_F(ChatPanelTest, SendingTakesTheTextAsItIsAndCoolsDownForFiveSeconds) {
    Open();
    UI::Driver::Commands sent;
    Scene::Node* field = Part("Inp/Input");
    ASSERT_TRUE(UI::Driver::TypeText(field, "Привет {0} %s"));
    ASSERT_TRUE(Tap(Part("Send")));
    EXPECT_EQ(sent.Fields("SendChatCommand"), R"({"to":"*","message":"Привет {0} %s","system":-1})");
    EXPECT_TRUE(Part("Send/Image/Disabled")->ActiveSelf());
    // Typed during the cool-down. The refused tap sends nothing, and the tap after the five
    // seconds goes through without any new typing.
    ASSERT_TRUE(UI::Driver::TypeText(field, "again"));
    ASSERT_TRUE(Tap(Part("Send")));
    EXPECT_EQ(sent.Sent().size(), 1u) << "the cool-down sends nothing";
    Seconds(5.1);
    EXPECT_FALSE(Part("Send/Image/Disabled")->ActiveSelf());
    ASSERT_TRUE(Tap(Part("Send")));
    EXPECT_EQ(sent.Sent().size(), 2u);
}

// On the private tab the same input takes a name instead of a message. The name is checked with
// the server, and the window for the message opens on a positive answer.
TEST_F(ChatPanelTest, APrivateAddresseeIsCheckedFirst) {
    Open();
    TapTab(1);
    UI::Driver::Commands sent;
    Log::Capture log;
    ASSERT_TRUE(Tap(Part("Send")));
    EXPECT_TRUE(sent.Sent().empty()) << "an empty addressee is refused locally";
    ASSERT_TRUE(UI::Driver::TypeText(Part("Inp/Input"), "Bob"));
    ASSERT_TRUE(Tap(Part("Send")));
    EXPECT_EQ(sent.Fields("CheckAccExistsCommand"), R"({"who":"Bob"})");
    CheckAccExistsEvent none;
    // A negative answer means there is no such account, so the message window stays shut.
    none.ans = -1;
    none.Execute();
    EXPECT_FALSE(Part("MessageFor")->ActiveSelf());
    CheckAccExistsEvent found;
    // The event is given an answer but no name. The "Bob" in the window's heading is therefore the
    // name the panel kept from its own question.
    found.ans = 12;
    found.Execute();
    EXPECT_TRUE(log.Contains("OKOKOKTrue"));
    ASSERT_TRUE(Part("MessageFor")->ActiveSelf());
    EXPECT_EQ(Part("MessageFor/Nick")->GetComponent<UI::Text>()->text, "hard_chat_header_146 Bob");
    // Braces again, here in the private window, whose text must also reach the server unchanged.
    ASSERT_TRUE(UI::Driver::TypeText(Part("MessageFor/Input"), "{name} hi"));
    ASSERT_TRUE(Tap(Part("MessageFor/Send")));
    EXPECT_EQ(sent.Fields("SendChatCommand"), R"({"to":"Bob","message":"{name} hi","system":-1})");
    EXPECT_FALSE(Part("MessageFor")->ActiveSelf());
}

// Four notes that differ in one point each. The first is in order, the second comes from a player,
// the third has an amount that is not a number, and the fourth ends in a pair without its amount.
TEST_F(ChatPanelTest, OnlyTheServersNotesAreClaimedAndOnce) {
    Open();
    Receive({Msg(1, "System", "Anna", "hard_notifications_text_314#reward,89,2000"),
             Msg(2, "Bob", "Anna", "x#reward,431,1000"), Msg(3, "sYsTeM", "Anna", "broken#reward,89,x"),
             Msg(4, "System", "Anna", "half#reward,89,10,91")});
    TapTab(0);
    ASSERT_EQ(Lines().size(), 4u);
    EXPECT_TRUE(Item(0)->Find("Rewards/Reward0")->ActiveSelf());
    EXPECT_EQ(Item(0)->Find("Rewards/Reward0/Amount")->GetComponent<UI::Text>()->text, "2000");
    // A player's forged tag is still cut from the text, but it brings no reward icon.
    EXPECT_EQ(Lines()[1], "x");
    // In the last note the first pair, 89 and 10, would be complete, yet no icon appears: a
    // malformed list is refused as a whole, not used up to its fault.
    for (std::size_t i = 1; i < 4; ++i) EXPECT_FALSE(Item(i)->Find("Rewards/Reward0")->ActiveSelf()) << i;
    ASSERT_TRUE(Part("TakeAll")->ActiveSelf());
    const int coins = lobby->Jetoni;
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(Part("TakeAll")));
    // One claim for four notes shows that the other three are left out. The items are asked for
    // first, then the note is reported by its ID.
    EXPECT_EQ(sent.Sent(), (std::vector<std::string>{"AddItemsCommand", "FriendsCommand"}));
    EXPECT_EQ(sent.Fields("AddItemsCommand"), R"({"items":[[89,2000,0]]})");
    EXPECT_NE(sent.Fields("FriendsCommand").find("\"type\":6"), std::string::npos);
    EXPECT_NE(sent.Fields("FriendsCommand").find("\"msgId\":1"), std::string::npos);
    // Claiming sends commands and leaves the lobby's own count alone.
    EXPECT_EQ(lobby->Jetoni, coins);
    EXPECT_FALSE(Part("TakeAll")->GetComponent<UI::Button>()->interactable);
    UI::Driver::Commands again;
    // The single icon is a second way to claim. It must know about a claim made through the common
    // button.
    ASSERT_TRUE(Tap(Item(0)->Find("Rewards/Reward0")));
    EXPECT_TRUE(again.Sent().empty());
}

TEST_F(ChatPanelTest, AcceptingAFriendRequestAnswersAlertsAndDeletesTheNote) {
    Open();
    Receive({Msg(9, "Bob", "Anna", "Запрос в друзья#friend")});
    TapTab(0);
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(Item(0)->Find("AcceptFriend")));
    // The answer has to name the note by its ID, and the note is deleted right after it.
    EXPECT_EQ(sent.Sent(), (std::vector<std::string>{"FriendsCommand", "DeleteChatCommand"}));
    EXPECT_NE(sent.Fields("FriendsCommand").find(R"("char1":"Anna","char2":"Bob","type":1,"subtype":0,"msgId":9)"),
              std::string::npos)
        << sent.Fields("FriendsCommand");
    // Here force is true, unlike the delete from the trash button, which sends false.
    EXPECT_EQ(sent.Fields("DeleteChatCommand"), R"({"id":9,"force":true})");
    EXPECT_EQ(gui->AlertWindow->View->Code, 6);
    // The item stays in the list until the server confirms the deletion. Until then the disabled
    // button prevents a second answer.
    EXPECT_FALSE(Item(0)->Find("AcceptFriend")->GetComponent<UI::Button>()->interactable);
    Log::Capture log;
    DeleteChatEvent gone;
    gone.id = 9;
    gone.Execute();
    EXPECT_TRUE(log.Contains("wanna delete : 9"));
    EXPECT_TRUE(Lines().empty());
    // An ID that is not in the cache is logged and otherwise ignored, as the list may have lost
    // the message already.
    gone.id = 99;
    gone.Execute();
    EXPECT_TRUE(log.Contains("no message to delete, WHY"));
}

TEST_F(ChatPanelTest, GeneralMessagesAreDeletedOnlyByStaff) {
    Open();
    Receive({Msg(1, "Bob", "*", "spam")});
    EXPECT_FALSE(Item(0)->Find("Trash")->ActiveSelf());
    UI::Driver::Commands sent;
    // Called directly, past the hidden button, to show that the controller checks the right
    // itself.
    panel->DeleteMessage(1);
    EXPECT_TRUE(sent.Sent().empty());
    lobby->Staff = true;
    // The items were filled while Staff was still false, so the tab is filled again for the trash
    // button to appear.
    panel->GetCategory(2, false);
    ASSERT_TRUE(Tap(Item(0)->Find("Trash")));
    EXPECT_EQ(sent.Fields("DeleteChatCommand"), R"({"id":1,"force":false})");
}

TEST_F(ChatPanelTest, FriendListsFillTheGridAndTheAllySelection) {
    Open();
    // Read once, so that all friends' ages are measured from the same moment.
    const double now = WallClock::UtcNow();
    auto friendOf = [&](int id, double daysAgo) {
        auto f = std::make_shared<CompactEquip>();
        f->charid = id;
        f->name = "F" + std::to_string(id);
        // The extra minute puts each age just past a whole number of days. A friend of three days
        // is 3 days and 60 seconds old, so rounding cannot turn it into 2.
        f->lastlogin = Sys::DateTime::FromUnixSeconds(now - daysAgo * 86400.0 - 60);
        return f;
    };
    struct Case {
        int count;
        const char* header;
    };
    // The counts fall from 20 to 3 to 0, so each round must also hide rows that the one before had
    // filled.
    for (const Case c : {Case{20, "hard_chat_header_290 20/20"}, Case{3, "hard_chat_header_290 3/20"},
                         Case{0, "hard_chat_header_290 0/20"}}) {
        SCOPED_TRACE(c.count);
        std::vector<std::shared_ptr<CompactEquip>> list;
        for (int i = 0; i < c.count; ++i) list.push_back(friendOf(100 + i, i));
        UpdateFriendsEvent event(list);
        event.Execute();
        TapTab(3);
        EXPECT_EQ(Header(), c.header);
        Scene::Node* grid = Part("ContFriend");
        std::size_t rows = 0;
        for (std::size_t r = 0; r < grid->ChildCount(); ++r) rows += grid->Child(r)->ActiveSelf();
        // Two friends share a row and an odd one still needs its own: 20 give 10 rows, 3 give 2
        // and none gives 0.
        EXPECT_EQ(rows, static_cast<std::size_t>((c.count + 1) / 2));
        if (c.count == 3) {
            EXPECT_FALSE(grid->Child(1)->Child(1)->ActiveSelf()) << "odd: the last right entry hidden";
            EXPECT_EQ(grid->Child(0)->Child(0)->Find("Character/Character/Second")->GetComponent<UI::Text>()->text,
                      "Онлайн: 0 дней назад");
            EXPECT_TRUE(panel->HasFriend(101));
            EXPECT_FALSE(panel->HasFriend(7));
        }
        // The ally selection is filled by the same event, without being opened.
        Scene::Node* select = gui->FriendSelect->ViewNode();
        EXPECT_EQ(select->Find("full/noFriends")->ActiveSelf(), c.count == 0);
        if (c.count == 0) {
            EXPECT_EQ(select->Find("full/noFriends/Text")->GetComponent<UI::Text>()->text, "hard_battle_text_331");
        }
        if (c.count == 20) {
            Scene::Node* mess = select->Find("full/cont/mess");
            auto* recent = mess->Child(1)->Child(0);  // the third friend, two days ago
            auto* old = mess->Child(1)->Child(1);     // the fourth, three days ago
            // The limit for choosing an ally lies between these two. From three days on the entry
            // is refused and its line turns into a red warning with the number of days.
            EXPECT_TRUE(recent->GetComponent<Windows::UnoChar>()->canBeTaken);
            EXPECT_FALSE(old->GetComponent<Windows::UnoChar>()->canBeTaken);
            EXPECT_EQ(old->Find("Character/Character/Second")->GetComponent<UI::Text>()->text,
                      "<color=red> hard_battle_text_295 3 hard_battle_text_296</color>");
        }
    }
}

TEST_F(ChatPanelTest, DeletingAFriendAsksWithTheNameAsItIs) {
    Open();
    // A bare entry without a node is enough, since the question needs just its ID and name. The
    // name would be altered if the sentence were built with a formatter.
    Windows::UnoChar entry;
    entry.charID = 4;
    entry.nm = "{0}%s";
    panel->DeletePerc(entry);
    ASSERT_TRUE(Part("DeleteFriend")->ActiveSelf());
    EXPECT_EQ(Part("DeleteFriend/Text")->GetComponent<UI::Text>()->text, "Удалить {0}%s из друзей ?");
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(Part("DeleteFriend/Confirm")));
    EXPECT_NE(sent.Fields("FriendsCommand").find(R"("char1":"Anna","char2":"{0}%s","type":3)"), std::string::npos);
    EXPECT_FALSE(Part("DeleteFriend")->ActiveSelf());
}

TEST_F(ChatPanelTest, AFriendsDeleteButtonAsksAboutThatFriendAndAGridEntryIsNoAlly) {
    Open();
    std::vector<std::shared_ptr<CompactEquip>> list;
    // Two friends fill a single row. The second is used below, so a button tied to the first entry
    // by mistake would show F100 in the question.
    for (int id : {100, 101}) {
        auto f = std::make_shared<CompactEquip>();
        f->charid = id;
        f->name = "F" + std::to_string(id);
        f->lastlogin = Sys::DateTime::FromUnixSeconds(WallClock::UtcNow() - (id - 100) * 3600.0);
        list.push_back(f);
    }
    UpdateFriendsEvent(list).Execute();
    TapTab(3);
    ClientFrames(1);
    Scene::Node* second = Part("ContFriend")->Child(0)->Child(1);
    ASSERT_TRUE(second->Find("Delete")->ActiveSelf());
    ASSERT_TRUE(Tap(second->Find("Delete")));
    ASSERT_TRUE(Part("DeleteFriend")->ActiveSelf());
    EXPECT_EQ(Part("DeleteFriend/Text")->GetComponent<UI::Text>()->text, "Удалить F101 из друзей ?");
    // A press on the chat's own entry chooses no ally.
    second->GetComponent<Windows::UnoChar>()->Toggle();
    // The grid and the ally selection use the same entry component, so a toggle must be kept from
    // reaching the selection's list.
    EXPECT_TRUE(gui->FriendSelect->allies.empty());
}

// Follows a revenge from start to end: the protection runs, the server's answer ends it, an
// invitation is sent, and a granted one starts a search that finally creates the lobby.
TEST_F(ChatPanelTest, RobberyNotesCountDownAlikeAndTheRevengeSearchRunsTenSeconds) {
    Open();
    auto note = [&](int id, float left) {
        auto m = Msg(id, "Bob", "Anna", "robbed", 300);
        m->charo = std::make_shared<Models::Character>();
        m->charo->ID = 77;
        m->charo->Name = "Bob";
        m->tmRob = left;
        return m;
    };
    // Both notes name the same character but carry different times. Each shows 01:15: 75.4 less
    // one frame is still 75 whole seconds, and the 10 of the second note is not shown.
    Receive({note(1, 75.4f), note(2, 10)});
    TapTab(1);
    ClientFrames(1);
    ASSERT_EQ(Lines().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(Item(i)->Find("AtkButton/Timero")->GetComponent<UI::Text>()->text, "01:15") << i;
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(Item(0)->Find("AtkButton")));
    EXPECT_TRUE(sent.Sent().empty()) << "not before the protection ends";
    RobAnswerEvent refused;
    refused.ans = 1;
    refused.tm = 0;
    // Names the robber by the character's ID, with no time left, so the item changes from the
    // countdown to its battle sign.
    refused.over = 77;
    refused.Execute();
    ClientFrames(1);
    EXPECT_TRUE(Item(0)->Find("AtkButton/Batlo")->ActiveSelf());
    ASSERT_TRUE(Tap(Item(0)->Find("AtkButton")));
    EXPECT_EQ(sent.Fields("InviteRevanshCommand"), R"({"charId":77,"typo":1,"nm":"Bob"})");
    gui->ArenaWindow->ArenaCards = 2;
    // This answer names no character, so the 77 sent at the end is the one the panel has kept.
    RobAnswerEvent go;
    go.ans = 0;
    go.Execute();
    EXPECT_TRUE(Part("Robbing")->ActiveSelf());
    Seconds(5);
    // A little under five of the ten seconds are left, and the whole part of that is shown.
    EXPECT_EQ(Part("Robbing/Timero")->GetComponent<UI::Text>()->text, "4");
    Seconds(5.1);
    EXPECT_FALSE(Part("Robbing")->ActiveSelf());
    EXPECT_EQ(sent.Fields("CreateLobbyCommand"), R"({"char1":5,"char2":77})");
    EXPECT_EQ(sent.Fields("ArenaCardCommand"), R"({"prototype":0,"option":-1})");
    // One of the two cards is spent on the search.
    EXPECT_EQ(gui->ArenaWindow->ArenaCards, 1);
}

TEST_F(ChatPanelTest, ClosingForgetsThePositionsAndBringsTheCounterBack) {
    Open();
    ASSERT_TRUE(Tap(Part("Close")));
    EXPECT_FALSE(panel->IsShown());
    // The value -1 stands for no remembered position, so the next opening does not return to the
    // old place.
    EXPECT_EQ(panel->lastPos[2], -1);
    EXPECT_TRUE(gui->BattleChatAlwaysWidget->IsShown());
    EXPECT_FALSE(gui->BattleChatMiniWidget->isChatPanelOpen);
}

TEST_F(ChatPanelTest, AnItemsButtonsReplyRequestFriendsAndRefuseARevengeLocally) {
    Open();
    // A negative amount, which the item shows without its sign.
    auto robbed = Msg(3, "Bob", "Anna", "robbed", -120);
    robbed->charo = std::make_shared<Models::Character>();
    robbed->charo->ID = 77;
    Receive({Msg(1, "Bob", "Anna", "hi Anna"), robbed});
    TapTab(1);
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Item(0)->Find("TextInfo/Nickname")->GetComponent<UI::Text>()->text, "Bob >> Anna");
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(Item(0)->Find("InviteParty")));
    // A new request refers to no note, hence the -1, and has type 0 where accepting sends 1.
    EXPECT_NE(sent.Fields("FriendsCommand").find(R"("char1":"Anna","char2":"Bob","type":0,"subtype":0,"msgId":-1)"),
              std::string::npos);
    EXPECT_EQ(gui->AlertWindow->View->Code, 5);
    ASSERT_TRUE(Tap(Item(0)->Find("Answer")));
    EXPECT_EQ(Part("MessageFor/Nick")->GetComponent<UI::Text>()->text, "hard_chat_header_146 Bob");
    ASSERT_TRUE(Tap(Part("MessageFor/Close")));
    EXPECT_EQ(Item(1)->Find("Change")->GetComponent<UI::Text>()->text, "120");
    // With no cards to spend the tap ends in a popup, and the server is not asked.
    gui->ArenaWindow->ArenaCards = -1;
    ASSERT_TRUE(Tap(Item(1)->Find("AtkButton")));
    EXPECT_EQ(Part("Errorer/Popup/Text")->GetComponent<UI::Text>()->text, "hard_chat_popup_7");
    EXPECT_FALSE(sent.Contains("InviteRevanshCommand"));
}

TEST_F(ChatPanelTest, TheServersNameReadsSystemaOnlyOutsideEnglish) {
    Open();
    struct Case {
        const char* language;
        const char* sender;
        const char* shown;
    };
    // The name is matched whole and without regard to case: "system" is translated, "Systems" is
    // not. In English the name stays just as it was sent, capitals included.
    const Case cases[] = {{"ru", "System", "Система"}, {"ru", "system", "Система"}, {"en", "SYSTEM", "SYSTEM"},
                          {"ru", "Systems", "Systems"}};
    // Each message needs an ID of its own, or it would be taken for a copy of the one before.
    // Earlier notes stay in the list, so the newest is its last item.
    int id = 1;
    for (const auto& c : cases) {
        lobby->SetLanguage(c.language);
        Receive({Msg(id++, c.sender, "Anna", "note#infobad")});
        TapTab(0);
        EXPECT_EQ(Item(Lines().size() - 1)->Find("TextInfo/Nickname")->GetComponent<UI::Text>()->text, c.shown)
            << c.language << " " << c.sender;
    }
}

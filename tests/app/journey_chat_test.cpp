// The chat as two players meet in it: A through the real client, only by
// taps, typing and frames; B a peer of its own over TCP, signed in with its
// own nickname and secret, sending commands and keeping what it receives.

#include "tests/app/town_journey.h"

#include "matchmaking/messages/chat.h"
#include "matchmaking/messages/friends.h"
#include "platform/db/db.h"
#include "platform/loop/wall_clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"
#include "tests/support/database_fixture.h"
#include "tests/support/event_peer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using TownSteps::At;

constexpr const char* Chat = "AppController/Canvas/Windows/BattleChatPanel";
constexpr const char* Strip = "AppController/Canvas/Widgets/BattleChatMini/Heads";
constexpr const char* Counter = "AppController/Canvas/Overlay/BattleChatAlways/Open";
constexpr const char* StripPrefix = "<color=#C5CCC9>";

std::size_t Count(const UI::Driver::Commands& sent, const char* name) {
    return static_cast<std::size_t>(std::count(sent.Sent().begin(), sent.Sent().end(), name));
}

// The newest general line of the seed: long enough for the strip's cut,
// in letters of two bytes each.
std::string LongLine(const std::string& name) {
    std::string line = name + " older 20 ";
    for (int i = 0; i < 40; ++i) line += "ж";
    return line;
}

// Rows written as if other players and the server had sent them before:
// the general lines name the character, as the database is shared with
// earlier runs; the newest is the long one.
void SeedChat(const std::string& name) {
    std::string why;
    auto db = TestDb::GameServerDatabase(&why);
    ASSERT_TRUE(db) << why;
    // A run just before left general lines of its own: the seed's must all
    // be newer, or they would share the pages.
    const auto quiet = [&] {
        std::int64_t since = 1000;
        db->Execute("SELECT TIMESTAMPDIFF(SECOND, MAX(datetime), NOW()) FROM chat_chatmessage WHERE reciever = '*'",
                    {}, [&](const Db::Row& row) {
                        if (!Db::IsNull(row.At(0))) since = std::stoll(Db::ToText(row.At(0)));
                    });
        return since > 23;
    };
    for (int i = 0; i < 300 && !quiet(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(quiet()) << "general lines keep coming";
    for (int i = 1; i <= 20; ++i) {
        const std::string text = i == 20 ? LongLine(name) : name + " older " + std::to_string(i);
        ASSERT_TRUE(db->Execute("INSERT INTO chat_chatmessage (datetime, text, sender, reciever) "
                                "VALUES (NOW() - INTERVAL ? SECOND, ?, 'Oldtimer', '*')",
                                {Db::Value(std::int64_t{23 - i}), Db::Value(text)})
                        .Ok);
    }
    ASSERT_TRUE(db->Execute("INSERT INTO chat_chatmessage (datetime, text, sender, reciever, fromSystem) "
                            "VALUES (NOW() - INTERVAL 2 SECOND, 'hard_notifications_text_314#reward,89,2000', "
                            "'System', ?, 1)",
                            {Db::Value(name)})
                    .Ok);
}

std::int64_t MessageId(const std::string& text) {
    auto db = TestDb::GameServerDatabase();
    std::int64_t id = -1;
    if (db)
        db->Execute("SELECT MAX(id) FROM chat_chatmessage WHERE text = ?", {Db::Value{text}},
                    [&](const Db::Row& row) { id = std::stoll(Db::ToText(row.At(0))); });
    return id;
}

// The window's message items now on screen.
std::vector<Scene::Node*> Items() {
    std::vector<Scene::Node*> items;
    Scene::Node* content = UI::Driver::Find(At(Chat, "Scroll/Viewport/Content"));
    for (std::size_t i = 0; content && i < content->ChildCount(); ++i) {
        Scene::Node* item = content->Child(i);
        if (!item->IsDestroyQueued() && item->ActiveSelf()) items.push_back(item);
    }
    return items;
}

std::string TextOf(Scene::Node* node) {
    auto* text = node ? node->GetComponent<UI::Text>() : nullptr;
    return text ? text->text : std::string();
}

Scene::Node* Item(const std::string& line) {
    for (auto* item : Items())
        if (TextOf(item->Find("TextInfo/LastMessage")) == line) return item;
    return nullptr;
}

bool Shown(Scene::Node* node) { return node && node->ActiveInHierarchy(); }

// Whether the item overlaps the list's visible part.
bool InView(Scene::Node* item) {
    auto* viewport = UI::RectTransform::Of(UI::Driver::Find(At(Chat, "Scroll/Viewport")));
    auto* rect = UI::RectTransform::Of(item);
    if (!viewport || !rect) return false;
    UI::Vec3 view[4], own[4];
    viewport->GetWorldCorners(view);
    rect->GetWorldCorners(own);
    return own[1].y > view[0].y && own[0].y < view[1].y;
}

Scene::Node* Named(Scene::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->Name() == name) return root;
    for (std::size_t i = 0; i < root->ChildCount(); ++i)
        if (auto* found = Named(root->Child(i), name)) return found;
    return nullptr;
}

// The shop's coin counter, which follows the coins while the shop is closed.
std::string CoinCounter() {
    return TextOf(Named(UI::Driver::Find("AppController/Canvas/Widgets/Shop/Header/Coins"), "CountText"));
}

class ChatJourney : public TownJourney {
protected:
    void TearDown() override {
        if (b) b->StopClient();
        TownJourney::TearDown();
    }
    // B: a player of its own over TCP, with its own nickname and secret.
    void SignUpB() {
        bName = FreshName("Bee");
        b = EventPeer::OverTcp(server.Port());
        const std::string failed = b->SignUp(bName, "a-long-secret-of-" + bName + "-0123456789abcdef0123456789abcdef",
                                             "Knight", [this](const std::function<bool()>& done) {
                                                 return WaitUntil(done, "the other player's answer", 60);
                                             });
        ASSERT_EQ(failed, "") << State();
    }
    void BSays(const std::string& text) {
        SendChatCommand say;
        say.to = name;
        say.message = text;
        b->Send(say);
    }
    // Whether B was told of a message of A's with the text.
    bool BHeard(const std::string& text) const {
        for (const auto& e : b->All<ReceiveChatEvent>())
            for (const auto& m : e->messages)
                if (m && m->Sender == name && m->Message == text) return true;
        return false;
    }
    // A player taps the counter again while the town is still settling.
    void OpenChat() {
        for (int attempt = 0; attempt < 5 && !Active(Chat); ++attempt) {
            ASSERT_TRUE(Tap(Counter));
            Run(1);
        }
        ASSERT_TRUE(WaitFor(Chat, 10)) << "a tap on the counter opens the chat";
    }

    std::unique_ptr<EventPeer> b;
    std::string bName;
};

}  // namespace

TEST_F(ChatJourney, TwoPlayersMeetInTheChatWhereNotesAreClaimedAndAFriendIsMade) {
    CreateCharacter("Chat");
    if (HasFatalFailure()) return;
    // Past the tutorial's chest step, whose dimmed town would take the taps.
    GrantStatistic(name, "totalChestsOpened", 1);
    SeedChat(name);
    SignUpB();
    if (HasFatalFailure()) return;
    const std::int64_t gold = TownSteps::StoredGold(name);
    const auto coins = [&] {
        return TownSteps::StoredNumber(
            "SELECT COALESCE(SUM(i.amount), 0) FROM item_item i JOIN character_character c ON c.id = i.character_id "
            "WHERE c.name = ? AND i.prototype_id = 431",
            name);
    };
    const std::int64_t coinsBefore = coins();

    UI::Driver::Commands sent;
    EnterTheTown();
    if (HasFatalFailure()) return;

    // The strip: the last three general lines, the newest cut to 60 characters.
    ASSERT_TRUE(WaitText(At(Strip, "Line2"), "older 20", 20));
    const std::string prefix = std::string(StripPrefix) + "Oldtimer</color>:  ";
    EXPECT_EQ(Text(At(Strip, "Line0")), prefix + name + " older 18");
    EXPECT_EQ(Text(At(Strip, "Line1")), prefix + name + " older 19");
    std::string cut = prefix + name + " older 20 ";
    for (std::size_t letters = 60 - cut.size(); letters > 0; --letters) cut += "ж";
    EXPECT_EQ(Text(At(Strip, "Line2")), cut + "...");

    // B's private message raises A's counter at its next ask. The counter
    // counts from the second the town opened, and stored times are whole
    // seconds: B writes in a later one, as a player would.
    const std::string badge = At(Counter, "Badge");
    const double opened = WallClock::UtcNow();
    ASSERT_TRUE(WaitUntil(
        [&] { return Count(sent, "MessagesTimeCommand") >= 2 && WallClock::UtcNow() > opened + 1.5; },
        "the counter's asks", 20));
    EXPECT_FALSE(Active(badge)) << "nothing new since the town opened";
    BSays("hello from B");
    // The counter asks every 3 s, so the badge follows within about that.
    ASSERT_TRUE(WaitFor(badge, 4, Until::ClientTimer));
    EXPECT_EQ(Text(At(Counter, "Badge/NewMessages")), "1");

    // The badge opens the chat on its general tab with the latest page.
    OpenChat();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(Active(At(Chat, "Headers/Party/IsActive")));
    EXPECT_EQ(Text(At(Chat, "Header")), "Текст «hard_chat_header_287»");
    ASSERT_TRUE(WaitUntil([&] { return Item(LongLine(name)) != nullptr; }, "the general chat's latest page", 20));
    EXPECT_EQ(Item(name + " older 5"), nullptr) << "only the latest page at first";
    ASSERT_NE(Item(name + " older 6"), nullptr);

    // Pulled down at the top: one request from the lowest ID, none more
    // while it is answered, then the older page with the list held in place.
    Scene::Node* scroll = UI::Driver::Find(At(Chat, "Scroll"));
    ASSERT_TRUE(UI::Driver::Drag(scroll, {0, -6000}, 20));
    ASSERT_TRUE(WaitUntil([&] { return Count(sent, "RequestChatNextCommand") >= 1; }, "the older page's request", 20));
    EXPECT_EQ(sent.Fields("RequestChatNextCommand"), "{\"last\":" + std::to_string(MessageId(name + " older 6")) + "}");
    ASSERT_TRUE(UI::Driver::Drag(scroll, {0, -6000}, 3));
    ASSERT_TRUE(WaitUntil([&] { return Item(name + " older 1") != nullptr; }, "the older page", 30));
    EXPECT_EQ(Count(sent, "RequestChatNextCommand"), 1u);
    Run(0.5);
    EXPECT_TRUE(InView(Item(name + " older 6"))) << "the old top stays in sight";

    // Sending: the text as typed reaches B; a second send within 5 s sends
    // nothing and the button shows its cool-down until then.
    const std::string input = At(Chat, "Inp/Input");
    const std::string said = "Привет {0} %s";
    ASSERT_TRUE(Type(input, said));
    ASSERT_TRUE(Tap(At(Chat, "Send")));
    EXPECT_EQ(sent.Fields("SendChatCommand"), R"({"to":"*","message":"Привет {0} %s","system":-1})");
    ASSERT_TRUE(Type(input, "again"));
    ASSERT_TRUE(Tap(At(Chat, "Send")));
    EXPECT_EQ(Count(sent, "SendChatCommand"), 1u);
    const std::string disabled = At(Chat, "Send/Image/Disabled");
    EXPECT_TRUE(Active(disabled));
    Run(4);
    EXPECT_TRUE(Active(disabled)) << "the cool-down lasts 5 s";
    EXPECT_TRUE(WaitGone(disabled, 2, Until::ClientTimer));
    ASSERT_TRUE(WaitUntil([&] { return BHeard(said); }, "B gets the text verbatim", 30));
    ASSERT_TRUE(WaitUntil([&] { return Item(said) != nullptr; }, "A's own message in the panel", 30));
    EXPECT_TRUE(WaitText(At(Strip, "Line2"), StripPrefix + name + "</color>:  " + said, 30)) << "and in the strip";

    // B's notes: a player's "#reward" text and a friend request.
    BSays("x#reward,431,1000");
    FriendsCommand ask;
    ask.char2 = name;
    ask.type = 0;
    b->Send(ask);
    ASSERT_TRUE(Tap(At(Chat, "Headers/Personal")));
    const std::string request = "Запрос в друзья";
    ASSERT_TRUE(WaitUntil([&] { return Item("x") && Item(request); }, "B's notes", 30));
    Scene::Node* note = Item("Текст «hard_notifications_text_314»");
    ASSERT_NE(note, nullptr) << State();
    EXPECT_TRUE(Shown(note->Find("Rewards/Reward0")));
    EXPECT_EQ(TextOf(note->Find("Rewards/Reward0/Amount")), "2000");
    EXPECT_FALSE(Shown(note->Find("Rewards/Reward1")));
    Scene::Node* caption = Item("x");
    for (const char* icon : {"Rewards/Reward0", "Rewards/Reward1", "Rewards/Reward2"})
        EXPECT_FALSE(Shown(caption->Find(icon))) << "a player's note is a caption only: " << icon;
    Scene::Node* friendNote = Item(request);
    EXPECT_TRUE(Shown(friendNote->Find("AcceptFriend")));
    EXPECT_TRUE(Shown(friendNote->Find("DeclineFriend")));

    // Take-all claims the server's note alone, once.
    const std::string coinCounter = CoinCounter();
    EXPECT_EQ(coinCounter, std::to_string(coinsBefore));
    const std::size_t marks = Count(sent, "FriendsCommand");
    ASSERT_TRUE(Tap(At(Chat, "TakeAll")));
    EXPECT_EQ(Count(sent, "AddItemsCommand"), 1u);
    EXPECT_EQ(sent.Fields("AddItemsCommand"), R"({"items":[[89,2000,0]]})");
    EXPECT_EQ(Count(sent, "FriendsCommand"), marks + 1);
    const std::string mark = sent.Fields("FriendsCommand");
    EXPECT_NE(mark.find("\"type\":6"), std::string::npos) << mark;
    EXPECT_NE(mark.find("\"msgId\":" + std::to_string(MessageId("hard_notifications_text_314#reward,89,2000"))),
              std::string::npos)
        << mark;
    note = Item("Текст «hard_notifications_text_314»");
    ASSERT_NE(note, nullptr);
    EXPECT_NE(UI::Driver::Dump(note->Find("Rewards/Reward0")).find("alpha=0.50"), std::string::npos) << "dimmed";
    ASSERT_TRUE(WaitText("AppController/Canvas/Widgets/Resources/GoldText", std::to_string(gold + 2000), 30));
    EXPECT_EQ(TownSteps::StoredGold(name), gold + 2000);
    EXPECT_EQ(coins(), coinsBefore) << "B's text credits no coins";
    EXPECT_EQ(CoinCounter(), coinCounter) << "nor does the gold note";
    ASSERT_TRUE(Tap(At(Chat, "TakeAll")));
    Run(1);
    EXPECT_EQ(Count(sent, "AddItemsCommand"), 1u) << "a second claim sends nothing";

    // Accepting B's request: the answer, the alert, the note gone, then the
    // friends tab with B.
    ASSERT_TRUE(Tap(At(Chat, "Headers/Personal")));
    friendNote = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (friendNote = Item(request)) != nullptr; }, "the request", 10));
    ASSERT_TRUE(UI::Driver::Tap(friendNote->Find("AcceptFriend")));
    const std::string accepted = sent.Fields("FriendsCommand");
    EXPECT_NE(accepted.find("\"type\":1"), std::string::npos) << accepted;
    EXPECT_NE(accepted.find("\"char2\":\"" + bName + "\""), std::string::npos) << accepted;
    EXPECT_TRUE(WaitUntil(
        [] {
            Scene::Node* alert = Named(UI::Driver::Find("AppController/Canvas"), "Alert");
            return Shown(alert) && TextOf(alert->Find("Popup/Text")) == "Текст «hard_chat_popup_291»";
        },
        "alert 6", 10));
    EXPECT_TRUE(sent.Contains("DeleteChatCommand"));
    EXPECT_TRUE(WaitUntil([&] { return Item(request) == nullptr; }, "the request's note gone", 30));
    ASSERT_TRUE(WaitUntil([&] { return b->Last<UpdateFriendsEvent>() != nullptr; }, "B told of the friendship", 30));
    ASSERT_TRUE(Tap(At(Chat, "Headers/Battle")));
    EXPECT_TRUE(WaitText(At(Chat, "Header"), "Текст «hard_chat_header_290» 1/20", 30));
    const std::string entry = At(Chat, "ContFriend/Row0/Entry0/Character/Character/");
    EXPECT_TRUE(WaitText(entry + "First", bName, 10));
    EXPECT_EQ(Text(entry + "Second"), "Онлайн: 0 дней назад");
    EXPECT_FALSE(Active(At(Chat, "ContFriend/Row0/Entry1"))) << "one friend, one entry";
}

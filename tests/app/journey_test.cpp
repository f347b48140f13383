// Journeys of a player through the real client against the real server over
// TCP: only taps, typing and frames, as on a device.

#include "tests/support/journey.h"

#include "platform/db/db.h"
#include "platform/random/random.h"
#include "platform/ui/widgets.h"
#include "tests/support/database_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* Popup = "AppController/Canvas/System/Popup";
constexpr const char* Login = "AppController/Canvas/System/Login";
constexpr const char* Creation = "Creation/CharCreation";
constexpr const char* Selection = "Creation/CharSelection";
constexpr const char* Figure = "AppController/Units/0";

std::string At(const char* root, const std::string& rest) { return std::string(root) + "/" + rest; }

// What the figure wears: its slots' attachments, whatever idle it plays.
std::string Dress() {
    const std::string dump = UI::Driver::Dump(UI::Driver::Find(Figure));
    const auto at = dump.find("slots=");
    return at == std::string::npos ? std::string() : dump.substr(at, dump.find('\n', at) - at);
}

// The look alone: the dress without the outfit, which the creation panel
// shows on every new figure.
std::string Look() {
    const std::string dress = Dress();
    std::string out;
    std::size_t at = dress.find('{');
    while (at != std::string::npos && at + 1 < dress.size()) {
        const std::size_t end = std::min(dress.find(',', at + 1), dress.find('}', at + 1));
        const std::string entry = dress.substr(at + 1, end - at - 1);
        if (entry.find("=body/") == std::string::npos) out += entry + ",";
        at = end == std::string::npos || dress[end] == '}' ? std::string::npos : end;
    }
    return out;
}

// A name nobody in the shared database has taken yet.
std::string FreshName(const char* prefix) {
    std::string name = prefix;
    for (int i = 0; i < 5; ++i) name += static_cast<char>('a' + Random::Shared().Range(0, 26));
    return name;
}

class Journeys : public Journey {
protected:
    // A fresh device asks for the terms first; a known one signs in at once.
    void SignInAsGuest(bool fresh) {
        if (fresh) {
            ASSERT_TRUE(Tap(At(Popup, "Yes")));
        }
        ASSERT_TRUE(Tap(At(Login, "ConfirmAsGuest")));
    }
    // The creation panel: a class, a look, a name, Create. The figure's
    // dress of the chosen look is kept in look.
    void CreateCharacter(const std::string& name) {
        ASSERT_TRUE(WaitFor(Creation));
        ASSERT_TRUE(Tap(At(Creation, "Classes/Class1")));
        className = Text(At(Creation, "ClassName"));
        ASSERT_TRUE(Tap(At(Creation, "Options/Option3/Next")));
        ASSERT_TRUE(WaitFor(Figure));
        look = Look();
        EXPECT_NE(look, "") << "the figure shows a face and hair";
        ASSERT_TRUE(Type(At(Creation, "InputField"), name));
        ASSERT_TRUE(Tap(At(Creation, "Create")));
    }
    // A new character's intro video, skipped.
    void SkipIntro() {
        ASSERT_TRUE(Tap("AppController/Canvas/Overlay/Video/ButtonClose"));
        ASSERT_TRUE(WaitGone("AppController/Canvas/Overlay/Video"));
    }
    std::string look;
    // The caption of the class chosen at creation.
    std::string className;
};

TEST_F(Journeys, ANewPlayerCreatesACharacterAndStartsTheFirstLevel) {
    StartClient();
    SignInAsGuest(true);
    ASSERT_TRUE(WaitFor(Creation));
    EXPECT_FALSE(Active(At(Creation, "Back"))) << "a new account has nothing to go back to";
    ASSERT_TRUE(WaitFor(Figure));
    // Each class once: its description and its figure.
    const std::string description = At(Creation, "Description");
    ASSERT_TRUE(Tap(At(Creation, "Classes/Class1")));
    const std::string knight = Text(description);
    ASSERT_TRUE(Tap(At(Creation, "Classes/Class0")));
    EXPECT_NE(Text(description), knight);
    EXPECT_NE(Text(At(Creation, "ClassName")), "");
    ASSERT_TRUE(WaitFor(Figure));
    // A locked class shows its hint and keeps the choice.
    ASSERT_TRUE(Tap(At(Creation, "Classes/Class2")));
    EXPECT_NE(Text(description), knight);
    // A look option steps and the figure is dressed anew.
    const std::string caption = Text(At(Creation, "Options/Option3/Text"));
    const std::string before = Dress();
    ASSERT_TRUE(Tap(At(Creation, "Options/Option3/Next")));
    EXPECT_NE(Text(At(Creation, "Options/Option3/Text")), caption);
    EXPECT_NE(Dress(), before);
    ASSERT_TRUE(Tap(At(Creation, "Randomize")));
    ASSERT_TRUE(WaitFor(Figure));
    // The name filter keeps letters and digits only.
    const std::string name = FreshName("Hero");
    ASSERT_TRUE(Type(At(Creation, "InputField"), name + "!"));
    EXPECT_EQ(Text(At(Creation, "InputField")), name);
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(At(Creation, "Create")));
    EXPECT_TRUE(sent.Contains("AddCharCommand"));
    SkipIntro();
    // The first story level: its room, the hero and the battle HUD.
    ASSERT_TRUE(WaitFor("Room/Room1"));
    ASSERT_TRUE(WaitFor("AppController/Units/1"));
    EXPECT_NE(Text("AppController/Units/1/BillboardRoot/Billboard/Name").find(name), std::string::npos);
    ASSERT_TRUE(WaitFor("AppController/Canvas/Widgets/BattleSkills/Content/BattleSkill"));
    EXPECT_TRUE(Active("AppController/Canvas/Widgets/BattleSkills/Joystick"));
    EXPECT_TRUE(Active("AppController/Canvas/Widgets/Pve"));
}

TEST_F(Journeys, AReturningPlayerSeesItsCardAndPlays) {
    StartClient();
    SignInAsGuest(true);
    const std::string name = FreshName("Back");
    CreateCharacter(name);
    SkipIntro();
    StopClient();
    // The character has played the tutorial's first chapter: the town opens.
    GrantStatistic(name, "G1", 8);

    // The same device again: its kept secret signs it in.
    StartClient();
    SignInAsGuest(false);
    ASSERT_TRUE(WaitFor(Selection));
    ASSERT_TRUE(WaitFor(At(Selection, "Play")));
    const std::string card = At(Selection, "Content/Slot0/");
    EXPECT_EQ(Text(card + "Name"), name);
    EXPECT_NE(className, "");
    EXPECT_EQ(Text(card + "Class"), className) << "the card names the class chosen at creation";
    EXPECT_EQ(Text(card + "Level"), "1");
    const std::string power = StoredCardPower(name);
    ASSERT_NE(power, "");
    // The equipment's share comes with the compact record, a little later.
    EXPECT_TRUE(WaitUntil([&] { return Text(card + "Power") == power; }, "the stored character's power", 10))
        << Text(card + "Power") << " against " << power;
    EXPECT_FALSE(Active(card + "Delete")) << "a single character cannot be deleted";
    EXPECT_FALSE(Active(At(Selection, "Content/Slot1")));
    ASSERT_TRUE(WaitFor(Figure));
    EXPECT_EQ(Look(), look) << "the selection shows the look chosen at creation";
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(At(Selection, "Play")));
    EXPECT_NE(sent.Fields("SelectCharCommand").find("\"" + name + "\""), std::string::npos)
        << sent.Fields("SelectCharCommand");
    // The lobby a second later, with its town.
    ASSERT_TRUE(WaitGone(Selection));
    ASSERT_TRUE(WaitFor("Lobby/LayerFront/Blacksmith"));
    EXPECT_TRUE(Active("Lobby/LayerBack/Arena"));
    EXPECT_FALSE(Active(Figure)) << "the town shows no preview";
    // The character card opens the character screen with the figure in the
    // chosen look, even when the tap comes before the character's data;
    // back in the town it goes again.
    ASSERT_TRUE(Tap("AppController/Canvas/Widgets/Character/CharacterButton"));
    ASSERT_TRUE(WaitFor(Figure));
    EXPECT_TRUE(WaitUntil([&] { return Look() == look; }, "the character screen's figure in the chosen look: " + look));
    ASSERT_TRUE(Tap("AppController/Canvas/Widgets/Back/BackButton"));
    ASSERT_TRUE(WaitGone(Figure));
}

TEST_F(Journeys, ASecondCharacterJoinsTheSelectionAndOneIsDeleted) {
    StartClient();
    SignInAsGuest(true);
    const std::string one = FreshName("One");
    CreateCharacter(one);
    SkipIntro();
    StopClient();
    StartClient();
    SignInAsGuest(false);
    // The creation panel and back again.
    ASSERT_TRUE(Tap(At(Selection, "NewCharacter")));
    ASSERT_TRUE(WaitFor(Creation));
    ASSERT_TRUE(WaitGone(Selection));
    ASSERT_TRUE(Tap(At(Creation, "Back")));
    ASSERT_TRUE(WaitFor(Selection));
    ASSERT_TRUE(Tap(At(Selection, "NewCharacter")));
    const std::string two = FreshName("Two");
    CreateCharacter(two);
    // A creation starts the new character's first level; the next start of
    // the device shows both cards.
    SkipIntro();
    StopClient();
    StartClient();
    SignInAsGuest(false);
    ASSERT_TRUE(WaitFor(At(Selection, "Content/Slot1")));
    EXPECT_EQ(Text(At(Selection, "Content/Slot0/Name")), one);
    EXPECT_EQ(Text(At(Selection, "Content/Slot1/Name")), two);
    EXPECT_TRUE(Active(At(Selection, "Content/Slot0/Delete")));
    EXPECT_TRUE(Active(At(Selection, "NewCharacter")));
    // The first card is selected; the preview follows each tap.
    EXPECT_TRUE(Active(At(Selection, "Content/Slot0/ActivePortret")));
    EXPECT_EQ(Text(At(Selection, "First")) + Text(At(Selection, "Second")), one);
    const std::string first = Dress();
    ASSERT_TRUE(Tap(At(Selection, "Content/Slot1")));
    EXPECT_EQ(Text(At(Selection, "First")) + Text(At(Selection, "Second")), two);
    EXPECT_TRUE(Active(At(Selection, "Content/Slot1/ActivePortret")));
    EXPECT_FALSE(Active(At(Selection, "Content/Slot0/ActivePortret")));
    ASSERT_TRUE(WaitFor(Figure));
    const std::string second = Dress();
    EXPECT_NE(second, "");
    ASSERT_TRUE(Tap(At(Selection, "Content/Slot0")));
    EXPECT_EQ(Dress(), first);
    // Delete the second through its card and the question, confirmed twice.
    ASSERT_TRUE(Tap(At(Selection, "Content/Slot1/Delete")));
    ASSERT_TRUE(WaitText(At(Selection, "DeletePerc/Reset/Text"), two));
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(At(Selection, "DeletePerc/Reset/Bottom/Yes")));
    EXPECT_FALSE(sent.Contains("DeleteCharCommand")) << "the first press only arms the question";
    ASSERT_TRUE(Tap(At(Selection, "DeletePerc/Reset/Bottom/Yes")));
    EXPECT_NE(sent.Fields("DeleteCharCommand").find("\"" + two + "\""), std::string::npos)
        << sent.Fields("DeleteCharCommand");
    ASSERT_TRUE(WaitGone(At(Selection, "Content/Slot1")));
    EXPECT_FALSE(Active(At(Selection, "DeletePerc")));
    EXPECT_EQ(Text(At(Selection, "Content/Slot0/Name")), one);
    EXPECT_FALSE(Active(At(Selection, "Content/Slot0/Delete")));
}

}  // namespace

namespace {

constexpr const char* ChatWindow = "AppController/Canvas/Windows/BattleChatPanel";

// Rows written as if other players and the server had sent them just
// before; the general lines name the character, as the database is shared
// with earlier runs.
void SeedChat(const std::string& name) {
    std::string why;
    auto db = TestDb::GameServerDatabase(&why);
    ASSERT_TRUE(db) << why;
    for (int i = 1; i <= 20; ++i)
        ASSERT_TRUE(db->Execute("INSERT INTO chat_chatmessage (datetime, text, sender, reciever) "
                                "VALUES (NOW() - INTERVAL ? SECOND, ?, 'Oldtimer', '*')",
                                {Db::Value(std::int64_t{21 - i}), Db::Value(name + " older " + std::to_string(i))})
                        .Ok);
    ASSERT_TRUE(db->Execute("INSERT INTO chat_chatmessage (datetime, text, sender, reciever, fromSystem) "
                            "VALUES (NOW(), 'hard_notifications_text_314#reward,89,2000', 'System', ?, 1)",
                            {Db::Value(name)})
                    .Ok);
    ASSERT_TRUE(db->Execute("INSERT INTO chat_chatmessage (datetime, text, sender, reciever) "
                            "VALUES (NOW(), 'x#reward,431,1000', 'Bobby', ?)",
                            {Db::Value(name)})
                    .Ok);
}

std::vector<std::string> ChatLines() {
    std::vector<std::string> lines;
    Scene::Node* content = UI::Driver::Find(std::string(ChatWindow) + "/Scroll/Viewport/Content");
    for (std::size_t i = 0; content && i < content->ChildCount(); ++i) {
        Scene::Node* item = content->Child(i);
        if (item->IsDestroyQueued()) continue;
        if (auto* text = item->Find("TextInfo/LastMessage")->GetComponent<UI::Text>()) lines.push_back(text->text);
    }
    return lines;
}

bool HasLine(const std::string& line) {
    const auto lines = ChatLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST_F(Journeys, APlayerReadsPagesSendsAndClaimsInTheChat) {
    StartClient();
    SignInAsGuest(true);
    const std::string name = FreshName("Chat");
    CreateCharacter(name);
    SkipIntro();
    StopClient();
    GrantStatistic(name, "G1", 8);
    SeedChat(name);

    StartClient();
    SignInAsGuest(false);
    ASSERT_TRUE(Tap(At(Selection, "Play")));
    ASSERT_TRUE(WaitFor("Lobby/LayerFront/Blacksmith"));
    // The strip: the last lines without notices, each cut to 60 characters.
    const std::string strip = "AppController/Canvas/Widgets/BattleChatMini/Heads/";
    ASSERT_TRUE(WaitUntil([&] { return !Text(strip + "Line2").empty(); }, "the lobby strip's lines", 10));
    for (const char* line : {"Line0", "Line1", "Line2"}) {
        EXPECT_EQ(Text(strip + line).find("#reward"), std::string::npos) << Text(strip + line);
        EXPECT_LE(Text(strip + line).size(), 63u);
    }
    // A private message after the counter's start raises its badge.
    {
        auto db = TestDb::GameServerDatabase();
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->Execute("INSERT INTO chat_chatmessage (datetime, text, sender, reciever) "
                                "VALUES (NOW() + INTERVAL 1 SECOND, 'hi there', 'Bobby', ?)",
                                {Db::Value(name)})
                        .Ok);
    }
    // The unread counter asks within a few seconds; its badge opens the chat.
    const std::string badge = "AppController/Canvas/Overlay/BattleChatAlways/Open/Badge";
    ASSERT_TRUE(WaitFor(badge, 6));
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap("AppController/Canvas/Overlay/BattleChatAlways/Open"));
    ASSERT_TRUE(WaitFor(ChatWindow));
    ASSERT_TRUE(WaitUntil([&] { return HasLine(name + " older 20"); }, "the general chat's latest page", 10));
    EXPECT_FALSE(HasLine(name + " older 1")) << "only the latest page at first";
    // Pulled down at the top: one request for the older page, then the page.
    Scene::Node* scroll = UI::Driver::Find(std::string(ChatWindow) + "/Scroll");
    ASSERT_TRUE(UI::Driver::Drag(scroll, {0, -6000}, 20));
    EXPECT_EQ(std::count(sent.Sent().begin(), sent.Sent().end(), "RequestChatNextCommand"), 1);
    ASSERT_TRUE(WaitUntil([&] { return HasLine(name + " older 1"); }, "the older page", 10));
    // Sending: the text as typed, then a cool-down.
    const std::string input = std::string(ChatWindow) + "/Inp/Input";
    ASSERT_TRUE(Type(input, "Привет {0} %s"));
    ASSERT_TRUE(Tap(std::string(ChatWindow) + "/Send"));
    EXPECT_NE(sent.Fields("SendChatCommand").find(R"("to":"*","message":"Привет {0} %s")"), std::string::npos)
        << sent.Fields("SendChatCommand");
    ASSERT_TRUE(WaitUntil([] { return HasLine("Привет {0} %s"); }, "the own message back from the server", 10));
    ASSERT_TRUE(Type(input, "again"));
    ASSERT_TRUE(Tap(std::string(ChatWindow) + "/Send"));
    EXPECT_EQ(std::count(sent.Sent().begin(), sent.Sent().end(), "SendChatCommand"), 1);
    EXPECT_TRUE(Active(std::string(ChatWindow) + "/Send/Image/Disabled"));
    // The notifications: the server's note with its reward, the player's as a caption.
    ASSERT_TRUE(Tap(std::string(ChatWindow) + "/Headers/Personal"));
    ASSERT_TRUE(WaitUntil([] { return HasLine("x"); }, "the notifications", 10));
    ASSERT_TRUE(Tap(std::string(ChatWindow) + "/TakeAll"));
    EXPECT_EQ(sent.Fields("AddItemsCommand"), R"({"items":[[89,2000,0]]})");
    EXPECT_EQ(std::count(sent.Sent().begin(), sent.Sent().end(), "AddItemsCommand"), 1);
    EXPECT_NE(sent.Fields("FriendsCommand").find("\"type\":6"), std::string::npos);
}

// Journeys of a player through the real client against the real server over
// TCP: only taps, typing and frames, as on a device.

#include "tests/support/journey.h"

#include "persistence/definitions/enums.h"
#include "platform/db/db.h"
#include "platform/loop/wall_clock.h"
#include "platform/ui/widgets.h"
#include "tests/support/database_fixture.h"

#include <fmt/format.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr const char* Popup = "AppController/Canvas/System/Popup";
constexpr const char* Login = "AppController/Canvas/System/Login";
constexpr const char* Creation = "Creation/CharCreation";
constexpr const char* Selection = "Creation/CharSelection";
constexpr const char* Figure = "AppController/Units/0";
constexpr const char* Widgets = "AppController/Canvas/Widgets";
constexpr const char* Card = "AppController/Canvas/Widgets/Character";
constexpr const char* Overlay = "AppController/Canvas/Overlay";
constexpr const char* ItemCard = "AppController/Canvas/Overlay/Property";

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

// A statement on the game server's database, for seeding between runs.
void Seed(const std::string& sql, const std::vector<Db::Value>& values) {
    std::string why;
    auto db = TestDb::GameServerDatabase(&why);
    ASSERT_TRUE(db) << why;
    ASSERT_TRUE(db->Execute(sql, values).Ok) << sql;
}

int CharacterId(const std::string& name) {
    auto db = TestDb::GameServerDatabase();
    int id = 0;
    if (db)
        db->Execute("SELECT id FROM character_character WHERE name = ?", {Db::Value{name}},
                    [&](const Db::Row& row) { id = std::stoi(Db::ToText(row.At(0))); });
    return id;
}

// A fixed name taken by an earlier run is freed, with what the run seeded.
void ForgetCharacter(const std::string& name) {
    const int id = CharacterId(name);
    if (id <= 0) return;
    const Db::Value key{std::int64_t{id}};
    for (const char* table : {"item_item", "statistic_characterstatistic", "character_characterskills"})
        Seed(fmt::format("DELETE FROM {} WHERE character_id = ?", table), {key});
    Seed("DELETE FROM character_character WHERE id = ?", {key});
}

// The power column of the named character's row ("" when not found).
std::string StoredPower(const std::string& name) {
    auto db = TestDb::GameServerDatabase();
    std::string power;
    if (db)
        db->Execute("SELECT power FROM character_character WHERE name = ?", {Db::Value{name}},
                    [&](const Db::Row& row) { power = Db::ToText(row.At(0)); });
    return power;
}

// The pop-up cards on screen now.
std::size_t PopupCards(const std::string& content) {
    auto* node = UI::Driver::Find(content);
    std::size_t shown = 0;
    for (std::size_t i = 0; node && i < node->ChildCount(); ++i) shown += node->Child(i)->ActiveSelf() ? 1 : 0;
    return shown;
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
        // The figure's dump lists only what differs from its first pose, so
        // a draw of the first face, hair and colours lists nothing: the
        // hair is stepped once more, as a player might.
        if (Look().empty()) {
            ASSERT_TRUE(Tap(At(Creation, "Options/Option3/Next")));
        }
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
    // The server keeps signed-in accounts in memory: what is seeded into
    // the database between runs reaches it through a restart.
    void RestartServer() {
        EXPECT_EQ(server.Stop(), 0);
        std::string why;
        ASSERT_TRUE(server.Start(why)) << why;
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
    if (power.empty()) for (const auto& line : log.Lines()) ADD_FAILURE() << line;
    ASSERT_NE(power, "") << UI::Driver::Dump(UI::Driver::Find(At(Widgets, "BaseAttributes")));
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

// The stand-in's test paths, as the seeding of a journey uses them.
nlohmann::json StandIn(const TcpGameServer& server, const std::string& path, const nlohmann::json& data) {
    const std::string address = server.ApiAddress();
    const auto colon = address.rfind(':');
    httplib::Client client(address.substr(0, colon), std::stoi(address.substr(colon + 1)));
    auto answer = client.Post("/" + path, httplib::Params{{"data", data.dump()}});
    return answer ? nlohmann::json::parse(answer->body, nullptr, false) : nlohmann::json{};
}

TEST_F(Journeys, TheLobbyAndTheCharacterScreenShowWhatTheServerHolds) {
    // The name is unique in the shared database: an earlier run's goes first.
    ForgetCharacter("Arthur");
    StartClient();
    SignInAsGuest(true);
    CreateCharacter("aRTHUR");
    SkipIntro();
    StopClient();

    // Level 5 with 14 free points; a sword of enchant 3 in the right hand and
    // a stronger one in the bag; two consumables on the battle places; a
    // chest; a gift due in ten minutes; an offer; a pending rating reward.
    const int id = CharacterId("Arthur");
    ASSERT_GT(id, 0);
    GrantStatistic("Arthur", "G1", 8);
    const std::int64_t key = id;
    Seed("UPDATE character_character SET experience = 2500, gold = 1234, crystal = 56, gift = 101, "
         "nextGift = UNIX_TIMESTAMP() + 600 WHERE id = ?",
         {Db::Value(key)});
    Seed("DELETE FROM item_item WHERE character_id = ?", {Db::Value(key)});
    // Off the daily board, whatever the first level gave.
    Seed("DELETE FROM webapi_rating WHERE character_id = ?", {Db::Value(key)});
    for (auto [prototype, amount, slot, shank] : {std::tuple{1102, 1, 1, 3}, std::tuple{1104, 1, 0, 0},
                                                  std::tuple{43, 5, 101, 0}, std::tuple{44, 3, 102, 0},
                                                  std::tuple{446, 1, 0, 0}})
        Seed("INSERT INTO item_item (character_id, player_id, prototype_id, amount, slot, shank) "
             "SELECT id, player_id, ?, ?, ?, ? FROM character_character WHERE id = ?",
             {Db::Value(std::int64_t{prototype}), Db::Value(std::int64_t{amount}), Db::Value(std::int64_t{slot}),
              Db::Value(std::int64_t{shank}), Db::Value(key)});
    const double offerEnds = WallClock::UtcNow() + 30 * 3600 + 1800;
    auto offer = StandIn(server, "promo/set/", {{"id", id}, {"promo", 1}, {"leftTime", offerEnds}});
    ASSERT_EQ(offer["error"], "") << offer.dump();
    auto reward = StandIn(server, "stand-in/reward/", {{"character", id}, {"amount", 5}, {"prototype", 89}, {"source", "wins"}});
    ASSERT_EQ(reward["error"], "") << reward.dump();
    RestartServer();

    StartClient();
    SignInAsGuest(false);
    ASSERT_TRUE(Tap(At(Selection, "Play")));
    ASSERT_TRUE(WaitGone(Selection));
    ASSERT_TRUE(WaitFor("Lobby/LayerFront/Blacksmith"));

    // The card: the name in two parts, the level three times, the marker.
    ASSERT_TRUE(WaitText(At(Card, "CharacterButton/LevelBadge/Level"), "5"));
    EXPECT_EQ(Text(At(Card, "CharacterButton/FirstText")), "A");
    EXPECT_EQ(Text(At(Card, "CharacterButton/SecondText")), "rthur");
    EXPECT_EQ(Text(At(Card, "LevelPanel/Level1")), "5");
    EXPECT_EQ(Text(At(Card, "LevelPanel/Level2")), "5");
    EXPECT_TRUE(WaitFor(At(Card, "CharacterButton/spendAP")));
    // The gift counts down in minutes and seconds, without its glow.
    const std::string timer = At(Card, "RootContainer/GiftButton/TimerContainer/Timer");
    ASSERT_TRUE(WaitText(timer, "09:"));
    EXPECT_EQ(Text(timer).size(), 5u) << Text(timer);
    EXPECT_FALSE(Active(At(Card, "RootContainer/GiftButton/Glow")));
    {
        UI::Driver::Commands sent;
        ASSERT_TRUE(Tap(At(Card, "RootContainer/GiftButton")));
        EXPECT_TRUE(WaitFor(At(Overlay, "Hint/HintText")));
        EXPECT_NE(Text(At(Overlay, "Hint/HintText")), "");
        EXPECT_FALSE(sent.Contains("GetDailyGiftCommand")) << "the gift is not due yet";
        Run(2.5);
        EXPECT_FALSE(Active(At(Overlay, "Hint"))) << "the hint goes after 2 s";
        EXPECT_FALSE(sent.Contains("GetDailyGiftCommand"));
    }
    // The offer's tab counts down in whole hours.
    const std::string tabs = At(Widgets, "PromoContainer/PromoContainer");
    ASSERT_TRUE(WaitUntil([&] { return Active(tabs) && UI::Driver::Find(tabs)->ChildCount() > 0; }, "an offer's tab"));
    const std::string tab = tabs + "/" + UI::Driver::Find(tabs)->Child(0)->Name();
    EXPECT_TRUE(WaitText(tab + "/open/timer", "30:"));
    // Gold, crystals, the chests mark.
    EXPECT_TRUE(WaitText(At(Widgets, "Resources/GoldText"), "1234"));
    EXPECT_EQ(Text(At(Widgets, "Resources/CrystalText")), "56");
    EXPECT_TRUE(WaitFor(At(Widgets, "Chests/ArenaButton/hasUnopened")));
    // Off the daily board, with a reward waiting.
    const std::string rank = At(Card, "RankRootContainer/RankGiftButton/");
    EXPECT_TRUE(WaitFor(rank + "RankGlow"));
    EXPECT_EQ(Text(rank + "RankAmount"), "-");
    EXPECT_FALSE(Active(rank + "RankCompare/Worse"));
    EXPECT_FALSE(Active(rank + "RankCompare/Better"));
    EXPECT_FALSE(Active(rank + "RankTimerContainer"));

    // The character screen: the nickname and the base attributes.
    ASSERT_TRUE(Tap(At(Card, "CharacterButton")));
    const std::string base = At(Widgets, "BaseAttributes/");
    ASSERT_TRUE(WaitFor(base + "PointsText"));
    EXPECT_EQ(Text(At(Widgets, "Nickname/FirstText")) + Text(At(Widgets, "Nickname/SecondText")), "Arthur");
    ASSERT_TRUE(WaitText(base + "PointsText", "14"));
    EXPECT_TRUE(Active(At(Widgets, "Tabs/BaseAttributesButton/Image/Active/New")) ||
                Active(At(Widgets, "Tabs/BaseAttributesButton/Image/Button/New")))
        << "free points mark the tab";
    EXPECT_NE(Text(base + "ExperienceText").find("<color=#323232FF>"), std::string::npos) << Text(base + "ExperienceText");
    const std::string strength = Text(base + "StrengthText");
    ASSERT_NE(strength, "");
    // Ten at a time on strength.
    EXPECT_TRUE(Active(base + "StrengthOneButton"));
    EXPECT_FALSE(Active(base + "StrengthTenButton"));
    ASSERT_TRUE(Tap(base + "TenButton"));
    EXPECT_TRUE(Active(base + "TenButton/TenActiveImage"));
    {
        UI::Driver::Commands sent;
        ASSERT_TRUE(Tap(base + "StrengthTenButton"));
        EXPECT_EQ(sent.Fields("PumpAttributeCommand"),
                  fmt::format("{{\"attributeName\":{},\"points\":10}}", static_cast<int>(Definitions::AttributeCode::Strength)));
    }
    // The power pop-up follows the server's answer, once, with the rise and
    // a count up to the new power.
    const std::string popups = At(Overlay, "AchievementLevel/content");
    ASSERT_TRUE(WaitUntil([&] { return PopupCards(popups) == 1; }, "the power pop-up", 5));
    const Scene::Node* shown = nullptr;
    for (std::size_t i = 0; i < UI::Driver::Find(popups)->ChildCount(); ++i)
        if (UI::Driver::Find(popups)->Child(i)->ActiveSelf()) shown = UI::Driver::Find(popups)->Child(i);
    const std::string popup = popups + "/" + shown->Name();
    EXPECT_EQ(Text(popup + "/lvl"), "10");
    const std::string stored = StoredPower("Arthur");
    EXPECT_TRUE(WaitText(popup + "/Name", stored, 1.5, Until::ClientTimer)) << "the count reaches the stored power";
    EXPECT_TRUE(WaitText(base + "PowerText", stored));
    // The answers: strength up by ten, ten points fewer, ten distributed.
    EXPECT_TRUE(WaitText(base + "StrengthText", std::to_string(std::stoi(strength) + 10)));
    EXPECT_EQ(Text(base + "PointsText"), "4");
    EXPECT_FALSE(Active(base + "TenButton/TenActiveImage")) << "fewer than ten points end ten mode";
    EXPECT_FALSE(Active(base + "TenButton/TenInactiveImage"));
    EXPECT_TRUE(Active(base + "StrengthOneButton"));
    EXPECT_FALSE(Active(base + "StrengthTenButton"));
    EXPECT_TRUE(WaitText(base + "UsedPointsText", "Распределено:\r\n10"));
    EXPECT_EQ(Text(base + "UsedPointsText"), "Распределено:\r\n10");
    ASSERT_TRUE(WaitUntil([&] { return PopupCards(popups) == 0; }, "the pop-up's end", 5));
    Run(2);
    EXPECT_EQ(UI::Driver::Find(popups)->ChildCount(), 0u) << "shown once";

    // The equipment tab: the places in position order, the locks above level 5.
    ASSERT_TRUE(Tap(At(Widgets, "Tabs/EquipmentButton")));
    const std::string places = At(Widgets, "Equipment/PlacesContainer");
    ASSERT_TRUE(WaitFor(places));
    auto* row = UI::Driver::Find(places);
    ASSERT_EQ(row->ChildCount(), 9u);
    const int locks[] = {1, 1, 2, 3, 1, 4, 8, 6, 5};
    const char* sprites[] = {"right_hand", "left_hand", "boots", "legs", "chest", "gloves", "trophy", "nonbattle", "neck"};
    for (std::size_t i = 0; i < row->ChildCount(); ++i) {
        SCOPED_TRACE(i);
        const std::string place = places + "/" + row->Child(i)->Name() + "/Image/";
        EXPECT_EQ(Active(place + "Lock"), locks[i] > 5);
        EXPECT_NE(UI::Driver::Dump(UI::Driver::Find(place + "Placeholder")).find(std::string("Icons/Slots/") + sprites[i]),
                  std::string::npos);
    }
    // The sword's cell, and the point for the stronger one in the bag.
    const std::string hand = places + "/" + row->Child(0)->Name();
    const std::string cell = hand + "/Image/Property/";
    ASSERT_TRUE(WaitFor(cell + "Shank/ShankText"));
    EXPECT_EQ(Text(cell + "Shank/ShankText"), "3");
    EXPECT_EQ(Text(cell + "Tier/TierText"), "1");
    EXPECT_FALSE(Active(cell + "Amount"));
    EXPECT_NE(UI::Driver::Dump(UI::Driver::Find(cell + "BackgroundImage")).find("Icons/Rarities/common"), std::string::npos);
    // The icon comes through the image cache, which asks for the sword's picture.
    EXPECT_TRUE(Active(cell + "ItemIconImage"));
    EXPECT_TRUE(log.ContainsPart("/item_1102 "));
    EXPECT_TRUE(Active(hand + "/Image/PointImage"));
    EXPECT_FALSE(Active(hand + "/Image/Plus"));
    EXPECT_TRUE(Active(At(Widgets, "Tabs/EquipmentButton/Image/Active/New")));
    for (std::size_t i = 1; i < row->ChildCount(); ++i)
        EXPECT_FALSE(Active(places + "/" + row->Child(i)->Name() + "/Image/PointImage")) << i;
    // Taken off through the item card.
    {
        UI::Driver::Commands sent;
        ASSERT_TRUE(Tap(hand));
        ASSERT_TRUE(WaitText(At(ItemCard, "RightButton/Text"), "hard_object_button_42"));
        EXPECT_TRUE(WaitText(At(ItemCard, "LeftButton/Text"), "hard_object_button_43")) << "a sword waits in the bag";
        ASSERT_TRUE(Tap(At(ItemCard, "RightButton")));
        EXPECT_EQ(sent.Fields("UnequipCommand"), "{\"slot\":1}");
    }
    ASSERT_TRUE(WaitGone(cell + "ItemIconImage"));
    EXPECT_TRUE(WaitFor(hand + "/Image/Plus"));
    EXPECT_TRUE(WaitFor(hand + "/Image/ActivePlus")) << "a bag sword for the free place";
    EXPECT_FALSE(Active(hand + "/Image/PointImage"));

    // The battle panel beside the tabs: the consumables with their amounts.
    const std::string panel = At(Widgets, "Panel/PlacesContainer");
    ASSERT_TRUE(WaitFor(panel));
    auto* battle = UI::Driver::Find(panel);
    ASSERT_GE(battle->ChildCount(), 2u);
    EXPECT_EQ(Text(panel + "/" + battle->Child(0)->Name() + "/Image/Property/Amount/CountText"), "5");
    EXPECT_EQ(Text(panel + "/" + battle->Child(1)->Name() + "/Image/Property/Amount/CountText"), "3");
}

}  // namespace

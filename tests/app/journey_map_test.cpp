// A player's way to the world map and its story-chapter bar through the real
// client against the real server over TCP: only taps and frames.

#include "tests/app/town_journey.h"
#include "tests/support/journey.h"

#include "client/windows/map_clouds.h"
#include "platform/db/db.h"
#include "platform/device/preferences.h"
#include "platform/random/random.h"
#include "platform/ui/widgets.h"
#include "tests/support/database_fixture.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* Popup = "AppController/Canvas/System/Popup";
constexpr const char* Login = "AppController/Canvas/System/Login";
constexpr const char* Creation = "Creation/CharCreation";
constexpr const char* Selection = "Creation/CharSelection";
constexpr const char* Bar = "AppController/Canvas/Widgets/RewardsBar";
constexpr const char* Gold = "AppController/Canvas/Widgets/Resources/GoldText";

std::string At(const char* root, const std::string& rest) { return std::string(root) + "/" + rest; }

void Seed(const std::string& statement, const std::vector<Db::Value>& values) {
    std::string why;
    auto sql = TestDb::GameServerDatabase(&why);
    ASSERT_TRUE(sql) << why;
    ASSERT_TRUE(sql->Execute(statement, values).Ok) << statement;
}

// The stand-in's stored characters (bots), as the run script loads them.
void LoadCharacterSeed() {
    std::ifstream in(std::string(std::getenv("GAME_SOURCE_DIR")) + "/tools/webapi/seed.sql");
    ASSERT_TRUE(in);
    std::string statement, line;
    while (std::getline(in, line)) {
        if (line.rfind("--", 0) == 0) continue;
        statement += line + "\n";
        if (!line.empty() && line.back() == ';') {
            statement.resize(statement.size() - 2);
            Seed(statement, {});
            if (::testing::Test::HasFatalFailure()) return;
            statement.clear();
        }
    }
}

std::int64_t StoredCharacterId(const std::string& character) {
    return TownSteps::StoredNumber("SELECT id FROM character_character WHERE name = ?", character);
}

using TownSteps::StoredGold;

class MapJourney : public Journey {
protected:
    // A new character that has played the tutorial's first chapter and won
    // the first four goal levels of story chapter 1, back in its town;
    // `seed` runs on the database while the client is away.
    void ReachTheTown(const std::function<void()>& seed = {}) {
        StartTheFirstLevel("Map");
        if (HasFatalFailure()) return;
        StopClient();
        GrantStatistic(name, "G1", 8);
        std::string why;
        auto sql = TestDb::GameServerDatabase(&why);
        ASSERT_TRUE(sql) << why;
        for (int level : {1, 2, 3, 4})
            ASSERT_TRUE(sql->Execute("INSERT INTO user_levels (char_name, level_name) VALUES (?, ?)",
                                     {Db::Value{name}, Db::Value{std::int64_t{level}}})
                            .Ok);
        if (seed) seed();
        if (HasFatalFailure()) return;
        ComeBack();
    }
    // A new guest creates a warlock and skips the intro to the first level.
    void StartTheFirstLevel(const char* prefix) { StartNewGuest(prefix, name); }
    // The server keeps signed-in characters in memory until it stops: what
    // is seeded meanwhile reaches it through a restart.
    void RestartServerAround(const std::function<void()>& seed) {
        EXPECT_EQ(server.Stop(), 0);
        seed();
        std::string why;
        ASSERT_TRUE(server.Start(why)) << why;
    }
    void ComeBack() {
        StartClient();
        ASSERT_TRUE(Tap(At(Login, "ConfirmAsGuest")));
        ASSERT_TRUE(Tap(At(Selection, "Play")));
        ASSERT_TRUE(WaitFor("Lobby/LayerFront/Blacksmith"));
    }
    // The world map window: the lobby's map button bears the same name.
    static Scene::Node* MapWindow() {
        auto* widgets = UI::Driver::Find("AppController/Canvas/Widgets");
        for (std::size_t i = 0; widgets && i < widgets->ChildCount(); ++i)
            if (widgets->Child(i)->Name() == "Map" && widgets->Child(i)->Find("Clouds")) return widgets->Child(i);
        return nullptr;
    }
    bool OpenTheMap() {
        if (!TapMapButton()) return false;
        return WaitUntil([] { return MapWindow() && MapWindow()->ActiveInHierarchy(); }, "the world map");
    }
    // The stand-in web back end the server and the client both use.
    httplib::Client BackEnd() const {
        const std::string address = server.ApiAddress();
        const auto colon = address.rfind(':');
        return httplib::Client(address.substr(0, colon), std::stoi(address.substr(colon + 1)));
    }
    // A form post to the stand-in, as a won level makes it.
    // Arranged at the back end by the test itself, not through the client.
    void OpenRegion(std::int64_t character, int location) {
        auto answer = BackEnd().Post("/map/open_location/", httplib::Params{{"character_id", std::to_string(character)},
                                                                             {"location_id", std::to_string(location)}});
        ASSERT_TRUE(answer) << "the back end did not answer";
        ASSERT_EQ(nlohmann::json::parse(answer->body, nullptr, false).value("error", "?"), "") << answer->body;
    }
    // The region requests the stand-in has had for the character since the
    // last region the test opened there, each as {path, form}.
    std::vector<std::string> RegionRequestsSinceOpening(std::int64_t character) const {
        auto answer = BackEnd().Get("/__control/requests");
        auto seen = answer ? nlohmann::json::parse(answer->body, nullptr, false) : nlohmann::json();
        if (!seen.is_object() || !seen["data"].is_array()) return {"the stand-in's requests not read"};
        const std::string id = std::to_string(character);
        std::vector<std::string> requests;
        for (const auto& request : seen["data"]) {
            const std::string path = request.value("path", "");
            if (request["form"].value("character_id", "") != id) continue;
            if (path == "/map/open_location/") requests.clear();
            else if (path.find("get_location_progress") != std::string::npos)
                requests.push_back(nlohmann::json{{"path", path}, {"form", request["form"]}}.dump());
        }
        return requests;
    }
    // The lobby's map button: the map window's root bears the same name
    // in the same container, so the path alone finds the window.
    bool TapMapButton() {
        Scene::Node* button = nullptr;
        auto find = [&] {
            auto* widgets = UI::Driver::Find("AppController/Canvas/Widgets");
            for (std::size_t i = 0; widgets && i < widgets->ChildCount(); ++i)
                if (widgets->Child(i)->Name() == "Map")
                    if (auto* b = widgets->Child(i)->Find("MapButton"); b && b->ActiveInHierarchy()) button = b;
            return button != nullptr;
        };
        return WaitUntil(find, "the lobby's map button") && UI::Driver::Tap(button);
    }
    // An active quest card's button in a region of the world map window.
    static Scene::Node* QuestCard(int region) {
        Scene::Node* map = MapWindow();
        std::vector<Scene::Node*> open{map ? map->Find("Clouds/Location" + std::to_string(region)) : nullptr};
        while (!open.empty()) {
            Scene::Node* node = open.back();
            open.pop_back();
            if (!node) continue;
            if (node->Name() == "MapQuestWidget" && node->ActiveInHierarchy())
                if (auto* b = node->Find("QuestButton")) return b;
            for (std::size_t i = 0; i < node->ChildCount(); ++i) open.push_back(node->Child(i));
        }
        return nullptr;
    }
    std::string name;
};

}  // namespace

TEST_F(MapJourney, TheMapButtonOpensTheChapterBarAndTakingChapterOnePaysItsReward) {
    ReachTheTown();
    if (HasFatalFailure()) return;
    const std::int64_t goldBefore = StoredGold(name);
    ASSERT_TRUE(TapMapButton());
    ASSERT_TRUE(WaitFor(At(Bar, "Bars/Bar0/ready"))) << "chapter 1's goal levels are won";
    EXPECT_EQ(Text(At(Bar, "Bars/Bar0/ready/Text")).empty(), false);
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(At(Bar, "Bars/Bar0/ready")));
    ASSERT_TRUE(WaitFor(At(Bar, "Video")));
    EXPECT_FALSE(sent.Contains("TakeChapterRewardCommand")) << "the video plays first";
    ASSERT_TRUE(Tap(At(Bar, "Video/Skip")));
    EXPECT_EQ(sent.Fields("TakeChapterRewardCommand"), R"({"chapter":1,"prot":89,"amount":2000})");
    ASSERT_TRUE(WaitFor("AppController/Canvas/Widgets/ShopReward"));
    EXPECT_EQ(Text("AppController/Canvas/Widgets/ShopReward/Amount"), "2000");
    EXPECT_TRUE(WaitUntil([&] { return StoredGold(name) == goldBefore + 2000; }, "the chapter's 2000 gold stored", 20));
    EXPECT_TRUE(WaitUntil([&] { return Text(Gold) == std::to_string(goldBefore + 2000); }, "the gold counter", 20))
        << Text(Gold);
    // Nothing else is open: the bar offers the story watched so far.
    EXPECT_TRUE(WaitText(At(Bar, "Bars/Bar0/passive/Endo"), "СМОТРЕТЬ ПРОЙДЕННУЮ ИСТОРИЮ", 10));
    EXPECT_FALSE(Active(At(Bar, "Bars/Bar0/ready")));
}

TEST_F(MapJourney, TheMapShowsTheFogAndTheTowersAndATowerPanelAsksForThePrice) {
    ReachTheTown([this] {
        RestartServerAround([this] {
            const std::int64_t id = StoredCharacterId(name);
            ASSERT_GT(id, 0);
            Seed("UPDATE character_character SET crystal = 49 WHERE id = ?", {Db::Value{id}});
            // Held for one hour by three of the stand-in's characters.
            LoadCharacterSeed();
            Seed("DELETE FROM character_characterconqueredtowns WHERE townName = 'silverTower1'", {});
            Seed("INSERT INTO character_characterconqueredtowns (townName, time, user1_id, user2_id, user3_id, lastAttempt, "
                 "lastReward) VALUES ('silverTower1', UTC_TIMESTAMP() - INTERVAL 3601 SECOND, 14306, 14307, 14308, "
                 "UTC_TIMESTAMP() - INTERVAL 1000 SECOND, 0)",
                 {});
        });
    });
    if (HasFatalFailure()) return;
    const char* Crystals = "AppController/Canvas/Widgets/Resources/CrystalText";
    ASSERT_TRUE(WaitText(Crystals, "49"));
    OpenRegion(StoredCharacterId(name), 1);
    if (HasFatalFailure()) return;

    UI::Driver::Commands sent;
    ASSERT_TRUE(OpenTheMap());
    ASSERT_TRUE(WaitUntil([&] { return sent.Contains("FullTownsCommand"); }, "the map's requests"));
    EXPECT_EQ(sent.Fields("UpdateMapCommand"), R"({"location":0})");
    EXPECT_EQ(sent.Fields("FullTownsCommand"), "{\"char1\":" + std::to_string(StoredCharacterId(name)) + "}");
    Scene::Node* map = MapWindow();
    // Region 1 is open at the back end: its clouds blow away, region 2's stay.
    auto cloudAlpha = [map](const char* path) { return map->Find(path)->GetComponent<UI::Image>()->color.a; };
    ASSERT_TRUE(WaitUntil([&] { return cloudAlpha("Clouds/Location1/Cloud1") == 0; }, "region 1's fog lifted", 30));
    EXPECT_EQ(cloudAlpha("Clouds/Location2/Cloud1"), 1);
    EXPECT_EQ(map->Find("Clouds/Location1")->GetComponent<Otvod>()->state, 1);
    // The map asked the back end itself, as a plain form to the root's path
    // with its double slash; the server, reading the regions as the
    // character came in, may have asked too, and asks the same way.
    const auto regions = RegionRequestsSinceOpening(StoredCharacterId(name));
    EXPECT_FALSE(regions.empty()) << "the map's region request";
    for (const auto& request : regions)
        EXPECT_EQ(request, nlohmann::json({{"path", "//map/get_location_progress/"},
                                           {"form", {{"character_id", std::to_string(StoredCharacterId(name))}}}})
                               .dump());

    // The tower shows its strongest holder.
    Scene::Node* tower = map->Find("Towers/silverTower1");
    ASSERT_NE(tower, nullptr);
    auto holder = [tower] { return tower->Find("info/name")->GetComponent<UI::Text>()->text; };
    ASSERT_TRUE(WaitUntil([&] { return !holder().empty(); }, "the tower's holder", 30));

    ASSERT_TRUE(UI::Driver::Tap(tower));
    const char* Panel = "AppController/Canvas/Widgets/BattleView";
    ASSERT_TRUE(WaitFor(Panel));
    EXPECT_TRUE(sent.Contains("ListFriendsCommand"));
    EXPECT_NE(Text(At(Panel, "Header")).find("hard_towers_header_301"), std::string::npos) << Text(At(Panel, "Header"));
    EXPECT_EQ(Text(At(Panel, "Price")), "50");
    EXPECT_EQ(Text(At(Panel, "Buff")).substr(Text(At(Panel, "Buff")).size() - 4), "290%");
    EXPECT_TRUE(Active(At(Panel, "Countdown")));
    EXPECT_NE(Text(At(Panel, "Names/Name0")), "");
    // 49 crystals are short of the silver price.
    ASSERT_TRUE(Tap(At(Panel, "Storm")));
    ASSERT_TRUE(WaitFor("AppController/Canvas/Windows/Alert/Popup"));
    EXPECT_NE(Text("AppController/Canvas/Windows/Alert/Popup/Text").find("hard_battle_popup_332"), std::string::npos)
        << Text("AppController/Canvas/Windows/Alert/Popup/Text");
    EXPECT_TRUE(Active(Panel)) << "the panel stays open";
    EXPECT_FALSE(Active("AppController/Canvas/Windows/FriendSelect"));
    StopClient();

    // With the price in crystals the assault goes on to the ally choice.
    RestartServerAround([this] { Seed("UPDATE character_character SET crystal = 50 WHERE name = ?", {Db::Value{name}}); });
    ComeBack();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitText(Crystals, "50"));
    ASSERT_TRUE(OpenTheMap());
    tower = MapWindow()->Find("Towers/silverTower1");
    ASSERT_TRUE(UI::Driver::Tap(tower));
    ASSERT_TRUE(WaitFor(Panel));
    ASSERT_TRUE(Tap(At(Panel, "Storm")));
    const char* Allies = "AppController/Canvas/Windows/FriendSelect";
    ASSERT_TRUE(WaitFor(Allies));
    EXPECT_FALSE(Active(Panel));
    // A new character has no friends: the start goes on with bots alone.
    EXPECT_TRUE(WaitText(At(Allies, "full/ToBattle/Text"), "hard_battle_button_333"));
    ASSERT_TRUE(Tap(At(Allies, "full/ToBattle")));
    ASSERT_TRUE(WaitUntil([&] { return sent.Contains("ShturmCommand"); }, "the assault's line-up"));
    EXPECT_EQ(sent.Fields("ShturmCommand").rfind(R"({"btl":{"townName":"silverTower1","allies":[],)", 0), 0u)
        << sent.Fields("ShturmCommand");
    EXPECT_TRUE(WaitUntil(
        [&] { return TownSteps::StoredNumber("SELECT crystal FROM character_character WHERE name = ?", name) == 0; },
        "the silver price of 50 crystals charged", 30));
}

TEST_F(MapJourney, TheFirstStoryLevelLaysOutItsRoomsOnTheDungeonMap) {
    StartTheFirstLevel("Dng");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitFor("Room/Room1"));
    const std::string grid = "AppController/Canvas/Windows/Dungeon/Scroll/Grid";
    std::vector<Scene::Node*> tiles;
    auto laidOut = [&] {
        tiles.clear();
        auto* node = UI::Driver::Find(grid);
        for (std::size_t i = 0; node && i < node->ChildCount(); ++i)
            if (node->Child(i)->Name() == "DungeonRoom") tiles.push_back(node->Child(i));
        return !tiles.empty();
    };
    ASSERT_TRUE(WaitUntil(laidOut, "the level's rooms on the dungeon map"));
    // The first level's four rooms in a row, each showing its kind.
    EXPECT_EQ(tiles.size(), 4u) << UI::Driver::Dump(UI::Driver::Find(grid));
    EXPECT_EQ(UI::Driver::Find(grid)->GetComponent<UI::GridLayoutGroup>()->constraintCount, 4);
    const char* kinds[] = {"map_pve_ico02", "map_pve_ico03", "map_pve_ico04", "map_pve_ico05"};
    for (std::size_t i = 0; i < tiles.size() && i < 4; ++i) {
        auto* icon = tiles[i]->Find("SimpleIcon")->GetComponent<UI::Image>();
        ASSERT_TRUE(icon->sprite) << i;
        EXPECT_EQ(icon->sprite->name, kinds[i]) << i;
    }
    // No direction before the first room is cleared.
    EXPECT_FALSE(Active(grid + "/Buttons/ToRight"));
}

TEST_F(MapJourney, AQuestCardOfTheMapOpensItsQuestOrSaysWhenItWillBeReady) {
    ReachTheTown();
    if (HasFatalFailure()) return;
    OpenRegion(StoredCharacterId(name), 1);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(OpenTheMap());
    Scene::Node* button = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (button = QuestCard(1)) != nullptr; }, "a quest card on the map", 30));
    ASSERT_TRUE(UI::Driver::Tap(button));
    EXPECT_TRUE(WaitUntil(
        [] {
            return Active("AppController/Canvas/Windows/DialogueNpc2") || Active("AppController/Canvas/Windows/FriendSelect") ||
                   Active("AppController/Canvas/System/Popup");
        },
        "the quest's dialogue, the ally selection or the wait's pop-up", 10));
}

TEST_F(MapJourney, TheFirstPlotQuestTellsItsDialogueAndStartsItsLevelOnTheDungeonMap) {
    ReachTheTown();
    if (HasFatalFailure()) return;
    // The device's language: the dialogue comes in English.
    Device::Preferences::Shared().SetString("lang", "en");
    OpenRegion(StoredCharacterId(name), 1);
    if (HasFatalFailure()) return;
    UI::Driver::Commands sent;
    ASSERT_TRUE(OpenTheMap());
    Scene::Node* map = MapWindow();
    auto cloudAlpha = [map](const char* path) { return map->Find(path)->GetComponent<UI::Image>()->color.a; };
    ASSERT_TRUE(WaitUntil([&] { return cloudAlpha("Clouds/Location1/Cloud1") == 0; }, "region 1's fog lifted", 30));
    Scene::Node* button = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (button = QuestCard(1)) != nullptr; }, "the plot quest's card", 30));
    ASSERT_TRUE(UI::Driver::Tap(button));

    const std::string Window = "AppController/Canvas/Windows/DialogueNpc2";
    ASSERT_TRUE(WaitFor(Window));
    EXPECT_EQ(sent.Fields("UseDialogCommand"), R"({"dialog":2})");
    // The English file names its variables; the server fills them.
    ASSERT_TRUE(WaitUntil(
        [&] { return sent.Fields("GetStatisticCommand") == R"({"stat":["G1","----"],"forUp":false,"forTutor":false})"; },
        "the dialogue's statistics asked for", 30));
    ASSERT_TRUE(WaitText(Window + "/Subtitle", name + ", you came!", 30));
    const bool female = TownSteps::StoredNumber("SELECT gender FROM character_character WHERE name = ?", name) == 1;
    EXPECT_NE(Text(Window + "/Subtitle").find(female ? "a brave warrior maiden." : "a brave warrior."), std::string::npos);
    EXPECT_EQ(Text(Window + "/NpcName"), "Elder");
    auto sprite = [&](const std::string& path) {
        auto* image = UI::Driver::Find(Window + "/" + path)->GetComponent<UI::Image>();
        return image && image->sprite ? image->sprite->name : std::string();
    };
    EXPECT_EQ(sprite("Stage/NpcImage2"), "Dialogue/NPC/nps04");
    EXPECT_EQ(sprite("Stage/Background"), "Dialogue/Background/jungle_01");
    EXPECT_TRUE(WaitUntil([&] { return Active(Window + "/Stage/NpcImage2/Emotions/Joyful"); }, "the elder's joy", 10));
    // The elder waits for the next button, then asks; a press while the
    // line still fades in waits for it, so the player presses again.
    const std::string Next = Window + "/NextSubTitle";
    ASSERT_TRUE(WaitFor(Next));
    int frames = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (frames++ % 15 == 0 && Active(Next)) UI::Driver::Tap(UI::Driver::Find(Next));
            return Text(Window + "/Subtitle").find("Will you take the task?") != std::string::npos;
        },
        "the elder's question after the next button", 30));
    ASSERT_TRUE(WaitFor(Window + "/Options/Option1"));
    EXPECT_EQ(Text(Window + "/Options/Option0/Text"), "I will");
    EXPECT_EQ(Text(Window + "/Options/Option1/Text"), "The task is done");
    EXPECT_FALSE(sent.Contains("StartQuestCommand"));
    ASSERT_TRUE(Tap(Window + "/Options/Option0"));
    ASSERT_TRUE(WaitUntil([&] { return sent.Contains("StartQuestCommand"); }, "the quest started", 30));
    EXPECT_EQ(sent.Fields("StartQuestCommand"), R"({"location":1,"quest":1,"level":-1,"over":null})");
    // The battle screen takes over from the town: the level's room and the hero.
    ASSERT_TRUE(WaitFor("Room/Room1", 60));
    EXPECT_TRUE(WaitGone("Lobby/LayerFront/Blacksmith", 30));
    ASSERT_TRUE(WaitFor("AppController/Units/1", 60));
    EXPECT_NE(Text("AppController/Units/1/BillboardRoot/Billboard/Name").find(name), std::string::npos);

    // The level's four rooms on the dungeon map, the first one empty.
    const std::string grid = "AppController/Canvas/Windows/Dungeon/Scroll/Grid";
    auto tiles = [&] {
        std::size_t n = 0;
        auto* node = UI::Driver::Find(grid);
        for (std::size_t i = 0; node && i < node->ChildCount(); ++i) n += node->Child(i)->Name() == "DungeonRoom";
        return n;
    };
    ASSERT_TRUE(WaitUntil([&] { return tiles() == 4; }, "the level's rooms on the dungeon map", 60));
    const std::string Button = "AppController/Canvas/Widgets/Pve/Button";
    const std::string Dungeon = "AppController/Canvas/Windows/Dungeon";
    // The map lays its direction buttons over the grid.
    const std::string ToRight = grid + "/Buttons/ToRight";
    // The empty first room completes on entry; the map then offers its exit.
    ASSERT_TRUE(WaitFor(Button, 60));
    frames = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (frames++ % 15 == 0 && !Active(Dungeon) && Active(Button)) UI::Driver::Tap(UI::Driver::Find(Button));
            return Active(ToRight);
        },
        "the first room's right exit on the dungeon map", 60));
    ASSERT_TRUE(Tap(ToRight));
    ASSERT_TRUE(WaitUntil([&] { return sent.Contains("GetNextRoomInfoCommand"); }, "the next room asked for", 30));
    EXPECT_EQ(sent.Fields("GetNextRoomInfoCommand"), R"({"direction":1})");
    EXPECT_TRUE(WaitGone(Dungeon, 30));
    // The server's next-room answer walks the heroes out; only then does the
    // asking player's client move the run on.
    ASSERT_TRUE(WaitUntil([&] { return sent.Contains("NextRoomCommand"); }, "the next room's answer acted on", 60));
    EXPECT_EQ(sent.Fields("NextRoomCommand"), R"({"direction":1})");
}

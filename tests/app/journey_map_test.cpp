// A player's way to the world map and its story-chapter bar through the real
// client against the real server over TCP: only taps and frames.

#include "tests/support/journey.h"

#include "platform/db/db.h"
#include "platform/random/random.h"
#include "tests/support/database_fixture.h"

#include <string>
#include <vector>

namespace {

constexpr const char* Popup = "AppController/Canvas/System/Popup";
constexpr const char* Login = "AppController/Canvas/System/Login";
constexpr const char* Creation = "Creation/CharCreation";
constexpr const char* Selection = "Creation/CharSelection";
constexpr const char* Bar = "AppController/Canvas/Widgets/RewardsBar";

std::string At(const char* root, const std::string& rest) { return std::string(root) + "/" + rest; }

std::string FreshName(const char* prefix) {
    std::string name = prefix;
    for (int i = 0; i < 5; ++i) name += static_cast<char>('a' + Random::Shared().Range(0, 26));
    return name;
}

std::int64_t StoredGold(const std::string& character) {
    auto sql = TestDb::GameServerDatabase();
    std::int64_t gold = -1;
    if (sql)
        sql->Execute("SELECT gold FROM character_character WHERE name = ?", {Db::Value{character}},
                     [&](const Db::Row& row) { gold = std::stoll(Db::ToText(row.At(0))); });
    return gold;
}

class MapJourney : public Journey {
protected:
    // A new character that has played the tutorial's first chapter and won
    // the first four goal levels of story chapter 1, back in its town.
    void ReachTheTown() {
        StartClient();
        ASSERT_TRUE(Tap(At(Popup, "Yes")));
        ASSERT_TRUE(Tap(At(Login, "ConfirmAsGuest")));
        ASSERT_TRUE(WaitFor(Creation));
        ASSERT_TRUE(Tap(At(Creation, "Classes/Class1")));
        name = FreshName("Map");
        ASSERT_TRUE(Type(At(Creation, "InputField"), name));
        ASSERT_TRUE(Tap(At(Creation, "Create")));
        ASSERT_TRUE(Tap("AppController/Canvas/Overlay/Video/ButtonClose"));
        StopClient();
        GrantStatistic(name, "G1", 8);
        std::string why;
        auto sql = TestDb::GameServerDatabase(&why);
        ASSERT_TRUE(sql) << why;
        for (int level : {1, 2, 3, 4})
            ASSERT_TRUE(sql->Execute("INSERT INTO user_levels (char_name, level_name) VALUES (?, ?)",
                                     {Db::Value{name}, Db::Value{std::int64_t{level}}})
                            .Ok);
        StartClient();
        ASSERT_TRUE(Tap(At(Login, "ConfirmAsGuest")));
        ASSERT_TRUE(Tap(At(Selection, "Play")));
        ASSERT_TRUE(WaitFor("Lobby/LayerFront/Blacksmith"));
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
    // Nothing else is open: the bar offers the story watched so far.
    EXPECT_TRUE(WaitText(At(Bar, "Bars/Bar0/passive/Endo"), "СМОТРЕТЬ ПРОЙДЕННУЮ ИСТОРИЮ", 10));
    EXPECT_FALSE(Active(At(Bar, "Bars/Bar0/ready")));
}

TEST_F(MapJourney, AQuestCardOfTheMapOpensItsQuestOrSaysWhenItWillBeReady) {
    ReachTheTown();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(TapMapButton());
    // The world map window places one card per offered quest.
    Scene::Node* button = nullptr;
    auto card = [&] {
        std::vector<Scene::Node*> open{UI::Driver::Find("AppController/Canvas/Windows/Map")};
        while (!open.empty() && !button) {
            Scene::Node* node = open.back();
            open.pop_back();
            if (!node) continue;
            if (node->Name() == "MapQuestWidget" && node->ActiveInHierarchy())
                if (auto* b = node->Find("QuestButton")) button = b;
            for (std::size_t i = 0; i < node->ChildCount(); ++i) open.push_back(node->Child(i));
        }
        return button != nullptr;
    };
    Run(5);
    if (!card()) return Missing("world map");
    ASSERT_TRUE(UI::Driver::Tap(button));
    EXPECT_TRUE(WaitUntil(
        [] {
            return Active("AppController/Canvas/Windows/DialogueNpc2") || Active("AppController/Canvas/Windows/FriendSelect") ||
                   Active("AppController/Canvas/System/Popup");
        },
        "the quest's dialogue, the ally selection or the wait's pop-up", 10));
}

// A player's way into the arena through the real client against the real
// server over TCP: the town's arena building, the 1v1 card, the queue and its
// cancel, only by taps and frames.

#include "tests/support/journey.h"

#include "platform/db/db.h"
#include "platform/ui/event_system.h"
#include "tests/support/database_fixture.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr const char* Arena = "AppController/Canvas/Windows/Arena";
constexpr const char* Building = "Lobby/LayerBack/Arena/Button";

std::string At(const char* root, const std::string& rest) { return std::string(root) + "/" + rest; }

// The scene path of a node, for failure messages.
std::string PathOf(const Scene::Node* node) {
    std::string path;
    for (; node; node = node->Parent()) path = "/" + node->Name() + path;
    return path;
}

class ArenaJourney : public Journey {
protected:
    // A new character past the tutorial's first chapter and its first
    // chest, at level 5 where the arena opens, in its town.
    void ReachTheTown() {
        CreateGuestCharacter("Arena", name);
        if (HasFatalFailure()) return;
        // Past the tutorial's chest step too, which would cover the town.
        GrantStatistic(name, "totalChestsOpened", 1);
        std::string why;
        auto sql = TestDb::GameServerDatabase(&why);
        ASSERT_TRUE(sql) << why;
        ASSERT_TRUE(
            sql->Execute("UPDATE character_character SET experience = 2500 WHERE name = ?", {Db::Value{name}}).Ok);
        // The server keeps signed-in accounts in memory: the seeded row
        // reaches it through a restart.
        EXPECT_EQ(server.Stop(), 0);
        ASSERT_TRUE(server.Start(why)) << why;
        EnterTown();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WaitGone("Lobby/LayerBack/Arena/Cont/Lock")) << "the arena opens at level 5";
        // A new character holds three tickets; the building shows them once
        // the inventory has followed the selection.
        ASSERT_TRUE(WaitText("Lobby/LayerBack/Arena/GloryLeft", "3/3"));
    }
    // A press held past the hundredth of a second after which the arena's
    // extended buttons act, once nothing covers the node.
    bool HoldTap(std::string_view path) {
        Scene::Node* node = WaitFor(path);
        const bool reachable = node && WaitUntil(
                                           [node] {
                                               Scene::Node* hit =
                                                   UI::EventSystem::Raycast(UI::Driver::ScreenPointOf(node));
                                               return hit && hit->IsChildOf(node);
                                           },
                                           std::string(path) + " under the finger", 10);
        if (!reachable) {
            ADD_FAILURE() << "under the finger: " << PathOf(UI::EventSystem::Raycast(UI::Driver::ScreenPointOf(node)));
            return false;
        }
        if (!UI::Driver::Press(node)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        UI::Driver::RunFrames(1);
        UI::Driver::Release();
        UI::Driver::RunFrames(1);
        return true;
    }
    std::string name;
};

}  // namespace

TEST_F(ArenaJourney, TheArenaBuildingOpensTheArenaWhereOneOnOneQueuesAndCancels) {
    ReachTheTown();
    if (HasFatalFailure()) return;
    // Nothing of the interface lies over the building's centre.
    Scene::Node* building = UI::Driver::Find(Building);
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(UI::EventSystem::Raycast(UI::Driver::ScreenPointOf(building)), nullptr)
        << PathOf(UI::EventSystem::Raycast(UI::Driver::ScreenPointOf(building)));
    // The town may still be settling its locks just after entering (a tap
    // then only hints): a player taps again.
    for (int attempt = 0; attempt < 5 && !Active(Arena); ++attempt) {
        ASSERT_TRUE(Tap(Building));
        Run(1);
    }
    ASSERT_TRUE(WaitFor(Arena)) << "a tap on the building opens the arena";
    EXPECT_TRUE(Active(At(Arena, "GoToScrimmageButton")));
    EXPECT_FALSE(Active(At(Arena, "Enlarger/Background")));

    UI::Driver::Commands sent;
    ASSERT_TRUE(HoldTap(At(Arena, "GoToScrimmageButton")));
    EXPECT_TRUE(sent.Contains("RegisterBattleCommand")) << "alone, the card votes first";
    // The server's answer queues the 1v1 and the card glides onto the panel.
    ASSERT_TRUE(WaitUntil([&] { return sent.Contains("ToBattleCommand"); }, "the 1v1 queued", 20));
    EXPECT_EQ(sent.Fields("ToBattleCommand"), R"({"invert":false,"battleType":0,"bossID":-1})");
    ASSERT_TRUE(WaitFor(At(Arena, "Enlarger/Background")));
    EXPECT_TRUE(Active(At(Arena, "Enlarger/Timer")));
    EXPECT_TRUE(Active(At(Arena, "Enlarger/Card"))) << "the panel holds the 1v1 card";
    Run(2.5);  // the glide onto the panel takes two seconds

    // A tap on the panel's background leaves the queue.
    ASSERT_TRUE(HoldTap(At(Arena, "Enlarger/Background")));
    EXPECT_EQ(sent.Fields("ToBattleCommand"), R"({"invert":true,"battleType":0,"bossID":-1})");
    EXPECT_TRUE(sent.Contains("CancelSearchCommand"));
    ASSERT_TRUE(WaitGone(At(Arena, "Enlarger/Background")));
    EXPECT_TRUE(WaitFor(At(Arena, "GoToScrimmageButton/Card"))) << "the card is back in its place";
    EXPECT_TRUE(Active(Arena));
}

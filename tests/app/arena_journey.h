#pragma once
// A new player of level 5, where the arena opens, in its town: the way into
// the arena journeys, and the held press the arena's and the battle's
// extended buttons need.

#include "tests/support/journey.h"

#include "platform/db/db.h"
#include "platform/ui/event_system.h"
#include "tests/support/database_fixture.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

class ArenaJourney : public Journey {
protected:
    static constexpr const char* Arena = "AppController/Canvas/Windows/Arena";
    static constexpr const char* Building = "Lobby/LayerBack/Arena/Button";

    static std::string At(const char* root, const std::string& rest) { return std::string(root) + "/" + rest; }

    // The scene path of a node, for failure messages.
    static std::string PathOf(const Scene::Node* node) {
        std::string path;
        for (; node; node = node->Parent()) path = "/" + node->Name() + path;
        return path;
    }

    // A new character past the tutorial's first chapter and its first
    // chest, at level 5 where the arena opens, in its town; seed writes the
    // rest of its rows while the client is away.
    void ReachTheTown(const std::function<void()>& seed = {}) {
        CreateGuestCharacter("Arena", name);
        if (HasFatalFailure()) return;
        // Past the tutorial's chest step too, which would cover the town.
        GrantStatistic(name, "totalChestsOpened", 1);
        std::string why;
        auto sql = TestDb::GameServerDatabase(&why);
        ASSERT_TRUE(sql) << why;
        ASSERT_TRUE(
            sql->Execute("UPDATE character_character SET experience = 2500 WHERE name = ?", {Db::Value{name}}).Ok);
        if (seed) seed();
        if (HasFatalFailure()) return;
        // The server keeps signed-in accounts in memory: the seeded row
        // reaches it through a restart.
        EXPECT_EQ(server.Stop(), 0);
        ASSERT_TRUE(server.Start(why)) << why;
        EnterTown();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WaitGone("Lobby/LayerBack/Arena/Cont/Lock")) << "the arena opens at level 5";
        TownShows("5");
    }
    // The town has the character once its widget shows the level: a window
    // opened before fills from what had arrived.
    void TownShows(const char* level) {
        ASSERT_TRUE(WaitText("AppController/Canvas/Widgets/Character/CharacterButton/LevelBadge/Level", level));
    }
    // The town may still be settling its locks just after entering (a tap
    // then only hints): a player taps again.
    void OpenTheArena() {
        for (int attempt = 0; attempt < 5 && !Active(Arena); ++attempt) {
            ASSERT_TRUE(Tap(Building));
            Run(1);
        }
        ASSERT_TRUE(WaitFor(Arena)) << "a tap on the building opens the arena";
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

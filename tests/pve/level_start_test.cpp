// A forced level start over the game's own graphs in host mode: refused
// while the player is in a PvP battle or a duel, as the intro video's end
// may ask for it at any time, and obeyed otherwise.

#include "battle/battles.h"
#include "battle/entities/proxy.h"
#include "battle/models/battle.h"
#include "matchmaking/match_lobby.h"
#include "platform/log/log.h"
#include "pve/messages/story.h"
#include "tests/support/map_host_fixture.h"

#include <gtest/gtest.h>

namespace {

// Runs on the shared map host fixture, where client and server live in one process: the test sends
// a command as the client and then reads the server's managers directly.
class LevelStartTest : public MapHostFixture {
protected:
    void SetUp() override { StartOnTheMap("level-start", "Guest_lstart", "Lysa"); }
};

TEST_F(LevelStartTest, AForcedStartWaitsOutAPvPBattleOrADuel) {
    constexpr int Level = 61;
    account->IsStuff = true;  // the developer console's start: any level
    auto* battles = App::Manager<Managers::Battles>();
    auto* lobbies = App::Manager<Managers::MatchLobby>();
    ASSERT_NE(battles, nullptr);
    ASSERT_NE(lobbies, nullptr);
    auto* players = App::Manager<Managers::Players>();
    // The hand-made proxies below are tied to the player's real connection and account, so the
    // server finds them as it would find those of a real battle.
    auto connection = players->GetConnectionByAccID(account->ID);
    ASSERT_NE(connection, nullptr);

    struct Case {
        const char* name;
        bool pvpBattle;
        bool pveBattle;
        bool duel;
        bool starts;
    };
    const Case cases[] = {
        {"in a PvP battle", true, false, false, false},
        {"between duel rounds", false, false, true, false},
        {"in a PvE battle", false, true, false, true},
        {"free", false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that starts the level leaves a run behind. It is ended here, or the next case
        // would take the old run for its own result.
        if (pve->GetProgressAny(account->ID)) pve->FinishLevel(account->ID, false, true, nullptr);
        ASSERT_EQ(pve->GetProgressAny(account->ID), nullptr);
        std::shared_ptr<Models::Battle> battle;
        if (c.pvpBattle || c.pveBattle) {
            // Proxies refer to their battle weakly, so this local pointer keeps the battle alive
            // while the command is handled.
            battle = std::make_shared<Models::Battle>();
            battle->IsPvP = c.pvpBattle;
            battles->Proxies.push_back(
                std::make_shared<Entites::Proxy>(connection, account, std::weak_ptr<Entites::Unit>(), battle));
        }
        if (c.duel) {
            // A duel between rounds has no battle and no proxy, just a lobby and the entry that
            // leads from the character to it.
            lobbies->lobbys["test-duel"] = std::make_shared<Models::LobbyMatch>();
            lobbies->playerMapLobbys[character->ID] = "test-duel";
        }
        Log::Capture logs;
        StartLevelForceCommand start;
        start.level = Level;
        App::Client()->Send(start);
        // The result is not asserted, since a refused start uses up the whole limit of 100 before
        // the run is looked up.
        RunUntil([&] { return pve->GetProgressAny(account->ID) != nullptr; }, 100);
        auto run = pve->GetProgressAny(account->ID);
        EXPECT_EQ(run != nullptr, c.starts);
        if (run) {
            EXPECT_EQ(run->Definition->ID, Level);
        }
        EXPECT_EQ(logs.ContainsPart("Level 61 not started for "), !c.starts);

        // For a null battle the comparison would also match proxies whose battle is gone, so the
        // clean-up is skipped then.
        if (battle)
            std::erase_if(battles->Proxies, [&](const auto& proxy) { return proxy && proxy->Battle.lock() == battle; });
        lobbies->lobbys.erase("test-duel");
        lobbies->playerMapLobbys.erase(character->ID);
    }
}

}  // namespace

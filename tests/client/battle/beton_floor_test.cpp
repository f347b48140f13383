/*
 * Checks when a running figure sheds the ice and the cage on its floor. While it is frozen both
 * stay; once an enemy is thawed, the ice goes on the next step and the cage about a second later,
 * whereas the player's own unit keeps its cage. The tests move time on by hand and read back the
 * track list and the log line.
 */
#include "client/battle/beton_floor.h"

#include "platform/log/log.h"
#include "tests/support/battle_scene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Floor = VisualCodes::FloorSpineEffects;
using P = VisualCodes::ParticleEffects;

class BetonFloorTest : public BattleSceneFixture {
protected:
    // A figure frozen in ice and caged, then running.
    std::shared_ptr<Entites::UnitVisualizer> CagedRunner(std::int16_t id, std::uint8_t relation) {
        auto figure = Character(id, 11, 0, -2, false, false, relation);
        visuals->Units.push_back(figure);
        Step();
        figure->ShowParticleEffect(P::Frozen, true, 0);
        figure->ShowFloorSpineEffect(Floor::ice01, false, true, false, 0);
        figure->ShowFloorSpineEffect(Floor::cage01, false, true, false, 3);
        figure->StartMove({3, 0}, 5.0f, true, 0);
        return figure;
    }
    static std::string FloorTracks(const Entites::EntityVisualizer& figure) {
        return Tracks(figure.FloorVisualEffects->GetNode());
    }
};

}  // namespace

TEST_F(BetonFloorTest, AWalkingEnemyLosesItsIceAtOnceAndItsCageAfterItsTime) {
    // The own unit has id 1 and gives the second number of the log line, the first being the
    // runner's id: "PPP:2 1".
    auto own = Character(1, 10, 0, -4, false, false, 0);
    visuals->Units.push_back(own);
    auto enemy = CagedRunner(2, 2);
    Log::Capture log;
    Run(0.5f);
    // Still frozen: the guard leaves both.
    EXPECT_EQ(FloorTracks(*enemy), "4:ice01 loop,8:cage01 loop");
    EXPECT_TRUE(log.Contains("PPP:2 1"));
    enemy->ShowParticleEffect(P::Frozen, false, 0);
    Step();
    EXPECT_EQ(FloorTracks(*enemy), "8:cage01 loop");
    // The cage is still there 0.8 s after the step that dropped the ice and gone 0.3 s later, so
    // its end lies between the two checks.
    Run(0.8f);
    EXPECT_EQ(FloorTracks(*enemy), "8:cage01 loop");
    Run(0.3f);
    EXPECT_EQ(FloorTracks(*enemy), "");
}

TEST_F(BetonFloorTest, ThePlayersOwnUnitKeepsItsCage) {
    auto own = CagedRunner(1, 0);
    own->ShowParticleEffect(P::Frozen, false, 0);
    Log::Capture log;
    Run(2.0f);
    EXPECT_EQ(FloorTracks(*own), "8:cage01 loop");
    EXPECT_TRUE(log.Contains("PPP:1 1"));
    // Without an own unit in the scene the line says so.
    visuals->Units.clear();
    auto enemy = CagedRunner(3, 2);
    Step();
    EXPECT_TRUE(log.Contains("PPP:3 XXX"));
}

#pragma once
// The client's battle scene as a battle begins: the shell (for the
// low-health overlay), the whole sample game data, the stand-in battle art,
// the "Battle" scene with its containers and pool, on the "Battle" screen.
// The client is stepped at 30 frames per second.

#include "client/battle/visualizers.h"
#include "core/app_controller.h"
#include "persistence/definitions/world.h"
#include "tests/support/engine_fixture.h"

#include <memory>
#include <string>

class BattleSceneFixture : public EngineFixture {
protected:
    static constexpr float Frame = 1.0f / 30.0f;

    void SetUp() override;
    void TearDown() override;

    // Steps the client for that long, frame by frame.
    static void Run(float seconds);
    static void Step(int frames = 1) { Frames(frames, Frame); }

    // A character figure of a sample class (10 the knight, 11 the warlock).
    std::shared_ptr<Entites::UnitVisualizer> Character(std::int16_t id, int characterClass = 10, int gender = 0,
                                                       float x = -2, bool invert = false, bool usePool = false,
                                                       std::uint8_t relation = 1);
    // A monster figure of the sample's monster row with that ID.
    std::shared_ptr<Entites::MonsterVisualizer> Monster(std::int16_t id, int monsterId, float x = -2);
    static const Definitions::Monster* MonsterRow(int monsterId);
    // The figure's tree as the test driver prints it.
    static std::string Dump(const Entites::EntityVisualizer& figure);
    // The line of the dump that holds a node of that name.
    static std::string Line(const Scene::Node* root, const std::string& name);

    // The tracks a node's skeleton plays, as the dump lists them:
    // "0:Idle loop,4:ice01 done".
    static std::string Tracks(const Scene::Node* node);
    // The body's track 0 as the dump lists it ("Attack", "Idle loop").
    static std::string Body(const Entites::EntityVisualizer& figure);

    std::unique_ptr<AppController> root;
    Managers::Visualizers* visuals = nullptr;
};

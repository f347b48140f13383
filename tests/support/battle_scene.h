#pragma once
// The client's battle scene as a battle begins: the shell (for the
// low-health overlay), the whole sample game data, the stand-in battle art,
// the "Battle" scene with its containers and pool, on the "Battle" screen.
// The client is stepped at 30 frames per second.

#include "client/battle/visualizers.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "platform/net/connection.h"
#include "persistence/definitions/world.h"
#include "tests/support/engine_fixture.h"

#include <memory>
#include <string>
#include <vector>

class BattleSceneFixture : public EngineFixture {
protected:
    static constexpr float Frame = 1.0f / 30.0f;

    void SetUp() override;
    void TearDown() override;

    // Steps the client for that long, frame by frame; with sceneFrames the
    // battle scene's own frame step runs too, as the client graph runs it.
    static void Run(float seconds);
    static inline bool sceneFrames = false;
    static void Step(int frames = 1);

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

    // Every object of the loaded scenes, one line each: its path, then what
    // the test driver prints of it.
    static std::string SceneDump();
    // The lines of `after` that `before` does not hold (each line counted
    // as often as it occurs), in the order of `after`.
    static std::vector<std::string> Added(const std::string& before, const std::string& after);

    // The tracks a node's skeleton plays, as the dump lists them:
    // "0:Idle loop,4:ice01 done".
    static std::string Tracks(const Scene::Node* node);
    // The body's track 0 as the dump lists it ("Attack", "Idle loop").
    static std::string Body(const Entites::EntityVisualizer& figure);

    // The client's network manager over the in-memory transport, with the
    // server's end of its connection; false when it does not come up.
    bool Connect();
    // One fast message as the wire carries it: identifier and body.
    void Feed(std::uint16_t id, const std::vector<std::uint8_t>& body);
    template <class M>
    void Feed(const M& message) {
        message.Send(server);
    }

    // The client manager registered, as the client graph has it, over the
    // in-memory transport; every command the server's end then receives
    // is kept decoded in commands. False when it does not come up.
    bool ConnectRegistered();
    template <class T>
    std::vector<std::shared_ptr<T>> Commands() const {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& object : commands)
            if (auto t = std::dynamic_pointer_cast<T>(object)) out.push_back(t);
        return out;
    }
    std::vector<std::shared_ptr<Reflect::Object>> commands;

    std::unique_ptr<AppController> root;
    std::unique_ptr<Managers::Client> client;
    Net::ConnectionPtr server;
    Managers::Visualizers* visuals = nullptr;
};

#pragma once
// Battles on the real server graph: the headless server role of
// data/graphs on the test's stand-in web back end and database, players
// who sign in over the in-memory transport with a character of their own,
// bots from the stand-in's roster, and a stepped battle clock that each
// player's recorder stamps its frames with.

#include "battle/battles.h"
#include "battle/units.h"
#include "tests/support/battle_recorder.h"
#include "core/players.h"
#include "tests/support/host_fixture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BattleFixture : public HostFixture {
public:
    struct Player {
        std::string name;
        std::unique_ptr<BattleRecorder> recorder;
        Net::ConnectionPtr connection;  // the server's side
        std::shared_ptr<Entites::Account> account;
        std::shared_ptr<Entites::Character> character;
        std::string reconnectToken;
    };

protected:
    void TearDown() override;

    // Starts the server graph with that battle seed; false unless the game
    // data and the bot roster arrived.
    bool StartServer(std::int64_t seed);
    void StopServer();
    // Connects, signs in, adds a character of the name and class (a
    // knight unless told) and selects it; null when a step got no answer.
    Player* SignIn(const std::string& name, const std::string& characterClass = "Knight");
    // A character of the stand-in's bot roster (none: null).
    std::shared_ptr<Entites::Character> BotCharacter(std::size_t index);
    // The configuration row of that name from the game data.
    const Definitions::Battleconfig* Config(const std::string& name) const;

    // Zero-length frames until no web call has been under way for a few
    // frames: the battle clock does not move.
    static void Wait();
    // Frames of dt on the battle clock.
    void Step(int frames, float dt = 0.1f);

    Managers::Battles* Battles() const;
    Managers::Players& Registry() const;

    using Member = Managers::Battles::BattlePlayerCharacter;
    using Bot = Managers::Battles::BattleCharacter;
    // Signs Alpha and Beta in and finds the managers; false on a failure.
    bool SignInPair();
    // Alpha and a bot against Beta and a bot on "2v2", started when asked
    // and stepped past the countdown; then nobody can fall by chance.
    std::shared_ptr<Models::Battle> Fill(bool start = true);
    std::shared_ptr<Entites::Unit> AvatarOf(const Player* p) const;
    std::shared_ptr<Entites::Unit> BotOf(const Models::Battle& battle, std::uint8_t team) const;
    void Clear();
    // Stops every unit's own decisions and drains what is under way, so
    // only what a test raises reaches the players.
    void Quiet(const Models::Battle& battle);
    // Frames without time until what was sent has arrived.
    void Deliver() { Step(3, 0.0f); }

    std::uint64_t clock = 0;
    std::vector<std::unique_ptr<Player>> players;
    Player* alpha = nullptr;
    Player* beta = nullptr;
    Managers::Battles* battles = nullptr;
    Managers::Units* units = nullptr;
};

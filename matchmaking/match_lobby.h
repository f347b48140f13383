#pragma once
// The best-of-three duel lobbies with their choice phases, the duel
// refusal cooldowns of character pairs and the robbery protections.

#include "core/manager.h"
#include "matchmaking/models/lobby_match.h"
#include "core/messages/message.h"
#include "platform/routine/task.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Entites {
class Character;
}

namespace Managers {

class MatchLobby : public IManager {
public:
    using LobbyPtr = std::shared_ptr<Models::LobbyMatch>;

    // Build-dependent; Init picks the development or production values.
    static inline float ROB_DENY = 59;
    static inline int DENY_RESET = 120;
    static inline std::array<float, 5> TRY_INC = {60, 120, 180, 240, 300};
    static inline float LOG_TIME = 900;
    static inline bool USE_LOG = true;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        ROB_DENY = 59;
        DENY_RESET = 120;
        TRY_INC = {60, 120, 180, 240, 300};
        LOG_TIME = 900;
        USE_LOG = true;
    }
    static inline const std::string glyphs = "abcdefghijklmnopqrstuvwxyz0123456789";
    // The room effects a side may choose from, in offer order.
    static constexpr std::array<std::int32_t, 7> Effects = {52, 53, 54, 55, 56, 57, 59};

    void Init() override;
    void Uninit() override;
    bool Ready() override { return true; }

    // Once per frame: the pair cooldowns, the robbery protections and the
    // periodic state dump.
    void Tick();

    // Opens a duel of char1 (left) and char2 (right); realN tells a
    // connected human from a bot. The lobby is stored when the equipment
    // arrived, and its first choice phase starts then.
    void CreateLobby(int char1, int char2, bool real1, bool real2, bool vizov);
    // Records a round (leftWon: the left participant won it). False when
    // there is no lobby (nb -1) or the match is over (nb -2 after a
    // revenge, else -3; rnd the rounds played); true while it goes on, and
    // for the second report of the same round.
    bool UpdateLobbyResult(int charId, bool leftWon, int& glory, int& nb, LobbyPtr& lb, int& rnd, bool isVip);
    // The duel history rows of one decided battle between the player and an
    // enemy, for the player's award; revansh: no new row.
    void RecordDuel(const Entites::Character& player, const Entites::Character& enemy, const std::string& enemyName,
                    bool isWinner, bool revansh);

    LobbyPtr FindLobby(int charId);
    void RemoveLobby(int charId);
    // Drops the lobby and the entries of its human participants.
    void RemoveLobby(const std::string& lobbyID);

    // One choice phase of the lobby; ends early once everybody is ready,
    // and at once when the lobby is gone.
    Task LobbyTicking(std::weak_ptr<Models::LobbyMatch> lm);
    // Before a round's battle: gone humans (and the one at index, unless
    // -1) become bots, a human is moved to the left, missing choices drawn.
    void FinalCheck(const LobbyPtr& lobby, int index);
    // Creates and starts the round's battle; a lobby that cannot is removed.
    void CreateMatch(const LobbyPtr& lobby);

    static std::string GetRandomString(int minCharAmount, int maxCharAmount);
    // (c1 x 1001 + c2) mod 10000001, wrapping as 32-bit arithmetic does.
    static std::int32_t GetHash(std::int32_t c1, std::int32_t c2);
    int GetDenyTries(std::int32_t key);
    static float GetTryTime(int count);
    // Counts one refusal of the pair key: the cooldown of the refusals
    // before it starts.
    void CountRefusal(std::int32_t key);
    // Whether the pair key's cooldown runs.
    bool Cooling(std::int32_t key) const;

    std::map<std::string, LobbyPtr> lobbys;
    std::map<int, std::string> playerMapLobbys;  // character ID -> lobby ID
    std::map<std::int32_t, int> denyTrys;
    std::map<std::int32_t, float> denyTimes;
    // Character name -> seconds of protection left; above 0: not to be robbed.
    std::map<std::string, float> robDenyTimes;
    // (challenger, challenged) -> the reward offered; one per ordered pair.
    std::map<std::pair<int, int>, int> pendingChallenges;
    float maxTime = 35;
    float t = 0, lastT = 0;

    REFLECT(MatchLobby, "Managers.MatchLobby")

    // A random effect not yet in the list; 0 when all are there.
    static std::int32_t DrawEffect(::Random& random, const std::vector<std::int32_t>& taken);
    // The seed of one round's draws (the bot's delay and every effect
    // drawn), from the battle seed setting, the lobby's serial and the round.
    static std::uint64_t RoundSeed(std::uint64_t setting, std::int32_t serial, std::int32_t round);

private:
    // Sends the event to every human participant's connection.
    void ToHumans(const Models::LobbyMatch& lobby, const ::IEvent& event) const;
    void Open(const std::string& id, const LobbyPtr& lobby);
    void StartPhase(const LobbyPtr& lobby);
    // The lobby's ID, empty when it is not stored.
    std::string IdOf(const LobbyPtr& lobby) const;

    // Lobbies whose equipment is still on its way, by ID.
    std::map<std::string, LobbyPtr> pendingLobbies_;
    // Lobbies created since start: each one's draws differ from the others'.
    std::int32_t created_ = 0;
};

}  // namespace Managers

#pragma once
// The running eight-player tournaments: creation from a round or by a
// staff command, the rounds with their choices of room effects, the
// battles of the bracket and leaving.

#include "core/manager.h"
#include "matchmaking/models/tournament_match.h"
#include "platform/routine/task.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Models {
class Property;
class UnoResult;
}

namespace Managers {

class TournamentLobby : public IManager {
public:
    // The choice time of every round, in seconds.
    static inline float maxTime = 20.0f;
    // The time limit of a tournament battle, in seconds.
    static inline float roundEnd = 70.0f;
    // How long past roundEnd a round waits for a match whose battle never
    // decided it (its equipment answer never came, say).
    static inline float undecidedGrace = 30.0f;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        maxTime = 20.0f;
        roundEnd = 70.0f;
        undecidedGrace = 30.0f;
    }

    // The room effects of a random choice, in this order.
    static const std::vector<int>& Candidates();

    void Init() override {}
    void Uninit() override {
        allTour.clear();
        pending.clear();
    }
    bool Ready() override { return true; }

    // From a round: eight characters and their connections in matching
    // order; a missing connection marks a bot.
    void CreateTournament(const std::vector<std::shared_ptr<Models::Character>>& charo,
                          const std::vector<Net::ConnectionPtr>& con);
    // By command: the sender against the first seven bots other than itself.
    void CreateTournament(const std::shared_ptr<Models::Character>& charo, const Net::ConnectionPtr& con);
    // The routine of one round; it starts the next round's.
    Task TournamentTicking(std::weak_ptr<Models::TournamentMatch> match);

    // The sender's seat goes to a bot.
    void LeaveTournament(const Net::ConnectionPtr& connection);
    // A human's choice for the running round; false when refused.
    bool Choose(const Net::ConnectionPtr& connection, int state);

    // The first running tournament in which the character is an entrant
    // that still has a connection, and its index there.
    std::shared_ptr<Models::TournamentMatch> FindSeat(int characterId, int& index) const;

    // Appends the first candidate not chosen yet, in an order of random keys
    // drawn from the match's own source.
    static void RandomChoice(Models::TournamentMatch& match, int index);
    // The seed of one round's draws (round 0's seats too), from the battle
    // seed setting, the tournament's serial and the round.
    static std::uint64_t RoundSeed(std::uint64_t setting, std::int32_t serial, std::int32_t round);
    // Per entrant: how many others are stronger, halved.
    static void StrengthMarks(Models::TournamentMatch& match);
    // The winner of a record: the left fighter unless its fill is gone.
    static bool LeftWon(const Models::UnoResult& record);

    // In order of creation.
    std::vector<std::shared_ptr<Models::TournamentMatch>> allTour;

    REFLECT(TournamentLobby, "Managers.TournamentLobby")

private:
    // Entrants' lists sized to eight, round 0's records and the battle slots.
    static void PrepareBracket(Models::TournamentMatch& match);
    // Keeps each entrant's items that lie in a battle slot.
    static void KeepBattleItems(Models::TournamentMatch& match,
                                const Sys::Dictionary<int, std::vector<Models::Property>>& items, bool log);
    // Asks for the entrants' equipment, then begins the first round.
    void RequestEquipment(const std::shared_ptr<Models::TournamentMatch>& match, bool fromRound);
    void Begin(const std::shared_ptr<Models::TournamentMatch>& match);
    bool Running(const std::shared_ptr<Models::TournamentMatch>& match) const;
    void StartMatch(const std::shared_ptr<Models::TournamentMatch>& match,
                    const std::shared_ptr<Models::UnoResult>& record);
    static void NextRound(Models::TournamentMatch& match);
    // Seeds the match's source for its current round.
    static void SeedRound(Models::TournamentMatch& match);

    // Created and waiting for their entrants' equipment.
    std::vector<std::shared_ptr<Models::TournamentMatch>> pending;
    // Tournaments created since start: each one's draws differ from the others'.
    std::int32_t created_ = 0;
};

}  // namespace Managers

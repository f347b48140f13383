#pragma once
// One battle room on the server: the units that fight each other in one
// arena, duel, tournament round, town assault or PvE room, their spawn
// points, the start countdown, the round tracker, team kills and the end.
// It sends nothing itself: clients hear of it through its units' events.

#include "battle/messages/battle_log.h"
#include "persistence/definitions/battles.h"
#include "platform/event/multicast.h"
#include "platform/random/random.h"
#include "platform/reflect/reflect.h"
#include "platform/routine/task.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Entites {
class Unit;
}
namespace Definitions {
class Battleconfig;
class RoomObject;
}
class TBattle;

namespace Models {

class RoomInteractableObject;
class TournamentMatch;
class UnoResult;

// A plain record; nothing creates or reads it.
class Entity {
public:
    std::int32_t ID = 0;
    REFLECT(Entity, "Models.Entity", PROPERTY(ID))
};

// The enabled spawn points of a configuration per side, and how many of
// each have been taken.
class SpawnPoints {
public:
    SpawnPoints() = default;
    explicit SpawnPoints(const Definitions::Battleconfig* definition);

    std::vector<SpawnPoint> FirstTeamSpawnPoints;
    std::vector<SpawnPoint> SecondTeamSpawnPoints;
    std::int32_t FirstTeamCount = 0;
    std::int32_t SecondTeamCount = 0;

    REFLECT(SpawnPoints, "Models.SpawnPoints", FIELD(FirstTeamSpawnPoints), FIELD(SecondTeamSpawnPoints),
            FIELD(FirstTeamCount), FIELD(SecondTeamCount))
};

class Battle : public std::enable_shared_from_this<Battle> {
public:
    using UnitPtr = std::shared_ptr<Entites::Unit>;
    using UnitHandle = std::weak_ptr<Entites::Unit>;
    enum class BattleState : std::int32_t { Init = 0, Unactive = 1, Active = 2, Paused = 3 };

    static constexpr float BattleDuration = 1600.0f;

    // A room for tests and tools: no ID, no definition.
    Battle() = default;
    Battle(std::int32_t id, const Definitions::Battleconfig* definition);
    ~Battle();
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    Multicast<Battle&, std::uint8_t> OnTeamKill;
    Multicast<Entites::Unit&> OnUnitJoin;
    Multicast<Entites::Unit&> OnUnitDeath;
    // Raised by the manager and the PvE rooms, never by the room itself.
    Multicast<Entites::Unit&> OnUnitLeave;

    bool BattleWithStaff = false;
    bool IsPvP = false;
    bool InDialog = false;  // a battle dialogue is running
    // Frame-clock seconds, kept in double: a float loses the frame's
    // resolution after days of uptime.
    double BattleDeadtime = 0;
    std::vector<UnitHandle> Bots;
    SpawnPoints Spawn;
    // The units manager owns the units; the room holds them weakly.
    std::vector<UnitHandle> Units;
    std::vector<UnitLog> UnitLogs;
    // A copy of the configuration row, or none.
    std::shared_ptr<const Definitions::Battleconfig> Definition;
    // The row of the room's interactive object, as the use gate reads it.
    const Definitions::RoomObject* InteractableObject = nullptr;
    // The PvE room's object itself; InteractableObject is its row.
    std::shared_ptr<RoomInteractableObject> RoomObject;
    UnitHandle LastDeadUnit;
    UnitHandle LastDeadUnit2;
    std::int32_t ID = 0;
    std::vector<std::int32_t> leftEffects;
    std::vector<std::int32_t> rightEffects;
    std::shared_ptr<TournamentMatch> match;
    std::shared_ptr<::TBattle> dops;
    std::shared_ptr<UnoResult> unoReso;
    bool isStop = false;
    bool isRoom = false;

    bool IsPvE() const { return !IsPvP; }
    // Its object may be used before the battle starts.
    bool AllowsOutOfBattle() const;
    BattleState State() const { return _State; }
    // Logs the new state and tells every unit. The first Active is the start.
    void State(BattleState value);
    // Back to Active after a pause or a reconnect, once the start has come:
    // a battle still counting down keeps waiting for its own start.
    void Resume();
    bool Started() const { return started; }
    // The outcome is fixed or the battle finished.
    bool Over() const { return over || finished; }
    bool Finished() const { return finished; }
    void MarkOver() { over = true; }
    // Whether its units may still use anything: from the start to the end;
    // a PvE room's waves go on after a team kill, until the room finishes.
    bool InPlay() const { return started && !(isRoom ? finished : Over()); }

    // Starts the countdown on the process root.
    void Start();
    void AttachUnit(std::int32_t characterID, const UnitPtr& unit, std::uint8_t team, bool isBot, bool staff,
                    bool isCage, bool isCreator, bool doPos);
    void SetSpawnPosition(const UnitPtr& unit, bool setCurrentPos, bool isCage, bool isCreator);
    void ReinitUnit(const UnitPtr& unit);
    void RemoveUnit(const UnitPtr& unit);
    void OnDeath(Entites::Unit& unit);
    // The team of a unit just dead or knocked out is out once every member
    // is dead or immortal outside a cage: the team kill.
    void CheckTeamOut(Entites::Unit& unit);
    void Finish();
    bool CanPlace(const UnitPtr& who, const UnitPtr& unit) const;
    bool CanPlaceEnemy(const UnitPtr& who, const UnitPtr& unit) const;

    // The countdown's wait for this room, in seconds.
    double CountdownSeconds() const;
    bool Contains(const Entites::Unit& unit) const;
    // The living units, in order.
    std::vector<UnitPtr> LiveUnits() const;

    // Every draw of the battle's units, so a battle replays from its seed.
    ::Random& Random() { return random; }
    // The seed of a battle: the server's setting mixed with the battle ID.
    static std::uint64_t SeedFor(std::uint64_t setting, std::int32_t id);

    // The routines, exposed for their callers' tests.
    static Task DelayedStart(std::weak_ptr<Battle> self);
    static Task TrackerParams(std::weak_ptr<Battle> self, bool tour);

private:
    void ApplySideEffects(const std::vector<std::int32_t>& ids, bool right);
    void TimeOut();

    BattleState _State = BattleState::Init;
    bool started = false;
    bool over = false;
    bool finished = false;
    ::Random random;
    // The room's death handler on each of its units, by unit.
    std::vector<std::pair<UnitHandle, SubscriptionId>> deathSubs;
};

}  // namespace Models

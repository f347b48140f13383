#pragma once
// The battle manager: creates battle rooms, puts players and bots into them
// as units, takes a player who signs in again back into the battle, drops
// the presence of players who are gone, and finishes every battle whose
// time has run out, reporting it to the web back end.

#include "battle/entities/proxy.h"
#include "battle/models/battle.h"
#include "core/manager.h"
#include "platform/net/connection_fwd.h"
#include "platform/routine/task.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Entites {
class Account;
class Character;
class Unit;
}  // namespace Entites
namespace Definitions {
class Battleconfig;
}
namespace Models {
class LobbyMatch;
}
class CompactEquip;

// One queued connection during battle assembly.
struct PartyConn {
    Net::ConnectionPtr con;
    std::string party;     // the character's party key
    std::int32_t strengh = 0;
    std::int32_t mark = 0;  // 1 once used, or when its player is in a battle
    std::int32_t cnt = 1;   // members of the party
    std::string nm;
    // The party's place in the round's order, drawn from the round's source.
    std::int32_t partyOrder = 0;
    // What the entry was read from.
    std::shared_ptr<Entites::Account> account;
    std::shared_ptr<Entites::Character> character;
};

namespace Managers {

class Battles : public IManager {
public:
    using BattlePtr = std::shared_ptr<Models::Battle>;
    using UnitPtr = std::shared_ptr<Entites::Unit>;

    REFLECT_NESTED_ENUM(BattleType, std::uint8_t, "Managers.Battles+BattleType", Battle1x1, Battle2x2, Battle3x3, Boss,
                        Tournament)

    // A member of a team being assembled; a plain one is always a bot.
    class BattleCharacter {
    public:
        BattleCharacter() = default;
        explicit BattleCharacter(std::shared_ptr<Entites::Character> character) : Character(std::move(character)) {}
        virtual ~BattleCharacter() = default;
        std::shared_ptr<Entites::Character> Character;
    };
    // A member that may be a connected player; without a connection, a bot.
    class BattlePlayerCharacter : public BattleCharacter {
    public:
        BattlePlayerCharacter() = default;
        BattlePlayerCharacter(std::shared_ptr<Entites::Character> character, Net::ConnectionPtr connection)
            : BattleCharacter(std::move(character)), Connection(std::move(connection)) {}
        Net::ConnectionPtr Connection;
    };
    class BattleGroup {
    public:
        bool ExistStaff = false;
        std::vector<std::shared_ptr<BattleCharacter>> Members;

        std::int32_t GroupSumStrengthCoefficient() const;
        std::int32_t GroupMaxStrengthCoefficient() const;
        // Truncated; 0 for an empty group.
        std::int32_t GroupAverageStrengthCoefficient() const;
        std::int32_t FirstCharacterStrengthCoefficient() const;
        std::int32_t GroupMaxPower() const;
        std::int32_t GroupMinPower() const;
    };
    class BattleGroupsPair {
    public:
        BattleGroup Team1;
        BattleGroup Team2;
        bool ExistStaff() const { return Team1.ExistStaff || Team2.ExistStaff; }
    };

    Battles();
    ~Battles() override;

    void Init() override;
    void Uninit() override;
    bool Ready() override { return true; }

    BattlePtr CreateBattle(const ::Definitions::Battleconfig* definition);
    BattlePtr GetOrCreateBattle(const ::Definitions::Battleconfig* definition) { return CreateBattle(definition); }
    // Null for a battle not (or no longer) listed.
    BattlePtr Get(std::int32_t id) const;
    // The listed battles: a finished one leaves once no proxy holds it.
    const std::vector<BattlePtr>& All() const { return battles; }

    void AddBattleRoomMember(const BattlePtr& battle, const std::shared_ptr<BattleCharacter>& member,
                             std::uint8_t team, bool debug);
    void AttachPlayerToBattle(std::int32_t characterID, const UnitPtr& unit, const BattlePtr& battle,
                              std::uint8_t team, bool staff);

    // True when a battle holds a player unit of the account's current
    // character and took the connection back; anyUnit tells whether any
    // battle holds a unit of it at all, as player or bot.
    bool ReconnectPlayerToBattle(const Net::ConnectionPtr& connection,
                                 const std::shared_ptr<Entites::Account>& account, bool& anyUnit);
    Task LaterJoin(Net::ConnectionPtr connection, int staff, std::int32_t seconds);
    void RemovePlayerFromBattle(const Net::ConnectionPtr& connection, bool removeUnit);
    // Resets and drops every proxy of the account: a proxy of a former
    // connection must no longer hear or send anything.
    void RemoveProxiesOf(int accountId);
    // The first proxy on that connection, or null.
    std::shared_ptr<Entites::Proxy> ProxyOf(const Net::ConnectionPtr& connection) const;

    void Tick();
    bool CheckFinish(const BattlePtr& battle) const;
    void FinishBattle(const BattlePtr& battle);
    // Drops a finished battle from every list of the manager.
    void Release(const BattlePtr& battle);
    void BattleLogsHandler(const std::string&) {}

    // Assembly of a round: teams of similar strength completed with bots,
    // handed to the duel lobby, the tournament, the boss runs or new battles.
    void StartBattle(const std::vector<Net::ConnectionPtr>& connections,
                     const ::Definitions::Battleconfig* definition, int members, int boss);
    void StartBattlePVE(const std::vector<Net::ConnectionPtr>& connections, int boss);
    // |str1 - str2| / max(str1, str2) < perc / 100; two strengths of 0 are
    // never close.
    static bool CheckStrength(float str1, float str2, float perc);
    // The weaker members are raised halfway toward the strongest one.
    static void ScaleGroup(BattleGroup& group);
    // A new PvP battle of the two teams, started.
    void StartPair(BattleGroupsPair& pair, const ::Definitions::Battleconfig* definition);
    // Scales both teams and adds team 1, then team 2.
    void JoinPair(const BattlePtr& battle, BattleGroupsPair& pair);

    // The end of a battle: one second after its first team kill the outcome
    // is fixed and every present player is awarded, once.
    void OnTeamKill(Models::Battle& battle, std::uint8_t team);
    Task OnTeamKillAwaiter(std::weak_ptr<Models::Battle> battle, std::uint8_t team);
    void SaveUnitResults(const std::shared_ptr<Entites::Proxy>& proxy);
    Task AwardPlayer(std::shared_ptr<Entites::Proxy> proxy, std::int32_t losingTeam, bool wasRevansh);
    static std::int32_t GetExp(std::int32_t round);
    static std::string Unify(const std::string& text);
    void RatingUpdateHandler(const std::string&) {}

    // The seed every battle's source of chance is drawn from, with its ID.
    std::uint64_t Seed() const { return seed; }

    std::vector<std::shared_ptr<Entites::Proxy>> Proxies;
    std::vector<std::shared_ptr<Entites::Proxy>> AwaitingProxies;
    std::vector<BattlePtr> battles;
    std::int32_t currentId = 0;
    std::map<std::int32_t, std::vector<std::uint8_t>> battlesLooserTeams;

private:
    // The lobby of a duel as it stood when its battle's end was fixed.
    struct DuelView {
        std::int32_t round = 0, reso = 0;
        bool exists = false;
        bool left = true;  // the character is the lobby's first
    };
    static DuelView ViewOf(const Models::LobbyMatch& lobby, int characterId);
    void Award(const std::shared_ptr<Entites::Proxy>& proxy, std::int32_t losingTeam, bool wasRevansh,
               const DuelView& view);
    // The steps of one award, in order; the first is false when a
    // tournament round gives no place yet.
    struct AwardContext;
    bool AwardPlacing(AwardContext& award);
    void AwardGlory(AwardContext& award);
    void AwardProgression(AwardContext& award);
    void AwardReport(AwardContext& award);
    void AwardMultiplier(AwardContext& award);
    void AwardResult(AwardContext& award);

    std::uint64_t seed = 0;
    // The battles not yet finished, in creation order: a frame visits only
    // these, and none is finished twice.
    std::vector<std::weak_ptr<Models::Battle>> running;
    // Bot units whose equipment was asked for, by battle ID, in the order
    // they were added: they join in that order whatever order the answers
    // come in, so a battle whose bots answer together replays from its seed.
    struct PendingBot {
        std::weak_ptr<Entites::Unit> Unit;
        std::uint8_t Team = 0;
        bool Debug = false;
        bool Answered = false;
        std::shared_ptr<CompactEquip> Equip;
    };
    std::map<std::int32_t, std::vector<PendingBot>> pendingBots;
    void BotAnswered(const std::weak_ptr<Models::Battle>& battle, const std::weak_ptr<Entites::Unit>& unit,
                     std::shared_ptr<CompactEquip> equip);
    // Every player unit a battle received, by battle ID, so its finish can
    // release those no proxy holds any more.
    std::map<std::int32_t, std::vector<std::weak_ptr<Entites::Unit>>> playerUnits;

    REFLECT(Battles, "Managers.Battles", FIELD(currentId))
};

}  // namespace Managers

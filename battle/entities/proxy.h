#pragma once
// One connected player's presence in one battle: it listens to every unit
// of the battle and to the player's own unit, and turns what happens into
// messages for that one player. Fast messages go straight to the
// connection, envelope events through the server's Send. Its handlers hold
// it weakly, so a unit or battle that outlives it never calls into it.

#include "battle/entities/usable.h"
#include "platform/net/connection_fwd.h"
#include "platform/event/multicast.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TBattle;
class IEvent;
namespace Entites {
class Account;
class Character;
class Unit;
}  // namespace Entites
namespace Models {
class Battle;
}

namespace Entites {

// One reward line of a battle result, as far as the proxy keeps it.
struct SavedResult {
    std::shared_ptr<::TBattle> tbat;
    std::int32_t gold = 0, crystal = 0;
    std::vector<std::pair<std::int16_t, std::int16_t>> items;  // prototype, amount
    bool isWin = false, isAllWin = false;
    std::int32_t addGlory = 0, addExp = 0;
    bool levelUp = false;
    bool bestDamage = false, bestProtection = false, bestHealer = false;
    std::weak_ptr<Unit> lastDeadUnit, lastDeadUnit2;
    std::int32_t gold1 = 0, gold2 = 0, place = 0;
};

class Proxy : public std::enable_shared_from_this<Proxy> {
public:
    // The ultimate stance's gauge, in fractions of the full bar.
    static constexpr float UltimateThreshold = 0.15f;
    static constexpr float UltimatePressCost = 0.02f;
    static constexpr float UltimateDrainPerSecond = 0.16f;
    static constexpr float UltimateRegainPerSecond = 0.02f;
    static constexpr float UltimateDelayMargin = 0.05f;

    // Stores the four without sending or listening; Create does both.
    Proxy(Net::ConnectionPtr connection, std::shared_ptr<Entites::Account> account, std::weak_ptr<Unit> avatar,
          std::weak_ptr<Models::Battle> battle)
        : Connection(std::move(connection)),
          Account(std::move(account)),
          Avatar(std::move(avatar)),
          Battle(std::move(battle)) {}
    ~Proxy();
    Proxy(const Proxy&) = delete;
    Proxy& operator=(const Proxy&) = delete;

    // Builds the proxy and sends the first messages, in order.
    static std::shared_ptr<Proxy> Create(Net::ConnectionPtr connection, std::shared_ptr<Entites::Account> account,
                                         const std::shared_ptr<Unit>& avatar,
                                         const std::shared_ptr<Models::Battle>& battle);

    Net::ConnectionPtr Connection;  // a reconnect replaces it
    std::shared_ptr<Entites::Account> Account;
    // The unit and the room live in their own managers.
    std::weak_ptr<Unit> Avatar;
    std::weak_ptr<Models::Battle> Battle;
    std::vector<std::weak_ptr<Unit>> visibleUnits;
    SavedResult saved;

    void SetBattle(const std::shared_ptr<Models::Battle>& battle);
    // Detaches from everything it listens to; the battle and avatar stay.
    void Reset();
    void ShowUnit(Unit& unit);
    void UnitShowHandler(Unit& unit);
    void UnitHideHandler(Unit& unit);
    void AddSubscriptions(Unit& unit);
    void RemoveSubscriptions(Unit& unit);
    bool Sees(const Unit& unit) const;

    // 0 self, 1 ally, 2 enemy.
    std::uint8_t Relation(const Unit& unit) const;
    // The health change author's relation: 2 also without author.
    std::uint8_t SenderRelation(const Unit* author) const;

    void UpdateConsumables();
    void SendBattleStatistics(bool isBattleEnd);
    void OnEndBattle(std::int32_t gold, std::int32_t crystal,
                     const std::vector<std::pair<std::int16_t, std::int16_t>>& items, bool isWin, std::int32_t g1,
                     bool isAllWin, std::int32_t addGlory, std::int32_t addExp, bool levelUp, bool bestDamage,
                     bool bestProtection, bool bestHealer, const std::shared_ptr<Unit>& lastDeadUnit,
                     const std::shared_ptr<Unit>& lastDeadUnit2, bool save, std::int32_t gold1, std::int32_t gold2,
                     std::int32_t place, const std::shared_ptr<::TBattle>& tbat);
    void LastResend();
    void EndRoundLobbyReturn();

    // The five handlers on the avatar.
    void OnUseAction(const std::shared_ptr<IUsable>& usable);
    void OnGlobalCooldownHandler();
    void OnFreeze(Unit& unit, bool frozen, float time);
    void OnMarkSkill(std::int16_t skillId, float time);
    void OnSkillRecharge(std::int16_t skillId);

    // The ultimate gauge at the frame clock's now; it ends the stance when
    // empty. False when a press is refused.
    float Gauge();
    bool PressUltimate(bool activ);
    bool InStance() const { return stance; }
    // Starts the gauge anew (built, and at every battle opening).
    void ResetGauge();
    // Sends the ultimate's charge speed and keeps it for the gauge.
    void SendShieldAcc(float acc);

    // The character whose unit fights here: the account's character of the
    // avatar, whatever the account has selected since; else the current one.
    std::shared_ptr<Character> Fighter() const;

    // Sends an envelope event to the connection.
    void SendEvent(const IEvent& event) const;

private:
    void Construct();
    void AttachAvatar(const std::shared_ptr<Unit>& avatar);
    void DetachAvatar();
    // Every unit and battle handler off; visibleUnits empty.
    void DropListening();
    void SendFirstMessages(Unit& avatar);
    bool IsOwnCharacter(const Unit& unit) const;

    struct Listening {
        std::weak_ptr<Unit> unit;
        const Unit* raw = nullptr;
        std::vector<std::function<void()>> removers;
    };
    // One handler on one of the unit's events, held weakly, with its remover.
    template <class Event, class Handler>
    void Listen(Listening& entry, Event& event, Handler handler);
    // The steps of AddSubscriptions, in order.
    void SubscribeMoves(Listening& entry, Unit& unit);
    void SubscribeAnimations(Listening& entry, Unit& unit);
    void SubscribeCombat(Listening& entry, Unit& unit);
    void SubscribeProjectiles(Listening& entry, Unit& unit);
    void SubscribeLooks(Listening& entry, Unit& unit);
    void SubscribeBattleState(Listening& entry, Unit& unit);
    std::vector<Listening> listening;
    std::vector<std::function<void()>> avatarRemovers;
    SubscriptionId joinSub = 0, leaveSub = 0;

    float gauge = 0.0f;
    double gaugeTime = 0.0;
    bool stance = false;
    float shieldAcc = 1.0f;
};

}  // namespace Entites

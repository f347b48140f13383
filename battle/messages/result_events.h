#pragma once
// A battle's results on the client: the end of the battle with its reward
// lines, the return to the duel lobby after a round, the scoreboard, and
// the PvP start and timer.

#include "core/messages/message.h"
#include "economy/models/property.h"
#include "pve/models/t_battle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Models {

// One scoreboard row.
class PlayerScore {
public:
    PlayerScore() = default;
    // The record flags count only on the receiver's own row.
    PlayerScore(bool isMyCharacter, std::string name, std::int32_t attackScore, std::int32_t protectionScore,
                std::int32_t healingScore, bool attackRecord, bool protectionRecord, bool healingRecord);

    bool IsMyCharacter = false;
    std::string Name;
    std::int32_t AttackScore = 0;
    std::int32_t ProtectionScore = 0;
    std::int32_t HealingScore = 0;
    bool IsAttackNewRecord = false;
    bool IsProtectionNewRecord = false;
    bool IsHealingNewRecord = false;

    REFLECT(PlayerScore, "Models.PlayerScore", PROPERTY(IsMyCharacter), PROPERTY(Name), PROPERTY(AttackScore),
            PROPERTY(ProtectionScore), PROPERTY(HealingScore), PROPERTY(IsAttackNewRecord),
            PROPERTY(IsProtectionNewRecord), PROPERTY(IsHealingNewRecord))
};

}  // namespace Models

class EndBattleEvent : public IEvent {
public:
    // One reward line; the award step fills only Prototype and Amount.
    class RewardItem {
    public:
        RewardItem() = default;
        RewardItem(std::int16_t prototype, std::int16_t amount) : Prototype(prototype), Amount(amount) {}

        std::int16_t Prototype = 0;
        std::int16_t Amount = 0;
        std::optional<std::string> Rarity;
        std::shared_ptr<Models::Property> item;
        std::int32_t Ench = 0;

        REFLECT(RewardItem, "EndBattleEvent+RewardItem", FIELD(Prototype), FIELD(Amount), FIELD(Rarity), FIELD(item),
                FIELD(Ench))
    };

    EndBattleEvent() = default;
    // gold, crystal, addExp and levelUp are taken and dropped: the result
    // window shows none of them.
    EndBattleEvent(std::int32_t gold, std::int32_t crystal, std::vector<RewardItem> items, bool isWin, bool isAllWin,
                   std::int32_t addGlory, std::int32_t addExp, bool levelUp, bool bestDamage, bool bestProtection,
                   bool bestHealer, std::int16_t lastDeadUnitID, std::int32_t g1, std::int16_t lastDeadUnitID2,
                   bool withoutAnimation, std::int32_t gold1, std::int32_t gold2, std::int32_t place,
                   std::shared_ptr<TBattle> tbat);

    bool IsWin = false;
    bool IsAllWin = false;
    bool BestDamage = false;
    bool BestProtection = false;
    bool BestHealer = false;
    std::int32_t AddGlory = 0;
    std::int16_t LastDeadUnitID = 0;
    std::int16_t LastDeadUnitID2 = 0;
    bool WithoutAnimation = false;
    std::int32_t BonusGlory = 0;
    std::int32_t G1 = 0;
    std::int32_t gold1 = 0;
    std::int32_t gold2 = 0;
    std::int32_t place = 0;
    std::shared_ptr<TBattle> tbat;
    std::vector<RewardItem> Items;

    void Execute() override;

    REFLECT(EndBattleEvent, "EndBattleEvent", FIELD(IsWin), FIELD(IsAllWin), FIELD(BestDamage), FIELD(BestProtection),
            FIELD(BestHealer), FIELD(AddGlory), FIELD(LastDeadUnitID), FIELD(LastDeadUnitID2),
            FIELD(WithoutAnimation), FIELD(BonusGlory), FIELD(G1), FIELD(gold1), FIELD(gold2), FIELD(place),
            FIELD(tbat), FIELD(Items))

private:
    // What follows the end animation, or comes at once without it.
    void ShowFinish() const;
};

// Back to the duel lobby after a counted round.
class EndRoundEvent : public IEvent {
public:
    std::int32_t reason = 0;

    void Execute() override;

    REFLECT(EndRoundEvent, "EndRoundEvent", FIELD(reason))
};

class SetBattleStatisticsEvent : public IEvent {
public:
    SetBattleStatisticsEvent() = default;
    SetBattleStatisticsEvent(std::vector<Models::PlayerScore> playerScores, bool isBattleEnd)
        : IsBattleEnd(isBattleEnd), PlayerScores(std::move(playerScores)) {}

    bool IsBattleEnd = false;
    std::vector<Models::PlayerScore> PlayerScores;

    void Execute() override;

    REFLECT(SetBattleStatisticsEvent, "SetBattleStatisticsEvent", FIELD(IsBattleEnd), FIELD(PlayerScores))
};

class PVPStartEvent : public IEvent {
public:
    void Execute() override;

    REFLECT(PVPStartEvent, "PVPStartEvent")
};

class PVPTimerEvent : public IEvent {
public:
    PVPTimerEvent() = default;
    explicit PVPTimerEvent(std::int32_t tm) : tm(tm) {}

    std::int32_t tm = 0;  // seconds

    void Execute() override;

    REFLECT(PVPTimerEvent, "PVPTimerEvent", FIELD(tm))
};

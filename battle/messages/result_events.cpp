#include "battle/messages/result_events.h"

namespace Models {

PlayerScore::PlayerScore(bool isMyCharacter, std::string name, std::int32_t attackScore, std::int32_t protectionScore,
                         std::int32_t healingScore, bool attackRecord, bool protectionRecord, bool healingRecord)
    : IsMyCharacter(isMyCharacter),
      Name(std::move(name)),
      AttackScore(attackScore),
      ProtectionScore(protectionScore),
      HealingScore(healingScore),
      IsAttackNewRecord(isMyCharacter && attackRecord),
      IsProtectionNewRecord(isMyCharacter && protectionRecord),
      IsHealingNewRecord(isMyCharacter && healingRecord) {}

}  // namespace Models

EndBattleEvent::EndBattleEvent(std::int32_t, std::int32_t, std::vector<RewardItem> items, bool isWin, bool isAllWin,
                               std::int32_t addGlory, std::int32_t, bool, bool bestDamage, bool bestProtection,
                               bool bestHealer, std::int16_t lastDeadUnitID, std::int32_t g1,
                               std::int16_t lastDeadUnitID2, bool withoutAnimation, std::int32_t gold1,
                               std::int32_t gold2, std::int32_t place, std::shared_ptr<TBattle> tbat)
    : IsWin(isWin),
      IsAllWin(isAllWin),
      BestDamage(bestDamage),
      BestProtection(bestProtection),
      BestHealer(bestHealer),
      AddGlory(addGlory),
      LastDeadUnitID(lastDeadUnitID),
      LastDeadUnitID2(lastDeadUnitID2),
      WithoutAnimation(withoutAnimation),
      G1(g1),
      gold1(gold1),
      gold2(gold2),
      place(place),
      tbat(std::move(tbat)),
      Items(std::move(items)) {}

void EndBattleEvent::Execute() {}
void EndBattleEvent::ShowFinish() const {}
void EndRoundEvent::Execute() {}
void SetBattleStatisticsEvent::Execute() {}
void PVPStartEvent::Execute() {}
void PVPTimerEvent::Execute() {}

/*
 * Declares the messages that carry achievement progress between client and server. Commands hold
 * what the client asks and run with the sender's connection; events hold the answer and run
 * against the client's windows. A list request and a claim are both answered with progress and
 * statistics, the claim's for a single achievement.
 */
#pragma once
// The achievements' commands and events.

#include "core/messages/message.h"
#include "core/models/character_statistic.h"
#include "economy/models/achievement_progress.h"
#include "persistence/definitions/enums.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GetAchievementsCommand : public ICommand {
public:
    AchievementType type = AchievementType::battle;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(GetAchievementsCommand, "GetAchievementsCommand", FIELD(type))
};

class GetAchievementsProgressEvent : public IEvent {
public:
    std::vector<std::shared_ptr<Models::AchievementProgress>> progress;
    std::vector<std::shared_ptr<Models::CharacterStatistic>> stats;

    void Execute() override;
    REFLECT(GetAchievementsProgressEvent, "GetAchievementsProgressEvent", FIELD(progress), FIELD(stats))
};

class TakeRewardCommand : public ICommand {
public:
    // Must name a row in the sender's own holder; otherwise the claim is dropped without an
    // answer.
    std::int32_t AchievementID = 0;
    AchievementType type = AchievementType::battle;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(TakeRewardCommand, "TakeRewardCommand", FIELD(AchievementID), FIELD(type))
};

class TakeAchievementRewardEvent : public IEvent {
public:
    // Filled by lookups for the one claimed achievement and given to SetContentSingle, while the
    // full list goes to SetContent.
    std::vector<std::shared_ptr<Models::AchievementProgress>> progress;
    std::vector<std::shared_ptr<Models::CharacterStatistic>> stats;

    void Execute() override;
    REFLECT(TakeAchievementRewardEvent, "TakeAchievementRewardEvent", FIELD(progress), FIELD(stats))
};

// Sent with every claim and by the achievements buttons; it asks for nothing.
class GetAchievementsPickupCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr&) override {}
    REFLECT(GetAchievementsPickupCommand, "GetAchievementsPickupCommand")
};

class AchieveLevelEvent : public IEvent {
public:
    std::string nm;
    std::int32_t lvl = 0;
    bool epic = false;
    std::string icon;

    void Execute() override;
    REFLECT(AchieveLevelEvent, "AchieveLevelEvent", FIELD(nm), FIELD(lvl), FIELD(epic), FIELD(icon))
};

class ToggleNewAchievementsIndicator : public IEvent {
public:
    // The flags are independent: one set flag is enough to mark the lobby widget, and each also
    // drives its own tab.
    bool IsNewOne = false;    // epic
    bool IsNewTwo = false;    // peaceful
    bool IsNewThird = false;  // battle

    void Execute() override;
    REFLECT(ToggleNewAchievementsIndicator, "ToggleNewAchievementsIndicator", FIELD(IsNewOne), FIELD(IsNewTwo),
            FIELD(IsNewThird))
};

class SetTotalAchievementsEvent : public IEvent {
public:
    // Shown as plain decimal text, and dropped when the window has no view at that moment.
    std::int32_t Total = 0;

    void Execute() override;
    REFLECT(SetTotalAchievementsEvent, "SetTotalAchievementsEvent", FIELD(Total))
};

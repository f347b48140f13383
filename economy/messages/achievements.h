#pragma once
// The achievements' events.

#include "core/messages/message.h"
#include "core/models/character_statistic.h"
#include "economy/models/achievement_progress.h"

#include <memory>
#include <vector>

class GetAchievementsProgressEvent : public IEvent {
public:
    std::vector<std::shared_ptr<Models::AchievementProgress>> progress;
    std::vector<std::shared_ptr<Models::CharacterStatistic>> stats;

    void Execute() override;
    REFLECT(GetAchievementsProgressEvent, "GetAchievementsProgressEvent", FIELD(progress), FIELD(stats))
};

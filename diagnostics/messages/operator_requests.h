#pragma once
// The operator's requests of the developer console: map locations, a
// statistic, achievement rewards and a simulated robbery. Each runs only for
// a staff sender and answers nothing else.

#include "core/messages/message.h"
#include "persistence/definitions/enums.h"

#include <cstdint>
#include <string>

// The sender's current character's opened locations back to a new character's.
class DebugResetOpeningLocations : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(DebugResetOpeningLocations, "DebugResetOpeningLocations")
};

// Opens one map location for the sender's current character.
class DebugSetOpeningLocations : public ICommand {
public:
    std::int32_t Location = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(DebugSetOpeningLocations, "DebugSetOpeningLocations", FIELD(Location))
};

// Sets a statistic the sender's current character already has.
class SetStatisticForceCommand : public ICommand {
public:
    std::string stat;
    std::int32_t statValue = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(SetStatisticForceCommand, "SetStatisticForceCommand", FIELD(stat), FIELD(statValue))
};

// Every achievement reward of the sender's current character may be taken again.
class AchievementsDebugResetCommand : public ICommand {
public:
    AchievementType type = AchievementType::battle;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(AchievementsDebugResetCommand, "AchievementsDebugResetCommand", FIELD(type))
};

// Robs char2 (ID c2) for char1 as a duel would; gold is the back end's answer.
class CheatRobCommand : public ICommand {
public:
    std::string char1;
    std::string char2;
    std::int32_t gold = 0;
    std::int32_t c2 = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(CheatRobCommand, "CheatRobCommand", FIELD(char1), FIELD(char2), FIELD(gold), FIELD(c2))
};

#pragma once
// The world map's quest messages: starting a location's quest, completing
// it, asking for the map again, and the quest-starter button.

#include "core/messages/message.h"
#include "pve/messages/story.h"

#include <cstdint>
#include <memory>

class TBattle;

class StartQuestCommand : public ICommand {
public:
    std::int32_t Location = 0;
    std::int32_t Quest = 0;
    std::int32_t level = -1;
    std::shared_ptr<TBattle> over;

    StartQuestCommand() = default;
    // The client's form: logs what it asks for.
    StartQuestCommand(std::int32_t location, std::int32_t quest, std::int32_t lvl, std::shared_ptr<TBattle> line);
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(StartQuestCommand, "StartQuestCommand", FIELD(Location), FIELD(Quest), FIELD(level), FIELD(over))
};

class CompleteQuestCommand : public ICommand {
public:
    std::int32_t Location = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(CompleteQuestCommand, "CompleteQuestCommand", FIELD(Location))
};

class UpdateMapCommand : public ICommand {
public:
    std::int32_t Location = 0;  // not read
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(UpdateMapCommand, "UpdateMapCommand", FIELD(Location))
};

// A map button that starts one quest of one location.
class QuestStarter : public StarterButton {
public:
    int locId = 0;
    int questId = 0;
    void OnClick() const override;
};

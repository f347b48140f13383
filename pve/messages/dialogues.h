#pragma once
// The messages between a story dialogue and the run it plays in: opening a
// battle dialogue once the scene settles, the dialogue steps the client
// reached, ending the level from a dialogue, and the flowers cut-scene.

#include "core/messages/message.h"

#include <cstdint>

// The scene's 2-D vector as it travels: a struct of two floats.
struct CutsceneVector {
    float x = 0.0f;
    float y = 0.0f;
    REFLECT_STRUCT(CutsceneVector, "Vector2", FIELD(x), FIELD(y))
};

class ShowBattleDialogueEvent : public IEvent {
public:
    std::int32_t Dialogue = 0;
    float delay = 0.0f;
    void Execute() override;
    REFLECT(ShowBattleDialogueEvent, "ShowBattleDialogueEvent", FIELD(Dialogue), FIELD(delay))
};

class UseBattleDialogCommand : public ICommand {
public:
    std::int32_t dialog = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(UseBattleDialogCommand, "UseBattleDialogCommand", FIELD(dialog))
};

class UseDialogCommand : public ICommand {
public:
    std::int32_t dialog = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(UseDialogCommand, "UseDialogCommand", FIELD(dialog))
};

class DialogueFinishBattle : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(DialogueFinishBattle, "DialogueFinishBattle")
};

class CutsceneFlowersCommand : public ICommand {
public:
    std::int16_t state = 0;
    CutsceneVector destination;
    CutsceneVector currentPosition;
    float moveTime = 0.0f;
    float endMoveTime = 0.0f;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(CutsceneFlowersCommand, "CutsceneFlowersCommand", FIELD(state), FIELD(destination),
            FIELD(currentPosition), FIELD(moveTime), FIELD(endMoveTime))
};

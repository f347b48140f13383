/*
 * Declares steps that take their settings from the members listed in FIELD and do their work in
 * OnExecute. The settings are only read there, so a step can run again with the same values.
 * PauseDialogue alone also keeps run-time state, a routine handle, and therefore overrides OnStop
 * to release it.
 */
#pragma once
// The game's steps of the dialogue trees (the lobby dialogue window's and
// the battle dialogue runner's). Each ends at once with success, except
// PauseDialogue, which holds its tree until the next button moves it on.
// Client::ChangeStat lives with the statistics (economy/economy_steps.h).

#include "platform/graph/graph.h"
#include "platform/routine/routines.h"

#include <optional>
#include <string>

namespace Client {

class ChangeLocation : public Graph::ActionStep {
public:
    // One of skilltree, shop, chests, inventory, blacksmith, lobby or arena, compared exactly and
    // in lower case. Skilltree and arena open windows; the others change the screen, lobby behind
    // a fade.
    std::string value;
    void OnExecute() override;
    REFLECT(ChangeLocation, "Client.ChangeLocation", FIELD(value))
};

class CloseDialogue : public Graph::ActionStep {
public:
    void OnExecute() override;
    REFLECT(CloseDialogue, "Client.CloseDialogue")
};

class CompleteQuest : public Graph::ActionStep {
public:
    void OnExecute() override;
    REFLECT(CompleteQuest, "Client.CompleteQuest")
};

class DialogueEvent : public Graph::ActionStep {
public:
    // Passed to analytics unchanged; it has no effect on the dialogue.
    std::string value;
    void OnExecute() override;
    REFLECT(DialogueEvent, "Client.DialogueEvent", FIELD(value))
};

class FinishBattle : public Graph::ActionStep {
public:
    void OnExecute() override;
    REFLECT(FinishBattle, "Client.FinishBattle")
};

class PauseDialogue : public Graph::ActionStep {
public:
    void OnExecute() override;
    void OnStop() override;
    REFLECT(PauseDialogue, "Client.PauseDialogue")

private:
    // Left out of REFLECT because it belongs to one run of the step: set by OnExecute, emptied by
    // OnStop.
    RoutineHandle waiting_;
};

class QuestDeadSimetra : public Graph::ActionStep {
public:
    void OnExecute() override;
    REFLECT(QuestDeadSimetra, "Client.QuestDeadSimetra")
};

class QuestDeadVilke : public Graph::ActionStep {
public:
    void OnExecute() override;
    REFLECT(QuestDeadVilke, "Client.QuestDeadVilke")
};

class QuestFading : public Graph::ActionStep {
public:
    // Handed as it is to the visualizers' CutsceneFade.
    int monster = 0;
    void OnExecute() override;
    REFLECT(QuestFading, "Client.QuestFading", FIELD(monster))
};

class QuestMaraPutsFlowers : public Graph::ActionStep {
public:
    void OnExecute() override;
    REFLECT(QuestMaraPutsFlowers, "Client.QuestMaraPutsFlowers")
};

// Acts on the battle dialogue widget, unlike the background, NPC and emotion steps, which act on
// the lobby window.
class SetBattleActor : public Graph::ActionStep {
public:
    int MonsterID = 0;
    void OnExecute() override;
    REFLECT(SetBattleActor, "Client.SetBattleActor", FIELD(MonsterID))
};

class SetDialogueBackground : public Graph::ActionStep {
public:
    // The last part of the path only: "wood" becomes "Dialogue/Background/wood".
    std::string Background;
    void OnExecute() override;
    REFLECT(SetDialogueBackground, "Client.SetDialogueBackground", FIELD(Background))
};

class SetDialogueFade : public Graph::ActionStep {
public:
    // Reaches the window's Fade inverted, so the default false calls it with true.
    bool fade = false;
    int slot = 0;
    void OnExecute() override;
    REFLECT(SetDialogueFade, "Client.SetDialogueFade", FIELD(fade), FIELD(slot))
};

class SetDialogueNpc : public Graph::ActionStep {
public:
    // Appended to "Dialogue/NPC/", so it holds no folder of its own.
    std::string Image;
    int slot = 0;
    void OnExecute() override;
    REFLECT(SetDialogueNpc, "Client.SetDialogueNpc", FIELD(Image), FIELD(slot))
};

class SetEmotion : public Graph::ActionStep {
public:
    int slot = 0;
    int emotion = 0;
    void OnExecute() override;
    REFLECT(SetEmotion, "Client.SetEmotion", FIELD(slot), FIELD(emotion))
};

// Ends its own step before closing the battle widget, then sends the command to continue the
// battle.
class StartBattle : public Graph::ActionStep {
public:
    void OnExecute() override;
    REFLECT(StartBattle, "Client.StartBattle")
};

class StartQuest : public Graph::ActionStep {
public:
    // Kept as text so that it may be empty; empty or unreadable text starts the quest with level
    // -1.
    std::string level;
    void OnExecute() override;
    REFLECT(StartQuest, "Client.StartQuest", FIELD(level))
};

class SwitchDialogue : public Graph::ActionStep {
public:
    // Must be a whole decimal number such as "42"; unlike an empty level in StartQuest, empty text
    // here has no fallback and switches nothing.
    std::string next;
    void OnExecute() override;
    REFLECT(SwitchDialogue, "Client.SwitchDialogue", FIELD(next))
};

// A whole decimal integer, or none ("" and "3x" are none).
std::optional<int> DialogueInteger(const std::string& text);

}  // namespace Client

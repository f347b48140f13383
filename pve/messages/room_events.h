#pragma once
// What the rooms of a run say to their players and hear from them: the
// goal's count, room effects and reward offers, the room object, the
// next-room arrow and information, the switch and the end of a dialogue.

#include "core/messages/message.h"
#include "platform/reflect/sys_types.h"

#include <cstdint>
#include <string>
#include <vector>

class PvEGoalProgressChangedEvent : public IEvent {
public:
    std::int16_t Left = 0;
    void Execute() override;
    REFLECT(PvEGoalProgressChangedEvent, "PvEGoalProgressChangedEvent", FIELD(Left))
};

class SelectRewardEffectCommand : public ICommand {
public:
    std::int32_t Effect = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(SelectRewardEffectCommand, "SelectRewardEffectCommand", PROPERTY(Effect))
};

// Effect ID -> offered level.
class SelectRewardEffectsEvent : public IEvent {
public:
    Sys::Dictionary<std::int32_t, std::int32_t> Effects;
    void Execute() override;
    REFLECT(SelectRewardEffectsEvent, "SelectRewardEffectsEvent", FIELD(Effects))
};

// Effect ID -> level of the receiver's applied effects.
class ShowRewardEffectsEvent : public IEvent {
public:
    Sys::Dictionary<std::int32_t, std::int32_t> Effects;
    void Execute() override;
    REFLECT(ShowRewardEffectsEvent, "ShowRewardEffectsEvent", FIELD(Effects))
};

class SetRoomEffectsEvent : public IEvent {
public:
    std::vector<std::int32_t> Effects;
    std::int32_t CurrentLevel = 0;
    void Execute() override;
    REFLECT(SetRoomEffectsEvent, "SetRoomEffectsEvent", FIELD(Effects), FIELD(CurrentLevel))
};

class UpdateRoomEffectsEvent : public IEvent {
public:
    std::vector<std::int32_t> Effects;
    void Execute() override;
    REFLECT(UpdateRoomEffectsEvent, "UpdateRoomEffectsEvent", FIELD(Effects))
};

class ShowRoomObjectEvent : public IEvent {
public:
    std::int32_t objectId = 0;
    std::int32_t usesLeft = 0;
    void Execute() override;
    REFLECT(ShowRoomObjectEvent, "ShowRoomObjectEvent", FIELD(objectId), FIELD(usesLeft))
};

class UpdateRoomObjectEvent : public IEvent {
public:
    std::int32_t usesLeft = 0;
    void Execute() override;
    REFLECT(UpdateRoomObjectEvent, "UpdateRoomObjectEvent", FIELD(usesLeft))
};

// Directions: 0 top, 1 right, 2 bottom, 3 left; anything else is top.
class GetNextRoomInfoCommand : public ICommand {
public:
    std::uint8_t Direction = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(GetNextRoomInfoCommand, "GetNextRoomInfoCommand", PROPERTY(Direction))
};

class SetNextRoomInfoEvent : public IEvent {
public:
    std::int32_t RoomDef = 0;
    std::string RoomBg;
    std::uint8_t Direction = 0;
    std::int32_t UsesLeft = 0;
    bool HasObject = false;
    std::int32_t bgnum = -1;
    // Only the copy for the participant who picked the exit.
    bool mn = false;
    // Only the owner's copy.
    std::string roomName;
    void Execute() override;
    REFLECT(SetNextRoomInfoEvent, "SetNextRoomInfoEvent", PROPERTY(RoomDef), PROPERTY(RoomBg), PROPERTY(Direction),
            PROPERTY(UsesLeft), PROPERTY(HasObject), FIELD(bgnum), FIELD(mn), FIELD(roomName))
};

class NextRoomCommand : public ICommand {
public:
    std::uint8_t Direction = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(NextRoomCommand, "NextRoomCommand", PROPERTY(Direction))
};

class CompleteRoomEvent : public IEvent {
public:
    std::int32_t CurrentRoom = 0;
    void Execute() override;
    REFLECT(CompleteRoomEvent, "CompleteRoomEvent", FIELD(CurrentRoom))
};

class ShowNextRoomButtonEvent : public IEvent {
public:
    void Execute() override;
    REFLECT(ShowNextRoomButtonEvent, "ShowNextRoomButtonEvent")
};

class HideNextRoomButtonEvent : public IEvent {
public:
    void Execute() override;
    REFLECT(HideNextRoomButtonEvent, "HideNextRoomButtonEvent")
};

class HideNextEvent : public IEvent {
public:
    std::int32_t CurrentRoom = 0;
    void Execute() override;
    REFLECT(HideNextEvent, "HideNextEvent", FIELD(CurrentRoom))
};

// The client's report that a battle dialogue closed.
class ContinueBattleCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(ContinueBattleCommand, "ContinueBattleCommand")
};

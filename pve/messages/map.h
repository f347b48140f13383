#pragma once
// The world map's messages: one location's state, buying a location, and
// the story chapters with their rewards.

#include "core/messages/message.h"
#include "persistence/models/chapters.h"
#include "persistence/models/pve_progress.h"

#include <cstdint>
#include <memory>

class SetMapLocationEvent : public IEvent {
public:
    std::int32_t ID = 0;
    std::shared_ptr<Models::Quest> Quest;  // never filled
    std::shared_ptr<Models::Location> loco;
    void Execute() override;
    REFLECT(SetMapLocationEvent, "SetMapLocationEvent", FIELD(ID), FIELD(Quest), FIELD(loco))
};

class UnlockLocationCommand : public ICommand {
public:
    std::int32_t Location = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(UnlockLocationCommand, "UnlockLocationCommand", FIELD(Location))
};

class GetFullChapterCommand : public ICommand {
public:
    std::int32_t who = 0;  // not read
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(GetFullChapterCommand, "GetFullChapterCommand", FIELD(who))
};

class ReceiveFullChapterEvent : public IEvent {
public:
    std::shared_ptr<Models::ChapterAnswer> ans;
    void Execute() override;
    REFLECT(ReceiveFullChapterEvent, "ReceiveFullChapterEvent", FIELD(ans))
};

// prot and amount are the client's copy of the reward; the grant comes from
// the game data.
class TakeChapterRewardCommand : public ICommand {
public:
    std::int32_t chapter = 0;
    std::int32_t prot = 0;
    std::int32_t amount = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(TakeChapterRewardCommand, "TakeChapterRewardCommand", FIELD(chapter), FIELD(prot), FIELD(amount))
};

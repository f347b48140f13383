#pragma once
// Reading statistics for dialogues, the tutorial and the level-up report,
// and the one statistic a dialogue may set.

#include "core/messages/message.h"
#include "platform/reflect/framework.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using StatPairs = std::vector<Sys::ValueTuple<std::string, std::int32_t>>;

class GetStatisticCommand : public ICommand {
public:
    std::vector<std::string> stat;
    bool forUp = false;
    bool forTutor = false;

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(GetStatisticCommand, "GetStatisticCommand", FIELD(stat), FIELD(forUp), FIELD(forTutor))
};

class GetStatForDialEvent : public IEvent {
public:
    StatPairs stat;  // in the order asked
    bool forUp = false;
    bool forTutor = false;

    void Execute() override;
    REFLECT(GetStatForDialEvent, "GetStatForDialEvent", FIELD(stat), FIELD(forUp), FIELD(forTutor))
};

class SetStatisticCommand : public ICommand {
public:
    std::string stat;
    std::int32_t statValue = 0;
    std::int32_t accSave = 0;  // the sender's account, set by the server

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(SetStatisticCommand, "SetStatisticCommand", FIELD(stat), FIELD(statValue), FIELD(accSave))

    // Whether the dialogue file holds a step setting this statistic to this
    // value; a file too large or not a dialogue tree approves nothing.
    static bool Approves(std::string_view file, const std::string& key, int value);
};

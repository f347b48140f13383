#pragma once
// The analytics record's trip to the server.

#include "core/messages/message.h"
#include "diagnostics/messages/global_message.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

// One analytics row from a signed-in client; no answer.
class SetAnalyticsCommand : public ICommand {
public:
    std::shared_ptr<GlobalMessage> gm;

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(SetAnalyticsCommand, "SetAnalyticsCommand", FIELD(gm))

    // The record names a client sends.
    static bool KnownName(const std::string& name);
    // The text's first `characters` characters (UTF-8), never half of one.
    static std::string Cut(const std::string& text, std::size_t characters);
};

// Sets the product-analytics user ID, sent at a login by nickname.
class UpdateAmplEvent : public IEvent {
public:
    std::optional<std::string> nick;

    void Execute() override;
    REFLECT(UpdateAmplEvent, "UpdateAmplEvent", FIELD(nick))
};

#pragma once
// The core's notices: the coded alert, the character-name error, and the
// liveness and debugging messages.

#include "core/messages/message.h"

#include <cstddef>
#include <string>

class ShowAlertEvent : public IEvent {
public:
    ShowAlertEvent() : ShowAlertEvent(0) {}
    explicit ShowAlertEvent(int alert);

    int alert = 0;

    void Execute() override;
    const Sys::Array<std::string>& Texts() const { return dict; }

    // The localisation key of each code; empty for codes shown as they are.
    static const char* const Keys[11];

private:
    Sys::Array<std::string> dict;
    REFLECT(ShowAlertEvent, "ShowAlertEvent", FIELD(alert), PRIVATE(dict))
};

class ReceiveErrorEvent : public IEvent {
public:
    // Creation failed on the server's side (its storage), not for the name.
    static constexpr int ServerError = 5;

    ReceiveErrorEvent() : ReceiveErrorEvent(0) {}
    explicit ReceiveErrorEvent(int error);

    int error = 0;
    Sys::Array<std::string> errorMessages;

    void Execute() override;

    REFLECT(ReceiveErrorEvent, "ReceiveErrorEvent", FIELD(error), FIELD(errorMessages))
};

class ErrorLogEvent : public IEvent {
public:
    std::string Log;

    void Execute() override;

    REFLECT(ErrorLogEvent, "ErrorLogEvent", PROPERTY(Log))
};

class ForceReconnectEvent : public IEvent {
public:
    int ID = 0;

    void Execute() override;

    REFLECT(ForceReconnectEvent, "ForceReconnectEvent", FIELD(ID))
};

class PingEvent : public IEvent {
public:
    void Execute() override {}

    REFLECT(PingEvent, "PingEvent")
};

class PongCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& connection) override;

    REFLECT(PongCommand, "PongCommand")
};

class DidBackgroundCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& connection) override;

    REFLECT(DidBackgroundCommand, "DidBackgroundCommand")
};

class DidForegroundCommand : public ICommand {
public:
    int toWhom = 0;

    // The sender's account is looked up and nothing more is done.
    void Execute(const Net::ConnectionPtr&) override {}

    REFLECT(DidForegroundCommand, "DidForegroundCommand", FIELD(toWhom))
};

class LogCommand : public ICommand {
public:
    LogCommand() = default;
    explicit LogCommand(std::string message) : Message(std::move(message)) {}

    std::string Message;

    // Longest text one command may put into the shared log.
    static constexpr std::size_t MaxLength = 1000;

    void Execute(const Net::ConnectionPtr& connection) override;

    REFLECT(LogCommand, "LogCommand", FIELD(Message))
};

#pragma once
// The account as a whole: asking for it, and the records that carry it.

#include "core/messages/message.h"
#include "core/models/account.h"

#include <cstdint>
#include <memory>

namespace Models {

// Nothing builds it; it is kept for the back end's record list.
class UserSaveRequest {
public:
    std::int32_t ID = 0;
    std::shared_ptr<Models::Account> Account;

    REFLECT(UserSaveRequest, "Models.UserSaveRequest", PROPERTY(ID), PROPERTY(Account))
};

}  // namespace Models

class GetAccountCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(GetAccountCommand, "GetAccountCommand")
};

class GetAccountEvent : public IEvent {
public:
    bool AutoOpenBackpack = false;
    std::shared_ptr<Models::Account> Account;

    void Execute() override;
    REFLECT(GetAccountEvent, "GetAccountEvent", FIELD(AutoOpenBackpack), PROPERTY(Account))
};

class SaveAccountCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr&) override {}
    REFLECT(SaveAccountCommand, "SaveAccountCommand")
};

#pragma once
// The one check of every operator request: the sender's signed-in account
// must hold the staff right from the back end. A client's own claim never
// counts.

#include "platform/net/connection_fwd.h"

#include <memory>
#include <string_view>

namespace Entites {
class Account;
}

namespace Diagnostics {

// The sender's account when it is signed in and staff; otherwise null, and
// the refusal is logged once per connection and command, so a flood of
// refused requests cannot flood the log.
std::shared_ptr<Entites::Account> StaffSender(const Net::ConnectionPtr& sender, std::string_view command);

}  // namespace Diagnostics

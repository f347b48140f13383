#pragma once
// The operator's state dump. Pending: the full dump comes with the
// diagnostics tools; so far it writes the robbery protections.

#include "platform/log/log.h"

#include <map>
#include <string>

class AskAllInfoCommand {
public:
    static void Doing(const std::map<std::string, float>& robDenyTimes) {
        Log::Info("STATE: {} robbery protections", robDenyTimes.size());
    }
};

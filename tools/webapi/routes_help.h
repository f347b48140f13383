#pragma once
// The stand-in's tutorial hint timers: "character/get_help/" and
// "character/set_help/", plain form posts as the client sends them.

#include <string>

namespace WebApi {

class Server;

// A closed hint comes back after cooldownSeconds.
void AddHelpRoutes(Server& server, const std::string& databaseEnv, long long cooldownSeconds);

}  // namespace WebApi

#pragma once
// The stand-in's sign-in paths with proof of ownership, and the server
// check with answers tests can set.

#include <string>

namespace WebApi {

class Server;

// Registered after the plain routes, so these replace them.
void AddSessionRoutes(Server& server, const std::string& databaseEnv);

}  // namespace WebApi

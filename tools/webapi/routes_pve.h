#pragma once
// The stand-in's paths of the PvE campaign progress.

#include <string>

namespace WebApi {

class Server;

// The map paths read the opening locations' order from the data folder's
// game data.
void AddPvERoutes(Server& server, const std::string& dataFolder);

}  // namespace WebApi

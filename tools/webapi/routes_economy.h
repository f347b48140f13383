#pragma once
// The stand-in's paths of the per-character economy (inventory, shop,
// promotions, achievements).

#include <string>

namespace WebApi {

class Server;

// testPaths adds the paths with which tests set a shop.
void AddEconomyRoutes(Server& server, const std::string& dataFolder, bool testPaths);

}  // namespace WebApi

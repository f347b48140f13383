#pragma once
// The stand-in's paths of the per-character economy (inventory, shop,
// promotions, achievements).

namespace WebApi {

class Server;

void AddEconomyRoutes(Server& server);

}  // namespace WebApi

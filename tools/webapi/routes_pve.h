#pragma once
// The stand-in's paths of the PvE campaign progress.

namespace WebApi {

class Server;

void AddPvERoutes(Server& server);

}  // namespace WebApi

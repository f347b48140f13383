#include "tools/webapi/routes_economy.h"

#include "tools/webapi/call_fields.h"

namespace WebApi {

void AddEconomyRoutes(Server&) {}

}  // namespace WebApi

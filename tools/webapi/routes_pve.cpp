#include "tools/webapi/routes_pve.h"

#include "tools/webapi/call_fields.h"

namespace WebApi {

void AddPvERoutes(Server&) {}

}  // namespace WebApi

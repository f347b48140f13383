#include "tools/webapi/routes_economy.h"

#include "tools/webapi/call_fields.h"

namespace WebApi {

namespace {
constexpr long long ShopLifetime = 24 * 3600;
}

// The stand-in draws no shops and makes no offers: a character's shop is
// empty until a day from now, and its offer list is empty.
void AddEconomyRoutes(Server& server) {
    server.AddRoute("charactershop/get/", [](const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        if (!id) return Missing("id");
        return Answer::Data(Json{{"owner", *id}, {"products", Json::array()}, {"resetTime", Now() + ShopLifetime}});
    });

    server.AddRoute("promo/get/", [](const Call& call) {
        if (!call.data) return Missing("data");
        if (!Int32(*call.data, "id")) return Missing("id");
        return Answer::Data(Json::array());
    });
}

}  // namespace WebApi

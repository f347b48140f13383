#include "tools/webapi/routes_economy.h"

#include "tools/webapi/call_fields.h"
#include "tools/webapi/store.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

namespace WebApi {

namespace {

// The goods a shop is drawn from, from the stand-in's own data file beside
// the game data: products with amounts, crystal costs and rarities.
struct Goods {
    std::vector<Json> list;
    long long lifetime = 24 * 3600;
    std::mutex mutex;
    std::mt19937 random{std::random_device{}()};

    explicit Goods(const std::string& dataFolder) {
        std::ifstream in(std::filesystem::path(dataFolder) / "webapi_goods.json", std::ios::binary);
        auto document = nlohmann::json::parse(in, nullptr, false);
        if (document.is_discarded() || !document.is_object()) return;
        if (auto l = Integer(document, "lifetimeSeconds"); l && *l > 0) lifetime = *l;
        if (const auto* goods = Member(document, "goods"); goods && goods->is_array())
            for (const auto& g : *goods)
                if (g.is_object()) list.push_back(Json(g));
    }

    // Four to six distinct goods.
    std::vector<Json> Draw() {
        std::lock_guard lock(mutex);
        std::vector<Json> drawn = list;
        std::shuffle(drawn.begin(), drawn.end(), random);
        const std::size_t count = std::uniform_int_distribution<std::size_t>(4, 6)(random);
        if (drawn.size() > count) drawn.resize(count);
        return drawn;
    }
};

}  // namespace

void AddEconomyRoutes(Server& server, const std::string& dataFolder, bool testPaths) {
    auto goods = std::make_shared<Goods>(dataFolder);

    AddDbRoute(server, "charactershop/get/", [goods](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        if (!id) return Missing("id");
        auto shop = s.StoredShop(*id);
        if (shop && shop->is_null()) shop = s.ReplaceShop(*id, goods->Draw(), Now() + goods->lifetime);
        return shop ? Answer::Data(std::move(*shop)) : Failed();
    });

    AddDbRoute(server, "charactershop/update/", [goods](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        if (!id) return Missing("id");
        auto shop = s.ReplaceShop(*id, goods->Draw(), Now() + goods->lifetime);
        return shop ? Answer::Data(std::move(*shop)) : Failed();
    });

    AddDbRoute(server, "charactershop/buy/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        if (!id) return Missing("id");
        auto bought = s.BuyShopProduct(*id);
        if (!bought) return Failed();
        return *bought ? Answer::Data(true) : Answer::Error("unknown product");
    });

    // Tests set a character's shop: {"id", "resetTime", "products": [{product, amount, cost, rarity}]}.
    if (testPaths)
        AddDbRoute(server, "stand-in/shop/", [](Store& s, const Call& call) {
            if (!call.data) return Missing("data");
            auto id = Int32(*call.data, "id");
            auto reset = Integer(*call.data, "resetTime");
            const auto* products = Member(*call.data, "products");
            if (!id || !reset || !products || !products->is_array()) return Missing("id");
            std::vector<Json> list;
            for (const auto& p : *products)
                if (p.is_object()) list.push_back(Json(p));
            auto shop = s.ReplaceShop(*id, list, *reset);
            return shop ? Answer::Data(std::move(*shop)) : Failed();
        });

    server.AddRoute("promo/get/", [](const Call& call) {
        if (!call.data) return Missing("data");
        if (!Int32(*call.data, "id")) return Missing("id");
        return Answer::Data(Json::array());
    });
}

}  // namespace WebApi

/*
 * Registers the web paths for a character's shop, free lots, battle pass, promotions and rating
 * rewards. The database handlers share one shape: check that the call carries data, read the
 * fields by name, hand the work to the Store, and turn an empty or false result into Failed().
 * Shop draws come from one Goods object that the shop handlers share, loaded once when the routes
 * are added, as is the number of battle-pass steps. With testPaths set, extra paths let tests
 * plant shops and rewards and check receipts, the last without touching the database.
 */
#include "tools/webapi/routes_economy.h"

#include "tools/webapi/call_fields.h"
#include "tools/webapi/store.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

namespace WebApi {

namespace {

// The goods a shop is drawn from, from the stand-in's own data file beside
// the game data: products with amounts, crystal costs and rarities.
struct Goods {
    // Filled by the constructor and not changed afterwards, so an edit to the data file takes
    // effect only after a restart.
    std::vector<Json> list;
    // Seconds a drawn shop lasts: 86400, one day, unless the file gives a positive value.
    long long lifetime = 24 * 3600;
    std::mutex mutex;
    // Seeded from the system at construction, so draws differ from run to run.
    std::mt19937 random{std::random_device{}()};

    // A missing or broken file is no startup error: the list stays empty, Draw returns nothing,
    // and the shop paths store a shop without products.
    explicit Goods(const std::string& dataFolder) {
        std::ifstream in(std::filesystem::path(dataFolder) / "webapi_goods.json", std::ios::binary);
        // The last argument turns exceptions off, so a parse failure comes back as a discarded
        // value, which the next line tests.
        auto document = nlohmann::json::parse(in, nullptr, false);
        if (document.is_discarded() || !document.is_object()) return;
        if (auto l = Integer(document, "lifetimeSeconds"); l && *l > 0) lifetime = *l;
        // Entries that are not objects are skipped, because Draw looks up "rarity" on each entry
        // and needs an object for that.
        if (const auto* goods = Member(document, "goods"); goods && goods->is_array())
            for (const auto& g : *goods)
                if (g.is_object()) list.push_back(Json(g));
    }

    // The seven goods the shop window's cards take: four "common", two
    // "rare" and one "relic", distinct while the list has enough of a rarity.
    std::vector<Json> Draw() {
        // Shuffling changes the generator's state, and the get and update handlers use the same
        // generator, so one draw has to finish before the next starts.
        std::lock_guard lock(mutex);
        std::vector<Json> drawn;
        // The order of this list is the order of the result: common goods first, then rare, then
        // the relic.
        for (const auto& [rarity, count] : {std::pair<const char*, std::size_t>{"common", 4}, {"rare", 2}, {"relic", 1}}) {
            std::vector<Json> pool;
            // A good without a text "rarity", or with one outside the three names, never enters a
            // pool and so is never drawn.
            for (const auto& g : list)
                if (const auto it = g.find("rarity"); it != g.end() && it->is_string() && *it == rarity) pool.push_back(g);
            // Without this the modulo below would divide by zero. A rarity with no goods leaves
            // the shop short: with no relics in the list, six goods come back.
            if (pool.empty()) continue;
            std::shuffle(pool.begin(), pool.end(), random);
            // The shuffle makes the first entries a random pick, and the modulo starts over when
            // the pool is too small: three common goods fill four places as 0, 1, 2, 0.
            for (std::size_t i = 0; i < count; ++i) drawn.push_back(pool[i % pool.size()]);
        }
        return drawn;
    }
};

// The number of battle-pass steps of the sample game data.
std::size_t GloryLevelCount(const std::string& dataFolder) {
    // A file that is missing, malformed or without a "GloryLevels" array counts as zero steps, and
    // character/battlepass_get then answers an empty list.
    std::ifstream in(std::filesystem::path(dataFolder) / "definitions.json", std::ios::binary);
    auto document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return 0;
    const auto* levels = Member(document, "GloryLevels");
    return levels && levels->is_array() ? levels->size() : 0;
}

// A lots record's entries, product ID -> time; none when one is malformed.
std::optional<Json> LotsOf(const nlohmann::json& lots) {
    // An empty object is valid and gives an empty record; only something that is not an object is
    // refused here.
    if (!lots.is_object()) return std::nullopt;
    Json valid = Json::object();
    for (const auto& [key, value] : lots.items()) {
        char* end = nullptr;
        const long id = std::strtol(key.c_str(), &end, 10);
        // strtol stops at the first character it cannot use, so "12a" leaves end on the "a" and is
        // refused. The empty key needs its own test, since there end already sits on the
        // terminator. The range test matters where long has 64 bits. A time such as 1.5 is refused
        // too, and one bad entry rejects the whole record, so nothing is stored in part.
        if (key.empty() || *end != '\0' || id < INT32_MIN || id > INT32_MAX || !value.is_number_integer()) return std::nullopt;
        valid[key] = Json(value);
    }
    return valid;
}

}  // namespace

void AddEconomyRoutes(Server& server, const std::string& dataFolder, bool testPaths) {
    // Held by shared_ptr because the mutex makes Goods impossible to copy, while the two handlers
    // that capture it must use the same list and generator and keep them alive.
    auto goods = std::make_shared<Goods>(dataFolder);

    AddDbRoute(server, "charactershop/get/", [goods](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        if (!id) return Missing("id");
        auto shop = s.StoredShop(*id);
        // StoredShop tells two cases apart: an empty result is a failure and goes on to Failed(),
        // while a JSON null means there is no shop to show, and only then is a new one drawn. The
        // reset time is an absolute time, now plus the lifetime.
        if (shop && shop->is_null()) shop = s.ReplaceShop(*id, goods->Draw(), Now() + goods->lifetime);
        return shop ? Answer::Data(std::move(*shop)) : Failed();
    });

    AddDbRoute(server, "charactershop/update/", [goods](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        if (!id) return Missing("id");
        // A refresh repeated with its one-time key draws nothing new.
        const auto key = Text(*call.data, "key").value_or("");
        // A key of 64 bytes passes and one of 65 is refused, before any goods are drawn.
        if (key.size() > 64) return Answer::Error("bad key");
        // The goods are drawn before the store sees the key, so the store decides whether this
        // draw is used. The answer is the shop the store returns, which need not be the one drawn
        // here.
        auto shop = s.ReplaceShop(*id, goods->Draw(), Now() + goods->lifetime, key);
        return shop ? Answer::Data(std::move(*shop)) : Failed();
    });

    AddDbRoute(server, "charactershop/buy/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        if (!id) return Missing("id");
        // The result has two layers: empty for a database failure, otherwise whether the product
        // was found. Testing only the inner value would need the outer one to be present, so the
        // order of the next two checks matters.
        auto bought = s.BuyShopProduct(*id);
        if (!bought) return Failed();
        return *bought ? Answer::Data(true) : Answer::Error("unknown product");
    });

    // Tests set a character's shop: {"id", "resetTime", "products": [{product, amount, cost, rarity}]}.
    // The store's receipt check as tests use it: a receipt "store:" + the
    // product + ":" + a nonce of at least 8 characters is valid for that
    // product. Only a test instance vouches for receipts.
    if (testPaths)
        server.AddRoute("store/verify/", [](const Call& call) {
            // This path is added without a Store and reads the plain form instead of call.data, so
            // it checks for a post and for both fields itself.
            const auto product = call.form.find("product"), receipt = call.form.find("receipt");
            if (!call.post || product == call.form.end() || receipt == call.form.end() || product->second.empty())
                return Answer::Error("bad request: product, receipt");
            const std::string prefix = "store:" + product->second + ":";
            // For the product "gem" the prefix "store:gem:" has 10 characters, so the receipt
            // needs at least 18: "store:gem:12345678" passes and "store:gem:1234567" does not.
            const bool valid = receipt->second.size() >= prefix.size() + 8 &&
                               receipt->second.compare(0, prefix.size(), prefix) == 0;
            // A receipt that does not match is still a normal answer with "valid" false; the error
            // answer is kept for malformed requests.
            return Answer::Data(Json{{"valid", valid}, {"product", product->second}});
        });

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
            // The reset time is passed on as given, with no lifetime added, so a test can plant a
            // shop whose time has already run out. Products that are not objects were dropped
            // above.
            auto shop = s.ReplaceShop(*id, list, *reset);
            return shop ? Answer::Data(std::move(*shop)) : Failed();
        });

    AddDbRoute(server, "character/get_free_lots/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        if (!id) return Missing("id");
        auto lots = s.FreeLots(*id);
        return lots ? Answer::Data(Json{{"id", *id}, {"lots", std::move(*lots)}}) : Failed();
    });

    AddDbRoute(server, "character/set_free_lots/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        const auto* lots = Member(*call.data, "lots");
        if (!id) return Missing("id");
        // A missing "lots" and a malformed one both end as an empty optional and get the same
        // answer.
        auto valid = lots ? LotsOf(*lots) : std::nullopt;
        if (!valid) return Missing("lots");
        // The record is stored as JSON text, and the answer repeats the checked entries without
        // reading them back.
        return s.SetFreeLots(*id, valid->dump()) ? Answer::Data(Json{{"id", *id}, {"lots", *valid}}) : Failed();
    });

    // Counted once here and copied into the handler, so the definitions file is not read again per
    // call.
    const std::size_t steps = GloryLevelCount(dataFolder);
    AddDbRoute(server, "character/battlepass_get", [steps](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "character_id");
        if (!id) return Missing("character_id");
        auto taken = s.BattlepassTaken(*id);
        if (!taken) return Failed();
        Json rows = Json::array();
        // Steps are numbered from 1 by position. With three steps and only step 2 taken, the rows
        // are 1 false, 2 true, 3 false. A taken step above the count is not listed.
        for (std::size_t level = 1; level <= steps; ++level)
            rows.push_back(Json{{"levelId", level}, {"value", taken->count(static_cast<int>(level)) != 0}});
        return Answer::Data(std::move(rows));
    });

    AddDbRoute(server, "character/battlepass_set", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "character_id");
        auto level = Int32(*call.data, "level_id");
        if (!id || !level) return Missing("character_id");
        return s.SetBattlepassTaken(*id, *level) ? Answer::Data(true) : Failed();
    });

    // The undo of a claim the game server did not pay; the same answer
    // whether the step was set or not.
    AddDbRoute(server, "character/battlepass_unset", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "character_id");
        auto level = Int32(*call.data, "level_id");
        if (!id || !level) return Missing("character_id");
        return s.UnsetBattlepassTaken(*id, *level) ? Answer::Data(true) : Failed();
    });

    AddDbRoute(server, "promo/get/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        if (!id) return Missing("id");
        auto promos = s.Promos(*id);
        return promos ? Answer::Data(std::move(*promos)) : Failed();
    });

    // {ID: the character, Promo, LeftTime: Unix seconds, possibly with a fraction}.
    AddDbRoute(server, "promo/set/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        auto promo = Int32(*call.data, "promo");
        const auto* left = Member(*call.data, "leftTime");
        if (!id || !promo || !left || !left->is_number()) return Missing("id");
        const double leftTime = left->get<double>();
        // Written as a negated range so that a value that compares false with everything is
        // refused as well. The bounds also keep the cast below well defined; it drops the
        // fraction, so 1700000000.75 is stored as 1700000000.
        if (!(leftTime >= 0 && leftTime < 4.0e9)) return Answer::Error("bad leftTime");
        auto offer = s.AddPromo(*id, *promo, static_cast<long long>(leftTime));
        return offer ? Answer::Data(std::move(*offer)) : Failed();
    });

    AddDbRoute(server, "promo/buy/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        if (!id) return Missing("id");
        // As with shop purchases, empty means the database failed and false means there was
        // nothing to sell, so buying the same offer twice gives an error the second time.
        auto sold = s.SellPromo(*id);
        if (!sold) return Failed();
        return *sold ? Answer::Data(true) : Answer::Error("unknown or sold offer");
    });

    // The undo of a purchase the game server did not pay: the offer is on sale again.
    AddDbRoute(server, "promo/unbuy/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        if (!id) return Missing("id");
        return s.UnsellPromo(*id) ? Answer::Data(true) : Failed();
    });

    AddDbRoute(server, "character/rewards/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        if (!id) return Missing("id");
        auto rewards = s.PendingRatingRewards(*id);
        return rewards ? Answer::Data(std::move(*rewards)) : Failed();
    });

    // A reward the server has not recorded as taken stays pending; the
    // answer is the same either way.
    AddDbRoute(server, "character/reward/delete", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        if (!id) return Missing("id");
        // True says only that the database call worked, so a caller that must know whether the
        // reward is gone has to ask character/rewards/ again.
        return s.DeleteTakenRatingReward(*id) ? Answer::Data(true) : Failed();
    });

    // Tests add a pending rating reward: {character, amount, prototype, source}.
    if (testPaths)
        AddDbRoute(server, "stand-in/reward/", [](Store& s, const Call& call) {
            if (!call.data) return Missing("data");
            auto character = Int32(*call.data, "character");
            auto amount = Int32(*call.data, "amount");
            auto prototype = Int32(*call.data, "prototype");
            auto source = Text(*call.data, "source");
            if (!character || !amount || !prototype || !source) return Missing("character");
            auto id = s.AddRatingReward(*character, *amount, *prototype, *source);
            // Answers with the ID from the store, so the test can refer to the reward it has just
            // added.
            return id ? Answer::Data(*id) : Failed();
        });
}

}  // namespace WebApi

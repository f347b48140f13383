// The stand-in's shop and promotion paths, as the game calls them.

#include "tests/support/stand_in_routes_fixture.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <unistd.h>

namespace {

class EconomyRoutes : public StandInRoutesFixture {
protected:
    void SetUp() override {
        // Calls DatabaseFixture directly because the goods file has to be written between the two
        // later steps: after PrepareFolder, which makes the folder ready, and before StartStandIn,
        // so the program finds it when it starts.
        DatabaseFixture::SetUp();
        // A fatal assertion in a called function leaves just that function, so without this check
        // the set-up would go on after a failed database step.
        if (HasFatalFailure()) return;
        PrepareFolder("economy-routes");
        // Goods of the stand-in's own: more than a shop holds, one relic.
        std::ofstream(folder_ / "data" / "webapi_goods.json") << R"({"lifetimeSeconds": 600, "goods": [
            {"product": 43, "amount": 5, "cost": 15, "rarity": "common"},
            {"product": 403, "amount": 1, "cost": 30, "rarity": "rare"},
            {"product": 89, "amount": 500, "cost": 20, "rarity": "common"},
            {"product": 91, "amount": 20, "cost": 15, "rarity": "rare"},
            {"product": 404, "amount": 10, "cost": 100, "rarity": "rare"},
            {"product": 405, "amount": 1, "cost": 25, "rarity": "legendary"},
            {"product": 1104, "amount": 1, "cost": 150, "rarity": "relic"}]})";
        StartStandIn();
    }
    // Collects the product IDs of a shop answer as a set, so two shops compare equal whatever the
    // order of their products.
    static std::set<int> Ids(const nlohmann::json& shop) {
        std::set<int> ids;
        for (const auto& p : shop["data"]["products"]) ids.insert(p["ID"].get<int>());
        return ids;
    }
};

// Follows one character's shop through its life: drawn, read again, bought from, redrawn, redrawn
// with a key and finally set by hand. Each step builds on the shop the step before left behind, so
// the order matters.
TEST_F(EconomyRoutes, AShopIsDrawnOnceRedrawnOnRequestAndItsProductsBought) {
    auto shop = Post("/charactershop/get/", R"({"ID":41})");
    EXPECT_EQ(shop["error"], "");
    EXPECT_EQ(shop["data"]["owner"], 41);
    const auto& products = shop["data"]["products"];
    ASSERT_TRUE(products.is_array());
    // The window's seven cards: four commons (the two goods again), two rares, the relic.
    std::map<std::string, int> rarities;
    for (const auto& p : products) ++rarities[p["Rarity"].get<std::string>()];
    // Comparing the whole map also catches a rarity that should be absent: the legendary product
    // 405 is in the goods file, yet a shop with it would fail here.
    EXPECT_EQ(rarities, (std::map<std::string, int>{{"common", 4}, {"rare", 2}, {"relic", 1}}));
    for (const auto& p : products) {
        EXPECT_GT(p["Cost"].get<int>(), 0);
        EXPECT_FALSE(p["Bought"].get<bool>());
    }
    const long long now = std::time(nullptr);
    // The goods file sets a lifetime of 600 seconds; 590 leaves ten for the time between the draw
    // and this clock reading.
    EXPECT_GE(shop["data"]["resetTime"].get<long long>(), now + 590);
    // Asked again: the same shop.
    EXPECT_EQ(Post("/charactershop/get/", R"({"ID":41})")["data"], shop["data"]);
    // A purchase marks its product; an unknown product is an error.
    const int first = products[0]["ID"].get<int>();
    EXPECT_EQ(Post("/charactershop/buy/", "{\"ID\":" + std::to_string(first) + "}")["error"], "");
    // Reads index 0 again, which relies on the shop listing its products in the same order on each
    // call.
    EXPECT_TRUE(Post("/charactershop/get/", R"({"ID":41})")["data"]["products"][0]["Bought"].get<bool>());
    EXPECT_NE(Post("/charactershop/buy/", R"({"ID":999999})")["error"], "");
    // A redraw gives new product IDs.
    auto redrawn = Post("/charactershop/update/", R"({"ID":41})");
    EXPECT_EQ(redrawn["error"], "");
    for (int id : Ids(redrawn)) EXPECT_FALSE(Ids(shop).count(id));
    // A refresh repeated with its one-time key answers the shop that key
    // drew; the same key for another character is refused.
    const std::string key = "refresh-" + std::to_string(now) + "-" + std::to_string(::getpid());
    auto keyed = Post("/charactershop/update/", R"({"ID":41,"Key":")" + key + "\"}");
    ASSERT_EQ(keyed["error"], "");
    for (int id : Ids(keyed)) EXPECT_FALSE(Ids(redrawn).count(id));
    EXPECT_EQ(Ids(Post("/charactershop/update/", R"({"ID":41,"Key":")" + key + "\"}")), Ids(keyed));
    EXPECT_NE(Post("/charactershop/update/", R"({"ID":42,"Key":")" + key + "\"}")["error"], "");
    // Character 41 still has the keyed shop: neither the repeated key nor the refused call for 42
    // drew another.
    EXPECT_EQ(Ids(Post("/charactershop/get/", R"({"ID":41})")), Ids(keyed));
    // The test path sets a shop as it stands.
    auto set = Post("/stand-in/shop/", R"({"id":41,"resetTime":123,"products":[{"product":89,"amount":7,"cost":3}]})");
    // 123 is long past, yet the shop comes back with it and is not redrawn.
    EXPECT_EQ(set["data"]["resetTime"], 123);
    ASSERT_EQ(set["data"]["products"].size(), 1u);
    EXPECT_EQ(set["data"]["products"][0]["Amount"], 7);
}

// Promo 4 is set before promo 2, so an answer sorted by promo number would fail the order checks.
TEST_F(EconomyRoutes, OffersAreMadeInOrderAndSoldOnce) {
    auto first = Post("/promo/set/", R"({"ID":41,"Promo":4,"LeftTime":1798000000.75})");
    auto second = Post("/promo/set/", R"({"ID":41,"Promo":2,"LeftTime":1798003600.0})");
    ASSERT_EQ(first["error"], "");
    EXPECT_EQ(first["data"]["Promo"], 4);
    // The client posts a time with a fraction; the answer holds whole seconds, 1798000000.75
    // becoming 1798000000.
    EXPECT_EQ(first["data"]["LeftTime"], 1798000000);
    EXPECT_FALSE(first["data"]["Sold"].get<bool>());
    const int id = first["data"]["ID"].get<int>();
    // Offer IDs grow with each offer made, and the list below starts with the older one.
    EXPECT_GT(second["data"]["ID"].get<int>(), id);
    auto offers = Post("/promo/get/", R"({"ID":41})");
    ASSERT_EQ(offers["data"].size(), 2u);
    EXPECT_EQ(offers["data"][0], first["data"]);
    EXPECT_EQ(Post("/promo/buy/", "{\"ID\":" + std::to_string(id) + "}")["error"], "");
    EXPECT_NE(Post("/promo/buy/", "{\"ID\":" + std::to_string(id) + "}")["error"], "") << "sold already";
    EXPECT_NE(Post("/promo/buy/", R"({"ID":987654})")["error"], "") << "unknown";
    // A sold offer stays in the list and is marked, not removed.
    EXPECT_TRUE(Post("/promo/get/", R"({"ID":41})")["data"][0]["Sold"].get<bool>());
    EXPECT_NE(Post("/promo/set/", R"({"ID":41,"Promo":4,"LeftTime":"soon"})")["error"], "");
}

// A reward has two records: the row that grants it and the row that says the server has handed it
// out. A delete answers without error in both states, so the test looks at the list and the table
// to tell them apart.
TEST_F(EconomyRoutes, ARatingRewardStaysPendingUntilTheServerRecordedItTaken) {
    Exec("INSERT INTO webapi_ratingreward (character_id, amount, prototype, source) VALUES (41, 50, 91, 'wins')");
    // The row just inserted has the highest ID, as long as nothing else writes to this table in
    // the meantime.
    const auto reward = Scalar("SELECT MAX(id) FROM webapi_ratingreward");
    const std::string body = "{\"ID\":" + std::to_string(reward) + "}";
    auto pending = Post("/character/rewards/", R"({"ID":41})");
    ASSERT_EQ(pending["data"].size(), 1u);
    EXPECT_EQ(pending["data"][0]["amount"], 50);
    EXPECT_EQ(pending["data"][0]["prototype"], 91);
    EXPECT_EQ(pending["data"][0]["source"], "wins");
    // The client's delete before the server took it keeps it pending.
    EXPECT_EQ(Post("/character/reward/delete", body)["error"], "");
    EXPECT_EQ(Post("/character/rewards/", R"({"ID":41})")["data"].size(), 1u);
    // Once recorded it is no longer listed, and a delete removes it.
    Exec("INSERT INTO character_ratingrewardtaken (reward_id, character_id) VALUES (?, 41)", {reward});
    EXPECT_TRUE(Post("/character/rewards/", R"({"ID":41})")["data"].empty());
    EXPECT_EQ(Post("/character/reward/delete", body)["error"], "");
    // The listing was already empty before the delete, so the table itself has to show that the
    // row is gone.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM webapi_ratingreward WHERE id = ?", {reward}), 0);
}

TEST_F(EconomyRoutes, OffersAreEmptyAndABodyWithoutIdIsRefused) {
    // Spelled "id" here and "ID" in the tests above; the route takes both.
    auto offers = Post("/promo/get/", R"({"id":41})");
    EXPECT_EQ(offers["error"], "");
    EXPECT_EQ(offers["data"], nlohmann::json::array());

    // The bodies lack an ID, give it as text or null, or are an array where an object is expected.
    struct Case {
        const char* path;
        const char* data;
    } refused[] = {{"/charactershop/get/", R"({})"},   {"/charactershop/get/", R"({"id":"x"})"},
                   {"/charactershop/update/", R"({})"}, {"/charactershop/buy/", R"({"id":null})"},
                   {"/promo/get/", R"({"id":null})"},   {"/promo/get/", R"([])"}};
    for (const auto& c : refused) {
        auto answer = Post(c.path, c.data);
        // Calling value() on anything but an object throws, so this has to stop the test first.
        ASSERT_TRUE(answer.is_object()) << c.path << " " << c.data;
        EXPECT_NE(answer.value("error", ""), "") << c.path << " " << c.data;
    }
}

}  // namespace

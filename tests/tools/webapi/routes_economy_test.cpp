// The stand-in's shop and promotion paths, as the game calls them.

#include "tests/support/webapi_stand_in.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

TEST(EconomyRoutes, ShopAndOffersAreEmptyAndABodyWithoutIdIsRefused) {
    WebApiStandIn api;
    ASSERT_TRUE(api.Running());
    httplib::Client client("127.0.0.1", api.Port());
    auto post = [&](const std::string& path, const std::string& data) {
        auto r = client.Post(path, httplib::Params{{"data", data}});
        return r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json{{"transport", "failed"}};
    };

    auto shop = post("/charactershop/get/", R"({"ID":41})");
    EXPECT_EQ(shop["error"], "");
    EXPECT_EQ(shop["data"]["owner"], 41);
    EXPECT_EQ(shop["data"]["products"], nlohmann::json::array());
    EXPECT_GT(shop["data"]["resetTime"].get<long long>(), static_cast<long long>(std::time(nullptr)));

    auto offers = post("/promo/get/", R"({"id":41})");
    EXPECT_EQ(offers["error"], "");
    EXPECT_EQ(offers["data"], nlohmann::json::array());

    struct Case {
        const char* path;
        const char* data;
    } refused[] = {{"/charactershop/get/", R"({})"}, {"/charactershop/get/", R"({"id":"x"})"},
                   {"/promo/get/", R"({"id":null})"}, {"/promo/get/", R"([])"}};
    for (const auto& c : refused) {
        auto answer = post(c.path, c.data);
        ASSERT_TRUE(answer.is_object()) << c.path << " " << c.data;
        EXPECT_NE(answer.value("error", ""), "") << c.path << " " << c.data;
    }
}

}  // namespace

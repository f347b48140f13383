/*
 * Checks the JSON form of the web records in both directions without a server. Requests are turned
 * into text and compared character by character, so member order, nulls and number format matter
 * as well as names. Answers are bound from text, first ignoring the case of names and then with
 * the exact matching that direct posts use.
 */
#include "persistence/models/battle_requests.h"
#include "persistence/models/direct_answers.h"
#include "persistence/models/economy_requests.h"
#include "persistence/models/inventory_requests.h"
#include "persistence/models/pve_progress.h"
#include "persistence/models/responce.h"
#include "platform/json/json.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

struct UnitLog {
    int ID = 0;
    REFLECT(UnitLog, "Tests.UnitLog", PROPERTY(ID))
};
REFLECT_DEFINE(UnitLog)
struct BattleLog {
    int UID = 0;
    std::string Type;
    std::vector<UnitLog> Characters;
    REFLECT(BattleLog, "Tests.BattleLog", PROPERTY(UID), PROPERTY(Type), PROPERTY(Characters))
};
REFLECT_DEFINE(BattleLog)

TEST(WebRecords, RequestBodiesUseCamelCaseNames) {
    Models::BattleSetRequest<BattleLog> battle;
    battle.ID = 9;
    battle.Battle.UID = 9;
    battle.Battle.Type = "pve";
    // The outer braces make the list and the inner ones a unit with ID 4.
    battle.Battle.Characters = {{4}};
    Managers::RobRequest rob;
    rob.Whom = 3;
    rob.Currency = "gold";
    rob.PercentAmount = 10;
    Models::BattlePassCheckRequest pass;
    pass.Character_id = 1;
    pass.Level_id = 2;
    Models::QuestsResponse quests;
    quests.ID = 5;
    struct Case {
        std::string text, expected;
    };
    // A leading run of capitals is lowered as a whole, so UID gives "uid", while PercentAmount
    // gives "percentAmount" and an underscore stays. Unset texts are written as null, unset
    // numbers as 0, and leftTime keeps its decimal as 3600.0.
    const Case cases[] = {
        {Json::ToText(Models::BaseRequest(5)), R"({"id":5})"},
        {Json::ToText(Models::BotsRequest(500)), R"({"amount":500})"},
        {Json::ToText(battle), R"({"id":9,"battle":{"uid":9,"type":"pve","characters":[{"id":4}]}})"},
        {Json::ToText(rob), R"({"whom":3,"currency":"gold","amount":0,"percentAmount":10})"},
        {Json::ToText(pass), R"({"character_id":1,"level_id":2})"},
        {Json::ToText(Managers::MoneyRequest{}), R"({"id":0,"currency":null})"},
        {Json::ToText(quests), R"({"id":5,"locations":null,"mask":null})"},
        {Json::ToText(Models::SetPromoRequest(1, 2, 3600)), R"({"id":1,"promo":2,"leftTime":3600.0})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(WebRecords, AnswersBindIgnoringCaseExceptDirectPosts) {
    for (const char* name : {"Data", "data", "DATA"}) {
        Managers::InventoryResponse inventory;
        std::string text = std::string(R"({")") + name + R"(":[{"id":7,"prototype":89,"character":null}]})";
        ASSERT_TRUE(Json::FromText(text, inventory)) << name;
        ASSERT_EQ(inventory.Data.size(), 1u) << name;
        EXPECT_EQ(inventory.Data[0].ID, 7);
        // A JSON null leaves the optional empty instead of storing 0, so "no character" stays
        // distinct from a character numbered 0.
        EXPECT_FALSE(inventory.Data[0].Character.has_value());
    }
    Managers::CharactersInventoryResponse many;
    ASSERT_TRUE(Json::FromText(R"({"data":{"1":[{"id":2}],"3":[]}})", many));
    // The entry for key 3 has an empty list but still counts, so the size is 2.
    ASSERT_EQ(many.Data.size(), 2u);
    EXPECT_EQ(many.Data.Find(1)->at(0).ID, 2);

    Json::BindOptions exact;
    exact.ignoreCase = false;
    Managers::LocResponse loc;
    // With exact matching "Data" finds no member. Binding still succeeds, because unknown names
    // are skipped, so callers have to test the pointer and not just the result.
    ASSERT_TRUE(Json::FromText(R"({"Data":{"id":1,"progress":"101"},"error":""})", loc, nullptr, exact));
    EXPECT_EQ(loc.data, nullptr);
    ASSERT_TRUE(Json::FromText(R"({"data":{"id":1,"progress":"101"},"error":""})", loc, nullptr, exact));
    ASSERT_NE(loc.data, nullptr);
    EXPECT_EQ(loc.data->progress, "101");
}

}  // namespace

/*
 * Binds a sample ratings answer to the response template with a small local record, checking that
 * lower-case JSON names reach capitalised members and that an empty object gives an empty table.
 */
#include "persistence/models/economy_answers.h"
#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Score {
    int ID = 0;
    std::string Name;
    int Value = 0;
    int Delta = 0;
    REFLECT(Score, "Tests.Score", FIELD(ID), FIELD(Name), FIELD(Value), FIELD(Delta))
};
REFLECT_DEFINE(Score)

TEST(WebRecords, RatingTablesBindFromTheStandInsAnswer) {
    // The shape the stand-in answers "ratings/get/" with.
    const char* answer = R"({"error":"","topWins":{"1":{"ID":4,"Name":"Hero","Value":7,"Delta":0}},
                             "topStrength":{},"topRank":{},"topWinsTime":100,"topRankTime":100,
                             "topStrengthTime":100})";
    Managers::RatingGetResponse<Score> ratings;
    Json::BindError error;
    ASSERT_TRUE(Json::FromText(answer, ratings, &error)) << error.ToString();
    ASSERT_EQ(ratings.TopWins.size(), 1u);
    // The JSON key is the text "1", while the table is searched with the integer 1, so binding has
    // to convert the keys.
    EXPECT_EQ(ratings.TopWins.Find(1)->Name, "Hero");
    EXPECT_EQ(ratings.TopWinsTime, 100);
    EXPECT_TRUE(ratings.TopRank.empty());
}

}  // namespace

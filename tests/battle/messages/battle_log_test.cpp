// The battle record reaches the web back end as the JSON it stores.

#include "battle/messages/battle_log.h"

#include "platform/db/db.h"
#include "tests/support/character_fixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

class BattleLogTest : public CharacterFixture {};

}  // namespace

TEST_F(BattleLogTest, TheRecordIsPostedUnderTheBattlesIdWithCamelCaseNames) {
    Models::BattleLog log;
    log.UID = 42;
    log.Characters = {{7}, {9}};
    std::optional<std::string> answer;
    log.Send([&](std::string text) { answer = std::move(text); });
    // Send hands its answer to the callback later, so the test runs on until the optional is
    // filled and only then looks for the row.
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
    auto rows = Rows("SELECT record FROM webapi_battlelog WHERE battle_id = 42");
    ASSERT_EQ(rows.size(), 1u);
    const auto* record = rows[0].Find("record");
    ASSERT_NE(record, nullptr);
    const auto stored = nlohmann::json::parse(Db::ToText(*record));
    // The type, start time, state and log text were not set above, so they pin the record's
    // defaults. Comparing parsed JSON leaves key order and spacing out of the test.
    const auto expected = nlohmann::json::parse(
        R"({"uid":42,"type":"pve","starttime":1517846280,"characters":[{"id":7},{"id":9}],"state":"finished","log":"{test: 1}"})");
    EXPECT_EQ(stored, expected);
}

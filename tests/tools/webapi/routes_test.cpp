/*
 * Checks the back end's sign-in, item, bot, gold and rating paths by comparing their JSON answers
 * with the database. Tests prepare rows with Exec or through the paths themselves, post JSON text,
 * and read the result from the answer or with Scalar. IDs are taken from an answer or looked up by
 * name and handed to the later calls, so the steps of a test build on each other. Where the form
 * itself has to be broken or too large, the HTTP client is used directly.
 */
#include "platform/http/gzip.h"
#include "tests/support/stand_in_routes_fixture.h"
#include "tools/webapi/server.h"
#include "tools/webapi/store.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <ctime>
#include <tuple>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

using WebApiTest = StandInFilesFixture;

TEST_F(WebApiTest, MalformedBodiesGetAnErrorAndTheServerGoesOn) {
    // The bodies go from text that is not JSON, through wrong types, to values out of range. For
    // example, 99999999999 is above 2147483647, the largest signed 32-bit number, and "1,,2" has
    // an empty place in its list.
    const std::pair<const char*, const char*> cases[] = {
        {"/character/login/", "not json"},
        {"/character/login/", "[1,2]"},
        {"/character/login/", R"({"nickname":5})"},
        {"/character/login/", R"({"nickname":""})"},
        {"/characters/get_equip/", R"({"id":"7"})"},
        {"/characters/get_equip/", R"({"id":99999999999})"},
        {"/characters/get_equips/", R"({"data":"1,x"})"},
        {"/characters/get_compact_equip/", R"({"data":"1,,2"})"},
        {"/item/update/", R"({"item":3})"},
        {"/battle/get_bots/", R"({"amount":-1})"},
        {"/ratings/set/", R"({"characterId":1,"rating":"x' OR 1=1","amount":1})"},
        {"/character/rob/", R"({"whom":1,"currency":"gold","amount":0,"percentAmount":500})"},
        {"/battle/set/", R"({"battle":{}})"},
    };
    for (const auto& [path, data] : cases) {
        auto answer = Post(path, data);
        // Has to stop the test here: looking up "error" by name in an array or a string would
        // throw instead of reporting which case failed.
        ASSERT_TRUE(answer.is_object()) << path << " " << data;
        ASSERT_TRUE(answer.contains("error")) << path << " " << data;
        EXPECT_TRUE(answer["error"].is_string() && !answer["error"].get<std::string>().empty())
            << path << " " << data << " -> " << answer.dump();
    }
    // A form the stand-in cannot decode, a missing field and an oversized body.
    auto broken = client_->Post("/character/login/", "data=%ZZ", "application/x-www-form-urlencoded");
    // The client's result is empty when no answer arrived, so it is tested before it is
    // dereferenced.
    ASSERT_TRUE(broken);
    EXPECT_NE(broken->body.find("malformed form"), std::string::npos);
    auto missing = client_->Post("/character/login/", "other=1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->body.find("error"), std::string::npos);
    // 200 * 1024 is 204800 bytes, over what the server takes in a body; status 413 is HTTP's
    // answer for that.
    auto huge = client_->Post("/character/login/", std::string(200 * 1024, 'x'), "application/x-www-form-urlencoded");
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->status, 413);
    const std::string secret(64, 's');
    // A valid sign-in on the same server after all the bad input shows that it still works.
    const std::string still = R"({"nickname":"Still","facebookRefer":"","secret":")" + secret + "\"}";
    EXPECT_EQ(Post("/character/login/", still)["error"], "");
}

TEST_F(WebApiTest, LoginFindsOrMakesTheAccountWithItsCharacters) {
    // Quotes, an SQL comment mark, Cyrillic and an emoji of four UTF-8 bytes have to come back
    // unchanged, which needs the name kept apart from the statement's text and a column that holds
    // such characters.
    const std::string nickname = "Игрок'; DROP TABLE auth_user; -- 😀";
    const std::string secret(64, 'f');
    auto first = Post("/character/login/",
                      nlohmann::json{{"nickname", nickname}, {"facebookRefer", ""}, {"secret", secret}}.dump());
    ASSERT_EQ(first["error"], "");
    int account = first["data"]["ID"];
    EXPECT_EQ(first["data"]["Name"], nickname);
    // The columns hold row IDs, while the answer carries the game's own values: clas_id 10 comes
    // back as "Knight", facecolor 5 as 2, hairtype 12 as 2 and haircolor 25 as 3.
    Exec("INSERT INTO character_character (player_id, name, clas_id, facecolor_id, hairtype_id, haircolor_id, gold) "
         "VALUES (?, 'Hero', 10, 5, 12, 25, 40)",
         {std::int64_t(account)});
    // The secret the first sign-in brought is wanted again.
    nlohmann::json second{{"nickname", nickname}, {"facebookRefer", ""}, {"secret", secret}};
    auto again = Post("/character/login/", second.dump());
    ASSERT_EQ(again["error"], "");
    EXPECT_EQ(again["data"]["ID"], account);
    // Asserted before the index is used, since indexing past the end of a non-const JSON array
    // fills it with nulls.
    ASSERT_EQ(again["data"]["Characters"].size(), 1u);
    auto hero = again["data"]["Characters"][0];
    EXPECT_EQ(hero["CharacterClass"], "Knight");
    EXPECT_EQ(hero["Facecolor"], 2);
    EXPECT_EQ(hero["Hairtype"], 2);
    EXPECT_EQ(hero["Haircolor"], 3);
    // One row means the second sign-in found the account, and that the table named in the nickname
    // is still there.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM auth_user"), 1);

    // The staff right is the account row's column; only operators set it.
    EXPECT_EQ(again["data"]["IsStuff"], false);
    // Changed in the table while the server runs; the next sign-in has to show the new value, so
    // it cannot come from an earlier answer.
    Exec("UPDATE player_player SET is_stuff = 1 WHERE id = ?", {std::int64_t(account)});
    EXPECT_EQ(Post("/character/login/", second.dump())["data"]["IsStuff"], true);

    // Password sign-in only for accounts that were given one.
    EXPECT_EQ(Post("/user/get/", R"({"username":"Hero","password":"x"})")["refused"], "wrong user name or password");
    ASSERT_TRUE(server_->GetStore()->SetPassword(nickname, "s3cret"));
    auto byPassword = Post("/user/get/", nlohmann::json{{"username", nickname}, {"password", "s3cret"}}.dump());
    EXPECT_EQ(byPassword["data"]["ID"], account);
    // Differs from the password in the case of one letter.
    EXPECT_EQ(Post("/user/get/", nlohmann::json{{"username", nickname}, {"password", "S3cret"}}.dump())["refused"],
              "wrong user name or password");
}

TEST_F(WebApiTest, ItemsAreUpsertedAndListedPerCharacter) {
    // An id of 0 asks for a new row, and the answer brings the ID it got. Sending that ID later
    // changes the same row.
    auto made = Post("/item/update/", R"({"item":{"id":0,"prototype":89,"account":1,"character":7,"slot":2,"amount":3,"bonuses":[4,5]}})");
    ASSERT_EQ(made["error"], "");
    int id = made["data"]["ID"];
    EXPECT_GT(id, 0);
    // A null character takes the item off its character. The bonuses sent replace the stored ones:
    // 4 and 5 give way to 6 and are not kept beside it.
    auto changed = Post("/item/update/", nlohmann::json{{"item", {{"id", id}, {"prototype", 89}, {"account", 1},
                                                                  {"character", nullptr}, {"amount", 9},
                                                                  {"bonuses", {6}}}}}
                                             .dump());
    ASSERT_EQ(changed["error"], "");
    EXPECT_EQ(changed["data"]["ID"], id);
    EXPECT_EQ(changed["data"]["Amount"], 9);
    EXPECT_TRUE(changed["data"]["Character"].is_null());
    EXPECT_EQ(changed["data"]["Bonuses"], nlohmann::json({6}));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM item_item"), 1);
    // Leaving the id out makes a new item as well, here for character 7.
    Post("/item/update/", R"({"item":{"prototype":5,"character":7}})");
    // The doubled slash at the start of the path has to be accepted. The first item no longer has
    // a character, so 7 lists just the second one, and 8, which has none, gets an empty list.
    auto equips = Post("//characters/get_equips/", R"({"data":"7,8"})");
    ASSERT_EQ(equips["error"], "");
    EXPECT_EQ(equips["data"]["7"].size(), 1u);
    EXPECT_EQ(equips["data"]["8"].size(), 0u);
}

TEST_F(WebApiTest, AnItemUpsertWhoseBonusFailsWritesNothing) {
    // The last statement of an upsert fails: the row, its one-time key and
    // its other bonuses go with it, and a stored row stays as it was.
    Exec("CREATE TRIGGER refuse_bonus BEFORE INSERT ON item_item_bonuses FOR EACH ROW "
         "IF NEW.randombonuses_id = 13 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF");
    auto made = Post("/item/update/",
                     R"({"item":{"id":0,"prototype":89,"character":7,"amount":3,"storeKey":"once","bonuses":[4,13]}})");
    EXPECT_FALSE(made["error"] == "");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM item_item"), 0);
    // The trigger lets 4 through and refuses 13, so an empty table shows that the bonus already
    // written was undone too.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM item_item_bonuses"), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM webapi_itemkey"), 0);
    // The starting state for the failing change: amount 3 and bonus 4.
    auto stored = Post("/item/update/", R"({"item":{"id":0,"prototype":89,"character":7,"amount":3,"bonuses":[4]}})");
    ASSERT_EQ(stored["error"], "");
    const int id = stored["data"]["ID"];
    // The amount and bonus 5 are acceptable on their own and 13 is refused, so amount, old bonus
    // and new bonus all have to return to the starting state.
    auto changed = Post("/item/update/", nlohmann::json{{"item", {{"id", id}, {"prototype", 89}, {"character", 7},
                                                                  {"amount", 9}, {"bonuses", {5, 13}}}}}
                                             .dump());
    EXPECT_FALSE(changed["error"] == "");
    EXPECT_EQ(Scalar("SELECT amount FROM item_item WHERE id = ?", {std::int64_t{id}}), 3);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM item_item_bonuses WHERE item_id = ? AND randombonuses_id = 4",
                     {std::int64_t{id}}),
              1);
    // The one row is bonus 4, checked just above, so 5 was not left behind.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM item_item_bonuses"), 1);
}

TEST_F(WebApiTest, BotsGoldAndRatings) {
    // Two names begin with "#" and one does not. The IDs are given by the database, which is why
    // they are looked up by name afterwards.
    Exec("INSERT INTO character_character (name, clas_id, gold) VALUES ('#Bot', 11, 5), ('Human', 10, 100), "
         "('#Bot2', 10, 0)");
    const int bot = static_cast<int>(Scalar("SELECT id FROM character_character WHERE name = '#Bot'"));
    Exec("INSERT INTO character_characterskills (character_id, skill_id, level, slot) VALUES (" + std::to_string(bot) +
         ", 65, 2, 1), (" + std::to_string(bot) + ", 40, 0, 0)");
    // The first item sits in slot 3 and counts as equipped; the second has slot 0 and has to stay
    // out of the answer.
    Exec("INSERT INTO item_item (character_id, slot, prototype_id, enhancedStrength) VALUES (" + std::to_string(bot) +
         ", 3, 7, 4), (" + std::to_string(bot) + ", 0, 8, 9)");
    // Asking for more bots than there are is no error: 500 wanted, two answered, and "Human" is
    // not among them.
    auto bots = Post("/battle/get_bots/", R"({"amount":500})");
    ASSERT_EQ(bots["error"], "");
    ASSERT_EQ(bots["data"].size(), 2u);
    // The "#" marks bots in the table only.
    EXPECT_EQ(bots["data"][0]["Name"], "Bot");
    // clas_id 11 is answered in lower case, unlike "Knight" for 10; the comparison is exact.
    EXPECT_EQ(bots["data"][0]["CharacterClass"], "warlock");
    // Compares the whole list, so an extra member, another order or a dropped skill of slot 0
    // would fail.
    EXPECT_EQ(bots["data"][0]["Skills"],
              nlohmann::json::parse(R"([{"Skill":65,"Level":2,"Slot":1},{"Skill":40,"Level":0,"Slot":0}])"));
    // Only the equipped items travel.
    ASSERT_EQ(bots["data"][0]["Inventory"].size(), 1u);
    EXPECT_EQ(bots["data"][0]["Inventory"][0]["Prototype"], 7);
    EXPECT_EQ(bots["data"][0]["Inventory"][0]["EnhancedStrength"], 4);
    // A bot without skills gets an empty array, not null or a missing member.
    EXPECT_EQ(bots["data"][1]["Skills"], nlohmann::json::array());
    EXPECT_EQ(Post("/battle/get_bots/", R"({"amount":1})")["data"].size(), 1u);

    int human = static_cast<int>(Scalar("SELECT id FROM character_character WHERE name = 'Human'"));
    // Gives back the "data" of the answer, which is the signed change made to the gold. Each call
    // changes the stored amount, so the calls below depend on their order.
    auto rob = [&](int amount, int percent) {
        return Post("/character/rob/", nlohmann::json{{"whom", human}, {"currency", "gold"}, {"amount", amount},
                                                      {"percentAmount", percent}}
                                           .dump())["data"];
    };
    // Ten percent of 100 is taken, which leaves 90.
    EXPECT_EQ(rob(0, 10), -10);
    // 500 is wanted but 90 is left, so the change answered is -90 and the gold is then 0.
    EXPECT_EQ(rob(-500, 0), -90);  // never below zero
    // A positive amount adds gold, from 0 to 25.
    EXPECT_EQ(rob(25, 0), 25);
    // A null currency is answered with the gold, which confirms the balance after the three calls.
    EXPECT_EQ(Post("/character/getcurrency/", nlohmann::json{{"id", human}, {"currency", nullptr}}.dump())["data"], 25);

    EXPECT_EQ(Post("/ratings/set/", nlohmann::json{{"characterId", human}, {"rating", "wins"}, {"amount", 7}}.dump())["error"], "");
    auto ratings = Post("/ratings/get/", R"({"id":1})");
    // A board is an object whose keys are places written as text, starting at "1", not an array.
    EXPECT_EQ(ratings["topWins"]["1"]["Name"], "Human");
    EXPECT_EQ(ratings["topWins"]["1"]["Value"], 7);
    // Just "wins" was set, so the character does not appear on the rank board.
    EXPECT_TRUE(ratings["topRank"].empty());
}

TEST_F(WebApiTest, ABoardEntrysDeltaCountsFromItsPeriodsStartAndEachPeriodsSecondsLeftAreAnswered) {
    Exec("INSERT INTO character_character (name, clas_id, gold) VALUES ('Old', 10, 0), ('New', 10, 0)");
    const int old = static_cast<int>(Scalar("SELECT id FROM character_character WHERE name = 'Old'"));
    const int fresh = static_cast<int>(Scalar("SELECT id FROM character_character WHERE name = 'New'"));
    // A failed expectation in here is recorded and the test goes on, so one refused call does not
    // hide what the others did.
    const auto set = [&](int id, const char* rating, int amount) {
        EXPECT_EQ(Post("/ratings/set/", nlohmann::json{{"characterId", id}, {"rating", rating}, {"amount", amount}}.dump())["error"], "");
    };
    // A value from before this period is where the delta counts from.
    Exec("INSERT INTO webapi_rating (character_id, rating, amount) VALUES (?, 'strength', 40)", {std::int64_t{old}});
    set(old, "strength", 55);
    set(old, "strength", 70);
    set(fresh, "strength", 30);
    // "Old" began at 40 and ends at 70, so its delta is 70 - 40 = 30; the 55 in between does not
    // move the start. "New" had no row and counts from 0, which gives 30 as well. The places
    // follow the values, 70 before 30.
    auto ratings = Post("/ratings/get/", R"({"id":1})");
    EXPECT_EQ(ratings["topStrength"]["1"]["ID"], old);
    EXPECT_EQ(ratings["topStrength"]["1"]["Delta"], 30);
    EXPECT_EQ(ratings["topStrength"]["2"]["ID"], fresh);
    EXPECT_EQ(ratings["topStrength"]["2"]["Delta"], 30);
    // Read after the answer, so now + left lies on the period's end or slightly past it, and the
    // remainder below stays small instead of jumping to almost a whole period.
    const long long now = std::time(nullptr);
    // The LL suffix gives the three pairs one type, which a braced list in a range-for needs.
    for (auto [member, length] : {std::pair{"topWinsTime", 86400LL}, std::pair{"topStrengthTime", 7 * 86400LL},
                                  std::pair{"topRankTime", 30 * 86400LL}}) {
        SCOPED_TRACE(member);
        ASSERT_TRUE(ratings[member].is_number_integer());
        const long long left = ratings[member].get<long long>();
        EXPECT_GT(left, 0);
        EXPECT_LE(left, length);
        // Periods end at multiples of their length since the Unix epoch. For a day, an answer made
        // at second 86390 says 10; read at 86391, the sum is 86401 and the remainder 1.
        EXPECT_NEAR(static_cast<double>((now + left) % length), 0.0, 5.0) << "the period ends on its boundary";
    }
}

TEST_F(WebApiTest, TheAskerBelowTheTopHundredIsListedAtItsOwnPlace) {
    // 101 characters above the asker, one tied with it but of a higher ID.
    Exec("INSERT INTO character_character (name, clas_id, gold) VALUES ('Asker', 10, 0), ('Tied', 10, 0)");
    const int asker = static_cast<int>(Scalar("SELECT id FROM character_character WHERE name = 'Asker'"));
    const int tied = static_cast<int>(Scalar("SELECT id FROM character_character WHERE name = 'Tied'"));
    // The values run from 1000 down to 900, all above the asker's 5. These IDs have no row in
    // character_character, yet they hold their places on the board.
    for (int i = 0; i < 101; ++i)
        Exec("INSERT INTO webapi_rating (character_id, rating, amount) VALUES (?, 'wins', ?)",
             {std::int64_t{100000 + i}, std::int64_t{1000 - i}});
    Exec("INSERT INTO webapi_rating (character_id, rating, amount) VALUES (?, 'wins', 5), (?, 'wins', 5), (?, 'rank', 9)",
         {std::int64_t{asker}, std::int64_t{tied}, std::int64_t{asker}});
    auto ratings = Post("/ratings/get/", nlohmann::json{{"id", asker}}.dump());
    // The hundred best and the asker's own entry. With 101 entries above, the asker's place is
    // 102, and place 101 is left out.
    ASSERT_EQ(ratings["topWins"].size(), 101u);
    EXPECT_EQ(ratings["topWins"]["102"]["ID"], asker);
    EXPECT_EQ(ratings["topWins"]["102"]["Name"], "Asker");
    EXPECT_EQ(ratings["topWins"]["102"]["Value"], 5);
    // Indexing a missing key of a non-const object adds a null member, so the size is checked
    // before this line, and the absent place is tested with contains.
    EXPECT_TRUE(ratings["topWins"]["100"].is_object());
    EXPECT_FALSE(ratings["topWins"].contains("101"));
    ASSERT_EQ(ratings["topRank"].size(), 1u) << "listed already: no second entry";
    EXPECT_EQ(ratings["topRank"]["1"]["ID"], asker);
    EXPECT_TRUE(ratings["topStrength"].empty()) << "no entry on a board it is not on";
    // Asked for the tied character, the same board shows 103: 101 are above it, and the equal
    // value with the lower ID goes first.
    auto other = Post("/ratings/get/", nlohmann::json{{"id", tied}}.dump());
    EXPECT_EQ(other["topWins"]["103"]["ID"], tied);
}

TEST_F(WebApiTest, TheTestPathSetsValueDeltaAndSecondsLeftOfTheBoards) {
    Exec("INSERT INTO character_character (name, clas_id, gold) VALUES ('Seeded', 10, 0)");
    const int id = static_cast<int>(Scalar("SELECT id FROM character_character WHERE name = 'Seeded'"));
    // Seeds the value and the delta, not the start they imply: wins of 12 with a delta of -3 mean
    // a start of 15. "rank" is left out of the seconds on purpose.
    auto set = Post("/stand-in/rating/",
                    nlohmann::json{{"characterId", id},
                                   {"boards", {{"wins", {{"value", 12}, {"delta", -3}}},
                                               {"strength", {{"value", 500}, {"delta", 40}}},
                                               {"rank", {{"value", 7}, {"delta", 0}}}}},
                                   {"seconds", {{"wins", 0}, {"strength", 90}}}}
                        .dump());
    ASSERT_EQ(set["error"], "") << set.dump();
    auto ratings = Post("/ratings/get/", R"({"id":1})");
    for (auto [member, value, delta] : {std::tuple{"topWins", 12, -3}, std::tuple{"topStrength", 500, 40},
                                        std::tuple{"topRank", 7, 0}}) {
        SCOPED_TRACE(member);
        EXPECT_EQ(ratings[member]["1"]["ID"], id);
        EXPECT_EQ(ratings[member]["1"]["Value"], value);
        EXPECT_EQ(ratings[member]["1"]["Delta"], delta);
    }
    // A 0 that was set is answered as 0 and not taken for "not set".
    EXPECT_EQ(ratings["topWinsTime"], 0);
    EXPECT_EQ(ratings["topStrengthTime"], 90);
    EXPECT_GT(ratings["topRankTime"].get<long long>(), 0) << "a board not named keeps its real period";
    // A later change through the game's own path counts from the seeded start.
    EXPECT_EQ(Post("/ratings/set/", nlohmann::json{{"characterId", id}, {"rating", "wins"}, {"amount", 20}}.dump())["error"], "");
    // The start is 12 - (-3) = 15, so the new value 20 gives 20 - 15 = 5.
    EXPECT_EQ(Post("/ratings/get/", R"({"id":1})")["topWins"]["1"]["Delta"], 5);
    // A negative count gives the board its real period back.
    ASSERT_EQ(Post("/stand-in/rating/", R"({"seconds":{"wins":-1}})")["error"], "");
    EXPECT_GT(Post("/ratings/get/", R"({"id":1})")["topWinsTime"].get<long long>(), 0);
    // An unknown board, a missing delta, a missing character, seconds given as text, and boards
    // that are not an object: each has to be answered with a text in "error".
    for (const char* bad : {R"({"boards":{"glory":{"value":1,"delta":0}},"characterId":1})",
                            R"({"boards":{"wins":{"value":1}},"characterId":1})", R"({"boards":{"wins":{"value":1,"delta":0}}})",
                            R"({"seconds":{"wins":"x"}})", R"({"boards":3})"}) {
        auto answer = Post("/stand-in/rating/", bad);
        EXPECT_TRUE(answer["error"].is_string() && !answer["error"].get<std::string>().empty()) << bad;
    }
}

}  // namespace

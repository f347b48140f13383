#include "tests/support/stand_in_routes_fixture.h"
#include "tools/webapi/server.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

class PvERoutesTest : public StandInRoutesFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        PrepareFolder("pve-routes");
        StartStandIn();
    }
};

// One location with a quest in its first slot and null in the other two, so nested objects and
// nulls both have to survive storage. The adjacent literals join into a single JSON array.
const char* Locations = R"([{"id":15,"slot1":{"id":1,"currentQuest":{"id":7,"difficulty":2,"availableTime":0,)"
                        R"("generated":false}},"slot2":{"id":2,"currentQuest":null},"slot3":{"id":3,)"
                        R"("currentQuest":null},"assignedQuests":[7],"currentDaily":null}])";

// The steps share character 41 and run in order: nothing stored, stored, read after a restart,
// replaced.
TEST_F(PvERoutesTest, ACharacterGetsBackWhatWasStoredForItAndNoOneElse) {
    // As the game sends it: only the ID set.
    auto fresh = Post("/pveprogress/get/", R"({"id":41,"locations":null,"mask":null})");
    EXPECT_EQ(fresh["error"], "");
    EXPECT_EQ(fresh["id"], 41);
    EXPECT_EQ(fresh["locations"], nlohmann::json::array());
    EXPECT_TRUE(fresh["mask"].is_null());

    auto set = Post("/pveprogress/set/", std::string(R"({"id":41,"locations":)") + Locations + R"(,"mask":null})");
    EXPECT_EQ(set["error"], "");
    // Asks with "ID" where the other calls use "id"; both find the same character.
    auto stored = Post("/pveprogress/get/", R"({"ID":41})");
    // Compares parsed values, so key order and spacing in the answer do not matter.
    EXPECT_EQ(stored["locations"], nlohmann::json::parse(Locations));
    EXPECT_EQ(Post("/pveprogress/get/", R"({"id":42})")["locations"], nlohmann::json::array());

    // Kept across a restart of the stand-in.
    StartStandIn();
    EXPECT_EQ(Post("/pveprogress/get/", R"({"id":41})")["locations"], nlohmann::json::parse(Locations));

    // A later write replaces the whole list.
    Post("/pveprogress/set/", R"({"id":41,"locations":[]})");
    // An empty list has to overwrite the stored one; a route that merged would still return
    // location 15.
    EXPECT_EQ(Post("/pveprogress/get/", R"({"id":41})")["locations"], nlohmann::json::array());
}

TEST_F(PvERoutesTest, MalformedCallsAreAnsweredWithAnErrorAndStoreNothing) {
    // Gives character 5 a good list first. Several bad calls below name that character, so the
    // final read shows whether one of them overwrote it.
    Post("/pveprogress/set/", std::string(R"({"id":5,"locations":)") + Locations + "}");
    struct Case {
        const char* path;
        const char* data;
    };
    // 4294967301 is 2^32 + 5: cut down to 32 bits it would become 5 and wrongly find the stored
    // character. The set cases leave out the list, send an object or null in its place, or leave
    // out the ID.
    for (auto [path, data] : {Case{"/pveprogress/get/", R"({})"}, Case{"/pveprogress/get/", R"({"id":"5"})"},
                              Case{"/pveprogress/get/", R"({"id":4294967301})"}, Case{"/pveprogress/get/", "[5]"},
                              Case{"/pveprogress/set/", R"({"id":5})"},
                              Case{"/pveprogress/set/", R"({"id":5,"locations":{"id":15}})"},
                              Case{"/pveprogress/set/", R"({"id":5,"locations":null})"},
                              Case{"/pveprogress/set/", R"({"locations":[]})"}}) {
        auto answer = Post(path, data);
        ASSERT_TRUE(answer.is_object()) << path << " " << data;
        EXPECT_NE(answer.value("error", ""), "") << path << " " << data;
    }
    EXPECT_EQ(Post("/pveprogress/get/", R"({"id":5})")["locations"], nlohmann::json::parse(Locations));
}

class MapRoutesTest : public StandInRoutesFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        PrepareFolder("map-routes");
        // Orders 0, 2 and 4 leave gaps at 1 and 3, and the file is not sorted by order. The mask
        // runs to the highest order, so it has five characters: ID 7 is the first, 15 the third
        // and 9 the fifth.
        std::ofstream(folder_ / "data" / "definitions.json")
            << R"({"Loading":false,"MapOpeningLocations":[{"ID":15,"Order":2},{"ID":7,"Order":0},{"ID":9,"Order":4}]})";
        StartStandIn();
    }
    nlohmann::json Form(const std::string& path, const httplib::Params& fields) {
        auto r = client_->Post(path, fields);
        // A lost call gives an object without "error", which value("error", "") reads as "".
        // Checks that expect a refusal therefore fail too, and do not take a lost call for one.
        if (!r) return nlohmann::json{{"transport", "failed"}};
        return nlohmann::json::parse(r->body, nullptr, false);
    }
};

// Character 41 opens two regions while 42 stays closed, then the roles turn: 42 opens one and 41
// is reset. Lab progress is checked at the end with the same characters.
TEST_F(MapRoutesTest, ARegionOpensAtItsOrderAndTheMaskCoversEveryPosition) {
    auto fresh = Form("//map/get_location_progress/", {{"character_id", "41"}});
    EXPECT_EQ(fresh["error"], "");
    EXPECT_EQ(fresh["data"]["progress"], "00000");
    EXPECT_EQ(fresh["data"]["character"], 41);

    auto opened = Form("//map/open_location/", {{"character_id", "41"}, {"location_id", "15"}});
    // Compares the whole answer, so a missing or extra field fails as well. Region 15 has order 2,
    // hence stage 2 and a 1 at the third place.
    EXPECT_EQ(opened, (nlohmann::json{{"data", {{"id", 15}, {"character", 41}, {"stage", 2}, {"progress", "00100"}}},
                                      {"error", ""}}));
    Form("//map/open_location/", {{"character_id", "41"}, {"location_id", "9"}});
    // Region 9 has order 4 and adds the fifth place; the 1 from region 15 stays.
    EXPECT_EQ(Form("//map/get_location_progress/", {{"character_id", "41"}})["data"]["progress"], "00101");
    EXPECT_EQ(Form("//map/get_location_progress/", {{"character_id", "42"}})["data"]["progress"], "00000");

    // Unknown locations and broken fields change nothing.
    for (const httplib::Params& bad : {httplib::Params{{"character_id", "41"}, {"location_id", "16"}},
                                       httplib::Params{{"character_id", "41x"}, {"location_id", "7"}},
                                       httplib::Params{{"location_id", "7"}}})
        EXPECT_NE(Form("//map/open_location/", bad).value("error", ""), "");
    // Same mask as before the three refused calls, two of which named region 7 and would have set
    // the first place.
    EXPECT_EQ(Form("//map/get_location_progress/", {{"character_id", "41"}})["data"]["progress"], "00101");

    // The single-slash path is the same route; a reset closes every location again.
    EXPECT_EQ(Form("/map/open_location/", {{"character_id", "42"}, {"location_id", "7"}})["data"]["progress"], "10000");
    EXPECT_NE(Form("/map/open_location/", {{"character_id", "42"}, {"location_id", "8"}}).value("error", ""), "");
    EXPECT_EQ(Form("/map/reset_location_progress/", {{"character_id", "41"}})["data"]["progress"], "00000");
    EXPECT_EQ(Form("//map/get_location_progress/", {{"character_id", "41"}})["data"]["progress"], "00000");
    // The reset was for 41 alone, so 42 keeps its open region.
    EXPECT_EQ(Form("//map/get_location_progress/", {{"character_id", "42"}})["data"]["progress"], "10000");
    EXPECT_NE(Form("/map/reset_location_progress/", {{"character_id", "x"}}).value("error", ""), "");

    EXPECT_EQ(Form("//labprogess/set/", {{"character_id", "41"}, {"level_id", "6"}, {"value", "3"}})["error"], "");
    EXPECT_NE(Form("//labprogess/set/", {{"character_id", "41"}, {"value", "3"}}).value("error", ""), "");
    // The checks above look at the error text alone, so the table is asked whether the row was
    // stored with the right level and value.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM webapi_labprogress WHERE character_id = 41 AND level_id = 6 AND value = 3"), 1);

    // The stored rows come back as posted, by either path; broken IDs are refused.
    Form("/labprogess/set/", {{"character_id", "41"}, {"level_id", "7"}, {"value", "5"}});
    const auto progress = Form("//labprogess/get/", {{"character_id", "41"}});
    EXPECT_EQ(progress["error"], "");
    // Two rows, for levels 6 and 7: the refused call without a level left none behind. The checks
    // below also rely on the lower level coming first.
    ASSERT_EQ(progress["data"].size(), 2u);
    EXPECT_EQ(progress["data"][0]["character"], 41);
    EXPECT_EQ(progress["data"][0]["level"], 6);
    EXPECT_EQ(progress["data"][0]["value"], 3);
    EXPECT_EQ(progress["data"][1]["level"], 7);
    EXPECT_EQ(progress["data"][1]["value"], 5) << "stored as posted; the reader caps it";
    EXPECT_TRUE(progress["data"][0].contains("id"));
    EXPECT_EQ(Form("/labprogess/get/", {{"character_id", "42"}})["data"], nlohmann::json::array());
    // The ID has to be a positive number with nothing after it; zero, a minus sign, trailing text
    // and an empty field are each refused.
    for (const char* bad : {"0", "-41", "41 OR 1=1", "41x", ""})
        EXPECT_NE(Form("/labprogess/get/", {{"character_id", bad}}).value("error", ""), "") << bad;
    // Leaves the field out altogether, where the loop's last case sends it empty.
    EXPECT_NE(Form("/labprogess/get/", {}).value("error", ""), "");
}

}  // namespace

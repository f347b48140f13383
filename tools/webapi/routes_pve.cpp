// The map progress of each character, kept by the stand-in in a table of
// its own.

#include "tools/webapi/routes_pve.h"

#include "tools/webapi/call_fields.h"
#include "tools/webapi/store.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace WebApi {

namespace {

// The record both paths answer: the character's ID, its locations and the
// mask, which the stand-in does not keep.
Answer Record(int id, Json locations) {
    // The fields sit at the top level of the body, unlike in Regions, which nests its record under
    // "data".
    Answer a;
    a.body = Json::object();
    a.body["error"] = "";
    a.body["id"] = id;
    a.body["locations"] = std::move(locations);
    a.body["mask"] = nullptr;
    return a;
}

// Opening location ID -> its Order in the mask.
std::map<int, int> Orders(const std::string& dataFolder) {
    std::map<int, int> orders;
    std::ifstream in(std::filesystem::path(dataFolder) / "definitions.json", std::ios::binary);
    std::stringstream text;
    // A missing file leaves the text empty; parsing that gives a discarded value, and the object
    // test below then returns an empty map.
    text << in.rdbuf();
    auto document = nlohmann::json::parse(text.str(), nullptr, false);
    // The object test must come first, because indexing by name throws on an array or a number. On
    // an object without the key it inserts a null, which is no array, so the map stays empty.
    if (!document.is_object() || !document["MapOpeningLocations"].is_array()) return orders;
    for (const auto& row : document["MapOpeningLocations"]) {
        if (!row.is_object()) continue;
        auto id = Int32(row, "ID");
        auto order = Int32(row, "Order");
        // The order becomes an index into the mask, so it may not be negative, and the upper bound
        // keeps the mask to at most 10000 digits. If an ID occurs twice, the later valid row wins.
        if (id && order && *order >= 0 && *order < 10000) orders[*id] = *order;
    }
    return orders;
}

// A plain form field as a whole number; none for anything else.
std::optional<int> FormInt(const Call& call, const std::string& name) {
    auto found = call.form.find(name);
    if (found == call.form.end()) return std::nullopt;
    int value = 0;
    const auto& text = found->second;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: the first catches text without a number or one too large for an int,
    // the second catches "12a", where parsing stops early. A minus sign is accepted, so callers
    // that need a positive number must check for it.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// One digit per position 0 to the largest Order; what was opened kept.
std::string Padded(std::string mask, int largest) {
    // With a largest Order of 4, "01" becomes "01000". A mask that is already longer is returned
    // whole, so fewer locations in the game data do not erase progress.
    if (static_cast<int>(mask.size()) < largest + 1) mask.resize(static_cast<std::size_t>(largest + 1), '0');
    return mask;
}

// Reading and resetting pass 0 for id and stage; opening a location passes the location's ID and
// its Order.
Answer Regions(int id, int character, int stage, const std::string& mask) {
    Answer a;
    a.body = Json::object();
    a.body["data"] = Json{{"id", id}, {"character", character}, {"stage", stage}, {"progress", mask}};
    a.body["error"] = "";
    return a;
}

}  // namespace

void AddPvERoutes(Server& server, const std::string& dataFolder) {
    auto orders = std::make_shared<const std::map<int, int>>(Orders(dataFolder));
    // Finds the highest Order, not the highest ID. Without any locations it is 0, which still
    // gives a mask of one digit.
    const int largest = orders->empty() ? 0 : std::max_element(orders->begin(), orders->end(), [](auto& a, auto& b) {
                                                   return a.second < b.second;
                                               })->second;

    AddDbRoute(server, "map/get_location_progress/", [largest](Store& s, const Call& call) {
        auto character = FormInt(call, "character_id");
        if (!character) return Missing("character_id");
        auto mask = s.RegionMask(*character);
        return mask ? Regions(0, *character, 0, Padded(*mask, largest)) : Failed();
    });

    AddDbRoute(server, "map/open_location/", [orders, largest](Store& s, const Call& call) {
        auto character = FormInt(call, "character_id");
        auto location = FormInt(call, "location_id");
        if (!character) return Missing("character_id");
        if (!location) return Missing("location_id");
        // Looked up before the database is asked, so an unknown location changes nothing.
        auto order = orders->find(*location);
        if (order == orders->end()) return Answer::Error("no such location");
        auto mask = s.RegionMask(*character);
        if (!mask) return Failed();
        std::string opened = Padded(*mask, largest);
        // In range because Padded has made the mask at least largest + 1 digits long. With "01000"
        // and Order 3 the result is "01010"; opening the same location again gives the same mask.
        opened[static_cast<std::size_t>(order->second)] = '1';
        if (!s.SetRegionMask(*character, opened)) return Failed();
        return Regions(*location, *character, order->second, opened);
    });

    AddDbRoute(server, "map/reset_location_progress/", [largest](Store& s, const Call& call) {
        auto character = FormInt(call, "character_id");
        if (!character) return Missing("character_id");
        if (!s.ResetRegionMask(*character)) return Failed();
        // The answer is built from an empty mask instead of being read back: a zero for each
        // position up to the largest Order.
        return Regions(0, *character, 0, Padded(std::string(), largest));
    });

    AddDbRoute(server, "labprogess/set/", [](Store& s, const Call& call) {
        auto character = FormInt(call, "character_id");
        auto level = FormInt(call, "level_id");
        auto value = FormInt(call, "value");
        // Tests whether the fields are present, not their values, so a value of 0 is accepted.
        if (!character || !level || !value) return Missing("character_id, level_id and value");
        if (!s.AddLabProgress(*character, *level, *value)) return Failed();
        Answer a;
        a.body = Json{{"error", ""}};
        return a;
    });

    AddDbRoute(server, "labprogess/get/", [](Store& s, const Call& call) {
        auto character = FormInt(call, "character_id");
        // FormInt lets zero and negative numbers through, so this path refuses them itself.
        if (!character || *character <= 0) return Missing("character_id");
        auto rows = s.LabProgressOf(*character);
        if (!rows) return Failed();
        Json data = Json::array();
        // A character without rows gets an empty array, not an error.
        for (const auto& row : *rows)
            data.push_back({{"id", row.id}, {"character", row.character}, {"level", row.level}, {"value", row.value}});
        Answer a;
        a.body = Json{{"data", std::move(data)}, {"error", ""}};
        return a;
    });

    // A count per character and UTC day; tests set it in webapi_acceptday.
    AddDbRoute(server, "character/get_accept_today/", [](Store& s, const Call& call) {
        auto character = FormInt(call, "character_id");
        if (!character) return Missing("character_id");
        auto amount = s.AcceptedToday(*character);
        // Tests for a failed read, not for a count of zero: zero is answered as ordinary data.
        if (!amount) return Failed();
        Answer a;
        a.body = Json{{"data", *amount}};
        return a;
    });

    AddDbRoute(server, "character/increment_accept_today/", [](Store& s, const Call& call) {
        auto character = FormInt(call, "character_id");
        auto value = FormInt(call, "value");
        if (!character || !value) return Missing("character_id and value");
        if (!s.AddAcceptedToday(*character, *value)) return Failed();
        Answer a;
        // The new count is not part of the answer; a caller that needs it asks
        // character/get_accept_today/.
        a.body = Json{{"error", ""}};
        return a;
    });

    AddDbRoute(server, "pveprogress/get/", [](Store& s, const Call& call) {
        // The two pveprogress paths read their fields from call.data, while the other paths added
        // here take plain form fields.
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        if (!id) return Missing("id");
        auto locations = s.PvEProgress(*id);
        return locations ? Record(*id, std::move(*locations)) : Failed();
    });

    AddDbRoute(server, "pveprogress/set/", [](Store& s, const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        const auto* locations = Member(*call.data, "locations");
        if (!id) return Missing("id");
        if (!locations || !locations->is_array()) return Missing("locations");
        // Only the outer array was checked; its entries are stored as JSON text as they came. The
        // answer repeats the locations from the request, and only once the store has accepted
        // them.
        return s.SetPvEProgress(*id, locations->dump()) ? Record(*id, *locations) : Failed();
    });
}

}  // namespace WebApi

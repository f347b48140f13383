// The map progress of each character, kept in memory by the stand-in: the
// shared schema has no table for it, and the game only reads back what it
// wrote during the same run.

#include "tools/webapi/routes_pve.h"

#include "tools/webapi/call_fields.h"

#include <map>
#include <memory>
#include <mutex>

namespace WebApi {

namespace {

struct Progress {
    std::mutex mutex;
    std::map<int, nlohmann::json> locations;  // character ID -> its locations
};

// The record both paths answer: the character's ID, its locations (an
// empty list for a character never stored) and the mask, never kept here.
Answer Record(int id, nlohmann::json locations) {
    Answer a;
    a.body = Json::object();
    a.body["error"] = "";
    a.body["id"] = id;
    a.body["locations"] = std::move(locations);
    a.body["mask"] = nullptr;
    return a;
}

}  // namespace

void AddPvERoutes(Server& server) {
    auto progress = std::make_shared<Progress>();

    server.AddRoute("pveprogress/get/", [progress](const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        if (!id) return Missing("id");
        std::lock_guard lock(progress->mutex);
        auto found = progress->locations.find(*id);
        return Record(*id, found != progress->locations.end() ? found->second : nlohmann::json::array());
    });

    server.AddRoute("pveprogress/set/", [progress](const Call& call) {
        if (!call.data) return Missing("data");
        auto id = Int32(*call.data, "id");
        const auto* locations = Member(*call.data, "locations");
        if (!id) return Missing("id");
        if (!locations || !locations->is_array()) return Missing("locations");
        std::lock_guard lock(progress->mutex);
        progress->locations[*id] = *locations;
        return Record(*id, *locations);
    });
}

}  // namespace WebApi

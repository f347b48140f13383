// The map progress of each character, kept by the stand-in in a table of
// its own.

#include "tools/webapi/routes_pve.h"

#include "tools/webapi/call_fields.h"
#include "tools/webapi/store.h"

namespace WebApi {

namespace {

// The record both paths answer: the character's ID, its locations and the
// mask, which the stand-in does not keep.
Answer Record(int id, Json locations) {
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
    AddDbRoute(server, "pveprogress/get/", [](Store& s, const Call& call) {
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
        return s.SetPvEProgress(*id, locations->dump()) ? Record(*id, *locations) : Failed();
    });
}

}  // namespace WebApi

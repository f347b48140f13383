/*
 * Fades and moves the map's clouds according to each region's state, and fetches those states from
 * the web back end. `RequestRegions` stores the answer in the map window and calls `Paint`, which
 * writes `state` into each group and runs its `OnEnable`. That method compares `state` with
 * `done`, the mark of a finished blow-away, and starts `Raz` or `Unraz` when they disagree. The
 * blow-away is a routine spread over many frames, so it checks that its group still exists after
 * each wait.
 */
#include "client/windows/map_clouds.h"

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/windows/map_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "persistence/models/direct_answers.h"
#include "platform/http/http.h"
#include "platform/json/json.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/random/random.h"
#include "platform/routine/routines.h"
#include "platform/scene/node.h"
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

namespace {

bool Named(const Scene::Node* node, std::string_view part) { return node->Name().find(part) != std::string::npos; }

void Tint(Scene::Node* node, float alpha) {
    if (!node) return;
    if (auto* image = node->GetComponent<UI::Image>()) image->color = Scene::Color(1, 1, 1, alpha);
}

// Quest markers, slots and the easy badge stay where they are.
bool Drifts(const Scene::Node* node) {
    // The names are matched anywhere in the text, so "slot1" stays in place just as "slot" does.
    return !Named(node, "MapQuest") && !Named(node, "slot") && !Named(node, "easy");
}

}  // namespace

void Otvod::OnEnable() {
    Scene::Node* node = GetNode();
    if (state == 2) {
        for (std::size_t i = 0; i < node->ChildCount(); ++i)
            if (Named(node->Child(i), "MapQuest")) node->Child(i)->SetActive(false);
    }
    // Closing is handled first: `Unraz` clears `done`, and with `state` at 0 the next test cannot
    // start a new blow-away.
    if (done && state == 0) Unraz();
    if (state > 0 && !done) Raz();
    if (done && state == 2) Tint(node->Child(0), 0);
    if (state == 1) {
        auto* own = node->GetComponent<UI::Image>();
        // A group whose own picture is almost transparent gets its first child at half opacity.
        if (own && own->color.a < 0.1f) Tint(node->Child(0), 0.5f);
    }
}

void Otvod::Raz() {
    auto& random = Random::Shared();
    const float x = static_cast<float>(random.Range(-10, 10));
    const float y = static_cast<float>(random.Range(-10, 10));
    AppController::Run(BlowAway(Scene::Ref<Otvod>(this), {x, y, 0}));
}

Task Otvod::BlowAway(Scene::Ref<Otvod> self, Scene::Vec3 direction) {
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // Scaled to length 1 so that `koefS` alone sets the speed: (3, 4) becomes (0.6, 0.8). If both
    // random numbers are 0, the clouds fade without moving instead of dividing by zero.
    const Scene::Vec3 unit = length > 0 ? Scene::Vec3{direction.x / length, direction.y / length, 0} : Scene::Vec3{};
    float t = 1;
    while (t > 0) {
        // Each step waits a frame first, so the clouds' start places are taken.
        co_await NextFrame{};
        Otvod* me = self.Get();
        if (!me) co_return;
        const float dt = Engine::Instance().DeltaTime();
        // Opacity starts at 1, so a `koefT` of 1 takes about a second and 2 about half of that.
        t -= dt * me->koefT;
        const float step = dt * me->koefS;
        Scene::Node* node = me->GetNode();
        for (std::size_t i = 0; i < node->ChildCount(); ++i) {
            Scene::Node* child = node->Child(i);
            if (!Drifts(child)) continue;
            child->SetPosition(child->Position() + Scene::Vec3{unit.x * step, unit.y * step, 0});
            // The last step can take `t` below zero, so the opacity is held at 0.
            Tint(child, std::max(t, 0.0f));
        }
    }
    co_await NextFrame{};
    Otvod* me = self.Get();
    if (!me) co_return;
    me->done = true;
    // `state` is read after the waits, so a change during the fade counts. This also hides a first
    // child that does not drift and so was not faded.
    if (me->state == 2) Tint(me->GetNode()->Child(0), 0);
}

void Otvod::Unraz() {
    done = false;
    Scene::Node* node = GetNode();
    for (std::size_t i = 0; i < node->ChildCount(); ++i) {
        Scene::Node* child = node->Child(i);
        auto* cloud = child->GetComponent<OneCloud>();
        if (!cloud) continue;
        // Clouds drift in world space but return to the local place `OneCloud` noted at its start.
        // Children without that component are not moved.
        child->SetLocalPosition(cloud->startpos);
        Tint(child, 1);
    }
    for (std::size_t i = 0; i < node->ChildCount(); ++i)
        if (Named(node->Child(i), "MapQuest")) Scene::Destroy(node->Child(i));
    Tint(node->Child(0), 0.5f);
}

// ---- the map's region request ----

namespace Windows {

namespace {

// The answer's record, read as the server reads it; an answer that does
// not fit leaves it empty.
std::shared_ptr<Managers::LocResponse> ReadProgress(const std::string& body) {
    // A body that is not JSON gives an empty record rather than null.
    auto answer = std::make_shared<Managers::LocResponse>();
    auto doc = Json::Parse(body);
    Json::BindError error;
    if (doc && !Json::Bind(*doc, *answer, &error)) {
        Log::Warning("Map progress not read: {0}", error.ToString());
        *answer = {};
    }
    return answer;
}

}  // namespace

Task MapWindowController::RequestRegions() {
    auto* lobby = App::Manager<Managers::Lobby>();
    auto* root = AppController::Instance;
    Http::Request request;
    // The root ends in a slash and the path begins with one, as the back end
    // is used to from this client.
    request.Url = (root ? root->GetApiRoot() : std::string("http:///")) + "/map/get_location_progress/";
    request.Form = Http::Fields{{"character_id", std::to_string(lobby ? lobby->Character : 0)}};
    auto response = Http::Client::Shared().Send(request);
    std::function<bool()> done = [response] { return response->Done; };
    co_await Until(done);
    // A failed request still goes on to the parser and to `Paint`, which leaves the fog alone when
    // no progress was read.
    if (!response->Succeeded()) Log::Warning("Map progress not read: {0}", response->Error);
    auto answer = ReadProgress(response->Body);
    co_await NextFrame{};
    // Looked up after the waits, as the map window may have gone in the meantime.
    auto* gui = App::GUI();
    if (!gui || !gui->MapWindow) co_return;
    gui->MapWindow->lastMap = std::move(answer);
    gui->MapWindow->Paint();
}

void MapWindowController::Paint() {
    Scene::Node* clouds = View ? View->clouds.Get() : nullptr;
    // An answer with an error or without progress keeps the fog as it was.
    if (!clouds || !lastMap || !lastMap->error.empty() || !lastMap->data) return;
    const std::string& progress = lastMap->data->progress;
    // Character 0 of the progress is skipped and character i belongs to group i - 1: "0120" gives
    // the first group 1, the second 2 and the third 0. A short text leaves the remaining groups as
    // they were.
    for (std::size_t i = 1; i <= clouds->ChildCount() && i < progress.size(); ++i) {
        auto* group = clouds->Child(i - 1)->GetComponent<Otvod>();
        if (!group || progress[i] < '0' || progress[i] > '2') continue;
        group->state = progress[i] - '0';
        // Writing `state` has no effect by itself, so the group is told to act on it even if it
        // was already enabled.
        group->OnEnable();
    }
}

}  // namespace Windows

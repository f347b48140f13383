/*
 * Removes stale ice and cage animations from a unit's floor skeleton, frame by frame. Start finds
 * the two skeletons, and Update reads the body's tracks to tell whether the unit moves, then
 * clears floor tracks by animation name. The cage's grace time is set from outside, by the
 * visualizer that starts the effect.
 */
#include "client/battle/beton_floor.h"

#include "client/battle/visualizers.h"
#include "core/app.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// Only the name is lowered, so the part has to be passed in lower case.
bool Holds(std::string name, const char* part) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.find(part) != std::string::npos;
}

// Clears the tracks whose animation holds one of the names.
void ClearTracks(Media::SkeletonAnimation& floor, bool ice, bool cage) {
    const auto tracks = floor.state.Tracks();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (!tracks[i]) continue;
        if ((ice && Holds(tracks[i]->Name(), "ice01")) || (cage && Holds(tracks[i]->Name(), "cage01"))) {
            floor.state.ClearTrack(static_cast<int>(i));
        }
    }
}

}  // namespace

void BetonFloor::Start() {
    sk = GetNode()->GetComponent<Media::SkeletonAnimation>();
    Scene::Node* parent = GetNode()->Parent();
    plr = parent ? parent->GetComponent<Media::SkeletonAnimation>() : nullptr;
}

void BetonFloor::Update() {
    // Counts down before the early returns, so the grace time also runs out while the unit stands
    // still. A value of 1.5 drops below zero after about a second and a half.
    cageT -= Engine::Instance().DeltaTime();
    Media::SkeletonAnimation* floor = sk.Get();
    Media::SkeletonAnimation* body = plr.Get();
    if (!floor || !body) return;
    bool moving = false;
    for (auto* entry : body->state.Tracks()) {
        if (entry && (Holds(entry->Name(), "walk") || Holds(entry->Name(), "run"))) {
            moving = true;
            break;
        }
    }
    Scene::Node* unit = body->GetNode()->Parent();
    Scene::Node* frozen = unit ? unit->Find("Frozen") : nullptr;
    const bool frozenShown = frozen && frozen->ActiveSelf();
    // Ice depends on the "Frozen" node alone: once that is hidden the ice goes, moving or not.
    if (!frozenShown) ClearTracks(*floor, true, false);
    if (!moving) return;
    Scene::Node* own = nullptr;
    if (auto* visuals = App::Manager<Managers::Visualizers>()) {
        for (const auto& visual : visuals->Units) {
            // Relation 0 marks the player's own unit, whose cage is left alone here.
            if (visual && visual->Relation == 0) {
                own = visual->Root.Get();
                break;
            }
        }
    }
    Log::Info("PPP:" + (unit ? unit->Name() : std::string()) + " " + (own ? own->Name() : std::string("XXX")));
    if ((own && own == unit) || frozenShown) return;
    ClearTracks(*floor, true, cageT < 0);
}

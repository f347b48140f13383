/*
 * Shows the visual of one area effect, chosen by Effect, and takes it off the field again. Play
 * places the node and starts its animations; the short effects then set a timer that parks or
 * hides the node, while longer-lived ones are cleared by Update once the target screen is no
 * longer Battle. Fire rain spans three components: PlayFireRain gives the child drops their path,
 * wait and speed, OneFire moves each drop and adds to the area's returned count when disabled, and
 * CheckRain puts the area away when that count equals dropCount.
 */
#include "client/battle/area_effect_controller.h"

#include "client/battle/pool_control.h"
#include "client/battle/room_controller.h"
#include "client/battle/root_sorter.h"
#include "client/battle/sound_triggers.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/random/random.h"
#include "platform/scene/node.h"
#include "platform/scene/render.h"

#include <fmt/format.h>

#include <cmath>
#include <numbers>

namespace {

using Area = VisualCodes::AreaSpineEffects;

float Dt() { return Engine::Instance().DeltaTime(); }

// Looks at the first child only, not at the node itself; null when any link is missing.
Scene::Renderer* FirstRenderer(Scene::Node* node) {
    Scene::Node* first = node ? node->Child(0) : nullptr;
    return first ? first->GetComponent<Scene::Renderer>() : nullptr;
}

}  // namespace

// The play is counted even when Effect matches no case. Only the fire rain uses the time.
void AreaEffectController::Play(Scene::Vec3 position, bool flip, float time) {
    ++plays;
    switch (Effect) {
    case Area::RiftOfLight: PlayRiftOfLight(position); break;
    case Area::SeaOfSwords: PlaySeaOfSwords(position, flip); break;
    case Area::SkeletonSeaOfSwords: PlaySkeletonSeaOfSwords(position, flip); break;
    case Area::RainOfArrows: PlayRainOfArrows(position, flip); break;
    case Area::BombBoom: PlayBombBoom(position, flip); break;
    case Area::Pictogramm: PlayPictogramm(position, flip); break;
    case Area::FireArea: PlayFireArea(position, flip); break;
    case Area::EarthQuake: PlayEarthquake(position, flip); break;
    case Area::FireRain: PlayFireRain(position, flip, time); break;
    case Area::AnotherWorld: PlayAnotherWorld(position, flip); break;
    case Area::RoomSpike: PlaySpikes(); break;
    }
}

// Replaces the whole scale, so any earlier size of the root is lost. Without flip the x axis is
// mirrored.
void AreaEffectController::Face(bool flip) { GetNode()->SetLocalScale({flip ? 1.0f : -1.0f, 1, 1}); }

void AreaEffectController::ReturnToPool(float sec) {
    // The pool is looked up when the timer fires, not when it is set. Without a pool the node is
    // just switched off and stays where it is.
    Invoke("Park", sec, [this] {
        if (auto* pool = PoolControl::Instance) {
            pool->ReturnToPoolArea(GetNode());
        } else {
            GetNode()->SetActive(false);
        }
    });
}

void AreaEffectController::PlayRiftOfLight(Scene::Vec3 position) {
    GetNode()->SetPosition(position);
    for (const auto& ref : Components) {
        auto* skeleton = ref.Get();
        if (!skeleton) continue;
        // Mirrors the pieces left of the world's centre. The test uses world positions, so the
        // root must have been moved first.
        skeleton->skeleton.flipX = skeleton->GetNode()->Position().x < 0;
        skeleton->state.SetAnimation(0, "rock02", false);
    }
    ReturnToPool(0.4f);
}

void AreaEffectController::PlaySeaOfSwords(Scene::Vec3 position, bool flip) {
    GetNode()->SetPosition(position);
    Face(flip);
    StartRoutine(Swords("sword1_"));
    ReturnToPool(0.4f);
}

void AreaEffectController::PlaySkeletonSeaOfSwords(Scene::Vec3 position, bool flip) {
    GetNode()->SetPosition(position);
    Face(flip);
    StartRoutine(Swords("sword2_"));
    ReturnToPool(0.4f);
}

// Starts one skeleton per frame, the first without a wait, so six of them at 30 frames a second
// are spread over about 0.17 s of the 0.4 s before parking. The prefix is taken by value because
// the routine outlives the call that started it.
Task AreaEffectController::Swords(std::string prefix) {
    auto& random = Random::Shared();
    for (std::size_t i = 0; i < Components.size(); ++i) {
        if (i > 0) co_await NextFrame{};
        auto* skeleton = Components[i].Get();
        if (!skeleton) continue;
        const float s = random.Range(0.35f, 0.5f);
        skeleton->GetNode()->SetLocalScale({s, s, 1});
        skeleton->state.SetAnimation(0, prefix + std::to_string(random.Range(1, 6)), false);
    }
}

void AreaEffectController::PlayRainOfArrows(Scene::Vec3 position, bool flip) {
    GetNode()->SetPosition(position);
    Face(flip);
    StartRoutine(Arrows());
    ReturnToPool(2.0f);
}

// An empty slot still uses up its gap. With the longest gap of 0.1 s the twentieth arrow starts
// after about 1.9 s, just before the 2 s timer parks the area, which limits how many components
// make sense.
Task AreaEffectController::Arrows() {
    for (std::size_t i = 0; i < Components.size(); ++i) {
        if (auto* skeleton = Components[i].Get()) {
            skeleton->GetNode()->SetLocalScale({1, 1, 1});
            skeleton->state.SetAnimation(0, "1", false);
        }
        co_await Seconds(Random::Shared().Range(0.05f, 0.1f));
    }
}

void AreaEffectController::PlayBombBoom(Scene::Vec3 position, bool flip) {
    Scene::Node* node = GetNode();
    // Pushes the blast one unit away from the centre: x = -3 becomes -4, and 0 becomes 1.
    node->SetPosition({position.x < 0 ? position.x - 1 : position.x + 1, position.y, position.z});
    // Needed on a repeated play, because the Hide timer below left the node switched off. This
    // effect does not go through ReturnToPool.
    node->SetActive(true);
    Face(flip);
    StartRoutine(Blast());
    Invoke("Hide", 0.2f, [this] { GetNode()->SetActive(false); });
}

Task AreaEffectController::Blast() {
    for (std::size_t i = 0; i < Components.size(); ++i) {
        if (i > 0) co_await NextFrame{};
        if (auto* skeleton = Components[i].Get()) skeleton->state.SetAnimation(0, "Boom", false);
    }
}

void AreaEffectController::PlayPictogramm(Scene::Vec3 position, bool) {
    TestSoundTrigger::Play("picto", 0, false);
    Scene::Node* node = GetNode();
    node->SetPosition(position + Scene::Vec3{0, 0, 0.01f});
    RootSorter::GetZed(node);
    // Read back from the node after GetZed, so a depth set there is kept. ChangePicState then
    // moves the node to this position, which makes it the final one.
    savedPos = node->Position() + Scene::Vec3{0, 0, 0.01f};
    ChangePicState(1);
}

void AreaEffectController::PlayFireArea(Scene::Vec3 position, bool) { GetNode()->SetPosition(position); }

void AreaEffectController::PlayEarthquake(Scene::Vec3 position, bool) {
    const Scene::Vec3 at{position.x - 1, position.y, position.z};
    GetNode()->SetPosition(at);
    const Scene::Node* spray = oneQuake.Get();
    if (!spray) return;
    auto& random = Random::Shared();
    for (int i = 0; i < quakeNum; ++i) {
        // The copies hang beside this node, not under it, so hiding or moving the area leaves them
        // alone. Each removes itself after two seconds.
        Scene::Node* copy = Scene::Instantiate(spray, GetNode()->Parent());
        copy->SetActive(true);
        const float a = random.Range(0.0f, 2 * std::numbers::pi_v<float>);
        const float r = random.Range(1.0f, 6.0f);
        // Halving the y offset flattens the circle into an ellipse: a radius of 4 straight up
        // lands 2 units above the centre.
        copy->SetPosition({at.x + r * std::cos(a), at.y + r * std::sin(a) * 0.5f, at.z});
        if (auto* skeleton = copy->GetComponentInChildren<Media::SkeletonAnimation>(true))
            skeleton->state.SetAnimation(0, "spray" + std::to_string(random.Range(1, 4)), false);
        Scene::Destroy(copy, 2.0f);
    }
}

void AreaEffectController::PlayFireRain(Scene::Vec3 position, bool, float tm) {
    Scene::Node* node = GetNode();
    node->SetPosition(position);
    // Must come before the drops are switched on, since each one adds to this count when it is
    // disabled.
    returned = 0;
    // The stream is outside input: a wait that is no time is no wait.
    const float longest = std::isfinite(tm) && tm > 0 ? tm : 0.0f;
    auto& random = Random::Shared();
    const int count = std::min<int>(dropCount, static_cast<int>(node->ChildCount()));
    for (int i = 0; i < count; ++i) {
        Scene::Node* drop = node->Child(static_cast<std::size_t>(i));
        drop->SetActive(true);
        const float r = random.Range(0.0f, radW);
        const float r2 = random.Range(0.0f, radH);
        const float a = random.Range(0.0f, 2 * std::numbers::pi_v<float>);
        const float w = random.Range(0.0f, longest);
        // Each drop starts one full path before its landing point, so the fall ends within the
        // radW by radH ellipse around the position. With dstToEnd.y = -8 a drop aimed at y = 0
        // starts at 8.
        drop->SetPosition({position.x - dstToEnd.x + r * std::cos(a), position.y - dstToEnd.y + r2 * std::sin(a),
                           position.z - dstToEnd.z});
        if (auto* fire = drop->GetComponent<OneFire>()) {
            fire->dstToEnd = dstToEnd;
            fire->tWait = w;
            fire->spd = spd;
        }
    }
}

void AreaEffectController::PlayAnotherWorld(Scene::Vec3, bool) {}

// Any state but 0 fades the picture in to 0.75, which takes about 0.58 s at speed 1.3. State 0
// fades it out in the same time while it slides some 3.5 units to the left.
void AreaEffectController::ChangePicState(int state) {
    Scene::Node* node = GetNode();
    if (state != 0) {
        node->SetPosition(savedPos);
        if (auto* second = node->Child(1)) second->SetActive(true);
        StartRoutine(FadePic(0, 0.75f, 1.3f, nullptr, 0));
    } else {
        if (auto* second = node->Child(1)) second->SetActive(false);
        StartRoutine(FadePic(0.75f, 0, 1.3f, nullptr, 6.09f));
    }
}

void AreaEffectController::ChangeRainState(bool state) {
    Log::Info(std::string("Changing rain state~~~~~~~~~~~~~~~~~~~~~~~~~~~~~") + (state ? "True" : "False"));
    // Only switching off does anything. The value falls from 6 to 0 in about 4.6 s and passes 1
    // after about 3.8 s.
    if (GetNode()->ChildCount() > 0 && !state) StartRoutine(FadePic(6, 0, 1.3f, nullptr, 6.09f));
}

// Holds the fade until one second has passed since CanvasController::lastTime: 0.3 s after it, the
// wait is 0.7 s. The last step may overshoot t1, as from 0 to 0.75 at 30 frames a second, which
// ends near 0.78. Only a downward fade uses moveLeft, in units per second.
Task AreaEffectController::FadePic(float t0, float t1, float speed, std::function<void()> onEnd, float moveLeft) {
    float a = t0;
    const float since = Engine::Instance().TimeF() - CanvasController::lastTime;
    Log::Info(fmt::format("{} {}", CanvasController::Screen, since));
    if (since < 1.0f) co_await Seconds(1.0f - since);
    auto paint = [this](float alpha) {
        // The renderer is looked up on each step, so a fade goes on quietly when the first child
        // has none.
        if (auto* renderer = FirstRenderer(GetNode())) renderer->material()->SetColor("_Color", {1, 1, 1, alpha});
    };
    if (t0 < t1) {
        while (a < t1) {
            a += Dt() * speed;
            paint(a);
            co_await NextFrame{};
        }
    } else {
        while (a > t1) {
            a -= Dt() * speed;
            paint(a);
            GetNode()->Translate({-moveLeft * Dt(), 0, 0});
            co_await NextFrame{};
        }
    }
    if (onEnd) onEnd();
}

void AreaEffectController::Update() {
    if (CanvasController::ScreenTo == "Battle") return;
    Scene::Node* node = GetNode();
    switch (Effect) {
    case Area::FireArea: Scene::Destroy(node); break;
    // These two are only hidden, so their nodes can be played again; the fire area and the other
    // world are destroyed.
    case Area::Pictogramm:
    case Area::FireRain: node->SetActive(false); break;
    case Area::AnotherWorld: {
        // Adds the lowest layer bit by arithmetic, which relies on that bit being clear: 6 becomes
        // 7, but adding again would carry to 8. The node is destroyed in this same branch.
        if (auto* camera = Scene::Camera::Main()) camera->cullingMask += 1;
        auto* canvas = CanvasController::Instance;
        Scene::Node* system = canvas ? canvas->SystemContainer.Get() : nullptr;
        if (system) Managers::Visualizers::ChangeLayersRecursively(system->Parent(), "Default");
        if (auto* room = RoomController::Instance)
            if (auto* spikes = room->spikes.Get()) spikes->SetActive(false);
        Scene::Destroy(node);
        break;
    }
    default: break;
    }
}

void AreaEffectController::Describe(std::string& out) const {
    out += fmt::format(" area={} radW={}", VisualCodes::Name(Effect), radW);
    if (Effect == Area::FireRain) out += fmt::format(" returned={}/{}", returned, dropCount);
}

// Switches only the renderer. The node stays active, so Update keeps counting the wait of an
// unseen drop.
void OneFire::Draw(bool on) {
    if (auto* renderer = GetNode()->GetComponent<Scene::Renderer>()) renderer->SetEnabled(on);
}

void OneFire::Update() {
    if (done) return;
    const float dt = Dt();
    t += dt;
    if (!started && t > tWait) {
        started = true;
        Draw(true);
    }
    if (!started) return;
    const float length = dstToEnd.Length();
    // The step has length spd * dt along the path; the test avoids a division by zero for an empty
    // path.
    const Scene::Vec3 step = length > 0 ? dstToEnd * (spd * dt / length) : Scene::Vec3{};
    GetNode()->Translate(step);
    accDist += step;
    // The landing is judged by height alone and by strict comparison: with dstToEnd.y = -8 the
    // drop stops in the first frame whose summed fall exceeds 8, so it may end slightly lower.
    if (std::fabs(accDist.y) > std::fabs(dstToEnd.y)) {
        done = true;
        Draw(false);
        if (auto* burst = GetNode()->Child(0)) burst->SetActive(true);
        // Leaves the burst on show for three seconds before the drop is cleared.
        Invoke("Reset", 3.0f, [this] { ResetDrop(); });
    }
}

void OneFire::ResetDrop() {
    done = started = false;
    accDist = {};
    t = 0;
    if (auto* burst = GetNode()->Child(0)) burst->SetActive(false);
    Draw(false);
    // Comes last because disabling the node leads to OnDisable, which reports the drop to the
    // area; by then its state is ready for the next rain. Path, wait and speed are kept until
    // PlayFireRain overwrites them.
    GetNode()->SetActive(false);
}

void OneFire::OnDisable() {
    // The area is found through the parent at this moment, so a drop that hangs elsewhere is not
    // counted.
    Scene::Node* parent = GetNode()->Parent();
    if (auto* area = parent ? parent->GetComponent<AreaEffectController>() : nullptr) ++area->returned;
}

void CheckRain::Start() { ae = GetNode()->GetComponent<AreaEffectController>(); }

void CheckRain::Update() {
    auto* area = ae.Get();
    if (!area || area->returned != area->dropCount) return;
    if (auto* pool = PoolControl::Instance) GetNode()->SetParent(pool->pool.Get());
    // Cleared so that the test above does not hold again as soon as the node is reactivated.
    area->returned = 0;
    GetNode()->SetActive(false);
}

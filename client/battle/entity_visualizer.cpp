/*
 * Shows one battle unit: its body animation, effects, health panel, movement and equipment.
 * PrepareRoot readies a fresh or reused scene object, and SubscribeBody connects the body's
 * events, so completed one-shot animations lead back to idle through SetAnimation. Calls from the
 * battle change the scene at once or start routines that outlive the call and therefore hold weak
 * references. Scene parts are looked up again on use, and a missing part makes the call do nothing
 * for that part. With invertScene set, x coordinates and facing are mirrored on their way to the
 * scene.
 */
#include "client/battle/entity_visualizer.h"

#include "client/battle/animation_events.h"
#include "client/battle/beton_floor.h"
#include "client/battle/billboard.h"
#include "client/battle/hud_widgets.h"
#include "client/battle/overlay_widgets.h"
#include "client/battle/sfx_controller.h"
#include "client/battle/tint_helpers.h"
#include "client/battle/visualizer_controller.h"
#include "client/shell/gui.h"
#include "client/shell/namero.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/tools.h"
#include "core/transform_deep_child.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/random/random.h"
#include "platform/scene/resources.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Entites {

namespace {

using Scene::Ref;
using Media::SkeletonAnimation;

float Dt() { return Engine::Instance().DeltaTime(); }

std::string NameOf(VisualCodes::Animations a) { return std::string(VisualCodes::Name(a)); }

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Effect skeletons and the body face a side through the sign of their x scale.
void FlipSkeleton(SkeletonAnimation* skeleton, bool flip) {
    if (!skeleton) return;
    // The absolute value makes the result independent of the current facing, so repeating a call
    // does not turn the skeleton back.
    skeleton->skeleton.scaleX = std::fabs(skeleton->skeleton.scaleX) * (flip ? -1.0f : 1.0f);
}

// Sets Idle on the track directly, past the filtering and the random idle choice in SetAnimation.
Task Landing(Ref<SkeletonAnimation> body) {
    co_await Seconds(0.35f);
    if (auto* b = body.Get()) b->state.SetAnimation(0, "Idle", true);
}

Task LiftReturn(std::weak_ptr<EntityVisualizer> self, Ref<SkeletonAnimation> effects, float lift) {
    co_await Seconds(3.5f);
    auto visual = self.lock();
    // The visual's latest lift is preferred; the captured one serves when the visual has died, so
    // the effects node still comes down. The weak pointer keeps this wait from prolonging the
    // visual's life.
    const float amount = visual ? visual->lastLift : lift;
    if (auto* e = effects.Get()) e->GetNode()->Translate({0, -amount, 0});
    if (visual) visual->lastLift = 0;
}

// Moves in a straight line in 0.17 s with a shade following 1.25 above the position. If the unit
// disappears midway the loop ends, and the shade is still removed below.
Task Dash(Ref<Scene::Node> root, Scene::Vec3 target) {
    constexpr float Duration = 0.17f;
    constexpr Scene::Vec3 ShadeOffset{0, 1.25f, 0};
    Scene::Node* start = root.Get();
    if (!start) co_return;
    const Scene::Vec3 from = start->Position();
    Ref<Scene::Node> shade = Scene::Resources::Instance().Spawn("Battle/Effects/shade");
    if (auto* s = shade.Get()) s->SetPosition(from + ShadeOffset);
    for (float t = 0; t < Duration;) {
        co_await NextFrame{};
        t += Dt();
        auto* r = root.Get();
        if (!r) break;
        // The last frame may pass the dash's length: it ends on the target.
        r->SetPosition(from + (target - from) * std::min(1.0f, t / Duration));
        if (auto* s = shade.Get()) s->SetPosition(r->Position() + ShadeOffset);
    }
    if (auto* s = shade.Get()) Scene::Destroy(s);
}

Task Resize(Ref<Scene::Node> root, bool grow) {
    for (float t = 0.7f; t > 0; t -= 10.0f * Dt()) {
        // t falls from 0.7 at ten units a second, so the change takes about 0.07 s. Growing runs
        // from 0.9 towards 0.97, shrinking from 0.97 towards 0.9.
        const float scale = grow ? (0.7f - t) / 10.0f + 0.9f : t / 10.0f + 0.9f;
        if (auto* r = root.Get()) r->SetLocalScale({scale, scale, scale});
        co_await NextFrame{};
    }
}

// The renderer is expected on the root's first child; without one the routine ends quietly.
Task ResetColour(Ref<Scene::Node> root, float duration) {
    co_await Seconds(duration);
    Scene::Node* r = root.Get();
    Scene::Node* first = r ? r->Child(0) : nullptr;
    if (auto* renderer = first ? first->GetComponent<Scene::Renderer>() : nullptr) {
        renderer->material()->SetColor("_Color", Scene::Color::White());
    }
}

}  // namespace

// A looping entry counts as running however often it has completed; a one-shot counts until it
// completes.
bool IsRunning(const Media::TrackEntry* entry) { return entry && (!entry->IsComplete() || entry->Loop()); }

void SetSlotAttachment(Media::Skeleton& skeleton, const std::string& slotName, const std::string& attachmentName,
                       bool isVisible) {
    Media::Slot* slot = skeleton.FindSlot(slotName);
    if (!slot) return;
    // Hiding with an empty name clears the slot without asking whether an attachment exists.
    // Below, a name the skeleton lacks leaves the slot as it was, whether showing or hiding.
    if (!isVisible && attachmentName.empty()) {
        slot->attachment.clear();
        return;
    }
    if (!skeleton.HasAttachment(slotName, attachmentName)) return;
    slot->attachment = isVisible ? attachmentName : std::string();
}

EntityVisualizer::EntityVisualizer(std::int16_t id, std::uint8_t relation) : ID(id), Relation(relation) {}

// The body's handlers capture this object, and the skeleton may live on, so they must be removed
// here or a later event would call into freed memory.
EntityVisualizer::~EntityVisualizer() {
    for (auto& s : subscriptions_) {
        auto* skeleton = s.skeleton.Get();
        if (!skeleton) continue;
        // Event and Complete are separate lists with their own ids, so the flag says which list an
        // id belongs to.
        if (s.event) {
            skeleton->state.Event.Remove(s.id);
        } else {
            skeleton->state.Complete.Remove(s.id);
        }
    }
    // The blood widget keeps a plain pointer to a visual. It is cleared only if it points to this
    // one, so another unit's stays.
    if (auto* gui = App::GUI(); gui && gui->BloodWidget && gui->BloodWidget->View && static_cast<const void*>(gui->BloodWidget->View->uv) == this) {
        gui->BloodWidget->View->uv = nullptr;
    }
}

void EntityVisualizer::OnComplete(SkeletonAnimation* skeleton, Multicast<Media::TrackEntry*>::Handler handler) {
    if (!skeleton) return;
    subscriptions_.push_back({skeleton, false, skeleton->state.Complete.Add(std::move(handler))});
}

void EntityVisualizer::OnEvent(SkeletonAnimation* skeleton,
                               Multicast<Media::TrackEntry*, const Media::EventData&>::Handler handler) {
    if (!skeleton) return;
    subscriptions_.push_back({skeleton, true, skeleton->state.Event.Add(std::move(handler))});
}

// Hides an effect node when its last one-shot animation ends. While another track still holds an
// entry the node stays, since hiding it would cut that effect off.
void EntityVisualizer::InstallAutoHide(SkeletonAnimation* skeleton) {
    Ref<SkeletonAnimation> ref = skeleton;
    OnComplete(skeleton, [ref](Media::TrackEntry* entry) {
        auto* s = ref.Get();
        if (!s || !entry || entry->Loop()) return;
        for (auto* track : s->state.Tracks())
            if (track && track != entry) return;
        s->GetNode()->SetActive(false);
    });
}

// Call once the body skeleton is set, because a null skeleton is skipped without a subscription.
void EntityVisualizer::SubscribeBody() {
    OnEvent(skeletonAnimation.Get(), [this](Media::TrackEntry* entry, const Media::EventData& e) { HandleEvent(entry, e, ID); });
    OnComplete(skeletonAnimation.Get(), [this](Media::TrackEntry* entry) { AnimationStateOnEnd(entry); });
}

void EntityVisualizer::PrepareRoot(const std::string& poolKey) {
    Scene::Node* root = Root.Get();
    if (!root) return;
    // The tag is reused if present, so an object taken again gets a new key and time rather than a
    // second tag.
    auto* tag = root->GetComponent<Namero>();
    if (!tag) tag = root->AddComponent<Namero>();
    tag->nm = poolKey;
    tag->tm = Now();
    // A reused object still carries what its former user left.
    Scene::Node* billboardRoot = TransformDeepChildExtension::FindDeepChild(root, "BillboardRoot");
    if (billboardRoot && billboardRoot->ChildCount() > 0) Scene::Destroy(billboardRoot->Child(0));
    if (auto* stars = root->Find("Stars")) Scene::Destroy(stars);
    // These nodes belong to the object itself and are hidden for later use, while the panel and
    // stars above were spawned and are destroyed.
    for (const char* path : {"Frozen", "Burning", "Bleeding", "GiftOfLightAura", "GiftOfDarkAura", "Floor/Blood"}) {
        if (auto* child = TransformDeepChildExtension::FindDeepChild(root, path)) child->SetActive(false);
    }
    if (!billboardRoot) return;
    if (Scene::Node* panel = Scene::Resources::Instance().Spawn(billboardPrefabPath, billboardRoot)) {
        panel->SetLocalPosition({0, 0, 0});
        BillboardObject = panel;
        BillboardController = panel->GetComponent<::Billboard>();
    }
    // The follower stays on a reused object, so it is added once. It ties the panel to the same
    // bone the stars follow.
    if (!billboardRoot->GetComponent<Media::BoneFollower>()) {
        auto* follower = billboardRoot->AddComponent<Media::BoneFollower>();
        follower->skeletonRenderer = root->GetComponentInChildren<SkeletonAnimation>(true);
        follower->boneName = "stars_controller";
    }
}

bool EntityVisualizer::RootActive() const {
    const Scene::Node* root = Root.Get();
    return root && root->ActiveInHierarchy();
}

float EntityVisualizer::Now() const { return Engine::Instance().TimeF(); }

bool EntityVisualizer::InDefaultPosition() const {
    const Scene::Node* root = Root.Get();
    if (!root) return false;
    const Scene::Vec3 p = root->Position();
    // Depth is ignored, and the tolerance is exclusive: with a default x of 3, 3.7 still counts
    // and 3.8 does not.
    return std::fabs(p.x - DefaultPosition.x) < 0.75f && std::fabs(p.y - DefaultPosition.y) < 0.75f;
}

// Turns a requested animation into the one played on track 0. The request may be dropped, replaced
// by an interrupt pose or varied among the idles, in that order.
void EntityVisualizer::SetAnimation(Animations animationName, bool isLoop) {
    const std::string requested = NameOf(animationName);
    // A byte that names no animation plays nothing.
    if (requested.empty()) return;
    Log::Info("----- " + requested);
    const float now = Now();
    if (Lower(requested).find("idle") != std::string::npos && !anims.empty()) {
        const AnimaQueue& last = anims.back();
        const bool fromMove = last.animName == "Run" || last.animName == "RunFast" || last.animName == "Idle";
        // An idle must not cut off a fresh action: after a hit asked for at 10.0 s, an idle at
        // 10.3 s is dropped and one at 10.5 s passes. After running or Idle it passes at once.
        if (!fromMove && now < last.tm + 0.4f) return;
    }
    // The list is replaced, not extended, so it holds just the latest accepted request. The
    // requested name is kept, not the variant chosen below.
    anims.assign(1, AnimaQueue{requested, now});
    Animations chosen = animationName;
    // While interrupted, whatever was asked for gives way to the most recently added pose.
    if (interrupted) chosen = idleAnimations.empty() ? Animations::Idle : idleAnimations.back();
    if (chosen == Animations::Idle) {
        // A unit with Flight among its poses hovers instead of standing, and so gets no random
        // idle.
        if (std::find(idleAnimations.begin(), idleAnimations.end(), Animations::Flight) != idleAnimations.end()) {
            chosen = Animations::Flight;
        } else {
            const int r = Random::Shared().Range(0, idleCount);
            if (r == 1) chosen = Animations::Idle2;
            if (r == 2) chosen = Animations::Idle3;
        }
    }
    if (chosen == Animations::DoubleHit) {
        if (auto* sfx = SfxController.Get()) sfx->ShowWeaponTrail(1.0f);
    }
    loopCurrentAnim = isLoop;
    if (auto* body = skeletonAnimation.Get()) body->state.SetAnimation(0, NameOf(chosen), isLoop);
    if (chosen == Animations::Landing) AppController::Run(Landing(skeletonAnimation));
}

void EntityVisualizer::AnimationStateOnEnd(Media::TrackEntry* entry) {
    if (!entry || entry->Loop() || loopCurrentAnim) return;
    // A completion within 0.1 s of the latest request is ignored, so that it does not replace the
    // animation just started.
    if (!anims.empty() && Now() - anims.back().tm < 0.1f) return;
    SetAnimation(Animations::Idle, true);
}

void EntityVisualizer::HandleEvent(Media::TrackEntry*, const Media::EventData& e, std::int16_t unitId) {
    if (auto* events = App::Manager<Managers::AnimationEvents>()) events->DispatchEvent(e.name, unitId);
}

// None switches the general interrupted state; another animation is added to or taken from the
// list of idle poses. The idle request at the end then shows the outcome.
void EntityVisualizer::SetInterrupt(Animations interruptAnimation, bool interrupt, bool inUsing) {
    if (interruptAnimation == Animations::None) {
        interrupted = interrupt;
    } else if (interrupt) {
        // The same pose may be added twice. An end removes one entry, so the pose lasts until as
        // many ends as starts have come.
        idleAnimations.push_back(interruptAnimation);
    } else if (auto it = std::find(idleAnimations.begin(), idleAnimations.end(), interruptAnimation);
               it != idleAnimations.end()) {
        idleAnimations.erase(it);
    }
    if (auto* sfx = SfxController.Get()) sfx->Stop(static_cast<int>(ParticleEffects::GiftOfDark));
    SetAnimation(Animations::Idle, true);
    if (!interrupt || !inUsing) return;
    auto* panel = BillboardController.Get();
    if (!panel) return;
    // The marker is red for the player's own unit and green for relation 2; other units get none.
    if (Relation == 0) panel->ShowText(::Billboard::BreakValue, BillboardType::SmallRed);
    if (Relation == 2) panel->ShowText(::Billboard::BreakValue, BillboardType::SmallGreen);
}

void EntityVisualizer::MakeInterruption(std::int16_t typo, int value) {
    if (auto* panel = BillboardController.Get()) panel->ShowInterrupt(typo, value);
}

void EntityVisualizer::ShowSpineEffect(SpineEffects effectName, bool facingLeft, bool, float lift, bool end) {
    const std::string name(VisualCodes::Name(effectName));
    Scene::Node* root = Root.Get();
    if (name.empty() || !root) return;
    // The effect's number is its track, so different effects can play on one skeleton at the same
    // time.
    const int track = static_cast<int>(effectName);
    // Mirroring the scene reverses the facing, so the two flags cancel out when both are set.
    const bool flip = facingLeft != invertScene;
    if (effectName == SpineEffects::stars01 || effectName == SpineEffects::stars02) {
        Scene::Node* stars = root->Find("Stars");
        const bool created = !stars;
        if (created) {
            SkeletonAnimation* follow = root->GetComponentInChildren<SkeletonAnimation>(true);
            stars = Scene::Resources::Instance().Spawn("Effects/Stars", root);
            if (!stars) return;
            auto* follower = stars->AddComponent<Media::BoneFollower>();
            follower->skeletonRenderer = follow;
            follower->boneName = "stars_controller";
            stars->SetName("Stars");
        }
        auto* skeleton = stars->GetComponent<SkeletonAnimation>();
        if (!skeleton) return;
        if (!created) Log::Info(skeleton->skeleton.Data() ? skeleton->skeleton.Data()->name : std::string());
        FlipSkeleton(skeleton, flip);
        // Stars work as a toggle: a call while they run removes them, and otherwise they start
        // looping.
        if (IsRunning(skeleton->state.GetCurrent(track))) {
            skeleton->state.SetEmptyAnimation(track, 0);
            if (!created) Scene::Destroy(stars);
            return;
        }
        skeleton->state.SetAnimation(track, name, true);
        return;
    }
    SkeletonAnimation* effects = VisualEffects.Get();
    if (!effects) return;
    // The value -1 means no lift. Other lifts raise the shared effects node, and LiftReturn lowers
    // it after 3.5 s.
    if (lift != -1) {
        effects->GetNode()->Translate({0, lift, 0});
        lastLift = lift;
        AppController::Run(LiftReturn(weak_from_this(), effects, lift));
    }
    FlipSkeleton(effects, flip);
    if (IsRunning(effects->state.GetCurrent(track))) {
        // A repeated call leaves the running effect alone unless it asks for the end.
        if (end) {
            effects->state.SetEmptyAnimation(track, 0);
            effects->GetNode()->SetActive(false);
        }
        return;
    }
    effects->GetNode()->SetActive(true);
    effects->state.SetAnimation(track, name, false);
}

void EntityVisualizer::ShowFloorSpineEffect(FloorSpineEffects effectName, bool facingLeft, bool isLoop, bool,
                                            std::uint8_t custom) {
    const std::string name(VisualCodes::Name(effectName));
    SkeletonAnimation* floor = FloorVisualEffects.Get();
    if (name.empty() || !floor) return;
    // Code 3 gives the cage 1.5 s in which BetonFloor does not clear it from a walking unit.
    if (custom == 3) {
        if (auto* beton = floor->GetNode()->GetComponent<BetonFloor>()) beton->cageT = 1.5f;
    }
    FlipSkeleton(floor, facingLeft != invertScene);
    const int track = static_cast<int>(effectName);
    const Media::TrackEntry* entry = floor->state.GetCurrent(track);
    // Ice, cage, beam and chain hold their last pose: complete still counts.
    const bool holds = effectName == FloorSpineEffects::ice01 || effectName == FloorSpineEffects::cage01 ||
                       effectName == FloorSpineEffects::beam01 || effectName == FloorSpineEffects::chain01;
    // Stopping leaves an empty entry on the track. It must not count as running, or the next call
    // would stop the effect again instead of starting it.
    const bool running = entry && !entry->IsEmpty() && (!entry->IsComplete() || entry->Loop() || holds);
    if (running) {
        // Other tracks are checked before the node is hidden, so that ending one floor effect does
        // not take the rest with it.
        bool others = false;
        const auto tracks = floor->state.Tracks();
        for (std::size_t i = 0; i < tracks.size(); ++i)
            if (tracks[i] && static_cast<int>(i) != track) others = true;
        floor->state.SetEmptyAnimation(track, 0);
        if (!others) floor->GetNode()->SetActive(false);
        return;
    }
    floor->GetNode()->SetActive(true);
    floor->state.SetAnimation(track, name, isLoop);
}

void EntityVisualizer::ShowParticleEffect(ParticleEffects effectName, bool enabled, std::uint8_t facing) {
    auto* sfx = SfxController.Get();
    if (!sfx) return;
    if (enabled) {
        sfx->Play(static_cast<int>(effectName), facing);
    } else {
        sfx->Stop(static_cast<int>(effectName));
    }
}

void EntityVisualizer::ShowTarget(bool show, std::uint8_t rel, int mode) {
    if (auto* panel = BillboardController.Get()) panel->ShowTarget(show, rel, mode);
}

// Health 200, total damage 50 and shield 20 give a health fill of 0.75, a shield fill of 0.85 and
// the text "150/200 (20)" after the name.
void EntityVisualizer::ChangeHealth(int health, int totalDamage, int shield) {
    auto* panel = BillboardController.Get();
    if (!RootActive() || !panel) return;
    float fill = 0.03f;
    float shieldFill = 0.03f;
    // No health (the lobby's preview figure) shows the bars at their floor.
    if (health > 0) {
        fill = 1.0f - static_cast<float>(totalDamage) / static_cast<float>(health);
        // A nearly full bar is drawn at 0.95, which leaves room at its end for the shield to show.
        if (fill > 0.99f && shield > 0) fill = 0.95f;
        fill = std::clamp(fill, 0.03f, 1.0f);
        // The shield's fill includes the health fill, so the shield is the stretch beyond the
        // health bar.
        shieldFill = static_cast<float>(shield) / static_cast<float>(health) + fill;
    }
    if (auto* bar = panel->CurrentHP.Get()) bar->fillAmount = fill;
    if (auto* bar = panel->Shield.Get()) bar->fillAmount = shieldFill;
    if (auto* text = panel->Name.Get()) {
        // Concatenated: a name with braces shows as written.
        text->text = Name + " " + std::to_string(static_cast<long long>(health) - totalDamage) + "/" + std::to_string(health);
        if (shield > 0) text->text += " (" + std::to_string(shield) + ")";
    }
    // The trail follows last, after a delay of its own, and falls towards the new level.
    panel->StartLoseHP(health, totalDamage);
}

// Relations 0 and 1 are friendly, 2 is hostile and 3 is the grey SetImmortal uses; higher values
// change nothing. Trail and background reuse one base colour at about 47% and 20% opacity.
void EntityVisualizer::ChangeHealthColor(std::uint8_t relation) {
    auto* panel = BillboardController.Get();
    if (!panel || relation > 3) return;
    const Scene::Color green{0.4f, 0.71f, 0.32f, 1};
    const Scene::Color red{0.81f, 0, 0.24f, 1};
    auto alpha = [](Scene::Color c, float a) { return Scene::Color{c.r, c.g, c.b, a}; };
    Scene::Color current, trail, background;
    switch (relation) {
    case 0:
    case 1:
        current = Tools::HexToColor(relation == 0 ? "00DDFF" : "67b651");
        trail = alpha(green, 120.0f / 255.0f);
        background = alpha(green, 50.0f / 255.0f);
        break;
    case 2:
        current = red;
        trail = alpha(red, 120.0f / 255.0f);
        background = alpha(red, 50.0f / 255.0f);
        break;
    default:
        current = trail = background = Tools::HexToColor("92a7ab");
        break;
    }
    if (auto* image = panel->CurrentHP.Get()) image->color = current;
    if (auto* image = panel->LosedHP.Get()) image->color = trail;
    if (auto* image = panel->BackgroundHP.Get()) image->color = background;
    if (relation == 0) {
        if (auto* text = panel->Name.Get()) text->color = Tools::HexToColor("00DDFF");
    }
    if (auto* border = TransformDeepChildExtension::FindDeepChild(panel->GetNode(), "MyBorder")) border->SetActive(relation == 0);
}

void EntityVisualizer::SetImmortal(bool immortal) {
    if (!RootActive()) return;
    // Ending immortality repaints the bars in the unit's own relation colour. On an inactive root
    // neither the colour nor the flag changes.
    ChangeHealthColor(immortal ? 3 : Relation);
    Immortal = immortal;
}

void EntityVisualizer::ShowBillboardText(BillboardType type, int value, std::uint8_t) {
    auto* panel = BillboardController.Get();
    if (!RootActive() || !panel) return;
    switch (type) {
    case BillboardType::CriticalRed:
    case BillboardType::CriticalGreen:
    case BillboardType::CriticalBlue:
    case BillboardType::SmallBlueCritical:
    case BillboardType::SmallGreenCritical:
    case BillboardType::SmallRedCritical:
        // Criticals start at 80% of the value and count up: 57 gives 45.6, rounded to 46.
        panel->ShowTextCritical(value, static_cast<int>(std::lrint(value * 0.8)), type);
        return;
    case BillboardType::SimpleMessage:
        // Codes other than 2 are reduced to miss or dodge by the unit's relation: 0 for relation
        // 2, 1 for the rest. Code 2 goes on to ShowText unchanged.
        if (value != 2) {
            panel->ShowText(Relation == 2 ? 0 : 1, type);
            return;
        }
        break;
    default:
        break;
    }
    panel->ShowText(value, type);
}

void EntityVisualizer::StartMove(Scene::Vec2 position, float time, bool run, int runBack) {
    Scene::Node* root = Root.Get();
    if (!root) return;
    StartPosition = root->Position();
    const float x = invertScene ? -position.x : position.x;
    // Depth follows height at a hundredth of y, so units at different heights get different
    // depths: y of 2 gives z of 0.02.
    EndPosition = {x, position.y, position.y / 100.0f};
    // Too short a time places the unit at once, without entering the moving state.
    if (std::fabs(time) < 0.01f) {
        root->SetPosition(EndPosition);
        MoveState = false;
        SetAnimation(Animations::Idle, true);
        return;
    }
    MoveState = true;
    FinishMoveTime = Now() + time;
    // runBack takes precedence over run; with neither, the unit moves by Flight.
    const Animations move = runBack == 1 ? Animations::RunFast
                            : runBack == 2 ? Animations::Jump
                            : run          ? Animations::Run
                                           : Animations::Flight;
    const auto* body = skeletonAnimation.Get();
    const Media::TrackEntry* playing = body ? body->state.GetCurrent(0) : nullptr;
    // A move that continues the same animation does not restart it, so successive steps play
    // without a jump.
    if (!playing || playing->Name() != NameOf(move)) SetAnimation(move, true);
}

// Advances one frame. MoveState is not checked here, so the caller should: after FinishMoveTime a
// call puts the unit on EndPosition and asks for idle.
void EntityVisualizer::Move() {
    Scene::Node* root = Root.Get();
    if (!root) return;
    const float now = Now();
    if (FinishMoveTime < now) {
        // The frame that passed the end still owed the last stretch: the
        // unit stands where the server put it.
        root->SetPosition(EndPosition);
        MoveState = false;
        SetAnimation(Animations::Idle, true);
        return;
    }
    const float dt = Dt();
    // The frame's share of the time that was left when it began keeps the speed even. With a 0.1 s
    // frame and 0.3 s still to go, k is 0.1 / 0.4, a quarter of the remaining way.
    const float k = std::clamp(dt / (FinishMoveTime - now + dt), 0.0f, 1.0f);
    root->SetPosition(Scene::Vec3::Lerp(root->Position(), EndPosition, k));
    // A moving unit leaves its ice and its cage behind.
    if (auto* floor = FloorVisualEffects.Get()) {
        const auto tracks = floor->state.Tracks();
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            if (!tracks[i]) continue;
            const std::string name = Lower(tracks[i]->Name());
            if (name.find("ice01") != std::string::npos || name.find("cage01") != std::string::npos) {
                floor->state.ClearTrack(static_cast<int>(i));
            }
        }
    }
}

void EntityVisualizer::TeleportChar(float destx, float desty) {
    if (Scene::Node* root = Root.Get()) root->SetPosition({invertScene ? -destx : destx, desty, root->Position().z});
}

// The target is fixed now, with the present depth, and the dash is returned as a task for the
// caller to run.
Task EntityVisualizer::ShadowMove(float destx, float desty) {
    const Scene::Node* root = Root.Get();
    const Scene::Vec3 target{invertScene ? -destx : destx, desty, root ? root->Position().z : 0.0f};
    return Dash(Root, target);
}

void EntityVisualizer::Flip(bool facingLeft) {
    const bool flip = facingLeft != invertScene;
    FlipSkeleton(skeletonAnimation.Get(), flip);
    // The glow node is searched for once and then remembered; a failed search is repeated on the
    // next flip.
    if (!weaponGlow) {
        if (auto* body = VisualizerController.Get()) weaponGlow = body->GetNode()->Find("RightHand/Container");
    }
    if (auto* glow = weaponGlow.Get()) glow->SetLocalScale({flip ? -1.0f : 1.0f, 1, 1});
}

void EntityVisualizer::SetAttachment(const std::string& slotName, const std::string& attachmentName, bool isVisible) {
    if (auto* body = skeletonAnimation.Get()) SetSlotAttachment(body->skeleton, slotName, attachmentName, isVisible);
}

std::string EntityVisualizer::GetAttachment(const std::string& slotName) const {
    auto* body = skeletonAnimation.Get();
    const Media::Slot* slot = body ? body->skeleton.FindSlot(slotName) : nullptr;
    return slot ? slot->attachment : std::string();
}

void EntityVisualizer::ShowChangeSkin(const std::string& bone, const std::string& attachment, bool state) {
    if (state) {
        Log::Info(bone);
        // The first saved attachment stays for good.
        savedSlots.try_emplace(bone, GetAttachment(bone));
        // An empty attachment counts as hidden, which makes SetSlotAttachment clear the slot.
        SetAttachment(bone, attachment, !attachment.empty());
        AppController::Run(Resize(Root, true));
        return;
    }
    if (auto it = savedSlots.find(bone); it != savedSlots.end()) SetAttachment(bone, it->second, true);
    AppController::Run(Resize(Root, false));
}

void EntityVisualizer::TransformSkin() {
    if (auto* body = skeletonAnimation.Get()) body->skeleton.SetSkin("monster");
}

void EntityVisualizer::Tint(Scene::Color color, float intensivity) {
    if (!RootActive()) return;
    if (auto* body = VisualizerController.Get()) body->Tint(color, intensivity);
}

void EntityVisualizer::MakeTransparent(float duration) {
    Scene::Node* root = Root.Get();
    if (!root) return;
    root->AddComponent<PostTint>();
    Scene::Color colour = Tools::HexToColor("#50686A");
    colour.a = 0.95f;
    // A fade still running takes the new colour; the new component waits.
    root->GetComponent<PostTint>()->LetsStart(colour);
    // The body returns to white after the duration, separately from the fade started above.
    AppController::Run(ResetColour(Root, duration));
}

void EntityVisualizer::PhoenixDeath() {
    Scene::Node* root = Root.Get();
    if (!root) return;
    // Spawned without a parent and merely placed at the unit, so hiding the unit's root does not
    // hide it. It is removed after two seconds.
    if (Scene::Node* effect = Scene::Resources::Instance().Spawn("Effects/PhoenixDeath")) {
        effect->SetPosition(root->Position());
        Scene::Destroy(effect, 2.0f);
    }
}

void EntityVisualizer::ShowChain(EntityVisualizer* target, std::int16_t chainType, float duration, bool active) {
    auto* sfx = SfxController.Get();
    if (!sfx) return;
    if (chainType != 0) {
        sfx->PlayHook(this, target, chainType, duration, active);
    } else {
        // The chain task gets a weak reference, so a target that dies while it runs is not kept
        // alive; no target becomes an empty one.
        AppController::Run(sfx->PlayChain(target ? target->weak_from_this() : std::weak_ptr<EntityVisualizer>()));
    }
}

// Hides the hooks of every type, whatever the argument. They are deactivated, not destroyed, and
// stay in the map.
void EntityVisualizer::HideChain(EntityVisualizer*) {
    auto* sfx = SfxController.Get();
    if (!sfx) return;
    for (auto& [type, hook] : sfx->hooksObjects)
        if (auto* node = hook.Get()) node->SetActive(false);
}

}  // namespace Entites

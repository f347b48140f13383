/*
 * Plays a unit's battle effects: grouped particle objects, a timed weapon trail, chains and hooks
 * thrown at a target, and a beam held between caster and target. Groups and the trail are nodes
 * switched on and off, while chains, hooks and beams are coroutines that move their pieces once
 * per frame. Start fills the hook configurations that PlayHook looks up, so it has to run before a
 * hook can be thrown. The routines hold targets weakly and ask for them again after each wait,
 * because a unit can disappear in between. Running hooks are recorded in hooksObjects, and
 * interruptedBeam carries a stop request to the beam.
 */
#include "client/battle/sfx_controller.h"

#include "client/battle/billboard.h"
#include "client/battle/entity_visualizer.h"
#include "client/battle/hook_follow.h"
#include "core/transform_deep_child.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/media/skeleton_components.h"
#include "platform/scene/resources.h"

#include <algorithm>
#include <cmath>

// Returns the first group with this code, so a later group with the same code is not reached. The
// pointer goes into SfxGroups and must not be kept across changes to that list.
SfxController::SfxGroup* SfxController::Group(int effectCode) {
    for (auto& group : SfxGroups)
        if (static_cast<int>(group.Effect) == effectCode) return &group;
    return nullptr;
}

void SfxController::Play(int effectCode, std::uint8_t) {
    // The victim marker is spawned anew on each call instead of being looked up in the groups. It
    // is placed by world position and not kept here, so Stop does not remove it.
    if (effectCode == static_cast<int>(VisualCodes::ParticleEffects::Victim)) {
        if (Scene::Node* marker = Scene::Resources::Instance().Spawn("Effects/Victim")) {
            marker->SetPosition(GetNode()->Position() + VictimOffset);
        }
        return;
    }
    SfxGroup* group = Group(effectCode);
    if (!group) return;
    // Hiding first restarts emitters that already run.
    for (auto& object : group->Components)
        if (auto* node = object.Get()) node->SetActive(false);
    for (auto& object : group->Components)
        if (auto* node = object.Get()) node->SetActive(true);
}

// Hides the group's objects but keeps them, so Play can show them again. A code without a group is
// ignored.
void SfxController::Stop(int effectCode) {
    SfxGroup* group = Group(effectCode);
    if (!group) return;
    for (auto& object : group->Components)
        if (auto* node = object.Get()) node->SetActive(false);
}

void SfxController::ShowWeaponTrail(float time) {
    if (auto* trail = WeaponTrail.Get()) trail->SetActive(true);
    // The later deadline wins, so a short call cannot cut a longer trail. At time 10, a call with
    // 2 sets 12, and a following call with 0.5 leaves it at 12.
    trailDeadline = std::max(trailDeadline, Engine::Instance().TimeF() + time);
}

void SfxController::Update() {
    Scene::Node* trail = WeaponTrail.Get();
    // The trail goes off on the first frame past the deadline, so it can stay up to a frame longer
    // than asked.
    if (trail && trail->ActiveSelf() && Engine::Instance().TimeF() > trailDeadline) trail->SetActive(false);
}

// Adds two configurations on each call, with the identifiers that PlayHook compares with its
// hookType.
void SfxController::Start() {
    auto& resources = Scene::Resources::Instance();
    HookGroups thrown;
    thrown.identifier = 1;
    thrown.bego = thrown.endo = resources.LoadSprite("Hooks/Empty");
    thrown.mat = resources.LoadMaterial("Hooks/chainx");
    // The duration is measured in HookRoutine's t, which grows by speed each second. A life of 5
    // at speed 7 is about 0.71 seconds, before addDur is added.
    thrown.duration = 5, thrown.speed = 7;
    thrown.scMin = thrown.scMax = 0.4f;
    thrown.transparent = false;
    thrown.deltaBegin = {-1, 0, 1};
    thrown.deltaEnd = {0.3f, -0.4f, 1};
    thrown.useWeight = true;
    // This is compared with the same scaled t, so the swing lasts about 0.03 seconds at speed 7.
    thrown.razmahTime = 0.2f;
    HookGroups beam;
    beam.identifier = 2;
    beam.bego = beam.endo = resources.LoadSprite("Hooks/Empty");
    beam.mat = resources.LoadMaterial("Hooks/chain");
    beam.duration = 10;
    beam.scMin = 0.1f, beam.scMax = 0.8f, beam.scSpd = 2;
    beam.transparent = false;
    beam.deltaBegin = {-0.1f, 0.34f, 1};
    beam.deltaEnd = {0, 0, 1};
    beam.useBones = true;
    beam.boneBeg = "magica03";
    // The part before the colon names a child that carries its own skeleton, the part after it a
    // bone there; GetRenderer and GetBone split it.
    beam.boneEnd = "Effects:sfx_destructive_beam_effect01";
    hooks.push_back(thrown);
    hooks.push_back(beam);
}


// Builds the hanging curve of a weighted hook in the x and y plane, with z fixed at 1. A count of
// zero or less gives no points, and a count of 1 gives just the beginning.
std::vector<Scene::Vec3> SfxController::GeneratePoints(Scene::Vec3 begin, Scene::Vec3 end, int count) {
    std::vector<Scene::Vec3> points;
    if (count <= 0) return points;
    const float dx = end.x - begin.x;
    const float dy = end.y - begin.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    points.push_back({begin.x, begin.y, 1});
    // The fraction is i / count, so the last gap is twice the others.
    for (int i = 1; i <= count - 2; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(count);
        // The sag f * (1 - f) is zero at the beginning and largest halfway, at a quarter of the
        // length. From (0, 0) to (10, 0) with count 10, the point at i = 5 is (5, -2.5).
        points.push_back({begin.x + f * dx, begin.y + f * dy - length * f * (1 - f), 1});
    }
    if (count >= 2) points.push_back({end.x, end.y, 1});
    return points;
}

namespace {

// A zero vector stays zero instead of being divided by its length, which happens when caster and
// target stand on the same spot.
Scene::Vec3 Normalised(Scene::Vec3 v) {
    const float length = v.Length();
    return length > 0 ? v / length : Scene::Vec3{};
}

// The clamp lets callers pass a growing time as k: past 1 the result stays at the goal instead of
// overshooting.
Scene::Vec3 Towards(Scene::Vec3 from, Scene::Vec3 to, float k) { return Scene::Vec3::Lerp(from, to, std::clamp(k, 0.0f, 1.0f)); }

void SetHeadSprite(Scene::Node* head, const Scene::SpritePtr& sprite) {
    if (auto* renderer = head->GetComponentInChildren<Scene::SpriteRenderer>(true)) renderer->sprite = sprite;
}

// Gives null once the visual has gone. The lock is released on return, so the result is meant for
// use before the next wait.
Scene::Node* TargetObject(const std::weak_ptr<Entites::EntityVisualizer>& target) {
    auto visual = target.lock();
    return visual ? visual->Root.Get() : nullptr;
}

// Flies the unit's own chain head to the target and holds it there until a deadline. It reuses the
// controller's nodes, so a second chain running at the same time would move the same head.
Task SimpleChain(Scene::Ref<SfxController> self, std::weak_ptr<Entites::EntityVisualizer> target) {
    co_await Seconds(0.3f);
    // Looked up after the wait, because the controller or the target can disappear during those
    // 0.3 seconds.
    SfxController* sfx = self.Get();
    Scene::Node* head = sfx ? sfx->ChainAncor.Get() : nullptr;
    Scene::Node* aim = TargetObject(target);
    Media::LineRenderer* line = sfx ? sfx->ChainLineRenderer.Get() : nullptr;
    if (!head || !aim || !line) co_return;
    Scene::Node* grand = head->Parent() ? head->Parent()->Parent() : nullptr;
    if (auto* follower = grand ? grand->GetComponent<Media::BoneFollower>() : nullptr) {
        // With these off, the follower no longer applies the bone's rotation and flip to the
        // branch that holds the head.
        follower->followBoneRotation = false;
        follower->followSkeletonFlip = false;
    }
    SetHeadSprite(head, sfx->ChainAncor1);
    // Copied out of the controller, so the loop below does not need it again after a wait.
    const Scene::SpritePtr arrived = sfx->ChainAncor2;
    // Counted from the end of the first wait, so the chain ends about 0.95 seconds after the call.
    const float deadline = Engine::Instance().TimeF() + 0.65f;
    Scene::Vec3 offset{0, 1.5f, -0.02f};
    const Scene::Vec3 settled{0, 1.85f, -0.02f};
    const Scene::Vec3 caster = sfx->GetNode()->Position();
    // The direction is taken once and keeps its first value even if the target moves, while the
    // goal point is computed anew each frame. The head starts one unit from the caster towards the
    // target.
    const Scene::Vec3 direction = Normalised(aim->Position() - caster);
    const Scene::Vec3 start = caster + offset + direction;
    head->SetPosition(start);
    // The caster's end of the line stays at the head's starting place. Line points are in local
    // coordinates, so the local position is read after the head has been placed.
    Scene::Vec3 rest = head->LocalPosition();
    const Scene::Vec3 rest2 = rest + Scene::Vec3{0, 0.25f, 0};
    line->SetPositionCount(2);
    line->SetPosition(0, head->LocalPosition());
    line->SetPosition(1, rest);
    head->SetActive(true);
    line->GetNode()->SetActive(true);
    // A small target is hit lower.
    auto* targetSfx = aim->GetComponent<SfxController>();
    const Scene::Vec3 shift = targetSfx && targetSfx->smallMonster ? Scene::Vec3{0, -1, 0} : Scene::Vec3{};
    Scene::Ref<Scene::Node> headRef = head;
    Scene::Ref<Media::LineRenderer> lineRef = line;
    float t = 0;
    while (Engine::Instance().TimeF() < deadline) {
        Scene::Node* h = headRef.Get();
        Media::LineRenderer* l = lineRef.Get();
        Scene::Node* goal = TargetObject(target);
        if (!h || !l || !goal) break;
        const float dt = Engine::Instance().DeltaTime();
        // The direction has length 1, so the head stops two thirds of a unit short of the target's
        // position.
        Scene::Vec3 point = goal->Position() + offset - direction / 1.5f + shift;
        // Flight goes on until the head is within half a unit. With t growing by 5 per second it
        // takes at most about 0.2 seconds, whatever the distance.
        if (Scene::Vec3::Distance(h->Position(), point) > 0.5f) {
            t += dt * 5;
            h->SetPosition(Towards(start, point, t));
        } else {
            SetHeadSprite(h, arrived);
            // Each frame covers a share of the remaining gap, so the rise slows down. A frame of
            // 0.02 seconds covers a fifth, taking the height from 1.5 to 1.57 on its way to 1.85.
            offset = Towards(offset, settled, dt * 10);
            rest = Towards(rest, rest2, dt * 5);
            h->SetPosition(goal->Position() + offset - direction / 1.5f + shift);
        }
        l->SetPosition(0, h->LocalPosition());
        l->SetPosition(1, rest);
        co_await NextFrame{};
    }
    // The nodes are hidden, not destroyed, since they belong to the unit and serve the next chain.
    if (auto* h = headRef.Get()) h->SetActive(false);
    if (auto* l = lineRef.Get()) l->GetNode()->SetActive(false);
}

}  // namespace

// SimpleChain takes the controller as a reference it checks after its wait, not as a bare pointer.
Task SfxController::PlayChain(std::weak_ptr<Entites::EntityVisualizer> target) { return SimpleChain(this, std::move(target)); }

// Types 2 and 3 become a beam, which active starts or stops. Other types throw a copied hook by
// its stored configuration, and for them active is not looked at.
void SfxController::PlayHook(Entites::EntityVisualizer* autor, Entites::EntityVisualizer* target, int hookType, float duration,
                             bool active) {
    if (hookType == 2 || hookType == 3) {
        if (active) {
            StartRoutine(DestructiveBeam(autor ? autor->weak_from_this() : std::weak_ptr<Entites::EntityVisualizer>(),
                                         target ? target->weak_from_this() : std::weak_ptr<Entites::EntityVisualizer>(),
                                         duration, hookType));
        } else {
            // Nothing is stopped here; the running beam reads the flag on its next frame and ends
            // itself.
            interruptedBeam = true;
        }
        return;
    }
    auto config = std::find_if(hooks.begin(), hooks.end(), [hookType](const HookGroups& h) { return h.identifier == hookType; });
    if (config == hooks.end()) return;
    // One hook of a type at a time: while the recorded object exists, another call is dropped.
    // HookRoutine erases the entry when the hook ends.
    if (auto it = hooksObjects.find(hookType); it != hooksObjects.end() && it->second) return;
    Media::LineRenderer* line = ChainLineRenderer.Get();
    Scene::Node* rig = line ? line->GetNode()->Parent() : nullptr;
    if (!rig || !target) return;
    Log::Info("hooksy");
    // A copy is thrown, so the unit's own line and head stay free for PlayChain. Child 1 of the
    // rig is taken as the head, so the order of its children matters.
    Scene::Node* copy = Scene::Instantiate(rig);
    copy->SetPosition(line->GetNode()->Position());
    hooksObjects[hookType] = copy;
    for (std::size_t i : {0u, 1u})
        if (auto* child = copy->Child(i)) child->SetActive(true);
    if (Scene::Node* head = copy->Child(1)) SetHeadSprite(head, config->endo);
    auto* copyLine = copy->GetComponentInChildren<Media::LineRenderer>(true);
    if (copyLine) copyLine->sharedMaterial = config->mat;
    // The stored configuration keeps the scaled life for later hooks.
    if (duration > 0) config->duration = config->speed * duration;
    auto* follow = copy->AddComponent<HookFollow>();
    follow->obj = GetNode();
    // The routine gets its own copy of the configuration because it flips the offsets for the side
    // thrown to. With speed 7 and a given duration of 2 seconds the life is 14, which t reaches
    // after 2 seconds.
    StartRoutine(HookRoutine(target->weak_from_this(), copyLine, config->Clone(), copy->Child(1)));
}

namespace {

// Makes a node whose bone follower reports where a bone is. With neither a skeleton nor a bone
// name the node stays bare, and LastPosition then gives zero.
Scene::Node* Tracker(const char* name, Scene::Node* parent, Media::SkeletonAnimation* skeleton, const std::string& bone) {
    Scene::Node* node = Scene::Node::Create(name, parent);
    node->SetAsLastSibling();
    if (skeleton || !bone.empty()) {
        auto* follower = node->AddComponent<Media::BoneFollower>();
        follower->skeletonRenderer = skeleton;
        follower->boneName = bone;
    }
    return node;
}

// Zero also stands for a missing tracker or follower, which is why HookRoutine tests the hand for
// zero before using it.
Scene::Vec3 LastPosition(Scene::Node* tracker) {
    auto* follower = tracker ? tracker->GetComponent<Media::BoneFollower>() : nullptr;
    return follower ? follower->lastPosition : Scene::Vec3{};
}

bool Shown(Scene::Node* node) { return node && node->ActiveInHierarchy(); }

}  // namespace

// Without a colon the skeleton is searched for below the whole object. With "Effects:name" the
// child Effects must carry it itself, and null comes back if that child is not found.
Media::SkeletonAnimation* SfxController::GetRenderer(Scene::Node* go, const std::string& bone) {
    if (!go) return nullptr;
    const auto colon = bone.find(':');
    if (colon == std::string::npos) return go->GetComponentInChildren<Media::SkeletonAnimation>(true);
    Scene::Node* part = TransformDeepChildExtension::FindDeepChild(go, bone.substr(0, colon));
    return part ? part->GetComponent<Media::SkeletonAnimation>() : nullptr;
}

// The other half of the split in GetRenderer: "Effects:name" gives "name", and text without a
// colon is returned unchanged.
std::string SfxController::GetBone(const std::string& bone) {
    const auto colon = bone.find(':');
    return colon == std::string::npos ? bone : bone.substr(colon + 1);
}

// Runs one thrown hook from the delay to its removal. The configuration is held by value, so
// changes made here do not reach the stored one.
Task SfxController::HookRoutine(std::weak_ptr<Entites::EntityVisualizer> target, Scene::Ref<Media::LineRenderer> line,
                                HookGroups hg, Scene::Ref<Scene::Node> head) {
    Log::Info("CHAIN IS PLAYING");
    co_await Seconds(hg.delay);
    Scene::Node* aim = TargetObject(target);
    if (!head || !aim || !line) co_return;
    Scene::Node* caster = GetNode();
    // The offsets are written for a target on the right. For one on the left their x is mirrored,
    // so a deltaBegin x of -1 becomes 1.
    if (caster->Position().x > aim->Position().x) {
        hg.deltaBegin.x = -hg.deltaBegin.x;
        hg.deltaEnd.x = -hg.deltaEnd.x;
    }
    Scene::Node* lineParent = line->GetNode()->Parent();
    auto* casterSkeleton = caster->GetComponentInChildren<Media::SkeletonAnimation>(true);
    auto* targetSkeleton = aim->GetComponentInChildren<Media::SkeletonAnimation>(true);
    const bool bones = hg.useBones;
    // The first two trackers matter when useBones is set; otherwise they are bare nodes. The other
    // two follow the caster's left hand and the target's spine.
    Scene::Node* bono = Tracker("bono", lineParent, nullptr, bones ? hg.boneBeg : "");
    Scene::Node* bonoTarget = Tracker("bono_trg", lineParent, bones && !hg.boneEnd.empty() ? GetRenderer(aim, hg.boneEnd) : nullptr,
                                      bones ? GetBone(hg.boneEnd) : "");
    Scene::Ref<Scene::Node> bonoLeft = Tracker("bono_left", lineParent, casterSkeleton, "l_hand");
    Scene::Ref<Scene::Node> bonoReal = Tracker("bono_real", nullptr, targetSkeleton, "spine2");
    Scene::Ref<Scene::Node> bonoRef = bono, bonoTargetRef = bonoTarget;
    SetHeadSprite(head.Get(), hg.bego);
    Scene::Vec3 offset{0, 1.5f, -0.02f};
    const Scene::Vec3 settled{0, 1.85f, -0.02f};
    const Scene::Vec3 direction = Normalised(aim->Position() - caster->Position() + hg.deltaEnd);
    const Scene::Vec3 start = caster->Position() + offset + direction + hg.deltaBegin;
    head->SetPosition(start);
    Scene::Vec3 rest = head->LocalPosition();
    const Scene::Vec3 rest2 = rest + Scene::Vec3{0, 0.25f, 0};
    const Scene::Vec3 sag{0, 0.5f, 1.2f};
    // A weighted hook hangs from this fixed local point instead of from the head's starting place.
    if (hg.useWeight) rest = sag;
    line->SetPositionCount(2);
    line->SetPosition(0, head->LocalPosition());
    line->SetPosition(1, rest);
    head->SetActive(true);
    line->GetNode()->SetActive(true);
    if (!hg.transparent) {
        // Copied, changed and set back as a whole, so the line gets one even alpha. The colour
        // keys set along with it are those of a default gradient.
        auto alphas = line->colorGradient.alphaKeys;
        for (auto& key : alphas) key.alpha = hg.notrans;
        line->colorGradient.SetKeys(Media::Gradient().colorKeys, alphas);
    }
    float t = 0;
    float widthDirection = 1;
    bool first = true;
    for (;;) {
        Scene::Node* h = head.Get();
        Media::LineRenderer* l = line.Get();
        Scene::Node* goal = TargetObject(target);
        // A negative duration means practically endless, leaving the end to the other conditions
        // below.
        const float life = hg.addDur + (hg.duration >= 0 ? hg.duration : 100000.0f);
        // The hook ends when its time is up, a piece is gone, or caster or target is no longer
        // shown. The entry is erased so that PlayHook can throw this type again, and the copied
        // rig is destroyed with the nodes below it.
        if (!h || !l || t >= life || !Shown(GetNode()) || !Shown(goal)) {
            if (h) h->SetActive(false);
            if (l) l->GetNode()->SetActive(false);
            hooksObjects.erase(hg.identifier);
            if (l && l->GetNode()->Parent()) Scene::Destroy(l->GetNode()->Parent());
            co_return;
        }
        const float dt = Engine::Instance().DeltaTime();
        if (hg.useBones) {
            t += dt * hg.speed;
            // The head covers the way in the first sixth of the life and then stays on the
            // target's bone. With a duration of 10 it arrives when t is about 1.67.
            const float g = std::min(1.0f, t * 6 / hg.duration);
            const Scene::Vec3 a = LastPosition(bonoRef.Get()) + hg.deltaBegin;
            const Scene::Vec3 b = LastPosition(bonoTargetRef.Get()) + hg.deltaEnd;
            h->SetPosition(a + (b - a) * g);
            l->SetPosition(0, h->LocalPosition());
            l->SetPosition(1, a);
        } else {
            const Scene::Vec3 point = goal->Position() + offset - direction / 1.5f + hg.deltaEnd;
            t += dt * hg.speed;
            if (Scene::Vec3::Distance(h->Position(), point) > 0.5f) {
                const Scene::Vec3 hand = LastPosition(bonoLeft.Get());
                // While the swing lasts the head sits in the hand, provided the hand's position is
                // known.
                if (t <= hg.razmahTime && !(hand == Scene::Vec3{})) {
                    // The swing in the caster's left hand.
                    h->SetPosition(hand);
                } else if (hg.identifier == 1) {
                    // Type 1 does not fly: after the swing it spends one frame at the local origin
                    // and then sits on the target's spine. Other types move from start to goal as
                    // t goes from 0 to 1.
                    if (first) {
                        h->SetLocalPosition({0, 0, 0});
                        first = false;
                    } else {
                        h->SetPosition(LastPosition(bonoReal.Get()));
                    }
                } else {
                    h->SetPosition(Towards(start, point, t));
                }
            } else {
                // On arrival the head changes its sprite and eases upwards with the target, as in
                // SimpleChain.
                SetHeadSprite(h, hg.endo);
                offset = Towards(offset, settled, dt * 10);
                rest = Towards(rest, rest2, dt * 5);
                h->SetPosition(goal->Position() + offset - direction / 1.5f + hg.deltaEnd);
            }
            if (hg.useWeight) {
                // Drawn again each frame because the head moves while the hanging end stays. The
                // straight line below sets its own count of two.
                l->SetPositions(GeneratePoints(h->LocalPosition(), sag, 10));
            } else {
                l->SetPositionCount(2);
                l->SetPosition(0, h->LocalPosition());
                l->SetPosition(1, rest);
            }
        }
        // The width swings between scMin and scMax, turning round at each limit. From 0.1 to 0.8
        // at a rate of 2 takes 0.35 seconds; equal limits hold it still.
        float width = l->startWidth + dt * widthDirection * hg.scSpd;
        if (width > hg.scMax) widthDirection = -widthDirection, width = hg.scMax;
        if (width < hg.scMin) widthDirection = -widthDirection, width = hg.scMin;
        l->startWidth = l->endWidth = width;
        co_await NextFrame{};
    }
}

namespace {

// The animations the body plays now, one name per track, as the runtime
// writes them.
std::string PlayingText(const std::shared_ptr<Entites::EntityVisualizer>& visual) {
    // A missing visual or body gives empty text, which the beam takes as a caster that is no
    // longer casting.
    auto* body = visual ? visual->skeletonAnimation.Get() : nullptr;
    std::string text;
    if (!body) return text;
    for (auto* entry : body->state.Tracks()) {
        if (!entry) continue;
        if (!text.empty()) text += ", ";
        text += entry->Name();
    }
    return text;
}

void HideCastBar(const std::shared_ptr<Entites::EntityVisualizer>& visual) {
    if (auto* panel = visual ? visual->BillboardController.Get() : nullptr) panel->StartCastBar(0);
}

void DestroyIf(Scene::Node* node) {
    if (node) Scene::Destroy(node);
}

}  // namespace

// Holds a beam between the caster's hand bone and the target's spine for as long as the caster
// plays the casting animation, the target is shown and time remains. Each way out of the loop
// leads to the same cleanup at the end.
Task SfxController::DestructiveBeam(std::weak_ptr<Entites::EntityVisualizer> autor,
                                    std::weak_ptr<Entites::EntityVisualizer> target, float duration, int hookType) {
    co_await NextFrame{};
    // Cleared so that a stop request left from an earlier beam does not end this one at once.
    interruptedBeam = false;
    Scene::Node* aim = TargetObject(target);
    Scene::Ref<Scene::Node> bono = Tracker("bono", nullptr, GetNode()->GetComponentInChildren<Media::SkeletonAnimation>(true), "magica03");
    Scene::Ref<Scene::Node> bonoTarget = Tracker("bono_trg", nullptr, GetRenderer(aim, "Effects:sfx_destructive_beam_effect01"),
                                                 "sfx_destructive_beam_effect01");
    Scene::Ref<Scene::Node> bonoReal =
        Tracker("bono_real", nullptr, aim ? aim->GetComponentInChildren<Media::SkeletonAnimation>(true) : nullptr, "spine2");
    Scene::Node* effects = TransformDeepChildExtension::FindDeepChild(aim, "FloorEffects");
    // Targets without a FloorEffects child use Effects. The node found carries the impact.
    if (!effects) effects = TransformDeepChildExtension::FindDeepChild(aim, "Effects");
    Scene::Ref<Scene::Node> effectNode = effects;
    if (effects) effects->SetLocalPosition({effects->LocalPosition().x, effects->LocalPosition().y, -0.15f});
    // Type 3 loads its own set of pieces, such as "Hooks/StormH_start" where type 2 loads
    // "Hooks/Storm_start".
    const std::string suffix = hookType == 3 ? "H" : "";
    auto& resources = Scene::Resources::Instance();
    Scene::Ref<Scene::Node> startFlare = resources.Spawn("Hooks/Storm" + suffix + "_start");
    Scene::Ref<Scene::Node> endFlare = resources.Spawn("Hooks/Storm" + suffix + "_end");
    Scene::Ref<Scene::Node> stream = resources.Spawn("Hooks/Storm" + suffix + "_mid");
    Scene::Ref<Scene::Node> impact = resources.Spawn("Effects/Beam" + suffix, effects);
    if (auto* i = impact.Get()) {
        i->SetLocalPosition({0, 0, 0});
        i->SetName("endbm");
    }
    bool impactEnded = false;
    // The beam outlasts the given duration a little: with 3 seconds it ends on the first frame
    // where t passes 3.65.
    const float impactEnd = duration + 0.65f;
    float t = 0;
    for (;;) {
        auto caster = autor.lock();
        if (t >= duration + 0.7f) break;
        if (!Shown(TargetObject(target))) {
            // Once the target is gone the caster is put back to Idle, or it would stay in the
            // casting animation. A caster already running is left alone.
            if (PlayingText(caster) != "Run") {
                if (auto* body = caster ? caster->skeletonAnimation.Get() : nullptr) body->state.SetAnimation(0, "Idle", true);
            }
            HideCastBar(caster);
            break;
        }
        // Searched for within the text, because other tracks may be playing alongside the cast.
        if (PlayingText(caster).find("DestructiveBeam") == std::string::npos) {
            // The caster stopped casting.
            HideCastBar(caster);
            break;
        }
        co_await NextFrame{};
        t += Engine::Instance().DeltaTime();
        Scene::Node* from = startFlare.Get();
        Scene::Node* to = endFlare.Get();
        if (from) from->SetPosition(LastPosition(bono.Get()) + Scene::Vec3{0, 0, -0.2f});
        if (to) to->SetPosition(LastPosition(bonoReal.Get()) + Scene::Vec3{0, 0, -0.2f});
        if (from && to) {
            const Scene::Vec3 d = to->Position() - from->Position();
            // Turns the start flare along the beam, with the angle changed from radians to
            // degrees: a difference of (1, 1) gives 45.
            from->SetRotation(std::atan2(d.y, d.x) * 57.29578f);
        }
        if (auto* line = stream ? stream->GetComponent<Media::LineRenderer>() : nullptr) {
            line->SetPositionCount(2);
            if (from) line->SetPosition(0, from->Position());
            if (to) line->SetPosition(1, to->Position() + Scene::Vec3{0, 0, -0.1f});
            if (line->sharedMaterial) {
                // The texture slides along the beam by 2 per second. The offset is read back from
                // the material, so the movement continues from the previous frame.
                const Scene::Vec2 offset = line->sharedMaterial->GetTextureOffset("_MainTex");
                line->sharedMaterial->SetTextureOffset("_MainTex", {offset.x - Engine::Instance().DeltaTime() * 2, offset.y});
            }
        }
        if (auto* i = impact.Get(); i && to) i->SetPosition(to->Position());
        // Read after the wait, so a stop request raised during it takes effect in this same pass.
        if (!impactEnded && (t > impactEnd || interruptedBeam)) {
            HideCastBar(autor.lock());
            DestroyIf(impact.Get());
            impactEnded = true;
            break;
        }
    }
    if (t > impactEnd && !impactEnded) DestroyIf(impact.Get());
    // Takes the effects node out of the forward depth of -0.15 it was given for the beam.
    if (auto* e = effectNode.Get()) e->SetLocalPosition({0, 0, -0.01f});
    // The trackers were made without a parent, so they would outlive the beam if not destroyed
    // here. Pieces that are already gone give null and are skipped.
    for (auto* node : {bono.Get(), bonoTarget.Get(), bonoReal.Get(), impact.Get(), startFlare.Get(), endFlare.Get(), stream.Get()})
        DestroyIf(node);
}

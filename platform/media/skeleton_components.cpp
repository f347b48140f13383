/*
 * Puts skeletons on scene nodes and drives them from the engine's clock. Awake builds pose and
 * tracks through the shared SkeletonHost, and Update advances them by the frame time scaled by the
 * host's timeScale, on top of the scales of the state and the entry. BoneFollower reads the pose
 * in LateUpdate to place its own node.
 */
#include "platform/media/skeleton_components.h"

#include "platform/loop/engine.h"
#include "platform/scene/node.h"

#include <fmt/format.h>

namespace Media {

void SkeletonHost::Initialize(const std::string& label) {
    skeleton = Skeleton(skeletonData);
    state = AnimationState(skeletonData);
    // The label goes in after the state is replaced and before the starting animation, whose
    // recorded line carries it.
    state.label = label;
    // An unknown skin name is passed over, and the skeleton stays on "default".
    if (!initialSkinName.empty()) skeleton.SetSkin(initialSkinName);
    if (!startingAnimation.empty()) state.SetAnimation(0, startingAnimation, startingLoop);
}

void SkeletonHost::DescribeSkeleton(std::string& out) const {
    const SkeletonData* data = skeleton.Data();
    out += fmt::format(" skeleton={}", data ? data->name : "none");
    if (!data) return;
    if (skeleton.SkinName() != "default") out += " skin=" + skeleton.SkinName();
    if (skeleton.flipX || skeleton.scaleX < 0) out += " flip";
    std::string tracks;
    const auto entries = state.Tracks();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i]) continue;
        if (!tracks.empty()) tracks += ',';
        // A loop is complete after its first cycle yet still playing, so "done" is left to entries
        // that do not loop, as in "0:walk loop,1:wave done".
        tracks += fmt::format("{}:{}{}{}", i, entries[i]->Name(), entries[i]->Loop() ? " loop" : "",
                              entries[i]->IsComplete() && !entries[i]->Loop() ? " done" : "");
    }
    out += " tracks=[" + tracks + "]";
    std::string slots;
    for (auto& slot : skeleton.Slots()) {
        const SlotData* setup = data->FindSlot(slot.name);
        // Only slots that differ from the setup pose are listed; "-" stands for one that was
        // cleared.
        if (setup && setup->attachment == slot.attachment) continue;
        if (!slots.empty()) slots += ',';
        slots += slot.name + "=" + (slot.attachment.empty() ? "-" : slot.attachment);
    }
    if (!slots.empty()) out += " slots={" + slots + "}";
}

void SkeletonAnimation::Awake() { Initialize(GetNode() ? GetNode()->Name() : ""); }

void SkeletonAnimation::Update() { Advance(Engine::Instance().DeltaTime()); }

Scene::Vec3 SkeletonAnimation::BoneWorldPosition(std::string_view boneName) const {
    const Scene::Node* node = GetNode();
    Scene::Vec2 local;
    if (auto* bone = const_cast<Skeleton&>(skeleton).FindBone(boneName)) local = bone->position;
    // Flip and scale multiply: with scaleX 2 and flipX set, a bone at x = 3 lands at -6 before the
    // node's transform.
    const float sx = skeleton.scaleX * (skeleton.flipX ? -1.0f : 1.0f);
    const float sy = skeleton.scaleY * (skeleton.flipY ? -1.0f : 1.0f);
    const Scene::Vec3 p{local.x * sx, local.y * sy, 0};
    return node ? node->TransformPoint(p) : p;
}

void SkeletonGraphic::Awake() {
    UI::Graphic::Awake();
    Initialize(GetNode() ? GetNode()->Name() : "");
}

void SkeletonGraphic::Update() { Advance(Engine::Instance().DeltaTime()); }

void BoneFollower::LateUpdate() {
    const SkeletonAnimation* skeleton = skeletonRenderer.Get();
    Scene::Node* node = GetNode();
    if (!skeleton || !node) return;
    Scene::Vec3 target = skeleton->BoneWorldPosition(boneName);
    if (!followZPosition) target.z = node->Position().z;
    node->SetPosition(target);
    lastPosition = target;
    placed = true;
}

}  // namespace Media

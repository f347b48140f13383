#pragma once
// Skeletons in the scene: the world variant (a renderer), the UI variant for
// portraits, and the bone follower that keeps a node on a named bone.

#include "platform/media/skeleton.h"
#include "platform/scene/render.h"
#include "platform/ui/widgets.h"

#include <string>

namespace Media {

// What both skeleton variants share: the data, the pose and the tracks.
class SkeletonHost {
public:
    virtual ~SkeletonHost() = default;
    SkeletonDataPtr skeletonData;
    std::string initialSkinName;
    std::string startingAnimation;
    bool startingLoop = false;
    float timeScale = 1.0f;
    Skeleton skeleton;
    AnimationState state;

    // Builds the skeleton from the data (done on Awake; again after a data change).
    void Initialize(const std::string& label);
    bool HasSkeleton() const { return skeleton.Data() != nullptr; }
    void Advance(float dt) { state.Update(dt * timeScale); }
    void DescribeSkeleton(std::string& out) const;
};

class SkeletonAnimation : public Scene::Renderer, public SkeletonHost {
public:
    void Awake() override;
    void Update() override;
    void Describe(std::string& out) const override { DescribeSkeleton(out); }
    // The world position of a bone, with the skeleton's flip and scale.
    Scene::Vec3 BoneWorldPosition(std::string_view bone) const;
};

class SkeletonGraphic : public UI::Graphic, public SkeletonHost {
public:
    void Awake() override;
    void Update() override;
    void Describe(std::string& out) const override { DescribeSkeleton(out); }
};

// Keeps its node on a bone of a skeleton, after the skeleton's update.
class BoneFollower : public Scene::Component {
public:
    Scene::Ref<SkeletonAnimation> skeletonRenderer;
    std::string boneName;
    bool followZPosition = true;
    // The node takes neither the bone's rotation nor the skeleton's flip
    // here (nothing rotates); the flags are kept for the callers that set them.
    bool followBoneRotation = true;
    bool followSkeletonFlip = true;
    // Where it placed the node at its last update.
    Scene::Vec3 lastPosition;
    bool placed = false;
    void LateUpdate() override;
};

}  // namespace Media

#pragma once
// The flights that move battle objects on their own once shown: a homing
// projectile, a flight to a point, the fragmenting bomb and the reward drop.
// The launcher fills the fields and shows the object; each showing starts a
// flight, which hides the object at its end.
//
// The progress fraction advances by dt / (end - now + dt) each frame, not
// scaled by what is left, so it reaches 1 after about 63 % of the time.

#include "platform/media/curves.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/ref.h"

#include <cstdint>

namespace Scene {
class Node;
}

class ProjectileController : public Scene::Component {
public:
    Media::AnimationCurve FlightPath;
    bool ThrowByLeftHand = false;
    Scene::Vec3 StartPosition;
    Scene::Ref<Scene::Node> TargetTransform;
    Scene::Vec3 targetPosition;
    // The visible part (the first child when the template sets none).
    Scene::Ref<Scene::Node> ChildTransform;
    float MoveTime = 0;
    std::int16_t useOrient = 0;
    float finishMoveTime = 0;
    float stepX = 0;
    Scene::Vec3 rightScale{1, 1, 1};
    Scene::Vec3 leftScale{-1, 1, 1};
    // Only the first flight of a copy waits: t counts from creation.
    float delayTime = 0;
    float t = 0;
    Scene::Vec3 tweakEnd;
    bool isSaw = false;

    void OnEnable() override;
    void Update() override;
    void Describe(std::string& out) const override;

protected:
    Scene::Node* Child();
    // One step of the shared progress fraction towards the end time.
    void Advance(float end);
    // The node's scale by the flight's direction.
    void FaceDirection(float startX, float endX);
    // The visible part's depth: in front for a left-hand throw.
    void ChildDepth(float front, float behind);
};

class AdvancedProjectileController : public ProjectileController {
public:
    Media::AnimationCurve rotation;

    void OnEnable() override;
    void Update() override;
};

class FragProjectileController : public ProjectileController {
public:
    Media::AnimationCurve rotation;
    float PeriodB = 0;
    bool isMoving = true;
    Scene::Ref<Scene::Node> bombBoom;
    float startTime = 0;
    float tmZchange = 0.3f;
    bool changed = false;
    float yMax = 1.92f, zMax = 1.74f, yMin = -3.94f, zMin = -2.97f;
    float endZ = 0;

    void OnEnable() override;
    void Update() override;
    void ChangeZ();
    // A copy shown again flies afresh.
    void Rearm();

private:
    bool landed_ = false;
};

class DropItemController : public Scene::Component {
public:
    Media::AnimationCurve JumpingPath;
    Media::AnimationCurve FlightPath;
    Scene::Vec3 StartPosition;
    Scene::Ref<Scene::Node> Destination;
    Scene::Ref<Scene::Node> ChildTransform;
    float finishMoveTime = 0;
    float stepX = 0;
    bool isCollect = false;
    float jumpingTime = 0;
    Scene::Vec3 endJumpingPoint;
    // Where the jump lands.
    Scene::Vec3 landing;

    void OnEnable() override;
    void Update() override;
    // Flies to the collector at 10 units per second.
    void CollectItem();
};

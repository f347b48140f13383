#pragma once
// The client picture of one battle unit: a skeletal body on the child
// "Player" of the unit's root object, a body-effect and a floor-effect
// skeleton, the overhead panel and the effect spawner. A plain object; its
// delayed work runs on the process root and finds its objects through weak
// handles, so it ends without effect when they are gone.

#include "core/visual_codes.h"
#include "platform/event/multicast.h"
#include "platform/media/skeleton_components.h"
#include "platform/routine/task.h"
#include "platform/scene/math.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Billboard;
class SfxController;
class VisualizerController;

namespace Entites {

// One body animation request: the name asked for and when.
struct AnimaQueue {
    std::string animName;
    float tm = 0;
};

class EntityVisualizer : public std::enable_shared_from_this<EntityVisualizer> {
public:
    using Animations = VisualCodes::Animations;
    using SpineEffects = VisualCodes::SpineEffects;
    using FloorSpineEffects = VisualCodes::FloorSpineEffects;
    using ParticleEffects = VisualCodes::ParticleEffects;
    using BillboardType = VisualCodes::BillboardType;

    // A visual without scene objects yet; the subclasses build them.
    explicit EntityVisualizer(std::int16_t id = 0, std::uint8_t relation = 0);
    virtual ~EntityVisualizer();
    EntityVisualizer(const EntityVisualizer&) = delete;
    EntityVisualizer& operator=(const EntityVisualizer&) = delete;

    std::int16_t ID = 0;
    std::string Name;
    int Gender = 0;
    Scene::Ref<Media::SkeletonAnimation> skeletonAnimation;
    Scene::Ref<Media::SkeletonAnimation> VisualEffects;
    Scene::Ref<Media::SkeletonAnimation> FloorVisualEffects;
    Scene::Ref<Scene::Node> BillboardObject;
    Scene::Ref<::Billboard> BillboardController;
    Scene::Ref<::VisualizerController> VisualizerController;
    Scene::Ref<::SfxController> SfxController;
    Scene::Rect Rect{-1.5f, 0, 3, 5};
    Scene::Rect SecondRect{-1.5f, 0, 3, 3};
    // The root object under the units root, named with the ID.
    Scene::Ref<Scene::Node> Root;
    float lastLift = 0;
    bool MoveState = false;
    float FinishMoveTime = 0;
    Scene::Vec3 StartPosition, EndPosition, DefaultPosition;
    std::uint8_t Relation = 0;
    bool Immortal = false;
    std::string playerPrefabPath;
    std::string billboardPrefabPath = "Battle/Units/Billboard";
    bool invertScene = false;
    bool loopCurrentAnim = false;
    bool interrupted = false;
    int idleCount = 0;
    Scene::Ref<Scene::Node> weaponGlow;
    std::vector<Animations> idleAnimations{Animations::Idle};
    // Only the last request is ever read.
    std::vector<AnimaQueue> anims;
    std::map<std::string, std::string> savedSlots;

    bool InDefaultPosition() const;

    void SetAnimation(Animations animationName, bool isLoop);
    void AnimationStateOnEnd(Media::TrackEntry* entry);
    void HandleEvent(Media::TrackEntry* entry, const Media::EventData& e, std::int16_t unitId);
    void SetInterrupt(Animations interruptAnimation, bool interrupt, bool inUsing);
    void MakeInterruption(std::int16_t typo, int value);
    void ShowSpineEffect(SpineEffects effectName, bool facingLeft, bool isLoop, float lift, bool end);
    void ShowFloorSpineEffect(FloorSpineEffects effectName, bool facingLeft, bool isLoop, bool end, std::uint8_t custom);
    void ShowParticleEffect(ParticleEffects effectName, bool enabled, std::uint8_t facing);
    void ShowTarget(bool show, std::uint8_t rel, int mode);
    void ChangeHealth(int health, int totalDamage, int shield);
    void ChangeHealthColor(std::uint8_t relation);
    void SetImmortal(bool immortal);
    void ShowBillboardText(BillboardType type, int value, std::uint8_t senderRelation);
    void StartMove(Scene::Vec2 position, float time, bool run, int runBack);
    void Move();
    void TeleportChar(float destx, float desty);
    // The dash; the caller starts it on the process root.
    Task ShadowMove(float destx, float desty);
    void Flip(bool facingLeft);
    void SetAttachment(const std::string& slotName, const std::string& attachmentName, bool isVisible);
    std::string GetAttachment(const std::string& slotName) const;
    void ShowChangeSkin(const std::string& bone, const std::string& attachment, bool state);
    void ChangeName(const std::string& newName) { Name = newName; }
    void TransformSkin();
    void Tint(Scene::Color color, float intensivity);
    void MakeTransparent(float duration);
    void PhoenixDeath();
    // A hook kind (non-zero) or the plain chain from this unit to the target.
    void ShowChain(EntityVisualizer* target, std::int16_t chainType, float duration, bool active);
    // Hides every hook object of this unit, whatever the target.
    void HideChain(EntityVisualizer* target);

protected:
    // The subscriptions of this visual to its skeletons, dropped with it.
    void OnComplete(Media::SkeletonAnimation* skeleton, Multicast<Media::TrackEntry*>::Handler handler);
    void OnEvent(Media::SkeletonAnimation* skeleton, Multicast<Media::TrackEntry*, const Media::EventData&>::Handler handler);
    // The effect skeleton switches itself off once nothing plays on it.
    void InstallAutoHide(Media::SkeletonAnimation* skeleton);
    // The steps the two figure kinds share once the root object exists:
    // the name tag, the clean-up of a reused object, the panel and its bone
    // follower.
    void PrepareRoot(const std::string& poolKey);
    void SubscribeBody();
    bool RootActive() const;
    float Now() const;

private:
    struct Subscription {
        Scene::Ref<Media::SkeletonAnimation> skeleton;
        bool event = false;
        SubscriptionId id = 0;
    };
    std::vector<Subscription> subscriptions_;
};

// Whether the track plays something that has not finished (or loops).
bool IsRunning(const Media::TrackEntry* entry);
// A slot change with the figures' rules: a missing slot or attachment
// leaves the skeleton as it is; a hidden request with a name empties the
// slot only when that attachment exists for it.
void SetSlotAttachment(Media::Skeleton& skeleton, const std::string& slotName, const std::string& attachmentName,
                       bool isVisible);

}  // namespace Entites

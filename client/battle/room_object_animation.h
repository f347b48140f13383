#pragma once
// The animation drivers of a room's interactive object, driven by the
// room-object animation message: one turns the object to a side, fades it
// in and installs it, then plays its action; the other plays one animation.

#include "platform/media/skeleton_components.h"
#include "platform/routine/task.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <string>

class SetAnimation : public Scene::Component {
public:
    Scene::Ref<Media::SkeletonAnimation> skeleton;
    std::string toName = "Shooting";
    std::string backName = "Idle";
    // The object's colour: transparent until it is faded in.
    Scene::Color tmp{1, 1, 1, 0};

    void DoFlip(int dir);
    void DoAnimate(int dir);
    void Unfade(float delay);
    void Install();
    void ToIdle();
    void LateUpdate() override;

private:
    Task BackAfter(float seconds);
};

class ChangeAnimation : public Scene::Component {
public:
    Scene::Ref<Media::SkeletonAnimation> skeleton;
    std::string toName = "damage";
    float time = 2000;

    void Start() override;
    void DoAnimate();

private:
    Task PlayAfter(float seconds);
};

// Sets a skeleton's loop flag, then starts the named animation on track 0
// with it, as the component's current-animation property does.
void PlayCurrent(Media::SkeletonAnimation* skeleton, const std::string& name, bool loop);

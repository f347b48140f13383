#pragma once
// Small components placed on art templates: a timed colour fade of a
// unit's material, UI colour and visibility followers, the animated NPC
// portraits, a skeleton-event sound choice and an inert mesh holder.

#include "platform/media/skeleton_components.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/ui/widgets.h"

#include <array>
#include <string>

// Fades the material of its object's first child, then removes itself.
class PostTint : public Scene::Component {
public:
    bool started = false;
    Scene::Color endColor;
    Scene::Color startColor;
    float duration = 1;
    float t = 0;

    void LetsStart(Scene::Color color);
    void LateUpdate() override;
};

// Takes the colour of the image two levels up.
class TintCopier : public Scene::Component {
public:
    Scene::Ref<UI::Image> curImage;
    Scene::Ref<UI::Image> parImage;
    void Start() override;
    void LateUpdate() override;
};

// Shows its first child exactly while the track's fill is 0.
class QueueTinter : public Scene::Component {
public:
    Scene::Ref<UI::Image> track;
    void Update() override;
};

// Replaces two still NPC portraits by animated ones following the image.
class SpineSwitchNPC : public Scene::Component {
public:
    std::array<Scene::Ref<Media::SkeletonGraphic>, 2> npcs;
    Scene::Ref<UI::Image> img;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void HideBoth();
};

// The skeleton animation event that the sound of a figure answers to.
class Spine2FMod : public Scene::Component {
public:
    std::string choice;
    int choiceNum = 0;
};

// Mesh references of an outlined sprite; no behaviour of its own.
class CopyMesh : public Scene::Component {
public:
    Scene::Ref<Scene::Node> Outline1, Outline2, Outline3, Outline4, Front, Base;
};

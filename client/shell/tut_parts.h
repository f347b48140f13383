#pragma once
// The tutorial's per-element components that templates carry: a step's
// shrinking button, the battle pointers over the first skill and potion,
// stage-dependent visibility and a follower of another object.

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

// A tutorial step's button: after 1 s it shrinks to its normal size, shows
// its finger and takes the step's one action.
class TutScale : public Scene::Component {
public:
    int num = 0;
    Scene::Ref<Scene::Node> finger;
    // Templates name the finger by child path.
    std::string fingerPath;

    void OnEnable() override;
    void Update() override;
    // The step's action, as a tap runs it.
    void Perform();

private:
    float wait_ = 0;
    bool shrinking_ = false;
    bool done_ = false;
};

// A pointer over a battle button, shown while its condition holds and
// finished by a tap on the button.
class TutSkill : public Scene::Component {
public:
    bool done = false;
    bool playing = false;
    std::string comp;
    std::string prefCheck;
    bool selfy = false;
    bool first = false;
    bool cond1Room = false;
    bool cond2Room = false;
    bool endBattle = false;
    bool questClick = false;
    bool secBtlObj = false;
    bool isDebug = false;

    void Update() override;
    void OnDisable() override { done = false; }
    bool Check();
    void OnDone();

private:
    void Activate();
    void Deactivate();
    bool Smallo() const;
    bool bound_ = false;
};

// Adds the pointer to the first child of a battle panel once it has one:
// typo 0 the first skill, 1 the first potion.
class TutAdd : public Scene::Component {
public:
    int typo = 0;
    bool done = false;
    void Update() override;
};

// Visible only while the tutorial stage lies in [lo, hi].
class StatChecker : public Scene::Component {
public:
    int lo = 0;
    int hi = 0;
    bool ss = false;
    void Update() override;
};

// Keeps the object at the target's world position plus an offset.
class StickTo : public Scene::Component {
public:
    Scene::Vec3 delta;
    Scene::Ref<Scene::Node> who;
    void Set(float dx, float dy, float dz, Scene::Node* target);
    void Update() override;
};

namespace TutParts {
// Registers the components for templates.
void RegisterTypes();
}  // namespace TutParts

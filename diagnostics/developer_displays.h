#pragma once
// Developer displays and test components. Code never creates them; they act
// only where a scene places them, and most only on a key press.

#include "platform/media/skeleton_components.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"

#include <string>

// The frame-time overlay: the smoothed frame time and its frame rate in the
// top right quarter of the screen. Nothing on a headless process.
class FPSDisplay : public Scene::Component {
public:
    float deltaTime = 0;

    void Update() override;
    void OnGUI() override;
    // "12.3 ms (81 fps)" for a frame time in seconds.
    static std::string Text(float deltaTime);
};

// Key "5" saves a screenshot named by the running time.
class ScreenShoter : public Scene::Component {
public:
    float t = 0;

    void Update() override;
    // "test" + t rounded half to even at 2 decimals, shortest, + ".png".
    static std::string FileName(float t);
};

// Key "a" builds the flat disc mesh "Circle0" on its own object.
class TestSpine : public Scene::Component {
public:
    Scene::Ref<Media::SkeletonAnimation> skel;
    int p = 0;

    void Update() override;
    void BuildCircle();
    // Looks the slot "r_glove" up; bound in the editor, no caller in code.
    void DoCheck();
};

// Keys "a" and "s" spawn `cnt` copies of a template at a random x in -5..4.
class SpawnerSpine : public Scene::Component {
public:
    Scene::Ref<Scene::Node> pirat1;
    Scene::Ref<Scene::Node> pirat2;
    int cur = 0;
    int cnt = 20;

    void Update() override;

private:
    void Spawn(const Scene::Node* pirat);
};

// Its object cannot be switched off: a deactivation is undone at once.
class TestActive : public Scene::Component {
public:
    bool a = false;

    void OnDisable() override;
};

class Debo : public Scene::Component {
public:
    static inline Debo* instance = nullptr;
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};

class NewBehaviourScript : public Scene::Component {};

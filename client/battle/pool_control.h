#pragma once
// The battle scene's pool of idle unit figures and area effects, found by
// a text key (their name while free), and the sweeper on the units root
// that brings back unit figures other code merely hid.

#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"

#include <string_view>

// Marks an object the pool may hold; taken while used.
class UsedPool : public Scene::Component {
public:
    bool used = false;
};

class PoolControl : public Scene::Component {
public:
    static inline PoolControl* Instance = nullptr;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        Instance = nullptr;
    }
    // The container whose children are the pooled objects.
    Scene::Ref<Scene::Node> pool;

    PoolControl() { Instance = this; }
    PoolControl(const PoolControl& other) : Scene::Component(other), pool(other.pool) { Instance = this; }
    ~PoolControl() override {
        if (Instance == this) Instance = nullptr;
    }

    // No client code runs on a headless server.
    void Start() override;

    // The first free child of the container with exactly that name.
    Scene::Node* GetMePool(std::string_view nm) const;
    void ReturnToPool(Scene::Node* go);
    void ReturnToPoolArea(Scene::Node* go);
};

// Sits on the units root; brings hidden unit figures back to the pool.
class PoolReturn : public Scene::Component {
public:
    void Update() override;
};

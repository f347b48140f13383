#pragma once
// The cloud cover over a location of the world map: a group (`Otvod`) blows
// its clouds (`OneCloud`) away when the location opens and puts them back
// when it closes again.

#include "platform/routine/task.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"

class Otvod : public Scene::Component {
public:
    // Opacity lost per second, and drift in world units per second.
    float koefT = 1;
    float koefS = 1;
    bool done = false;
    // Written by the map: 0 closed, 1 opened, 2 opened without its quest
    // markers and first cloud.
    int state = 0;

    // Also run by the map's repaint after it wrote `state`.
    void OnEnable() override;
    // Starts the blow-away on the process root.
    void Raz();
    void Unraz();

private:
    static Task BlowAway(Scene::Ref<Otvod> self, Scene::Vec3 direction);
};

class OneCloud : public Scene::Component {
public:
    Scene::Vec3 startpos;
    void Start() override { startpos = GetNode()->LocalPosition(); }
};

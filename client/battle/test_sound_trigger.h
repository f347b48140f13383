#pragma once
// A sound trigger on the main camera, as far as the intro video stops it.
// Pending: the emitters come with the battle sound; it counts its stops.

#include "platform/scene/component.h"

#include <string>

class TestSoundTrigger : public Scene::Component {
public:
    std::string eventName;
    int stops = 0;
    void ForceStop() { ++stops; }
};

#pragma once
// The music triggers of the main camera and the ambience state. Pending:
// the sound engine comes with the battle presentation; each trigger keeps
// what it was asked to play.

#include "platform/scene/component.h"

#include <string>
#include <vector>

class TestSoundTrigger : public Scene::Component {
public:
    std::string eventName;

    struct Trigger {
        float parameter = 0.0f;
        bool same = false;
        float tm = 0.0f;
    };
    std::vector<Trigger> Triggered;
    int Stopped = 0;

    void ForceTrigger(float parameter, bool same, float tm) { Triggered.push_back({parameter, same, tm}); }
    void ForceStop() { ++Stopped; }
};

class AmbientControl {
public:
    static inline AmbientControl* instance = nullptr;
    // The ambience state; -1 makes the next frame play it again.
    float curState = -1.0f;
};

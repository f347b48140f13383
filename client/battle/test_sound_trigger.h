#pragma once
// Sound groups: a trigger on the main camera names a group, and the child
// emitters tagged with TriggerFMOD say which groups they belong to. Other
// code finds a group by name and plays or stops it; a group missing from
// the camera is skipped.

#include "platform/scene/component.h"

#include <string>
#include <string_view>
#include <vector>

namespace Media {
class StudioEventEmitter;
}

// The groups one emitter belongs to.
class TriggerFMOD : public Scene::Component {
public:
    // Group names joined by "," without blanks.
    std::string eventName;
    // The volume follows the music switch instead of the sound switch.
    bool isMusic = false;
};

class TestSoundTrigger : public Scene::Component {
public:
    std::string eventName;
    std::string paramName;
    float parameter = 0.0f;
    bool randomOne = false;
    // Manual trigger: fires on its rising edge.
    bool trigger = false;
    bool prevState = false;

    // What the group was asked, in order (the dump shows the last one).
    struct Trigger {
        float parameter = 0.0f;
        bool same = false;
        float tm = 0.0f;
    };
    std::vector<Trigger> Triggered;
    int Stopped = 0;

    void ForceTrigger(float par, bool same, float tm);
    void ForceStop();
    void TriggerEvent(bool same);
    static bool Check(std::string_view list, std::string_view group);

    // The first trigger of that group on the main camera, or null.
    static TestSoundTrigger* Find(std::string_view group);
    // Plays or stops a group of the main camera when it is there.
    static void Play(std::string_view group, float par, bool same);
    static void Stop(std::string_view group);

    void Update() override;
    void Describe(std::string& out) const override;

private:
    struct Member {
        Media::StudioEventEmitter* emitter;
        bool isMusic;
    };
    std::vector<Member> Members() const;
    void Sound(const Member& member, bool same) const;
};

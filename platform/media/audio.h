#pragma once
// The audio middleware stand-in: named events played through emitters and
// event instances with parameters and volume. Nothing sounds; every call is
// recorded (Media::Recorder) and the instances keep their state.

#include "platform/scene/component.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Media {

class EventInstance {
public:
    explicit EventInstance(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }
    void Start();
    void Stop();
    bool IsPlaying() const { return playing_; }
    void SetVolume(float volume);
    float Volume() const { return volume_; }
    void SetParameter(const std::string& name, float value);
    float GetParameter(const std::string& name) const;
    void Release() { released_ = true; }
    bool Released() const { return released_; }
    int starts = 0;

private:
    std::string path_;
    bool playing_ = false;
    bool released_ = false;
    float volume_ = 1.0f;
    std::map<std::string, float> parameters_;
};
using EventInstancePtr = std::shared_ptr<EventInstance>;

class Audio {
public:
    static EventInstancePtr CreateInstance(const std::string& path);
    static void PlayOneShot(const std::string& path);
    // Every instance made so far, in order.
    static const std::vector<EventInstancePtr>& Instances();
    static void SetBusVolume(const std::string& bus, float volume);
    static float BusVolume(const std::string& bus);
    static void Reset();
};

// A scene object bound to one named event.
class StudioEventEmitter : public Scene::Component {
public:
    std::string eventName;
    bool playOnStart = false;
    void Start() override;
    void OnDestroy() override;
    void Play();
    void Stop();
    bool IsPlaying() const { return instance_ && instance_->IsPlaying(); }
    void SetParameter(const std::string& name, float value);
    EventInstance* Instance() const { return instance_.get(); }
    // The instance behind the emitter, made on first use so it can be set
    // up (parameters, volume) before the emitter first plays.
    EventInstance* EnsureInstance();
    void Describe(std::string& out) const override;

private:
    EventInstancePtr instance_;
    std::map<std::string, float> parameters_;
};

}  // namespace Media

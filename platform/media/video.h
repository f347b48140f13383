#pragma once
// The video player stand-in: a clip of a known length plays on the frame
// clock; at its end the loop-point callback runs.

#include "platform/event/multicast.h"
#include "platform/scene/component.h"
#include "platform/scene/render.h"

#include <memory>
#include <string>

namespace Media {

class VideoPlayer : public Scene::Component {
public:
    // Lengths of the clips by name (the clips themselves are art).
    static void RegisterClip(const std::string& name, double seconds);
    static void ResetClips();

    std::string clip;
    bool isLooping = false;
    bool playOnAwake = false;
    std::shared_ptr<Scene::Texture> targetTexture;
    Multicast<VideoPlayer*> prepareCompleted;
    Multicast<VideoPlayer*> loopPointReached;

    double length() const;
    double time = 0.0;
    bool isPrepared() const { return prepared_; }
    bool isPlaying() const { return playing_; }
    void Prepare();
    void Play();
    void Pause();
    void Stop();

    void Awake() override;
    void Update() override;
    void Describe(std::string& out) const override;

private:
    bool prepared_ = false;
    bool playing_ = false;
    bool preparing_ = false;
};

}  // namespace Media

/*
 * Plays a clip as nothing but a running time, measured against lengths registered by name for the
 * whole process. Update finishes a pending Prepare first, then advances the time and handles the
 * end of the clip.
 */
#include "platform/media/video.h"

#include "platform/loop/engine.h"
#include "platform/media/recorder.h"

#include <fmt/format.h>

#include <map>

namespace Media {

namespace {
std::map<std::string, double>& Clips() {
    static std::map<std::string, double> clips;
    return clips;
}
}  // namespace

void VideoPlayer::RegisterClip(const std::string& name, double seconds) { Clips()[name] = seconds; }
void VideoPlayer::ResetClips() { Clips().clear(); }

double VideoPlayer::length() const {
    auto it = Clips().find(clip);
    // A clip that was not registered has length 0, so it reaches its end at the first Update after
    // Play.
    return it == Clips().end() ? 0.0 : it->second;
}

void VideoPlayer::Prepare() {
    Recorder::Instance().Record("video prepare " + clip);
    // Preparing finishes on the next frame, as a real decoder would later.
    preparing_ = true;
}

void VideoPlayer::Play() {
    Recorder::Instance().Record("video play " + clip);
    prepared_ = true;
    playing_ = true;
}

void VideoPlayer::Pause() {
    Recorder::Instance().Record("video pause " + clip);
    playing_ = false;
}

void VideoPlayer::Stop() {
    Recorder::Instance().Record("video stop " + clip);
    playing_ = false;
    prepared_ = false;
    time = 0;
}

void VideoPlayer::Awake() {
    if (playOnAwake) Play();
}

void VideoPlayer::Update() {
    if (preparing_) {
        // Cleared before the callback, so a handler may call Prepare again. One that calls Play
        // gets its first advance in this same Update.
        preparing_ = false;
        prepared_ = true;
        prepareCompleted.Invoke(this);
    }
    if (!playing_) return;
    time += Engine::Instance().DeltaTime();
    const double end = length();
    // The small margin lets summed frame times that fall just short still count as the end.
    if (time + 1e-6 >= end) {
        if (isLooping) {
            // Keeps the overshoot: a 10-second clip at 10.25 goes on from 0.25.
            time = end > 0 ? time - end : 0;
        } else {
            time = end;
            playing_ = false;
        }
        loopPointReached.Invoke(this);
    }
}

void VideoPlayer::Describe(std::string& out) const {
    out += fmt::format(" video={} t={:.2f}{}", clip, time, playing_ ? " playing" : "");
}

}  // namespace Media

/*
 * Keeps the state of named audio events and writes each playback action to the Recorder as text.
 * Audio holds the shared list of instances and the bus volumes, while a StudioEventEmitter creates
 * its instance through Audio on demand and forwards calls to it.
 */
#include "platform/media/audio.h"

#include "platform/media/recorder.h"

#include <fmt/format.h>

namespace Media {

namespace {
struct AudioState {
    std::vector<EventInstancePtr> instances;
    std::map<std::string, float> buses;
};
AudioState& State() {
    static AudioState state;
    return state;
}
}  // namespace

void EventInstance::Start() {
    playing_ = true;
    // Counts every call, including a restart while already playing.
    ++starts;
    Recorder::Instance().Record("audio start " + path_);
}

void EventInstance::Stop() {
    // Only a playing instance records a stop, so repeated stops leave a single entry.
    if (playing_) Recorder::Instance().Record("audio stop " + path_);
    playing_ = false;
}

void EventInstance::SetVolume(float volume) {
    volume_ = volume;
    Recorder::Instance().Record(fmt::format("audio volume {} {:g}", path_, volume));
}

void EventInstance::SetParameter(const std::string& name, float value) {
    parameters_[name] = value;
    Recorder::Instance().Record(fmt::format("audio param {} {} {:g}", path_, name, value));
}

float EventInstance::GetParameter(const std::string& name) const {
    auto it = parameters_.find(name);
    // A parameter that was never set reads as 0.
    return it == parameters_.end() ? 0.0f : it->second;
}

EventInstancePtr Audio::CreateInstance(const std::string& path) {
    auto instance = std::make_shared<EventInstance>(path);
    State().instances.push_back(instance);
    return instance;
}

void Audio::PlayOneShot(const std::string& path) { Recorder::Instance().Record("audio oneshot " + path); }

const std::vector<EventInstancePtr>& Audio::Instances() { return State().instances; }

void Audio::SetBusVolume(const std::string& bus, float volume) {
    State().buses[bus] = volume;
    Recorder::Instance().Record(fmt::format("audio bus {} {:g}", bus, volume));
}

float Audio::BusVolume(const std::string& bus) {
    auto it = State().buses.find(bus);
    // A bus that was never set reads as full volume, and the lookup adds no entry for it.
    return it == State().buses.end() ? 1.0f : it->second;
}

// Drops only the list's references: an instance an emitter still holds lives on but is no longer
// listed.
void Audio::Reset() { State() = AudioState{}; }

void StudioEventEmitter::Start() {
    if (playOnStart) Play();
}

void StudioEventEmitter::OnDestroy() {
    // The instance list shares ownership, so the instance outlives the emitter and would still
    // count as playing without this stop.
    if (instance_) instance_->Stop();
}

EventInstance* StudioEventEmitter::EnsureInstance() {
    // A changed eventName takes effect here, at the next call, by replacing the instance with a
    // new one.
    if (!instance_ || instance_->Path() != eventName) instance_ = Audio::CreateInstance(eventName);
    return instance_.get();
}

void StudioEventEmitter::Play() {
    if (eventName.empty()) return;
    EnsureInstance();
    // A new instance starts without parameters, so the emitter's stored values are sent again
    // before each start.
    for (auto& [name, value] : parameters_) instance_->SetParameter(name, value);
    instance_->Start();
}

void StudioEventEmitter::Stop() {
    if (instance_) instance_->Stop();
}

void StudioEventEmitter::SetParameter(const std::string& name, float value) {
    // Stored even when there is no instance yet; Play delivers the value later.
    parameters_[name] = value;
    if (instance_) instance_->SetParameter(name, value);
}

void StudioEventEmitter::Describe(std::string& out) const {
    out += " sound=" + eventName;
    if (IsPlaying()) out += "(playing)";
}

}  // namespace Media

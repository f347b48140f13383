/*
 * Keeps skeleton data, the pose built from it and the tracks that play its animations. A Skeleton
 * copies bones and slots out of the shared data, so posing one leaves the data as it was.
 * AnimationState holds a current entry per track with a queue behind it; Update moves the entry's
 * time, fires the events it passes, then completion, and starts the next queued entry. Accepted
 * track changes are logged in the shared Recorder. Handlers run in the middle of these steps and
 * may change tracks, so the order of the steps matters.
 */
#include "platform/media/skeleton.h"

#include "platform/log/log.h"
#include "platform/media/recorder.h"

#include <algorithm>
#include <cmath>

namespace Media {

Recorder& Recorder::Instance() {
    static Recorder recorder;
    return recorder;
}

bool Recorder::Contains(std::string_view line) const { return Count(line) != 0; }

// Counts lines equal to the whole text, not lines that contain it, and only among those still
// kept.
std::size_t Recorder::Count(std::string_view line) const {
    return static_cast<std::size_t>(std::count(calls_.begin(), calls_.end(), line));
}

const AnimationData* SkeletonData::FindAnimation(std::string_view name) const {
    for (auto& a : animations) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

const SlotData* SkeletonData::FindSlot(std::string_view name) const {
    for (auto& s : slots) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

const BoneData* SkeletonData::FindBone(std::string_view name) const {
    for (auto& b : bones) {
        if (b.name == name) return &b;
    }
    return nullptr;
}

bool SkeletonData::HasAttachment(std::string_view skin, std::string_view slot, std::string_view attachment) const {
    for (const std::string& s : {std::string(skin), std::string("default")}) {
        auto it = skins.find(s);
        if (it == skins.end()) continue;
        auto slotIt = it->second.find(std::string(slot));
        if (slotIt != it->second.end() && slotIt->second.count(std::string(attachment))) return true;
    }
    return false;
}

SkeletonData& SkeletonData::Animation(std::string name, float duration, std::vector<TimedEvent> events) {
    // Update fires events in stored order, so this sort is what makes them fire by time; events
    // with equal times may end up in either order.
    std::sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) { return a.time < b.time; });
    animations.push_back({std::move(name), duration, std::move(events)});
    return *this;
}

SkeletonData& SkeletonData::Slot(std::string name, std::string bone, std::string attachment) {
    // Must come before the push_back, which moves name and attachment away. It also makes the
    // slot's own attachment known to HasAttachment.
    if (!attachment.empty()) skins["default"][name].insert(attachment);
    slots.push_back({std::move(name), std::move(bone), std::move(attachment)});
    return *this;
}

SkeletonData& SkeletonData::Bone(std::string name, Scene::Vec2 position, std::string parent) {
    bones.push_back({std::move(name), std::move(parent), position});
    return *this;
}

SkeletonData& SkeletonData::Attachment(std::string skin, std::string slot, std::string attachment) {
    skins[std::move(skin)][std::move(slot)].insert(std::move(attachment));
    return *this;
}

Skeleton::Skeleton(SkeletonDataPtr data) : data_(std::move(data)) {
    if (!data_) return;
    for (auto& b : data_->bones) bones_.push_back({b.name, b.position});
    SetSlotsToSetupPose();
}

// Changes only the skin name; attachments already on slots stay. Even "default" is refused while
// no attachment has created that skin.
bool Skeleton::SetSkin(std::string_view name) {
    if (!data_ || !data_->HasSkin(name)) return false;
    skin_ = std::string(name);
    return true;
}

Slot* Skeleton::FindSlot(std::string_view name) {
    for (auto& s : slots_) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

Bone* Skeleton::FindBone(std::string_view name) {
    for (auto& b : bones_) {
        if (b.name == name) return &b;
    }
    return nullptr;
}

bool Skeleton::HasAttachment(std::string_view slot, std::string_view attachment) const {
    return data_ && data_->HasAttachment(skin_, slot, attachment);
}

bool Skeleton::SetAttachment(std::string_view slot, std::string_view attachment) {
    Slot* s = FindSlot(slot);
    if (!s) return false;
    if (!attachment.empty() && !HasAttachment(slot, attachment)) return false;
    s->attachment = std::string(attachment);
    return true;
}

void Skeleton::SetSlotsToSetupPose() {
    slots_.clear();
    if (!data_) return;
    for (auto& s : data_->slots) slots_.push_back({s.name, s.attachment, {}});
}

TrackEntryPtr AnimationState::Make(int track, std::string_view name, bool loop) {
    auto entry = std::make_shared<TrackEntry>();
    entry->track_ = track;
    entry->name_ = std::string(name);
    entry->loop = loop;
    // The name "<empty>" skips the lookup: its entry keeps a null animation and duration 0, so it
    // fires no events and completes at its first Update.
    if (name != "<empty>") {
        entry->animation_ = data_ ? data_->FindAnimation(name) : nullptr;
        if (!entry->animation_) {
            Log::Error("Animation not found: {}", name);
            return nullptr;
        }
        entry->duration_ = entry->animation_->duration;
    }
    return entry;
}

void AnimationState::EndEntry(const TrackEntryPtr& entry) {
    if (!entry || entry->ended_) return;
    // Set before the handlers run, so one that ends the entry again cannot fire End twice.
    entry->ended_ = true;
    entry->End.Invoke(entry.get());
    End.Invoke(entry.get());
}

void AnimationState::Begin(int track, TrackEntryPtr entry) {
    if (track < 0) return;
    if (static_cast<std::size_t>(track) >= tracks_.size()) tracks_.resize(static_cast<std::size_t>(track) + 1);
    // The new entry is in place before End fires, so End handlers already see it through
    // GetCurrent. The local copy keeps it alive if a handler replaces it.
    TrackEntryPtr old = std::exchange(tracks_[track], entry);
    EndEntry(old);
    entry->Start.Invoke(entry.get());
    Start.Invoke(entry.get());
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    if (track < 0) return nullptr;
    auto entry = Make(track, name, loop);
    if (!entry) return nullptr;
    Recorder::Instance().Record(fmt::format("anim {} {} {} {}", label, track, name, loop ? "loop" : "once"));
    // Dropped before Begin, so entries that a Start handler queues are kept.
    queued_.erase(track);
    TrackEntry* raw = entry.get();
    Begin(track, std::move(entry));
    return raw;
}

TrackEntry* AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    if (track < 0) return nullptr;
    auto entry = Make(track, name, loop);
    if (!entry) return nullptr;
    entry->delay = delay;
    Recorder::Instance().Record(fmt::format("anim {} {} +{} {}", label, track, name, loop ? "loop" : "once"));
    TrackEntry* raw = entry.get();
    // A free track starts at once. Behind a looping entry, the queued one waits for the end of the
    // running cycle.
    if (!GetCurrent(track)) {
        Begin(track, std::move(entry));
    } else {
        queued_[track].push_back(std::move(entry));
    }
    return raw;
}

TrackEntry* AnimationState::SetEmptyAnimation(int track, float mixDuration) {
    if (track < 0) return nullptr;
    auto entry = Make(track, "<empty>", false);
    entry->mixDuration = mixDuration;
    Recorder::Instance().Record(fmt::format("anim {} {} <empty>", label, track));
    queued_.erase(track);
    TrackEntry* raw = entry.get();
    Begin(track, std::move(entry));
    return raw;
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return;
    Recorder::Instance().Record(fmt::format("anim {} clear {}", label, track));
    queued_.erase(track);
    EndEntry(std::exchange(tracks_[track], nullptr));
}

void AnimationState::ClearTracks() {
    for (std::size_t i = 0; i < tracks_.size(); ++i) ClearTrack(static_cast<int>(i));
}

TrackEntry* AnimationState::GetCurrent(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[track].get();
}

std::vector<TrackEntry*> AnimationState::Tracks() const {
    std::vector<TrackEntry*> out;
    for (auto& t : tracks_) out.push_back(t.get());
    return out;
}

void AnimationState::Update(float dt) {
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        // A shared copy, so the entry outlives a handler that replaces or clears its track.
        TrackEntryPtr entry = tracks_[i];
        if (!entry) continue;
        const float step = dt * timeScale * entry->timeScale;
        // A fresh entry gets through even with a zero step, which lets a zero-length one complete.
        if (step <= 0 && entry->time_ > 0) continue;
        const float d = entry->duration_;
        float t0 = entry->time_;
        const float end = t0 + std::max(0.0f, step);
        // Set first, so handlers read the end of the step from TrackTime. It is not wrapped at the
        // duration; the cycle is worked out from it below.
        entry->time_ = end;
        auto still = [&] { return i < tracks_.size() && tracks_[i] == entry; };
        // Walk each cycle the step crosses (one for a non-looping entry).
        for (int guard = 0; guard < 1000; ++guard) {
            // For a loop with d = 2, t0 = 1.5 and a step of 1, end is 2.5. The first pass covers
            // 1.5 to 2 and completes the cycle; the second has cycleStart 2 and covers 0 to 0.5 of
            // the next one.
            const float cycleStart = d > 0 && entry->loop ? std::floor(t0 / d) * d : 0.0f;
            const float cycleEnd = cycleStart + d;
            const float segEnd = d > 0 && entry->loop ? std::min(end, cycleEnd) : end;
            // True only for the pass that reaches the end, as t0 must still lie before it. With
            // zero length no t0 does, so complete_ makes that case count once.
            const bool crossesEnd = segEnd >= cycleEnd && (t0 < cycleEnd || (d == 0 && !entry->complete_));
            if (entry->animation_) {
                for (auto& e : entry->animation_->events) {
                    // The start is included and the end left out, so an event on the border of two
                    // steps fires once, in the later one. At a cycle's end, an event at exactly d
                    // fires too.
                    const bool inWindow = e.time >= t0 - cycleStart && (e.time < segEnd - cycleStart || (crossesEnd && e.time >= d));
                    if (!inWindow || (!entry->loop && e.time > d)) continue;
                    // With d = 2, a step that lands on 2 fires the event at 2; the next step
                    // starts at 2 and would match it again.
                    if (!entry->loop && entry->complete_) continue;
                    entry->Event.Invoke(entry.get(), e.data);
                    Event.Invoke(entry.get(), e.data);
                    if (!still()) break;
                }
            }
            if (!still()) break;
            if (crossesEnd && (entry->loop || !entry->complete_)) {
                entry->complete_ = true;
                entry->Complete.Invoke(entry.get());
                Complete.Invoke(entry.get());
                if (!still()) break;
                auto q = queued_.find(static_cast<int>(i));
                if (q != queued_.end() && !q->second.empty()) {
                    auto next = q->second.front();
                    q->second.erase(q->second.begin());
                    // The next entry starts at time 0 and first moves at the next Update; what is
                    // left of this step is not passed on.
                    Begin(static_cast<int>(i), next);
                    break;
                }
            }
            if (!entry->loop || d <= 0 || segEnd >= end) break;
            t0 = segEnd;
        }
    }
}

}  // namespace Media

#pragma once
// The skeletal-animation runtime: skeleton data (animations with durations
// and timed events, slots with default attachments, skins, bones), a
// skeleton's pose state (skin, attachments, flip) and an animation state of
// numbered tracks. Time moves only through Update.

#include "platform/event/multicast.h"
#include "platform/scene/math.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Media {

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct TimedEvent {
    float time = 0;
    EventData data;
};

struct AnimationData {
    std::string name;
    float duration = 0;
    std::vector<TimedEvent> events;  // by time
};

struct SlotData {
    std::string name;
    std::string bone;
    std::string attachment;  // default, may be empty
};

struct BoneData {
    std::string name;
    std::string parent;
    Scene::Vec2 position;  // relative to the skeleton's origin
};

class SkeletonData {
public:
    std::string name;
    std::vector<AnimationData> animations;
    std::vector<SlotData> slots;
    std::vector<BoneData> bones;
    // Skin name -> slot name -> attachment names; "default" is always searched.
    std::map<std::string, std::map<std::string, std::set<std::string>>> skins;

    const AnimationData* FindAnimation(std::string_view name) const;
    const SlotData* FindSlot(std::string_view name) const;
    const BoneData* FindBone(std::string_view name) const;
    bool HasSkin(std::string_view name) const { return skins.count(std::string(name)) != 0; }
    bool HasAttachment(std::string_view skin, std::string_view slot, std::string_view attachment) const;

    // Builders for tests and code-made assets.
    SkeletonData& Animation(std::string name, float duration, std::vector<TimedEvent> events = {});
    SkeletonData& Slot(std::string name, std::string bone, std::string attachment = "");
    SkeletonData& Bone(std::string name, Scene::Vec2 position, std::string parent = "");
    SkeletonData& Attachment(std::string skin, std::string slot, std::string attachment);
};
using SkeletonDataPtr = std::shared_ptr<const SkeletonData>;

struct Slot {
    std::string name;
    std::string attachment;  // empty: none
    Scene::Color color;
};

struct Bone {
    std::string name;
    Scene::Vec2 position;  // local to the skeleton, before flip
};

class Skeleton {
public:
    explicit Skeleton(SkeletonDataPtr data = nullptr);
    const SkeletonData* Data() const { return data_.get(); }
    const std::string& SkinName() const { return skin_; }
    // False when the data has no such skin.
    bool SetSkin(std::string_view name);
    Slot* FindSlot(std::string_view name);
    const std::vector<Slot>& Slots() const { return slots_; }
    Bone* FindBone(std::string_view name);
    // Shows attachment on slot; an empty name clears it. False when the slot
    // or the attachment (in the skin or the default skin) is missing.
    bool SetAttachment(std::string_view slot, std::string_view attachment);
    bool HasAttachment(std::string_view slot, std::string_view attachment) const;
    void SetSlotsToSetupPose();
    bool flipX = false;
    bool flipY = false;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    Scene::Color color;

private:
    SkeletonDataPtr data_;
    std::string skin_ = "default";
    std::vector<Slot> slots_;
    std::vector<Bone> bones_;
};

class AnimationState;

class TrackEntry {
public:
    int TrackIndex() const { return track_; }
    const std::string& Name() const { return name_; }
    bool Loop() const { return loop; }
    bool loop = false;
    float timeScale = 1.0f;
    float mixDuration = 0.0f;
    float delay = 0.0f;
    float TrackTime() const { return time_; }
    float Duration() const { return duration_; }
    // Reached its end at least once.
    bool IsComplete() const { return complete_; }
    bool IsEmpty() const { return name_ == "<empty>"; }

    Multicast<TrackEntry*> Start;
    Multicast<TrackEntry*> End;
    Multicast<TrackEntry*> Complete;
    Multicast<TrackEntry*, const EventData&> Event;

private:
    friend class AnimationState;
    int track_ = 0;
    std::string name_;
    float duration_ = 0;
    float time_ = 0;
    bool complete_ = false;
    bool ended_ = false;
    const AnimationData* animation_ = nullptr;
};
using TrackEntryPtr = std::shared_ptr<TrackEntry>;

class AnimationState {
public:
    explicit AnimationState(SkeletonDataPtr data = nullptr) : data_(std::move(data)) {}
    void SetData(SkeletonDataPtr data) { data_ = std::move(data); }

    // Replaces what the track plays; null (and a log line) for an unknown name.
    TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
    // Plays after the track's current entry completes (plus delay).
    TrackEntry* AddAnimation(int track, std::string_view name, bool loop, float delay);
    // The empty animation "<empty>": the track still holds an entry.
    TrackEntry* SetEmptyAnimation(int track, float mixDuration);
    void ClearTrack(int track);
    void ClearTracks();
    TrackEntry* GetCurrent(int track) const;
    // One place per track number up to the highest used; null where empty.
    std::vector<TrackEntry*> Tracks() const;
    float timeScale = 1.0f;

    Multicast<TrackEntry*> Start;
    Multicast<TrackEntry*> End;
    Multicast<TrackEntry*> Complete;
    Multicast<TrackEntry*, const EventData&> Event;

    // Advances every track: events whose time passes fire, then completion.
    void Update(float dt);
    std::string label;  // for the recorder

private:
    TrackEntryPtr Make(int track, std::string_view name, bool loop);
    void EndEntry(const TrackEntryPtr& entry);
    void Begin(int track, TrackEntryPtr entry);
    SkeletonDataPtr data_;
    std::vector<TrackEntryPtr> tracks_;
    std::map<int, std::vector<TrackEntryPtr>> queued_;
};

}  // namespace Media

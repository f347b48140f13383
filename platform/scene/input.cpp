/*
 * Turns injected events into a per-frame snapshot of keys, pointer and touches, and hit-tests
 * world rectangles. Injection calls only append to one queue; BeginFrame clears the one-frame
 * state, then applies events in order until the queue ends or a frame marker stops it.
 */
#include "platform/scene/input.h"

#include "platform/scene/node.h"
#include "platform/scene/render.h"
#include "platform/scene/world.h"

#include <algorithm>

namespace Scene {

Input& Input::Instance() {
    static Input input;
    return input;
}

Touch Input::GetTouch(int index) const {
    // Out of range gives a default Touch, whose phase is Began, so check TouchCount first.
    if (index < 0 || index >= static_cast<int>(touches_.size())) return {};
    return touches_[index];
}

void Input::PressKey(std::string key) { queue_.push_back({Kind::KeyDown, std::move(key), {}, 0}); }
void Input::ReleaseKey(std::string key) { queue_.push_back({Kind::KeyUp, std::move(key), {}, 0}); }
// The marker holds back everything queued after it, not just this key. Tapping "a" then "b" gives:
// a down; a up and b down; b up, over three frames.
void Input::TapKey(std::string key) {
    queue_.push_back({Kind::KeyDown, key, {}, 0});
    queue_.push_back({Kind::NextFrame, {}, {}, 0});
    queue_.push_back({Kind::KeyUp, std::move(key), {}, 0});
}
void Input::PointerDown(Vec2 p) { queue_.push_back({Kind::PointerDown, {}, p, 0}); }
void Input::PointerMove(Vec2 p) { queue_.push_back({Kind::PointerMove, {}, p, 0}); }
void Input::PointerUp(Vec2 p) { queue_.push_back({Kind::PointerUp, {}, p, 0}); }
void Input::TouchBegin(int id, Vec2 p) { queue_.push_back({Kind::TouchBegin, {}, p, id}); }
void Input::TouchMove(int id, Vec2 p) { queue_.push_back({Kind::TouchMove, {}, p, id}); }
void Input::TouchEnd(int id, Vec2 p) { queue_.push_back({Kind::TouchEnd, {}, p, id}); }
void Input::Type(std::string text) { queue_.push_back({Kind::Type, std::move(text), {}, 0}); }

void Input::BeginFrame() {
    down_.clear();
    up_.clear();
    typed_.clear();
    pointerDown_ = pointerUp_ = false;
    // Ended touches leave; the others stand still unless moved this frame.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    std::size_t used = 0;
    for (; used < queue_.size(); ++used) {
        auto& e = queue_[used];
        if (e.kind == Kind::NextFrame) {
            // Counts the marker as used so it is erased below; otherwise every later frame would
            // stop at it again.
            ++used;
            break;
        }
        switch (e.kind) {
            case Kind::KeyDown:
                // Only a key that was not already held counts as newly down, so a repeated press
                // leaves GetKeyDown false.
                if (held_.insert(e.key).second) down_.insert(e.key);
                break;
            case Kind::KeyUp:
                // Releasing a key that is not held reports nothing. A press and release in one
                // frame sets both down and up, with the key no longer held.
                if (held_.erase(e.key)) up_.insert(e.key);
                break;
            case Kind::PointerDown:
                pointer_ = e.position;
                if (!pointerHeld_) pointerDown_ = true;
                pointerHeld_ = true;
                break;
            case Kind::PointerMove: pointer_ = e.position; break;
            case Kind::PointerUp:
                pointer_ = e.position;
                if (pointerHeld_) pointerUp_ = true;
                pointerHeld_ = false;
                break;
            case Kind::TouchBegin:
                touches_.push_back({e.finger, e.position, {}, TouchPhase::Began});
                // The first finger is also the primary pointer, as on a phone.
                if (e.finger == 0) {
                    pointer_ = e.position;
                    if (!pointerHeld_) pointerDown_ = true;
                    pointerHeld_ = true;
                }
                break;
            case Kind::TouchMove:
            case Kind::TouchEnd:
                if (e.finger == 0) {
                    pointer_ = e.position;
                    if (e.kind == Kind::TouchEnd && pointerHeld_) {
                        pointerUp_ = true;
                        pointerHeld_ = false;
                    }
                }
                for (auto& t : touches_) {
                    if (t.fingerId != e.finger) continue;
                    t.deltaPosition = e.position - t.position;
                    t.position = e.position;
                    // An ended touch stays readable for this frame and is removed at the start of
                    // the next. A touch that began this frame keeps Began even if it also moves,
                    // so readers do not miss its start.
                    if (e.kind == Kind::TouchEnd) {
                        t.phase = TouchPhase::Ended;
                    } else if (t.phase != TouchPhase::Began) {
                        t.phase = TouchPhase::Moved;
                    }
                }
                break;
            case Kind::Type: typed_ += e.key; break;
            case Kind::NextFrame: break;
        }
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(used));
}

// Also drops queued events and held keys, without reporting any of them as released.
void Input::Reset() { *this = Input{}; }

// The offset follows the node's transform, but the box itself stays aligned to the world axes.
// Edges count as inside, and a collider without a node contains nothing.
bool Collider2D::Contains(Vec2 world) const {
    const Node* node = GetNode();
    if (!node) return false;
    const Vec3 centre = node->TransformPoint({offset.x, offset.y, 0});
    const Vec3 scale = node->LossyScale();
    // The absolute value keeps a mirrored node hittable: size 1 by 1 at scale (-2, 3) gives half
    // extents 1 and 1.5.
    const float halfW = std::abs(size.x * scale.x) / 2, halfH = std::abs(size.y * scale.y) / 2;
    return world.x >= centre.x - halfW && world.x <= centre.x + halfW && world.y >= centre.y - halfH &&
           world.y <= centre.y + halfH;
}

}  // namespace Scene

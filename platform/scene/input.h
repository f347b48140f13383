#pragma once
// Keys, the primary pointer and touches. Tests (and the real platform) inject
// events; they are applied at the start of the next frame, so every reader in
// that frame sees the same state. World colliders under the pointer get their
// press and release calls in the same step.

#include "platform/scene/component.h"
#include "platform/scene/math.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Scene {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static Input& Instance();

    // Reading, for the current frame. Keys are named as typed: "z", "[",
    // "space", "left shift", "escape", "return", "1".
    bool GetKeyDown(std::string_view key) const { return down_.count(std::string(key)) != 0; }
    bool GetKey(std::string_view key) const { return held_.count(std::string(key)) != 0; }
    bool GetKeyUp(std::string_view key) const { return up_.count(std::string(key)) != 0; }
    bool AnyKeyDown() const { return !down_.empty(); }
    // Button 0 is the primary pointer (a mouse button or finger 0).
    bool GetMouseButtonDown(int button) const { return button == 0 && pointerDown_; }
    bool GetMouseButton(int button) const { return button == 0 && pointerHeld_; }
    bool GetMouseButtonUp(int button) const { return button == 0 && pointerUp_; }
    // Screen pixels, origin bottom left.
    Vec3 MousePosition() const { return pointer_; }
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    Touch GetTouch(int index) const;
    const std::string& InputString() const { return typed_; }

    // Injection: applied at the start of the next frame.
    void PressKey(std::string key);
    void ReleaseKey(std::string key);
    // Down in the next frame, up in the one after.
    void TapKey(std::string key);
    void PointerDown(Vec2 position);
    void PointerMove(Vec2 position);
    void PointerUp(Vec2 position);
    void TouchBegin(int fingerId, Vec2 position);
    void TouchMove(int fingerId, Vec2 position);
    void TouchEnd(int fingerId, Vec2 position);
    void Type(std::string text);

    // The frame's input step (the world runs it first in the Input phase).
    void BeginFrame();
    void Reset();

private:
    enum class Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, TouchBegin, TouchMove, TouchEnd, Type, NextFrame };
    struct Event {
        Kind kind;
        std::string key;
        Vec2 position;
        int finger = 0;
    };
    std::vector<Event> queue_;
    std::set<std::string> down_, held_, up_;
    bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
    Vec3 pointer_;
    std::vector<Touch> touches_;
    std::string typed_;
};

// A world rectangle that receives pointer presses and releases: the
// components of its object get OnPointerPress / OnPointerRelease.
class Collider2D : public Component {
public:
    Vec2 offset;
    Vec2 size{1, 1};
    // The hit test in world units, on x and y.
    bool Contains(Vec2 world) const;
};

// Components that react to presses on their object's collider derive from it.
class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    virtual void OnPointerPress() {}
    virtual void OnPointerRelease() {}
};

}  // namespace Scene

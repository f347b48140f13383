#pragma once
// The battle room's view, as far as the background message uses it.
// Pending: the room view comes with the battle presentation (only the
// background, the target marker and the bubbles' canvas so far).

#include "client/battle/targetino.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"

#include <functional>
#include <string>

// The exit the hero walks through; dt 2 once the walk has ended.
class FakeExit {
public:
    static inline float dt = 0;
};

// The next room as its stage was prepared.
struct NextRoomInfo {
    int room = 0;
    std::string background;
    bool hasObject = false;
    int usesLeft = 0;
    int bgNum = -1;
};

class RoomController {
public:
    // The room view while one exists.
    static inline RoomController* Instance = nullptr;
    // The background used when the room view starts.
    static inline std::string StartBackground;
    static inline const std::string DefaultBackground = "default";

    std::string currentBackground = DefaultBackground;
    // The marker under the selected unit.
    Targetino target;
    // The room's canvas, parent of the room-event bubbles.
    Scene::Ref<Scene::Node> canvRoot;

    // The first entry of a ", " separated list; the default when empty.
    // Pending the room stage: the next room's row, backgrounds, object and
    // index as prepared, and the walk, which ends at once.
    static inline NextRoomInfo PreparedNext;
    static inline int ObjectsDestroyed = 0;
    static void SetNextRoom(int room, const std::string& background, bool hasObject, int usesLeft, int bgNum) {
        PreparedNext = {room, background, hasObject, usesLeft, bgNum};
    }
    static void Next(const std::function<void()>& done) {
        if (done) done();
    }
    static void DestroyObjects() { ++ObjectsDestroyed; }

    void SetCurrentBackground(const std::string& bg) {
        const std::string first = bg.substr(0, bg.find(", "));
        currentBackground = first.empty() ? DefaultBackground : first;
    }
};

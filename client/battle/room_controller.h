#pragma once
// The battle room's view, as far as the background message uses it.
// Pending: the room view comes with the battle presentation.

#include "client/battle/targetino.h"

#include <string>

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

    // The first entry of a ", " separated list; the default when empty.
    void SetCurrentBackground(const std::string& bg) {
        const std::string first = bg.substr(0, bg.find(", "));
        currentBackground = first.empty() ? DefaultBackground : first;
    }
};

#pragma once
// The UI root's screen switch ("Lobby", "Battle", "Offline", ...).

#include <string>

class CanvasController {
public:
    static void SetScreen(const std::string& screen) { Screen = screen; }
    static inline std::string Screen;
};

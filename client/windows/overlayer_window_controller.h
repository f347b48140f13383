#pragma once
// The full-screen overlay, as far as the battle messages flash it.
// Pending: the overlay window comes with the client shell's windows.

#include <string>
#include <utility>
#include <vector>

namespace Windows {

class OverlayerWindowController {
public:
    // The flashes asked for, oldest first: colour and seconds.
    static inline std::vector<std::pair<std::string, float>> Blinks;

    static void Blink(const std::string& colour, float seconds) { Blinks.emplace_back(colour, seconds); }
};

}  // namespace Windows

#pragma once
// The full-screen overlay: covers the screen while the screen changes and
// flashes it for effects.

#include "client/shell/ui_controller.h"

#include <string>
#include <utility>
#include <vector>

namespace Windows {

class OverlayerWindowView : public WindowView {};
class OverlayerWindowModel : public WindowModel {};

class OverlayerWindowController : public WindowController<OverlayerWindowView, OverlayerWindowModel> {
public:
    // Neither a reset nor a close hides the overlay.
    void Start() override {}
    void SetContent() {}
    void Clear() override {}
    void Close() override {}

    // The flashes asked for, oldest first: colour and seconds.
    static inline std::vector<std::pair<std::string, float>> Blinks;

    static void Blink(const std::string& colour, float seconds) { Blinks.emplace_back(colour, seconds); }
};

}  // namespace Windows

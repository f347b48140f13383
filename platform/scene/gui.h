#pragma once
// The immediate-mode interface pass and screen captures. Nothing is drawn:
// the labels of the last pass and every capture asked for are kept for
// tests (and a renderer) to read.

#include "platform/scene/math.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Scene {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                        LowerCenter, LowerRight };

struct GuiStyle {
    int fontSize = 0;
    Color color = Color(1, 1, 1, 1);
    TextAnchor alignment = TextAnchor::UpperLeft;
};

// One label drawn in a pass; the rectangle is in screen pixels from the
// top left.
struct GuiLabel {
    Rect rect;
    std::string text;
    int fontSize = 0;
    Color color;
    TextAnchor alignment = TextAnchor::UpperLeft;
};

class Gui {
public:
    // Called from a component's OnGUI during the pass.
    static void Label(Rect rect, const std::string& text, const GuiStyle& style);
    // The labels of the last pass, in drawing order.
    static const std::vector<GuiLabel>& Labels();
    // The scene starts each pass with this.
    static void BeginPass();
    static void Reset();
};

class ScreenCapture {
public:
    static constexpr std::size_t Bound = 1000;
    // Asks for a picture of the screen saved under that file name.
    static void CaptureScreenshot(const std::string& fileName);
    // The file names asked for, oldest first (the newest `Bound`).
    static const std::vector<std::string>& Requests();
    static void Reset();
};

}  // namespace Scene

/*
 * Keeps the label list and the screenshot requests in function-local statics, built on first use
 * and shared by all callers. The readers return references to the live lists, so a later pass or
 * reset changes what a holder sees.
 */
#include "platform/scene/gui.h"

namespace Scene {

namespace {

std::vector<GuiLabel>& labels() {
    static std::vector<GuiLabel> all;
    return all;
}

std::vector<std::string>& captures() {
    static std::vector<std::string> all;
    return all;
}

}  // namespace

void Gui::Label(Rect rect, const std::string& text, const GuiStyle& style) {
    labels().push_back({rect, text, style.fontSize, style.color, style.alignment});
}

const std::vector<GuiLabel>& Gui::Labels() { return labels(); }
void Gui::BeginPass() { labels().clear(); }
void Gui::Reset() { labels().clear(); }

void ScreenCapture::CaptureScreenshot(const std::string& fileName) {
    auto& all = captures();
    // At 1000 entries the oldest goes first, so request 1001 drops request 1.
    if (all.size() >= Bound) all.erase(all.begin());
    all.push_back(fileName);
}

const std::vector<std::string>& ScreenCapture::Requests() { return captures(); }
void ScreenCapture::Reset() { captures().clear(); }

}  // namespace Scene

/*
 * Decides from the platform facts whether the process runs without a display, and turns hex text
 * into a Color and wall-clock time into whole Unix seconds.
 */
#include "core/tools.h"

#include "platform/loop/wall_clock.h"

#include <algorithm>
#include <cmath>

Tools::PlatformFacts& Tools::Platform() {
    static PlatformFacts facts;
    return facts;
}

bool Tools::IsHeadless() {
    const auto& facts = Platform();
    if (facts.mobile) return false;
    if (!facts.graphicsDevice) return true;
    return std::any_of(facts.commandLine.begin(), facts.commandLine.end(),
                       [](const std::string& a) { return a == "-batchmode" || a == "-nographics"; });
}

namespace {
void RemoveAll(std::string& text, const std::string& what) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what)) text.erase(at, what.size());
}

int HexByte(const std::string& text, std::size_t at) {
    // A pair missing from short text counts as 0, as does text stoi rejects.
    if (at + 2 > text.size()) return 0;
    try {
        return std::stoi(text.substr(at, 2), nullptr, 16);
    } catch (...) {
        return 0;
    }
}
}  // namespace

Color Tools::HexToColor(const std::optional<std::string>& hex) {
    std::string text = hex.value_or("FFFFFF");
    RemoveAll(text, "0x");
    RemoveAll(text, "#");
    // Only eight digits carry alpha: "#FF8000" gives 1, 0.502, 0 and alpha 1, and a null input
    // becomes opaque white.
    const int alpha = text.size() == 8 ? HexByte(text, 6) : 255;
    return {HexByte(text, 0) / 255.0f, HexByte(text, 2) / 255.0f, HexByte(text, 4) / 255.0f, alpha / 255.0f};
}

// Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
std::int32_t Tools::RoundSeconds(double seconds) { return static_cast<std::int32_t>(std::nearbyint(seconds)); }

std::int32_t Tools::GetCurrentTimestamp() { return RoundSeconds(WallClock::UtcNow()); }

#pragma once
// Role test, colour parsing and Unix time.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color&) const = default;
};

class Tools {
public:
    // False on a mobile platform; otherwise true without a graphics device
    // or with "-batchmode" / "-nographics" on the command line.
    static bool IsHeadless();
    static Color HexToColor(const std::optional<std::string>& hex);
    static Color HexToColor(const char* hex) {
        return HexToColor(hex ? std::optional<std::string>(hex) : std::nullopt);
    }
    static std::int32_t GetCurrentTimestamp();
    // Half-to-even rounding of Unix seconds, the rule GetCurrentTimestamp uses.
    static std::int32_t RoundSeconds(double seconds);

    // The platform facts the role test reads; the command line and tests set them.
    struct PlatformFacts {
        bool mobile = false;
        bool editor = false;  // both roles in one process (host mode)
        bool graphicsDevice = true;
        std::vector<std::string> commandLine;
    };
    static PlatformFacts& Platform();
};

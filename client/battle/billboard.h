#pragma once
// The kinds of floating number the server names in its battle messages.

#include <cstdint>

namespace Billboard {

enum class Type : std::uint8_t {
    None = 0,
    SimpleRed = 10,
    SimpleGreen = 11,
    SimpleBlue = 12,
    SimpleRedShield = 20,
    SimpleBlueShield = 21,
    SimpleMessage = 30,
    CriticalRed = 40,
    CriticalGreen = 41,
    CriticalBlue = 42,
    SmallBlue = 50,
    SmallGreen = 51,
    SmallRed = 52,
    SmallBlueShield = 60,
    SmallRedShield = 61,
    SmallBlueCritical = 70,
    SmallGreenCritical = 71,
    SmallRedCritical = 72,
    SmallBlueUpgrade = 73,
};

}  // namespace Billboard

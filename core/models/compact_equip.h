#pragma once
// The character summary of lists, lobbies and chat.

#include "platform/reflect/reflect.h"

#include <cstdint>

class CompactEquip {
public:
    std::int32_t power = 0;
    std::uint8_t Gender = 0;
    std::uint8_t Beardtype = 0;
    std::uint8_t Facecolor = 0;
    std::uint8_t Facetype = 0;
    std::uint8_t Haircolor = 0;
    std::uint8_t Hairtype = 0;
    std::uint8_t Tatoo = 0;
    std::int32_t level = 0;
    std::int32_t powerAC = 0;

    REFLECT(CompactEquip, "CompactEquip", FIELD(power), FIELD(Gender), FIELD(Beardtype), FIELD(Facecolor),
            FIELD(Facetype), FIELD(Haircolor), FIELD(Hairtype), FIELD(Tatoo), FIELD(level), FIELD(powerAC))
};

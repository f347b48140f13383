/*
 * Holds a flat, reflected summary of one character: worn sets, looks and a few figures, with no
 * pointers to the full record; LoggedCharEvent carries one as equipo.
 */
#pragma once
// The character summary of lists, lobbies and chat.

#include "platform/reflect/reflect.h"

#include <cstdint>
#include <string>

class CompactEquip {
public:
    // Visual set numbers of the worn items.
    std::uint8_t bodySet = 0;
    std::uint8_t bootsSet = 0;
    std::uint8_t handsSet = 0;
    std::uint8_t leftSet = 0;
    std::uint8_t pantsSet = 0;
    std::uint8_t rightSet = 0;
    std::int32_t power = 0;
    // The look fields are one byte here but 32-bit in Models::Character, so a value must stay
    // within 0 to 255: 256 would turn into 0.
    std::uint8_t Gender = 0;
    std::uint8_t Beardtype = 0;
    std::uint8_t Facecolor = 0;
    std::uint8_t Facetype = 0;
    std::uint8_t Haircolor = 0;
    std::uint8_t Hairtype = 0;
    std::uint8_t Tatoo = 0;
    std::int32_t level = 0;
    std::int32_t powerAC = 0;
    std::int32_t Class = 0;  // class definition ID; 10 is the knight
    std::int32_t place = 0;
    std::string name;
    std::int32_t delta = 0;
    std::int32_t charid = 0;
    Sys::DateTime lastlogin;

    // Lists the fields in declaration order; a new field needs its own entry to be reflected.
    REFLECT(CompactEquip, "CompactEquip", FIELD(bodySet), FIELD(bootsSet), FIELD(handsSet), FIELD(leftSet),
            FIELD(pantsSet), FIELD(rightSet), FIELD(power), FIELD(Gender), FIELD(Beardtype), FIELD(Facecolor),
            FIELD(Facetype), FIELD(Haircolor), FIELD(Hairtype), FIELD(Tatoo), FIELD(level), FIELD(powerAC),
            FIELD(Class), FIELD(place), FIELD(name), FIELD(delta), FIELD(charid), FIELD(lastlogin))
};

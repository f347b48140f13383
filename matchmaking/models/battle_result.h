/*
 * Holds both sides of a finished duel in parallel char1 and char2 fields, together with its time
 * and outcome. Since res is told from character 1's side, swapping the sides means swapping each
 * pair and also turning 0 into 1 or 1 into 0.
 */
#pragma once
// One row of the duel history.

#include "core/models/compact_equip.h"
#include "platform/reflect/reflect.h"

#include <cstdint>
#include <string>

namespace Models {

class BattleResult {
public:
    std::int32_t id = 0;
    std::int32_t char1_id = 0;
    std::string char1_name;
    std::int32_t char2_id = 0;
    std::string char2_name;
    std::string char1_ava;
    std::string char2_ava;
    Sys::DateTime tm;
    // 0: character 1 lost to character 2; 1: character 1 won; 2: settled.
    std::int32_t res = 0;
    std::int32_t char1_class = 0;
    std::int32_t char2_class = 0;
    std::int32_t char1_power = 0;
    std::int32_t char2_power = 0;
    std::int32_t char1_level = 0;
    std::int32_t char2_level = 0;
    std::int32_t trynum = 0;
    // Null until assigned, unlike the fields above.
    std::shared_ptr<CompactEquip> equipo;

    // A new field has to be listed here too, or reflection does not see it.
    REFLECT(BattleResult, "Models.BattleResult", FIELD(id), FIELD(char1_id), FIELD(char1_name), FIELD(char2_id),
            FIELD(char2_name), FIELD(char1_ava), FIELD(char2_ava), FIELD(tm), FIELD(res), FIELD(char1_class),
            FIELD(char2_class), FIELD(char1_power), FIELD(char2_power), FIELD(char1_level), FIELD(char2_level),
            FIELD(trynum), FIELD(equipo))
};

}  // namespace Models

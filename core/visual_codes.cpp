/*
 * Builds one constant table per enumeration from the header's lists and answers every lookup, by
 * value, name or byte, with a linear scan of it. Enumerators and names come from the same list
 * entry, so they cannot drift apart.
 */
#include "core/visual_codes.h"

#include <array>
#include <utility>

namespace VisualCodes {

namespace {

template <class E>
struct Table;

// The E here is the alias inside each Table specialisation, so this macro works only within one.
#define VISUAL_CODE_ENTRY(name, value) std::pair<E, std::string_view>{E::name, #name},
#define VISUAL_CODE_TABLE(Enum, LIST)                                \
    template <>                                                      \
    struct Table<Enum> {                                             \
        using E = Enum;                                              \
        static constexpr std::array entries{LIST(VISUAL_CODE_ENTRY)}; \
    };
// A new enumeration needs a table here, a Name overload and an instance at the end.
VISUAL_CODE_TABLE(Animations, VISUAL_ANIMATIONS)
VISUAL_CODE_TABLE(Projectiles, VISUAL_PROJECTILES)
VISUAL_CODE_TABLE(SpineEffects, VISUAL_SPINE_EFFECTS)
VISUAL_CODE_TABLE(FloorSpineEffects, VISUAL_FLOOR_SPINE_EFFECTS)
VISUAL_CODE_TABLE(ParticleEffects, VISUAL_PARTICLE_EFFECTS)
VISUAL_CODE_TABLE(AreaSpineEffects, VISUAL_AREA_SPINE_EFFECTS)
VISUAL_CODE_TABLE(MockSkillState, VISUAL_MOCK_SKILL_STATES)
VISUAL_CODE_TABLE(BillboardType, VISUAL_BILLBOARD_TYPES)
#undef VISUAL_CODE_TABLE
#undef VISUAL_CODE_ENTRY

template <class E>
std::string_view Lookup(E value) {
    for (const auto& [v, name] : Table<E>::entries)
        if (v == value) return name;
    // The empty view is what Known in the header tests for.
    return {};
}

}  // namespace

std::string_view Name(Animations value) { return Lookup(value); }
std::string_view Name(Projectiles value) { return Lookup(value); }
std::string_view Name(SpineEffects value) { return Lookup(value); }
std::string_view Name(FloorSpineEffects value) { return Lookup(value); }
std::string_view Name(ParticleEffects value) { return Lookup(value); }
std::string_view Name(AreaSpineEffects value) { return Lookup(value); }
std::string_view Name(MockSkillState value) { return Lookup(value); }
std::string_view Name(BillboardType value) { return Lookup(value); }

template <class E>
std::optional<E> FromName(std::string_view name) {
    for (const auto& [v, n] : Table<E>::entries)
        if (n == name) return v;
    return std::nullopt;
}

template <class E>
std::optional<E> FromByte(int byte) {
    // The int is compared unnarrowed, so 256 cannot wrap to 0. For BillboardType, 10 gives
    // SimpleRed and 13 gives none.
    for (const auto& [v, n] : Table<E>::entries)
        if (static_cast<int>(v) == byte) return v;
    return std::nullopt;
}

// The templates are defined in this source, so other sources can link only against the instances
// listed here.
#define VISUAL_CODE_INSTANCES(E)                              \
    template std::optional<E> FromName<E>(std::string_view); \
    template std::optional<E> FromByte<E>(int);
VISUAL_CODE_INSTANCES(Animations)
VISUAL_CODE_INSTANCES(Projectiles)
VISUAL_CODE_INSTANCES(SpineEffects)
VISUAL_CODE_INSTANCES(FloorSpineEffects)
VISUAL_CODE_INSTANCES(ParticleEffects)
VISUAL_CODE_INSTANCES(AreaSpineEffects)
VISUAL_CODE_INSTANCES(MockSkillState)
VISUAL_CODE_INSTANCES(BillboardType)
#undef VISUAL_CODE_INSTANCES

}  // namespace VisualCodes

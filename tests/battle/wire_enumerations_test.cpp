// Every enumeration that a registered class carries over the wire has the
// underlying type its peers write: the reader demands an exact match, so a
// wider or narrower one refuses every message of a peer.

#include "platform/reflect/reflect.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

using Reflect::Kind;

// Records each enumeration reachable from a type, following element and key types, so one used as
// the key of a container is found too. The shared set of visited types also ends the recursion for
// a type that contains itself.
void Collect(const Reflect::TypeInfo& type, std::map<std::string, Kind>& found, std::set<const void*>& seen) {
    if (!seen.insert(&type).second) return;
    if (const auto* info = type.Enum()) found[info->fullName] = info->underlying;
    if (type.element) Collect(*type.element, found, seen);
    if (type.key) Collect(*type.key, found, seen);
}

TEST(WireEnumerations, EachTravelsOverTheWidthItsPeersUse) {
    const std::map<std::string, Kind> widths = {
        {"Managers.Battles+BattleType", Kind::Byte},
        {"Definitions.AttributeCode", Kind::Byte},
        {"Definitions.CombatAttributeCode", Kind::Int16},
        {"Definitions.DamageCode", Kind::Byte},
        {"Definitions.ElementCode", Kind::Byte},
        {"Definitions.TargetCode", Kind::Byte},
        {"Definitions.SkillUsersCode", Kind::Int32},
        {"Definitions.Attribute+AttributeType", Kind::Byte},
        {"AchievementType", Kind::Byte},
        {"BattleTriggerType", Kind::Byte},
        {"Entites.ImprovmentType", Kind::Byte},
        {"Models.Tags", Kind::Int32},
        {"Managers.RatingType", Kind::Int32},
    };
    std::map<std::string, Kind> found;
    std::set<const void*> seen;
    // Collect does not enter the fields of a class, which is why every registered class is gone
    // through here.
    for (const auto* info : Reflect::AllClasses())
        for (const auto& field : info->fields) Collect(field.Type(), found, seen);
    // Without this an empty registry would pass, as the loop below would have nothing to compare.
    ASSERT_TRUE(found.count("Managers.Battles+BattleType")) << "the queue command carries it";
    for (const auto& [name, kind] : found) {
        auto expected = widths.find(name);
        // An enumeration new to the wire fails until its width is listed; a listed one that is not
        // found is no failure.
        if (expected == widths.end()) {
            ADD_FAILURE() << name << " travels but has no width in the table";
            continue;
        }
        EXPECT_EQ(static_cast<int>(kind), static_cast<int>(expected->second)) << name;
    }
}

}  // namespace

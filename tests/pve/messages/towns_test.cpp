/*
 * Checks which index ReceiveTownEvent::Shown picks from a town's list of holders, built here from
 * rows of name and power.
 */
#include "core/models/compact_equip.h"
#include "pve/messages/towns.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::shared_ptr<CompactEquip>> Holders(std::vector<std::pair<std::string, int>> rows) {
    std::vector<std::shared_ptr<CompactEquip>> units;
    for (auto& [name, power] : rows) {
        auto unit = std::make_shared<CompactEquip>();
        unit->name = name;
        unit->power = power;
        units.push_back(unit);
    }
    return units;
}

TEST(TownHolders, TheMapShowsTheStrongestOrTheSignedInHolder) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> holders;
        std::string me;
        int shown;
    };
    const Case cases[] = {
        {"the first of two strongest", {{"a", 100}, {"b", 300}, {"c", 300}}, "", 1},
        {"the signed-in holder", {{"a", 100}, {"b", 300}, {"c", 300}}, "a", 0},
        {"the last signed-in repeat", {{"a", 100}, {"a", 50}, {"c", 300}}, "a", 1},
        {"a stranger signed in", {{"a", 100}, {"b", 300}, {"c", 200}}, "z", 1},
        {"two holders", {{"a", 500}, {"b", 300}}, "", 0},
        {"none", {}, "a", -1},
    };
    // With powers 100, 300, 300 and nobody signed in, the first 300 wins, index 1. A signed-in "a"
    // found at 0 and 1 gives the later index 1, though its power is just 50. An empty list gives
    // -1.
    for (const auto& c : cases) EXPECT_EQ(ReceiveTownEvent::Shown(Holders(c.holders), c.me), c.shown) << c.name;
}

}  // namespace

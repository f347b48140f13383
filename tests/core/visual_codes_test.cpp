/*
 * Checks the tables that tie byte values to names, in both directions. A walk over the numbers 0
 * to 255 collects the named values of one enum and tests each name's round trip on the way; the
 * first test compares the collected pairs with expected counts, samples and last values. The
 * second test probes numbers that lie in gaps or past the end. The static asserts hold the client
 * and server types to the same enums at compile time.
 */
#include "core/visual_codes.h"

#include "battle/messages/show_messages.h"
#include "battle/messages/unit_messages.h"
#include "client/battle/billboard.h"
#include "client/battle/visualizers.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace VisualCodes;

// Every number from 0 to 255 that names a value: its name, and the value
// the name reads back as.
template <class E>
std::vector<std::pair<int, std::string>> Walk() {
    std::vector<std::pair<int, std::string>> out;
    for (int byte = 0; byte < 256; ++byte) {
        const auto value = FromByte<E>(byte);
        if (!value) {
            // The cast skips FromByte's check, so Name meets a number outside the table and must
            // answer with an empty text.
            EXPECT_TRUE(Name(static_cast<E>(byte)).empty()) << byte;
            continue;
        }
        const std::string name(Name(*value));
        EXPECT_FALSE(name.empty()) << byte;
        // If two numbers shared a name, FromName could give back only one of them and this would
        // fail for the other, so names are also unique within a table.
        EXPECT_EQ(FromName<E>(name), value) << name;
        out.emplace_back(byte, name);
    }
    return out;
}

// The server's messages and the client's scene name each byte through the
// one table.
static_assert(std::is_same_v<Managers::Visualizers::Animations, Animations>);
static_assert(std::is_same_v<Managers::Visualizers::AreaSpineEffects, AreaSpineEffects>);
static_assert(std::is_same_v<Billboard::Type, BillboardType>);
static_assert(std::is_same_v<decltype(SetUnitAnimationFields::Animation), Animations>);
static_assert(std::is_same_v<decltype(BillboardTextUnitEvent::Type), BillboardType>);
static_assert(sizeof(Animations) == 1 && sizeof(BillboardType) == 1);

}  // namespace

TEST(VisualCodes, EveryValueHasItsExactNameAndBack) {
    struct Case {
        const char* table;
        std::vector<std::pair<int, std::string>> values;
        std::size_t count;
        std::vector<std::pair<int, std::string>> samples;
        int lastValue;
    };
    const std::vector<Case> cases{
        {"Animations", Walk<Animations>(), 72,
         {{0, "None"}, {5, "Idle"}, {19, "ChainsOfPain"}, {44, "ChainOfPain"}, {57, "Cust"}, {63, "Landing"}, {71, "SeaOfAnger"}},
         71},
        {"Projectiles", Walk<Projectiles>(), 37, {{7, "Coin"}, {21, "Suriken"}, {36, "SpearOfWrath"}}, 36},
        {"SpineEffects", Walk<SpineEffects>(), 18, {{0, "blood01"}, {15, "light_sword_effect"}, {17, "ice_landing"}}, 17},
        {"FloorSpineEffects", Walk<FloorSpineEffects>(), 13, {{4, "ice01"}, {8, "cage01"}, {12, "mosquito02"}}, 12},
        {"ParticleEffects", Walk<ParticleEffects>(), 17, {{5, "GiftOfDark"}, {14, "Victim"}, {16, "SpearOfWrath"}}, 16},
        {"AreaSpineEffects", Walk<AreaSpineEffects>(), 11, {{5, "Pictogramm"}, {7, "EarthQuake"}, {10, "RoomSpike"}}, 10},
        {"MockSkillState", Walk<MockSkillState>(), 6, {{0, "Init"}, {5, "Final"}}, 5},
        {"Billboard::Type", Walk<BillboardType>(), 19,
         {{0, "None"}, {30, "SimpleMessage"}, {72, "SmallRedCritical"}, {73, "SmallBlueUpgrade"}}, 73},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // Count and last value together show gaps: 72 animations ending at 71 fill 0 to 71
        // completely, while 19 billboard types ending at 73 leave holes.
        EXPECT_EQ(c.values.size(), c.count);
        EXPECT_EQ(c.values.back().first, c.lastValue);
        for (const auto& sample : c.samples) {
            // Number and name are searched as a pair, so a name that moved to another number fails
            // even when the count still fits.
            EXPECT_NE(std::find(c.values.begin(), c.values.end(), sample), c.values.end()) << sample.second;
        }
    }
    // Names are exact: no other spelling reads back.
    EXPECT_FALSE(FromName<Animations>("idle"));
    EXPECT_FALSE(FromName<Projectiles>("Shuriken"));
    EXPECT_FALSE(FromName<Projectiles>("Experience"));
}

TEST(VisualCodes, NumbersBetweenTheKindsNameNothing) {
    // The last two, 74 and 255, lie past the highest billboard type, 73; the others fall between
    // used numbers.
    for (int byte : {1, 9, 13, 19, 22, 31, 43, 53, 62, 69, 74, 255}) {
        SCOPED_TRACE(byte);
        EXPECT_FALSE(FromByte<BillboardType>(byte));
        EXPECT_TRUE(Name(static_cast<BillboardType>(byte)).empty());
        EXPECT_FALSE(Known(static_cast<BillboardType>(byte)));
    }
    EXPECT_FALSE(FromByte<Animations>(72));
    EXPECT_FALSE(FromByte<SpineEffects>(18));
    EXPECT_TRUE(Name(static_cast<Projectiles>(37)).empty());
}

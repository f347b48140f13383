/*
 * Pins down how JSON text becomes a DefinitionsHolder, with no server or registered manager
 * involved. The tests pass small documents to Managers::Definitions::Load and look at the
 * resulting records, or at the log when loading is refused. Names of lists, members and
 * enumeration values may differ in case, and unknown members are skipped, but one value that
 * cannot be converted costs the whole document.
 */
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "platform/json/json.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

using Definitions::AttributeCode;

namespace {

// Gives null when the document cannot be read, so callers check the pointer before they use a
// record.
std::shared_ptr<Models::DefinitionsHolder> Read(const std::string& text) {
    return Managers::Definitions::Load(text);
}

}  // namespace

// The three spellings must fill the same list. Tier is checked as well as the size, because a
// record could be added without its members being bound.
TEST(DefinitionsDocument, ListNamesMatchExactlyThenIgnoringCase) {
    for (const char* name : {"ItemTypes", "itemtypes", "ITEMTYPES"}) {
        auto h = Read(std::string(R"({")") + name + R"(": [{"ID": 7, "Tier": 3}]})");
        ASSERT_TRUE(h) << name;
        ASSERT_EQ(h->ItemTypes.size(), 1u) << name;
        EXPECT_EQ(h->ItemTypes[0].Tier, 3) << name;
    }
    // Members the holder lacks are skipped; lists left out stay empty.
    auto h = Read(R"({"NoSuchList": [1, 2], "Loading": true})");
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->Loading);
    EXPECT_TRUE(h->Skills.empty());
}

TEST(DefinitionsDocument, EnumerationsByNameOrNumber) {
    // Names and numbers may be mixed, even within one list: "Leader" and 3 together give Leader
    // and Enemies. Case is ignored in values too ("battle", "point"), but an underscore counts:
    // "_strength" is 12 while "Strength" is 13.
    auto h = Read(R"({"BattleTriggers": [{"ID": 1, "Type": "room_cleared"}, {"ID": 2, "Type": 2}],
                      "Attributes": [{"ID": 1, "Key": "_strength", "Type": "battle"}, {"ID": 2, "Key": "Strength"},
                                     {"ID": 3, "Key": 72}],
                      "MapLevelEffects": [{"ID": 1, "AllowUsers": ["Leader", 3], "Targets": ["point"]}]})");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->BattleTriggers[0].Type, BattleTriggerType::room_cleared);
    EXPECT_EQ(h->BattleTriggers[1].Type, BattleTriggerType::room_cleared);
    EXPECT_EQ(static_cast<int>(h->Attributes[0].Key), 12);
    EXPECT_EQ(h->Attributes[0].Type, Definitions::Attribute::AttributeType::Battle);
    EXPECT_EQ(static_cast<int>(h->Attributes[1].Key), 13);
    EXPECT_EQ(h->Attributes[2].Key, AttributeCode::Fix);
    EXPECT_EQ(h->MapLevelEffects[0].AllowUsers,
              (std::vector<Definitions::SkillUsersCode>{Definitions::SkillUsersCode::Leader,
                                                        Definitions::SkillUsersCode::Enemies}));
    EXPECT_EQ(h->MapLevelEffects[0].Targets, (std::vector<Definitions::TargetCode>{Definitions::TargetCode::Point}));
}

// The width of an enumeration limits which numbers a document may hold. AttributeCode has one
// byte, so 72 is read, while 256 needs a ninth bit and makes the load fail. Changing an underlying
// type therefore changes which documents are accepted, and the static_asserts stop such a change
// at compile time.
TEST(DefinitionsDocument, EnumerationWidths) {
    static_assert(sizeof(Definitions::AttributeCode) == 1);
    static_assert(sizeof(Definitions::CombatAttributeCode) == 2);
    static_assert(std::is_signed_v<std::underlying_type_t<Definitions::CombatAttributeCode>>);
    static_assert(sizeof(Definitions::SkillUsersCode) == 4);
    static_assert(sizeof(Definitions::DamageCode) == 1 && sizeof(Definitions::ElementCode) == 1 &&
                  sizeof(Definitions::TargetCode) == 1 && sizeof(AchievementType) == 1 &&
                  sizeof(BattleTriggerType) == 1 && sizeof(Definitions::Attribute::AttributeType) == 1);
    // The null pointer is never read; its type alone selects the overload for the enumeration. The
    // 73 entries end with Fix at 72, so adding a value means updating these numbers.
    auto& codes = ReflectEnum(static_cast<AttributeCode*>(nullptr));
    ASSERT_EQ(codes.values.size(), 73u);
    EXPECT_EQ(codes.values.back(), (std::pair<std::string, std::int64_t>{"Fix", 72}));
    EXPECT_EQ(codes.ValueOf("Right_Hand"), 58);
    EXPECT_EQ(codes.ValueOf("dophealth"), 71);
    auto& combat = ReflectEnum(static_cast<Definitions::CombatAttributeCode*>(nullptr));
    EXPECT_EQ(combat.values.size(), 28u);
    EXPECT_EQ(combat.ValueOf("FreezeEffectPenaltyDuration"), 27);
    EXPECT_EQ(ReflectEnum(static_cast<BattleTriggerType*>(nullptr)).ValueOf("object_use_all"), 11);
    // An enumeration number past the underlying width cannot be read.
    EXPECT_FALSE(Read(R"({"Attributes": [{"ID": 1, "Key": 256}]})"));
}

TEST(DefinitionsDocument, OwnIdsComputedTextsAndDecimals) {
    auto h = Read(R"({"Achievements": [{"ID": 101, "Name": "ignored", "Type": "epic"}],
                      "VipProducts": [{"id": 4, "Mark": "Popular"}],
                      "ItemTypes": [{"ID": 89, "Name": "Not the name", "Description": "nor this"}],
                      "Configs": [{"ID": 1, "Code": "x", "Value": 2.75}, {"ID": 2, "Value": -3.9}],
                      "ShankChances": {"ChanceUp0": 0.7, "chanceup1": 0.2}})");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->Achievements[0].ID, 101);
    // Achievement declares an ID of its own that hides the inherited one. The cast reaches the
    // hidden member, which the reader leaves at 0 while the own one receives 101.
    EXPECT_EQ(static_cast<const Definitions::Definition&>(h->Achievements[0]).ID, 0);
    EXPECT_EQ(h->Achievements[0].Type, AchievementType::epic);
    EXPECT_EQ(h->VipProducts[0].ID, 4);
    // The inherited ID stays 0, so list lookups by ID never find these records.
    EXPECT_EQ(h->VipProducts.Get(4), nullptr);
    // Int() cuts towards zero: 2.75 gives 2 and -3.9 gives -3, where rounding down would give -4.
    EXPECT_EQ(h->Configs[0].Int(), 2);
    EXPECT_FLOAT_EQ(h->Configs[0].Float(), 2.75f);
    EXPECT_EQ(h->Configs[1].Int(), -3);
    EXPECT_FLOAT_EQ(h->ShankChances.ChanceUp1, 0.2f);
}

TEST(DefinitionsDocument, OneBadValueFailsTheDocumentAndNamesWhere) {
    // A message names the list, the zero-based record, its ID and the path to the member, as far
    // as these apply. In the second case "mapRooms" is reported under the holder's spelling
    // MapRooms, and [0] is the position within RoomWaves. ShankChances is a single object, so its
    // message has no record. A list given as an object fails before any record is reached.
    struct Case {
        const char* document;
        const char* logged;
    } cases[] = {
        {R"({"Skills": [{"ID": 1}, {"ID": 40, "Cooldown": "soon"}]})",
         "Definitions: cannot read Skills, record 1 (ID 40), member Cooldown: cannot convert \"soon\" to System.Single"},
        {R"({"mapRooms": [{"ID": 3, "RoomWaves": [{"Order": 1, "Wave": [2]}]}]})",
         "Definitions: cannot read MapRooms, record 0 (ID 3), member RoomWaves[0].Wave: cannot convert [2] to System.Int32"},
        {R"({"BattleTriggers": [{"ID": 9, "Type": "room_clear"}]})",
         "Definitions: cannot read BattleTriggers, record 0 (ID 9), member Type: cannot convert \"room_clear\" to BattleTriggerType"},
        {R"({"ShankChances": {"ChanceUp0": true}})",
         "Definitions: cannot read ShankChances, member ChanceUp0: cannot convert true to System.Single"},
        {R"({"Skills": {"ID": 1}})", "Definitions: cannot read Skills: cannot convert {\"ID\":1} to System.Collections.Generic.List`1"},
        {R"([1, 2])", "Definitions: the document is not a JSON object"},
    };
    for (auto& c : cases) {
        Log::Capture capture;
        EXPECT_FALSE(Read(c.document)) << c.document;
        // The last log line is printed on failure to show what was said instead; the check for
        // emptiness comes first because back() needs at least one line.
        EXPECT_TRUE(capture.Contains(c.logged)) << c.document << "\n" << (capture.Lines().empty() ? "" : capture.Lines().back());
    }
    Log::Capture capture;
    EXPECT_FALSE(Read("{\"Skills\": ["));
    ASSERT_EQ(capture.Lines().size(), 1u);
    // Compares the beginning only, since the rest is the detail of the syntax error. rfind with
    // position 0 can match nowhere but at the start.
    EXPECT_EQ(capture.Lines()[0].rfind("Definitions: the document is not JSON: ", 0), 0u);
}

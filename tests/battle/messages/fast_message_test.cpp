/*
 * Checks the fast messages without a network: their identifiers, their exact bytes, their defaults
 * and the conversions in their constructors. Every message class has one Serialize routine that
 * visits its fields in wire order, and the tests pass their own visitors to it: FieldText turns
 * the fields into text and Filler writes test values into them. Decoded goes the other way, from a
 * frame with its two identifier bytes to a message. Some tests compare with bytes written out by
 * hand, while others walk the whole catalogue, so a newly added class is covered by those without
 * further code.
 */
#include "battle/messages/catalogue.h"

#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads a message's fields through its own Serialize routine: as text, one
// entry per field, in wire order.
class FieldText {
public:
    // The texts gathered so far; a field's index here is its place on the wire.
    std::vector<std::string> fields;

    template <class T>
    void Int16(const T& v) { fields.push_back(std::to_string(v)); }
    template <class T>
    void Byte(const T& v) { fields.push_back(std::to_string(static_cast<int>(v))); }
    void Bool(bool v) { fields.push_back(v ? "true" : "false"); }
    void Float(float v) { fields.push_back(fmt::format("{}", v)); }
    void PackedInt(std::int32_t v) { fields.push_back(std::to_string(v)); }
    // Stays in wire units: a position of -1.5 reads "-150".
    void Hundredths(std::int16_t v) { fields.push_back(std::to_string(v)); }
};

// Gives every field a distinct value that is no default.
class Filler {
public:
    // Moves on with every field, so two fields swapped between writing and reading show up as a
    // difference.
    int next = 1;

    // The first field gets -293. Negative values also bring the sign bit into the test.
    void Int16(std::int16_t& v) { v = static_cast<std::int16_t>(-300 * next++ + 7); }
    template <class E>
    void Byte(E& v) { v = static_cast<E>(200 + next++); }
    void Bool(bool& v) {
        v = true;
        ++next;
    }
    // Multiples of a quarter, such as -1001.75 for the first field, are exact in a float, so the
    // comparison after decoding can be exact too.
    void Float(float& v) { v = -1.25f * static_cast<float>(next++) - 1000.5f; }
    // Starts at -70003, beyond 16 bits, so a value cut to a short would not survive.
    void PackedInt(std::int32_t& v) { v = -70000 * next++ - 3; }
    void Hundredths(std::int16_t& v) { v = static_cast<std::int16_t>(12345 - next++); }
};

// Works on a const message, since FieldText takes its fields by value or const reference.
template <class M>
std::vector<std::string> Fields(const M& m) {
    FieldText text;
    M::Serialize(text, m);
    return text.fields;
}

// Takes a whole frame, identifier included, and checks it before reading the body. The low byte
// comes first: 0xCE, 0xE7 is 0xE7CE, or 59342. Callers must pass at least those two bytes, as the
// size check reports but does not stop.
template <class M>
M Decoded(const Bytes& frame) {
    M m;
    EXPECT_GE(frame.size(), 2u);
    EXPECT_EQ(frame[0] | (frame[1] << 8), M::MessageId);
    EXPECT_TRUE(FastMessages::Read(std::span<const std::uint8_t>(frame).subspan(2), m)) << M::TypeName;
    return m;
}

// Takes ints, so that literals such as 0xFF and loop variables can stand in the braces without a
// narrowing error.
Bytes Hex(std::initializer_list<int> bytes) {
    Bytes out;
    for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

Bytes FloatBytes(float v) {
    Bytes out;
    // The bytes come from the writer itself, so a vector built with this settles where the float
    // stands in the frame and not how a float is laid out.
    Wire::Writer(out).Float(v);
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST(FastMessages, IdentifiersMatchTheCatalogue) {
    struct Row {
        std::string_view name;
        std::uint16_t id;
    };
    static constexpr Row expected[] = {
        {"BillboardTextUnitEvent", 49345}, {"ChangeHealthUnitEvent", 58067}, {"ChangeHealthUnitEvent_Time", 26841},
        {"FlipUnitEvent", 37554}, {"FlipUnitEvent_Face", 20458}, {"FreezeSkillEvent", 48887},
        {"FreezeSkillEvent_Item", 43899}, {"FreezeSkillEvent_Room", 45379}, {"HideChainEvent", 41778},
        {"HideConsumablesEvent", 14883}, {"ImmortalUnitEvent", 9388}, {"ImmortalUnitEvent_Cancel", 39309},
        {"InterruptedUnitEvent", 6667}, {"InterruptedUnitEvent_No", 5269}, {"InterruptedUnitEvent_Stop", 43478},
        {"InvertEvent", 23501}, {"InvertEvent_Invert", 15528}, {"MarkSkillEvent", 24941}, {"MoveUnitEvent", 59342},
        {"MoveUnitEvent_Flight", 49697}, {"MoveUnitEvent_Jump", 59935}, {"MoveUnitEvent_Run", 49786},
        {"SetUnitAnimationEvent", 41029}, {"SetUnitAnimationEvent_Loop", 46718}, {"ShakeScreenEvent", 13535},
        {"ShowAreaEffectEvent", 63080}, {"ShowAreaEffectEvent_Flip", 63492}, {"ShowAsGhost", 38697},
        {"ShowCastBarUnitEvent", 13654}, {"ShowChainEvent", 62253}, {"ShowConnectionEvent", 35848},
        {"ShowConsumableEvent", 38819}, {"ShowDamageOfTimeUnitEvent", 13263}, {"ShowGlobalCooldownEvent", 2744},
        {"ShowProjectileEvent", 28637}, {"ShowSkillEvent", 47517}, {"ShowUnitVisualEffectEvent", 20401},
        {"ShowUnitVisualEffectEvent_Face", 55883}, {"ShowUnitVisualEffectEvent_Hide", 57648},
        {"ShowUnitVisualEffectEvent_Show", 57067}, {"SkillRechargeEvent", 2521}, {"UseConsumableEvent", 33255},
        {"UseSkillEvent", 29913}, {"UseSkillEvent_Room", 22689},
    };
    // A message added to the catalogue without a row here stops the build.
    static_assert(std::size(expected) == FastMessages::Catalogue.size());
    // Rows are compared by position, so the table must keep the catalogue's order, which is by
    // name.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(FastMessages::Catalogue[i].name, expected[i].name);
        EXPECT_EQ(FastMessages::Catalogue[i].id, expected[i].id) << expected[i].name;
        // The build-time rule agrees with the run-time one over UTF-16.
        EXPECT_EQ(Wire::MessageId(expected[i].name), expected[i].id) << expected[i].name;
    }
    // These two are not in the catalogue table and are checked by themselves.
    EXPECT_EQ(CommandMessage::MessageId, 22067);
    EXPECT_EQ(EventMessage::MessageId, 52676);
    EXPECT_EQ(ShowAsGhost::MessageId, 38697);
}

TEST(FastMessages, ByteVectorsEncodeAndDecode) {
    struct Case {
        const char* name;
        Bytes frame;      // what the message encodes to
        Bytes expected;   // the catalogue's bytes
        // The decoded message's fields, encoded again, match too.
        std::vector<std::string> fields;
    };
    std::vector<Case> cases;
    // Checks the decoding at once and leaves the encoding to the loop at the end. It decodes the
    // expected bytes and not the message's own frame, so a mistake made alike in writing and
    // reading can't hide.
    auto add = [&cases](const char* name, const auto& message, Bytes expected, std::vector<std::string> fields) {
        cases.push_back({name, message.Frame(), std::move(expected), std::move(fields)});
        using M = std::decay_t<decltype(message)>;
        const M back = Decoded<M>(cases.back().expected);
        EXPECT_EQ(Fields(back), cases.back().fields) << name;
        EXPECT_EQ(back.Frame(), cases.back().expected) << name;
    };
    // 1500 is doubled by the zigzag step to 3000; 3000 - 2288 = 712 = 0x02C8, hence F9 02 C8. 250
    // becomes 500; 500 - 240 = 260 = 0x0104, hence F2 04.
    add("health 1500/250/0", ChangeHealthUnitEvent(3, 1500, 250, 0),
        Hex({0xD3, 0xE2, 0x03, 0x00, 0xF9, 0x02, 0xC8, 0xF2, 0x04, 0x00, 0x00}), {"3", "1500", "250", "0"});
    add("health 1200/300/0", ChangeHealthUnitEvent(3, 1200, 300, 0),
        Hex({0xD3, 0xE2, 0x03, 0x00, 0xF9, 0x00, 0x70, 0xF2, 0x68, 0x00, 0x00}), {"3", "1200", "300", "0"});
    add("shake", ShakeScreenEvent(), Hex({0xDF, 0x34}), {});
    // Positions and time travel as hundredths, low byte first: -1.5 is -150, or FF6A, written 6A
    // FF.
    add("move", MoveUnitEvent(5, -1.5f, 0.25f, 0.4f), Hex({0xCE, 0xE7, 0x05, 0x00, 0x6A, 0xFF, 0x19, 0x00, 0x28, 0x00}),
        {"5", "-150", "25", "40"});
    // The wire order differs from the constructor's: both floats come first, then the skill and
    // the flag. These times are full floats, unlike the consumable's below, which are hundredths.
    add("use skill, float times", UseSkillEvent(7, 0.25f, 4.5f, false),
        Concat({Hex({0xD9, 0x74}), FloatBytes(0.25f), FloatBytes(4.5f), Hex({0x07, 0x00, 0x00})}),
        {"0.25", "4.5", "7", "false"});
    add("consumable of 7.5 s", UseConsumableEvent(2, 0.0f, 7.5f, 4),
        Hex({0xE7, 0x81, 0x00, 0x00, 0xEE, 0x02, 0x02, 0x00, 0x04, 0x00}), {"0", "750", "2", "4"});
    add("freeze of 1.5 s", FreezeSkillEvent(11, 1.5f), Hex({0xF7, 0xBE, 0x0B, 0x00, 0x96, 0x00}), {"11", "150"});
    add("item freeze of 1.5 s", FreezeSkillEvent_Item(3, 1.5f), Hex({0x7B, 0xAB, 0x03, 0x00, 0x96, 0x00}),
        {"3", "150"});
    // 12.5 hundredths lie halfway and go to the even 12.
    add("room freeze of 0.125 s", FreezeSkillEvent_Room(4, 0.125f), Hex({0x43, 0xB1, 0x04, 0x00, 0x0C, 0x00}),
        {"4", "12"});
    add("position -3.25", ShowCastBarUnitEvent(1, -3.25f), Hex({0x56, 0x35, 0x01, 0x00, 0xBB, 0xFE}), {"1", "-325"});
    add("hide consumables", HideConsumablesEvent(), Hex({0x23, 0x3A}), {});
    add("invert", InvertEvent(), Hex({0xCD, 0x5B}), {});
    add("invert, inverted", InvertEvent_Invert(), Hex({0xA8, 0x3C}), {});
    for (const Case& c : cases) EXPECT_EQ(c.frame, c.expected) << c.name;
}

TEST(FastMessages, PackedIntegersAndHundredthsFollowTheFormat) {
    // Signed values go through the zigzag step, unsigned ones straight to
    // the variable-length form.
    struct Packed {
        bool zigzag;
        std::int64_t value;
        Bytes bytes;
    };
    // The rows sit on both sides of each change of length. Up to 240 a value is one byte, up to
    // 2287 two, and up to 67823 three, starting with F9 and then the high byte first. Above that
    // come a marker and the plain bytes, low byte first: -100000 becomes 199999 = 0x030D3F,
    // written FA 3F 0D 03.
    const std::vector<Packed> packed{
        {true, 0, Hex({0x00})},
        {true, 1, Hex({0x02})},
        {true, -1, Hex({0x01})},
        {true, 120, Hex({0xF0})},
        {true, 121, Hex({0xF1, 0x02})},
        {true, 1000, Hex({0xF7, 0xE0})},
        {true, 1500, Hex({0xF9, 0x02, 0xC8})},
        {true, 5000, Hex({0xF9, 0x1E, 0x20})},
        {true, -100000, Hex({0xFA, 0x3F, 0x0D, 0x03})},
        {true, 2147483647, Hex({0xFB, 0xFE, 0xFF, 0xFF, 0xFF})},
        {true, std::numeric_limits<std::int32_t>::min(), Hex({0xFB, 0xFF, 0xFF, 0xFF, 0xFF})},
        {false, 240, Hex({0xF0})},
        {false, 241, Hex({0xF1, 0x01})},
        {false, 2287, Hex({0xF8, 0xFF})},
        {false, 2288, Hex({0xF9, 0x00, 0x00})},
        {false, 67823, Hex({0xF9, 0xFF, 0xFF})},
        {false, 67824, Hex({0xFA, 0xF0, 0x08, 0x01})},
    };
    for (const Packed& c : packed) {
        Bytes out;
        Wire::Writer writer(out);
        Wire::Reader reader(c.bytes);
        if (c.zigzag) {
            writer.PackedInt(static_cast<std::int32_t>(c.value));
            EXPECT_EQ(reader.PackedInt(), c.value);
        } else {
            writer.PackedUInt(static_cast<std::uint32_t>(c.value));
            EXPECT_EQ(reader.PackedUInt(), c.value);
        }
        EXPECT_EQ(out, c.bytes) << c.value;
        // The reader must have used up exactly the bytes given, neither fewer nor more.
        EXPECT_TRUE(reader.Ok() && reader.AtEnd()) << c.value;
    }
    struct Hundredth {
        float value;
        std::int16_t wire;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Halves go to the even neighbour: 0.125 gives 12.5 and so 12, while 0.375 gives 37.5 and so
    // 38. The last row is 32768, one above the largest 16-bit value, and wraps to -32768.
    const std::vector<Hundredth> hundredths{
        {-3.25f, -325}, {0.125f, 12}, {2.675f, 268}, {0.135f, 14}, {1.234f, 123}, {0.375f, 38}, {0.8f, 80},
        // Not finite: nothing to round, so 0.
        {nan, 0}, {inf, 0}, {-inf, 0},
        // Beyond the 16 bits the value wraps, as the format keeps it.
        {327.68f, -32768},
    };
    for (const Hundredth& c : hundredths) {
        EXPECT_EQ(Wire::ToHundredths(c.value), c.wire) << c.value;
        // The same conversion through a message's constructor, whose field already holds the
        // hundredths.
        EXPECT_EQ(MoveUnitEvent(1, c.value, 0, 0).PosX, c.wire) << c.value;
    }
    EXPECT_FLOAT_EQ(Wire::FromHundredths(-325), -3.25f);
}

TEST(FastMessages, AnyNonZeroBoolByteReadsTrue) {
    // The reader tests for zero and not for 1, so 2 or 0xFF also switch the flag on.
    for (int byte : {1, 2, 0x80, 0xFF}) {
        const ShowAsGhost ghost = Decoded<ShowAsGhost>(Hex({0x29, 0x97, 0x04, 0x00, byte}));
        EXPECT_TRUE(ghost.enabled) << byte;
        EXPECT_EQ(ghost.AuthorID, 4);
    }
    EXPECT_FALSE(Decoded<ShowAsGhost>(Hex({0x29, 0x97, 0x04, 0x00, 0x00})).enabled);
}

TEST(FastMessages, FreshMessagesHoldTheirDefaults) {
    FastMessages::All::ForEach([]<class M>() {
        const std::vector<std::string> fields = Fields(M());
        const std::string_view name = M::TypeName;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // The kind of field is told from its text: a flag is expected to be false and a number
            // 0. The two lines below list the exceptions by their place on the wire, so a field
            // moved in Serialize must be moved here as well.
            std::string expected = fields[i] == "false" || fields[i] == "true" ? "false" : "0";
            if (name == "ShowChainEvent" && i == 4) expected = "true";
            if (name.starts_with("ShowUnitVisualEffectEvent") && i == 5) expected = "-1";
            EXPECT_EQ(fields[i], expected) << name << " field " << i;
        }
    });
    EXPECT_EQ(ShowUnitVisualEffectEvent_Show().lift, -1.0f);
    EXPECT_TRUE(ShowChainEvent().active);
}

TEST(FastMessages, EveryClassSurvivesEncodeDecodeEncode) {
    FastMessages::All::ForEach([]<class M>() {
        M message;
        Filler filler;
        // The same Serialize that reads fields also writes them when the message is not const.
        M::Serialize(filler, message);
        const Bytes first = message.Frame();
        const M back = Decoded<M>(first);
        EXPECT_EQ(Fields(back), Fields(message)) << M::TypeName;
        EXPECT_EQ(back.Frame(), first) << M::TypeName;
        // A message without fields has nothing but its identifier, so its frame equals that of a
        // fresh one. For the rest, a difference proves that the fields really reach the frame.
        if (!Fields(message).empty()) {
            EXPECT_NE(first, M().Frame()) << M::TypeName;
        }
    });
}

TEST(FastMessages, BuildersCutIdentifiersToSixteenBitsAndConvertTimes) {
    // 70000 keeps its low 16 bits: 4464.
    EXPECT_EQ(FlipUnitEvent(70000).UnitID, 4464);
    // 40000 does not fit a signed 16-bit field and wraps to -25536.
    EXPECT_EQ(BillboardTextUnitEvent(1, 40000, Billboard::Type::SimpleRed, 2).CurrentDamage, 40000 - 65536);
    const ShowProjectileEvent atPoint(VisualCodes::Projectiles::Bomb, 38, 1.5f, -2.0f, 3.0f, 0.5f, 2.25f,
                                      0.75f, 1.25f);
    EXPECT_TRUE(atPoint.isTargeted);
    // Both forms of the projectile share one layout of 13 fields. A point target fills the
    // coordinates, sets the flag and leaves the unit at 0; the unit form below does the reverse,
    // with 9 in the unit's place and zeros for the point.
    EXPECT_EQ(Fields(atPoint),
              (std::vector<std::string>{"16", "150", "-200", "300", "50", "225", "0", "75", "38", "125", "true", "0",
                                        "0"}));
    const ShowProjectileEvent atUnit(VisualCodes::Projectiles::Arrow, 0, -1.0f, 0.5f, 9, 0.3f, 4, 1);
    EXPECT_EQ(Fields(atUnit), (std::vector<std::string>{"25", "-100", "50", "0", "0", "0", "9", "30", "0", "0",
                                                        "false", "4", "1"}));
    const ShowUnitVisualEffectEvent effect(6, 3, 1, true, 0.5f, true, 2);
    // The lift is sent as a plain float, so it reads 0.5 and not 50.
    EXPECT_EQ(Fields(effect), (std::vector<std::string>{"6", "3", "1", "0", "1", "0.5", "true", "2"}));
    const ShowUnitVisualEffectEvent_Show particle(6, VisualCodes::ParticleEffects::ShieldUlt, 1);
    EXPECT_EQ(Fields(particle), (std::vector<std::string>{"6", "15", "0", "1", "0", "-1", "false"}));
    EXPECT_EQ(UseConsumableEvent::ID, 2021);
    EXPECT_EQ(UseSkillEvent::ActiveSkillID, 2121);
    EXPECT_EQ(FreezeSkillEvent_Room::RoomSkillID, 2133);
}

TEST(FastMessages, ShortOrOverlongBodiesAreDroppedWithTheirIdentifier) {
    Log::Capture log;
    struct Case {
        const char* name;
        Bytes body;
        const char* line;
    };
    const std::vector<Case> cases{
        {"one byte short", Hex({0x05, 0x00, 0x6A, 0xFF, 0x19, 0x00, 0x28}),
         "Fast message 59342 (MoveUnitEvent): malformed frame of 7 bytes, dropped"},
        {"one byte over", Hex({0x05, 0x00, 0x6A, 0xFF, 0x19, 0x00, 0x28, 0x00, 0x00}),
         "Fast message 59342 (MoveUnitEvent): malformed frame of 9 bytes, dropped"},
        {"empty", Bytes{}, "Fast message 59342 (MoveUnitEvent): malformed frame of 0 bytes, dropped"},
    };
    for (const Case& c : cases) {
        // Without this a line logged for an earlier case could satisfy a later one.
        log.Clear();
        MoveUnitEvent move;
        EXPECT_FALSE(FastMessages::Read(c.body, move)) << c.name;
        EXPECT_TRUE(log.Contains(c.line)) << c.name;
    }
    // A packed integer cut short fails the same way.
    ChangeHealthUnitEvent health;
    // F9 announces two more bytes and just one follows.
    EXPECT_FALSE(FastMessages::Read(Hex({0x03, 0x00, 0xF9, 0x02}), health));
    ShakeScreenEvent shake;
    // This message has no fields, so a single byte is already too long.
    EXPECT_FALSE(FastMessages::Read(Hex({0x01}), shake));
}

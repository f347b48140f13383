/*
 * Pins the byte format of the wire layer with fixed examples: what the writer produces must match
 * the listed bytes, and the reader must turn them back and end exactly at the end of the buffer.
 * The reader throws nothing on bad input; it returns zero or empty and Ok() turns false.
 */
#include "platform/wire/wire.h"

#include <gtest/gtest.h>

#include <vector>

using Bytes = std::vector<std::uint8_t>;

TEST(Wire, MessageIdsOfKnownNames) {
    EXPECT_EQ(Wire::MessageId("CommandMessage"), 0x5633);
    EXPECT_EQ(Wire::MessageId("EventMessage"), 0xCDC4);
    EXPECT_EQ(Wire::MessageId("BillboardTextUnitEvent"), 49345);
    EXPECT_EQ(Wire::MessageId("ChangeHealthUnitEvent"), 58067);
    EXPECT_EQ(Wire::MessageId("UseSkillEvent"), 29913);
    EXPECT_EQ(Wire::MessageId(u"UseSkillEvent"), 29913);
}

TEST(Wire, PackedIntegersRoundTripTheTableOfExamples) {
    struct Case {
        std::int32_t value;
        Bytes bytes;
    };
    // Signed values are folded first, n to 2n and -n to 2n - 1, then packed. For 1000 that is
    // 2000: less 240 leaves 1760 = 6 * 256 + 224, giving 241 + 6 = 0xF7 and 0xE0.
    const Case cases[] = {
        {0, {0x00}},
        {1, {0x02}},
        {-1, {0x01}},
        {120, {0xF0}},
        {121, {0xF1, 0x02}},
        {1000, {0xF7, 0xE0}},
        {1500, {0xF9, 0x02, 0xC8}},
        {5000, {0xF9, 0x1E, 0x20}},
        {-100000, {0xFA, 0x3F, 0x0D, 0x03}},
        {2147483647, {0xFB, 0xFE, 0xFF, 0xFF, 0xFF}},
        {-2147483647 - 1, {0xFB, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        Bytes out;
        Wire::Writer(out).PackedInt(c.value);
        EXPECT_EQ(out, c.bytes) << c.value;
        Wire::Reader reader(out);
        EXPECT_EQ(reader.PackedInt(), c.value);
        EXPECT_TRUE(reader.Ok() && reader.AtEnd());
    }
}

TEST(Wire, PackedUnsignedBoundariesOfTheEnvelopeCount) {
    // The envelope writes length + 1: 239 bytes -> 240, 240 bytes -> 241 1.
    Bytes a, b;
    Wire::Writer(a).PackedUInt(240);
    Wire::Writer(b).PackedUInt(241);
    EXPECT_EQ(a, (Bytes{240}));
    EXPECT_EQ(b, (Bytes{241, 1}));
    // Pairs on either side of a change in length: 2287 is the last two-byte value, 67823 the last
    // of three.
    for (std::uint32_t z : {2287u, 2288u, 67823u, 67824u, 16777215u, 16777216u}) {
        Bytes out;
        Wire::Writer(out).PackedUInt(z);
        Wire::Reader r(out);
        EXPECT_EQ(r.PackedUInt(), z);
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(Wire, HundredthsRoundHalvesToEven) {
    EXPECT_EQ(Wire::ToHundredths(0.125f), 12);
    EXPECT_EQ(Wire::ToHundredths(0.375f), 38);
    EXPECT_EQ(Wire::ToHundredths(-1.5f), -150);
    // 40000 does not fit sixteen signed bits and wraps to -25536.
    EXPECT_EQ(Wire::ToHundredths(400.0f), static_cast<std::int16_t>(40000 - 65536));
    EXPECT_FLOAT_EQ(Wire::FromHundredths(-150), -1.5f);
}

TEST(Wire, ReaderFailsCleanlyPastTheEnd) {
    Bytes frame{0xD3, 0xE2, 0x03, 0x00, 0xF9, 0x02};
    Wire::Reader r(frame);
    EXPECT_EQ(r.UInt16(), 58067);
    EXPECT_EQ(r.Int16(), 3);
    EXPECT_EQ(r.PackedInt(), 0);  // truncated three-byte form
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.UInt32(), 0u);
    EXPECT_TRUE(r.Bytes(1).empty());
    // 0xFB is the highest lead byte in use; 0xFC starts no valid number.
    Bytes bad{0xFC};
    Wire::Reader r2(bad);
    r2.PackedUInt();
    EXPECT_FALSE(r2.Ok());
}

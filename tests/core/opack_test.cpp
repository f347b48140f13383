/*
 * Checks the binary packer from three sides: exact bytes for small inputs, round trips for trees
 * of many types, and the message of each exception. Keys and values may be stored in index tables
 * that the document body refers to, so several tests look at how those tables are counted and
 * split. The helpers turn exceptions into strings, which lets error cases sit in plain tables.
 */
#include "core/opack.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Bytes = std::vector<std::uint8_t>;
using OPack::List;
using OPack::Map;
using OPack::Value;

// Success returns "no error", so an exception that fails to come shows as a text mismatch.
// Exceptions of other types pass through and fail the test.
std::string EncodeError(const Value& v) {
    try {
        OPack::OPack().Encode(v);
    } catch (const OPack::Exception& e) {
        return e.what();
    }
    return "no error";
}

std::string DecodeError(const Bytes& b) {
    try {
        OPack::OPack().Decode(b);
    } catch (const OPack::Exception& e) {
        return e.what();
    }
    return "no error";
}

// Distinct keys from k0 to k(n-1) with null values, so nearly all of the encoded size comes from
// the key tables.
Map Keys(int n) {
    Map map;
    for (int i = 0; i < n; ++i) map.emplace_back(Value("k" + std::to_string(i)), Value());
    return map;
}

}  // namespace

TEST(OPack, EncodesTheDocumentedVectors) {
    OPack::OPack pack;
    EXPECT_EQ(pack.Encode(Map{{"a", std::int32_t{1}}, {"b", "x"}}),
              (Bytes{0x02, 0x01, 0x02, 0x61, 0x61, 0x61, 0x62, 0x01, 0x02, 0x0D, 0x01, 0x00, 0x00, 0x00, 0x61, 0x78,
                     0x82, 0x00, 0xC1, 0x00, 0x01, 0xC1, 0x01}));
    EXPECT_EQ(pack.Encode(Map{}), (Bytes{0x00, 0x80}));

    const std::string forty(40, 'q');
    const Bytes longString = pack.Encode(List{forty});
    // One value table of one entry: 01 01, then the entry 15 28 and the bytes.
    ASSERT_GE(longString.size(), 5u + 40u);
    EXPECT_EQ(Bytes(longString.begin(), longString.begin() + 5), (Bytes{0x01, 0x01, 0x01, 0x15, 0x28}));
    EXPECT_EQ(std::string(longString.begin() + 5, longString.begin() + 45), forty);

    const Bytes cyrillic = pack.Encode(List{"Жж"});
    EXPECT_EQ(cyrillic[3], 100) << "two Cyrillic letters are four bytes";
}

TEST(OPack, SplitsKeysIntoTablesOf255) {
    OPack::OPack pack;
    // 255 keys fill the first table and the other 45 go to the second at indexes 0 to 44, which
    // puts k299 at 44.
    const Bytes split = pack.Encode(Keys(300));
    ASSERT_GT(split.size(), 3u);
    EXPECT_EQ(split[0], 2) << "two key tables";
    EXPECT_EQ(split[1], 1);
    EXPECT_EQ(split[2], 255);
    // The last key ("k299") is element 44 of the second table: 81 2C, then null.
    EXPECT_EQ(Bytes(split.end() - 3, split.end()), (Bytes{0x81, 44, 0x01}));

    // 30000 keys would need 118 tables of 255, over the limit of 100, so the encoder falls back to
    // a single table with a wider count.
    const Bytes one = pack.Encode(Keys(30000));
    EXPECT_EQ(one[0], 1) << "more than 100 tables of 255 make one table";
    EXPECT_EQ(one[1], 2) << "a Small table";
    // The count is stored low byte first.
    EXPECT_EQ(one[2] | (one[3] << 8), 30000);
    EXPECT_EQ(pack.Decode(one), Value(Keys(30000)));
}

TEST(OPack, RoundTripsEveryScalarWithItsWidth) {
    const Value tree = Map{
        {"ints", List{std::int8_t{-1}, std::uint8_t{255}, std::int16_t{-300}, std::uint16_t{60000}, std::int32_t{-7},
                      std::uint32_t{4000000000u}, std::int64_t{-9000000000}, std::uint64_t{18000000000000000000ull}}},
        {"reals", List{1.5f, -2.25, 1.5f}},
        {"texts", List{"", "одна", "одна", std::string(300, 'z')}},
        {"when", Sys::DateTime{637135754450000000, Sys::DateTimeKind::Utc}},
        {"flags", List{true, false, nullptr}},
        {"nested", Map{{"ints", List{List{}, Map{}}}}},
    };
    // Variant 0 has both options on, 1 turns off value indexing and 2 the optimized index types.
    // The tree repeats 1.5f and a text, so indexed values get reused, and its 300-character string
    // is longer than one byte can count.
    for (int variant = 0; variant < 3; ++variant) {
        OPack::OPack pack;
        pack.indexValues = variant != 1;
        pack.writeOptimizedIndexedTypes = variant != 2;
        const Value back = pack.Decode(pack.Encode(tree));
        EXPECT_EQ(back, tree) << variant;
        const auto* map = back.As<Map>();
        ASSERT_TRUE(map);
        // Pairs keep their insertion order, so index 3 is "when". Kind is checked by itself so
        // that the result does not depend on what DateTime equality compares.
        EXPECT_EQ((*map)[3].second.As<Sys::DateTime>()->Kind, Sys::DateTimeKind::Utc);
    }
}

TEST(OPack, EncodingErrorsCarryTheirMessages) {
    EXPECT_EQ(EncodeError(List{char16_t{'c'}}), "Invalid type found while encoding: System.Char");
    // With an integer key the map itself is the refused type: the message names the dictionary,
    // not Int32.
    EXPECT_EQ(EncodeError(Map{{std::int32_t{1}, "x"}}),
              "Invalid type found while encoding: System.Collections.Generic.Dictionary`2[System.Object,System.Object]");
}

TEST(OPack, DecodingErrorsCarryTheirMessages) {
    struct Case {
        Bytes bytes;
        const char* message;
    };
    const Case cases[] = {
        {{0x01, 0x04, 0x00}, "Invalid index table type found"},
        {{0x00, 0x00}, "Invalid element type found: 0"},
        {{0x00, 25}, "Invalid element type found: 25"},
        {{0x00, 95}, "Invalid element type found: 95"},
        {{0x00, 224}, "Invalid element type found: 224"},
        {{0x00, 0xC3, 0x00}, "Invalid table index found 3 (tables: 0)"},
        {{0x01, 0x01, 0x01, 0x61, 0x61, 0x04, 0x05, 0x00}, "Invalid table index found 5 (tables: 1)"},
        {{0x01, 0x01, 0x01, 0x61, 0x61, 0xC0, 0x01},
         "Index was out of range. Must be non-negative and less than the size of the collection."},
        {{0x01, 0x01, 0x01, 0x61, 0x61, 0x82, 0x00, 0x01, 0x00, 0x01}, "An item with the same key has already been added."},
        {{0x01, 0x01, 0x01, 0x0D, 1, 0, 0, 0, 0x81, 0x00, 0x01}, "Key must be a string, found System.Int32"},
        {{0x00, 0x0D, 0x01}, "Unable to read beyond the end of the stream."},
        {{0x00, 0x0A, 0xFF, 0xFF, 0xFF, 0xFF}, "Unable to read beyond the end of the stream."},
        {{}, "Unable to read beyond the end of the stream."},
    };
    // Messages are compared in full, including the offending number and table count where they
    // carry one, so rewording one in the decoder breaks this test.
    for (const Case& c : cases) EXPECT_EQ(DecodeError(c.bytes), c.message);

    // Must end in the nesting exception; a decoder that recursed for each level without a limit
    // could exhaust the stack first.
    Bytes deep(100000, 0xA1);
    deep.insert(deep.begin(), 0x00);
    EXPECT_EQ(DecodeError(deep), "Document nested too deeply");
}

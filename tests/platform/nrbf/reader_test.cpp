// The reader against malformed and hostile payloads: each fails with a
// clear reason, within its limits, and never crashes.

#include "platform/nrbf/nrbf.h"
#include "tests/platform/nrbf/samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A record that holds records of its own class by value.
class Tree : public Reflect::Object {
public:
    int Id = 0;
    // The children are stored inside their parent, not pointed to, so no Tree can hold itself; a
    // payload that asks for this has to be refused.
    std::vector<Tree> Children;
    REFLECT(Tree, "Samples.Tree", FIELD(Id), FIELD(Children))
};
REFLECT_DEFINE(Tree)

// Roots of the tag check: one class carries the tag, one does not; both
// count how often they are made.
class TaggedRoot : public Reflect::Object {
public:
    static constexpr std::uint32_t ReflectTags = 4;
    static inline int made = 0;
    // Counts default constructions only, not copies. Objects a test makes itself count too, so it
    // sets the counter to zero just before the reads it measures.
    TaggedRoot() { ++made; }
    std::vector<std::string> Names;
    REFLECT(TaggedRoot, "Samples.TaggedRoot", FIELD(Names))
};
REFLECT_DEFINE(TaggedRoot)

class UntaggedRoot : public Reflect::Object {
public:
    static inline int made = 0;
    UntaggedRoot() { ++made; }
    std::vector<std::string> Names;
    REFLECT(UntaggedRoot, "Samples.UntaggedRoot", FIELD(Names))
};
REFLECT_DEFINE(UntaggedRoot)

// Hand-made payloads, record by record.
struct Payload {
    Bytes b;
    Payload& U8(std::uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Payload& I32(std::int32_t v) {
        // Lowest byte first, whatever the host's byte order. The cast to unsigned keeps the sign
        // out of the shift: -1 gives FF FF FF FF, and 1000000 gives 40 42 0F 00.
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Payload& Str(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        // The length goes out seven bits at a time, low bits first, with the high bit set while
        // more follow. A length of 2000 becomes D0 0F: 80 with the high bit added, then 15.
        while (n >= 0x80) {
            b.push_back(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        b.push_back(static_cast<std::uint8_t>(n));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // Record type 0 with root id 1, header id -1 and version 1.0. Because the root id is fixed
    // here, the record meant as the root of a payload must have object id 1.
    Payload& Header() { return U8(0).I32(1).I32(-1).I32(1).I32(0); }
    // Declares library id 2, the number that class records in these payloads repeat after their
    // member types to say where the class lives.
    Payload& Library() { return U8(12).I32(2).Str(Nrbf::DefaultLibraryName); }
    // A class record of SampleCommand whose members are both Int32.
    Payload& CommandWithIntNickname() {
        // Type 5 is a class record with its own layout: object id, name, member count and names,
        // then one kind byte per member (0, primitive), one primitive type each (8, Int32) and the
        // library id. The two member values are left to the caller, which adds them right after.
        return U8(5).I32(1).Str("SampleCommand").I32(2).Str("Nickname").Str("tries").U8(0).U8(0).U8(8).U8(8).I32(2);
    }
    Payload& End() { return U8(11); }
};

std::string ReadError(const Bytes& bytes, const Nrbf::Settings& settings = Nrbf::DefaultSettings()) {
    std::string error;
    auto object = Nrbf::Read(bytes, error, settings);
    EXPECT_FALSE(object) << "read a graph from a payload that should fail";
    Samples::Unlink(object);
    return error;
}

Bytes Encode(const Reflect::Object& object, const Nrbf::Settings& settings = Nrbf::DefaultSettings()) {
    Bytes out;
    std::string error;
    EXPECT_TRUE(Nrbf::Write(object, out, error, settings)) << error;
    return out;
}

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(NrbfReader, NamesTheProblemOfEachMalformedPayload) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    // A reason is a part of the message. Some numbers: type 0x30 is reported as 48; the length
    // bytes FF FF 03 mean 65535 with no text behind them; a run of 5 nulls overfills an array of
    // 2. A million elements pass the length limit, so that case fails on its missing data, while
    // 0x7FFFFFFF fails on the limit itself.
    const Case cases[] = {
        {"empty", {}, "empty payload"},
        {"no header", Payload{}.U8(5).b, "serialisation header"},
        {"unknown class",
         Payload{}.Header().Library().U8(5).I32(1).Str("Samples.Nope").I32(0).I32(2).End().b,
         "unknown class 'Samples.Nope'"},
        {"wrong member type", Payload{}.Header().Library().CommandWithIntNickname().I32(5).I32(3).End().b,
         "member 'Nickname' of 'SampleCommand': expected System.String"},
        {"unknown record type", Payload{}.Header().U8(0x30).b, "unexpected record type 48"},
        {"reference to a missing record",
         Payload{}.Header().Library().U8(5).I32(1).Str("SampleCommand").I32(2).Str("Nickname").Str("tries")
             .U8(1).U8(0).U8(8).I32(2).U8(9).I32(99).I32(3).End().b,
         "reference to a missing record 99"},
        {"two records with one id",
         Payload{}.Header().U8(6).I32(1).Str("a").U8(6).I32(1).Str("b").End().b, "two records with object id 1"},
        {"metadata that does not exist", Payload{}.Header().U8(1).I32(1).I32(77).b, "unknown class metadata 77"},
        {"library that does not exist",
         Payload{}.Header().U8(5).I32(1).Str("SampleCommand").I32(0).I32(9).End().b, "unknown library 9"},
        {"huge array with no data", Payload{}.Header().U8(15).I32(1).I32(1000000).U8(8).b, "truncated"},
        {"array longer than the limit", Payload{}.Header().U8(16).I32(1).I32(0x7FFFFFFF).b, "larger than the limit"},
        {"string longer than the data", Payload{}.Header().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0x03).b, "truncated"},
        {"member count beyond the data",
         Payload{}.Header().Library().U8(5).I32(1).Str("SampleCommand").I32(100000).b, "member count"},
        {"nulls past the end of an array", Payload{}.Header().U8(16).I32(1).I32(2).U8(13).U8(5).End().b,
         "past the end of its array"},
        {"root missing", Payload{}.Header().U8(6).I32(4).Str("x").End().b, "root record 1 is missing"},
        {"string root", Payload{}.Header().U8(6).I32(1).Str("x").End().b, "not an object"},
        {"no message end", Payload{}.Header().Library().CommandWithIntNickname().I32(5).I32(3).b, "truncated"},
    };
    for (const Case& c : cases) {
        const std::string error = ReadError(c.bytes);
        EXPECT_TRUE(Contains(error, c.reason)) << c.what << ": " << error;
    }
}

TEST(NrbfReader, EveryTruncationOfAValidPayloadFailsCleanly) {
    for (const std::string& name : Samples::Names()) {
        auto object = Samples::Build(name);
        const Bytes full = Encode(*object);
        Samples::Unlink(object);
        for (std::size_t n = 0; n + 1 < full.size(); ++n) {
            // A new string for each prefix, so that a message from an earlier cut cannot satisfy
            // the check that this one gave a reason.
            std::string error;
            Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
            auto read = Nrbf::Read(prefix, error);
            EXPECT_FALSE(read) << name << " cut at " << n;
            EXPECT_FALSE(error.empty());
            Samples::Unlink(read);
        }
    }
}

TEST(NrbfReader, DeepNestingStopsAtTheDepthLimit) {
    // A value-type class whose only member is another of itself, inline,
    // ten thousand levels deep.
    Payload p;
    p.Header().Library().U8(5).I32(1).Str("Samples.Deep").I32(1).Str("next").U8(4).Str("Samples.Deep").I32(2).I32(2);
    // Type 1 is a class record that borrows the layout of an earlier object, here 1, so a level
    // costs only nine bytes. The ids run from -3 down to -10002, all different, so a repeated id
    // cannot cause the failure instead.
    for (int i = 0; i < 10000; ++i) p.U8(1).I32(-3 - i).I32(1);
    EXPECT_TRUE(Contains(ReadError(p.b), "nested deeper than 64"));
}

TEST(NrbfReader, RecordsAndElementsStayWithinTheirLimits) {
    Payload many;
    many.Header();
    for (int i = 0; i < 100; ++i) many.U8(6).I32(10 + i).Str("");
    Nrbf::Settings settings;
    settings.maxRecords = 50;
    EXPECT_TRUE(Contains(ReadError(many.b, settings), "more than 50 records"));

    // Arrays of nulls cost five bytes each however long they claim to be.
    Payload nulls;
    nulls.Header();
    // Each array alone is within the length limit, but together the eight claim 8000000 elements,
    // so the reader has to keep a total across arrays.
    for (int i = 0; i < 8; ++i) nulls.U8(16).I32(10 + i).I32(1000000).U8(14).I32(1000000);
    EXPECT_TRUE(Contains(ReadError(nulls.b), "elements in all"));

    Payload big;
    big.Header().U8(6).I32(1).Str(std::string(2000, 'x'));
    settings = {};
    settings.maxStringBytes = 1000;
    EXPECT_TRUE(Contains(ReadError(big.b, settings), "larger than the limit of 1000"));
    // Starting again from the defaults matters: with the string limit still at 1000, its message
    // would also contain the text "limit of 100" looked for below.
    settings = {};
    settings.maxPayloadBytes = 100;
    EXPECT_TRUE(Contains(ReadError(big.b, settings), "larger than the limit of 100"));
}

TEST(NrbfReader, OneLargeRecordRepeatedByReferenceStaysWithinTheMemoryLimit) {
    // A list of 2000 strings that all refer to one string of 100 kB.
    Payload p;
    p.Header().Library().U8(5).I32(1).Str("Samples.Containers").I32(1).Str("Names").U8(3)
        .Str("System.Collections.Generic.List`1[[System.String, mscorlib]]").I32(2).U8(9).I32(3);
    // Type 4 is the record of a system class, so its layout ends without a library id. Object 3 is
    // the list that the root refers to; its _items is array 4 and its _size is 2000.
    p.U8(4).I32(3).Str("System.Collections.Generic.List`1[[System.String, mscorlib]]").I32(2).Str("_items").Str("_size")
        .U8(6).U8(0).U8(8).U8(9).I32(4).I32(2000);
    p.U8(17).I32(4).I32(2000).U8(6).I32(5).Str(std::string(100000, 'x'));
    // These references take 1999 * 5 = 9995 bytes, yet each stands for another string of 100000
    // bytes once it is bound: about 200000000 in all, against a limit of 67108864.
    for (int i = 1; i < 2000; ++i) p.U8(9).I32(5);
    p.End();
    const std::string error = ReadError(p.b);
    EXPECT_TRUE(Contains(error, "would build more than 67108864 bytes")) << error;

    Nrbf::Settings roomy;
    // The same payload under a limit of 1073741824 bytes must read, which shows that it is well
    // formed and that only the memory limit stopped it above.
    roomy.maxBoundBytes = 1u << 30;
    std::string none;
    auto read = Nrbf::Read(p.b, none, roomy);
    ASSERT_TRUE(read) << none;
    EXPECT_EQ(dynamic_cast<Samples::Containers&>(*read).Names.size(), 2000u);
}

TEST(NrbfReader, ARecordHeldByValueThatContainsItselfFails) {
    Tree leaf;
    leaf.Id = 2;
    Tree root;
    root.Id = 1;
    root.Children = {leaf};
    Bytes bytes = Encode(root);
    std::string error;
    auto read = Nrbf::Read(bytes, error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(dynamic_cast<Tree&>(*read).Children.size(), 1u);
    EXPECT_EQ(dynamic_cast<Tree&>(*read).Children[0].Id, 2);

    // The children's array names the root record itself.
    Payload p;
    p.Header().Library().U8(5).I32(1).Str("Samples.Tree").I32(2).Str("Id").Str("Children").U8(0).U8(3).U8(8)
        .Str("System.Collections.Generic.List`1[[Samples.Tree, Game]]").I32(2).I32(1).U8(9).I32(3);
    p.U8(4).I32(3).Str("System.Collections.Generic.List`1[[Samples.Tree, Game]]").I32(2).Str("_items").Str("_size")
        .U8(4).U8(0).Str("Samples.Tree[]").I32(2).U8(8).U8(9).I32(4).I32(1);
    // Array 4 has a single element, a reference to object 1. To fill Children the reader would
    // need a finished root, and the root is finished only when Children is filled.
    p.U8(7).I32(4).U8(0).I32(1).I32(1).U8(4).Str("Samples.Tree").I32(2).U8(9).I32(1).End();
    EXPECT_TRUE(Contains(ReadError(p.b), "member 'Children' of 'Samples.Tree': a record held by value refers back to itself"));
}

TEST(NrbfReader, CyclesAreRefusedUnlessAllowed) {
    auto shapes = Samples::Build("shapes");
    const Bytes bytes = Encode(*shapes);
    Samples::Unlink(shapes);
    EXPECT_TRUE(Contains(ReadError(bytes), "member 'Self' of 'Samples.Shapes': the references form a cycle"));

    Nrbf::Settings settings;
    settings.allowCycles = true;
    std::string error;
    auto read = Nrbf::Read(bytes, error, settings);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(dynamic_cast<Samples::Shapes&>(*read).Self.get(), read.get());
    Samples::Unlink(read);
}

TEST(NrbfReader, UnknownMembersAreSkippedAndMissingOnesKeepTheirDefaults) {
    Payload p;
    // Extra is not a member of SampleCommand, and Nickname is not in the payload. The values
    // follow the order of the names, Extra 5 and then tries 3, so the 3 found below shows that
    // members are matched by name and that the skipped value was still consumed.
    p.Header().Library().U8(5).I32(1).Str("SampleCommand").I32(2).Str("Extra").Str("tries").U8(0).U8(0).U8(8).U8(8)
        .I32(2).I32(5).I32(3).End();
    std::string error;
    auto read = Nrbf::Read(p.b, error);
    ASSERT_TRUE(read) << error;
    auto& command = dynamic_cast<Samples::SampleCommand&>(*read);
    EXPECT_EQ(command.Tries(), 3);
    EXPECT_EQ(command.Nickname, "");
}

TEST(NrbfWriter, LongRunsOfNullsAndSharedRecordsRoundTrip) {
    Samples::Containers c;
    auto shared = Samples::MakeItem(1, "x");
    // A run of 300 does not fit the one-byte count of a short null run, while the later run of 3
    // does. The list then has nulls at 0 to 299, the item at 300, nulls at 301 to 303 and the same
    // item at 304.
    c.Items.assign(300, nullptr);
    c.Items.push_back(shared);
    c.Items.insert(c.Items.end(), 3, nullptr);
    c.Items.push_back(shared);
    const Bytes bytes = Encode(c);
    std::string error;
    auto read = Nrbf::Read(bytes, error);
    ASSERT_TRUE(read) << error;
    auto& back = dynamic_cast<Samples::Containers&>(*read);
    ASSERT_EQ(back.Items.size(), 305u);
    EXPECT_EQ(back.Items[299], nullptr);
    ASSERT_NE(back.Items[300], nullptr);
    EXPECT_EQ(back.Items[300], back.Items[304]);
    EXPECT_EQ(back.Items[300]->Name, "x");
}

TEST(NrbfWriter, TheLibraryNameIsASetting) {
    Nrbf::Settings settings;
    settings.libraryName = "Other, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    Samples::Containers c;
    c.Items = {Samples::MakeItem(1, "x")};
    const Bytes bytes = Encode(c, settings);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_TRUE(Contains(text, "List`1[[Samples.Item, Other, Version=1.0.0.0"));
    EXPECT_FALSE(Contains(text, "Game, Version"));
    std::string error;
    auto read = Nrbf::Read(bytes, error, settings);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(dynamic_cast<Samples::Containers&>(*read).Items.at(0)->Name, "x");
}

namespace {

// Replaces every occurrence of a text by one of the same length.
Bytes Patched(Bytes bytes, std::string_view from, std::string_view to) {
    // Strings in a payload are preceded by their length, so a replacement of another length would
    // make those lengths wrong.
    EXPECT_EQ(from.size(), to.size());
    auto it = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    EXPECT_NE(it, bytes.end()) << from;
    // std::copy returns the end of what it wrote, and the next search starts there, so replaced
    // text is not searched again.
    for (; it != bytes.end(); it = std::search(it, bytes.end(), from.begin(), from.end()))
        it = std::copy(to.begin(), to.end(), it);
    return bytes;
}

}  // namespace

TEST(NrbfReader, FrameworkGenericsTravelWithTheirAssemblyQualifiedArguments) {
    auto object = Samples::Build("shapes");
    // Unlinked before encoding, so that the payload has no cycle and can be read with the default
    // settings.
    Samples::Unlink(object);
    const Bytes bytes = Encode(*object);
    const std::string text(bytes.begin(), bytes.end());
    const std::string core = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
    EXPECT_TRUE(Contains(text, "System.ValueTuple`3[[System.Int32, " + core + "],[System.Int32, " + core +
                                   "],[System.Int32, " + core + "]]"));
    EXPECT_TRUE(Contains(text, "System.ValueTuple`2[[Samples.Tiny, " + std::string(Nrbf::DefaultLibraryName) +
                                   "],[System.String, " + core + "]]"));

    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;  // empty: reads
    };
    // Only the first argument follows the double bracket, so the Int64 case changes one argument
    // of three. The last case changes the arity mark from 3 to 4 and leaves the three arguments. A
    // different core library version, in contrast, must not matter.
    const Case cases[] = {
        {"as written", bytes, ""},
        {"arguments of another core library version", Patched(bytes, "Version=4.0.0.0", "Version=2.0.0.0"), ""},
        {"another argument type", Patched(bytes, "[[System.Int32", "[[System.Int64"),
         "member 'Totals' of 'Samples.Shapes': expected System.ValueTuple`3[[System.Int32"},
        {"the open generic", Patched(bytes, "`3[[System.Int32", "`4[[System.Int32"), "expected System.ValueTuple`3"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto read = Nrbf::Read(c.bytes, error);
        if (*c.reason == 0) {
            ASSERT_TRUE(read) << c.what << ": " << error;
            auto& back = dynamic_cast<Samples::Shapes&>(*read);
            EXPECT_EQ(back.Totals, (Sys::ValueTuple<int, int, int>{1, 2, 3})) << c.what;
            EXPECT_EQ(back.Pair.Item1, Samples::Tiny::B) << c.what;
            EXPECT_EQ(back.Pair.Item2, "pair") << c.what;
        } else {
            EXPECT_FALSE(read) << c.what;
            EXPECT_TRUE(Contains(error, c.reason)) << c.what << ": " << error;
        }
        Samples::Unlink(read);
    }
}

TEST(NrbfReader, WithRootTagsOnlyATaggedRootIsReadAndNothingElseIsMade) {
    Nrbf::Settings tagged;
    tagged.rootTags = TaggedRoot::ReflectTags;
    TaggedRoot good;
    good.Names = {"a", "b"};
    UntaggedRoot other;
    other.Names = {"a"};
    const Bytes goodBytes = Encode(good);
    const Bytes otherBytes = Encode(other);
    // Set to zero only here, because making good and other above has already counted them.
    TaggedRoot::made = UntaggedRoot::made = 0;
    std::string error;
    auto read = Nrbf::Read(goodBytes, error, tagged);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(dynamic_cast<TaggedRoot&>(*read).Names.size(), 2u);

    // The untagged root is refused however the rest of the payload looks:
    // the check comes before its values are parsed.
    Bytes cut(otherBytes.begin(), otherBytes.end() - 3);
    Bytes secondRecordFirst;
    secondRecordFirst = Payload().Header().U8(6).I32(2).Str("x").End().b;
    Payload unknown;
    unknown.Header().Library().U8(5).I32(1).Str("Samples.NoSuchRoot").I32(0).I32(2).End();
    Payload text;
    text.Header().U8(6).I32(1).Str("just text").End();
    struct Case {
        const Bytes& bytes;
        std::string_view reason;
    };
    const Case cases[] = {
        {otherBytes, "class 'Samples.UntaggedRoot' is not accepted as the root"},
        {cut, "class 'Samples.UntaggedRoot' is not accepted as the root"},
        {secondRecordFirst, "the first record is not the root"},
        {unknown.b, "unknown root class 'Samples.NoSuchRoot'"},
        {text.b, "the root record is not an object"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadError(c.bytes, tagged), c.reason);
    // The refused payloads made neither class: the 1 comes from the good payload read earlier.
    // This has to be checked before the last read, which does make an UntaggedRoot.
    EXPECT_EQ(UntaggedRoot::made, 0);
    EXPECT_EQ(TaggedRoot::made, 1);
    // Without root tags the same payload is read.
    read = Nrbf::Read(otherBytes, error);
    EXPECT_TRUE(read) << error;
}

TEST(NrbfReader, TheObjectsMadeCountTowardTheMemoryLimit) {
    TaggedRoot root;
    const Bytes bytes = Encode(root);
    Nrbf::Settings settings;
    // Names is empty, so what counts here is the size of the object itself. One byte less than
    // that size fails and exactly that size passes, so the limit is inclusive.
    settings.maxBoundBytes = sizeof(TaggedRoot) - 1;
    EXPECT_TRUE(Contains(ReadError(bytes, settings), "would build more than")) << ReadError(bytes, settings);
    settings.maxBoundBytes = sizeof(TaggedRoot);
    std::string error;
    EXPECT_TRUE(Nrbf::Read(bytes, error, settings)) << error;
}

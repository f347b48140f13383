/*
 * Binds JSON to reflected sample records and writes such records back as JSON. The sample types
 * list their members in REFLECT macros, and Bind matches the names in the text against those
 * lists, converting each value to the member's type. On failure it returns false and fills a
 * BindError with the path to the offending value. FromText parses before it binds, while Write and
 * ToText go the other way and use camel case names unless told otherwise. The last tests hold the
 * project's own parser to the results and error texts of the nlohmann library.
 */
#include "platform/json/json.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <gtest/gtest.h>

namespace JsonSample {

// Enumerators count up from 0 or from the last given number, so room_cleared is 2, Strength is 13
// and Enemies is 3. The byte-sized underlying type sets the range that numbers from JSON must fit.
REFLECT_ENUM(Trigger, std::uint8_t, "JsonSample.Trigger", unit_in_default_position, room_effect_level,
             room_cleared)
REFLECT_ENUM(Code, std::uint8_t, "JsonSample.Code", _strength = 12, Strength)
REFLECT_ENUM(Users, std::int32_t, "JsonSample.Users", AllyPlayers, AllyBots, Leader, Enemies)

struct Part {
    int Value = 0;
    std::string Name;
    REFLECT(Part, "JsonSample.Part", FIELD(Value), FIELD(Name))
};
REFLECT_DEFINE(Part)

class Base {
public:
    int ID = 0;
    REFLECT(Base, "JsonSample.Base", FIELD(ID))
};
REFLECT_DEFINE(Base)

// Declares its own ID in place of the inherited one.
class Own : public Base {
public:
    // A separate member from Base::ID, so each object holds two of them and only this one is
    // listed for Own.
    int ID = 0;
    std::string Title;
    REFLECT_DERIVED(Own, Base, "JsonSample.Own", FIELD(ID), FIELD(Title))
};
REFLECT_DEFINE(Own)

class Record : public Base {
public:
    bool Flag = false;
    std::int16_t Small = 0;
    std::uint8_t Byte = 0;
    float Scale = 0;
    Sys::Decimal Money;
    Sys::DateTime When;
    std::string Text;
    Trigger Type = Trigger::unit_in_default_position;
    // Starts at 13 rather than 0, which shows up in the written text when nothing sets it.
    Code Key = Code::Strength;
    std::vector<int> Numbers;
    Sys::Array<Users> Allowed;
    std::vector<Part> Parts;
    Sys::Dictionary<std::string, int> Counts;
    Sys::Dictionary<int, Part> ById;
    std::optional<int> Maybe;
    std::shared_ptr<Part> Linked;
    Part Nested;
    static constexpr int Fixed = 7;

private:
    int hidden = 0;

public:
    int Hidden() const { return hidden; }
    // The order of this list is the order in which members are written, after the inherited ID.
    // CONSTANT and PRIVATE entries are left out of the written text. When reading, a PRIVATE entry
    // is filled and a CONSTANT one is skipped.
    REFLECT_DERIVED(Record, Base, "JsonSample.Record", FIELD(Flag), FIELD(Small), FIELD(Byte), FIELD(Scale),
                    FIELD(Money), FIELD(When), FIELD(Text), FIELD(Type), FIELD(Key), FIELD(Numbers),
                    FIELD(Allowed), FIELD(Parts), FIELD(Counts), FIELD(ById), PROPERTY(Maybe), FIELD(Linked),
                    FIELD(Nested), CONSTANT(Fixed), PRIVATE(hidden))
};
REFLECT_DEFINE(Record)

struct Holder {
    std::vector<Record> ItemTypes;
    std::vector<Own> Owners;
    REFLECT(Holder, "JsonSample.Holder", FIELD(ItemTypes), FIELD(Owners))
};
REFLECT_DEFINE(Holder)

// Request records as the web API sends them.
struct BaseRequest {
    int ID = 0;
    // Has to be spelled out, since the constructor below suppresses the implicit one.
    BaseRequest() = default;
    explicit BaseRequest(int id) : ID(id) {}
    REFLECT(BaseRequest, "JsonSample.BaseRequest", FIELD(ID))
};
REFLECT_DEFINE(BaseRequest)

struct Twin {
    // Two names that differ only in case. The lower-case one is listed first, and that order
    // decides which field a third spelling reaches.
    int value = 0;
    int Value = 0;
    REFLECT(Twin, "JsonSample.Twin", FIELD(value), FIELD(Value))
};
REFLECT_DEFINE(Twin)

struct Shape : Reflect::Object {
    int Sides = 0;
    REFLECT(Shape, "JsonSample.Shape", FIELD(Sides))
};
REFLECT_DEFINE(Shape)
struct Square : Shape {
    int Edge = 2;
    REFLECT_DERIVED(Square, Shape, "JsonSample.Square", FIELD(Edge))
};
REFLECT_DEFINE(Square)
struct Box {
    // The declared type is the base, so a writer going by it alone would miss the members of a
    // derived object.
    std::shared_ptr<Shape> Item;
    REFLECT(Box, "JsonSample.Box", FIELD(Item))
};
REFLECT_DEFINE(Box)

// A list class of its own that travels as the list it derives from.
template <class T>
class Rows : public std::vector<T> {
public:
    using ReflectAsList = std::vector<T>;
    // Returns null for an empty list. The base class depends on T, so its members are found only
    // through "this".
    const T* First() const { return this->empty() ? nullptr : &this->front(); }
};

struct Table {
    Rows<Part> Parts;
    REFLECT(Table, "JsonSample.Table", FIELD(Parts))
};
REFLECT_DEFINE(Table)

}  // namespace JsonSample

using namespace JsonSample;

namespace {

// The ordered type keeps members as they stand in the text, which the order checks need. Malformed
// text throws here, so tests of broken input go through FromText or Parse instead.
nlohmann::ordered_json J(const char* text) {
    return nlohmann::ordered_json::parse(text);
}

}  // namespace

TEST(JsonBind, FillsEveryKindOfMember) {
    Record r;
    Json::BindError error;
    // "Unknown" matches no member and is skipped with all its contents, without an error.
    // "Allowed" mixes a name and a number, and "ById" has text keys that must become integers.
    ASSERT_TRUE(Json::Bind(J(R"({
        "ID": 4, "Flag": true, "Small": -300, "Byte": 255, "Scale": 0.5, "Money": 12.25,
        "When": "2026-03-01T10:20:30.5Z", "Text": "Золото", "Type": "room_cleared", "Key": 12,
        "Numbers": [1, 2, 3], "Allowed": ["Leader", 3], "Parts": [{"Value": 1}, {"Name": "b"}],
        "Counts": {"zeta": 1, "alpha": 2, "mid": 3}, "ById": {"7": {"Value": 70}},
        "Maybe": 9, "Linked": {"Value": 5}, "Nested": {"Name": "n"}, "Unknown": {"deep": [1]},
        "Fixed": 99, "hidden": 5
    })"), r, &error)) << error.ToString();
    EXPECT_EQ(r.ID, 4);
    EXPECT_TRUE(r.Flag);
    EXPECT_EQ(r.Small, -300);
    EXPECT_EQ(r.Byte, 255);
    EXPECT_FLOAT_EQ(r.Scale, 0.5f);
    EXPECT_EQ(r.Money.ToString(), "12.25");
    EXPECT_EQ(r.When.Kind, Sys::DateTimeKind::Utc);
    // 20,513 days from 1970 to 2026-03-01 make 1,772,323,200 seconds, and 10:20:30.5 adds
    // 37,230.5.
    EXPECT_DOUBLE_EQ(r.When.ToUnixSeconds(), 1772360430.5);
    EXPECT_EQ(r.Text, "Золото");
    EXPECT_EQ(r.Type, Trigger::room_cleared);
    EXPECT_EQ(r.Key, Code::_strength);
    EXPECT_EQ(r.Numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(r.Allowed, (Sys::Array<Users>{Users::Leader, Users::Enemies}));
    ASSERT_EQ(r.Parts.size(), 2u);
    // Members absent from the text keep their defaults, so the first part has only a value and the
    // second only a name.
    EXPECT_EQ(r.Parts[0].Value, 1);
    EXPECT_EQ(r.Parts[1].Name, "b");
    // Dictionaries keep the answer's member order.
    ASSERT_EQ(r.Counts.size(), 3u);
    // Sorted keys would put "alpha" first, so "zeta" at position 0 shows that the text's order was
    // kept.
    EXPECT_EQ(r.Counts.At(0).first, "zeta");
    EXPECT_EQ(r.Counts.At(2).first, "mid");
    ASSERT_NE(r.ById.Find(7), nullptr);
    EXPECT_EQ(r.ById.Find(7)->Value, 70);
    EXPECT_EQ(r.Maybe, 9);
    ASSERT_TRUE(r.Linked);
    EXPECT_EQ(r.Linked->Value, 5);
    EXPECT_EQ(r.Nested.Name, "n");
    // Private fields are bound by name as well; constants never are.
    EXPECT_EQ(r.Hidden(), 5);
}

TEST(JsonBind, MemberNamesExactFirstThenIgnoringCase) {
    for (const char* text : {R"({"ItemTypes":[{"ID":1}]})", R"({"itemtypes":[{"ID":1}]})",
                             R"({"ITEMTYPES":[{"id":1}]})"}) {
        // A fresh holder for each spelling. The third text also spells the inner "id" in lower
        // case, so folding must work inside list elements too.
        Holder h;
        ASSERT_TRUE(Json::Bind(J(text), h)) << text;
        ASSERT_EQ(h.ItemTypes.size(), 1u) << text;
        EXPECT_EQ(h.ItemTypes[0].ID, 1) << text;
    }
    // A name differing only in case from two fields takes the exact one.
    Twin twin;
    // "Value" and "value" each find their exact field and store 2 and 1. "VALUE" has no exact
    // match, falls to the first listed field, and replaces that 1 with 3.
    ASSERT_TRUE(Json::Bind(J(R"({"Value": 2, "value": 1, "VALUE": 3})"), twin));
    EXPECT_EQ(twin.Value, 2);
    EXPECT_EQ(twin.value, 3);  // the first field whose name folds the same

    // Case-sensitive binding, as the direct form answers read.
    Holder strict;
    // With folding off, the name matches nothing. That is no error: binding succeeds and the list
    // stays empty.
    ASSERT_TRUE(Json::Bind(J(R"({"itemtypes":[{"ID":1}]})"), strict, nullptr, {.ignoreCase = false}));
    EXPECT_TRUE(strict.ItemTypes.empty());
}

TEST(JsonBind, OwnIdHidesTheInheritedOne) {
    Own own;
    ASSERT_TRUE(Json::Bind(J(R"({"ID": 8, "Title": "t"})"), own));
    EXPECT_EQ(own.ID, 8);
    // The hidden member is neither filled nor written, so the output has a single "id".
    EXPECT_EQ(own.Base::ID, 0);
    EXPECT_EQ(Json::Write(own).dump(), R"({"id":8,"title":"t"})");
}

TEST(JsonBind, EnumerationsByNumberOrName) {
    // A name may be given in any case, and a number may be given as text. Refused are unknown
    // names, numbers outside the byte range such as 256 and -1, and fractions. The value column
    // counts only where ok is true.
    struct Case {
        const char* json;
        bool ok;
        int value;
    } cases[] = {
        {R"({"Type": 2})", true, 2},
        {R"({"Type": "room_cleared"})", true, 2},
        {R"({"Type": "ROOM_CLEARED"})", true, 2},
        {R"({"Type": "2"})", true, 2},
        {R"({"Type": "no_such"})", false, 0},
        {R"({"Type": 256})", false, 0},
        {R"({"Type": -1})", false, 0},
        {R"({"Type": 1.5})", false, 0},
        {R"({"Key": "_strength"})", true, 12},
        {R"({"Key": "Strength"})", true, 13},
    };
    for (auto& c : cases) {
        Record r;
        // A new record already has Key at Strength, so the last case would pass without binding
        // anything. Starting from 12 makes its 13 a real result.
        r.Key = Code::_strength;
        bool ok = Json::Bind(J(c.json), r);
        EXPECT_EQ(ok, c.ok) << c.json;
        if (ok && c.ok) {
            // Each case sets just one of the two members, so the text itself tells which one to
            // look at.
            int got = std::string_view(c.json).find("Key") != std::string_view::npos ? static_cast<int>(r.Key)
                                                                                   : static_cast<int>(r.Type);
            EXPECT_EQ(got, c.value) << c.json;
        }
    }
}

TEST(JsonBind, NumbersConvertOrFail) {
    // 2147483647 is the largest 32-bit integer, and one more is refused instead of wrapping.
    // Numbers may come as text if the whole text is a number, so "12" passes and "12x" does not.
    // Null is refused for a plain integer but accepted for an optional one. A list where an object
    // belongs, or the reverse, fails, and so does a dictionary key that does not convert to the
    // key type.
    struct Case {
        const char* json;
        bool ok;
    } cases[] = {
        {R"({"ID": 2147483647})", true},  {R"({"ID": 2147483648})", false}, {R"({"ID": "12"})", true},
        {R"({"ID": "12x"})", false},      {R"({"ID": 2.5})", true},         {R"({"ID": null})", false},
        {R"({"ID": [1]})", false},        {R"({"Byte": -1})", false},       {R"({"Small": 40000})", false},
        {R"({"Flag": 1})", true},         {R"({"Flag": "yes"})", false},    {R"({"Scale": "0.25"})", true},
        {R"({"Money": "1.5"})", true},    {R"({"Money": {}})", false},      {R"({"When": "yesterday"})", false},
        {R"({"Text": 5})", true},         {R"({"Text": {}})", false},       {R"({"Numbers": {}})", false},
        {R"({"Counts": []})", false},     {R"({"ById": {"x": {}}})", false}, {R"({"Linked": 3})", false},
        {R"({"Maybe": null})", true},
    };
    for (auto& c : cases) {
        Record r;
        EXPECT_EQ(Json::Bind(J(c.json), r), c.ok) << c.json;
    }
    Record r;
    ASSERT_TRUE(Json::Bind(J(R"({"ID": 2.5, "Text": 5})"), r));
    // 2.5 lies midway between 2 and 3, and the even neighbour wins. An enumeration member, by
    // contrast, refuses a fraction.
    EXPECT_EQ(r.ID, 2);  // rounded to even
    EXPECT_EQ(r.Text, "5");
}

TEST(JsonBind, ErrorNamesTheListTheRecordAndTheMember) {
    Holder h;
    Json::BindError error;
    EXPECT_FALSE(Json::Bind(J(R"({"ItemTypes":[{"ID":1},{"ID":2,"Parts":[{"Value":"x"}]}]})"), h, &error));
    EXPECT_EQ(error.Path(), "ItemTypes[1].Parts[0].Value");
    // The path is kept as separate steps, with list positions already in brackets. Path() joins
    // them, placing a dot before a name but none before a bracket.
    EXPECT_EQ(error.path, (std::vector<std::string>{"ItemTypes", "[1]", "Parts", "[0]", "Value"}));
    EXPECT_NE(error.message.find("System.Int32"), std::string::npos) << error.message;
    EXPECT_EQ(error.ToString().rfind("ItemTypes[1].Parts[0].Value: ", 0), 0u) << error.ToString();

    // The same error object is used again and must hold only the new failure. The path shows the
    // declared spelling "ItemTypes", not the one in the text, and a dictionary key is added like a
    // member name.
    EXPECT_FALSE(Json::Bind(J(R"({"itemtypes":[{"Counts":{"k":"v"}}]})"), h, &error));
    EXPECT_EQ(error.Path(), "ItemTypes[0].Counts.k");

    // The text fails to parse before binding starts, so there is a message but no path.
    EXPECT_FALSE(Json::FromText("{\"ItemTypes\": [", h, &error));
    EXPECT_TRUE(error.path.empty());
    EXPECT_FALSE(error.message.empty());

    // The failing value is the root itself, a list where a record is expected, so there is no step
    // to name.
    EXPECT_FALSE(Json::Bind(J("[1]"), h, &error));
    EXPECT_EQ(error.Path(), "");
}

TEST(JsonBind, NullsEmptyOptionalsPointersAndLists) {
    Record r;
    // The members start with something in them, so that a null which was merely skipped would
    // leave it standing and fail the checks below.
    r.Maybe = 3;
    r.Linked = std::make_shared<Part>();
    r.Numbers = {1};
    r.Text = "x";
    ASSERT_TRUE(Json::Bind(J(R"({"Maybe": null, "Linked": null, "Numbers": null, "Text": null, "Nested": null})"), r));
    EXPECT_FALSE(r.Maybe);
    EXPECT_FALSE(r.Linked);
    EXPECT_TRUE(r.Numbers.empty());
    EXPECT_EQ(r.Text, "");
}

TEST(JsonBind, AcceptsThePlainLibraryValueToo) {
    Holder h;
    // This type sorts its members and is distinct from the ordered one, so Bind has to accept
    // both.
    ASSERT_TRUE(Json::Bind(nlohmann::json::parse(R"({"Owners":[{"ID":3}]})"), h));
    ASSERT_EQ(h.Owners.size(), 1u);
    EXPECT_EQ(h.Owners[0].ID, 3);
}

TEST(JsonWrite, CamelCaseNames) {
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"ID", "id"},           {"UID", "uid"},         {"Character_id", "character_id"},
        {"PercentAmount", "percentAmount"}, {"characterId", "characterId"}, {"UIDValue", "uidValue"},
        {"A", "a"},             {"", ""},               {"_strength", "_strength"},
        {"IOStream", "ioStream"}, {"URLs", "urLs"},     {"X1", "x1"},
    };
    for (auto& c : cases) EXPECT_EQ(Json::CamelCase(c.name), c.expected) << c.name;
}

TEST(JsonWrite, RequestRecords) {
    EXPECT_EQ(Json::ToText(BaseRequest(5)), R"({"id":5})");

    Record r;
    r.ID = 1;
    // Must be written with the digits a float needs. Widened to double first, it would print as
    // 0.10000000149011612.
    r.Scale = 0.1f;
    r.Money = *Sys::Decimal::Parse("7");
    r.When = Sys::DateTime::FromUnixSeconds(1772360430.5);
    r.Text = "Золото";
    r.Type = Trigger::room_cleared;
    r.Allowed = {Users::Leader};
    r.Parts = {Part{2, "p"}};
    // Dictionary keys are put in camel case like member names. The key therefore reads back as
    // "firstKey", and this part of a record does not survive the round trip unchanged.
    r.Counts.Add("FirstKey", 1);
    r.ById.Add(7, Part{70, ""});
    Json::Value v = Json::Write(r);
    // Enumerations are written as numbers, so Type gives 2, Key gives 13 and Leader gives 2. Empty
    // optionals and pointers are written as null rather than left out, while an empty list stays a
    // list.
    EXPECT_EQ(v.dump(),
              R"({"id":1,"flag":false,"small":0,"byte":0,"scale":0.1,"money":7,)"
              R"("when":"2026-03-01T10:20:30.5Z","text":"Золото","type":2,"key":13,"numbers":[],"allowed":[2],)"
              R"("parts":[{"value":2,"name":"p"}],"counts":{"firstKey":1},"byId":{"7":{"value":70,"name":""}},)"
              R"("maybe":null,"linked":null,"nested":{"value":0,"name":""}})");

    // What is written reads back the same.
    Record back;
    Json::BindError error;
    ASSERT_TRUE(Json::Bind(v, back, &error)) << error.ToString();
    EXPECT_EQ(back.When, r.When);
    EXPECT_EQ(back.Counts.At(0).first, "firstKey");
    EXPECT_EQ(back.Type, r.Type);
    EXPECT_FLOAT_EQ(back.Scale, 0.1f);

    Json::WriteOptions plain{.camelCase = false};
    EXPECT_EQ(Json::ToText(BaseRequest(5), plain), R"({"ID":5})");
}

TEST(JsonWrite, PointersWriteTheClassTheyHold) {
    Box box;
    // Edge belongs to Square alone, so its presence in the text shows that the writer followed the
    // object and not the declared pointer type.
    box.Item = std::make_shared<Square>();
    EXPECT_EQ(Json::ToText(box), R"({"item":{"sides":0,"edge":2}})");
}

TEST(JsonDate, ReadsTheFormsTheBackEndSends) {
    // The ending decides the kind: no zone gives Unspecified, Z gives Utc and a numeric offset
    // gives Local. Up to seven fraction digits appear here, which is one digit per 100 ns tick.
    // Month 13, hour 25 and empty text are refused.
    struct Case {
        const char* text;
        bool ok;
        Sys::DateTimeKind kind;
    } cases[] = {
        {"2026-03-01", true, Sys::DateTimeKind::Unspecified},
        {"2026-03-01 10:20:30", true, Sys::DateTimeKind::Unspecified},
        {"2026-03-01T10:20:30.1234567Z", true, Sys::DateTimeKind::Utc},
        {"2026-03-01T10:20:30+03:00", true, Sys::DateTimeKind::Local},
        {"2026-13-01", false, {}},
        {"2026-03-01T25:00:00", false, {}},
        {"", false, {}},
    };
    for (auto& c : cases) {
        Record r;
        // The nested braces make an object with one member, not a list.
        nlohmann::ordered_json v = {{"When", c.text}};
        EXPECT_EQ(Json::Bind(v, r), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(r.When.Kind, c.kind) << c.text;
        }
    }
    Record r;
    ASSERT_TRUE(Json::Bind(J(R"({"When":"0001-01-01T00:00:00"})"), r));
    // Ticks count from the first day of year 1, so this date is exactly zero.
    EXPECT_EQ(r.When.Ticks, 0);
}

TEST(JsonBind, ListClassesTravelAsTheirList) {
    // Without ReflectAsList the class would have to be described by itself. With it, the type
    // reports the list kind, and both reading and writing treat it as a plain list.
    EXPECT_EQ(Reflect::TypeOf<Rows<Part>>().kind, Reflect::Kind::List);
    Table t;
    Json::BindError error;
    ASSERT_TRUE(Json::Bind(J(R"({"parts": [{"Value": 3}, {"Value": 4}]})"), t, &error)) << error.ToString();
    ASSERT_EQ(t.Parts.size(), 2u);
    EXPECT_EQ(t.Parts.First()->Value, 3);
    EXPECT_EQ(Json::ToText(t), R"({"parts":[{"value":3,"name":""},{"value":4,"name":""}]})");
    EXPECT_FALSE(Json::Bind(J(R"({"Parts": [{"Value": "x"}]})"), t, &error));
    EXPECT_EQ(error.Path(), "Parts[0].Value");
}

// The reader finds the members of a large object by hash; what it builds
// must be what the library's own parser builds: member order, a repeated
// member replacing the first in its place, nesting, and the same errors.
TEST(JsonParse, BuildsWhatTheLibraryParserBuilds) {
    std::string large = "{";
    // Each generated member ends in a comma, so the tail can follow directly. The tail repeats k3,
    // k39 and k0, and each must take its new value in its old place: 7 lands fourth, not last. The
    // inner "k39" belongs to another object and must not be mixed up with the outer one.
    for (int i = 0; i < 40; ++i) large += fmt::format(R"("k{}": {{"a": [{}, "x", null]}}, )", i, i);
    large += R"("k3": 7, "k39": [true, {"k39": 1.5}], "k0": "first again", "tail": {}})";
    std::string small = R"({"b": 1, "a": 2, "b": {"c": [[], {}]}, "a": -3})";
    // The last text is the largest unsigned 64-bit number, which would lose digits if it passed
    // through a double.
    for (const std::string& text : {large, small, std::string(R"([1, {"z": 0, "y": 1}, "s", 2.5e3])"),
                                    std::string("\"alone\""), std::string("18446744073709551615")}) {
        auto built = Json::Parse(text);
        ASSERT_TRUE(built) << text;
        EXPECT_EQ(built->dump(), Json::Value::parse(text).dump()) << text;
    }
    for (const std::string& text : {std::string(R"({"a": 1,})"), std::string("[1, 2"), std::string("{} x"),
                                    std::string("")}) {
        std::string error, expected;
        EXPECT_FALSE(Json::Parse(text, &error)) << text;
        // The library reports bad text by throwing, and its message becomes the expected one. The
        // comparison covers the full wording, so even the reported position has to agree.
        try {
            expected = Json::Value::parse(text).dump();
        } catch (const nlohmann::json::exception& e) {
            expected = e.what();
        }
        EXPECT_EQ(error, expected) << text;
    }
}

TEST(JsonBind, ALargeDictionaryKeepsTheOrderOfItsText) {
    std::string text = R"({"ById": {)";
    // Keys run down from 1000 to 1, so sorting them would be noticed at both ends. The last
    // placeholder is the separator, left empty after key 1 because JSON allows no trailing comma.
    for (int key = 1000; key > 0; --key) text += fmt::format(R"("{}": {{"Value": {}}}{})", key, key * 2, key > 1 ? "," : "");
    text += "}}";
    Record r;
    Json::BindError error;
    ASSERT_TRUE(Json::FromText(text, r, &error)) << error.ToString();
    ASSERT_EQ(r.ById.size(), 1000u);
    EXPECT_EQ(r.ById.At(0).first, 1000);
    EXPECT_EQ(r.ById.At(999).first, 1);
    // Finding by key must still work among a thousand entries, and key 537 holds twice its number,
    // 1074.
    EXPECT_EQ(r.ById.Find(537)->Value, 1074);
}

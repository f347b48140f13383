/*
 * Turns a tree of values into a compact byte document and back. Encoding walks the tree twice: the
 * first pass gathers distinct keys and scalars, which become the index tables, and the second
 * writes those tables and then the tree with references into them. Decoding makes one forward
 * pass, since the tables stand ahead of what refers to them. Hashing and equality of values must
 * agree, because both the gathering and the lookups rest on them. The table list belongs to the
 * OPack object and is borrowed during a call, so two calls must not run on one object at once.
 */
#include "core/opack.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <unordered_map>

namespace OPack {
namespace {

constexpr std::int64_t FileTimeEpochTicks = 504'911'232'000'000'000;  // 1601-01-01 in ticks since 0001-01-01
// The highest tick count a decoded date may reach; the decoder takes the 1601 epoch off it to
// bound the stored number.
constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;
// Bounds the recursion of both directions. The root has depth 0, so depth 512 still passes and 513
// throws.
constexpr std::size_t MaxNesting = 512;

// Values that are never put into tables.
bool IsInline(const Value& v) {
    // These take one or two bytes when written in place, and a reference takes at least two, so a
    // table entry could not make them shorter.
    return v.IsNull() || std::holds_alternative<bool>(v.data) || std::holds_alternative<std::int8_t>(v.data) ||
           std::holds_alternative<std::uint8_t>(v.data);
}

// Serves error messages only. The case numbers are the positions of the types in Value::Data, so a
// change of order there must be followed here.
std::string TypeName(const Value& v) {
    switch (v.data.index()) {
        case 0: return "null";
        case 1: return "System.Boolean";
        case 2: return "System.SByte";
        case 3: return "System.Byte";
        case 4: return "System.Int16";
        case 5: return "System.UInt16";
        case 6: return "System.Int32";
        case 7: return "System.UInt32";
        case 8: return "System.Int64";
        case 9: return "System.UInt64";
        case 10: return "System.Single";
        case 11: return "System.Double";
        case 12: return "System.String";
        case 13: return "System.DateTime";
        // One key that is not a string changes the name for the whole map; an empty map gets the
        // string-keyed name.
        case 14: {
            for (const auto& [k, _] : std::get<Map>(v.data))
                if (!std::holds_alternative<std::string>(k.data))
                    return "System.Collections.Generic.Dictionary`2[System.Object,System.Object]";
            return "System.Collections.Generic.Dictionary`2[System.String,System.Object]";
        }
        case 15: return "System.Collections.Generic.List`1[System.Object]";
        default: return "System.Char";
    }
}

// Scalars print as text, while maps and lists give only their type name. Characters and 8-bit
// integers are widened to int so that they print as numbers.
std::string Text(const Value& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) return "";
            else if constexpr (std::is_same_v<T, bool>) return x ? "True" : "False";
            else if constexpr (std::is_same_v<T, std::string>) return x;
            else if constexpr (std::is_same_v<T, Sys::DateTime>) return fmt::format("{}", x.Ticks);
            else if constexpr (std::is_same_v<T, Map> || std::is_same_v<T, List>) return TypeName(Value(x));
            else if constexpr (std::is_same_v<T, char16_t>) return fmt::format("{}", static_cast<int>(x));
            else if constexpr (std::is_same_v<T, std::int8_t> || std::is_same_v<T, std::uint8_t>) return fmt::format("{}", static_cast<int>(x));
            else return fmt::format("{}", x);
        },
        v.data);
}

// Values that compare equal must hash alike, or the tables would hold duplicates and lookups would
// miss. Each special case below therefore mirrors one in Value::operator==.
struct ValueHash {
    std::size_t operator()(const Value& v) const {
        // The type takes part because equality demands the same type: a 32-bit 5 and a 64-bit 5
        // are different values.
        const std::size_t type = v.data.index() * 0x9E3779B97F4A7C15ull;
        return type ^ std::visit(
                          [](const auto& x) -> std::size_t {
                              using T = std::decay_t<decltype(x)>;
                              // Ticks alone, as equality compares nothing else of a date.
                              if constexpr (std::is_same_v<T, std::monostate>) return 0;
                              else if constexpr (std::is_same_v<T, Sys::DateTime>) return std::hash<std::int64_t>{}(x.Ticks);
                              else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
                                  return std::isnan(x) ? 1 : std::hash<double>{}(x == 0 ? 0.0 : x);
                              else if constexpr (std::is_same_v<T, Map> || std::is_same_v<T, List>) return x.size();
                              else return std::hash<T>{}(x);
                          },
                          v.data);
    }
};

// The local zone's distance from UTC at the given moment, positive to the east. localtime_r fills
// the caller's own struct, so no static buffer is shared.
std::int64_t LocalOffsetSeconds(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

// 100-nanosecond intervals since 1601-01-01 UTC; a local time is turned
// into UTC first, an unspecified one counts as UTC.
std::int64_t ToFileTime(const Sys::DateTime& d) {
    std::int64_t ticks = d.Ticks;
    if (d.Kind == Sys::DateTimeKind::Local) {
        const std::int64_t unix = (ticks - Sys::DateTime::UnixEpochTicks) / Sys::DateTime::TicksPerSecond;
        // The offset is positive when local time runs ahead, so it is taken off: at two hours
        // ahead, 7200 seconds' worth of ticks go.
        ticks -= LocalOffsetSeconds(unix) * Sys::DateTime::TicksPerSecond;
    }
    // Checked after the shift to UTC, since the shift can carry a date across the limit. A date
    // with zero ticks in UTC is refused here.
    if (ticks < FileTimeEpochTicks) throw Exception("Not a valid Win32 FileTime.");
    return ticks - FileTimeEpochTicks;
}

// Good for a single Run: the gathered lists and the output are moved out on the way. It keeps
// references to the settings and the table list, so both must outlive it.
class Encoder {
public:
    Encoder(const OPack& settings, std::vector<IndexTable>& tables) : s_(settings), tables_(tables) {}

    // For a map holding "a" with a 32-bit 5 and default settings, the bytes are 2 (tables); 1 1 97
    // 97 (tiny, one entry, the string "a"); 1 1 13 5 0 0 0 (tiny, one entry, the integer); 129 0
    // 193 0 (map of one, key 0, element 0 of table 1).
    std::vector<std::uint8_t> Run(const Value& root) {
        Collect(root, 0);
        // Keys must come first: the one-byte key form points into table 0, and a key's table
        // number has to stay below 128.
        tables_ = IndexTable::FromCollection(std::move(keys_), s_.maxTableSplitForKey);
        auto values = IndexTable::FromCollection(std::move(values_), s_.maxTableSplitForValue);
        tables_.insert(tables_.end(), std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
        // The count is written as one byte. The default split limits allow at most 100 key and 150
        // value tables, which stays within it.
        if (tables_.size() > 255) throw Exception("Too many index tables");
        // The first equal entry in table order answers every lookup.
        for (std::size_t t = 0; t < tables_.size(); ++t)
            for (std::size_t e = 0; e < tables_[t].entries.size(); ++e)
                index_.try_emplace(tables_[t].entries[e], Location{t, e});

        // The index must be complete before any byte of the root is written, because each
        // reference needs its final table and element number.
        Byte(static_cast<std::uint8_t>(tables_.size()));
        for (const IndexTable& table : tables_) {
            Byte(static_cast<std::uint8_t>(table.type));
            Sized(table.entries.size(), Width(table.type));
            // Entries are written in place, never as references, so a table can be read without
            // knowing any other.
            for (const Value& entry : table.entries) Element(entry, false, 0);
        }
        Element(root, true, 0);
        return std::move(out_);
    }

private:
    struct Location {
        std::size_t table;
        std::size_t element;
    };

    // Sets the size of both the entry count and the element numbers. The decoder's Width must give
    // the same answers.
    static int Width(IndexTable::Type type) {
        return type == IndexTable::Type::Tiny ? 1 : type == IndexTable::Type::Small ? 2 : 4;
    }

    void Byte(std::uint8_t b) { out_.push_back(b); }
    // Lowest byte first: 300 in two bytes becomes 44, 1.
    void Sized(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // A type code followed by the value's bytes in the machine's own order; the decoder's Raw
    // copies them back the same way.
    template <class T>
    void Raw(std::uint8_t type, T v) {
        Byte(type);
        std::uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        out_.insert(out_.end(), b, b + sizeof(T));
    }

    // Keeps the order of first appearance, which fixes the element numbers. Only the insertion
    // result matters; the mapped int carries nothing.
    void Add(std::vector<Value>& list, std::unordered_map<Value, int, ValueHash>& seen, const Value& v) {
        if (seen.try_emplace(v, 0).second) list.push_back(v);
    }

    // The first pass. It refuses unsuitable keys and characters before any output exists, and it
    // must enter everything that Element will later look up.
    void Collect(const Value& v, std::size_t depth) {
        if (depth > MaxNesting) throw Exception("Document nested too deeply");
        if (const Map* map = v.As<Map>()) {
            for (const auto& [key, value] : *map) {
                // The message names the type of the map, not that of the key.
                if (!key.As<std::string>()) throw Exception("Invalid type found while encoding: " + TypeName(v));
                Add(keys_, keySet_, key);
                Collect(value, depth + 1);
            }
            return;
        }
        if (const List* list = v.As<List>()) {
            for (const Value& item : *list) Collect(item, depth + 1);
            return;
        }
        if (std::holds_alternative<char16_t>(v.data)) throw Exception("Invalid type found while encoding: " + TypeName(v));
        if (IsInline(v)) return;
        // With indexValues off the list stays empty, no value tables arise, and Element writes the
        // scalars in place.
        if (s_.indexValues) Add(values_, valueSet_, v);
    }

    // A sized header: the short form below 32, else the 8-, 16- or 32-bit code.
    void Header(ElementType type, std::size_t n) {
        std::uint8_t shortBase, code8;
        // The 16- and 32-bit codes follow the 8-bit one directly, so adding 1 or 2 selects them. A
        // string of 31 bytes gets the single byte 127 (96 + 31), one of 32 bytes gets 21, 32, and
        // a list of 300 items gets 9, 44, 1.
        switch (type) {
            case ElementType::String8: shortBase = 96, code8 = 21; break;
            case ElementType::Map8: shortBase = 128, code8 = 5; break;
            case ElementType::Array8: shortBase = 160, code8 = 8; break;
            default: throw Exception("Invalid use of EncodeTypeWithPrecision");
        }
        if (n < 32) {
            Byte(static_cast<std::uint8_t>(shortBase + n));
        } else if (n <= 0xFF) {
            Byte(code8);
            Sized(n, 1);
        } else if (n <= 0xFFFF) {
            Byte(static_cast<std::uint8_t>(code8 + 1));
            Sized(n, 2);
        } else {
            if (n > 0xFFFFFFFFu) throw Exception("Collection too large");
            Byte(static_cast<std::uint8_t>(code8 + 2));
            Sized(n, 4);
        }
    }

    // Tables 0 to 31 fit into the type byte: element 5 of tiny table 1 is 193, 5. For tiny table
    // 40 the long form is needed: 4, 40, 5.
    void Reference(const Location& at) {
        const int width = Width(tables_[at.table].type);
        if (s_.writeOptimizedIndexedTypes && at.table < static_cast<std::size_t>(OPack::MaxSpecialTables)) {
            Byte(static_cast<std::uint8_t>(static_cast<int>(ElementType::Indexed5First) + static_cast<int>(at.table)));
        } else {
            Byte(static_cast<std::uint8_t>(ElementType::Indexed));
            Byte(static_cast<std::uint8_t>(at.table));
        }
        Sized(at.element, width);
    }

    // Keys carry no type code. With a tiny table 0, its element 127 is the byte 127, its element
    // 128 becomes 128, 128, and element 3 of a tiny table 1 becomes 129, 3.
    void Key(const Value& key) {
        auto it = index_.find(key);
        if (it == index_.end()) throw Exception("Key was not found in tables");
        const Location at = it->second;
        if (at.table == 0 && at.element <= static_cast<std::size_t>(OPack::Mask7Bits)) {
            Byte(static_cast<std::uint8_t>(at.element));
            return;
        }
        // The top bit marks the long form, so only seven bits remain for the table number.
        if (at.table >= static_cast<std::size_t>(OPack::MaskBit8)) throw Exception("Key must have table index less than 128");
        Byte(static_cast<std::uint8_t>(OPack::MaskBit8 + at.table));
        Sized(at.element, Width(tables_[at.table].type));
    }

    // The second pass. The flag is handed down unchanged: false for table entries, true for the
    // root and all below it.
    void Element(const Value& v, bool references, std::size_t depth) {
        if (depth > MaxNesting) throw Exception("Document nested too deeply");
        if (const Map* map = v.As<Map>()) {
            Header(ElementType::Map8, map->size());
            for (const auto& [key, value] : *map) {
                Key(key);
                Element(value, references, depth + 1);
            }
            return;
        }
        if (const List* list = v.As<List>()) {
            Header(ElementType::Array8, list->size());
            for (const Value& item : *list) Element(item, references, depth + 1);
            return;
        }
        // This condition must match what Collect puts into the value tables; a value treated
        // differently there would not be found here.
        if (references && s_.indexValues && !IsInline(v)) {
            auto it = index_.find(v);
            if (it == index_.end())
                throw Exception("Indexed value not found in tables: " + Text(v) + ", type: " + TypeName(v));
            Reference(it->second);
            return;
        }
        Inline(v);
    }

    // The literal codes are those of ElementType, and the decoder's switch has to agree with them.
    void Inline(const Value& v) {
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::monostate>) Byte(1);
                else if constexpr (std::is_same_v<T, bool>) Byte(x ? 2 : 3);
                else if constexpr (std::is_same_v<T, std::int8_t>) Raw(11, x);
                else if constexpr (std::is_same_v<T, std::uint8_t>) Raw(15, x);
                else if constexpr (std::is_same_v<T, std::int16_t>) Raw(12, x);
                else if constexpr (std::is_same_v<T, std::uint16_t>) Raw(16, x);
                else if constexpr (std::is_same_v<T, std::int32_t>) Raw(13, x);
                else if constexpr (std::is_same_v<T, std::uint32_t>) Raw(17, x);
                else if constexpr (std::is_same_v<T, std::int64_t>) Raw(14, x);
                else if constexpr (std::is_same_v<T, std::uint64_t>) Raw(18, x);
                else if constexpr (std::is_same_v<T, float>) Raw(19, x);
                else if constexpr (std::is_same_v<T, double>) Raw(20, x);
                else if constexpr (std::is_same_v<T, Sys::DateTime>) Raw(24, ToFileTime(x));
                else if constexpr (std::is_same_v<T, std::string>) {
                    // The length counts bytes, not characters.
                    Header(ElementType::String8, x.size());
                    out_.insert(out_.end(), x.begin(), x.end());
                } else {
                    // Element handles maps and lists before coming here, so this branch is left
                    // for the character type, which Collect has already refused.
                    throw Exception("Invalid type found while encoding: " + TypeName(v));
                }
            },
            v.data);
    }

    const OPack& s_;
    std::vector<IndexTable>& tables_;
    std::vector<Value> keys_, values_;
    // Separate sets, so a string used both as key and as value is entered in both lists. The index
    // then resolves it to the key table, which comes first.
    std::unordered_map<Value, int, ValueHash> keySet_, valueSet_;
    std::unordered_map<Value, Location, ValueHash> index_;
    std::vector<std::uint8_t> out_;
};

// Reads forward through bytes it does not own; the caller must keep them alive during the call.
// Sizes are checked against the bytes left before anything is read or reserved.
class Decoder {
public:
    Decoder(std::span<const std::uint8_t> data, std::vector<IndexTable>& tables) : in_(data), tables_(tables) {}

    Value Run() {
        tables_.clear();
        const std::uint8_t count = U8();
        for (int t = 0; t < count; ++t) {
            const std::uint8_t type = U8();
            if (type < 1 || type > 3) throw Exception("Invalid index table type found");
            IndexTable table;
            table.type = static_cast<IndexTable::Type>(type);
            const std::uint64_t n = Sized(Width(table.type));
            // Every entry takes at least a byte, so a count beyond the bytes
            // left is a truncated document, not an allocation.
            if (n > Remaining()) throw Exception("Unable to read beyond the end of the stream.");
            table.entries.reserve(static_cast<std::size_t>(n));
            // The table joins the list only after its last entry, so an entry may refer to earlier
            // tables but a reference to its own table throws.
            for (std::uint64_t e = 0; e < n; ++e) table.entries.push_back(Element(0));
            tables_.push_back(std::move(table));
        }
        return Element(0);
    }

private:
    static int Width(IndexTable::Type type) {
        return type == IndexTable::Type::Tiny ? 1 : type == IndexTable::Type::Small ? 2 : 4;
    }
    // Cannot wrap below zero, because the position moves only after a check that enough bytes
    // remain.
    std::size_t Remaining() const { return in_.size() - pos_; }
    void Need(std::size_t n) {
        if (Remaining() < n) throw Exception("Unable to read beyond the end of the stream.");
    }
    std::uint8_t U8() {
        Need(1);
        return in_[pos_++];
    }
    std::uint64_t Sized(int bytes) {
        Need(static_cast<std::size_t>(bytes));
        std::uint64_t v = 0;
        // Each byte is widened before the shift; as a plain int, a high fourth byte would run into
        // the sign bit.
        for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(in_[pos_ + i]) << (8 * i);
        pos_ += static_cast<std::size_t>(bytes);
        return v;
    }
    template <class T>
    T Raw() {
        Need(sizeof(T));
        T v;
        // Copied rather than cast, since the position need not be aligned for the type.
        std::memcpy(&v, in_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return v;
    }

    // The count that follows a sized type byte.
    std::uint64_t Length(std::uint8_t type) {
        // The three short ranges start at multiples of 32, so the low five bits are the count: 133
        // is a map of 5.
        if (type >= 96 && type <= 191) return type & OPack::Mask5Bits;
        switch (static_cast<ElementType>(type)) {
            case ElementType::String8:
            case ElementType::Map8:
            case ElementType::Array8: return Sized(1);
            case ElementType::String16:
            case ElementType::Map16:
            case ElementType::Array16: return Sized(2);
            case ElementType::String32:
            case ElementType::Map32:
            case ElementType::Array32: return Sized(4);
            default: throw Exception("Invalid use of DecodeLengthForType");
        }
    }

    // Returns a reference into the table list, valid only while that list is unchanged; callers
    // copy the value out.
    const Value& Entry(std::size_t table, std::uint64_t element) {
        if (table >= tables_.size())
            throw Exception(fmt::format("Invalid table index found {} (tables: {})", table, tables_.size()));
        const IndexTable& t = tables_[table];
        const std::uint64_t e = element;
        if (e >= t.entries.size())
            throw Exception("Index was out of range. Must be non-negative and less than the size of the collection.");
        return t.entries[static_cast<std::size_t>(e)];
    }
    const Value& Indexed(std::size_t table) {
        // Must come before the element number is read, because the table's type decides how many
        // bytes that number has.
        if (table >= tables_.size())
            throw Exception(fmt::format("Invalid table index found {} (tables: {})", table, tables_.size()));
        return Entry(table, Sized(Width(tables_[table].type)));
    }

    // Dispatches on the type byte, short forms first. Codes 0, 25 to 95 and 224 to 255 match
    // nothing and throw.
    Value Element(std::size_t depth) {
        if (depth > MaxNesting) throw Exception("Document nested too deeply");
        const std::uint8_t type = U8();
        if (type >= 96 && type <= 127) return String(Length(type));
        if (type >= 128 && type <= 159) return MapOf(Length(type), depth);
        if (type >= 160 && type <= 191) return ListOf(Length(type), depth);
        if (type >= 192 && type <= 223) return Indexed(type - 192u);
        switch (static_cast<ElementType>(type)) {
            case ElementType::Null: return Value{};
            case ElementType::True: return Value(true);
            case ElementType::False: return Value(false);
            case ElementType::Indexed: return Indexed(U8());
            case ElementType::Map8:
            case ElementType::Map16:
            case ElementType::Map32: return MapOf(Length(type), depth);
            case ElementType::Array8:
            case ElementType::Array16:
            case ElementType::Array32: return ListOf(Length(type), depth);
            case ElementType::Int8: return Value(Raw<std::int8_t>());
            case ElementType::Int16: return Value(Raw<std::int16_t>());
            case ElementType::Int32: return Value(Raw<std::int32_t>());
            case ElementType::Int64: return Value(Raw<std::int64_t>());
            case ElementType::UInt8: return Value(Raw<std::uint8_t>());
            case ElementType::UInt16: return Value(Raw<std::uint16_t>());
            case ElementType::UInt32: return Value(Raw<std::uint32_t>());
            case ElementType::UInt64: return Value(Raw<std::uint64_t>());
            case ElementType::Float: return Value(Raw<float>());
            case ElementType::Double: return Value(Raw<double>());
            case ElementType::String8:
            case ElementType::String16:
            case ElementType::String32: return String(Length(type));
            case ElementType::DateTime: {
                const std::int64_t fileTime = Raw<std::int64_t>();
                // Tested before the epoch is added, so the sum can neither overflow nor pass
                // MaxTicks.
                if (fileTime < 0 || fileTime > MaxTicks - FileTimeEpochTicks) throw Exception("Not a valid Win32 FileTime.");
                // The document holds no kind, so a date encoded as local or unspecified comes back
                // as UTC.
                return Value(Sys::DateTime{fileTime + FileTimeEpochTicks, Sys::DateTimeKind::Utc});
            }
            default: throw Exception(fmt::format("Invalid element type found: {}", type));
        }
    }

    // The bytes are taken as they stand, with no check of their encoding.
    Value String(std::uint64_t n) {
        if (n > Remaining()) throw Exception("Unable to read beyond the end of the stream.");
        std::string s(reinterpret_cast<const char*>(in_.data() + pos_), static_cast<std::size_t>(n));
        pos_ += static_cast<std::size_t>(n);
        return Value(std::move(s));
    }

    Value MapOf(std::uint64_t n, std::size_t depth) {
        // Each pair takes at least a byte, so a larger count cannot be met, and refusing it keeps
        // the reservation within the input's size.
        if (n > Remaining()) throw Exception("Unable to read beyond the end of the stream.");
        Map map;
        map.reserve(static_cast<std::size_t>(n));
        std::unordered_map<std::string, int> keys;
        for (std::uint64_t i = 0; i < n; ++i) {
            const std::uint8_t b = U8();
            // Below 128 the byte is an element of table 0; otherwise the rest is the table number,
            // so 130 means table 2 and the element number follows.
            const Value& key = b < OPack::MaskBit8 ? Entry(0, b) : Indexed(b - static_cast<std::size_t>(OPack::MaskBit8));
            const std::string* text = key.As<std::string>();
            if (!text) throw Exception("Key must be a string, found " + TypeName(key));
            // Pairs are kept in a plain list that would accept repeats, so this separate set finds
            // them.
            if (!keys.try_emplace(*text, 0).second) throw Exception("An item with the same key has already been added.");
            // A copy, since other maps may use the same table entry.
            Value k = key;
            map.emplace_back(std::move(k), Element(depth + 1));
        }
        return Value(std::move(map));
    }

    Value ListOf(std::uint64_t n, std::size_t depth) {
        if (n > Remaining()) throw Exception("Unable to read beyond the end of the stream.");
        List list;
        list.reserve(static_cast<std::size_t>(n));
        for (std::uint64_t i = 0; i < n; ++i) list.push_back(Element(depth + 1));
        return Value(std::move(list));
    }

    std::span<const std::uint8_t> in_;
    std::vector<IndexTable>& tables_;
    std::size_t pos_ = 0;
};

}  // namespace

// The types must match first, so integers of different widths are never equal. ValueHash has to
// follow any change made here.
bool Value::operator==(const Value& other) const {
    if (data.index() != other.data.index()) return false;
    if (const float* a = As<float>()) {
        const float b = *other.As<float>();
        return *a == b || (std::isnan(*a) && std::isnan(b));
    }
    if (const double* a = As<double>()) {
        const double b = *other.As<double>();
        return *a == b || (std::isnan(*a) && std::isnan(b));
    }
    // The kind is ignored: two dates with the same ticks are equal whether local or UTC.
    if (const Sys::DateTime* a = As<Sys::DateTime>()) return a->Ticks == other.As<Sys::DateTime>()->Ticks;
    // Maps and lists compare element by element through this same operator, so the order of a
    // map's pairs counts.
    return data == other.data;
}

IndexTable IndexTable::FromCollection(std::vector<Value> items) {
    IndexTable table;
    // The entry count itself must fit the width: 255 entries still go with one byte, 256 need two,
    // and 65536 need four.
    table.type = items.size() < 256 ? Type::Tiny : items.size() < 65536 ? Type::Small : Type::Normal;
    table.entries = std::move(items);
    return table;
}

std::vector<IndexTable> IndexTable::FromCollection(std::vector<Value> items, int maxSplit) {
    std::vector<IndexTable> tables;
    const std::size_t n = items.size();
    if (n == 0) return tables;
    // Rounds up: 600 items give 3 tables, of 255, 255 and 90. Full tables stay tiny, which keeps
    // references to one-byte element numbers.
    const std::size_t k = (n + 254) / 255;
    // Beyond the limit everything goes into one wider table: with a limit of 100, 25500 items are
    // split but 25501 are not. A negative limit counts as zero, as the cast would otherwise make
    // it huge.
    if (k == 1 || k > static_cast<std::size_t>(std::max(maxSplit, 0))) {
        tables.push_back(FromCollection(std::move(items)));
        return tables;
    }
    for (std::size_t i = 0; i < n; i += 255) {
        const std::size_t end = std::min(n, i + 255);
        tables.push_back(FromCollection(std::vector<Value>(std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(i)),
                                                           std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(end)))));
    }
    return tables;
}

// The tables are emptied on success and on failure alike, so nothing of one document stays for the
// next; the exception itself passes on unchanged.
std::vector<std::uint8_t> OPack::Encode(const Value& data) {
    tables_.clear();
    try {
        auto out = Encoder(*this, tables_).Run(data);
        tables_.clear();
        return out;
    } catch (...) {
        tables_.clear();
        throw;
    }
}

Value OPack::Decode(std::span<const std::uint8_t> data) {
    try {
        Value v = Decoder(data, tables_).Run();
        // The result holds copies of the table entries, so it stays valid after this.
        tables_.clear();
        return v;
    } catch (...) {
        tables_.clear();
        throw;
    }
}

}  // namespace OPack

#pragma once
// A compact binary form of document trees (string-keyed maps, lists and
// scalars): map keys, and by default every scalar, are stored once in index
// tables at the head of the document and referred to by short indexes.

#include "platform/reflect/sys_types.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace OPack {

struct Value;
// Maps keep their own order; a valid document has string keys only.
using Map = std::vector<std::pair<Value, Value>>;
using List = std::vector<Value>;

struct Value {
    // char16_t stands for values the document cannot hold.
    using Data = std::variant<std::monostate, bool, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t, std::int32_t,
                              std::uint32_t, std::int64_t, std::uint64_t, float, double, std::string, Sys::DateTime, Map,
                              List, char16_t>;
    Data data;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(const char* s) : data(std::string(s)) {}
    template <class T>
        requires std::is_constructible_v<Data, T&&> && (!std::is_same_v<std::decay_t<T>, Value>) &&
                 (!std::is_same_v<std::decay_t<T>, const char*>)
    Value(T&& v) : data(std::forward<T>(v)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(data); }
    template <class T>
    const T* As() const {
        return std::get_if<T>(&data);
    }
    // Equal type and equal value (NaN equals NaN, as the framework's Equals).
    bool operator==(const Value& other) const;
};

// Raised by Encode and Decode with the messages of the format.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ElementType : std::uint8_t {
    None = 0,
    Null = 1,
    True = 2,
    False = 3,
    Indexed = 4,
    Map8 = 5,
    Map16 = 6,
    Map32 = 7,
    Array8 = 8,
    Array16 = 9,
    Array32 = 10,
    Int8 = 11,
    Int16 = 12,
    Int32 = 13,
    Int64 = 14,
    UInt8 = 15,
    UInt16 = 16,
    UInt32 = 17,
    UInt64 = 18,
    Float = 19,
    Double = 20,
    String8 = 21,
    String16 = 22,
    String32 = 23,
    DateTime = 24,
    String5First = 96,
    String5Last = 127,
    Map5First = 128,
    Map5Last = 159,
    Array5First = 160,
    Array5Last = 191,
    Indexed5First = 192,
    Indexed5Last = 223,
};

class IndexTable {
public:
    // The width of the count and of references into the table: 1, 2, 4 bytes.
    enum class Type : std::uint8_t { Tiny = 1, Small = 2, Normal = 3 };

    Type type = Type::Tiny;
    std::vector<Value> entries;

    static IndexTable FromCollection(std::vector<Value> items);
    // 255 entries per table, unless that needs one table or more than maxSplit.
    static std::vector<IndexTable> FromCollection(std::vector<Value> items, int maxSplit);
};

class OPack {
public:
    static constexpr int MaskBit8 = 128;
    static constexpr int Mask5Bits = 31;
    static constexpr int Mask7Bits = 127;
    static constexpr int MaxSpecialTables = 32;

    bool indexValues = true;
    bool writeOptimizedIndexedTypes = true;
    int maxTableSplitForKey = 100;
    int maxTableSplitForValue = 150;

    std::vector<std::uint8_t> Encode(const Value& data);
    Value Decode(std::span<const std::uint8_t> data);

private:
    std::vector<IndexTable> tables_;
};

}  // namespace OPack

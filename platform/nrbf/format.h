#pragma once
// Record and type codes of the format, and the framework names and member
// layouts derived from the field lists (shared by the writer and reader).

#include "platform/nrbf/nrbf.h"
#include "platform/reflect/reflect.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Nrbf::Detail {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

PrimitiveType PrimitiveOf(Reflect::Kind kind);
// Bytes of a fixed-size primitive; 0 for the variable ones (char, decimal).
int PrimitiveSize(PrimitiveType type);
bool IsValidPrimitive(std::uint8_t code);

// std::optional<std::string> is a string that may be null, not a Nullable.
inline bool IsNullableString(const Reflect::TypeInfo& t) {
    return t.kind == Reflect::Kind::Nullable && t.element->kind == Reflect::Kind::String;
}
inline bool IsStringLike(const Reflect::TypeInfo& t) { return t.kind == Reflect::Kind::String || IsNullableString(t); }

// A type's framework full name and whether it lives in the core library.
struct TypeNames {
    TypeNames() = default;
    TypeNames(std::string name, bool inCore, std::string own = {})
        : fullName(std::move(name)), system(inCore), library(std::move(own)) {}
    std::string fullName;
    bool system = false;
    std::string library;  // empty: the settings' library
};

// Names depend on the library setting; the cache is per thread and is
// rebuilt when another library name is asked for. Equal names are one
// object, so callers may key on its address.
const TypeNames& NamesOf(const Reflect::TypeInfo& type, const Settings& settings);
const TypeNames& ComparerNamesOf(const Reflect::TypeInfo& key, const Settings& settings);
const TypeNames& PairNamesOf(const Reflect::TypeInfo& dictionary, const Settings& settings);
const TypeNames& PairArrayNamesOf(const Reflect::TypeInfo& dictionary, const Settings& settings);
// Whether a record's type name names the expected type: generic arguments
// match by their type names, whatever version of their assembly they name.
bool SameTypeName(std::string_view found, std::string_view expected);

// "T[]" for an element type T (the items of a list are such an array).
const TypeNames& ArrayNamesOf(const Reflect::TypeInfo& element, const Settings& settings);
// The library a type's record names: its own, else the settings' one.
inline const std::string& LibraryOf(const TypeNames& names, const Settings& settings) {
    return names.library.empty() ? settings.libraryName : names.library;
}

// The members of a class as they travel: own fields first, then each base
// class's; a base's private fields (and property backing fields) carry
// the base's short name as a prefix ("Base+secret").
struct WireField {
    std::string name;
    const Reflect::FieldInfo* field = nullptr;
    const Reflect::TypeInfo* type = nullptr;
    std::uint8_t level = 0;  // 0 the class itself, 1 its base, ...
    std::ptrdiff_t offset = 0;  // from the pointer of its level, once known
};
struct ClassLayout {
    std::vector<WireField> fields;
    std::vector<void* (*)(void*)> toBase;  // toBase[i] turns a level-i pointer into level i+1
    bool offsetsKnown = false;

    // Member addresses are fixed offsets within an object; the first object
    // seen measures them, which saves a call per member afterwards.
    void* Address(const WireField& w, void* level) const {
        return static_cast<char*>(level) + w.offset;
    }
    void Measure(void* const* levels) const;
};
const ClassLayout& LayoutOf(const Reflect::ClassInfo& cls);

// The bucket count the framework's dictionary reaches after n additions.
std::int32_t DictionaryHashSize(std::size_t count);

}  // namespace Nrbf::Detail

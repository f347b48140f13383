/*
 * Checks our NRBF serialiser against the .NET one under Mono. Starting from the message classes,
 * reflection data gives the set of record types; Filled makes records whose values are hashed from
 * their field paths, and CSharpProgram turns types and records into C# source that rebuilds them.
 * BuildProgram compiles that source and hands back a program path, which RoundTrip needs: it
 * writes our bytes, runs the program and compares the files it leaves, by value and by byte. The
 * type lists are computed once per process and shared by these steps, so the C# declarations and
 * the C++ records come from the same data.
 */
#include "tests/support/nrbf_conformance.h"

#include "core/messages/message.h"
#include "platform/nrbf/nrbf.h"
#include "tests/platform/nrbf/mono_peer.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace Conformance {
namespace {

namespace fs = std::filesystem;
using Reflect::ClassInfo;
using Reflect::EnumInfo;
using Reflect::Kind;
using Reflect::TypeInfo;

// Records nest this deep at most; deeper lists stay empty and pointers null,
// so self-referring record types end.
constexpr int MaxDepth = 8;

// Makes a throwaway instance, because dynamic_cast needs a live object to tell whether a class is
// a command or an event. Classes that cannot be made fail here, but Collected still reaches them
// as bases, field types or subclasses.
bool IsMessage(const ClassInfo& cls) {
    if (!cls.isObject || !cls.createShared) return false;
    const std::shared_ptr<Reflect::Object> object = cls.createShared();
    return dynamic_cast<ICommand*>(object.get()) || dynamic_cast<IEvent*>(object.get());
}

// Marks generic types that C# already has, so that their arguments are declared and they are not.
bool IsFrameworkGeneric(const ClassInfo& cls) { return !cls.genericArguments.empty(); }

// Calls visit(level pointer, field) for each travelling field of a record,
// its own first, then each base's.
void ForEachField(const ClassInfo& cls, void* p, const std::function<void(const ClassInfo&, void*, const Reflect::FieldInfo&)>& visit) {
    // The pointer has to move together with the class: f.Get expects the address of the level that
    // declares the field, so toBase runs before the loop steps to the base. Filling, comparing and
    // C# output share this walk and so agree on the order of fields.
    for (const ClassInfo* c = &cls; c; c = c->Base()) {
        for (const Reflect::FieldInfo& f : c->fields)
            if (!f.constant) visit(*c, p, f);
        if (c->Base()) p = c->toBase(p);
    }
}

// The record classes a pointer of this element class can hold, by name.
const std::vector<const ClassInfo*>& Subclasses(const ClassInfo& element) {
    // Filled on first request for a class. References handed out stay valid, since std::map does
    // not move its nodes on insert, but the map grows without a lock, so this needs calls from one
    // thread at a time.
    static std::map<const ClassInfo*, std::vector<const ClassInfo*>> known;
    auto [it, added] = known.try_emplace(&element);
    if (added) {
        for (const ClassInfo* c : Reflect::AllClasses())
            if (c->IsA(element)) it->second.push_back(c);
        // Sorting by name makes ConcreteFor's pick, and with it the generated C# text, independent
        // of the order in which classes are registered. BuildProgram names its build directory by
        // a hash of that text.
        std::sort(it->second.begin(), it->second.end(), [](auto* a, auto* b) { return a->fullName < b->fullName; });
    }
    return it->second;
}

// Plain records are made through their TypeInfo; Object classes need createShared, which an
// abstract class lacks.
bool Creatable(const ClassInfo& cls) { return !cls.isObject || cls.createShared; }

// What a pointer of this element class holds when filled: the class itself
// when it can be made, else its first subclass that can.
const ClassInfo* ConcreteFor(const ClassInfo& element) {
    // Null when neither the class nor a subclass can be made; Fill then leaves the pointer null.
    if (Creatable(element)) return &element;
    for (const ClassInfo* c : Subclasses(element))
        if (Creatable(*c)) return c;
    return nullptr;
}

// The closure of types reachable from the classes handed to Class. Type unwraps containers down to
// enums and classes, and Class goes on through the base and the travelling fields, so a declared
// record mentions no undeclared game type.
struct Collected {
    std::set<const ClassInfo*> declared;  // every record type to declare in C#
    std::set<const EnumInfo*> enums;

    void Type(const TypeInfo& t) {
        switch (t.kind) {
            case Kind::Enum: enums.insert(t.Enum()); return;
            case Kind::Object: Class(*t.Class()); return;
            case Kind::Pointer:
                // The field may hold a subclass at run time, and the C# side must be able to
                // construct that one too, so the whole family is collected along with the declared
                // class.
                Type(*t.element);
                if (t.element->kind == Kind::Object)
                    for (const ClassInfo* c : Subclasses(*t.element->Class())) Class(*c);
                return;
            case Kind::List:
            case Kind::Array:
            case Kind::Nullable: Type(*t.element); return;
            case Kind::Dictionary:
                Type(*t.key);
                Type(*t.element);
                return;
            default: return;
        }
    }

    void Class(const ClassInfo& cls) {
        if (IsFrameworkGeneric(cls)) {
            for (auto argument : cls.genericArguments) Type(argument());
            return;
        }
        // The class is recorded before its fields are visited. That ends the recursion for types
        // that refer to themselves, directly or through others: the second visit finds the class
        // present and returns.
        if (!declared.insert(&cls).second) return;
        // The base declares its own fields.
        if (cls.Base()) Class(*cls.Base());
        for (const Reflect::FieldInfo& f : cls.fields)
            if (!f.constant) Type(f.Type());
    }
};

// Built on the first call and kept for the life of the process, so classes registered later are
// not seen.
const Collected& Collection() {
    static const Collected collected = [] {
        Collected c;
        for (const ClassInfo* cls : Reflect::AllClasses())
            if (IsMessage(*cls)) c.Class(*cls);
        return c;
    }();
    return collected;
}

// ---- values ----

std::uint32_t Hash(std::string_view s) {
    // This is 32-bit FNV-1a: XOR the byte in, then multiply, wrapping modulo 2^32. The result
    // depends on the bytes alone, so a given field path yields the same value in each run, which
    // std::hash does not promise.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// T is deduced from the value, so the cast at the call site decides how many bytes are written. It
// must match the field's type exactly: a plain int put into a byte field would overwrite its
// neighbours.
template <class T>
void Put(void* p, T value) {
    *static_cast<T*>(p) = value;
}

// Signed numbers are negative for about half the members.
template <class T>
T Signed(std::uint32_t h, std::uint64_t range) {
    // The magnitude runs from 1 to range, so the result is not zero and a field that a reader
    // skipped stands out from its default. Bit 7 of the hash gives the sign: with range 100, h =
    // 30 gives 31 and h = 130 gives -31.
    const auto magnitude = static_cast<std::int64_t>(1 + h % range);
    return static_cast<T>((h >> 7) & 1 ? -magnitude : magnitude);
}

void Fill(const TypeInfo& t, void* p, const std::string& path, int depth);

// The path grows by the serial name at each level, and the depth by one, so the fields of the root
// record are filled at depth 1. Fill calls back into this for nested records.
void FillClass(const ClassInfo& cls, void* p, const std::string& path, int depth) {
    ForEachField(cls, p, [&](const ClassInfo&, void* level, const Reflect::FieldInfo& f) {
        Fill(f.Type(), f.Get(level), path + "/" + f.serialName, depth + 1);
    });
}

// A dictionary key of its own for each index where the key type has few values.
void FillKey(const TypeInfo& key, void* p, const std::string& path, int index, int depth) {
    // Fill sets each bool to true, which would offer the same key twice. Here index 0 gives true
    // and later ones false, so a dictionary keyed by bool gets both.
    if (key.kind == Kind::Bool) {
        Put(p, index == 0);
    } else if (key.kind == Kind::Enum && !key.Enum()->values.empty()) {
        // Steps through the values from the second one and wraps round: with three values, indexes
        // 0, 1 and 2 pick values 1, 2 and 0. An enum with a single value repeats it, and such a
        // dictionary ends up with one entry.
        const auto& values = key.Enum()->values;
        key.setEnum(p, values[static_cast<std::size_t>(index + 1) % values.size()].second);
    } else {
        Fill(key, p, path, depth);
    }
}

// Writes a value derived from the path into storage that already holds a constructed value of type
// t. Equal paths give equal values, so filling a second record of the same class reproduces the
// first.
void Fill(const TypeInfo& t, void* p, const std::string& path, int depth) {
    const std::uint32_t h = Hash(path);
    // About one pointer or nullable in four stays null, so that nulls travel as well. Past
    // MaxDepth they are all null, which ends self-referring types.
    const bool null = h % 4 == 0 || depth > MaxDepth;
    switch (t.kind) {
        case Kind::Bool: Put(p, true); return;
        // Odd hashes give a Latin capital and even ones a Cyrillic capital, so both one-byte and
        // two-byte UTF-8 forms occur: h = 27 gives B, h = 34 gives U+0412.
        case Kind::Char: Put(p, static_cast<char16_t>(h & 1 ? u'A' + h % 26 : 0x0410 + h % 32)); return;
        case Kind::SByte: Put(p, Signed<std::int8_t>(h, 100)); return;
        case Kind::Byte: Put(p, static_cast<std::uint8_t>(1 + h % 250)); return;
        case Kind::Int16: Put(p, Signed<std::int16_t>(h, 30000)); return;
        case Kind::UInt16: Put(p, static_cast<std::uint16_t>(1 + h % 65000)); return;
        case Kind::Int32: Put(p, Signed<std::int32_t>(h, 2000000000)); return;
        case Kind::UInt32: Put(p, static_cast<std::uint32_t>(1 + h % 4000000000u)); return;
        // The factor pushes values past 32 bits, so a reader that drops the upper half is noticed.
        // The largest magnitude, 4000000000 * 1000003, is about 4e15 and fits in 64 bits.
        case Kind::Int64: Put(p, Signed<std::int64_t>(h, 4000000000u) * 1000003); return;
        // The sum is at most 2^32, and 2^32 * 4000000007 is about 1.72e19, just inside the
        // unsigned 64-bit range.
        case Kind::UInt64: Put(p, (1 + static_cast<std::uint64_t>(h)) * 4000000007ull); return;
        // Dividing by a power of two keeps the fraction exact in binary, for instance 5 / 16 =
        // 0.3125, so the decimal text in the C# source stands for the very same bits. The same
        // holds for the doubles below.
        case Kind::Single: Put(p, Signed<float>(h, 100000) / 16.0f); return;
        case Kind::Double: Put(p, Signed<double>(h, 10000000) / 128.0); return;
        // The text has two decimals even when they are zero, so Parse gets a well-formed number
        // for any hash: h = 200 has bit 7 set and gives -200.06, since 200 % 97 is 6.
        case Kind::Decimal:
            Put(p, *Sys::Decimal::Parse(fmt::format("{}{}.{:02}", (h >> 7) & 1 ? "-" : "", h % 100000, h % 97)));
            return;
        // The offset stays under 1000000000 seconds, so the dates fall between 2000 and 2031.
        case Kind::DateTime:
            // Whole seconds from 2000-01-01, in UTC.
            Put(p, Sys::DateTime{630822816000000000 + static_cast<std::int64_t>(h % 1000000000) * 10000000,
                                 Sys::DateTimeKind::Utc});
            return;
        // The last letter takes two bytes in UTF-8, so the text has 10 characters but 11 bytes,
        // and code that mixes up the two lengths fails.
        case Kind::String: Put(p, fmt::format("v{:08x}ж", h)); return;
        case Kind::Enum: {
            const auto& values = t.Enum()->values;
            if (values.empty()) return;
            // With more than one value the first is left out, so the field differs from an enum
            // left at its first value. With four values, h = 7 picks index 1 + 7 % 3 = 2. An enum
            // without values keeps what it was created with.
            t.setEnum(p, values.size() == 1 ? values[0].second : values[1 + h % (values.size() - 1)].second);
            return;
        }
        case Kind::Object:
            if (depth <= MaxDepth) FillClass(*t.Class(), p, path, depth);
            return;
        case Kind::Pointer: {
            // Clears what a constructor may have put there, so that a field meant to be null
            // really is null.
            t.reset(p);
            if (null) return;
            if (t.element->kind == Kind::Object && t.element->Class()->isObject) {
                const ClassInfo* cls = ConcreteFor(*t.element->Class());
                if (!cls) return;
                std::shared_ptr<Reflect::Object> object = cls->createShared();
                t.assignObject(p, object);
                // The fields are those of the class actually made, not of the declared element
                // class. fromObject turns the Object address into the address of that class, which
                // the field walk starts from.
                FillClass(*cls, cls->fromObject(object.get()), path, depth);
                return;
            }
            if (void* target = t.emplace(p)) Fill(*t.element, target, path, depth);
            return;
        }
        case Kind::List:
        case Kind::Array: {
            // Two items are enough to show a wrong count or a wrong order.
            const std::size_t n = depth > MaxDepth ? 0 : 2;
            t.resize(p, n);
            for (std::size_t i = 0; i < n; ++i) Fill(*t.element, t.at(p, i), fmt::format("{}/{}", path, i), depth + 1);
            return;
        }
        case Kind::Dictionary: {
            t.clear(p);
            if (depth > MaxDepth) return;
            // Two entries are wanted, but a key can repeat, so up to eight indexes are tried and
            // only successful inserts count. A key type with a single value stops after eight
            // rounds with one entry.
            for (int i = 0, added = 0; i < 8 && added < 2; ++i) {
                void* key = t.key->create();
                void* value = t.element->create();
                FillKey(*t.key, key, fmt::format("{}/k{}", path, i), i, depth + 1);
                Fill(*t.element, value, fmt::format("{}/v{}", path, i), depth + 1);
                added += t.insert(p, key, value) ? 1 : 0;
                // Key and value are scratch objects of this round and are destroyed whether or not
                // the insert took place.
                t.key->destroy(key);
                t.element->destroy(value);
            }
            return;
        }
        case Kind::Nullable:
            t.reset(p);
            if (!null) Fill(*t.element, t.emplace(p), path, depth);
            return;
    }
}

// ---- comparison ----

std::string Show(const TypeInfo& t, const void* p) {
    // Text for failure messages only; equality is decided elsewhere, so rounding or formatting
    // here cannot hide a difference.
    switch (t.kind) {
        case Kind::Bool: return *static_cast<const bool*>(p) ? "true" : "false";
        case Kind::Char: return fmt::format("U+{:04X}", static_cast<unsigned>(*static_cast<const char16_t*>(p)));
        case Kind::SByte: return fmt::format("{}", *static_cast<const std::int8_t*>(p));
        case Kind::Byte: return fmt::format("{}", *static_cast<const std::uint8_t*>(p));
        case Kind::Int16: return fmt::format("{}", *static_cast<const std::int16_t*>(p));
        case Kind::UInt16: return fmt::format("{}", *static_cast<const std::uint16_t*>(p));
        case Kind::Int32: return fmt::format("{}", *static_cast<const std::int32_t*>(p));
        case Kind::UInt32: return fmt::format("{}", *static_cast<const std::uint32_t*>(p));
        case Kind::Int64: return fmt::format("{}", *static_cast<const std::int64_t*>(p));
        case Kind::UInt64: return fmt::format("{}", *static_cast<const std::uint64_t*>(p));
        case Kind::Single: return fmt::format("{}", *static_cast<const float*>(p));
        case Kind::Double: return fmt::format("{}", *static_cast<const double*>(p));
        case Kind::Decimal: return static_cast<const Sys::Decimal*>(p)->ToString();
        case Kind::DateTime: {
            const auto& d = *static_cast<const Sys::DateTime*>(p);
            return fmt::format("{} ticks, kind {}", d.Ticks, static_cast<int>(d.Kind));
        }
        case Kind::String: return "\"" + *static_cast<const std::string*>(p) + "\"";
        case Kind::Enum: return fmt::format("{} {}", t.name, t.getEnum(p));
        default: return std::string(t.name);
    }
}

// Numbers are compared as raw bytes. For floats this is stricter than ==: 0.0 and -0.0 differ,
// while a NaN equals another with the same bits. A kind that is not listed counts as different.
bool SamePrimitive(Kind kind, const void* a, const void* b) {
    switch (kind) {
        case Kind::Bool: return *static_cast<const bool*>(a) == *static_cast<const bool*>(b);
        case Kind::Char:
        case Kind::Int16:
        case Kind::UInt16: return std::memcmp(a, b, 2) == 0;
        case Kind::SByte:
        case Kind::Byte: return std::memcmp(a, b, 1) == 0;
        case Kind::Int32:
        case Kind::UInt32:
        case Kind::Single: return std::memcmp(a, b, 4) == 0;
        case Kind::Int64:
        case Kind::UInt64:
        case Kind::Double: return std::memcmp(a, b, 8) == 0;
        case Kind::Decimal: return static_cast<const Sys::Decimal*>(a)->SameAs(*static_cast<const Sys::Decimal*>(b));
        case Kind::DateTime: return *static_cast<const Sys::DateTime*>(a) == *static_cast<const Sys::DateTime*>(b);
        case Kind::String: return *static_cast<const std::string*>(a) == *static_cast<const std::string*>(b);
        default: return false;
    }
}

std::string Diff(const TypeInfo& t, const void* a, const void* b, const std::string& path);

// Returns the first difference as text, or an empty string when the records agree. Both addresses
// must point at a cls, not at a base or an Object.
std::string DiffClass(const ClassInfo& cls, const void* a, const void* b, const std::string& path) {
    // Both records walk their levels together.
    std::vector<std::pair<void*, const Reflect::FieldInfo*>> left, right;
    auto collect = [](auto& out) {
        return [&out](const ClassInfo&, void* level, const Reflect::FieldInfo& f) { out.emplace_back(level, &f); };
    };
    // The walk takes a mutable pointer because Fill writes through it; nothing is written here.
    // Both lists come from the same class, so they have equal length and index i is the same field
    // in both.
    ForEachField(cls, const_cast<void*>(a), collect(left));
    ForEachField(cls, const_cast<void*>(b), collect(right));
    for (std::size_t i = 0; i < left.size(); ++i) {
        const Reflect::FieldInfo& f = *left[i].second;
        std::string d = Diff(f.Type(), f.Get(left[i].first), f.Get(right[i].first), path + "." + f.serialName);
        if (!d.empty()) return d;
    }
    return "";
}

// The first record is the expected one and the second the one found, so swapping the arguments
// turns the message round. The path leads to the exact spot, as in items[1].count.
std::string Diff(const TypeInfo& t, const void* a, const void* b, const std::string& path) {
    auto differs = [&](const std::string& expected, const std::string& actual) {
        return fmt::format("{}: expected {}, found {}", path, expected, actual);
    };
    if (Reflect::IsPrimitive(t.kind) || t.kind == Kind::String)
        return SamePrimitive(t.kind, a, b) ? "" : differs(Show(t, a), Show(t, b));
    switch (t.kind) {
        case Kind::Enum: return t.getEnum(a) == t.getEnum(b) ? "" : differs(Show(t, a), Show(t, b));
        case Kind::Object: return DiffClass(*t.Class(), a, b, path);
        case Kind::Pointer:
        case Kind::Nullable: {
            const void* x = t.get(a);
            const void* y = t.get(b);
            // Two nulls agree, and one null is reported. Past this line both targets exist.
            if (!x || !y) return !x == !y ? "" : differs(x ? "a value" : "null", y ? "a value" : "null");
            if (t.kind == Kind::Pointer && t.dynamicClass) {
                const ClassInfo* cx = t.dynamicClass(a);
                const ClassInfo* cy = t.dynamicClass(b);
                // The runtime classes must match before fields are compared, since a walk over cx
                // would misread an object of another class.
                if (cx != cy) return differs(cx->fullName, cy->fullName);
                const ClassInfo& declared = *t.element->Class();
                // The stored address is that of the declared element class. It goes up to Object
                // and then down to the runtime class, because the two class addresses need not be
                // equal.
                auto* ox = static_cast<Reflect::Object*>(declared.toObject(const_cast<void*>(x)));
                auto* oy = static_cast<Reflect::Object*>(declared.toObject(const_cast<void*>(y)));
                return DiffClass(*cx, cx->fromObject(ox), cx->fromObject(oy), path);
            }
            return Diff(*t.element, x, y, path);
        }
        case Kind::List:
        case Kind::Array: {
            const std::size_t n = t.size(a);
            // Sizes come first, so that the loop does not index past the end of the shorter list.
            if (n != t.size(b)) return differs(fmt::format("{} items", n), fmt::format("{} items", t.size(b)));
            for (std::size_t i = 0; i < n; ++i) {
                std::string d = Diff(*t.element, t.at(const_cast<void*>(a), i), t.at(const_cast<void*>(b), i),
                                     fmt::format("{}[{}]", path, i));
                if (!d.empty()) return d;
            }
            return "";
        }
        case Kind::Dictionary: {
            const std::size_t n = t.size(a);
            if (n != t.size(b)) return differs(fmt::format("{} entries", n), fmt::format("{} entries", t.size(b)));
            // Entries are matched by position, key before value, so the order in which the
            // dictionary keeps them counts too.
            for (std::size_t i = 0; i < n; ++i) {
                std::string d = Diff(*t.key, t.keyAt(a, i), t.keyAt(b, i), fmt::format("{}.key[{}]", path, i));
                if (d.empty()) d = Diff(*t.element, t.valueAt(a, i), t.valueAt(b, i), fmt::format("{}[{}]", path, i));
                if (!d.empty()) return d;
            }
            return "";
        }
        default: return "";
    }
}

// ---- C# ----

// Every name verbatim, so members called like keywords stay members.
std::string CsName(std::string_view fullName) {
    // Drops the arity mark of a generic type and all after it; CsType adds the arguments. Both the
    // dot and the plus of nested types become a dot: Game.Outer+Inner gives
    // global::@Game.@Outer.@Inner.
    if (auto tick = fullName.find('`'); tick != std::string_view::npos) fullName = fullName.substr(0, tick);
    std::string out = "global::@";
    for (char c : fullName) out += c == '.' || c == '+' ? std::string(".@") : std::string(1, c);
    return out;
}

std::string_view CsPrimitive(Kind kind) {
    switch (kind) {
        case Kind::Bool: return "bool";
        case Kind::Char: return "char";
        case Kind::SByte: return "sbyte";
        case Kind::Byte: return "byte";
        case Kind::Int16: return "short";
        case Kind::UInt16: return "ushort";
        case Kind::Int32: return "int";
        case Kind::UInt32: return "uint";
        case Kind::Int64: return "long";
        case Kind::UInt64: return "ulong";
        case Kind::Single: return "float";
        case Kind::Double: return "double";
        case Kind::Decimal: return "decimal";
        case Kind::DateTime: return "global::System.DateTime";
        case Kind::String: return "string";
        default: return "";
    }
}

std::string CsType(const TypeInfo& t) {
    if (Reflect::IsPrimitive(t.kind) || t.kind == Kind::String) return std::string(CsPrimitive(t.kind));
    switch (t.kind) {
        case Kind::Enum: return CsName(t.Enum()->fullName);
        case Kind::Object: {
            const ClassInfo& cls = *t.Class();
            if (!IsFrameworkGeneric(cls)) return CsName(cls.fullName);
            std::string out = CsName(cls.fullName) + "<";
            for (std::size_t i = 0; i < cls.genericArguments.size(); ++i)
                out += (i ? ", " : "") + CsType(cls.genericArguments[i]());
            return out + ">";
        }
        // A C# class reference can already be null, so a pointer needs no type of its own.
        case Kind::Pointer: return CsType(*t.element);
        case Kind::List: return "global::System.Collections.Generic.List<" + CsType(*t.element) + ">";
        case Kind::Array: return CsType(*t.element) + "[]";
        case Kind::Dictionary:
            return "global::System.Collections.Generic.Dictionary<" + CsType(*t.key) + ", " + CsType(*t.element) + ">";
        case Kind::Nullable:
            // Nullable<T> accepts value types only, and a C# string can be null by itself.
            if (t.element->kind == Kind::String) return "string";
            return "global::System.Nullable<" + CsType(*t.element) + ">";
        default: return "object";
    }
}

// A C# string literal of UTF-8 text, every other character than printable
// ASCII as a UTF-16 escape.
std::string CsString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::uint32_t code = c;
        int extra = 0;
        // The lead byte tells how many bytes follow and gives the top bits; each further byte adds
        // six. For the bytes D0 B6 that is 0x10, then 0x10 << 6 | 0x36 = 0x436. The length check
        // below keeps a sequence cut off at the end from reading past the text.
        if (c >= 0xF0) code = c & 0x07, extra = 3;
        else if (c >= 0xE0) code = c & 0x0F, extra = 2;
        else if (c >= 0xC0) code = c & 0x1F, extra = 1;
        for (int k = 1; k <= extra && i + static_cast<std::size_t>(k) < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        i += static_cast<std::size_t>(extra) + 1;
        if (code >= 0x20 && code < 0x7F && code != '"' && code != '\\') {
            out += static_cast<char>(code);
        } else if (code >= 0x10000) {
            // Characters beyond 16 bits need a surrogate pair: U+1F600 leaves 0xF600, which splits
            // into D83D and DE00.
            code -= 0x10000;
            out += fmt::format("\\u{:04X}\\u{:04X}", 0xD800 + (code >> 10), 0xDC00 + (code & 0x3FF));
        } else {
            // Quotes, backslashes and control characters come here as well. In C# an escaped quote
            // of this form is a character of the string and does not end the literal.
            out += fmt::format("\\u{:04X}", code);
        }
    }
    return out + "\"";
}

std::string CsValue(const TypeInfo& t, const void* p);

// Writes one expression: the new instance, then a type, a serial name and a value for each
// travelling field. The type is the level that declares the field, which keeps fields of the same
// name in base and derived class apart.
std::string CsRecord(const ClassInfo& cls, const void* p) {
    std::string out = "ConformanceDriver.Fill(new " + CsType(cls.Type()) + "()";
    ForEachField(cls, const_cast<void*>(p), [&](const ClassInfo& level, void* q, const Reflect::FieldInfo& f) {
        out += fmt::format(", typeof({}), {}, {}", CsType(level.Type()), CsString(f.serialName), CsValue(f.Type(), f.Get(q)));
    });
    return out + ")";
}

// Must yield an expression of the field's exact type, hence the casts and suffixes: a bare 5 in C#
// is an int, not a byte.
std::string CsValue(const TypeInfo& t, const void* p) {
    switch (t.kind) {
        case Kind::Bool: return *static_cast<const bool*>(p) ? "true" : "false";
        case Kind::Char: return fmt::format("'\\u{:04X}'", static_cast<unsigned>(*static_cast<const char16_t*>(p)));
        case Kind::SByte: return fmt::format("((sbyte)({}))", *static_cast<const std::int8_t*>(p));
        case Kind::Byte: return fmt::format("((byte){})", *static_cast<const std::uint8_t*>(p));
        case Kind::Int16: return fmt::format("((short)({}))", *static_cast<const std::int16_t*>(p));
        case Kind::UInt16: return fmt::format("((ushort){})", *static_cast<const std::uint16_t*>(p));
        case Kind::Int32: return fmt::format("({})", *static_cast<const std::int32_t*>(p));
        case Kind::UInt32: return fmt::format("{}u", *static_cast<const std::uint32_t*>(p));
        case Kind::Int64: return fmt::format("({}L)", *static_cast<const std::int64_t*>(p));
        case Kind::UInt64: return fmt::format("{}UL", *static_cast<const std::uint64_t*>(p));
        // The shortest digits that read back as the same float are written. Infinity and NaN have
        // no C# literal, so records given to this code must not hold them.
        case Kind::Single: return fmt::format("({}f)", *static_cast<const float*>(p));
        case Kind::Double: return fmt::format("({}d)", *static_cast<const double*>(p));
        case Kind::Decimal: return fmt::format("({}m)", static_cast<const Sys::Decimal*>(p)->ToString());
        case Kind::DateTime: {
            const auto& d = *static_cast<const Sys::DateTime*>(p);
            // The order follows the numbers of System.DateTimeKind: 0, 1 and 2.
            static constexpr const char* Kinds[] = {"Unspecified", "Utc", "Local"};
            return fmt::format("new global::System.DateTime({}L, global::System.DateTimeKind.{})", d.Ticks,
                               Kinds[static_cast<int>(d.Kind) % 3]);
        }
        case Kind::String: return CsString(*static_cast<const std::string*>(p));
        // The inner parentheses matter for negative values: C# reads a named type in parentheses
        // followed by -1 as a subtraction, not as a cast.
        case Kind::Enum: return fmt::format("(({})({}))", CsType(t), t.getEnum(p));
        case Kind::Object: return CsRecord(*t.Class(), p);
        case Kind::Pointer: {
            const void* target = t.get(p);
            if (!target) return "null";
            if (t.dynamicClass) {
                const ClassInfo& cls = *t.dynamicClass(p);
                auto* object = static_cast<Reflect::Object*>(t.element->Class()->toObject(const_cast<void*>(target)));
                return CsRecord(cls, cls.fromObject(object));
            }
            return CsValue(*t.element, target);
        }
        case Kind::Nullable: {
            const void* value = t.get(p);
            return value ? CsValue(*t.element, value) : "null";
        }
        case Kind::List:
        case Kind::Array: {
            // A list made from an array has no spare capacity and version 0,
            // as our writer writes every list.
            std::string out = "new " + CsType(*t.element) + "[] {";
            for (std::size_t i = 0; i < t.size(p); ++i)
                out += (i ? ", " : " ") + CsValue(*t.element, t.at(const_cast<void*>(p), i));
            out += " }";
            // A list of the ints 1 and 2 becomes new
            // global::System.Collections.Generic.List<int>(new int[] { (1), (2) }); an array is
            // the inner part alone.
            return t.kind == Kind::List ? "new " + CsType(t) + "(" + out + ")" : out;
        }
        case Kind::Dictionary: {
            // The initialiser adds the pairs one by one in our own order, so both sides start from
            // the same sequence of entries.
            std::string out = "new " + CsType(t) + " {";
            for (std::size_t i = 0; i < t.size(p); ++i)
                out += fmt::format("{} {{ {}, {} }}", i ? "," : "", CsValue(*t.key, t.keyAt(p, i)),
                                   CsValue(*t.element, t.valueAt(p, i)));
            return out + " }";
        }
    }
    return "null";
}

// The declarations, as a tree of namespaces and nested types.
struct TypeNode {
    // Both pointers stay null for an outer type that is known only from the names of its nested
    // types; Declare writes it as an empty class around them.
    const ClassInfo* cls = nullptr;
    const EnumInfo* enumeration = nullptr;
    std::map<std::string, TypeNode> nested;
};

// Files a type under its namespace and outer types. Game.Net.Outer+Inner goes to namespace
// Game.Net, node Outer, nested node Inner; the namespace ends at the last dot before the first
// plus.
void Place(std::map<std::string, std::map<std::string, TypeNode>>& namespaces, std::string_view fullName,
           const ClassInfo* cls, const EnumInfo* enumeration) {
    std::string_view head = fullName.substr(0, fullName.find('+'));
    const auto dot = head.find_last_of('.');
    const std::string ns = dot == std::string_view::npos ? "" : std::string(head.substr(0, dot));
    std::string_view rest = dot == std::string_view::npos ? fullName : fullName.substr(dot + 1);
    std::map<std::string, TypeNode>* level = &namespaces[ns];
    TypeNode* node = nullptr;
    while (true) {
        const auto plus = rest.find('+');
        // Creates the node if it is not there yet, so a nested type may be placed before its outer
        // type, which later finds the same node and fills in its class.
        node = &(*level)[std::string(rest.substr(0, plus))];
        if (plus == std::string_view::npos) break;
        level = &node->nested;
        rest = rest.substr(plus + 1);
    }
    if (cls) node->cls = cls;
    if (enumeration) node->enumeration = enumeration;
}

void Declare(std::string& out, const std::string& name, const TypeNode& node, int indent) {
    const std::string pad(static_cast<std::size_t>(indent) * 4, ' ');
    if (node.enumeration) {
        // Gives for example: public enum @Color : int { @Red = 0, @Green = 1 }. The underlying
        // type is spelled out because it sets the width of the serialised value.
        out += fmt::format("{}public enum @{} : {} {{", pad, name, CsPrimitive(node.enumeration->underlying));
        for (std::size_t i = 0; i < node.enumeration->values.size(); ++i)
            out += fmt::format("{} @{} = {}", i ? "," : "", node.enumeration->values[i].first,
                               node.enumeration->values[i].second);
        out += " }\n";
        return;
    }
    if (node.cls) {
        const ClassInfo& cls = *node.cls;
        // The binary formatter of .NET refuses types without the Serializable mark. Base fields
        // are left to the base's own declaration, as repeating them would add second fields of the
        // same name.
        out += fmt::format("{}[global::System.Serializable] public {} @{}{} {{\n", pad, cls.valueType ? "struct" : "class",
                           name, cls.Base() ? " : " + CsName(cls.Base()->fullName) : "");
        for (const Reflect::FieldInfo& f : cls.fields) {
            if (f.constant) continue;
            const bool hidden = f.access == Reflect::Access::Private;
            // The declaration uses the member's name, while CsRecord passes its serial name: the
            // value of an automatic property is stored under a name other than the property's own.
            out += fmt::format("{}    {} {} @{}{}\n", pad, hidden ? "private" : "public", CsType(f.Type()), f.name,
                               f.property ? " { get; set; }" : ";");
        }
    } else {
        out += fmt::format("{}public class @{} {{\n", pad, name);
    }
    for (const auto& [child, n] : node.nested) Declare(out, child, n, indent + 1);
    out += pad + "}\n";
}

// A file that cannot be opened reads as empty text; in BuildProgram the compiler then reports the
// missing source.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path SourceDir() {
    // The test program's main sets this variable unless the environment already has it; without
    // it, paths start at the working directory.
    const char* source = std::getenv("GAME_SOURCE_DIR");
    return source ? fs::path(source) : fs::path(".");
}

}  // namespace

// The classes that get a test record of their own. Value types and classes that cannot be made are
// left out here but still declared in C#, as others may contain or extend them.
const std::vector<const ClassInfo*>& TravellingClasses() {
    static const std::vector<const ClassInfo*> classes = [] {
        std::vector<const ClassInfo*> out;
        for (const ClassInfo* c : Collection().declared)
            if (!c->valueType && Creatable(*c)) out.push_back(c);
        // The set is ordered by address, which can change between runs; sorting by name keeps the
        // builder numbers in the C# text stable.
        std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->fullName < b->fullName; });
        return out;
    }();
    return classes;
}

// Game.Chat+Line becomes Game_Chat_Line, as a test name takes only letters, digits and
// underscores. Full names that differ just in punctuation end up the same.
std::string TestName(const ClassInfo& cls) {
    std::string out = cls.fullName;
    for (char& c : out)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return out;
}

// Needs a class for which Creatable holds. Repeated calls give separate records with equal
// contents.
std::shared_ptr<void> Filled(const ClassInfo& cls) {
    std::shared_ptr<void> record;
    if (cls.isObject) {
        std::shared_ptr<Reflect::Object> object = cls.createShared();
        // The returned pointer holds the address of the record class but shares ownership of the
        // Object, so the object lives as long as the record does and is destroyed as what it was
        // made.
        record = std::shared_ptr<void>(object, cls.fromObject(object.get()));
    } else {
        const TypeInfo& t = cls.Type();
        record = std::shared_ptr<void>(t.create(), t.destroy);
    }
    FillClass(cls, record.get(), "", 0);
    return record;
}

std::string Difference(const ClassInfo& cls, const void* expected, const void* actual) {
    return DiffClass(cls, expected, actual, cls.fullName);
}

std::string CSharpProgram() { return CSharpProgram({}); }

// Writes the declarations first and then one static class with a switch from name to builder
// method. The text depends on the types and records alone, which lets BuildProgram recognise a
// program it has already built.
std::string CSharpProgram(const std::vector<Variant>& variants) {
    std::map<std::string, std::map<std::string, TypeNode>> namespaces;
    // Collected keeps its types in address order; the maps filled here sort them by name, so the
    // text does not vary with where the class data was loaded.
    for (const ClassInfo* cls : Collection().declared) Place(namespaces, cls->fullName, cls, nullptr);
    for (const EnumInfo* e : Collection().enums) Place(namespaces, e->fullName, nullptr, e);

    std::string out = "// Generated from the field lists of the game's message classes.\n";
    for (const auto& [ns, types] : namespaces) {
        // A namespace declaration cannot start with global::, so the prefix is cut off again:
        // Game.Net gives namespace @Game.@Net.
        if (!ns.empty()) out += "namespace @" + CsName(ns).substr(std::string_view("global::@").size()) + " {\n";
        for (const auto& [name, node] : types) Declare(out, name, node, ns.empty() ? 0 : 1);
        if (!ns.empty()) out += "}\n";
    }
    out += "public static class ConformanceBuilders {\n    public static object Build(string name) {\n        switch (name) {\n";
    std::string builders;
    const auto& classes = TravellingClasses();
    std::size_t next = 0;
    // The case and its method share one number, as in case "Game.Foo": return B0(); the methods
    // are gathered apart because the switch has to be closed before they can follow.
    auto add = [&](const std::string& name, const ClassInfo& cls, const void* record) {
        out += fmt::format("            case {}: return B{}();\n", CsString(name), next);
        builders += fmt::format("    static object B{}() {{ return {}; }}\n", next, CsRecord(cls, record));
        ++next;
    };
    // The temporary record lives until the end of the statement, so its bare pointer is valid for
    // the whole call.
    for (const ClassInfo* cls : classes) add(cls->fullName, *cls, Filled(*cls).get());
    // Variants share the switch with the class names, and C# rejects repeated labels, so a
    // variant's name must differ from those and from other variants. Its record must be an
    // instance of its class.
    for (const Variant& v : variants) add(v.name, *v.cls, v.record.get());
    out += "        }\n        return null;\n    }\n" + builders + "}\n";
    return out;
}

// Returns the failures as text, empty when all agrees; after the program has run, one failure does
// not stop the later checks. The framework's bytes are stored in theirs, if given, only when it
// wrote mono.bin.
std::string RoundTrip(const std::string& exe, const std::string& name, const ClassInfo& cls, const void* record,
                      std::vector<std::uint8_t>* theirs) {
    std::string failures, error;
    std::vector<std::uint8_t> ours;
    if (!Nrbf::Write(record, cls, ours, error)) return "we cannot write it: " + error + "\n";
    // The process id keeps test processes running side by side apart, and hashing the name gives a
    // plain directory name whatever characters it holds.
    const fs::path dir = fs::temp_directory_path() / fmt::format("nrbf_round_trip_{}_{:016x}", getpid(),
                                                                   std::hash<std::string>{}(name));
    // An earlier process with the same id may have left files, which would pass for fresh output.
    fs::remove_all(dir);
    fs::create_directories(dir);
    MonoPeer::WriteBytes(dir / "ours.bin", ours);
    std::string output;
    if (MonoPeer::Run(exe, MonoPeer::Quote(name) + " " + MonoPeer::Quote(dir.string()), output) != 0)
        failures += output.empty() ? std::string("the framework failed\n") : output;
    // What the framework wrote from its own instance, and what it wrote back
    // after reading ours, both read as the instance we wrote.
    for (const char* file : {"mono.bin", "back.bin"}) {
        if (!fs::exists(dir / file)) {
            failures += fmt::format("the framework wrote no {}\n", file);
            continue;
        }
        const auto bytes = MonoPeer::ReadBytes(dir / file);
        const std::shared_ptr<void> read(cls.Type().create(), cls.Type().destroy);
        if (!Nrbf::Read(bytes, read.get(), cls, error)) {
            failures += fmt::format("{}: {}\n", file, error);
            continue;
        }
        if (auto diff = Difference(cls, record, read.get()); !diff.empty())
            failures += fmt::format("{}: {}\n", file, diff);
    }
    // The same instance is the same bytes.
    if (fs::exists(dir / "mono.bin")) {
        const auto bytes = MonoPeer::ReadBytes(dir / "mono.bin");
        // Stricter than the comparison above, since different byte streams can read as equal
        // records. It applies to mono.bin, not to back.bin.
        if (auto diff = MonoPeer::ByteDifference(ours, bytes); !diff.empty()) failures += diff + "\n";
        if (theirs) *theirs = bytes;
    }
    fs::remove_all(dir);
    return failures;
}

// Returns the program's path, or an empty string with the reason in error. The result is judged by
// error at the end, so error must be empty on entry.
std::string BuildProgram(std::string& error, const std::vector<Variant>& variants) {
    const fs::path support = SourceDir() / "tests/support/conformance";
    const fs::path compare = SourceDir() / "tests/platform/nrbf/fixtures/Compare.cs";
    const std::string generated = CSharpProgram(variants);
    const std::string sources = generated + ReadText(support / "Driver.cs") + ReadText(compare);
    const char* binary = std::getenv("GAME_BINARY_DIR");
    const fs::path root = fs::path(binary ? binary : ".") / "nrbf_conformance";
    // The directory is named by a hash of all three sources: a change to a message class, the
    // driver or the comparer leads to a new build, and unchanged sources reuse the old program.
    const fs::path dir = root / fmt::format("{:016x}", std::hash<std::string>{}(sources));
    const fs::path exe = dir / "Game.exe";
    std::string output;
    if (MonoPeer::Shell("command -v mcs && command -v mono", output) != 0) {
        error = "mcs or mono is missing: the conformance test needs the Debian packages mono-mcs and mono-runtime "
                "(scripts/setup installs them)";
        return {};
    }
    std::error_code ec;
    // Comes before the lock because the lock file lives in the root directory. If this fails,
    // opening the lock file fails too and reports it.
    fs::create_directories(dir, ec);
    // One lock serves all builds under the root. flock waits for another process to finish, and
    // the system drops the lock if its holder dies.
    const int lock = open((root / "build.lock").c_str(), O_CREAT | O_RDWR, 0644);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) {
        error = "cannot lock " + root.string();
        if (lock >= 0) close(lock);
        return {};
    }
    // Tested under the lock, so a process that waited for another's build finds the program and
    // skips its own.
    if (!fs::exists(exe)) {
        std::ofstream(dir / "Messages.cs") << generated;
        // The assembly takes its name from the output file: the library name
        // the serialiser writes for the game's classes. It is built aside
        // and moved in whole, so a failed build leaves nothing to reuse.
        const fs::path partial = dir / "partial";
        fs::create_directories(partial, ec);
        if (MonoPeer::Compile(partial / "Game.exe", {dir / "Messages.cs", support / "Driver.cs", compare}, output) !=
            0) {
            error = "mcs failed on the generated declarations (" + (dir / "Messages.cs").string() + "):\n" + output;
        } else {
            // The move stays within one directory tree, and the final path comes into being only
            // after a successful compile, so its existence is proof enough for the check above.
            fs::rename(partial / "Game.exe", exe, ec);
            if (ec) error = "cannot move the built program: " + ec.message();
        }
    }
    // Reached after a failed build as well, so other processes are not left waiting.
    flock(lock, LOCK_UN);
    close(lock);
    return error.empty() ? exe.string() : std::string{};
}

}  // namespace Conformance

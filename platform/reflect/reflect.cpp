/*
 * Keeps the process-wide map from full names to class descriptions, and builds enumeration tables
 * from their declaration text. Registrations at start-up fill the map, which FindClass, AllClasses
 * and Create then read. Field and ancestry queries climb from a class through its bases.
 */
#include "platform/reflect/reflect.h"

#include "platform/log/log.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace Reflect {
namespace {

// A function-local static, because REFLECT_DEFINE registers from static initialisers in other
// source files and their order is unspecified: the first caller builds the map. std::less<> lets a
// string_view be looked up without making a string.
std::map<std::string, const ClassInfo*, std::less<>>& Classes() {
    static std::map<std::string, const ClassInfo*, std::less<>> classes;
    return classes;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower needs a value in unsigned char range, so a negative char is cast first.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

bool IsPrimitive(Kind kind) {
    // Depends on the order of Kind: Bool to DateTime count, String just after them does not.
    return kind <= Kind::DateTime;
}

namespace Detail {

std::string_view PrimitiveName(Kind kind) {
    switch (kind) {
        case Kind::Bool: return "System.Boolean";
        case Kind::Char: return "System.Char";
        case Kind::SByte: return "System.SByte";
        case Kind::Byte: return "System.Byte";
        case Kind::Int16: return "System.Int16";
        case Kind::UInt16: return "System.UInt16";
        case Kind::Int32: return "System.Int32";
        case Kind::UInt32: return "System.UInt32";
        case Kind::Int64: return "System.Int64";
        case Kind::UInt64: return "System.UInt64";
        case Kind::Single: return "System.Single";
        case Kind::Double: return "System.Double";
        case Kind::Decimal: return "System.Decimal";
        case Kind::DateTime: return "System.DateTime";
        case Kind::String: return "System.String";
        // Enumerations, records and containers have no fixed name here; MakeType names them
        // itself.
        default: return "";
    }
}

std::string SerialName(std::string_view name, bool property) {
    if (!property) return std::string(name);
    // Appended rather than "<" + name: g++ 12 warns falsely (-Wrestrict) on that.
    std::string serial = "<";
    serial.append(name).append(">k__BackingField");
    return serial;
}

// Numbers the enumerators as the language does: "A, B = 5, C" gives A 0, B 5 and C 6.
EnumInfo MakeEnum(std::string_view fullName, Kind underlying, std::string_view declaration) {
    EnumInfo info;
    info.fullName = std::string(fullName);
    info.underlying = underlying;
    std::int64_t next = 0;
    while (!declaration.empty()) {
        auto comma = declaration.find(',');
        std::string_view item = Trim(declaration.substr(0, comma));
        declaration = comma == std::string_view::npos ? std::string_view{} : declaration.substr(comma + 1);
        if (item.empty()) continue;
        auto eq = item.find('=');
        std::string_view name = Trim(item.substr(0, eq));
        if (eq != std::string_view::npos) {
            std::string value(Trim(item.substr(eq + 1)));
            // Base 0 follows the literal's prefix, so 0x10 reads as 16 and 010 as 8.
            next = std::strtoll(value.c_str(), nullptr, 0);
        }
        info.values.emplace_back(std::string(name), next);
        ++next;
    }
    return info;
}

}  // namespace Detail

std::optional<std::int64_t> EnumInfo::ValueOf(std::string_view name) const {
    for (auto& [n, v] : values)
        if (n == name) return v;
    return std::nullopt;
}

std::optional<std::int64_t> EnumInfo::ValueOfIgnoreCase(std::string_view name) const {
    // The exact match goes first so that names differing only in case stay distinct; after that
    // the first declared match wins.
    if (auto exact = ValueOf(name)) return exact;
    for (auto& [n, v] : values)
        if (EqualsIgnoreCase(n, name)) return v;
    return std::nullopt;
}

std::string_view EnumInfo::NameOf(std::int64_t value) const {
    // When two names share a value, the one declared first is returned. The view points into this
    // table.
    for (auto& [n, v] : values)
        if (v == value) return n;
    return {};
}

std::string_view ClassInfo::ShortName() const {
    std::string_view name = fullName;
    // Cuts after the last separator of either kind: "A.B+C" gives "C".
    auto cut = name.find_last_of(".+");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

std::string_view ClassInfo::Namespace() const {
    std::string_view name = fullName;
    // Nested names go first, so that "A.B+C" gives "A"; a name with no dot gives an empty view.
    auto plus = name.find('+');
    if (plus != std::string_view::npos) name = name.substr(0, plus);
    auto dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(0, dot);
}

const FieldInfo* ClassInfo::FindField(std::string_view name) const {
    // The nearest class wins, so a derived field hides a base field of the same name. An inherited
    // field's address function expects the base part of the object, which toBase gives.
    for (const ClassInfo* c = this; c; c = c->Base()) {
        for (auto& f : c->fields)
            if (f.name == name) return &f;
    }
    return nullptr;
}

bool ClassInfo::IsA(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->Base())
        if (c == &other) return true;
    return false;
}

bool Register(const ClassInfo& info) {
    auto& classes = Classes();
    // The first class under a name stays; a different one is logged and not stored. The map holds
    // a bare pointer, so info must outlive it.
    auto [it, added] = classes.emplace(info.fullName, &info);
    if (!added && it->second != &info) {
        Log::Error("Reflect: two classes named {}", info.fullName);
    }
    return added;
}

const ClassInfo* FindClass(std::string_view fullName) {
    auto& classes = Classes();
    auto it = classes.find(fullName);
    return it == classes.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> AllClasses() {
    std::vector<const ClassInfo*> all;
    // Comes out sorted by full name, not in registration order.
    for (auto& [name, info] : Classes()) all.push_back(info);
    return all;
}

std::shared_ptr<Object> Create(std::string_view fullName) {
    const ClassInfo* info = FindClass(fullName);
    // createShared is set only for concrete, default-constructible classes derived from Object;
    // other names give null, as unknown ones do.
    if (!info || !info->createShared) return nullptr;
    return info->createShared();
}

}  // namespace Reflect

#include "platform/nrbf/format.h"

#include "platform/nrbf/nrbf.h"

#include <unordered_map>

namespace Nrbf {

const Settings& DefaultSettings() {
    static const Settings settings;
    return settings;
}

namespace Detail {

using Reflect::Kind;
using Reflect::TypeInfo;

PrimitiveType PrimitiveOf(Kind kind) {
    switch (kind) {
        case Kind::Bool: return PrimitiveType::Boolean;
        case Kind::Char: return PrimitiveType::Char;
        case Kind::SByte: return PrimitiveType::SByte;
        case Kind::Byte: return PrimitiveType::Byte;
        case Kind::Int16: return PrimitiveType::Int16;
        case Kind::UInt16: return PrimitiveType::UInt16;
        case Kind::Int32: return PrimitiveType::Int32;
        case Kind::UInt32: return PrimitiveType::UInt32;
        case Kind::Int64: return PrimitiveType::Int64;
        case Kind::UInt64: return PrimitiveType::UInt64;
        case Kind::Single: return PrimitiveType::Single;
        case Kind::Double: return PrimitiveType::Double;
        case Kind::Decimal: return PrimitiveType::Decimal;
        case Kind::DateTime: return PrimitiveType::DateTime;
        default: return PrimitiveType::None;
    }
}

int PrimitiveSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte: return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime: return 8;
        default: return 0;
    }
}

bool IsValidPrimitive(std::uint8_t code) {
    return code >= 1 && code <= 16 && code != 4;
}

namespace {

struct NameCache {
    std::string library;
    std::vector<ClassName> classNames;
    std::unordered_map<std::string, TypeNames> byName;
    std::unordered_map<const TypeInfo*, const TypeNames*> names, comparers, pairs, pairArrays, arrays;

    const TypeNames& Canonical(TypeNames n) {
        auto [it, added] = byName.try_emplace(n.fullName, n);
        return it->second;
    }
};

NameCache& Cache(const Settings& settings) {
    thread_local NameCache cache;
    if (cache.library != settings.libraryName || cache.classNames != settings.classNames) {
        cache.byName.clear();
        cache.names.clear();
        cache.comparers.clear();
        cache.pairs.clear();
        cache.pairArrays.clear();
        cache.arrays.clear();
        cache.library = settings.libraryName;
        cache.classNames = settings.classNames;
    }
    return cache;
}

bool IsSystemName(std::string_view name) { return name.starts_with("System."); }

// A generic name without the assembly part of each argument:
// "List`1[[System.Int32, mscorlib, ...]]" becomes "List`1[[System.Int32]]".
std::string WithoutAssemblies(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    // Depth of the brackets that open an argument; a comma at that depth
    // starts its assembly name, which runs to the closing bracket.
    int depth = 0;
    std::vector<int> argumentDepths;
    bool skipping = false;
    int skipDepth = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '[') {
            ++depth;
            // "[[" opens a list of arguments; each inner "[" one argument.
            if (i > 0 && (name[i - 1] == '[' || name[i - 1] == ',')) argumentDepths.push_back(depth);
        } else if (c == ']') {
            if (skipping && depth == skipDepth) skipping = false;
            if (!argumentDepths.empty() && argumentDepths.back() == depth) argumentDepths.pop_back();
            --depth;
        } else if (c == ',' && !skipping && !argumentDepths.empty() && argumentDepths.back() == depth) {
            skipping = true;
            skipDepth = depth;
            continue;
        }
        if (!skipping) out += c;
    }
    return out;
}

std::string Qualified(const TypeInfo& t, const Settings& library) {
    const TypeNames& n = NamesOf(t, library);
    return n.fullName + ", " + (n.system ? std::string(CoreLibraryName) : LibraryOf(n, library));
}

TypeNames Compute(const TypeInfo& t, const Settings& library) {
    switch (t.kind) {
        case Kind::Enum:
            return {std::string(t.name), IsSystemName(t.name)};
        case Kind::Object: {
            const Reflect::ClassInfo& cls = *t.Class();
            for (const auto& renamed : library.classNames)
                if (renamed.registered == cls.fullName)
                    return {renamed.typeName, IsSystemName(renamed.typeName) && renamed.library.empty(),
                            renamed.library};
            if (cls.genericArguments.empty()) return {cls.fullName, IsSystemName(cls.fullName)};
            // The framework's form: each argument assembly-qualified, in brackets.
            std::string name = cls.fullName + "[";
            for (std::size_t i = 0; i < cls.genericArguments.size(); ++i)
                name += (i ? ",[" : "[") + Qualified(cls.genericArguments[i](), library) + "]";
            return {name + "]", IsSystemName(cls.fullName)};
        }
        case Kind::Pointer:
            return NamesOf(*t.element, library);
        case Kind::List:
            return {"System.Collections.Generic.List`1[[" + Qualified(*t.element, library) + "]]", true};
        case Kind::Dictionary:
            return {"System.Collections.Generic.Dictionary`2[[" + Qualified(*t.key, library) + "],[" +
                        Qualified(*t.element, library) + "]]",
                    true};
        case Kind::Nullable:
            if (IsNullableString(t)) return {"System.String", true};
            return {"System.Nullable`1[[" + Qualified(*t.element, library) + "]]", true};
        case Kind::Array:
            return ArrayNamesOf(*t.element, library);
        default:
            return {std::string(t.name), true};
    }
}

}  // namespace

bool SameTypeName(std::string_view found, std::string_view expected) {
    if (found == expected) return true;
    if (expected.find('[') == std::string_view::npos) return false;
    return WithoutAssemblies(found) == WithoutAssemblies(expected);
}

const TypeNames& NamesOf(const TypeInfo& type, const Settings& library) {
    NameCache& cache = Cache(library);
    if (auto it = cache.names.find(&type); it != cache.names.end()) return *it->second;
    const TypeNames& names = cache.Canonical(Compute(type, library));
    cache.names.emplace(&type, &names);
    return names;
}

const TypeNames& ComparerNamesOf(const TypeInfo& key, const Settings& library) {
    NameCache& cache = Cache(library);
    if (auto it = cache.comparers.find(&key); it != cache.comparers.end()) return *it->second;
    // The framework's default equality comparers, by key type.
    std::string name;
    if (key.kind == Kind::Byte) {
        name = "System.Collections.Generic.ByteEqualityComparer";
    } else {
        std::string_view generic = "System.Collections.Generic.ObjectEqualityComparer`1";
        if (key.kind == Kind::Enum) {
            if (key.element->kind == Kind::Int32) generic = "System.Collections.Generic.EnumEqualityComparer`1";
        } else if (Reflect::IsPrimitive(key.kind) || key.kind == Kind::String) {
            generic = "System.Collections.Generic.GenericEqualityComparer`1";
        }
        name = std::string(generic) + "[[" + Qualified(key, library) + "]]";
    }
    const TypeNames& names = cache.Canonical(TypeNames{std::move(name), true});
    cache.comparers.emplace(&key, &names);
    return names;
}

const TypeNames& PairNamesOf(const TypeInfo& dictionary, const Settings& library) {
    NameCache& cache = Cache(library);
    if (auto it = cache.pairs.find(&dictionary); it != cache.pairs.end()) return *it->second;
    std::string name = "System.Collections.Generic.KeyValuePair`2[[" + Qualified(*dictionary.key, library) + "],[" +
                       Qualified(*dictionary.element, library) + "]]";
    const TypeNames& names = cache.Canonical(TypeNames{std::move(name), true});
    cache.pairs.emplace(&dictionary, &names);
    return names;
}

const TypeNames& PairArrayNamesOf(const TypeInfo& dictionary, const Settings& library) {
    NameCache& cache = Cache(library);
    if (auto it = cache.pairArrays.find(&dictionary); it != cache.pairArrays.end()) return *it->second;
    std::string name = PairNamesOf(dictionary, library).fullName + "[]";
    const TypeNames& names = cache.Canonical(TypeNames{std::move(name), true});
    cache.pairArrays.emplace(&dictionary, &names);
    return names;
}

const TypeNames& ArrayNamesOf(const TypeInfo& element, const Settings& library) {
    NameCache& cache = Cache(library);
    if (auto it = cache.arrays.find(&element); it != cache.arrays.end()) return *it->second;
    const TypeNames& e = NamesOf(element, library);
    const TypeNames& names = cache.Canonical(TypeNames{e.fullName + "[]", e.system, e.library});
    cache.arrays.emplace(&element, &names);
    return names;
}

const ClassLayout& LayoutOf(const Reflect::ClassInfo& cls) {
    thread_local std::unordered_map<const Reflect::ClassInfo*, ClassLayout> layouts;
    if (auto it = layouts.find(&cls); it != layouts.end()) return it->second;
    ClassLayout layout;
    std::uint8_t level = 0;
    for (const Reflect::ClassInfo* c = &cls; c; c = c->Base(), ++level) {
        for (const auto& f : c->fields) {
            if (f.constant) continue;
            WireField w;
            w.field = &f;
            w.type = &f.Type();
            w.level = level;
            const bool hidden = f.access == Reflect::Access::Private || f.property;
            w.name = level > 0 && hidden ? std::string(c->ShortName()) + "+" + f.serialName : f.serialName;
            layout.fields.push_back(std::move(w));
        }
        if (c->Base()) layout.toBase.push_back(c->toBase);
    }
    return layouts.emplace(&cls, std::move(layout)).first->second;
}

void ClassLayout::Measure(void* const* levels) const {
    if (offsetsKnown) return;
    auto& self = const_cast<ClassLayout&>(*this);
    for (WireField& w : self.fields)
        w.offset = static_cast<char*>(w.field->address(levels[w.level])) - static_cast<char*>(levels[w.level]);
    self.offsetsKnown = true;
}

std::int32_t DictionaryHashSize(std::size_t count) {
    static constexpr std::int32_t Primes[] = {
        3,       7,       11,      17,      23,      29,      37,      47,      59,      71,      89,      107,
        131,     163,     197,     239,     293,     353,     431,     521,     631,     761,     919,     1103,
        1327,    1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
        12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,
        108631,  130363,  156437,  187751,  225307,  270371,  324449,  389357,  467237,  560689,  672827,  807403,
        968897,  1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
    auto isPrime = [](std::int64_t n) {
        if (n % 2 == 0) return n == 2;
        for (std::int64_t d = 3; d * d <= n; d += 2)
            if (n % d == 0) return false;
        return true;
    };
    auto getPrime = [&](std::int64_t min) -> std::int64_t {
        for (std::int32_t p : Primes)
            if (p >= min) return p;
        for (std::int64_t i = min | 1; i < 0x7FFFFFFF; i += 2)
            if (isPrime(i) && (i - 1) % 101 != 0) return i;
        return min;
    };
    // Mirrors the framework: 3 buckets on the first addition, then the next
    // prime of at least twice the count whenever the table is full.
    if (count == 0) return 0;
    std::int64_t size = getPrime(0);
    while (size < static_cast<std::int64_t>(count)) size = getPrime(2 * size);
    return static_cast<std::int32_t>(size);
}

}  // namespace Detail
}  // namespace Nrbf

#pragma once
// MS-NRBF writer and reader: the binary object format of the framework's
// binary formatter with default settings, over the field lists of
// platform/reflect. Both directions report failures as text, never throw.

#include "platform/reflect/reflect.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Nrbf {

// The module named in the library record of our own classes. A peer that
// defines the same classes must build them into an assembly of this name.
inline constexpr std::string_view DefaultLibraryName = "Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// The framework's core library, written into the names of generic types.
inline constexpr std::string_view CoreLibraryName =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// A class that travels under another type name, or from another library
// than libraryName (a peer's engine struct), found by its registered name.
struct ClassName {
    std::string registered;
    std::string typeName;
    std::string library;  // empty: libraryName
    bool operator==(const ClassName&) const = default;
};

// The reader's limits guard the server against hostile payloads; every
// valid message of the game stays far below them.
struct Settings {
    std::string libraryName{DefaultLibraryName};
    std::vector<ClassName> classNames;
    std::size_t maxPayloadBytes = 16u << 20;
    std::size_t maxRecords = 1u << 20;
    std::size_t maxDepth = 64;            // nesting of records and of bound objects
    std::size_t maxArrayLength = 1u << 20;
    std::size_t maxStringBytes = 1u << 20;
    std::size_t maxElements = 1u << 22;   // elements of all arrays together, and objects bound
    // Memory the built graph may take for its objects, strings and container
    // storage: references let a small payload repeat one large record many
    // times.
    std::size_t maxBoundBytes = 64u << 20;
    // When not 0, a payload is read only if its first record is the root and
    // names a registered class carrying all these tags (Reflect::ClassInfo);
    // checked before the rest is parsed, so nothing else is built.
    std::uint32_t rootTags = 0;
    // A graph whose shared pointers form a cycle can never be freed, so the
    // reader refuses one unless the caller breaks such cycles itself.
    bool allowCycles = false;
};

const Settings& DefaultSettings();

// Appends the graph under root to out; false with a reason on failure (out
// is then left as it was).
bool Write(const Reflect::Object& root, std::vector<std::uint8_t>& out, std::string& error,
           const Settings& settings = DefaultSettings());
// The same for any reference-type record given by its class.
bool Write(const void* root, const Reflect::ClassInfo& cls, std::vector<std::uint8_t>& out, std::string& error,
           const Settings& settings = DefaultSettings());

// A new graph of registered classes; null with a reason on failure.
std::shared_ptr<Reflect::Object> Read(std::span<const std::uint8_t> data, std::string& error,
                                      const Settings& settings = DefaultSettings());
// Reads into an existing record of the given class (the root's class name
// must match it).
bool Read(std::span<const std::uint8_t> data, void* root, const Reflect::ClassInfo& cls, std::string& error,
          const Settings& settings = DefaultSettings());

}  // namespace Nrbf

#pragma once
// The game's JSON rules over nlohmann-json and the field lists of
// platform/reflect.
//
// Reading: a JSON object fills a record member by member; a member name
// matches the field of the same name, exactly first and otherwise ignoring
// letter case; members that match nothing are skipped; fields without a
// member keep their values. Enumerations are read from the value's number or
// from its name (letter case ignored). A value that cannot be converted
// fails the whole bind, and the error names where it sits
// ("Skills[12].Cooldown").
//
// Writing: every public field and property (constants and private fields
// left out), member names and dictionary keys in camelCase, enumerations as
// numbers, empty optionals and pointers as null.
//
//   Models::BaseRequest request(5);
//   std::string body = Json::ToText(request);            // {"id":5}
//   Json::BindError error;
//   if (!Json::FromText(answer, holder, &error)) Log::Error("{}", error.ToString());

#include "platform/reflect/reflect.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Json {

// Member order is kept wherever order matters (dictionaries, written records).
using Value = nlohmann::ordered_json;

struct BindError {
    // From the outside in: member names as the record names them, "[i]" for
    // an element of a list, a dictionary key as given.
    std::vector<std::string> path;
    std::string message;

    // "Skills[12].Cooldown"; empty for the value bound itself.
    std::string Path() const;
    // "Skills[12].Cooldown: cannot convert "x" to System.Int32".
    std::string ToString() const;
};

struct BindOptions {
    // Direct form answers match member names case-sensitively only.
    bool ignoreCase = true;
};

struct WriteOptions {
    bool camelCase = true;
    bool camelCaseDictionaryKeys = true;
};

// Binds value into the object of the given type; false (and error filled,
// when given) for a value that cannot be converted. The object may then be
// partly filled.
bool Bind(const nlohmann::ordered_json& value, void* object, const Reflect::TypeInfo& type,
          BindError* error = nullptr, const BindOptions& options = {});
bool Bind(const nlohmann::json& value, void* object, const Reflect::TypeInfo& type,
          BindError* error = nullptr, const BindOptions& options = {});

template <class T>
bool Bind(const nlohmann::ordered_json& value, T& out, BindError* error = nullptr,
          const BindOptions& options = {}) {
    return Bind(value, &out, Reflect::TypeOf<T>(), error, options);
}
template <class T>
bool Bind(const nlohmann::json& value, T& out, BindError* error = nullptr, const BindOptions& options = {}) {
    return Bind(value, &out, Reflect::TypeOf<T>(), error, options);
}

// No object or list in the text nests deeper than depth (texts skipped), so
// a hostile text can be refused before the parser recurses into it.
bool NestingWithin(std::string_view text, int depth);

// One JSON text to a value; nullopt (and error filled) when it is not JSON.
std::optional<Value> Parse(std::string_view text, std::string* error = nullptr);

// Parses and binds; a malformed text is reported as an error at the root.
bool FromText(std::string_view text, void* object, const Reflect::TypeInfo& type, BindError* error = nullptr,
              const BindOptions& options = {});
template <class T>
bool FromText(std::string_view text, T& out, BindError* error = nullptr, const BindOptions& options = {}) {
    return FromText(text, &out, Reflect::TypeOf<T>(), error, options);
}

Value Write(const void* object, const Reflect::TypeInfo& type, const WriteOptions& options = {});
template <class T>
Value Write(const T& value, const WriteOptions& options = {}) {
    return Write(&value, Reflect::TypeOf<T>(), options);
}

// Compact JSON text of a record.
std::string ToText(const void* object, const Reflect::TypeInfo& type, const WriteOptions& options = {});
template <class T>
std::string ToText(const T& value, const WriteOptions& options = {}) {
    return ToText(&value, Reflect::TypeOf<T>(), options);
}

// The member-name rule of written records: the first letter lowered, and a
// leading run of capitals lowered up to (not including) the last capital
// that is followed by a lower-case letter. "ID" -> "id", "UIDValue" ->
// "uidValue", "Character_id" -> "character_id", "characterId" unchanged.
std::string CamelCase(std::string_view name);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace Json

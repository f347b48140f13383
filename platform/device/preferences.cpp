/*
 * Keeps typed values in a map and mirrors them to a JSON file in which each entry is an object
 * with a type tag "t" and a value "v". Open fills the map from disk, getters read only the map,
 * and each change rewrites the whole file through Save. Two process-wide stores are created on
 * first use, and opening the shared one opens the keychain in the same folder too.
 */
#include "platform/device/preferences.h"

#include "platform/log/log.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Device {

Preferences& Preferences::Shared() {
    static Preferences preferences;
    return preferences;
}

Preferences& Preferences::Keychain() {
    static Preferences keychain;
    return keychain;
}

void Preferences::Open(const std::string& folder) {
    // The keychain lives beside the ordinary store, in a file of its own.
    if (this == &Shared()) Keychain().OpenFile(folder, "keychain.json");
    OpenFile(folder, "prefs.json");
}

void Preferences::OpenFile(const std::string& folder, const std::string& fileName) {
    // Cleared first, so reopening drops the former store's values. With an empty folder path_
    // stays empty, which turns Save into a no-op.
    values_.clear();
    path_.clear();
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    path_ = (std::filesystem::path(folder) / fileName).string();
    std::ifstream file(path_, std::ios::binary);
    // No file is the normal first run: the store is empty, but path_ is already set, so the first
    // change creates the file.
    if (!file) return;
    std::stringstream text;
    text << file.rdbuf();
    // Closed before the possible rename below, because some platforms refuse to rename an open
    // file.
    file.close();
    // The last argument turns exceptions off; bad text gives a discarded value instead.
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        // Keep the damaged file for a look later rather than overwrite it.
        Log::Error("Preferences: {} is damaged; starting empty", path_);
        // path_ is kept, so the next change writes a fresh file under the original name.
        std::filesystem::rename(path_, path_ + ".bad", ec);
        return;
    }
    for (auto& [key, item] : doc.items()) {
        if (!item.is_object() || !item.contains("v")) continue;
        const auto& v = item["v"];
        const std::string kind = item.value("t", "");
        Value value;
        // Tag and JSON type must agree or the entry is dropped. A float takes any number, so {"t":
        // "f", "v": 2} loads as 2.0.
        if (kind == "i" && v.is_number_integer()) {
            value.kind = Kind::Int, value.i = v.get<int>();
        } else if (kind == "f" && v.is_number()) {
            value.kind = Kind::Float, value.f = v.get<float>();
        } else if (kind == "s" && v.is_string()) {
            value.kind = Kind::String, value.s = v.get<std::string>();
        } else {
            continue;
        }
        values_[key] = std::move(value);
    }
}

bool Preferences::Save() const {
    if (path_.empty()) return true;
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [key, value] : values_) {
        switch (value.kind) {
            // A braced list of pairs that start with a string becomes an object, so the integer 5
            // is stored as {"t": "i", "v": 5}.
            case Kind::Int: doc[key] = {{"t", "i"}, {"v", value.i}}; break;
            case Kind::Float: doc[key] = {{"t", "f"}, {"v", value.f}}; break;
            case Kind::String: doc[key] = {{"t", "s"}, {"v", value.s}}; break;
        }
    }
    // Write beside and rename, so a crash never leaves half a file.
    const std::string temp = path_ + ".tmp";
    std::error_code ec;
    {
        // Owner-only from the first byte: the stores may hold account secrets.
        std::filesystem::remove(temp, ec);
        // Created empty so that the permissions are set before any content goes in. Reopening with
        // trunc below keeps them, and the rename carries them along.
        std::ofstream(temp, std::ios::binary).close();
        std::filesystem::permissions(temp, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ec);
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) {
            Log::Error("Preferences: cannot write {}", temp);
            return false;
        }
        // The replace handler writes a substitute character for invalid UTF-8, where the default
        // would throw.
        file << doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
        if (!file) return false;
    }
    // The block above has closed the stream by now. A successful rename also clears ec, so an
    // earlier error in it does not affect the result.
    std::filesystem::rename(temp, path_, ec);
    if (ec) Log::Error("Preferences: cannot replace {}: {}", path_, ec.message());
    return !ec;
}

int Preferences::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    // Kinds are not converted: a key written by SetFloat gives the fallback here, although HasKey
    // is true for it.
    return it != values_.end() && it->second.kind == Kind::Int ? it->second.i : fallback;
}

void Preferences::SetInt(const std::string& key, int value) {
    values_[key] = Value{Kind::Int, value, 0, {}};
    Save();
}

float Preferences::GetFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.kind == Kind::Float ? it->second.f : fallback;
}

void Preferences::SetFloat(const std::string& key, float value) {
    values_[key] = Value{Kind::Float, 0, value, {}};
    Save();
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.kind == Kind::String ? it->second.s : fallback;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    values_[key] = Value{Kind::String, 0, 0, value};
    Save();
}

bool Preferences::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void Preferences::DeleteKey(const std::string& key) {
    // An unknown key changes nothing, so the file is not rewritten.
    if (values_.erase(key)) Save();
}

void Preferences::DeleteAll() {
    values_.clear();
    Save();
}

}  // namespace Device

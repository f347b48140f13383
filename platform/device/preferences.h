#pragma once
// The key-value preference store: integers, decimals and texts by key, kept
// in one file under the client's data folder and written after each change.

#include <map>
#include <string>

namespace Device {

class Preferences {
public:
    static Preferences& Shared();
    // Account secrets: kept apart from the ordinary store (which logs and
    // dumps may show), in "keychain.json" of the same folder. Both files are
    // readable by their owner only.
    static Preferences& Keychain();

    // Loads the store from folder/"prefs.json" (an unreadable or damaged
    // file is set aside and the store starts empty); an empty folder keeps
    // it in memory only.
    void Open(const std::string& folder);
    const std::string& Path() const { return path_; }

    int GetInt(const std::string& key, int fallback = 0) const;
    void SetInt(const std::string& key, int value);
    float GetFloat(const std::string& key, float fallback = 0.0f) const;
    void SetFloat(const std::string& key, float value);
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes the file now (every change already does).
    bool Save() const;

private:
    void OpenFile(const std::string& folder, const std::string& fileName);
    enum class Kind { Int, Float, String };
    struct Value {
        Kind kind = Kind::Int;
        int i = 0;
        float f = 0;
        std::string s;
    };
    std::map<std::string, Value> values_;
    std::string path_;
};

}  // namespace Device

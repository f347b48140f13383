#pragma once
// The fixed captions of the client in its language.

#include <string>

class DictCorrection {
public:
    // The key's text; the key itself until the texts are loaded.
    static std::string GetStr(const std::string& key) { return key; }
};

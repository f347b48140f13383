#pragma once
// The character-creation screen's error popup.

#include <string>

class CreationPreloader {
public:
    static void CharacterError(const std::string& text) { LastError = text; }
    static inline std::string LastError;
};

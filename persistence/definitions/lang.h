#pragma once
// Localised texts of the game data: one record per key with the Russian and
// the English text.

#include "persistence/definitions/definition.h"

#include <optional>
#include <string>
#include <string_view>

namespace Definitions {

class Lang : public Definition {
public:
    std::string Key;
    std::string Text;    // Russian
    std::string EnText;  // English

    // The text in the current language: English for "en", Russian otherwise;
    // an empty English text stays empty.
    const std::string& GetText() const;

    // The lobby's language where a lobby manager is registered (the
    // client); Russian without one, as on the headless server.
    static std::string CurrentLanguage();

    REFLECT_DERIVED(Lang, Definition, "Definitions.Lang", FIELD(Key), FIELD(Text), FIELD(EnText))
};

// GetText of the first Lang record of the loaded document whose key equals
// prefix + id; empty when the key is missing or nothing is loaded.
std::string LocalisedText(std::string_view prefix, int id);
// The same for a whole key.
std::string LocalisedText(const std::string& key);

}  // namespace Definitions

/*
 * Finds localised texts by key in the loaded definitions and evaluates the comparison words used
 * in conditions of the game data. Both LocalisedText forms end in the whole-key one, which asks
 * the holder for a record and lets that record choose its language.
 */
#include "persistence/definitions/lang.h"

#include "client/shell/lobby.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"

namespace Definitions {

std::string Lang::CurrentLanguage() {
    auto* lobby = App::Manager<Managers::Lobby>();
    return lobby ? lobby->Language() : std::string("ru");
}

const std::string& Lang::GetText() const {
    return CurrentLanguage() == "en" ? EnText : Text;
}

std::string LocalisedText(std::string_view prefix, int id) { return LocalisedText(std::string(prefix) + std::to_string(id)); }

std::string LocalisedText(const std::string& key) {
    const Models::DefinitionsHolder* holder = App::Definitions();
    if (!holder) return {};
    const Lang* lang = holder->FindLang(key);
    return lang ? lang->GetText() : std::string();
}

// The statistic stands on the left: "lt" with statistic 3 and value 5 is true. An unknown word
// gives false.
bool ConditionHolds(const std::string& condition, int statistic, int value) {
    if (condition == "lt") return statistic < value;
    if (condition == "lte") return statistic <= value;
    if (condition == "eq") return statistic == value;
    if (condition == "gte") return statistic >= value;
    if (condition == "gt") return statistic > value;
    return false;
}

}  // namespace Definitions

#include "client/shell/dict_correction.h"

#include "client/shell/lobby.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"

std::string DictCorrection::GetStr(const std::string& key) {
    auto* definitions = App::Definitions();
    if (!definitions) return key;
    for (const auto& lang : definitions->Lang) {
        if (lang.Key != key) continue;
        auto* lobby = App::Manager<Managers::Lobby>();
        const bool english = lobby && lobby->Language() == "en";
        return english ? lang.EnText : lang.Text;
    }
    return key;
}

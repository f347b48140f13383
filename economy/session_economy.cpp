// Lets the server check of the session code reach the inventories and the
// statistics of signed-in characters.

#include "core/app.h"
#include "core/session_hooks.h"
#include "economy/properties.h"
#include "economy/statistics.h"

namespace {

const bool registered = [] {
    auto& hooks = Sessions::SessionHooks();
    hooks.GetHolderByCharacter = [](int characterId) -> Sessions::ItemHolder* {
        auto* inventories = App::Manager<Managers::Properties>();
        return inventories ? inventories->GetHolderByCharacter(characterId).get() : nullptr;
    };
    hooks.SetStatistic = [](int accountId, int characterId, const std::string& key, int value) {
        if (auto* statistics = App::Manager<Managers::Statistics>()) statistics->SetStatistic(accountId, characterId, key, value);
    };
    return true;
}();

}  // namespace

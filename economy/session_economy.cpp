// Lets the server check of the session code reach the inventories and the
// statistics of signed-in characters.

#include "core/app.h"
#include "core/session_hooks.h"
#include "economy/properties.h"
#include "economy/statistics.h"

namespace {

// The scheduler uses the holder it is given at once and never keeps it, so
// one view, pointed at the holder asked for, serves every call.
class InventoryView : public Sessions::ItemHolder {
public:
    std::shared_ptr<Models::PropertiesHolder> holder;
    std::vector<std::shared_ptr<Models::Property>>& Items() override { return holder->properties; }
    void ChangeItem(const std::shared_ptr<Models::Property>& item) override {
        if (holder->OnChangeItem.HasSubscribers()) holder->OnChangeItem.Invoke(item);
    }
};

InventoryView view;

const bool registered = [] {
    auto& hooks = Sessions::SessionHooks();
    hooks.GetHolderByCharacter = [](int characterId) -> Sessions::ItemHolder* {
        auto* inventories = App::Manager<Managers::Properties>();
        view.holder = inventories ? inventories->GetHolderByCharacter(characterId) : nullptr;
        return view.holder ? &view : nullptr;
    };
    hooks.SetStatistic = [](int accountId, int characterId, const std::string& key, int value) {
        if (auto* statistics = App::Manager<Managers::Statistics>()) statistics->SetStatistic(accountId, characterId, key, value);
    };
    return true;
}();

}  // namespace

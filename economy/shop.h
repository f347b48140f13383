#pragma once
// The personal shops of signed-in characters, one per account.

#include "core/manager.h"
#include "economy/models/shop.h"
#include "persistence/models/economy_answers.h"

#include <memory>
#include <vector>

namespace Managers {

class Shop : public IManager {
public:
    void Init() override {}
    void Uninit() override {
        shopsHolders.clear();
        awaitingShopsHolders.clear();
    }
    bool Ready() override { return true; }

    // Drops the account's shop and loads the current character's anew.
    void CreateShop(int accountId);
    // Installs a shop from the web back end's answer.
    void ResponceHandler(const Models::ShopResponce<Models::ShopProduct>& answer, int accountId, int luckyPlaysCount,
                         float luckyPlaysTime);

    // A disconnected account's shop waits aside until it comes back or
    // its wait ends; nothing happens without one.
    void StoreHolder(int accId);
    void RestoreHolder(int accId);
    // Drops the account's shop from the active list.
    void RemoveShop(int acc);

    std::vector<std::shared_ptr<Models::ShopHolder>> shopsHolders;
    std::vector<std::shared_ptr<Models::ShopHolder>> awaitingShopsHolders;

    REFLECT(Shop, "Managers.Shop")
};

}  // namespace Managers

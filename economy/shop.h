#pragma once
// The personal shops of signed-in characters, one per account: drawn by the
// web back end, refreshed when their time has come or when the player pays,
// sold product by product for crystals, and the two lucky purchases. Every
// payment is settled all or nothing.

#include "core/manager.h"
#include "economy/models/shop.h"
#include "persistence/models/economy_answers.h"

#include <map>
#include <memory>
#include <vector>

namespace Entites {
class Account;
}

namespace Managers {

class Shop : public IManager {
public:
    using Holder = std::shared_ptr<Models::ShopHolder>;
    using Answer = Models::ShopResponce<Models::ShopProduct>;

    void Init() override {}
    void Uninit() override {
        shopsHolders.clear();
        awaitingShopsHolders.clear();
        fetching.clear();
    }
    bool Ready() override { return true; }

    // Refreshes, once, every shop whose reset time has passed.
    void Tick();
    // Drops the account's shop and loads the current character's anew.
    void CreateShop(int accountId);
    // Installs a shop from the web back end's answer.
    void ResponceHandler(const Answer& answer, int accountId, int luckyPlaysCount, float luckyPlaysTime);
    // priceCl below 0: the automatic refresh; otherwise the player's paid one.
    void UpdateShop(const std::shared_ptr<Entites::Account>& account, int priceCl);
    void BuyProduct(const std::shared_ptr<Entites::Account>& account, int productId);
    void BuyLucky(const std::shared_ptr<Entites::Account>& account, bool payCoins);
    // False when the purchase was refused before anything changed.
    bool Buy(const std::shared_ptr<Entites::Account>& account, const Holder& shop, int productId, int cost,
             bool payCoins, bool luckyBuy);
    void StoreHolder(int accountId);
    void RestoreHolder(int accountId);
    void RemoveShop(int accountId);

    Holder GetShop(int accountId) const;
    static float Now();

    std::vector<Holder> shopsHolders;
    std::vector<Holder> awaitingShopsHolders;
    std::map<int, bool> fetching;

    REFLECT(Shop, "Managers.Shop")

private:
    // The shop's settings and products to its player, when connected.
    void SendShop(const Models::ShopHolder& shop) const;
};

}  // namespace Managers

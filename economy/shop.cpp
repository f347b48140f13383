#include "economy/shop.h"

#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/player.h"
#include "core/players.h"
#include "persistence/models/economy_answers.h"
#include "persistence/models/responce.h"
#include "persistence/requests.h"

#include <algorithm>

namespace Managers {

namespace {
using ShopAnswer = Models::Responce<Models::ShopResponce<Models::ShopProduct>>;
}

void Shop::CreateShop(int accountId) {
    shopsHolders.erase(std::remove_if(shopsHolders.begin(), shopsHolders.end(),
                                      [accountId](const auto& h) { return h->Account == accountId; }),
                       shopsHolders.end());
    auto* players = App::Manager<Players>();
    auto player = players ? players->GetPlayer(accountId) : nullptr;
    if (!player || !player->Connection || !player->Account) return;
    auto character = player->Account->CurrentCharacter();
    if (!character) return;
    players->SaveAccount(player->Account, false);
    Models::BaseRequest request(character->ID);
    App::Request<ShopAnswer>("charactershop/get/", &request, std::function<void(ShopAnswer)>([accountId](ShopAnswer answer) {
                                 if (auto* self = App::Manager<Shop>()) self->ResponceHandler(answer.Data, accountId, 0, 0);
                             }));
}

void Shop::ResponceHandler(const Models::ShopResponce<Models::ShopProduct>& answer, int accountId, int luckyPlaysCount,
                           float luckyPlaysTime) {
    auto* players = App::Manager<Players>();
    auto account = players ? players->GetAccount(accountId) : nullptr;
    auto character = account ? account->CurrentCharacter() : nullptr;
    if (!character) return;
    auto holder = std::make_shared<Models::ShopHolder>();
    holder->Account = accountId;
    holder->Character = character->ID;
    holder->Products = answer.Products;
    holder->UpdateShopTime = answer.ResetTime;
    holder->LuckyCoinsCount = luckyPlaysCount;
    holder->LuckyCoinsTime = luckyPlaysTime;
    holder->stuff = account->IsStuff;
    shopsHolders.push_back(holder);
}

namespace {

// Moves the account's shop from one list to the end of the other.
void MoveShop(std::vector<std::shared_ptr<Models::ShopHolder>>& from,
              std::vector<std::shared_ptr<Models::ShopHolder>>& to, int accId) {
    auto it = std::find_if(from.begin(), from.end(), [accId](const auto& h) { return h && h->Account == accId; });
    if (it == from.end()) return;
    to.push_back(*it);
    from.erase(it);
}

}  // namespace

void Shop::StoreHolder(int accId) { MoveShop(shopsHolders, awaitingShopsHolders, accId); }

void Shop::RestoreHolder(int accId) { MoveShop(awaitingShopsHolders, shopsHolders, accId); }

void Shop::RemoveShop(int acc) {
    shopsHolders.erase(std::remove_if(shopsHolders.begin(), shopsHolders.end(),
                                      [acc](const auto& h) { return h && h->Account == acc; }),
                       shopsHolders.end());
}

}  // namespace Managers

/*
 * Keeps one active shop per account in memory, refreshes it when its time is up or the player
 * pays, and sells chosen or randomly drawn products. Shops are loaded by request and put in place
 * by ResponceHandler, which also sends them to the client. Refreshes and purchases run as
 * settlements: they reserve the price, add one back-end record, and let the OnSettled or OnUndone
 * handler bring the shop into line with the outcome. StoreHolder sets a shop aside, out of reach
 * of Tick and of purchases, until RestoreHolder returns it. Since answers come later, the handlers
 * look up managers and connections again.
 */
#include "economy/shop.h"

#include "core/app.h"
#include "core/characters.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/entities/player.h"
#include "core/players.h"
#include "core/scheduler.h"
#include "economy/journal.h"
#include "economy/messages/shop.h"
#include "economy/properties.h"
#include "economy/settlement.h"
#include "economy/statistics.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/models/responce.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/random/random.h"

#include <algorithm>

namespace Managers {

namespace {

using ShopAnswer = Models::Responce<Shop::Answer>;
// The item prototype that pays for a lucky purchase when payCoins is set.
constexpr int ShopCoin = 431;

void Count(int accountId, int characterId, const char* key) {
    if (auto* statistics = App::Manager<Statistics>()) statistics->IncrementStatistic(accountId, characterId, key, 1);
}

Net::ConnectionPtr ConnectionOf(int accountId) {
    auto* players = App::Manager<Players>();
    return players ? players->GetConnectionByAccID(accountId) : nullptr;
}

std::shared_ptr<Entites::Account> AccountOf(int accountId) {
    auto* players = App::Manager<Players>();
    return players ? players->GetAccount(accountId) : nullptr;
}

// Drops every entry of the account from the list. A shop that a running purchase or refresh still
// holds stays alive through its shared pointer.
void Remove(std::vector<Shop::Holder>& list, int accountId) {
    list.erase(std::remove_if(list.begin(), list.end(), [accountId](const auto& h) { return h->Account == accountId; }),
               list.end());
}

}  // namespace

// The engine clock, used for the lucky waiting times. The reset time of a shop is compared with
// the scheduler's clock in Tick instead.
float Shop::Now() { return static_cast<float>(Engine::Instance().Time()); }

// Searches the active list only, so a shop set aside by StoreHolder, or one taken out during a
// refresh, is not found.
Shop::Holder Shop::GetShop(int accountId) const {
    for (const auto& h : shopsHolders)
        if (h->Account == accountId) return h;
    return nullptr;
}

// Starts a free refresh for each shop whose time has come, at most once per due time. The fetching
// mark prevents a repeat on the next tick; it is cleared when the shop is no longer due, when the
// refresh is undone or when the shop is removed.
void Shop::Tick() {
    auto* scheduler = App::Manager<Scheduler>();
    if (!scheduler) return;
    const double now = scheduler->GetTime();
    for (std::size_t i = shopsHolders.size(); i-- > 0;) {
        // UpdateShop takes entries out of the list and may put one back, so the index is checked
        // again before use.
        if (i >= shopsHolders.size()) continue;
        auto shop = shopsHolders[i];
        if (shop->UpdateShopTime > now) {
            fetching.erase(shop->Account);
            continue;
        }
        auto& marked = fetching[shop->Account];
        if (marked) continue;
        // Set before the call, because an undone refresh erases the entry this reference points
        // to. It must not be used after UpdateShop.
        marked = true;
        UpdateShop(AccountOf(shop->Account), -1);
    }
}

// The old shop is dropped first, so an account without a connection or current character ends up
// with none. The new one appears only when the answer arrives, with the lucky coin count and time
// starting from 0.
void Shop::CreateShop(int accountId) {
    Remove(shopsHolders, accountId);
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

void Shop::ResponceHandler(const Answer& answer, int accountId, int luckyPlaysCount, float luckyPlaysTime) {
    auto account = AccountOf(accountId);
    auto character = account ? account->CurrentCharacter() : nullptr;
    // The player may have signed out while the request was running; the answer is then dropped.
    if (!character) return;
    auto holder = std::make_shared<Models::ShopHolder>();
    holder->Account = accountId;
    holder->Character = character->ID;
    holder->Products = answer.Products;
    holder->UpdateShopTime = answer.ResetTime;
    // The coin values come from the caller: a refresh passes on those of the old shop, so
    // refreshing does not shorten the wait.
    holder->LuckyCoinsCount = luckyPlaysCount;
    holder->LuckyCoinsTime = luckyPlaysTime;
    holder->stuff = account->IsStuff;
    // Removing before adding keeps a single active shop per account, also when two answers arrive.
    Remove(shopsHolders, accountId);
    shopsHolders.push_back(holder);
    SendShop(*holder);
}

void Shop::SendShop(const Models::ShopHolder& shop) const {
    auto to = ConnectionOf(shop.Account);
    if (!to) return;
    // The event's constructor takes a non-const holder, so it is given a copy. The settings go out
    // first with the reset flag, and the products follow one by one.
    auto copy = shop;
    Characters::Send(to, SetShopSettingsEvent(copy, true, true, Now()));
    for (const auto& p : shop.Products) Characters::Send(to, SetShopProductEvent(p));
}

// The sign of priceCl decides whether the refresh is paid: -1 from Tick is free, while any value
// from 0 up charges RefreshCost, whatever the number is.
void Shop::UpdateShop(const std::shared_ptr<Entites::Account>& account, int priceCl) {
    if (!account) {
        Log::Error("CODDING ERROR: try to update shop for null account");
        return;
    }
    auto old = GetShop(account->ID);
    auto character = account->CurrentCharacter();
    if (!old || !character) return;
    const int accountId = account->ID;
    // No item is taken or granted here, so the settlement gets no holder.
    auto op = Models::Settlement::Begin("UpdateShop", character, nullptr);
    if (priceCl >= 0) {
        const bool affordable = character->CrystalFits(-Models::ShopHolder::RefreshCost);
        if (!affordable && !account->IsStuff) return op->Abandon();
        // A staff account short of the price refreshes free.
        if (affordable && !op->Pay(0, Models::ShopHolder::RefreshCost)) return op->Abandon();
    }
    // With the shop out of the list, no purchase or second refresh can start until this one ends.
    // The old pointer keeps it for OnUndone.
    Remove(shopsHolders, accountId);
    if (auto* players = App::Manager<Players>()) players->SaveAccount(account, false);
    // Shared by the record, which fills it, and the OnSettled handler, which reads it.
    auto answer = std::make_shared<Answer>();
    const int characterId = character->ID;
    const int coins = old->LuckyCoinsCount;
    const float coinsTime = old->LuckyCoinsTime;
    // Without a new shop the old one comes back, and the next tick tries
    // again. The back end may have drawn a new one whose answer was lost, or
    // draw one after the undo: the shop it keeps is read again each time, so
    // purchases name its products.
    const auto reread = [accountId, characterId, coins, coinsTime] {
        Models::BaseRequest request(characterId);
        App::Request<ShopAnswer>("charactershop/get/", &request,
                                 std::function<void(ShopAnswer)>([accountId, characterId, coins, coinsTime](ShopAnswer a) {
                                     auto* shop = App::Manager<Shop>();
                                     auto account = shop ? AccountOf(accountId) : nullptr;
                                     auto now = account ? account->CurrentCharacter() : nullptr;
                                     // The account may have switched characters by now; a shop
                                     // read for the earlier one is then ignored.
                                     if (now && now->ID == characterId)
                                         shop->ResponceHandler(a.Data, accountId, coins, coinsTime);
                                 }));
    };
    // Its one-time key: a try repeated after a lost answer, or by the
    // journal at the next start, draws no second shop.
    const auto key = Models::PropertiesHolder::NewKey();
    op->AddRecord(
        [answer, characterId, key](std::function<void()> done, std::function<void(const std::string&)> failed) {
            Models::ShopUpdateRequest request;
            request.ID = characterId;
            request.Key = key;
            App::Request<ShopAnswer>("charactershop/update/", &request,
                                     std::function<void(ShopAnswer)>([answer, done](ShopAnswer a) {
                                         *answer = a.Data;
                                         // The answer has to be stored before done is called,
                                         // since done can settle the operation at once and
                                         // OnSettled reads it.
                                         done();
                                     }),
                                     std::function<void(const std::string&)>(failed));
        },
        [reread](std::function<void(bool)> finished) {
            // Reports finished without waiting for the read, because reading again changes nothing
            // at the back end that the journal entry would have to wait for.
            reread();
            finished(true);
        },
        Journal::ShopRefresh(characterId, key));
    op->OnSettled([answer, accountId, coins, coinsTime] {
        if (auto* self = App::Manager<Shop>()) self->ResponceHandler(*answer, accountId, coins, coinsTime);
    });
    op->OnUndone([old, accountId] {
        auto* self = App::Manager<Shop>();
        if (!self) return;
        // Clearing the mark lets the next tick ask again if the shop is still due.
        self->fetching.erase(accountId);
        // The old shop returns only if no other has taken its place, which avoids a second entry
        // for the account. The answer to the repeated read replaces it later.
        if (!self->GetShop(accountId)) self->shopsHolders.push_back(old);
    });
    op->Run();
}

void Shop::BuyProduct(const std::shared_ptr<Entites::Account>& account, int productId) {
    auto shop = account ? GetShop(account->ID) : nullptr;
    auto* product = shop ? shop->Find(productId) : nullptr;
    if (!product) return;
    // The price comes from the shop held here; the caller supplies only the product ID.
    Buy(account, shop, productId, product->Cost, false, false);
}

void Shop::BuyLucky(const std::shared_ptr<Entites::Account>& account, bool payCoins) {
    if (!account) return;
    auto shop = GetShop(account->ID);
    if (!shop) {
        Log::Info("Shop for account {} not found!", account->ID);
        return;
    }
    // Coins and crystals have separate waiting times and separate flags, at index 1 and 0, so one
    // kind does not block the other. The flag stops a second purchase of the same kind while the
    // first is still being stored.
    if ((payCoins ? shop->LuckyCoinsTime : shop->LuckyCrystalsTime) > Now() || shop->LuckyBuying[payCoins ? 1 : 0])
        return;
    auto unbought = shop->Unbought();
    // A random draw needs at least two products left. SetShopSettingsEvent uses the same limit to
    // report that the shop needs an update.
    if (unbought.size() < 2) return;
    auto* pick = unbought[static_cast<std::size_t>(Random::Shared().Range(0, static_cast<int>(unbought.size())))];
    // The price depends on the whole set of unbought products and the currency, not on the product
    // drawn.
    const int cost = Models::ShopHolder::GetLuckyCost(unbought, payCoins);
    auto character = account->CurrentCharacter();
    // A refused payment still counts as a try.
    if (!Buy(account, shop, pick->ID, cost, payCoins, true) && character)
        Count(account->ID, character->ID, "totalShopRandoms");
}

// Returns true once the settlement has started, not when it has settled; a later failure shows
// only through OnUndone. False means nothing stayed reserved and nothing was sent.
bool Shop::Buy(const std::shared_ptr<Entites::Account>& account, const Holder& shop, int productId, int cost,
               bool payCoins, bool luckyBuy) {
    auto character = account ? account->CurrentCharacter() : nullptr;
    auto* product = shop ? shop->Find(productId) : nullptr;
    if (!character || !product || cost < 0) return false;
    auto* inventories = App::Manager<Properties>();
    auto holder = inventories ? inventories->GetHolder(account->ID, character->ID) : nullptr;
    auto op = Models::Settlement::Begin(luckyBuy ? "BuyLucky" : "BuyProduct", character, holder);
    bool reserved = true;
    if (payCoins) {
        const int owner = character->ID;
        // Only coins bound to this very character count; a stack without a character is passed
        // over.
        auto coin = holder ? holder->Find([owner](const Models::Property& p) {
            return p.Prototype == ShopCoin && p.Character && *p.Character == owner;
        })
                           : nullptr;
        // A price of 0 still requires a coin stack, but skips Take, which refuses 0 pieces. For a
        // price of 3 the stack must hold at least 3.
        reserved = coin && coin->Amount >= cost && (cost == 0 || op->Take(coin, cost));
    } else {
        reserved = op->Pay(0, cost);
    }
    const int code = product->Product, amount = product->Amount;
    // Currency products go to the balances and everything else becomes an item. The short-circuit
    // means nothing is granted once the payment was refused.
    if (code == ::Definitions::ItemType::Crystals) reserved = reserved && op->Give(0, amount);
    else if (code == ::Definitions::ItemType::Gold) reserved = reserved && op->Give(amount, 0);
    else reserved = reserved && op->Grant(code, amount);
    if (!reserved) {
        op->Abandon();
        return false;
    }
    const bool wasBought = product->Bought;
    // Marked before the back end has answered; the earlier value is kept so that an undo restores
    // it instead of simply clearing it.
    product->Bought = true;
    op->AddRecord([productId](std::function<void()> done, std::function<void(const std::string&)> failed) {
        Models::BaseRequest request(productId);
        App::Request<std::string>("charactershop/buy/", &request,
                                  std::function<void(std::string)>([done](std::string) { done(); }),
                                  std::function<void(const std::string&)>(failed));
    });
    const int accountId = account->ID, characterId = character->ID;
    if (luckyBuy) shop->LuckyBuying[payCoins ? 1 : 0] = true;
    // Captures the shop pointer and the product ID, not the product pointer, and looks the product
    // up again. This works even if the shop has left the active list by then.
    op->OnUndone([shop, productId, wasBought, payCoins, luckyBuy] {
        if (luckyBuy) shop->LuckyBuying[payCoins ? 1 : 0] = false;
        if (auto* p = shop->Find(productId)) p->Bought = wasBought;
    });
    op->OnSettled([shop, productId, payCoins, luckyBuy, accountId, characterId] {
        if (luckyBuy) shop->LuckyBuying[payCoins ? 1 : 0] = false;
        auto* p = shop->Find(productId);
        if (!p) return;
        // Has to come before the settings are sent, so that the client receives the new waiting
        // time.
        if (luckyBuy) shop->IncrementLuckyTime(payCoins, Now());
        if (auto to = ConnectionOf(accountId)) {
            // A chosen product is sent back with its new state. A lucky purchase names the product
            // drawn in a reward event instead, after the settings.
            if (!luckyBuy) Characters::Send(to, SetShopProductEvent(*p));
            Characters::Send(to, SetShopSettingsEvent(*shop, false, true, Now()));
            if (luckyBuy) {
                ShowShopRewardEvent reward;
                reward.ID = p->ID;
                reward.Item = p->Product;
                Characters::Send(to, reward);
            }
        }
        if (luckyBuy) Count(accountId, characterId, "totalShopRandoms");
        // Counts relic products for both kinds of purchase.
        if (p->Rarity == "relic") Count(accountId, characterId, "totalRelicGoodsPurchased");
    });
    // The handlers are added before this call, since Run may bring the operation to its end and
    // they would then come too late.
    op->Run();
    return true;
}

// Once set aside, the shop no longer refreshes, and purchases do not find it. Without an active
// shop nothing happens.
void Shop::StoreHolder(int accountId) {
    auto shop = GetShop(accountId);
    if (!shop) return;
    Remove(shopsHolders, accountId);
    awaitingShopsHolders.push_back(shop);
}

void Shop::RestoreHolder(int accountId) {
    for (auto it = awaitingShopsHolders.begin(); it != awaitingShopsHolders.end(); ++it)
        if ((*it)->Account == accountId) {
            // The pointer is copied first because erase invalidates the iterator; the loop is left
            // straight after for the same reason. Nothing is sent to the client here.
            auto shop = *it;
            awaitingShopsHolders.erase(it);
            shopsHolders.push_back(shop);
            return;
        }
}

// Clears the active and the set-aside shop along with the fetching mark, so a shop created later
// starts without an old mark.
void Shop::RemoveShop(int accountId) {
    Remove(shopsHolders, accountId);
    Remove(awaitingShopsHolders, accountId);
    fetching.erase(accountId);
}

}  // namespace Managers

// ---- messages ----

SetShopProductEvent::SetShopProductEvent(const Models::ShopProduct& p)
    : ID(p.ID), Product(p.Product), Amount(p.Amount), Cost(p.Cost), Bought(p.Bought), Rarity(p.Rarity) {}

// The lucky times are sent as time remaining: a stored time of 130 at 100 is sent as 30, and a
// wait already over gives zero or less. ResetTime is passed on unchanged.
SetShopSettingsEvent::SetShopSettingsEvent(Models::ShopHolder& holder, bool resetProducts, bool updateLuckyTime,
                                           float now)
    : ResetTime(holder.UpdateShopTime),
      LuckyCoinsTime(holder.LuckyCoinsTime - now),
      LuckyCrystalsTime(holder.LuckyCrystalsTime - now),
      ResetProducts(resetProducts),
      UpdateLuckyTime(updateLuckyTime) {
    auto unbought = holder.Unbought();
    NeedUpdate = unbought.size() < 2;
    // Both prices are computed over the same unbought products as in BuyLucky, so the price shown
    // matches the one charged while that set stays the same.
    LuckyCrystalsCost = Models::ShopHolder::GetLuckyCost(unbought, false);
    LuckyCoinsCost = Models::ShopHolder::GetLuckyCost(unbought, true);
}

void BuyShopProductCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    auto* shop = App::Manager<Managers::Shop>();
    if (!account || !shop) return;
    // One number carries three requests: 12 buys the product with ID 12, 0 draws a lucky product
    // for crystals, and a negative value draws one for coins.
    if (Product > 0) shop->BuyProduct(account, Product);
    else shop->BuyLucky(account, Product < 0);
}

void UpdateShopCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    auto* shop = App::Manager<Managers::Shop>();
    // Whatever price it names, a refresh the player asks for is paid.
    if (account && shop) shop->UpdateShop(account, Models::ShopHolder::RefreshCost);
}

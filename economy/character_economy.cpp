// Lets the character code of core reach the economy managers; a manager
// that is not registered answers neutrally.

#include "core/app.h"
#include "core/character_services.h"
#include "core/characters.h"
#include "core/entities/account.h"
#include "core/players.h"
#include "economy/achievements_manager.h"
#include "economy/messages/achievements.h"
#include "economy/power.h"
#include "economy/promo.h"
#include "economy/properties.h"
#include "economy/ratings.h"
#include "economy/shop.h"
#include "economy/statistics.h"
#include "persistence/definitions/definitions_holder.h"

namespace {

// The manager is looked up at each call and may be null, so every user of these three helpers
// tests the result.
Managers::Statistics* Stats() { return App::Manager<Managers::Statistics>(); }
Managers::Properties* Inventories() { return App::Manager<Managers::Properties>(); }
Managers::AchievementsManager* Achievements() { return App::Manager<Managers::AchievementsManager>(); }

// Null both when there is no player manager and when it has no such account.
std::shared_ptr<Entites::Account> SignedIn(int accountId) {
    auto* players = App::Manager<Managers::Players>();
    return players ? players->GetAccount(accountId) : nullptr;
}

// Folds a missing manager and a missing holder into one null, so the item methods below need a
// single check.
Managers::Properties::Holder Inventory(int accountId, int characterId) {
    auto* inventories = Inventories();
    return inventories ? inventories->GetHolder(accountId, characterId) : nullptr;
}

// Every method is a thin forwarder. Without the manager, queries give false, 0 or an empty list
// and commands do nothing, so a caller cannot tell a missing manager from an empty result.
class Economy : public CharacterServices::Economy {
public:
    // False also covers the case where no statistics manager is registered.
    bool IncrementStatistic(int a, int c, const std::string& key, int amount) override {
        auto* s = Stats();
        return s && s->IncrementStatistic(a, c, key, amount);
    }
    // A result of 0 can mean a missing manager as well as a stored zero.
    int GetStatitic(int a, int c, const std::string& key) override {
        auto* s = Stats();
        return s ? s->GetStatitic(a, c, key) : 0;
    }
    void SetStatistic(int a, int c, const std::string& key, int value) override {
        if (auto* s = Stats()) s->SetStatistic(a, c, key, value);
    }
    void CreateStatistic(int a, int c, const std::string& key, int value) override {
        if (auto* s = Stats()) s->CreateStatistic(a, c, key, value);
    }
    // Concerns one character of the account, while RemoveStatisticsHolders below takes the account
    // id alone.
    void RemoveStatisticsHolder(int a, int c) override {
        if (auto* s = Stats()) s->RemoveHolder(a, c);
    }
    void RequestStatistics(int a, int c) override {
        if (auto* s = Stats()) s->RequestStatistics(a, c);
    }
    std::vector<std::shared_ptr<Models::CharacterStatistic>> GetAllStatistics(int a, int c) override {
        auto* s = Stats();
        return s ? s->GetAllStatistics(a, c) : Managers::Statistics::List{};
    }
    void RemoveStatisticsHolders(int a) override {
        if (auto* s = Stats()) s->RemoveAccountHolders(a);
    }

    // When the inventory manager or the signed-in account is missing, the method returns without
    // calling done, so done must not be relied on for clean-up.
    void RequestProperties(const Net::ConnectionPtr& connection, int accountId, std::function<void()> done) override {
        auto* inventories = Inventories();
        auto account = SignedIn(accountId);
        if (!inventories || !account) return;
        std::function<void(const Managers::Properties::Holder&)> then;
        // The wrapper drops the holder argument, which the interface in core does not pass on. It
        // is built only for a non-empty done, since calling an empty std::function throws;
        // otherwise then stays empty.
        if (done) then = [done = std::move(done)](const Managers::Properties::Holder&) { done(); };
        inventories->RequestProperties(connection, account, std::move(then));
    }
    // Tells whether a holder exists, not whether there is anything in it.
    bool HasInventory(int a, int c) override { return Inventory(a, c) != nullptr; }
    void AddItems(int a, int c, int prototype, int amount) override {
        if (auto holder = Inventory(a, c)) holder->AddPropertys(prototype, nullptr, amount);
    }
    // Reads one item only: with two separate stacks of 5 and 3 of the same prototype, the answer
    // is the amount of whichever Find returns, not 8.
    int FirstItemAmount(int a, int c, int prototype) override {
        auto holder = Inventory(a, c);
        auto item = holder ? holder->Find([prototype](const Models::Property& p) { return p.Prototype == prototype; })
                           : nullptr;
        return item ? item->Amount : 0;
    }
    // Uses the same prototype test as FirstItemAmount, so both address the item that Find returns.
    // Other stacks of the prototype are not drawn on to make up the amount.
    void RemoveFromFirstItem(int a, int c, int prototype, int amount) override {
        auto holder = Inventory(a, c);
        if (!holder) return;
        auto item = holder->Find([prototype](const Models::Property& p) { return p.Prototype == prototype; });
        if (item) holder->RemoveProperty(item, amount);
    }
    void RemovePropertiesHolder(int a, int c) override {
        if (auto* inventories = Inventories()) inventories->RemoveHolder(a, c);
    }
    void RemovePropertiesHolders(int a) override {
        if (auto* inventories = Inventories()) inventories->RemoveAccountHolders(a);
    }

    // Core knows achievements by id only, so the definition is looked up here. An id that the game
    // data lacks is dropped silently and no row is written.
    void AddAchievement(const Models::Character& record, int achievementId) override {
        auto* achievements = Achievements();
        const auto* document = App::Definitions();
        if (!achievements || !document) return;
        if (const auto* definition = document->Achievements.Find(
                [achievementId](const Definitions::Achievement& d) { return d.ID == achievementId; }))
            achievements->AddAchievement(record, *definition);
    }
    void RequestAchievements(int a, int c) override {
        if (auto* achievements = Achievements()) achievements->RequestAchievements(a, c);
    }
    void RemoveAchievementsHolders(int a) override {
        if (auto* achievements = Achievements()) achievements->RemoveAccountHolders(a);
    }
    // Sends nothing until the achievements have been requested and a holder exists, so
    // RequestAchievements has to come first.
    void SendAchievementsProgress(const Net::ConnectionPtr& connection, int a, int c) override {
        auto* achievements = Achievements();
        auto holder = achievements ? achievements->GetHolder(a, c) : nullptr;
        if (!holder) return;
        GetAchievementsProgressEvent event;
        event.progress = holder->achievementsList;
        // The statistics come from the matching character of the signed-in account, not from the
        // statistics manager. If the account or character is not found, the event still goes out
        // with stats left as constructed.
        if (auto account = SignedIn(a))
            for (const auto& character : account->Characters)
                if (character->ID == c) event.stats = character->Statistics;
        Managers::Characters::Send(connection, event);
    }

    void CreateShop(int a) override {
        if (auto* shop = App::Manager<Managers::Shop>()) shop->CreateShop(a);
    }
    void CreatePromoHolder(int a) override {
        if (auto* promo = App::Manager<Managers::Promo>()) promo->CreateCharacterHolder(a);
    }
    // Core passes the rating type as a plain number. The cast checks nothing, so the caller has to
    // pass a value that RatingType defines.
    void SetRating(int characterId, int type, int value) override {
        if (auto* ratings = App::Manager<Managers::Ratings>())
            ratings->Set(characterId, static_cast<Managers::RatingType>(type), value);
    }
    void QueueCharacterRecalculate(int characterId) override {
        if (auto* p = App::Manager<Managers::Power>()) p->QueueCharacterRecalculate(characterId);
    }
};

// Registers the bridge while static objects are initialised. The comma expression discards the
// result of Register and yields true, which gives the call a constant to initialise.
const bool registered = (CharacterServices::Register(std::make_unique<Economy>()), true);

}  // namespace

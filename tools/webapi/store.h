#pragma once
// The stand-in's view of the shared database: accounts, characters, items,
// bots, plus a few tables of its own. Every value is a bound parameter.
// Each operation answers nullopt on a database failure (the reason is
// logged) so a route can answer an "error".

#include "platform/db/db.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace WebApi {

using Json = nlohmann::ordered_json;

// The seconds left of a rating board's current period.
long long RatingSecondsLeft(const std::string& rating);

// The connection settings in a database settings file (scripts/db env);
// nullopt when the file is missing or empty.
std::optional<Db::Settings> ReadDatabaseEnv(const std::string& path);

class Store {
public:
    // Reads the connection settings file (GAME_DB_* lines) and connects.
    explicit Store(const std::string& envFile);
    ~Store();
    bool Connected() const;

    // Class definition ID to class key, from the game data.
    void SetClassKeys(std::map<int, std::string> keys);
    // From the game data: item type ID to Tier, slot ID to its compact set
    // member ("rightSet" ...), for the compact equipment.
    void SetItemData(std::map<int, int> tiers, std::map<int, std::string> slotSets);

    // An account record {id, name, facebookRefer, isStuff, characters}:
    // found by its external reference first, then by name; a new name
    // makes a new account.
    std::optional<Json> AccountByNickname(const std::string& nickname, const std::string& facebookRefer);
    // Only accounts that were given a password can sign in with one.
    std::optional<Json> AccountByPassword(const std::string& username, const std::string& password);
    bool SetPassword(const std::string& username, const std::string& password);

    std::optional<Json> CharacterColumnMap(const std::string& column);  // id -> column (last login, level, name)
    bool SetLastLogin(int characterId, long long lastLogin);
    bool SetToken(int accountId, const std::string& token);
    std::optional<bool> CharacterExists(int characterId);
    std::optional<bool> DeleteCharacter(int characterId);

    std::optional<Json> CompactEquips(const std::vector<int>& ids);
    std::optional<Json> Items(int characterId);
    std::optional<Json> ItemsOf(const std::vector<int>& ids);
    // Inserts (id 0 or unknown) or updates an item; the stored item back.
    // An insert carrying a store key the stand-in has seen answers the row
    // that key made, so a repeated insert makes no second row.
    std::optional<Json> UpsertItem(const nlohmann::json& item);

    // A character's shop {owner, products, resetTime}; null when it has none.
    std::optional<Json> StoredShop(int characterId);
    // Replaces the character's shop: products {product, rarity, amount,
    // cost} get new IDs, none bought. With a key seen before (for that
    // character) the stored shop is answered and nothing is replaced.
    std::optional<Json> ReplaceShop(int characterId, const std::vector<Json>& products, long long resetTime,
                                    const std::string& key = {});
    // Marks a product bought; false for an unknown product.
    std::optional<bool> BuyShopProduct(int productId);

    std::optional<Json> Bots(int amount);
    bool SaveBattle(int battleId, const std::string& record);
    bool SetRating(int characterId, const std::string& rating, int amount);
    // Tests: the value and, through the period's first value, the delta of a board entry.
    bool SetRatingWithDelta(int characterId, const std::string& rating, int value, int delta);
    // Tests: a board's seconds left answered as given (negative: its real period again).
    void SetRatingSeconds(const std::string& rating, long long seconds);
    long long RatingSeconds(const std::string& rating);
    // A character's map locations as last stored; an empty list when none were.
    std::optional<Json> PvEProgress(int characterId);
    bool SetPvEProgress(int characterId, const std::string& locations);
    // A character's free lots {product ID: free again at}; empty when none were stored.
    std::optional<Json> FreeLots(int characterId);
    bool SetFreeLots(int characterId, const std::string& lots);
    // The battle-pass steps whose reward the character took.
    std::optional<std::set<int>> BattlepassTaken(int characterId);
    bool SetBattlepassTaken(int characterId, int levelId);
    // Clears a taken step again (the game server's undo of a claim it did not pay).
    bool UnsetBattlepassTaken(int characterId, int levelId);
    // The opened-regions mask of a character ("" for a new one).
    std::optional<std::string> RegionMask(int characterId);
    bool SetRegionMask(int characterId, const std::string& mask);
    bool ResetRegionMask(int characterId);
    bool AddLabProgress(int characterId, int level, int value);
    struct LabProgress {
        int id, character, level, value;
    };
    // The character's stored labyrinth rows, oldest first.
    std::optional<std::vector<LabProgress>> LabProgressOf(int characterId);
    // The duel challenges a character accepted on the current UTC day; the
    // value the game posted with the last one is kept beside the count.
    std::optional<int> AcceptedToday(int characterId);
    bool AddAcceptedToday(int characterId, int value);
    // The first `limit` places, and the asker's own entry where it stands
    // below them.
    std::optional<Json> RatingTable(const std::string& rating, int limit, int asker = 0);
    // Moves gold (never below 0); the amount that moved.
    std::optional<int> Rob(int whom, int amount, int percent);
    std::optional<std::optional<int>> Gold(int characterId);

    // A character's offers in the order they were made.
    std::optional<Json> Promos(int characterId);
    // A new offer {ID, Promo, LeftTime, Sold}.
    std::optional<Json> AddPromo(int characterId, int promo, long long leftTime);
    // False for an unknown offer or one already sold.
    std::optional<bool> SellPromo(int offerId);
    // Offers a sold offer again (the undo of a purchase that was not paid).
    bool UnsellPromo(int offerId);
    // The pending rating rewards {id, amount, prototype, source}, without
    // those the server recorded as taken.
    std::optional<Json> PendingRatingRewards(int characterId);
    // Removes a reward only once the server recorded it as taken.
    bool DeleteTakenRatingReward(int rewardId);
    std::optional<int> AddRatingReward(int characterId, int amount, int prototype, const std::string& source);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::mutex mutex_;  // one statement at a time on the one connection
    std::mutex secondsMutex_;
    std::map<std::string, long long> ratingSeconds_;
};

}  // namespace WebApi

/*
 * Seeds a small progression catalogue into the shared definitions document and brings characters
 * into the game with matching stored rows. SetUp runs the economy fixture first, adds statistics,
 * achievements, levels, promotions and a ring to the document, and only then registers the three
 * managers and keeps pointers to them. Enter builds on that state: it selects a character, writes
 * its statistic and achievement rows, and has the managers load them.
 */
#include "tests/support/progression_fixture.h"

#include "core/app.h"
#include "core/managers_container.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "persistence/definitions/characters.h"
#include "persistence/definitions/shop.h"

// Enter gives a character a row for each of these keys, and SetUp defines a statistic for each.
// "neverCounted", the key of the Uncounted achievement, has to stay out of this list.
const std::vector<std::string> ProgressionFixture::ProgressionKeys = {
    "totalNumberPvP", "totalQuestsComplete", "winsToday", "maxCombatPower", "currentCombatPower",
    "maxTotalCharacterShankLevelEquiped", "totalChestsOpened"};

namespace {

void AddAchievement(Models::DefinitionsHolder& d, int id, AchievementType type, const char* key) {
    Definitions::Achievement a;
    a.ID = id;
    a.Icon = "ach_" + std::to_string(id);
    a.Type = type;
    a.Parameter = key;
    d.Achievements.push_back(a);
}

// The ID is the list's length plus one, so it follows the order of the calls. Without r2 and a2
// the second reward stays 0 with amount 0.
void AddLevel(Models::DefinitionsHolder& d, int achievement, int level, int amount, int r1, int a1, int r2 = 0,
              int a2 = 0) {
    Definitions::AchievementLevel l;
    l.ID = static_cast<int>(d.AchievementLevels.size()) + 1;
    l.Achievement = achievement;
    l.Level = level;
    l.StatAmount = amount;
    l.Reward1 = r1;
    l.Amount1 = a1;
    l.Reward2 = r2;
    l.Amount2 = a2;
    d.AchievementLevels.push_back(l);
}

void AddPromo(Models::DefinitionsHolder& d, int id, int cost, bool repeatable, std::vector<int> items,
              std::vector<Definitions::PromoCondition> conditions) {
    Definitions::Promo p;
    p.ID = id;
    p.Name = "promo " + std::to_string(id);
    p.Cost = cost;
    p.AvailableTime = 24;
    p.Repeatable = repeatable;
    p.Items = std::move(items);
    p.Conditions = std::move(conditions);
    d.Promo.push_back(p);
}

Definitions::PromoCondition When(const char* key, const char* op, int value) {
    Definitions::PromoCondition c;
    c.Statistic = key;
    c.Condition = op;
    c.Value = value;
    return c;
}

}  // namespace

void ProgressionFixture::SetUp() {
    EconomyFixture::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only, so without this check the
    // code below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    auto& d = *document;
    for (const auto& key : ProgressionKeys) {
        Definitions::Statistic s;
        s.ID = static_cast<int>(d.Statistics.size()) + 1;
        s.Key = key;
        d.Statistics.push_back(s);
    }
    AddAchievement(d, PvPLadder, AchievementType::battle, "totalNumberPvP");
    AddAchievement(d, PvPEpic, AchievementType::epic, "totalNumberPvP");
    // Reaches the epic achievement as the last one added, so this line has to stay directly after
    // its AddAchievement call.
    d.Achievements.back().isHidden = true;
    AddAchievement(d, QuestGap, AchievementType::peaceful, "totalQuestsComplete");
    AddAchievement(d, Uncounted, AchievementType::battle, "neverCounted");
    AddLevel(d, PvPLadder, 1, 10, 89, 100);
    AddLevel(d, PvPLadder, 2, 50, 91, 20, BloodCrystals, 5);
    AddLevel(d, PvPLadder, 3, 100, 89, 300);
    AddLevel(d, PvPEpic, 1, 30, 91, 7);
    AddLevel(d, QuestGap, 1, 1, 89, 10);
    // Level 3 directly follows level 1: one completed quest meets the first amount, two meet that
    // of level 3, and no level 2 lies between.
    AddLevel(d, QuestGap, 3, 2, 89, 30);
    AddLevel(d, Uncounted, 1, 5, 89, 1);
    // The promotions below name these rows by ID: {1, 2} means 1000 of prototype 89 and 3 potions,
    // {3, 2} means 25 of prototype 91 and the same potions.
    for (auto [id, prototype, amount] : {std::tuple{1, 89, 1000}, std::tuple{2, int(Potion), 3},
                                         std::tuple{3, 91, 25}, std::tuple{4, 89, 2000}}) {
        Definitions::PromoItem item;
        item.ID = id;
        item.Prototype = prototype;
        item.Amount = amount;
        d.PromoItems.push_back(item);
    }
    AddPromo(d, AtTenBattles, 50, false, {1, 2}, {When("totalNumberPvP", "gte", 10)});
    AddPromo(d, NeverHolds, 10, false, {2}, {When("totalNumberPvP", "between", 1)});
    AddPromo(d, Repeatable, 40, true, {3, 2}, {});
    AddPromo(d, GoldOnly, 20, false, {4}, {When("totalChestsOpened", "gte", 1)});
    Definitions::ItemType ring;
    ring.ID = PowerRing;
    ring.Itemtype = "ring";
    ring.Rarity = "common";
    ring.Tier = 1;
    ring.StackSize = 1;
    ring.Slots = {Neck};
    ring.Strength = 12;
    ring.Intelligence = 3;
    d.ItemTypes.push_back(ring);
    ManagersContainer::RegisterManager(std::make_unique<Managers::AchievementsManager>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Promo>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Ratings>());
    achievements = App::Manager<Managers::AchievementsManager>();
    promo = App::Manager<Managers::Promo>();
    ratings = App::Manager<Managers::Ratings>();
    // Steps until the ratings manager reports ready, so a test body does not start before that; a
    // timeout fails the fixture.
    ASSERT_TRUE(RunUntil([&] { return ratings->Ready(); }));
}

std::shared_ptr<Entites::Character> ProgressionFixture::Enter(const std::string& name,
                                                             const std::vector<StoredItem>& items, int gold,
                                                             int crystals) {
    auto entered = Select(name, items, gold, crystals);
    auto* statistics = App::Manager<Managers::Statistics>();
    // Every key starts from a stored 0, so a test counts up from a known value.
    for (const auto& key : ProgressionKeys) statistics->CreateStatistic(account->ID, entered->ID, key, 0);
    // Loaded again as an entry loads them, once the inventory holder exists.
    statistics->RemoveHolder(account->ID, entered->ID);
    statistics->RequestStatistics(account->ID, entered->ID);
    // Goes through the document as it is now, so achievements a test added before calling Enter
    // get a row too. The rows come before the holder is dropped and requested again, so that the
    // load finds them.
    for (const auto& a : document->Achievements) achievements->AddAchievement(*entered->GetModel(), a);
    achievements->RemoveAccountHolders(account->ID);
    achievements->RequestAchievements(account->ID, entered->ID);
    // Settling comes before the clear, so that events caused by the entry are dropped with the
    // rest and a test sees only what its own actions bring.
    Settle();
    peer->events.clear();
    return entered;
}

// Reads the level from the database row, not from the manager, so it shows what has been written.
int ProgressionFixture::StoredRewardTaken(int characterId, int achievementId) {
    return static_cast<int>(Scalar(
        "SELECT lastLevelRewardTaken FROM character_characterachievements WHERE character_id = ? AND achievement_id = ?",
        {std::int64_t{characterId}, std::int64_t{achievementId}}));
}

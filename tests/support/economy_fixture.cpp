/*
 * Extends the character session with the economy managers and a fixed item catalogue, then lets a
 * test store a character and drive it. SetUp appends to the definitions document, and Select
 * writes item rows to the database, signs the character in and waits for its inventory to load.
 * After that, Holder and ItemOf read the live inventory, while StoredBalances and StoredItems read
 * the database, so a test can compare the two. Wait and SettleAll move the frame loop on until
 * back end answers have arrived.
 */
#include "tests/support/economy_fixture.h"

#include "core/app.h"
#include "core/entities/account.h"
#include "core/managers_container.h"
#include "economy/messages/items.h"
#include "economy/power.h"
#include "economy/shop.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "platform/http/http.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using Code = Definitions::AttributeCode;

// Leaves an attribute whose ID is already in the document as it is, and then key and maxValue are
// ignored. This lets SetUp ask for attributes the base fixture may have defined.
void AddAttribute(Models::DefinitionsHolder& d, int id, Code key, int maxValue = 0) {
    for (const auto& a : d.Attributes)
        if (a.ID == id) return;
    Definitions::Attribute a;
    a.ID = id;
    a.Key = key;
    a.MaxValue = maxValue;
    d.Attributes.push_back(a);
}

void AddBonus(Models::DefinitionsHolder& d, int id, int attribute, int amount, const char* type) {
    Definitions::Bonus b;
    b.ID = id;
    b.Attribute = attribute;
    b.Amount = amount;
    b.Type = type;
    d.Bonuses.push_back(b);
}

// Every type starts with a stack size of 1, which callers raise for stackables. The returned
// reference points into d.ItemTypes, so finish with it before the next AddType, which appends to
// the same container and may move its elements.
Definitions::ItemType& AddType(Models::DefinitionsHolder& d, int id, const char* word, const char* rarity, int tier,
                               std::vector<int> slots = {}, std::vector<int> bonuses = {}) {
    Definitions::ItemType t;
    t.ID = id;
    t.Itemtype = word;
    t.Rarity = rarity;
    t.Tier = tier;
    t.StackSize = 1;
    t.Slots = std::move(slots);
    t.PossibleBonuses = std::move(bonuses);
    d.ItemTypes.push_back(t);
    return d.ItemTypes.back();
}

}  // namespace

// SetUp defines a statistic for each key and Select creates a zero counter for each, so a key
// added here gets both.
const std::vector<std::string> EconomyFixture::EconomyKeys = {
    "totalEarnedBloodCrystals", "totalSuccessedShanks", "totalShopRandoms", "totalRelicGoodsPurchased"};

void EconomyFixture::SetUp() {
    CharacterSessionFixture::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // the code below would run on a half-built session.
    if (HasFatalFailure()) return;
    ManagersContainer::RegisterManager(std::make_unique<Managers::Properties>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Power>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Shop>());
    // A borrowed pointer: the container took ownership at registration, which has to come before
    // this lookup.
    inventories = App::Manager<Managers::Properties>();
    auto& d = *document;
    for (const auto& key : EconomyKeys) {
        Definitions::Statistic s;
        // Numbers on from the rows already present: with four statistics in the document, the
        // first key gets ID 5.
        s.ID = static_cast<int>(d.Statistics.size()) + 1;
        s.Key = key;
        d.Statistics.push_back(s);
    }
    AddAttribute(d, 15, Code::Intelligence);
    AddAttribute(d, 17, Code::Constitution);
    AddAttribute(d, 33, Code::DarkDamageAmplify, 50);
    AddAttribute(d, 34, Code::HolyDamageAmplify, 50);
    AddAttribute(d, 35, Code::FrostDamageAmplify, 50);
    AddAttribute(d, 36, Code::FireDamageAmplify, 50);
    // Weak, normal and strong bonuses on Strength, Intelligence and Constitution,
    // and one of each on armour and the four damage amplifications.
    int id = 101;
    // IDs run in threes per attribute: 101 to 103 for 13, 104 to 106 for 15 and 107 to 109 for 17,
    // each weak, normal, strong. The loop uses up 109, so the fixed IDs below start at 110.
    for (int attribute : {13, 15, 17}) {
        AddBonus(d, id++, attribute, 1, "weak");
        AddBonus(d, id++, attribute, 3, "normal");
        AddBonus(d, id++, attribute, 5, "strong");
    }
    AddBonus(d, 110, 22, 2, "weak");
    AddBonus(d, 111, 22, 4, "normal");
    // Attribute 33 gives bonus 112 and attribute 36 gives 115.
    for (int attribute : {33, 34, 35, 36}) AddBonus(d, 112 + attribute - 33, attribute, 3, "normal");
    // Stops at 111, so no item type in this catalogue lists the amplification bonuses 112 to 115
    // as possible.
    const std::vector<int> all = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111};
    for (auto [slotId, capability, battle] : {std::tuple{RightHand, Code::Right_Hand, false},
                                              std::tuple{LeftHand, Code::Left_Hand, false},
                                              std::tuple{Neck, Code::Neck, false},
                                              std::tuple{BattleSlot, Code::Trophy, true}}) {
        Definitions::Slot slot;
        slot.ID = slotId;
        slot.Capability = capability;
        slot.IsBattleSlot = battle;
        d.Slots.push_back(slot);
    }
    auto& common = AddType(d, CommonSword, "sword", "common", 1, {RightHand}, all);
    common.Strength = 5;
    common.ForgeUpgradeCost = 100;
    common.SynthesisCost = 10;
    auto& rare = AddType(d, RareSword, "sword", "rare", 3, {RightHand, LeftHand}, all);
    rare.Strength = 30;
    rare.Constitution = 10;
    rare.SellingPrice = 50;
    rare.ForgeUpgradeCost = 200;
    rare.SynthesisCost = 20;
    rare.RandomEnhancement = true;
    rare.MinEnhancement = 1;
    rare.MaxEnhancement = 4;
    // Minimum and maximum are both 3, a range of one value, where the rare sword's runs from 1 to
    // 4.
    auto& legendary = AddType(d, LegendarySword, "sword", "legendary", 5, {RightHand}, all);
    legendary.Strength = 50;
    legendary.RandomEnhancement = true;
    legendary.MinEnhancement = 3;
    legendary.MaxEnhancement = 3;
    AddType(d, RareAmulet, "amulet", "rare", 2, {Neck}, all);
    AddType(d, LegendaryTrophy, "trophy", "legendary", 4, {Neck}, all);
    AddType(d, RelicSword, "sword", "relic", 6, {RightHand}, all).Strength = 60;
    // Each ring narrows the bonus pool in its own way. This one lists weak bonuses only.
    AddType(d, RareRing, "ring", "rare", 2, {Neck}, {101, 104, 107, 110}).SynthesisCost = 15;
    // Two weak bonuses and one normal, with no strong one to pick.
    AddType(d, NoStrongRing, "ring", "legendary", 2, {Neck}, {101, 102, 104});
    // Three entries but only two different bonuses, since 101 is listed twice.
    AddType(d, TwoBonusLegendary, "ring", "legendary", 2, {Neck}, {101, 104, 101});
    AddType(d, UnlistedRing, "ring", "common", 2, {Neck}, {});
    auto& half = AddType(d, HalfTable, "nonBattle", "rare", 1);
    half.ForgeUpgradable = true;
    half.ForgeUpgradeCost = 50;
    half.StackSize = 99;
    // The two chances add up to 100. Card is cast to int because both tuples must have the same
    // type for the braced list to compile.
    for (auto [target, amount, chance] : {std::tuple{89, 1000, 50}, std::tuple{int(Card), 1, 50}}) {
        Definitions::ItemTypeForgeUpgrade u;
        u.Target = target;
        u.Amount = amount;
        u.Chance = chance;
        half.ForgeUpgrade.push_back(u);
    }
    auto& self = AddType(d, SelfTable, "nonBattle", "rare", 1);
    self.ForgeUpgradable = true;
    self.ForgeUpgradeCost = 50;
    self.StackSize = 99;
    Definitions::ItemTypeForgeUpgrade same;
    // The only outcome is the table's own type, at a chance of 100.
    same.Target = SelfTable;
    same.Amount = 1;
    same.Chance = 100;
    self.ForgeUpgrade.push_back(same);
    // Its single chance of 30 leaves 70 uncovered, and its stack size stays at the 1 set by
    // AddType, unlike the other two tables.
    auto& shortTable = AddType(d, ShortTable, "nonBattle", "rare", 1);
    shortTable.ForgeUpgradable = true;
    shortTable.ForgeUpgradeCost = 50;
    Definitions::ItemTypeForgeUpgrade little;
    little.Target = 89;
    little.Amount = 10;
    little.Chance = 30;
    shortTable.ForgeUpgrade.push_back(little);
    auto& potion = AddType(d, Potion, "battleConsumables", "common", 1, {BattleSlot});
    potion.StackSize = 5;
    AddType(d, BloodCrystals, "nonBattle", "rare", 1).StackSize = 99999;
    AddType(d, Coin, "nonBattle", "common", 1).StackSize = 9999;
    auto& card = AddType(d, Card, "nonBattle", "rare", 1);
    card.StackSize = 99;
    card.FreeBuy = true;
    card.CrystalCost = 30;
    AddType(d, Material, "nonBattle", "rare", 1).StackSize = 999;
    for (int sphere : {int(EmpowerSphere), int(EnchantSphere)}) {
        auto& t = AddType(d, sphere, "nonBattle", "legendary", 1);
        t.StackSize = 999;
        t.FreeBuy = true;
        t.CrystalCost = 25;
    }
    for (int level = 1; level <= 5; ++level) {
        Definitions::Shank s;
        s.ID = level;
        s.Level = level;
        // Falls by 0.2 a level: 1.0 at level 1, 0.8 at level 2 and 0.2 at level 5.
        s.Chance = 1.0f - 0.2f * static_cast<float>(level - 1);
        d.Shanks.push_back(s);
    }
    d.ShankChances.ChanceUp0 = 0.6f;
    d.ShankChances.ChanceUp1 = 0.3f;
    d.ShankChances.ChanceDown0 = 0.6f;
    d.ShankChances.ChanceDown1 = 0.3f;
}

void EconomyFixture::TearDown() {
    // Drops the fixture's own reference before the base class takes the session down, so the
    // character is not held past it from here.
    character.reset();
    CharacterSessionFixture::TearDown();
}

// Works in a fixed order: item rows and balances are stored first, then the character signs in,
// then its inventory is requested from those rows. A load that never finishes is a non-fatal
// failure, so the character is returned even then.
std::shared_ptr<Entites::Character> EconomyFixture::Select(const std::string& name, const std::vector<StoredItem>& items,
                                                           int gold, int crystals,
                                                           const std::function<void(Entites::Character&)>& prepare) {
    auto selected = AddCharacter(name, "Knight");
    if (prepare) prepare(*selected);
    const auto key = std::int64_t{selected->ID};
    for (const auto& item : items) {
        Exec("INSERT INTO item_item (character_id, player_id, prototype_id, amount, slot, shank) VALUES (?, ?, ?, ?, ?, ?)",
             {key, std::int64_t{account->ID}, std::int64_t{item.prototype}, std::int64_t{item.amount},
              std::int64_t{item.slot}, std::int64_t{item.shank}});
        // Takes the highest ID as that of the row just inserted, which holds while IDs ascend and
        // nothing else inserts items in between. The bonus rows need it as their link.
        const auto itemId = Scalar("SELECT MAX(id) FROM item_item");
        for (int bonus : item.bonuses)
            Exec("INSERT INTO item_item_bonuses (item_id, randombonuses_id) VALUES (?, ?)",
                 {itemId, std::int64_t{bonus}});
    }
    // Balances are set on the live character and its model is stored before sign-in, so memory and
    // database start out equal.
    selected->Gold.SetValue(gold);
    selected->Crystal.SetValue(crystals);
    App::Manager<Managers::Database>()->SetCharacter(*selected->GetModel());
    SignIn(selected);
    for (const auto& key : EconomyKeys)
        App::Manager<Managers::Statistics>()->CreateStatistic(account->ID, selected->ID, key, 0);
    // Clears the account's holders before the request, so an inventory from an earlier Select is
    // not carried into this one.
    inventories->RemoveAccountHolders(account->ID);
    int loaded = 0;
    inventories->RequestProperties(connection, account, [&](const Managers::Properties::Holder&) { ++loaded; });
    RunUntil([&] { return loaded == 1; });
    EXPECT_EQ(loaded, 1) << name;
    // Lets outstanding answers arrive before the events are cleared. Otherwise a late one would
    // show up among the events the test itself causes.
    Settle();
    peer->events.clear();
    character = selected;
    return selected;
}

// Null until a Select has finished, as character is set at its end.
Managers::Properties::Holder EconomyFixture::Holder() const {
    return character ? inventories->GetHolder(account->ID, character->ID) : nullptr;
}

Managers::Properties::Item EconomyFixture::ItemOf(int prototype) const {
    auto holder = Holder();
    return holder ? holder->GetPropertyP(prototype) : nullptr;
}

// An empty string means there is no such character row, which differs from "0 0" for one with
// nothing.
std::string EconomyFixture::StoredBalances(int characterId) {
    auto rows = Rows("SELECT gold, crystal FROM character_character WHERE id = ?", {std::int64_t{characterId}});
    if (rows.empty()) return "";
    return Db::ToText(*rows[0].Find("gold")) + " " + Db::ToText(*rows[0].Find("crystal"));
}

// A sword 1002, amount 1, in slot 1 with shank 2 and two bonuses reads "1002 1 1 2 2". The query
// sets no order, so the lines are sorted as text: "1001 ..." comes before "403 ...", and expected
// lists must follow that.
std::vector<std::string> EconomyFixture::StoredItems(int characterId) {
    std::vector<std::string> lines;
    for (const auto& row :
         Rows("SELECT i.prototype_id, i.amount, i.slot, i.shank, "
              "(SELECT COUNT(*) FROM item_item_bonuses b WHERE b.item_id = i.id) AS bonuses "
              "FROM item_item i WHERE i.character_id = ?",
              {std::int64_t{characterId}})) {
        std::string line;
        for (const char* column : {"prototype_id", "amount", "slot", "shank", "bonuses"})
            line += (line.empty() ? "" : " ") + Db::ToText(*row.Find(column));
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

int EconomyFixture::Calls(const std::string& path) { return webapi->Requests(path); }

// The frame clock moves only while every call the stand-in is not holding
// has its answer: a back end slowed by a busy machine must not pass for one
// that never answers, which the settlement deadlines are tested against.
void EconomyFixture::Wait(float seconds) {
    const auto unanswered = [&] {
        const auto inFlight = Http::Client::Shared().InFlight();
        return inFlight > 0 && static_cast<int>(inFlight) > webapi->Held();
    };
    // Rounds up to whole steps: 0.25 seconds takes three frames, 0.3 seconds on the frame clock.
    for (float t = 0; t < seconds; t += 0.1f) {
        // A real-time limit, renewed for each step, so a call that never ends delays the test
        // instead of hanging it.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (unanswered() && std::chrono::steady_clock::now() < limit) {
            // A frame of zero length runs the loop, so answers can be handled while frame time
            // stands still.
            Frames(1, 0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Frames(1, 0.1f);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
}

// The frames between give work set off by the first answers a chance to send requests of its own,
// which the second Settle then waits for.
void EconomyFixture::SettleAll() {
    Settle();
    Frames(3);
    Settle();
}

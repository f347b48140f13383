#pragma once
// A signed-in character with its inventory loaded, on a server with the
// economy managers, the test's own database and stand-in, a client peer,
// and a small item catalogue of its own: weapons and jewellery of each
// rarity, stackables, the synthesis items, forge tables and enchant rows.

#include "economy/models/properties_holder.h"
#include "economy/properties.h"
#include "tests/support/character_session.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class EconomyFixture : public CharacterSessionFixture {
protected:
    // The catalogue's item type IDs.
    enum Types {
        CommonSword = 1001, RareSword = 1002, LegendarySword = 1003, RareAmulet = 1004, LegendaryTrophy = 1005,
        RelicSword = 1006, RareRing = 1007, NoStrongRing = 1008, TwoBonusLegendary = 1009, UnlistedRing = 1010,
        HalfTable = 2001, SelfTable = 2002, ShortTable = 2003, Potion = 43, BloodCrystals = 38, Coin = 431,
        Card = 403, Material = 404, EmpowerSphere = 405, EnchantSphere = 406
    };
    // Slots: 1 right hand, 2 left hand, 9 neck, 10 a battle slot.
    static constexpr int RightHand = 1, LeftHand = 2, Neck = 9, BattleSlot = 10;

    void SetUp() override;
    void TearDown() override;

    // A stored character of the signed-in account with these stored items
    // {prototype, amount, slot, shank, bonuses...} and balances, selected:
    // its holder loaded and its SetProperiesEvent received.
    struct StoredItem {
        StoredItem(int p, int a = 1, int s = 0, int sh = 0, std::vector<int> b = {})
            : prototype(p), amount(a), slot(s), shank(sh), bonuses(std::move(b)) {}
        int prototype, amount, slot, shank;
        std::vector<int> bonuses;
    };
    // prepare runs on the live character before its items are loaded.
    std::shared_ptr<Entites::Character> Select(const std::string& name, const std::vector<StoredItem>& items,
                                               int gold = 0, int crystals = 0,
                                               const std::function<void(Entites::Character&)>& prepare = {});
    Managers::Properties::Holder Holder() const;
    Managers::Properties::Item ItemOf(int prototype) const;

    // The character's stored state: "gold crystals" and its item rows as
    // "prototype amount slot shank [bonus count]" sorted.
    std::string StoredBalances(int characterId);
    std::vector<std::string> StoredItems(int characterId);
    // The stand-in's requests of a path so far.
    int Calls(const std::string& path);
    // Steps frames until the stand-in is idle and no settlement waits.
    void SettleAll();
    // Steps frames of 0.1 s for this long on the frame clock, letting the
    // stand-in answer between them: the clock waits for every answer the
    // stand-in does not hold.
    void Wait(float seconds);

    // The statistics the economy counts, beside the character fixture's.
    static const std::vector<std::string> EconomyKeys;

    Managers::Properties* inventories = nullptr;
    std::shared_ptr<Entites::Character> character;
};

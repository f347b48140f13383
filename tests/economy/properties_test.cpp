// The inventory manager through the item commands: loading with stored
// equipment, equipping and unequipping, selling, buying for crystals and
// the logout, against the real stand-in and database.

#include "economy/properties.h"

#include "core/messages/sign_in.h"
#include "economy/messages/items.h"
#include "economy/power.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "tests/support/economy_fixture.h"

#include <gtest/gtest.h>

namespace {

using Code = Definitions::AttributeCode;

// Runs the inventory through client commands on characters selected with chosen stored items, then
// compares attributes, events and database rows. Select prepares and loads a character, a command
// acts on an item by its index in the holder, and SettleAll lets the writes finish before anything
// is read. Stored items begin with prototype, amount and slot, where slot 0 is the bag; balances
// are gold then crystals. Many tests check memory and database alike, since both have to agree
// after a change.
class PropertiesTest : public EconomyFixture {
protected:
    // A negative slot matches an item wherever it is. The result is 0 when there is no holder or
    // no match, which cannot be mistaken for an item because indexes start at 1.
    int IndexOf(int prototype, int slot = -1) const {
        auto holder = Holder();
        auto item = holder ? holder->Find([&](const Models::Property& p) {
            return p.Prototype == prototype && (slot < 0 || p.Slot == slot);
        })
                           : nullptr;
        return item ? item->Index : 0;
    }
    // Looks only in the bag (slot 0), so an item that is already worn is not found this way.
    void Equip(int prototype, int slot) {
        EquipCommand command;
        command.PropertyIndex = IndexOf(prototype, 0);
        command.Slot = slot;
        command.Execute(connection);
    }
};

TEST_F(PropertiesTest, LoadingPutsOnTheStoredEquipment) {
    struct Case {
        int holy, dark, frost, fire, type;
    };
    int n = 0;
    // The type is the index of the single highest amplify: Holy 0, Dark 1, Frost 2, Fire 3. A tie
    // for the highest gives 4, so 10, 10, 5, 5 and four zeros both end at 4, while 10, 5, 5, 5
    // gives 0.
    for (auto c : {Case{10, 10, 5, 5, 4}, Case{10, 5, 5, 5, 0}, Case{5, 10, 5, 5, 1}, Case{5, 5, 10, 5, 2},
                   Case{5, 5, 5, 10, 3}, Case{0, 0, 0, 0, 4},
                   // Read capped at 50: a Holy 60 ties with Dark 50.
                   Case{60, 50, 0, 0, 4}}) {
        auto who = Select(fmt::format("Load{}", n++), {{CommonSword, 1, RightHand, 3}, {Card, 2}}, 0, 0,
                          [&](Entites::Character& ch) {
                              ch.Register(Code::HolyDamageAmplify, c.holy);
                              ch.Register(Code::DarkDamageAmplify, c.dark);
                              ch.Register(Code::FrostDamageAmplify, c.frost);
                              ch.Register(Code::FireDamageAmplify, c.fire);
                          });
        EXPECT_EQ(who->Attribute(Code::WeaponShankType), c.type) << who->Name;
        EXPECT_EQ(who->Attribute(Code::WeaponShank), 3);
        EXPECT_EQ(who->Attribute(Code::Right_Hand), 2);  // Tier 1 + 1
    }
    // Strength 5 at level 3 adds 8 to the item part and the total.
    auto plain = Select("Plain", {});
    // Comparing against a character without items cancels out the base Strength, leaving only what
    // the sword adds.
    auto worn = Select("Worn", {{CommonSword, 1, RightHand, 3}});
    EXPECT_EQ(worn->Attribute(Code::_strength) - plain->Attribute(Code::_strength), 8);
    EXPECT_EQ(worn->Attribute(Code::Strength) - plain->Attribute(Code::Strength), 8);
}

TEST_F(PropertiesTest, SelectionSendsTheWholeListOnce) {
    auto who = AddCharacter("Once", "Knight");
    // One row has a slot and the other has none, so the list must carry both worn and bagged
    // items.
    Exec("INSERT INTO item_item (character_id, player_id, prototype_id, amount, slot) VALUES (?, 1, ?, 1, 1)",
         {std::int64_t{who->ID}, std::int64_t{CommonSword}});
    Exec("INSERT INTO item_item (character_id, player_id, prototype_id, amount) VALUES (?, 1, ?, 4)",
         {std::int64_t{who->ID}, std::int64_t{Card}});
    SignIn(who);
    // With the account's holders dropped, the request has to load the two rows inserted above
    // instead of answering from memory.
    inventories->RemoveAccountHolders(account->ID);
    inventories->RequestProperties(connection, account);
    SettleAll();
    auto sent = Events<SetProperiesEvent>();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0]->Properties.size(), 2u);
    // Indexes are handed out in loading order from 1, and the list keeps that order.
    EXPECT_EQ(sent[0]->Properties[0]->Index, 1);
    EXPECT_EQ(sent[0]->Properties[1]->Index, 2);
    EXPECT_EQ(sent[0]->Properties[0]->Slot, RightHand);
}

TEST_F(PropertiesTest, EquippingAStackKeepsTheStackSizeAndBagsTheRest) {
    Select("Stack", {{Potion, 7}});
    Equip(Potion, BattleSlot);
    SettleAll();
    // Seven potions split into a worn stack of 5 in slot 10 and a remainder of 2 in the bag, so
    // one item has become two in the holder as well.
    EXPECT_EQ(StoredItems(character->ID), (std::vector<std::string>{"43 2 0 0 0", "43 5 10 0 0"}));
    EXPECT_EQ(Holder()->properties.size(), 2u);
    EXPECT_TRUE(App::Manager<Managers::Power>()->Timers.count(character->ID)) << "power follows";
}

TEST_F(PropertiesTest, EquippingOverAnOccupiedSlotTakesTheOldItemOutFirst) {
    auto plain = Select("Bare", {});
    // Taken from a character without equipment, so that the checks below measure only what the
    // swords contribute.
    const int baseStrength = plain->Attribute(Code::Strength);
    auto who = Select("Swap", {{CommonSword, 1, RightHand}, {RareSword}});
    EXPECT_EQ(who->Attribute(Code::Strength), baseStrength + 5);
    Equip(RareSword, RightHand);
    SettleAll();
    auto rare = ItemOf(RareSword);
    // The rare sword's own Strength plus whatever enhancement it has.
    EXPECT_EQ(who->Attribute(Code::Strength), baseStrength + rare->Strength());
    // The hand attribute is the worn item's tier plus one, so 4 means tier 3, and 0 is left to
    // mean an empty hand.
    EXPECT_EQ(who->Attribute(Code::Right_Hand), 4);
    EXPECT_EQ(StoredItems(who->ID), (std::vector<std::string>{"1001 1 0 0 0", "1002 1 1 0 0"}));
    // Taking it off resets the slot and the weapon data.
    UnequipCommand off;
    off.Slot = RightHand;
    off.Execute(connection);
    SettleAll();
    EXPECT_EQ(who->Attribute(Code::Strength), baseStrength);
    EXPECT_EQ(who->Attribute(Code::Right_Hand), 0);
    // Without a weapon the type goes back to 4, the same value a tie between the amplifies gives.
    EXPECT_EQ(who->Attribute(Code::WeaponShankType), 4);
    // An item worn in one slot and equipped into another leaves the first.
    auto again = Select("Move", {{RareSword, 1, LeftHand}});
    const int worn = again->Attribute(Code::Strength);
    // Built by hand because the sword is already worn, and the Equip helper searches only the bag.
    EquipCommand move;
    move.PropertyIndex = IndexOf(RareSword);
    move.Slot = RightHand;
    move.Execute(connection);
    SettleAll();
    // The total stays the same on a move; adding the bonus for the new slot without taking it off
    // the old one would count it twice.
    EXPECT_EQ(again->Attribute(Code::Strength), worn);
    EXPECT_EQ(again->Attribute(Code::Left_Hand), 0);
    EXPECT_EQ(StoredItems(again->ID), std::vector<std::string>{"1002 1 1 0 0"});
}

TEST_F(PropertiesTest, EquippingRefusals) {
    document->ItemTypes.Get(RareAmulet)->Level = 30;
    // Amulets stay on the class's list, so the rare amulet is refused for its level alone.
    document->Classes[0].AvalibleItemtypes = {"sword", "ring", "amulet", "battleConsumables"};
    auto who = Select("Refuse", {{CommonSword}, {RareAmulet}, {LegendaryTrophy}});
    struct Case {
        int prototype, slot;
        const char* line;
    };
    // A null line marks a refusal for which no log text is checked; the last two cases must also
    // log the given line.
    for (auto c : {Case{CommonSword, LeftHand, nullptr},   // a slot its type does not list
                   Case{RareAmulet, Neck, nullptr},        // above the character's level
                   Case{LegendaryTrophy, Neck, nullptr},   // a word the class may not wear
                   Case{CommonSword, 0, "OnEquipItem: item.Slot == 0"}, Case{0, RightHand, "OnEquipItem: item == null"}}) {
        Log::Capture log;
        EquipCommand command;
        // Prototype 0 stands for an item that does not exist, so an index beyond those in the
        // holder is sent.
        command.PropertyIndex = c.prototype ? IndexOf(c.prototype) : 999;
        command.Slot = c.slot;
        command.Execute(connection);
        SettleAll();
        if (c.line) {
            EXPECT_TRUE(log.Contains(c.line)) << c.line;
        }
        // Checked after each case, so an item wrongly put on is reported with the case that did
        // it.
        for (const auto& item : Holder()->properties) EXPECT_EQ(item->Slot, 0) << c.prototype;
    }
    EXPECT_EQ(StoredItems(who->ID), (std::vector<std::string>{"1001 1 0 0 0", "1004 1 0 0 0", "1005 1 0 0 0"}));
}

TEST_F(PropertiesTest, SellingPaysByPriceAndLevel) {
    struct Case {
        int prototype, shank, amount, gold;
        std::vector<std::string> left;
    };
    int n = 0;
    // A sale takes one unit, not the whole stack: two rare swords leave one, and three cards leave
    // two. The level changes the price, as the rare sword brings 50 at level 0 and 63 at level 5.
    for (const auto& c : {Case{CommonSword, 3, 1, 109, {}}, Case{RareSword, 5, 1, 63, {}},
                          Case{RareSword, 0, 2, 50, {"1002 1 0 0 0"}}, Case{Card, 0, 3, 100, {"403 2 0 0 0"}}}) {
        auto who = Select(fmt::format("Sell{}", n++), {{c.prototype, c.amount, 0, c.shank}}, 7);
        peer->events.clear();
        BreakCommand sell;
        sell.PropertyIndex = IndexOf(c.prototype);
        sell.sendBack = true;
        sell.Execute(connection);
        SettleAll();
        // The 7 gold held beforehand shows that the price is added to the balance: 7 + 109 gives
        // 116 for the first case.
        EXPECT_EQ(StoredBalances(who->ID), fmt::format("{} 0", 7 + c.gold)) << who->Name;
        EXPECT_EQ(StoredItems(who->ID), c.left);
        auto answers = Events<ViewStonesEvent>();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0]->stoneItemIdentifier, 89);
        // The answer carries the gold of this sale, not the new balance: 109 rather than 116.
        EXPECT_EQ(answers[0]->stones, c.gold);
    }
    // A worn item is not sold, and nothing is answered without sendBack.
    auto who = Select("SellWorn", {{CommonSword, 1, RightHand}, {Card, 2}});
    peer->events.clear();
    BreakCommand worn;
    worn.PropertyIndex = IndexOf(CommonSword);
    worn.Execute(connection);
    BreakCommand quiet;
    quiet.PropertyIndex = IndexOf(Card);
    quiet.Execute(connection);
    SettleAll();
    // 100 is the price of the one card, so the refused sword has added nothing.
    EXPECT_EQ(StoredBalances(who->ID), "100 0");
    EXPECT_EQ(StoredItems(who->ID), (std::vector<std::string>{"1001 1 1 0 0", "403 1 0 0 0"}));
    EXPECT_TRUE(Events<ViewStonesEvent>().empty());
}

TEST_F(PropertiesTest, BuyingForCrystalsChargesTheGameDataPrice) {
    struct Case {
        int prototype, price, crystals;
        std::string balances;
        std::vector<std::string> items;
    };
    int n = 0;
    // The price sent by the client has no effect: a card costs 30 whether 0 or 1000 is sent,
    // leaving 20 of 50. With 29 crystals the card is refused and the balance stays as it was, and
    // the sphere takes 25 although 1 is sent.
    for (const auto& c : {Case{Card, 0, 50, "0 20", {"403 1 0 0 0"}}, Case{Card, 1000, 50, "0 20", {"403 1 0 0 0"}},
                          Case{EmpowerSphere, 1, 25, "0 0", {"405 1 0 0 0"}}, Case{Card, 30, 29, "0 29", {}},
                          Case{CommonSword, 0, 50, "0 50", {}},  // not sold for crystals
                          Case{89, 0, 50, "0 50", {}}, Case{91, 0, 50, "0 50", {}}, Case{777777, 0, 50, "0 50", {}}}) {
        auto who = Select(fmt::format("Buy{}", n++), {}, 0, c.crystals);
        BuyStuffCommand buy;
        buy.Prototype = c.prototype;
        buy.Price = c.price;
        buy.Execute(connection);
        SettleAll();
        EXPECT_EQ(StoredBalances(who->ID), c.balances) << c.prototype;
        EXPECT_EQ(StoredItems(who->ID), c.items) << c.prototype;
    }
}

TEST_F(PropertiesTest, LogoutTakesTheEquipmentOffWithoutAWrite) {
    auto who = Select("Leave", {{CommonSword, 1, RightHand, 2}, {Potion, 3, BattleSlot}, {Potion, 4}});
    // Snapshots of the rows and balances, since taking equipment off at logout must not be stored
    // as if the player had unequipped it.
    const auto before = StoredItems(who->ID);
    const auto balances = StoredBalances(who->ID);
    // The next holder must end at this same number, which it could not if numbering went on from
    // the old one.
    const int indexBefore = Holder()->autoIndex;
    LogoutCommand logout;
    logout.Execute(connection);
    SettleAll();
    // The character object is used again below, so its equipment values have to come off now;
    // otherwise the next load would add them a second time.
    EXPECT_EQ(who->Attribute(Code::Right_Hand), 0);
    EXPECT_EQ(who->Attribute(Code::WeaponShank), 0);
    EXPECT_EQ(inventories->GetHolder(account->ID, who->ID), nullptr);
    EXPECT_EQ(StoredItems(who->ID), before);
    EXPECT_EQ(StoredBalances(who->ID), balances);
    // The next selection loads the items afresh, numbered from 1 again.
    SignIn(who);
    inventories->RequestProperties(connection, account);
    SettleAll();
    auto holder = inventories->GetHolder(account->ID, who->ID);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->autoIndex, indexBefore);
    EXPECT_EQ(holder->properties.front()->Index, 1);
    // The stored level 2 is back, which shows that the sword was still stored as worn and was put
    // on again by loading.
    EXPECT_EQ(who->Attribute(Code::WeaponShank), 2);
}

TEST_F(PropertiesTest, RemovingByIndexAndPrototypeLogsAMissingItem) {
    auto who = Select("Remove", {{Card, 3}, {Potion, 2, BattleSlot}});
    Log::Capture log;
    inventories->RemoveItem(account->ID, who->ID, 99, 1);
    EXPECT_TRUE(log.Contains("RemoveItem: item == null"));
    inventories->RemoveItemP(account->ID, who->ID, 777, 1);
    // The text is matched exactly as logged, with no space between the character's ID and the word
    // after it.
    EXPECT_TRUE(log.Contains(fmt::format("RemoveItem: item == null. char = {}proto: 777", who->ID)));
    // Removal by prototype also reaches a worn stack: two potions become one, and the rest stays
    // in slot 10.
    inventories->RemoveItemP(account->ID, who->ID, Potion, 1);
    UseItemCommand use;
    use.PropertyIndex = IndexOf(Card);
    use.Execute(connection);
    SettleAll();
    EXPECT_EQ(StoredItems(who->ID), (std::vector<std::string>{"403 2 0 0 0", "43 1 10 0 0"}));
}

TEST_F(PropertiesTest, AHolderStoredAsideIsFoundAgainOnlyOnceRestored) {
    auto who = Select("Away", {{CommonSword, 1, RightHand}, {Card, 2}});
    // Kept to compare pointers later: restoring must bring back this very object, not a fresh copy
    // loaded from the database.
    auto holder = Holder();
    // Storing aside hides the holder from both lookups and drops its change subscribers, so
    // nothing reacts to it until it is restored.
    inventories->StoreHolder(account->ID, who->ID);
    EXPECT_EQ(inventories->GetHolder(account->ID, who->ID), nullptr);
    EXPECT_EQ(inventories->GetHolderByCharacter(who->ID), nullptr);
    EXPECT_FALSE(holder->OnChangeItem.HasSubscribers());
    // A grant finds no active holder meanwhile.
    BuyStuffCommand buy;
    buy.Prototype = Card;
    buy.Execute(connection);
    inventories->RestoreHolder(account->ID, who->ID, connection);
    ASSERT_EQ(inventories->GetHolder(account->ID, who->ID), holder);
    peer->events.clear();
    // Resends only what is worn, so the two cards in the bag cause no event.
    inventories->AccountChange(connection, account);
    SettleAll();
    auto resent = Events<SetPropertyEvent>();
    ASSERT_EQ(resent.size(), 1u) << "the worn item only";
    EXPECT_EQ(resent[0]->Prototype, CommonSword);
    EXPECT_EQ(StoredItems(who->ID), (std::vector<std::string>{"1001 1 1 0 0", "403 2 0 0 0"}));
    // A second holder for the same owner is refused with its line.
    Log::Capture log;
    // The refusal returns null instead of the existing holder, so a caller has to check the
    // result.
    EXPECT_EQ(inventories->CreateHolder(account, who), nullptr);
    EXPECT_TRUE(log.Contains("PropertiesHolder with same owner already exists!"));
    // With no holder left for the account, the same call as above only logs its line.
    inventories->RemoveAccountHolders(account->ID);
    inventories->AccountChange(connection, account);
    EXPECT_TRUE(log.Contains("Nonono"));
}

}  // namespace

// The item operations of the database gateway against the real stand-in:
// inserts and updates, the one-time store key, inventories of one and many
// characters, the compact equipment, and a call that keeps failing.

#include "persistence/database.h"

#include "core/characters.h"
#include "core/models/compact_equip.h"
#include "economy/messages/items.h"
#include "economy/models/property.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "tests/support/economy_fixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace {

// Item calls answer through callbacks, so the tests start a call, run the engine until the answer
// is there and then compare it with the rows actually stored.
class DatabaseItemsTest : public EconomyFixture {
protected:
    Managers::Database& Db() { return *App::Manager<Managers::Database>(); }

    // Hands back the item as the store answered it, or nothing if no answer came while RunUntil
    // was running. The tests must check for that before they read the ID.
    std::optional<Models::Property> Store(const Models::Property& item) {
        std::optional<Models::Property> answer;
        Db().SetItem(item, [&](const Models::Property& a) { answer = a; });
        RunUntil([&] { return answer.has_value(); });
        return answer;
    }
    // Leaves the ID at its default, which makes the store insert a new row; a test that wants an
    // update fills in the ID of a stored row.
    Models::Property Item(int characterId, int prototype, int amount) {
        Models::Property item;
        item.Prototype = prototype;
        item.Amount = amount;
        item.Account = account->ID;
        item.Character = characterId;
        return item;
    }
};

TEST_F(DatabaseItemsTest, SetItemInsertsThenUpdatesTheSameRow) {
    auto who = AddCharacter("Items", "Knight");
    Log::Capture log;
    auto item = Item(who->ID, Card, 3);
    item.Index = 4;
    auto inserted = Store(item);
    ASSERT_TRUE(inserted);
    EXPECT_GT(inserted->ID, 0);
    EXPECT_TRUE(log.Contains(fmt::format("ITEMO: 0 4 {}", int(Card))));
    // With the ID set the same call changes the existing row: the amount goes from 3 to 9 and
    // there is still one row afterwards.
    item.ID = inserted->ID;
    item.Amount = 9;
    item.Shank = 2;
    auto updated = Store(item);
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->ID, inserted->ID);
    EXPECT_EQ(StoredItems(who->ID), std::vector<std::string>{"403 9 0 2 0"});
}

TEST_F(DatabaseItemsTest, ARepeatedInsertWithTheSameKeyMakesOneRow) {
    auto who = AddCharacter("Keyed", "Knight");
    auto item = Item(who->ID, Card, 1);
    // The key marks both calls as the same insert, so the second is answered with the first row's
    // ID and the amount stays 1.
    item.StoreKey = "a1b2c3d4";
    auto first = Store(item);
    auto again = Store(item);
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->ID, again->ID);
    EXPECT_EQ(StoredItems(who->ID), std::vector<std::string>{"403 1 0 0 0"});
    // An answer lost after the work: the web client's next try finds the row.
    auto lost = Item(who->ID, Potion, 2);
    lost.StoreKey = "e5f6";
    // The work is done but its answer is dropped once, so the repeated request reaches a store
    // that already holds the row. Without the key the potion would be there twice.
    webapi->Control("lose?count=1&path=item/update/");
    auto answered = Store(lost);
    ASSERT_TRUE(answered);
    EXPECT_EQ(StoredItems(who->ID), (std::vector<std::string>{"403 1 0 0 0", "43 2 0 0 0"}));
    // The key travels in the store's body only, never on the wire.
    EXPECT_NE(webapi->Control("requests").find("storeKey"), std::string::npos);
    SetPropertyEvent event(lost);
    EXPECT_EQ(event.Amount, 2);
}

TEST_F(DatabaseItemsTest, InventoriesOfOneAndManyCharacters) {
    auto who = AddCharacter("Bag", "Knight");
    auto other = AddCharacter("Other", "Knight");
    const auto key = std::int64_t{who->ID};
    Exec("INSERT INTO item_item (character_id, player_id, prototype_id, amount, slot, shank) VALUES (?, 1, ?, 2, 1, 3)",
         {key, std::int64_t{RareSword}});
    const auto sword = Scalar("SELECT MAX(id) FROM item_item");
    // The bonuses go in as 103 and then 101, so the comparison below also shows that their order
    // is kept and not sorted by number.
    Exec("INSERT INTO item_item_bonuses (item_id, randombonuses_id) VALUES (?, 103), (?, 101)", {sword, sword});
    // Both requests are under way together. The unknown character is still answered, with an empty
    // list, so a caller can wait for either.
    std::optional<std::vector<Models::Property>> absent, mine;
    Db().GetCharacterInventory(999999, [&](const std::vector<Models::Property>& items) { absent = items; });
    Db().GetCharacterInventory(who->ID, [&](const std::vector<Models::Property>& items) { mine = items; });
    RunUntil([&] { return absent && mine; });
    ASSERT_TRUE(absent && mine);
    EXPECT_TRUE(absent->empty());
    ASSERT_EQ(mine->size(), 1u);
    EXPECT_EQ((*mine)[0].Prototype, RareSword);
    EXPECT_EQ((*mine)[0].Bonuses, (std::vector<int>{103, 101}));
    EXPECT_EQ((*mine)[0].Character, who->ID);
    EXPECT_EQ((*mine)[0].Shank, 3);

    std::optional<Sys::Dictionary<int, std::vector<Models::Property>>> many;
    Db().GetCharactersInventory({who->ID, other->ID, 999999},
                                [&](const Sys::Dictionary<int, std::vector<Models::Property>>& map) { many = map; });
    RunUntil([&] { return many.has_value(); });
    ASSERT_TRUE(many);
    // Each requested ID gets an entry, even the character without items and the unknown 999999, so
    // three IDs give three entries.
    EXPECT_EQ(many->size(), 3u);
    EXPECT_EQ((*many)[who->ID].size(), 1u);
    EXPECT_TRUE((*many)[other->ID].empty());
}

TEST_F(DatabaseItemsTest, ACallThatKeepsFailingNeverCallsBack) {
    auto who = AddCharacter("Failing", "Knight");
    // A hundred failures outlast the attempts made during the wait, so none of them gets through.
    webapi->Control("fail?count=100&path=item/update/");
    int answers = 0;
    Db().SetItem(Item(who->ID, Card, 1), [&](const Models::Property&) { ++answers; });
    Wait(8);
    // Giving up is silent: the caller gets neither an empty item nor an error through its callback
    // and must not depend on being called.
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(StoredItems(who->ID).empty());
}

TEST_F(DatabaseItemsTest, TheCompactEquipmentShowsTheWornTiers) {
    // The stand-in reads the tiers from the sample game data.
    std::ifstream in(std::string(std::getenv("GAME_SOURCE_DIR")) + "/data/definitions.json");
    auto sample = nlohmann::json::parse(in);
    // Finds the first item type that fits the slot and gives its ID and tier. The pair of zeros
    // means none was found, which the assertions on the IDs catch before any row is written.
    const auto wornIn = [&](int slot) {
        for (const auto& t : sample["ItemTypes"]) {
            const auto& slots = t["Slots"];
            if (std::find(slots.begin(), slots.end(), slot) != slots.end())
                return std::pair{t["ID"].get<int>(), t["Tier"].get<int>()};
        }
        return std::pair{0, 0};
    };
    const auto right = wornIn(1), left = wornIn(2);
    ASSERT_GT(right.first, 0);
    ASSERT_GT(left.first, 0);
    auto who = AddCharacter("Compact", "Knight");
    // The third row puts the right-hand item in slot 0 as well, and the expected sets still come
    // from slots 1 and 2 alone.
    for (auto [prototype, slot] : {std::pair{right.first, 1}, std::pair{left.first, 2}, std::pair{right.first, 0}})
        Exec("INSERT INTO item_item (character_id, player_id, prototype_id, amount, slot) VALUES (?, 1, ?, 1, ?)",
             {std::int64_t{who->ID}, std::int64_t{prototype}, std::int64_t{slot}});
    std::optional<Managers::Characters::EquipMap> map;
    App::Manager<Managers::Characters>()->GetCharatcerCompactEqip(
        {who->ID}, [&](const Managers::Characters::EquipMap& m) { map = m; });
    RunUntil([&] { return map.has_value(); });
    ASSERT_TRUE(map);
    ASSERT_TRUE(map->ContainsKey(who->ID));
    const auto& equip = *(*map)[who->ID];
    // Sets are stored as tier plus one, so a tier 0 item shows as 1 and 0 is left to mean an empty
    // slot, as for the boots.
    EXPECT_EQ(equip.rightSet, right.second + 1);
    EXPECT_EQ(equip.leftSet, left.second + 1);
    EXPECT_EQ(equip.bootsSet, 0);
}

TEST_F(DatabaseItemsTest, ItemEventsCarryTheLowSixteenBits) {
    Models::Property item;
    item.Index = 70000;
    item.Slot = 65537;
    item.Shank = 3;
    item.EnhancedStrength = -1;
    SetPropertyEvent event(item);
    // Only the remainder modulo 65536 is left: 70000 becomes 4464, 65537 becomes 1 and -1 becomes
    // 65535.
    EXPECT_EQ(event.Index, 4464);
    EXPECT_EQ(event.Slot, 1);
    EXPECT_EQ(event.Shank, 3);
    EXPECT_EQ(event.EnhancedStrength, 65535);
}

}  // namespace

// The database manager against the private MariaDB: accounts, characters,
// skills, statistics and achievements; the item operations against the real
// stand-in (inserts and updates, the one-time store key, inventories of one
// and many characters, the compact equipment, a call that keeps failing);
// and what every operation gives while the server is gone.

#include "persistence/database.h"

#include "battle/models/skill_info.h"
#include "core/characters.h"
#include "core/entities/account.h"
#include "core/entities/player.h"
#include "core/messages/progression.h"
#include "core/models/account.h"
#include "core/models/character.h"
#include "core/models/character_statistic.h"
#include "core/models/compact_equip.h"
#include "core/players.h"
#include "core/scheduler.h"
#include "core/server.h"
#include "core/traffic_log.h"
#include "diagnostics/messages/global_message.h"
#include "economy/messages/items.h"
#include "economy/models/achievement_progress.h"
#include "economy/models/property.h"
#include "persistence/definitions_manager.h"
#include "persistence/models/chapters.h"
#include "persistence/models/chat_message.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "platform/net/network_manager.h"
#include "tests/persistence/database_manager_fixture.h"
#include "tests/support/economy_fixture.h"
#include "tests/support/event_peer.h"
#include "tests/support/sample_document.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <thread>

namespace {

using DatabaseAccounts = DatabaseManagerFixture;

// Leaves the face colour, hair type and hair colour at their defaults, which the first test relies
// on to see the shift between model and table.
Models::Character NewCharacter(const std::string& name, const std::string& classKey = "Knight") {
    Models::Character c;
    c.Name = name;
    c.CharacterClass = classKey;
    c.Gender = 1;
    c.Facetype = 4;
    c.Level = 1;
    c.Experience = 5;
    c.StrengthCoefficient = 25;
    c.Strength = 3;
    return c;
}

// Returns what the callback receives: a positive ID, -1 for a taken name, 0 when creation fails,
// or -100 if it was not called. The result is read right after the call, so the callback has to
// run before CreateCharacter returns.
int Create(Managers::Database* db, const Models::Character& c, int account = 9) {
    int result = -100;
    db->CreateCharacter(c, account, [&](int id) { result = id; });
    return result;
}

TEST_F(DatabaseAccounts, CreatedCharacterStoresShiftedLooksAndReadsThemBack) {
    // The quarter of a second becomes .250 in the stored text, and the offset of 3600 turns
    // 22:13:20 UTC into 23:13:20.
    WallClock::SetFake(1'700'000'000.25, 3600);
    Models::Character c = NewCharacter("Hero");
    int id = Create(db, c);
    ASSERT_GT(id, 0);
    auto rows = Rows("SELECT * FROM character_character WHERE id = ?", {std::int64_t{id}});
    ASSERT_EQ(rows.size(), 1u);
    const Db::Row& row = rows[0];
    auto text = [&](const char* column) { return Db::ToText(*row.Find(column)); };
    EXPECT_EQ(text("player_id"), "9");
    EXPECT_EQ(text("clas_id"), "10");
    // The model's looks count from 0 and the table's IDs do not: 0 is stored as 3 for the face
    // colour, 10 for the hair type and 22 for the hair colour. Reading takes the same amounts off
    // again.
    EXPECT_EQ(text("facecolor_id"), "3");
    EXPECT_EQ(text("hairtype_id"), "10");
    EXPECT_EQ(text("haircolor_id"), "22");
    EXPECT_EQ(text("fix"), "100");
    EXPECT_EQ(text("pushToken"), "");
    // Local time with milliseconds.
    EXPECT_EQ(text("created"), "2023-11-14 23:13:20.250");
    EXPECT_EQ(text("lastLevelUp"), "2023-11-14 23:13:20.250");

    auto read = db->GetCharacterByID(id);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Name, "Hero");
    // The class comes back as the text of its ID, not as the key "Knight" it was created with.
    EXPECT_EQ(read->CharacterClass, "10");
    EXPECT_EQ(read->Facecolor, 0);
    EXPECT_EQ(read->Hairtype, 0);
    EXPECT_EQ(read->Haircolor, 0);
    // The face type is stored without a shift.
    EXPECT_EQ(read->Facetype, 4);
    EXPECT_EQ(read->StrengthCoefficient, 25);
    EXPECT_EQ(db->GetAccountCharacters(9).size(), 1u);
}

TEST_F(DatabaseAccounts, CreationRefusesATakenNameAndAnUnknownClass) {
    ASSERT_GT(Create(db, NewCharacter("Taken")), 0);
    EXPECT_EQ(Create(db, NewCharacter("Taken")), -1);
    EXPECT_EQ(Create(db, NewCharacter("TAKEN")), -1);  // names compare without case, as the table does

    Log::Capture log;
    EXPECT_EQ(Create(db, NewCharacter("Nobody", "Paladin")), 0);
    EXPECT_TRUE(log.ContainsPart("no class \"Paladin\""));
    // Neither the refused names nor the unknown class left a row behind.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_character"), 1);
}

TEST_F(DatabaseAccounts, NamesOfAnyScriptAreStoredAndFoundUnchanged) {
    // The two dragons are different characters that some collations treat as equal, and the second
    // would then be refused as taken. The last name would change the meaning of a statement it was
    // pasted into.
    const std::string names[] = {"O'Brien", "Back\\slash", "\"quoted\"", "Ёжик", "🐉", "🐲", "x' OR '1'='1"};
    for (const auto& name : names) ASSERT_GT(Create(db, NewCharacter(name)), 0) << name;
    for (const auto& name : names) {
        auto found = db->GetCharacterByName(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->Name, name);
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_character"), 7);
    // Finds nothing although a stored name begins with x and a quote: the whole name is compared.
    EXPECT_EQ(db->GetCharacterByName("x"), nullptr);
}

TEST_F(DatabaseAccounts, SetCharacterTouchesOnlyItsColumns) {
    // Each column that must stay has a value the model below does not carry, so a write to the
    // wrong column shows.
    Exec("INSERT INTO character_character (id, player_id, name, clas_id, gender, facetype_id, facecolor_id, "
         "hairtype_id, haircolor_id, vipEnds, paying, acceptToday, pushToken, fix, created) VALUES "
         "(50, 2, 'Keep', 11, 1, 2, 4, 11, 23, 777, 1, 3, 'tok', 55, '2020-01-01 00:00:00')");
    Models::Character c;
    c.ID = 50;
    c.Name = "Changed";
    c.CharacterClass = "Knight";
    c.Facecolor = 9;
    c.VipEnds = 1;
    c.Paying = false;
    // The numbers run on without repeats, so two columns exchanged in the statement would fail the
    // comparison.
    c.Experience = 101;
    c.ModifierCs = 102;
    c.Level = 103;
    c.Glory = 104;
    c.Points = 105;
    c.Power = 106;
    c.Gold = 107;
    c.Crystal = 108;
    c.StrengthCoefficient = 109;
    c.Gift = 110;
    c.NextGift = 111;
    c.GiftTier = 112;
    c.Strength = 113;
    c.Intelligence = 114;
    c.Constitution = 115;
    c.WinsToday = 116;
    c.LastBattleWin = true;
    // Year, month, day, hour, minute and second, then a zero fraction, which is why the text
    // expected below has no decimals.
    Db::Time t{2024, 5, 6, 7, 8, 9, 0};
    c.LastLevelUp = DatabaseRows::ToDateTime(t, Sys::DateTimeKind::Local);
    c.VipEnds = 1234;
    db->SetCharacter(c);

    auto rows = Rows("SELECT * FROM character_character WHERE id = 50");
    ASSERT_EQ(rows.size(), 1u);
    auto text = [&](const char* column) { return Db::ToText(*rows[0].Find(column)); };
    const char* kept[][2] = {{"player_id", "2"}, {"name", "Keep"},      {"clas_id", "11"},    {"gender", "1"},
                             {"facetype_id", "2"}, {"facecolor_id", "4"}, {"hairtype_id", "11"}, {"haircolor_id", "23"},
                             {"paying", "1"},     {"acceptToday", "3"},  {"pushToken", "tok"}, {"fix", "55"},
                             {"created", "2020-01-01 00:00:00"}};
    for (auto& k : kept) EXPECT_EQ(text(k[0]), k[1]) << k[0];
    const char* set[][2] = {{"experience", "101"}, {"modifierCs", "102"}, {"level_id", "103"}, {"glory", "104"},
                            {"points", "105"},     {"power", "106"},      {"gold", "107"},     {"crystal", "108"},
                            {"strengthCoefficient", "109"}, {"gift", "110"}, {"nextGift", "111"}, {"giftTier", "112"},
                            {"strength", "113"},   {"intelligence", "114"}, {"constitution", "115"},
                            {"winsToday", "116"},  {"lastBattleWin", "1"}, {"lastLevelUp", "2024-05-06 07:08:09"},
                            {"vipEnds", "1234"}};
    for (auto& s : set) EXPECT_EQ(text(s[0]), s[1]) << s[0];
    // The VIP end alone, answered whether it was stored.
    EXPECT_TRUE(db->SetCharacterVIP(50, 999));
    EXPECT_EQ(Scalar("SELECT vipEnds FROM character_character WHERE id = 50"), 999);
}

TEST_F(DatabaseAccounts, SaveAccountStoresTheCurrentCharacter) {
    int id = InsertCharacter("Saved");
    auto record = db->GetCharacterByID(id);
    ASSERT_NE(record, nullptr);
    // Reading gives the class as the text of its ID, so the key is put back before the entity is
    // built on this record.
    record->CharacterClass = "Knight";
    Entites::Account account(std::make_shared<Models::Account>());
    auto character = std::make_shared<Entites::Character>(record, false);
    account.Characters.push_back(character);
    account.SetCurrentCharacter(character);
    auto model = character->GetModel();
    ASSERT_NE(model, nullptr);
    // Changed behind the manager's back, so the model's values can be in the row afterwards only
    // if SaveAccount wrote them.
    Exec("UPDATE character_character SET experience = 999, level_id = 999 WHERE id = ?", {std::int64_t{id}});
    db->SaveAccount(account);
    EXPECT_EQ(Scalar("SELECT experience FROM character_character WHERE id = ?", {std::int64_t{id}}),
              model->Experience);
    EXPECT_EQ(Scalar("SELECT level_id FROM character_character WHERE id = ?", {std::int64_t{id}}), model->Level);
}

TEST_F(DatabaseAccounts, SignInReferences) {
    Exec("INSERT INTO auth_user (id, username) VALUES (1, 'alice'), (2, 'bob'), (3, 'carol')");
    // Mixes NULL and the empty text, since both occur as "no reference" and both must read as an
    // empty part.
    Exec("INSERT INTO player_player (id, user_id, facebookReferId, googleRefer, appleRefer) VALUES "
         "(11, 1, 'fb-a', NULL, ''), (12, 2, NULL, NULL, NULL), (13, 3, '', '', '')");
    EXPECT_EQ(db->GetUserByFacebookRefer("fb-a"), "alice");
    EXPECT_EQ(db->GetUserByFacebookRefer("nobody"), "");
    // Accounts without a reference hold the empty text: it never signs in.
    EXPECT_EQ(db->GetUserByFacebookRefer(""), "");
    // The parts are the Facebook, Google and Apple references in that order, joined with bars. An
    // unknown name gives the same "||" as an account without references.
    EXPECT_EQ(db->GetPryvazka("alice"), "fb-a||");
    EXPECT_EQ(db->GetPryvazka("nobody"), "||");

    // The flags select the Facebook, Google and Apple columns. With the first and last both set,
    // the value goes to the Apple column alone.
    db->UpdateFBreferByNick("bob", "apple-b", true, false, true);
    EXPECT_EQ(db->GetPryvazka("bob"), "||apple-b");
    db->UpdateFBreferByNick("bob", "g-b", false, true, false);
    // With no flag set nothing is stored, as the unchanged answer below shows.
    db->UpdateFBreferByNick("bob", "none", false, false, false);
    EXPECT_EQ(db->GetPryvazka("bob"), "|g-b|apple-b");
    // Despite its name, the lookup also finds an account by its Google reference.
    EXPECT_EQ(db->GetUserByFacebookRefer("g-b"), "bob");

    // Takes the ID of the player row, 13, where the calls above take the user name.
    db->AddUserFB(13, "fb-c", true, false, false);
    EXPECT_EQ(db->GetPryvazka("carol"), "fb-c||");

    Log::Capture log;
    // An empty reference must not replace a stored one: each of these two calls logs an error and
    // leaves "fb-a" in place.
    db->UpdateFBreferByNick("alice", "", true, false, false);
    db->AddUserFB(11, "", true, false, false);
    EXPECT_EQ(db->GetPryvazka("alice"), "fb-a||");
    EXPECT_EQ(log.Count("Error:an empty sign-in reference is not stored"), 2);

    // This is the ID in auth_user, 3 for carol, and not her player ID 13. GetAccount below takes
    // the player ID.
    EXPECT_EQ(db->GetAccountIDByName("carol"), 3);
    EXPECT_EQ(db->GetAccountIDByName("dave"), 0);
    auto account = db->GetAccount(11);
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->FacebookRefer, "fb-a");
    EXPECT_EQ(db->GetAccount(99), nullptr);
}

TEST_F(DatabaseAccounts, SkillUpsertKeepsOneRow) {
    Models::SkillInfo skill;
    skill.Skill = 31;
    skill.Slot = 1;
    skill.Level = 1;
    db->SetSkill(skill, 5);
    skill.Slot = 3;
    skill.Level = 4;
    // Same skill and same character as before, so the slot and level of the existing row change
    // and no second row appears.
    db->SetSkill(skill, 5);
    skill.Skill = 32;
    // Belongs to character 6, to show that reading and resetting character 5 leaves other
    // characters alone.
    db->SetSkill(skill, 6);
    auto skills = db->GetCharacterSkills(5);
    ASSERT_EQ(skills.size(), 1u);
    EXPECT_EQ(skills[0]->Skill, 31);
    EXPECT_EQ(skills[0]->Slot, 3);
    EXPECT_EQ(skills[0]->Level, 4);
    db->ResetCharacterSkills(5);
    EXPECT_TRUE(db->GetCharacterSkills(5).empty());
    EXPECT_EQ(db->GetCharacterSkills(6).size(), 1u);
}

TEST_F(DatabaseAccounts, StatisticsFindTheirDefinitionByKey) {
    // No definition has the key 'retired'. Its row is still returned with its value, but with a
    // null definition, so callers have to check the pointer.
    Exec("INSERT INTO statistic_characterstatistic (statistic_id, character_id, value) VALUES "
         "('wins', 5, 3), ('retired', 5, 4)");
    auto stats = db->GetCharacterStatistics(5);
    ASSERT_EQ(stats.size(), 2u);
    ASSERT_NE(stats[0]->Statitic, nullptr);
    EXPECT_EQ(stats[0]->Statitic->ID, 1);
    EXPECT_EQ(stats[1]->Statitic, nullptr);
    EXPECT_EQ(stats[1]->Value, 4);

    stats[0]->Value = 10;
    // The null entry stands for a gap in the list and has to be skipped without stopping the write
    // of the others.
    db->SetCharacterStatictics({stats[0], nullptr}, 5);
    Models::CharacterStatistic kills;
    kills.Statitic = std::make_shared<Definitions::Statistic>(document->Statistics[1]);
    kills.Value = 2;
    db->CreateCharacterStatictic(kills, 5);
    EXPECT_EQ(Scalar("SELECT value FROM statistic_characterstatistic WHERE statistic_id = 'wins'"), 10);
    EXPECT_EQ(Scalar("SELECT value FROM statistic_characterstatistic WHERE statistic_id = 'kills'"), 2);
}

TEST_F(DatabaseAccounts, AchievementProgressUpsertsForTheOwnersCurrentCharacter) {
    // Account 4 is signed in with character 40; account 5 is not.
    ManagersContainer::RegisterManager(std::make_shared<Managers::Players>());
    // The progress is saved by account ID but stored by character, so the manager has to find the
    // signed-in player and take its current character.
    auto record = std::make_shared<Models::Account>();
    record->ID = 4;
    auto forty = std::make_shared<Models::Character>();
    forty->ID = 40;
    record->Characters.push_back(forty);
    App::Manager<Managers::Players>()->players.push_back(
        std::make_shared<Entites::Player>(Net::ConnectionPtr(), std::make_shared<Entites::Account>(record)));
    Models::AchievementProgress progress;
    progress.achievement = std::make_shared<Definitions::Achievement>(document->Achievements[0]);
    progress.LastLevelRewardTaken = 1;
    db->SetAchievementProgress(progress, 4);
    progress.LastLevelRewardTaken = 2;
    // The same achievement again: the reward level in the row goes from 1 to 2 and the number of
    // rows stays the same.
    db->SetAchievementProgress(progress, 4);
    db->SetAchievementProgress(progress, 5);  // not logged in: nothing stored
    // No definition has ID 99, so this entry is read back with a null achievement.
    db->AddCharacterAchievemnt(40, 99);

    auto all = db->GetAchievements(40);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->OwnerID, 40);
    ASSERT_EQ(all->achievementsProgress.size(), 2u);
    ASSERT_NE(all->achievementsProgress[0]->achievement, nullptr);
    EXPECT_EQ(all->achievementsProgress[0]->achievement->ID, 7);
    EXPECT_EQ(all->achievementsProgress[0]->LastLevelRewardTaken, 2);
    EXPECT_EQ(all->achievementsProgress[1]->achievement, nullptr);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_characterachievements"), 2);

    // Sets the reward levels to 0 and keeps the rows; the sum would be NULL, not 0, if they were
    // gone.
    db->ResetAchievementsProgress(40);
    EXPECT_EQ(Scalar("SELECT SUM(lastLevelRewardTaken) FROM character_characterachievements"), 0);
}

TEST_F(DatabaseAccounts, ItemBonusesAreStoredAndDeletedWithTheItem) {
    Exec("INSERT INTO item_item (id, player_id) VALUES (70, 1), (71, 1)");
    Models::Property item;
    item.ID = 70;
    // The repeated 5 is deliberate: duplicates and their order have to survive storing.
    item.Bonuses = {5, 6, 5};
    db->SetItemBonuses(item);
    item.ID = 71;
    item.Bonuses = {8};
    db->SetItemBonuses(item);
    auto bonuses = db->GetItemBonuses(70);
    ASSERT_EQ(bonuses.size(), 3u);
    EXPECT_EQ(bonuses[2]->Id, 5);
    // Takes the item's bonuses with it, while item 71 and its bonus stay.
    db->DeleteItem(70);
    EXPECT_TRUE(db->GetItemBonuses(70).empty());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM item_item"), 1);
    EXPECT_EQ(db->GetItemBonuses(71).size(), 1u);
}

}  // namespace

namespace {

class DatabaseItemsTest : public EconomyFixture {
protected:
    Managers::Database& Db() { return *App::Manager<Managers::Database>(); }

    // The answer comes back over the web API some frames later, so frames are run until it is
    // there. The result is empty if the wait ends without one.
    std::optional<Models::Property> Store(const Models::Property& item) {
        std::optional<Models::Property> answer;
        Db().SetItem(item, [&](const Models::Property& a) { answer = a; });
        RunUntil([&] { return answer.has_value(); });
        return answer;
    }
    // The ID is left unset, which makes SetItem insert a row; with the ID of a stored item it
    // updates that row.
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
    item.ID = inserted->ID;
    item.Amount = 9;
    item.Shank = 2;
    auto updated = Store(item);
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->ID, inserted->ID);
    // Prototype 403 with the new amount 9 and shank 2, and a single entry, so the second call did
    // not insert.
    EXPECT_EQ(StoredItems(who->ID), std::vector<std::string>{"403 9 0 2 0"});
}

TEST_F(DatabaseItemsTest, ARepeatedInsertWithTheSameKeyMakesOneRow) {
    auto who = AddCharacter("Keyed", "Knight");
    auto item = Item(who->ID, Card, 1);
    item.StoreKey = "a1b2c3d4";
    auto first = Store(item);
    // Both calls go out without an item ID, so the key alone tells the store that they are the
    // same insert.
    auto again = Store(item);
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->ID, again->ID);
    EXPECT_EQ(StoredItems(who->ID), std::vector<std::string>{"403 1 0 0 0"});
    // An answer lost after the work: the web client's next try finds the row.
    auto lost = Item(who->ID, Potion, 2);
    lost.StoreKey = "e5f6";
    // Drops one answer after the row has been written. The repeated call carries the same key and
    // so gets the existing row instead of making another.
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
    // Inserted as 103 and then 101, and expected back in that order, so a list sorted by bonus
    // would fail.
    Exec("INSERT INTO item_item_bonuses (item_id, randombonuses_id) VALUES (?, 103), (?, 101)", {sword, sword});
    // An empty optional means no answer yet, which an empty inventory could not express.
    std::optional<std::vector<Models::Property>> absent, mine;
    // No character has this ID; the call still answers, with an empty list.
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
    // Every ID asked for gets an entry, including the one that does not exist, so callers find an
    // empty list and not a missing key.
    EXPECT_EQ(many->size(), 3u);
    EXPECT_EQ((*many)[who->ID].size(), 1u);
    EXPECT_TRUE((*many)[other->ID].empty());
}

TEST_F(DatabaseItemsTest, ACallThatKeepsFailingNeverCallsBack) {
    auto who = AddCharacter("Failing", "Knight");
    // A hundred failures outlast the tries made during the wait below, so no call gets through.
    webapi->Control("fail?count=100&path=item/update/");
    int answers = 0;
    Db().SetItem(Item(who->ID, Card, 1), [&](const Models::Property&) { ++answers; });
    Wait(8);
    // A failed store is not reported through the callback, so code that waits for it needs an end
    // of its own.
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(StoredItems(who->ID).empty());
}

TEST_F(DatabaseItemsTest, TheCompactEquipmentShowsTheWornTiers) {
    // The stand-in reads the tiers from the sample game data.
    std::ifstream in(std::string(std::getenv("GAME_SOURCE_DIR")) + "/data/definitions.json");
    auto sample = nlohmann::json::parse(in);
    // Gives the ID and tier of the first item type that can be worn in the slot, or two zeros if
    // there is none, which the asserts below rule out.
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
    // The third item is a second right-hand one in slot 0. It is owned but not worn and must not
    // affect the result.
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
    // The tier is raised by one so that 0 is left to mean an empty slot, as for the boots below.
    EXPECT_EQ(equip.rightSet, right.second + 1);
    EXPECT_EQ(equip.leftSet, left.second + 1);
    EXPECT_EQ(equip.bootsSet, 0);
}

TEST_F(DatabaseItemsTest, ItemEventsCarryTheLowSixteenBits) {
    Models::Property item;
    // The event keeps 16 bits: 70000 - 65536 = 4464, 65537 becomes 1, and -1 turns into 65535.
    // Values within the range, such as 3, pass unchanged.
    item.Index = 70000;
    item.Slot = 65537;
    item.Shank = 3;
    item.EnhancedStrength = -1;
    SetPropertyEvent event(item);
    EXPECT_EQ(event.Index, 4464);
    EXPECT_EQ(event.Slot, 1);
    EXPECT_EQ(event.Shank, 3);
    EXPECT_EQ(event.EnhancedStrength, 65535);
}

}  // namespace

namespace {

// A text that is easy to search for: ExpectNeutral looks for it in every captured log line.
constexpr const char* Secret = "Sup3r-Secret-Pa55";

Models::Character Ann() {
    Models::Character c;
    c.Name = "Ann";
    c.CharacterClass = "Knight";
    return c;
}

// The ID a new character "Ann" is given (-100 when no answer came).
int CreateAnn(Managers::Database& db) {
    int created = -100;
    db.CreateCharacter(Ann(), 1, [&](int id) { created = id; });
    return created;
}

// With the server gone every operation logs "Error:" and gives its neutral value.
void ExpectNeutral(Managers::Database& db, Log::Capture& log) {
    // The callback still runs, with 0: different from -1 for a taken name and from the -100 that
    // would mean no answer.
    EXPECT_EQ(CreateAnn(db), 0);
    EXPECT_EQ(db.GetUserByFacebookRefer("ref"), "");
    EXPECT_EQ(db.GetPryvazka("ann"), "||");
    EXPECT_EQ(db.GetAccountIDByName("ann"), 0);
    EXPECT_EQ(db.GetAccount(1), nullptr);
    EXPECT_TRUE(db.GetAccountCharacters(1).empty());
    EXPECT_EQ(db.GetCharacterByID(1), nullptr);
    EXPECT_EQ(db.GetCharacterByName("Ann"), nullptr);
    // Calls without a result, like this one, are here to show that they return normally with the
    // server gone.
    db.SetCharacter(Ann());
    EXPECT_FALSE(db.SetCharacterVIP(1, 2));
    EXPECT_TRUE(db.GetCharacterSkills(1).empty());
    db.SetSkill(Models::SkillInfo{}, 1);
    EXPECT_TRUE(db.GetCharacterStatistics(1).empty());
    auto achievements = db.GetAchievements(1);
    // An object with an empty list, not null, so callers may read the list without a check. It is
    // asserted because the next check follows the pointer.
    ASSERT_NE(achievements, nullptr);
    EXPECT_TRUE(achievements->achievementsProgress.empty());
    db.SetItemBonuses(Models::Property{});
    EXPECT_TRUE(db.GetItemBonuses(1).empty());
    EXPECT_EQ(db.LogChatMessage(Models::ChatMessage("hi", "Ann", 1, "*", false, false, 1, 1, 0)), 0);
    EXPECT_TRUE(db.GetUnreadChatMessages("Ann").empty());
    EXPECT_TRUE(db.GetGeneralMessages().empty());
    EXPECT_EQ(db.GetUnreadChatMessagesCount({}, "Ann"), 0);
    EXPECT_EQ(db.PlaceFriendRequest(1, 2), 0);
    db.AcceptFriendRequest(1, 2);
    EXPECT_TRUE(db.ListFriendList(1).empty());
    db.SaveBattleResult(1, "a", 2, "b", "ava1", "ava2", 0, 10, 11, 1, 1, 1, 1);
    EXPECT_TRUE(db.RequestBattleResults(1).empty());
    db.AddCompletedLevel("Ann", 1);
    EXPECT_TRUE(db.GetUserLevels("Ann").empty());
    EXPECT_TRUE(db.ListConqueredTownsAll().empty());
    db.SaveAnalytics(GlobalMessage{});
    auto chapters = db.GetFullChapterAnswer("Ann", 1, 1);
    // The chapters also come as an object even though the stored progress could not be read.
    ASSERT_NE(chapters, nullptr);
    EXPECT_TRUE(log.ContainsPart("Error:"));
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(Secret), std::string::npos) << line;
}

// Builds on the plain engine fixture so that each test can fill in the database settings itself
// before the manager starts.
class DatabaseOutage : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        app = std::make_unique<AppController>();
        Tools::Platform().graphicsDevice = false;
    }
    void TearDown() override {
        // The managers go before the app they run on. The platform settings are shared by the
        // whole process, so they are put back for the next test.
        ManagersContainer::UnregisterAll();
        app.reset();
        Tools::Platform() = {};
        EngineFixture::TearDown();
    }
    // Call it after the configuration is set, and with the log capture already open if the test
    // looks at connection errors, because these are reported while the manager starts.
    Managers::Database& Start() {
        ManagersContainer::RegisterManager(std::make_unique<Managers::Database>());
        return *App::Manager<Managers::Database>();
    }
    std::unique_ptr<AppController> app;
};

TEST_F(DatabaseOutage, WithoutAServerEveryOperationLogsAndGivesItsNeutralValue) {
    app->Config.DatabaseAddress = "/nonexistent/mysqld.sock";
    app->Config.DatabaseBase = "game";
    app->Config.DatabaseUsername = "game";
    app->Config.DatabasePassword = Secret;
    Log::Capture log;
    auto& db = Start();
    EXPECT_TRUE(log.ContainsPart("error: "));
    ExpectNeutral(db, log);
    // A missing server does not keep the manager from being ready, so startup is not held up by
    // it.
    EXPECT_TRUE(db.Ready());
}

TEST_F(DatabaseOutage, AWrongPasswordIsNotLogged) {
    auto server = TestDb::ServerSettings();
    ASSERT_TRUE(server.has_value()) << "the private database is not running";
    app->Config.DatabaseAddress = server->Socket;
    app->Config.DatabaseBase = "game";
    app->Config.DatabaseUsername = server->User;
    // The socket and user are the right ones, so the password is the sole reason for the refusal.
    app->Config.DatabasePassword = Secret;
    Log::Capture log;
    auto& db = Start();
    EXPECT_TRUE(log.ContainsPart("Access denied"));
    ExpectNeutral(db, log);
}

// A database server of the test's own, stopped and started with scripts/db.
class PrivateServer {
public:
    // Without both environment variables dir_ stays empty. Run then gives false and the test stops
    // at its first assert.
    PrivateServer() {
        const char* source = std::getenv("GAME_SOURCE_DIR");
        const char* binary = std::getenv("GAME_BINARY_DIR");
        if (!source || !binary) return;
        script_ = std::string(source) + "/scripts/db";
        // The process ID and the test name keep servers of tests running side by side in separate
        // folders.
        dir_ = std::string(binary) + "/outage-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    ~PrivateServer() {
        if (dir_.empty()) return;
        // The server has to stop before its folder is removed from under it.
        Run("stop");
        std::filesystem::remove_all(dir_);
    }
    // Runs the script with the command and the folder as arguments; an exit status of 0 counts as
    // success.
    bool Run(const char* command) const {
        return !dir_.empty() && std::system((script_ + " " + command + " " + dir_).c_str()) == 0;
    }
    // Starts it and points the root's configuration at it.
    bool Start(AppController& root) {
        // Tests that bring the server back call Run("start") directly, which leaves the
        // configuration as it was, so the manager has to find the server again by itself.
        if (!Run("start")) return false;
        std::ifstream file(dir_ + "/env");
        std::string line;
        // Splits at the first '=', so a value may contain that sign; lines without one are
        // skipped.
        while (std::getline(file, line))
            if (auto eq = line.find('='); eq != std::string::npos) env[line.substr(0, eq)] = line.substr(eq + 1);
        root.Config.DatabaseAddress = env["GAME_DB_SOCKET"];
        root.Config.DatabaseBase = env["GAME_DB_NAME"];
        root.Config.DatabaseUsername = env["GAME_DB_USER"];
        root.Config.DatabasePassword = env["GAME_DB_PASSWORD"];
        return true;
    }
    // A connection of the test's own, past the manager's gateway.
    std::unique_ptr<Db::Connection> Open() {
        // Uses the values read by Start, so Start must have succeeded first.
        Db::Settings settings;
        settings.Socket = env["GAME_DB_SOCKET"];
        settings.Database = env["GAME_DB_NAME"];
        settings.User = env["GAME_DB_USER"];
        settings.Password = env["GAME_DB_PASSWORD"];
        return std::make_unique<Db::Connection>(settings);
    }
    std::map<std::string, std::string> env;

private:
    std::string script_, dir_;
};

TEST_F(DatabaseOutage, WritesDuringTheOutageAreStoredOnceTheServerReturns) {
    PrivateServer server;
    ASSERT_TRUE(server.Start(*app));
    auto& db = Start();

    db.AddCompletedLevel("Ann", 1);
    EXPECT_EQ(db.GetUserLevels("Ann").size(), 1u);

    ASSERT_TRUE(server.Run("stop"));
    {
        Log::Capture log;
        db.AddCompletedLevel("Ann", 2);
        // Level 1 is stored, but a read during the outage gives an empty list, the same as for a
        // player without levels.
        EXPECT_TRUE(db.GetUserLevels("Ann").empty());
        EXPECT_TRUE(log.ContainsPart("Error:"));
        // Creation needs the new row's ID: refused, not kept.
        EXPECT_EQ(CreateAnn(db), 0);
        // One write is kept, that of level 2. The read and the refused creation add nothing.
        EXPECT_EQ(db.KeptWrites(), 1u);
    }

    ASSERT_TRUE(server.Run("start"));
    // The kept write runs before the next one.
    db.AddCompletedLevel("Ann", 3);
    EXPECT_EQ(db.KeptWrites(), 0u);
    auto levels = db.GetUserLevels("Ann");
    ASSERT_EQ(levels.size(), 3u);
    // Level 2 comes before level 3, so the kept write ran first and the order of the calls was
    // preserved.
    EXPECT_EQ(levels[1]->val, 2);
    EXPECT_EQ(levels[2]->val, 3);
    // The refused creation was not carried out later either.
    EXPECT_EQ(db.GetCharacterByName("Ann"), nullptr);
}

}  // namespace

namespace {

using Code = Definitions::AttributeCode;

// A signed-in warlock with four learnt skills on a server of the test's own
// database server, its commands arriving over the in-memory transport.
class CommandsThroughAnOutage : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("outage-commands-" + std::to_string(::getpid()));
        // Removes what an earlier run with the same process ID may have left.
        std::filesystem::remove_all(folder);
        TrafficLog::CloseAllForTests();
        Tools::Platform().editor = false;
        root = std::make_unique<AppController>();
        root->Config.DataFolder = (folder / "data").string();
        // Port 0 leaves the choice to the transport; the peer asks for the port in use once the
        // server has started.
        root->Config.ServerPort = 0;
        root->Network().settings.Transport = Net::TransportKind::Memory;
        // Fills in the database settings, so it has to come before the database manager is
        // registered below.
        ASSERT_TRUE(server.Start(*root));

        auto document = SampleDocument::Make();
        for (int id = 1; id <= 4; ++id) {
            Definitions::Skill skill;
            skill.ID = id;
            skill.Class = 11;
            document->Skills.push_back(skill);
        }
        auto definitions = std::make_unique<Managers::Definitions>();
        definitions->SetLoaded(document);
        ManagersContainer::RegisterManager(std::move(definitions));
        ManagersContainer::RegisterManager(std::make_unique<Managers::Database>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::Players>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::Server>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::Scheduler>());
        db = App::Manager<Managers::Database>();
        App::Server()->Start();
        peer = std::make_unique<EventPeer>(root->Network().GetServer().ListeningPort());
        peer->StartClient();
        // The connection is made over a few frames, and the assert below makes sure there is one
        // to give to the player.
        Frames(3);
        ASSERT_EQ(root->Network().GetServer().Connections().size(), 1u);

        auto record = std::make_shared<Models::Character>();
        record->Name = "Anna";
        record->CharacterClass = "warlock";
        // The callback writes the new ID into the record at once; the skills saved below need it.
        db->CreateCharacter(*record, 1, [&](int id) { record->ID = id; });
        ASSERT_GT(record->ID, 0);
        for (int id = 1; id <= 4; ++id) {
            Models::SkillInfo skill;
            skill.Skill = id;
            skill.Level = 1;
            // Skill and slot start with equal numbers, 1 to 4, so each swap can be recognised
            // later.
            skill.Slot = id;
            db->SetSkill(skill, record->ID);
        }
        auto accountRecord = std::make_shared<Models::Account>();
        accountRecord->ID = 1;
        accountRecord->Name = "player";
        auto account = std::make_shared<Entites::Account>(accountRecord);
        character = std::make_shared<Entites::Character>(record, false);
        character->Skills() = db->GetCharacterSkills(record->ID);
        ASSERT_EQ(character->Skills().size(), 4u);
        // Enough for the whole run: each round spends one point and sleeps half a second, so 20
        // seconds allow about 40 rounds.
        character->Set(Code::Points, 100);
        account->Characters.push_back(character);
        account->SetCurrentCharacter(character);
        // Ties the account to the server's side of the peer's connection, so commands from the
        // peer act on this character without a sign-in.
        App::Manager<Managers::Players>()->players.push_back(
            std::make_shared<Entites::Player>(root->Network().GetServer().Connections().back(), account));
    }
    void TearDown() override {
        // The client stops first and two frames let the server notice, while the managers and the
        // network still exist.
        if (peer) peer->StopClient();
        Frames(2);
        peer.reset();
        character.reset();
        ManagersContainer::UnregisterAll();
        root.reset();
        TrafficLog::CloseAllForTests();
        Tools::Platform() = {};
        std::filesystem::remove_all(folder);
        EngineFixture::TearDown();
    }
    // The slots as stored, by skill, read past the manager.
    std::map<int, int> StoredSlots(Db::Connection& sql) {
        // Reads through the connection passed in, so neither kept writes nor the manager's neutral
        // answers can colour the result.
        std::map<int, int> slots;
        auto r = sql.Execute("SELECT skill_id, slot FROM character_characterskills WHERE character_id = ?",
                             {std::int64_t{character->ID}}, [&](const Db::Row& row) {
                                 slots[static_cast<int>(std::get<std::int64_t>(row.At(0)))] =
                                     static_cast<int>(std::get<std::int64_t>(row.At(1)));
                             });
        EXPECT_TRUE(r.Ok) << r.Error;
        return slots;
    }

    PrivateServer server;
    std::filesystem::path folder;
    std::unique_ptr<AppController> root;
    std::unique_ptr<EventPeer> peer;
    std::shared_ptr<Entites::Character> character;
    Managers::Database* db = nullptr;
};

TEST_F(CommandsThroughAnOutage, EveryChangeConfirmedDuringItIsStoredAfterTheRestart) {
    ASSERT_TRUE(server.Run("stop"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int commands = 0;
    while (std::chrono::steady_clock::now() < end) {
        SwapSkillsCommand swap;
        // Even rounds swap skills 1 and 2, odd rounds 3 and 4, so each pair goes back and forth
        // during the outage.
        swap.Skill1 = commands % 2 == 0 ? 1 : 3;
        swap.Skill2 = swap.Skill1 + 1;
        peer->Send(swap);
        PumpAttributeCommand pump;
        // Every third round raises strength and the other two constitution, so both columns have
        // changes to keep.
        pump.AttributeName = commands % 3 == 0 ? Code::Strength : Code::Constitution;
        pump.Points = 1;
        peer->Send(pump);
        ++commands;
        Frames(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    // More than 20 rounds in 20 seconds means each took under a second on average, half of it the
    // sleep: the lost database does not stall the frames.
    ASSERT_GT(commands, 20);
    // An odd count of swaps of the first pair: its slots end exchanged.
    SwapSkillsCommand last;
    last.Skill1 = 1;
    last.Skill2 = 2;
    // The first pair was swapped in the even rounds, (commands + 1) / 2 times. After 39 rounds
    // that is 20, an even count, so one more swap is sent; after 37 it is 19 and none is needed.
    if ((commands + 1) / 2 % 2 == 0) peer->Send(last);
    Frames(2);
    // Reads keep their neutral answers meanwhile.
    EXPECT_TRUE(db->GetCharacterSkills(character->ID).empty());
    EXPECT_GT(db->KeptWrites(), 0u);

    // Taken from the character in memory, the state the game went on with while nothing could be
    // stored.
    std::map<int, int> confirmed;
    for (const auto& skill : character->Skills()) confirmed[skill->Skill] = skill->Slot;
    // Slots back at their start would match the table even if no swap had been stored, so the test
    // would prove nothing.
    ASSERT_NE(confirmed, (std::map<int, int>{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
    const auto model = character->GetModel();
    const int strength = model->Strength;
    const int constitution = model->Constitution;
    // Each round adds one point to one of the two, and there were more than 20 rounds.
    ASSERT_GT(strength + constitution, 20);

    ASSERT_TRUE(server.Run("start"));
    // Nothing else asks the database: the scheduler's frame runs the kept writes.
    App::Manager<Managers::Scheduler>()->Tick(1.0);
    EXPECT_EQ(db->KeptWrites(), 0u);
    auto sql = server.Open();
    EXPECT_EQ(StoredSlots(*sql), confirmed);
    // Stays at -1 if no row is read, which then fails the comparison instead of passing for a real
    // value.
    std::int64_t stored[2] = {-1, -1};
    sql->Execute("SELECT strength, constitution, points FROM character_character WHERE id = ?",
                 {std::int64_t{character->ID}}, [&](const Db::Row& row) {
                     stored[0] = std::get<std::int64_t>(row.At(0));
                     stored[1] = std::get<std::int64_t>(row.At(1));
                 });
    EXPECT_EQ(stored[0], strength);
    EXPECT_EQ(stored[1], constitution);
    // The next selection reads what the player saw.
    std::map<int, int> reread;
    for (const auto& skill : db->GetCharacterSkills(character->ID)) reread[skill->Skill] = skill->Slot;
    EXPECT_EQ(reread, confirmed);
}

}  // namespace

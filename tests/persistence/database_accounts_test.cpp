/*
 * Writes characters, accounts, skills, statistics, achievements and item bonuses through the
 * database manager and checks the outcome, partly by reading back through the manager and partly
 * with direct SQL. The direct queries matter where the stored form differs from the one in memory,
 * as with shifted looks or a class kept as a number. Several tests first put differing or
 * neighbouring rows in place, so that a write that reaches too far, or does not happen, becomes
 * visible. The fixture supplies the manager, the SQL helpers and the definitions document that
 * keys are resolved against.
 */
#include "battle/models/skill_info.h"
#include "core/entities/account.h"
#include "core/models/account.h"
#include "core/models/character.h"
#include "core/models/character_statistic.h"
#include "core/players.h"
#include "economy/models/achievement_progress.h"
#include "economy/models/property.h"
#include "tests/persistence/database_manager_fixture.h"

#include <gtest/gtest.h>

namespace {

using DatabaseAccounts = DatabaseManagerFixture;

// Skin colour, hair type and hair colour are left at their defaults; the test of the shifted looks
// relies on these being 0.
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

// Returns what the callback received, so the callback has to run before CreateCharacter returns.
// If it never runs, the result stays -100, which differs from each outcome tested here: a positive
// id, -1 for a taken name and 0 for an unknown class.
int Create(Managers::Database* db, const Models::Character& c, int account = 9) {
    int result = -100;
    db->CreateCharacter(c, account, [&](int id) { result = id; });
    return result;
}

// Looks are stored with an offset and read back without it: a colour of 0 becomes 3, a hair type
// of 0 becomes 10 and a hair colour of 0 becomes 22.
TEST_F(DatabaseAccounts, CreatedCharacterStoresShiftedLooksAndReadsThemBack) {
    // The fake time is 22:13:20.25 UTC, and the offset of 3600 s makes it 23:13:20.250 local time.
    // A quarter of a second is exact in a double, so the milliseconds cannot round differently.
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
    // The class goes in as a key and comes back as the text of its stored id, so a record that was
    // read is not identical to the one created.
    EXPECT_EQ(read->CharacterClass, "10");
    EXPECT_EQ(read->Facecolor, 0);
    EXPECT_EQ(read->Hairtype, 0);
    EXPECT_EQ(read->Haircolor, 0);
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
    // Only the first creation left a row; the refused ones stored nothing.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_character"), 1);
}

// Quotes, backslashes and SQL fragments must pass as plain data. The two dragons are different
// characters that some MariaDB collations treat as equal; under such a collation the second
// creation would be refused as a taken name.
TEST_F(DatabaseAccounts, NamesOfAnyScriptAreStoredAndFoundUnchanged) {
    const std::string names[] = {"O'Brien", "Back\\slash", "\"quoted\"", "Ёжик", "🐉", "🐲", "x' OR '1'='1"};
    for (const auto& name : names) ASSERT_GT(Create(db, NewCharacter(name)), 0) << name;
    for (const auto& name : names) {
        auto found = db->GetCharacterByName(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->Name, name);
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_character"), 7);
    // The lookup compares whole names, so "x" does not find the stored name that merely starts
    // with it.
    EXPECT_EQ(db->GetCharacterByName("x"), nullptr);
}

// The row starts with values that differ from those in the record, so an unwanted write to a kept
// column shows up as a changed value.
TEST_F(DatabaseAccounts, SetCharacterTouchesOnlyItsColumns) {
    Exec("INSERT INTO character_character (id, player_id, name, clas_id, gender, facetype_id, facecolor_id, "
         "hairtype_id, haircolor_id, vipEnds, paying, acceptToday, pushToken, fix, created) VALUES "
         "(50, 2, 'Keep', 11, 1, 2, 4, 11, 23, 777, 1, 3, 'tok', 55, '2020-01-01 00:00:00')");
    Models::Character c;
    c.ID = 50;
    // Name, class, skin colour and the paying flag are changed in the record but must not reach
    // the table, as SetCharacter does not own those columns.
    c.Name = "Changed";
    c.CharacterClass = "Knight";
    c.Facecolor = 9;
    c.VipEnds = 1;
    c.Paying = false;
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
    Db::Time t{2024, 5, 6, 7, 8, 9, 0};
    c.LastLevelUp = DatabaseRows::ToDateTime(t, Sys::DateTimeKind::Local);
    // Replaces the 1 set earlier, so 1234 is the value that must be stored.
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

// Saving an account writes the model of its current character. The row is altered behind the
// manager's back first, so a save that did nothing would leave 999 in both columns.
TEST_F(DatabaseAccounts, SaveAccountStoresTheCurrentCharacter) {
    int id = InsertCharacter("Saved");
    auto record = db->GetCharacterByID(id);
    ASSERT_NE(record, nullptr);
    // The record was read with the class as an id, so the key is put back before the entity is
    // built from it.
    record->CharacterClass = "Knight";
    Entites::Account account(std::make_shared<Models::Account>());
    auto character = std::make_shared<Entites::Character>(record, false);
    account.Characters.push_back(character);
    // Adding the character to the list is a separate step from making it the current one, and the
    // current one is what the save takes.
    account.SetCurrentCharacter(character);
    auto model = character->GetModel();
    ASSERT_NE(model, nullptr);
    Exec("UPDATE character_character SET experience = 999, level_id = 999 WHERE id = ?", {std::int64_t{id}});
    db->SaveAccount(account);
    EXPECT_EQ(Scalar("SELECT experience FROM character_character WHERE id = ?", {std::int64_t{id}}),
              model->Experience);
    EXPECT_EQ(Scalar("SELECT level_id FROM character_character WHERE id = ?", {std::int64_t{id}}), model->Level);
}

// Covers the lookup, the joined text and the updates of the three sign-in references. Bob's are
// NULL and carol's are empty text, and both have to read as empty.
TEST_F(DatabaseAccounts, SignInReferences) {
    Exec("INSERT INTO auth_user (id, username) VALUES (1, 'alice'), (2, 'bob'), (3, 'carol')");
    Exec("INSERT INTO player_player (id, user_id, facebookReferId, googleRefer, appleRefer) VALUES "
         "(11, 1, 'fb-a', NULL, ''), (12, 2, NULL, NULL, NULL), (13, 3, '', '', '')");
    EXPECT_EQ(db->GetUserByFacebookRefer("fb-a"), "alice");
    EXPECT_EQ(db->GetUserByFacebookRefer("nobody"), "");
    // Accounts without a reference hold the empty text: it never signs in.
    EXPECT_EQ(db->GetUserByFacebookRefer(""), "");
    // The three references are joined by bars in the order Facebook, Google, Apple, so a single
    // Facebook reference ends in two bars.
    EXPECT_EQ(db->GetPryvazka("alice"), "fb-a||");
    EXPECT_EQ(db->GetPryvazka("nobody"), "||");

    // The flags select the column in the order Facebook, Google, Apple. With Facebook and Apple
    // both set, the Apple column is the one written. The last of bob's calls sets no flag and must
    // store nothing.
    db->UpdateFBreferByNick("bob", "apple-b", true, false, true);
    EXPECT_EQ(db->GetPryvazka("bob"), "||apple-b");
    db->UpdateFBreferByNick("bob", "g-b", false, true, false);
    db->UpdateFBreferByNick("bob", "none", false, false, false);
    EXPECT_EQ(db->GetPryvazka("bob"), "|g-b|apple-b");
    // The reference was stored in the Google column, yet this lookup finds it: the search is not
    // limited to Facebook references.
    EXPECT_EQ(db->GetUserByFacebookRefer("g-b"), "bob");

    // This call addresses the player row by its id, 13, where the calls above go by user name.
    db->AddUserFB(13, "fb-c", true, false, false);
    EXPECT_EQ(db->GetPryvazka("carol"), "fb-c||");

    Log::Capture log;
    // Both ways of storing have to refuse an empty text. Alice's reference survives, and the error
    // is logged once for each call.
    db->UpdateFBreferByNick("alice", "", true, false, false);
    db->AddUserFB(11, "", true, false, false);
    EXPECT_EQ(db->GetPryvazka("alice"), "fb-a||");
    EXPECT_EQ(log.Count("Error:an empty sign-in reference is not stored"), 2);

    // Two different ids are in play: the name gives the user's id, 3 for carol, while GetAccount
    // below takes the id of the player row, such as 11. An unknown name gives 0, an unknown
    // account null.
    EXPECT_EQ(db->GetAccountIDByName("carol"), 3);
    EXPECT_EQ(db->GetAccountIDByName("dave"), 0);
    auto account = db->GetAccount(11);
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->FacebookRefer, "fb-a");
    EXPECT_EQ(db->GetAccount(99), nullptr);
}

// A skill is identified by character and skill number together. Saving 31 again for character 5
// updates slot and level in place, and the row of character 6 shows that neither the reading nor
// the reset crosses over to another character.
TEST_F(DatabaseAccounts, SkillUpsertKeepsOneRow) {
    Models::SkillInfo skill;
    skill.Skill = 31;
    skill.Slot = 1;
    skill.Level = 1;
    db->SetSkill(skill, 5);
    skill.Slot = 3;
    skill.Level = 4;
    db->SetSkill(skill, 5);
    skill.Skill = 32;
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

// Rows name their statistic by key, and the key is resolved against the definitions document. One
// that has no definition, such as 'retired', is still returned with its value but with a null
// definition.
TEST_F(DatabaseAccounts, StatisticsFindTheirDefinitionByKey) {
    Exec("INSERT INTO statistic_characterstatistic (statistic_id, character_id, value) VALUES "
         "('wins', 5, 3), ('retired', 5, 4)");
    auto stats = db->GetCharacterStatistics(5);
    ASSERT_EQ(stats.size(), 2u);
    ASSERT_NE(stats[0]->Statitic, nullptr);
    EXPECT_EQ(stats[0]->Statitic->ID, 1);
    EXPECT_EQ(stats[1]->Statitic, nullptr);
    EXPECT_EQ(stats[1]->Value, 4);

    stats[0]->Value = 10;
    // The list may contain null entries, which are skipped while the others are stored.
    db->SetCharacterStatictics({stats[0], nullptr}, 5);
    Models::CharacterStatistic kills;
    kills.Statitic = std::make_shared<Definitions::Statistic>(document->Statistics[1]);
    kills.Value = 2;
    db->CreateCharacterStatictic(kills, 5);
    EXPECT_EQ(Scalar("SELECT value FROM statistic_characterstatistic WHERE statistic_id = 'wins'"), 10);
    EXPECT_EQ(Scalar("SELECT value FROM statistic_characterstatistic WHERE statistic_id = 'kills'"), 2);
}

// Progress is saved under an account id but stored for the character that account is playing, so
// the owner has to be signed in. Account 5 is not, and its save leaves no row.
TEST_F(DatabaseAccounts, AchievementProgressUpsertsForTheOwnersCurrentCharacter) {
    // Account 4 is signed in with character 40; account 5 is not.
    ManagersContainer::RegisterManager(std::make_shared<Managers::Players>());
    auto record = std::make_shared<Models::Account>();
    record->ID = 4;
    auto forty = std::make_shared<Models::Character>();
    forty->ID = 40;
    record->Characters.push_back(forty);
    // Puts the owner among the signed-in players, where the save looks for it. The connection is
    // null.
    App::Manager<Managers::Players>()->players.push_back(
        std::make_shared<Entites::Player>(Net::ConnectionPtr(), std::make_shared<Entites::Account>(record)));
    Models::AchievementProgress progress;
    progress.achievement = std::make_shared<Definitions::Achievement>(document->Achievements[0]);
    progress.LastLevelRewardTaken = 1;
    // The second save for the same achievement replaces the level of the first, so a single row
    // with level 2 is expected.
    db->SetAchievementProgress(progress, 4);
    progress.LastLevelRewardTaken = 2;
    db->SetAchievementProgress(progress, 4);
    db->SetAchievementProgress(progress, 5);  // not logged in: nothing stored
    // No definition has the id 99, so this row is listed with a null achievement. It also accounts
    // for the second of the two rows counted below.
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

    db->ResetAchievementsProgress(40);
    EXPECT_EQ(Scalar("SELECT SUM(lastLevelRewardTaken) FROM character_characterachievements"), 0);
}

// Bonuses form an ordered list in which repeats count: 5, 6, 5 must come back as three entries
// with the last one 5. Item 71 is there to show that deleting item 70 takes only its own bonuses
// along.
TEST_F(DatabaseAccounts, ItemBonusesAreStoredAndDeletedWithTheItem) {
    Exec("INSERT INTO item_item (id, player_id) VALUES (70, 1), (71, 1)");
    Models::Property item;
    item.ID = 70;
    item.Bonuses = {5, 6, 5};
    db->SetItemBonuses(item);
    item.ID = 71;
    item.Bonuses = {8};
    db->SetItemBonuses(item);
    auto bonuses = db->GetItemBonuses(70);
    ASSERT_EQ(bonuses.size(), 3u);
    EXPECT_EQ(bonuses[2]->Id, 5);
    db->DeleteItem(70);
    EXPECT_TRUE(db->GetItemBonuses(70).empty());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM item_item"), 1);
    EXPECT_EQ(db->GetItemBonuses(71).size(), 1u);
}

}  // namespace

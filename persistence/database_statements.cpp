/*
 * Holds the SQL for characters, skills, chat, friends, battles, story progress, towns, receipts
 * and the economy journal, and hands it out by enumerator. Macros join shared column lists,
 * filters and page endings into the literals, so statements that read the same kind of row select
 * the same columns. An enumerator's number is its index in the table, and two compile-time checks
 * keep table and enumeration in step, so the lookup itself needs no search. The texts are
 * constants, and values reach a statement only through its ? placeholders. A new statement needs
 * an enumerator and an entry at the same position.
 */
#include "persistence/database_statements.h"


// The column list shared by CharactersOfAccount, CharacterById and CharacterByName, so one row
// reader can serve all three. It is a macro because adjacent string literals merge only at compile
// time, and the table needs finished literals. Each piece but the last ends in a comma and a
// space; without them two column names would run together where the pieces meet. The list leaves
// out player_id, acceptToday, pushToken and fix, which InsertCharacter writes but these reads do
// not return.
#define CHARACTER_COLUMNS                                                                                       \
    "id, name, clas_id, gender, strengthCoefficient, modifierCs, lastBattleWin, gold, crystal, level_id, "     \
    "experience, power, strength, intelligence, constitution, points, glory, winsToday, facetype_id, "         \
    "facecolor_id, hairtype_id, haircolor_id, gift, nextGift, giftTier, vipEnds, lastLevelUp, created, paying"

// Shared by ChatById and by the private and general chat pages, so a message has the same columns
// whichever way it is found. The fromSystem flag is not among them: UntakenNotices filters on it
// in its own text and returns just id and text. The spelling reciever is the column's name in the
// table and has to be kept in every statement that touches it.
#define CHAT_COLUMNS \
    "id, datetime, text, sender, senderAvatar, reciever, hiddenForSender, hiddenForReciever, money, taken"

// Used by TownsByName and TownsAll. Both sort by id although the id is not selected, which SQL
// permits, so the rows come back in a steady order without carrying the key. The town's name
// serves as the key for the updates instead.
#define TOWN_COLUMNS "townName, time, user1_id, user2_id, user3_id, lastAttempt, lastReward"

// One row per (char1_id, char2_id, result), the rest at their maxima.
#define GROUPED_BATTLES                                                                                        \
    "SELECT MAX(id) AS id, char1_id, MAX(char1_name) AS char1_name, char2_id, MAX(char2_name) AS char2_name, " \
    "MAX(char1_ava) AS char1_ava, MAX(char2_ava) AS char2_ava, MAX(tm) AS tm, result, "                        \
    "MAX(char1_class) AS char1_class, MAX(char2_class) AS char2_class, MAX(char1_power) AS char1_power, "      \
    "MAX(char2_power) AS char2_power, MAX(char1_level) AS char1_level, MAX(char2_level) AS char2_level, "      \
    "MAX(trynum) AS trynum FROM battles WHERE "

// Selects what one person may still see, as receiver or as sender, each side with its own hidden
// flag: a message hidden by its sender stays visible to the receiver. The name is therefore bound
// twice, receiver first, then sender. The outer parentheses matter because PrivateChatBelow
// appends AND id < ?, and AND binds tighter than OR; without them the bound would limit just the
// sent messages and received ones would come back on every page. Messages to '*' belong to the
// general chat and are kept out.
#define PRIVATE_CHAT                                                                                   \
    "SELECT " CHAT_COLUMNS " FROM chat_chatmessage WHERE reciever <> '*' AND "                         \
    "((reciever = ? AND hiddenForReciever = 0) OR (sender = ? AND hiddenForSender = 0))"

// The general chat is the set of messages whose receiver is '*'. Such a message has no single
// receiver to hide it for, so either flag being set removes it for everybody. The text has no
// placeholder of its own: GeneralChat is run without values, and GeneralChatBelow takes just the
// id bound. Its conditions are joined by AND alone, so the appended bound needs no parentheses
// here.
#define GENERAL_CHAT \
    "SELECT " CHAT_COLUMNS " FROM chat_chatmessage WHERE reciever = '*' AND hiddenForSender = 0 AND hiddenForReciever = 0"

// Ends a chat query and must come last, after any AND id < ?, because SQL wants the filter before
// ORDER BY. The leading space keeps it apart from the text before it. The id settles the order of
// messages with the same datetime, so a page does not shuffle between calls. With ids 1 to 40
// written in time order, the first page holds 40 down to 26, and the Below form bound to 26
// returns 25 down to 11.
#define NEWEST_PAGE " ORDER BY datetime DESC, id DESC LIMIT 15"

namespace {

using S = DatabaseStatement;

// Placeholders are bound by position, so their order is part of the contract with the caller and
// differs between similar statements: InsertSkill takes slot, skill, character, level, but
// UpdateSkill takes slot, level, skill, character. InsertSkillIfMissing takes skill and character
// a second time for its NOT EXISTS test. The battle lookups name a pair both ways round, since
// either fighter may stand as char1: 7 lost to 9 is stored as char1 7, char2 9, result 0, or as
// char1 9, char2 7, result 1. Each MAX in the grouped battles is taken separately, so one row may
// combine values of several battles.
constexpr NamedStatement Table[] = {
    {S::UserByRefer, "UserByRefer",
     "SELECT u.username FROM player_player p JOIN auth_user u ON u.id = p.user_id "
     "WHERE p.facebookReferId = ? OR p.googleRefer = ? OR p.appleRefer = ? ORDER BY p.id LIMIT 1"},
    {S::RefersByUserName, "RefersByUserName",
     "SELECT p.facebookReferId, p.googleRefer, p.appleRefer FROM player_player p "
     "JOIN auth_user u ON u.id = p.user_id WHERE u.username = ? ORDER BY p.id LIMIT 1"},
    {S::FacebookReferByNick, "FacebookReferByNick",
     "UPDATE player_player SET facebookReferId = ? WHERE user_id = (SELECT id FROM auth_user WHERE username = ?)"},
    {S::GoogleReferByNick, "GoogleReferByNick",
     "UPDATE player_player SET googleRefer = ? WHERE user_id = (SELECT id FROM auth_user WHERE username = ?)"},
    {S::AppleReferByNick, "AppleReferByNick",
     "UPDATE player_player SET appleRefer = ? WHERE user_id = (SELECT id FROM auth_user WHERE username = ?)"},
    {S::FacebookReferByPlayer, "FacebookReferByPlayer", "UPDATE player_player SET facebookReferId = ? WHERE id = ?"},
    {S::GoogleReferByPlayer, "GoogleReferByPlayer", "UPDATE player_player SET googleRefer = ? WHERE id = ?"},
    {S::AppleReferByPlayer, "AppleReferByPlayer", "UPDATE player_player SET appleRefer = ? WHERE id = ?"},
    {S::AccountIdByName, "AccountIdByName", "SELECT id FROM auth_user WHERE username = ?"},
    {S::AccountById, "AccountById", "SELECT id, facebookReferId FROM player_player WHERE id = ?"},
    {S::CharactersOfAccount, "CharactersOfAccount",
     "SELECT " CHARACTER_COLUMNS " FROM character_character WHERE player_id = ? ORDER BY id"},

    {S::CharacterById, "CharacterById", "SELECT " CHARACTER_COLUMNS " FROM character_character WHERE id = ?"},
    {S::CharacterByName, "CharacterByName", "SELECT " CHARACTER_COLUMNS " FROM character_character WHERE name = ?"},
    {S::InsertCharacter, "InsertCharacter",
     "INSERT INTO character_character (player_id, name, clas_id, gender, facetype_id, facecolor_id, hairtype_id, "
     "haircolor_id, modifierCs, lastBattleWin, experience, level_id, glory, points, power, strengthCoefficient, "
     "gift, nextGift, giftTier, strength, intelligence, constitution, winsToday, vipEnds, gold, crystal, "
     "lastLevelUp, created, paying, acceptToday, pushToken, fix) VALUES "
     "(?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?, 0, 0, '', 100)"},
    {S::UpdateCharacter, "UpdateCharacter",
     "UPDATE character_character SET experience = ?, modifierCs = ?, level_id = ?, glory = ?, points = ?, "
     "power = ?, gold = ?, crystal = ?, strengthCoefficient = ?, gift = ?, nextGift = ?, giftTier = ?, "
     "strength = ?, intelligence = ?, constitution = ?, winsToday = ?, lastBattleWin = ?, lastLevelUp = ?, "
     "vipEnds = ? WHERE id = ?"},
    {S::UpdateCharacterVip, "UpdateCharacterVip", "UPDATE character_character SET vipEnds = ? WHERE id = ?"},

    {S::SkillsOfCharacter, "SkillsOfCharacter",
     "SELECT slot, skill_id, level FROM character_characterskills WHERE character_id = ? ORDER BY id"},
    {S::SkillRow, "SkillRow",
     "SELECT slot, skill_id, level FROM character_characterskills WHERE skill_id = ? AND character_id = ? "
     "ORDER BY id"},
    {S::UpdateSkill, "UpdateSkill",
     "UPDATE character_characterskills SET slot = ?, level = ? WHERE skill_id = ? AND character_id = ?"},
    {S::InsertSkill, "InsertSkill",
     "INSERT INTO character_characterskills (slot, skill_id, character_id, level) VALUES (?, ?, ?, ?)"},
    // An update and this insert make one upsert that needs no read first, so
    // both can wait for an unreachable server and run in order later.
    {S::InsertSkillIfMissing, "InsertSkillIfMissing",
     "INSERT INTO character_characterskills (slot, skill_id, character_id, level) SELECT ?, ?, ?, ? FROM DUAL "
     "WHERE NOT EXISTS (SELECT 1 FROM character_characterskills WHERE skill_id = ? AND character_id = ?)"},
    {S::DeleteSkills, "DeleteSkills", "DELETE FROM character_characterskills WHERE character_id = ?"},

    {S::StatisticsOfCharacter, "StatisticsOfCharacter",
     "SELECT statistic_id, value FROM statistic_characterstatistic WHERE character_id = ? ORDER BY id"},
    {S::InsertStatistic, "InsertStatistic",
     "INSERT INTO statistic_characterstatistic (statistic_id, character_id, value) VALUES (?, ?, ?)"},
    {S::UpdateStatistic, "UpdateStatistic",
     "UPDATE statistic_characterstatistic SET value = ? WHERE statistic_id = ? AND character_id = ?"},

    {S::AchievementsOfCharacter, "AchievementsOfCharacter",
     "SELECT achievement_id, lastLevelRewardTaken FROM character_characterachievements WHERE character_id = ? "
     "ORDER BY id"},
    {S::AchievementRow, "AchievementRow",
     "SELECT achievement_id, lastLevelRewardTaken FROM character_characterachievements "
     "WHERE achievement_id = ? AND character_id = ? ORDER BY id"},
    {S::InsertAchievement, "InsertAchievement",
     "INSERT INTO character_characterachievements (achievement_id, character_id, lastLevelRewardTaken) "
     "VALUES (?, ?, ?)"},
    {S::InsertAchievementIfMissing, "InsertAchievementIfMissing",
     "INSERT INTO character_characterachievements (achievement_id, character_id, lastLevelRewardTaken) "
     "SELECT ?, ?, ? FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM character_characterachievements "
     "WHERE achievement_id = ? AND character_id = ?)"},
    {S::UpdateAchievement, "UpdateAchievement",
     "UPDATE character_characterachievements SET lastLevelRewardTaken = ? WHERE achievement_id = ? AND "
     "character_id = ?"},
    {S::ResetAchievements, "ResetAchievements",
     "UPDATE character_characterachievements SET lastLevelRewardTaken = 0 WHERE character_id = ?"},

    {S::InsertItemBonus, "InsertItemBonus", "INSERT INTO item_item_bonuses (item_id, randombonuses_id) VALUES (?, ?)"},
    {S::DeleteItemBonuses, "DeleteItemBonuses", "DELETE FROM item_item_bonuses WHERE item_id = ?"},
    {S::DeleteItemRow, "DeleteItemRow", "DELETE FROM item_item WHERE id = ?"},
    {S::DeleteEmptiedItemRow, "DeleteEmptiedItemRow", "DELETE FROM item_item WHERE id = ? AND amount <= 0"},
    {S::ItemBonuses, "ItemBonuses", "SELECT randombonuses_id FROM item_item_bonuses WHERE item_id = ? ORDER BY id"},

    {S::InsertChat, "InsertChat",
     "INSERT INTO chat_chatmessage (hiddenForSender, hiddenForReciever, text, reciever, sender, senderAvatar, "
     "datetime, money, fromSystem, taken) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"},
    {S::UpdateChat, "UpdateChat",
     "UPDATE chat_chatmessage SET text = ?, sender = ?, senderAvatar = ?, reciever = ?, hiddenForSender = ?, "
     "hiddenForReciever = ? WHERE id = ?"},
    {S::MarkChatTaken, "MarkChatTaken", "UPDATE chat_chatmessage SET taken = 1 WHERE id = ?"},
    {S::UntakenNotices, "UntakenNotices",
     "SELECT id, text FROM chat_chatmessage WHERE fromSystem = 1 AND reciever = ? AND taken = 0 ORDER BY id"},
    {S::ClaimNotice, "ClaimNotice", "UPDATE chat_chatmessage SET taken = 1 WHERE id = ? AND taken = 0"},
    {S::UnclaimNotice, "UnclaimNotice", "UPDATE chat_chatmessage SET taken = 0 WHERE id = ?"},
    {S::ChatById, "ChatById", "SELECT " CHAT_COLUMNS " FROM chat_chatmessage WHERE id = ?"},
    {S::PrivateChat, "PrivateChat", PRIVATE_CHAT NEWEST_PAGE},
    {S::PrivateChatBelow, "PrivateChatBelow", PRIVATE_CHAT " AND id < ?" NEWEST_PAGE},
    {S::GeneralChat, "GeneralChat", GENERAL_CHAT NEWEST_PAGE},
    {S::GeneralChatBelow, "GeneralChatBelow", GENERAL_CHAT " AND id < ?" NEWEST_PAGE},
    {S::UnreadChatCount, "UnreadChatCount",
     "SELECT COUNT(*) AS c FROM chat_chatmessage WHERE datetime > ? AND reciever = ? AND hiddenForReciever = 0 "
     "AND LOCATE('#', text) = 0"},
    {S::UnreadNotifyCount, "UnreadNotifyCount",
     "SELECT COUNT(*) AS c FROM chat_chatmessage WHERE datetime > ? AND reciever = ? AND hiddenForReciever = 0 "
     "AND LOCATE('#', text) > 0"},
    {S::UnreadGlobalCount, "UnreadGlobalCount",
     "SELECT COUNT(*) AS c FROM chat_chatmessage WHERE datetime > ? AND reciever = '*'"},

    {S::FriendRequestBetween, "FriendRequestBetween",
     "SELECT id FROM character_characterfriendrequest WHERE (who_id = ? AND whom_id = ?) OR "
     "(who_id = ? AND whom_id = ?) LIMIT 1"},
    {S::InsertFriendRequest, "InsertFriendRequest",
     "INSERT INTO character_characterfriendrequest (who_id, whom_id, time) VALUES (?, ?, ?)"},
    {S::DeleteFriendRequests, "DeleteFriendRequests",
     "DELETE FROM character_characterfriendrequest WHERE (who_id = ? AND whom_id = ?) OR "
     "(who_id = ? AND whom_id = ?)"},
    {S::CountFriendship, "CountFriendship",
     "SELECT COUNT(*) AS c FROM character_characterfriendlist WHERE who_id = ? AND whom_id = ?"},
    {S::CountFriends, "CountFriends",
     "SELECT COUNT(*) AS c FROM character_characterfriendlist WHERE who_id = ? OR whom_id = ?"},
    {S::InsertFriendship, "InsertFriendship",
     "INSERT INTO character_characterfriendlist (who_id, whom_id, time) VALUES (?, ?, ?)"},
    {S::DeleteFriendship, "DeleteFriendship",
     "DELETE FROM character_characterfriendlist WHERE who_id = ? AND whom_id = ?"},
    {S::FriendsOf, "FriendsOf",
     "SELECT who_id, whom_id, time FROM character_characterfriendlist WHERE who_id = ? OR whom_id = ? ORDER BY id"},
    {S::FriendRequestsBy, "FriendRequestsBy",
     "SELECT who_id, whom_id, time FROM character_characterfriendrequest WHERE who_id = ? ORDER BY id"},

    {S::InsertBattle, "InsertBattle",
     "INSERT INTO battles (char1_id, char1_name, char2_id, char2_name, char1_ava, char2_ava, tm, result, "
     "char1_class, char2_class, char1_power, char2_power, char1_level, char2_level) "
     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"},
    {S::UpdateBattleTry, "UpdateBattleTry",
     "UPDATE battles SET trynum = 1 WHERE (char1_id = ? AND char2_id = ? AND result = 0) OR "
     "(char1_id = ? AND char2_id = ? AND result = 1)"},
    {S::UpdateBattleRes, "UpdateBattleRes",
     "UPDATE battles SET result = ? WHERE result < 2 AND ((char1_id = ? AND char2_id = ?) OR "
     "(char1_id = ? AND char2_id = ?))"},
    {S::ClearRevanshes, "ClearRevanshes",
     "UPDATE battles SET result = 2 WHERE result < 2 AND ((char1_id = ? AND char2_id = ?) OR "
     "(char1_id = ? AND char2_id = ?))"},
    {S::BattleLosesTo, "BattleLosesTo",
     GROUPED_BATTLES "(char1_id = ? AND char2_id = ? AND result = 0) OR (char1_id = ? AND char2_id = ? AND result = 1) "
                     "GROUP BY char1_id, char2_id, result ORDER BY MAX(tm) DESC, MAX(id) DESC"},
    {S::BattleWinsTo, "BattleWinsTo",
     GROUPED_BATTLES "(char1_id = ? AND char2_id = ? AND result = 1) OR (char1_id = ? AND char2_id = ? AND result = 0) "
                     "GROUP BY char1_id, char2_id, result ORDER BY MAX(tm) DESC, MAX(id) DESC"},
    {S::BattleLosses, "BattleLosses",
     GROUPED_BATTLES "(char1_id = ? AND result = 0) OR (char2_id = ? AND result = 1) "
                     "GROUP BY char1_id, char2_id, result ORDER BY MAX(tm) DESC, MAX(id) DESC"},

    {S::CountUserLevel, "CountUserLevel",
     "SELECT COUNT(*) AS c FROM user_levels WHERE char_name = ? AND level_name = ?"},
    {S::InsertUserLevel, "InsertUserLevel", "INSERT INTO user_levels (char_name, level_name) VALUES (?, ?)"},
    {S::InsertUserChapter, "InsertUserChapter",
     "INSERT INTO user_chapters (char_name, chapter_id, taken) VALUES (?, ?, 1)"},
    {S::InsertTakeChapter, "InsertTakeChapter", "INSERT INTO user_takechapter (char_name, chapter) VALUES (?, ?)"},
    {S::UserLevels, "UserLevels", "SELECT level_name AS val FROM user_levels WHERE char_name = ? ORDER BY id"},
    {S::UserChapters, "UserChapters", "SELECT chapter_id AS val FROM user_chapters WHERE char_name = ? ORDER BY id"},
    {S::UserTakenChapters, "UserTakenChapters",
     "SELECT chapter AS val FROM user_takechapter WHERE char_name = ? ORDER BY id"},
    {S::ChapterRewardTaken, "ChapterRewardTaken",
     "SELECT COUNT(*) AS c FROM user_chapters WHERE char_name = ? AND chapter_id = ?"},

    {S::TownsByName, "TownsByName",
     "SELECT " TOWN_COLUMNS " FROM character_characterconqueredtowns WHERE townName = ? ORDER BY id"},
    {S::TownsAll, "TownsAll", "SELECT " TOWN_COLUMNS " FROM character_characterconqueredtowns ORDER BY id"},
    {S::UpdateTown, "UpdateTown",
     "UPDATE character_characterconqueredtowns SET time = ?, user1_id = ?, user2_id = ?, user3_id = ?, "
     "lastReward = 0 WHERE townName = ?"},
    {S::UpdateTownReward, "UpdateTownReward",
     "UPDATE character_characterconqueredtowns SET lastReward = ? WHERE townName = ?"},
    {S::UpdateTownAttempt, "UpdateTownAttempt",
     "UPDATE character_characterconqueredtowns SET lastAttempt = ? WHERE townName = ?"},
    {S::UpdateAllTowns, "UpdateAllTowns", "UPDATE character_characterconqueredtowns SET lastAttempt = ?"},
    {S::InsertTown, "InsertTown",
     "INSERT INTO character_characterconqueredtowns (townName, time, user1_id, user2_id, user3_id, lastAttempt, "
     "lastReward) VALUES (?, ?, ?, ?, ?, ?, 0)"},

    {S::InsertPlayerLog, "InsertPlayerLog",
     "INSERT INTO lang_playerlog (playerName, happens, time) VALUES (?, ?, ?)"},
    {S::InsertAnalytics, "InsertAnalytics",
     "INSERT INTO analytics_table (event_name, event_time, char_class, acc_id, char_id, char_level, level_name, "
     "battle_type, power, skill, skill_type, complete_time, skill_1, skill_2, skill_3, skill_4, skill_5, skill_6, "
     "skill_7, skill_8, skill_9, skill_10, skill_11, skill_12) "
     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"},

    {S::InsertReceipt, "InsertReceipt",
     "INSERT IGNORE INTO purchase_receipts (receipt_hash, character_id, used) VALUES (?, ?, ?)"},
    {S::DeleteReceipt, "DeleteReceipt", "DELETE FROM purchase_receipts WHERE receipt_hash = ?"},
    {S::ReceiptByHash, "ReceiptByHash", "SELECT receipt_hash FROM purchase_receipts WHERE receipt_hash = ?"},
    {S::InsertRatingRewardTaken, "InsertRatingRewardTaken",
     "INSERT INTO character_ratingrewardtaken (reward_id, character_id) VALUES (?, ?)"},
    {S::DeleteRatingRewardTaken, "DeleteRatingRewardTaken", "DELETE FROM character_ratingrewardtaken WHERE reward_id = ?"},
    {S::InsertJournal, "InsertJournal",
     "INSERT INTO economy_journal (owner, operation, character_id, gold, crystal, items, state, created) "
     "VALUES (?, ?, ?, ?, ?, ?, 0, ?)"},
    {S::JournalStored, "JournalStored", "UPDATE economy_journal SET state = 1 WHERE id = ? AND state = 0"},
    // The balances change by the entry's amounts in the statement that
    // marks it settled, so a stop can never apply them twice or not at all.
    {S::JournalSettle, "JournalSettle",
     "UPDATE economy_journal j JOIN character_character c ON c.id = j.character_id "
     "SET c.gold = c.gold + j.gold, c.crystal = c.crystal + j.crystal, j.state = 2 "
     "WHERE j.id = ? AND j.state = 1"},
    {S::JournalSettleQuiet, "JournalSettleQuiet",
     "UPDATE economy_journal SET state = 2 WHERE id = ? AND state = 1 AND gold = 0 AND crystal = 0"},
    {S::JournalUndone, "JournalUndone", "UPDATE economy_journal SET state = 3 WHERE id = ? AND state < 2"},
    {S::OpenJournal, "OpenJournal",
     "SELECT id, operation, character_id, gold, crystal, items, state FROM economy_journal "
     "WHERE owner = ? AND state < 2 ORDER BY id"},
};

// The array takes its length from its entries, so a forgotten one would just make it shorter. This
// check catches what InOrder cannot: if OpenJournal, the last entry, were missing, each remaining
// entry would still sit at its own index, yet looking it up would read past the end. Count is one
// more than the last statement's number and so equals the number of statements.
static_assert(sizeof(Table) / sizeof(Table[0]) == static_cast<std::size_t>(DatabaseStatement::Count),
              "one entry per statement");

// Compares each entry's id with its index and stops at the first mismatch. It is constexpr so that
// the assertion below can run it during compilation, at no cost when the program starts.
// CharacterById, for instance, has the number 11; if its entry changed places with
// CharacterByName, the loop would find 12 at index 11 and return false.
constexpr bool InOrder() {
    // The bound is the array's real length and not Count, so the loop stays inside the table even
    // when an entry is missing, and the length check alone reports that case.
    for (std::size_t i = 0; i < sizeof(Table) / sizeof(Table[0]); ++i)
        if (static_cast<std::size_t>(Table[i].id) != i) return false;
    // True means that the entries present are in order, not that the table is complete; it takes
    // the length check as well to prove that each enumerator has its entry.
    return true;
}
// A swapped pair leaves the length right, and without this check Sql would quietly return another
// statement's text, possibly one with the same number of placeholders. An enumerator inserted in
// the middle therefore needs its entry in the middle too; appending the entry at the end of the
// table stops the build here.
static_assert(InOrder(), "the table follows the enumeration");

}  // namespace

// Gives the first entry and no length, so a caller that walks the table has to stop at
// DatabaseStatement::Count. The table is static and constant: the pointer stays valid for the
// whole run, must not be freed, and can be read from several threads without a lock.
const NamedStatement* DatabaseStatements() { return Table; }

// A plain array index with no range check at run time, so the id must be a real statement; Count,
// or a number cast to the enumeration from outside its range, would read beyond the table. The
// returned view points into a string literal and owns nothing, so it can be kept and copied
// freely. As the table is a compile-time constant, the call also works while other globals are
// still being initialised.
std::string_view Sql(DatabaseStatement id) { return Table[static_cast<std::size_t>(id)].sql; }

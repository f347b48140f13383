/*
 * Names each statement by an enumerator whose number is also its place in the table, which lets
 * callers fetch a text by index and lets a start-up pass walk all entries up to Count.
 */
#pragma once
// Every SQL text of the database manager, written once and named; all are
// prepared and checked when the manager starts.

#include <string_view>

// The numbers run from 0 without gaps because no enumerator has a value of its own; giving one a
// value would break the indexing.
enum class DatabaseStatement {
    UserByRefer, RefersByUserName, FacebookReferByNick, GoogleReferByNick, AppleReferByNick,
    FacebookReferByPlayer, GoogleReferByPlayer, AppleReferByPlayer, AccountIdByName, AccountById,
    CharactersOfAccount,
    CharacterById, CharacterByName, InsertCharacter, UpdateCharacter, UpdateCharacterVip,
    SkillsOfCharacter, SkillRow, UpdateSkill, InsertSkill, InsertSkillIfMissing, DeleteSkills,
    StatisticsOfCharacter, InsertStatistic, UpdateStatistic,
    AchievementsOfCharacter, AchievementRow, InsertAchievement, InsertAchievementIfMissing, UpdateAchievement,
    ResetAchievements,
    InsertItemBonus, DeleteItemBonuses, DeleteItemRow, DeleteEmptiedItemRow, ItemBonuses,
    InsertChat, UpdateChat, MarkChatTaken, UntakenNotices, ClaimNotice, UnclaimNotice, ChatById, PrivateChat, PrivateChatBelow, GeneralChat,
    GeneralChatBelow, UnreadChatCount, UnreadNotifyCount, UnreadGlobalCount,
    FriendRequestBetween, InsertFriendRequest, DeleteFriendRequests, CountFriendship, CountFriends,
    InsertFriendship, DeleteFriendship, FriendsOf, FriendRequestsBy,
    InsertBattle, UpdateBattleTry, UpdateBattleRes, ClearRevanshes, BattleLosesTo, BattleWinsTo, BattleLosses,
    CountUserLevel, InsertUserLevel, InsertUserChapter, InsertTakeChapter, UserLevels, UserChapters,
    UserTakenChapters, ChapterRewardTaken,
    TownsByName, TownsAll, UpdateTown, UpdateTownReward, UpdateTownAttempt, UpdateAllTowns, InsertTown,
    InsertPlayerLog, InsertAnalytics,
    // InsertReceipt uses INSERT IGNORE, so with a unique receipt_hash a repeated receipt adds no
    // row instead of raising an error.
    InsertReceipt, DeleteReceipt, ReceiptByHash,
    InsertRatingRewardTaken, DeleteRatingRewardTaken,
    // An entry starts in state 0, becomes 1 when stored, 2 when settled and 3 when undone. Each
    // update tests the old state, so repeating it changes nothing. Undoing works from 0 or 1,
    // never after settling, and OpenJournal lists just those two states.
    InsertJournal, JournalStored, JournalSettle, JournalSettleQuiet, JournalUndone, OpenJournal,
    // Must stay last: it is the number of statements and has no text.
    Count
};

// Both views own nothing, so their text must outlive the entry, as string literals do. The id
// repeats the entry's position so that the order can be checked.
struct NamedStatement {
    DatabaseStatement id;
    std::string_view name;
    std::string_view sql;
};

// The table, in the order of the enumeration.
const NamedStatement* DatabaseStatements();
// Takes any enumerator except Count.
std::string_view Sql(DatabaseStatement id);

#pragma once
// The headless server's synchronous gateway to the database it shares with
// the web back end: one method per stored operation. A database error is
// logged as "Error:" followed by its text and the method returns its
// neutral value (0, the empty text, null, an empty or partial list).

#include "core/manager.h"
#include "persistence/database_gateway.h"
#include "persistence/database_statements.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CompactEquip;
class GlobalMessage;
namespace Entites {
class Account;
}
namespace Models {
class Account;
class AchievementProgress;
class AchievementsProgress;
class BattleResult;
class Bonus;
class ChapterAnswer;
class Character;
class CharacterStatistic;
class ChatMessage;
class ConqueredRequest;
class FriendRequest;
class Property;
class SkillInfo;
class UnoVal;
}  // namespace Models

namespace Managers {

class Database : public IManager {
public:
    template <class T>
    using Ptr = std::shared_ptr<T>;
    template <class T>
    using List = std::vector<std::shared_ptr<T>>;

    static constexpr int MAX_FRIENDS = 20;

    Database();
    ~Database() override;

    // Connects with the process root's settings and prepares every named
    // statement, so a statement the schema rejects shows at start.
    void Init() override;
    void Uninit() override;
    bool Ready() override { return true; }

    // ---- accounts and sign-in references ----
    std::string GetUserByFacebookRefer(const std::string& facebookRefer);
    std::string GetPryvazka(const std::string& autho);
    void UpdateFBreferByNick(const std::string& nick, const std::string& fbRefer, bool isFb, bool isGp, bool isAp);
    void AddUserFB(int player, const std::string& FB, bool IsFb, bool IsGp, bool IsAp);
    int GetAccountIDByName(const std::string& name);
    Ptr<Models::Account> GetAccount(int id);
    List<Models::Character> GetAccountCharacters(int id);

    // ---- characters ----
    // The callback gets the new ID, -1 when the name is taken, 0 when
    // nothing was stored (an unknown class key or a failed insert).
    void CreateCharacter(const Models::Character& character, int accountId, const std::function<void(int)>& callback);
    Ptr<Models::Character> GetCharacterByID(int id);
    Ptr<Models::Character> GetCharacterByName(const std::string& name);
    void SetCharacter(const Models::Character& character);
    // Stores the account's current character.
    void SaveAccount(Entites::Account& account);
    // False when the row was not written (the caller grants nothing).
    bool SetCharacterVIP(int characterId, int ends);
    void DeleteCharacter(int characterId);

    // ---- skills, statistics, achievements ----
    List<Models::SkillInfo> GetCharacterSkills(int characterId);
    void SetSkill(const Models::SkillInfo& skill, int characterId);
    void ResetCharacterSkills(int characterId);
    List<Models::CharacterStatistic> GetCharacterStatistics(int characterId);
    void CreateCharacterStatictic(const Models::CharacterStatistic& statistic, int characterId);
    void SetCharacterStatictic(const Ptr<Models::CharacterStatistic>& statistic, int characterId);
    void SetCharacterStatictics(const List<Models::CharacterStatistic>& statistics, int characterId);
    Ptr<Models::AchievementsProgress> GetAchievements(int characterId);
    void AddCharacterAchievemnt(int characterId, int achievementId);
    // The owner is an account ID; the row is that of its current character.
    void SetAchievementProgress(const Models::AchievementProgress& achievement, int owner);
    void ResetAchievementsProgress(int characterId);

    // ---- items: their rows go through the web back end, bonuses are direct ----
    // A call that keeps failing never calls back.
    void SetItem(const Models::Property& item, std::function<void(const Models::Property&)> callback = {});
    // The same, told when the call ended without an answer it could use.
    void SetItem(const Models::Property& item, std::function<void(const Models::Property&)> callback,
                 std::function<void(const std::string&)> failure);
    // A stored row's amount moved by change (its other fields as the item
    // has them), once per one-time key; undo takes that change back, and
    // keeps it from counting should it arrive later.
    struct ItemChange {
        int amount = 0;
        std::string key;
        bool undo = false;
    };
    void ChangeItem(const Models::Property& item, const ItemChange& change,
                    std::function<void(const Models::Property&)> callback,
                    std::function<void(const std::string&)> failure);
    // Deletes the row only while its stored amount is none.
    void DeleteEmptiedItem(int id);
    void GetCharacterInventory(int id, std::function<void(const std::vector<Models::Property>&)> callback);
    void GetCharactersInventory(
        const std::vector<int>& ids,
        std::function<void(const Sys::Dictionary<int, std::vector<Models::Property>>&)> callback);
    void SetItemBonuses(const Models::Property& item);
    void DeleteItem(int id);
    List<Models::Bonus> GetItemBonuses(int id);

    // ---- chat ----
    std::int64_t LogChatMessage(const Models::ChatMessage& message);
    void UpdateChatMessage(const Models::ChatMessage& message);
    void MarkTaken(int id);
    // The oldest untaken note the server itself wrote to receiver whose text
    // matches (never one a player wrote, whatever sender it shows), marked
    // taken by one statement that succeeds only while it is untaken; its ID,
    // or 0 when there is none.
    int ClaimNotice(const std::string& receiver, const std::function<bool(const std::string&)>& matches);
    // Gives a claimed notice back.
    void UnclaimNotice(int id);
    // Records a rating reward as taken; false when it already was (or the
    // record could not be made).
    bool ClaimRatingReward(int rewardId, int characterId);
    void UnclaimRatingReward(int rewardId);
    List<Models::ChatMessage> GetChatMessage(int id);
    List<Models::ChatMessage> GetUnreadChatMessages(const std::string& person);
    List<Models::ChatMessage> GetUnreadChatMessagesLess(const std::string& person, int id);
    List<Models::ChatMessage> GetGeneralMessages();
    List<Models::ChatMessage> GetGeneralMessagesLess(int id);
    int GetUnreadChatMessagesCount(const Sys::DateTime& date, const std::string& person);
    int GetUnreadNotifyMessagesCount(const Sys::DateTime& date, const std::string& person);
    int GetUnreadGlobalChatMessagesCount(const Sys::DateTime& date);
    List<Models::ChatMessage> ModifyChatMessages(List<Models::ChatMessage> messages);

    // ---- friends ----
    int PlaceFriendRequest(int char1, int char2);
    void AcceptFriendRequest(int char1, int char2);
    void DeclineFriendRequest(int char1, int char2);
    void DeleteFriend(int char1, int char2);
    List<Models::FriendRequest> ListFriendList(int char1);
    List<Models::FriendRequest> ListFriendRequest(int char1);

    // ---- duel history ----
    void SaveBattleResult(int char1_id, const std::string& char1_name, int char2_id, const std::string& char2_name,
                          const std::string& char1_ava, const std::string& char2_ava, int res, int char1_class,
                          int char2_class, int char1_power, int char2_power, int char1_level, int char2_level);
    void UpdateBattleResultTry(int char1_id, int char2_id);
    void UpdateBattleResultRes(int char1_id, int char2_id, int rs);
    void ClearRevanshes(int meId, int oppId);
    List<Models::BattleResult> RequestBattleLosesTo(int meId, int oppId);
    List<Models::BattleResult> RequestBattleWinsTo(int meId, int oppId);
    List<Models::BattleResult> RequestBattleResults2(int meId, int oppId);
    List<Models::BattleResult> RequestBattleResults(int meId);

    // ---- story progress ----
    void AddCompletedLevel(const std::string& username, int lvl);
    void TakeReward(const std::string& username, int chapter_id);
    void TakeChapter(const std::string& username, int chapter_id);
    List<Models::UnoVal> GetUserLevels(const std::string& username);
    List<Models::UnoVal> GetUserChapters(const std::string& username);
    List<Models::UnoVal> GetUserTakenChapters(const std::string& username);
    Ptr<Models::ChapterAnswer> GetFullChapterAnswer(const std::string& username, int acc, int chr);
    Ptr<Models::ChapterAnswer> GetFullChapterAnswer_old(const std::string& username, int acc, int chr);
    int GetChapterRewardTaken(const std::string& username, int chapter_id);
    int GetUserPassedLevels(const std::string& username, int chapter_id);

    // ---- towns ----
    List<Models::ConqueredRequest> ListConqueredTowns(const std::string& town);
    List<Models::ConqueredRequest> ListConqueredTownsAll();
    void UpdateConqueredTown(const std::string& town, int char1, int char2, int char3);
    void UpdateConqueredTownReward(const std::string& town, int rew);
    void UpdateConqueredAttempt(const std::string& town);
    void UpdateAllTowers();
    void TestAddTowers();

    // ---- logs ----
    void SavePlayerLog(const std::string& characterName, const std::string& happens);
    void SaveAnalytics(const GlobalMessage& message);

    // ---- in-app purchase receipts: each is used once ----
    // False when the receipt was used before or nothing could be stored.
    // The economy journal. An entry's ID, 0 when it was not written.
    std::int64_t OpenJournalEntry(const std::string& owner, const std::string& operation, int characterId,
                                  int gold, int crystal, const std::string& items);
    bool JournalStored(std::int64_t id);
    // Applies the entry's balance change and marks it settled, at most once.
    bool SettleJournal(std::int64_t id);
    bool JournalUndone(std::int64_t id);
    struct JournalEntry {
        std::int64_t id = 0;
        std::string operation;
        int character = 0, gold = 0, crystal = 0, state = 0;
        std::string items;
    };
    // The owner's entries not settled or undone, oldest first.
    std::vector<JournalEntry> OpenJournalEntries(const std::string& owner);

    bool RecordReceipt(const std::string& receiptHash, int characterId);
    // Whether the receipt was used; true as well when storage cannot tell.
    bool ReceiptUsed(const std::string& receiptHash);
    // Gives a receipt back when its grant was undone.
    void ForgetReceipt(const std::string& receiptHash);

    // Runs the writes kept while the server was unreachable, when there are
    // any and it answers again; true when none is left.
    bool RunKeptWrites() { return !gateway || gateway->KeptWrites() == 0 || gateway->RunKeptWrites(); }
    std::size_t KeptWrites() const { return gateway ? gateway->KeptWrites() : 0; }

    // The connection the statements run on (tests and tools).
    Db::Connection* Connection() { return gateway ? &gateway->Connection() : nullptr; }
    // The looks, level and power of a record, for the duel lists.
    static std::shared_ptr<CompactEquip> EquipOf(const Models::Character& character);

private:
    // The connection settings of the configuration, with a utf8mb4 link.
    static Db::Settings SettingsFromConfig();
    void SetReference(DatabaseStatement facebook, DatabaseStatement google, DatabaseStatement apple,
                      const std::string& reference, bool isFb, bool isGp, bool isAp, Db::Value key);
    void ChangeFriends(int char1, int char2, bool add);
    List<Models::BattleResult> Grouped(DatabaseStatement statement, int meId, int oppId);

    std::unique_ptr<DatabaseGateway> gateway;

    REFLECT(Database, "Managers.Database", CONSTANT(MAX_FRIENDS))
};

}  // namespace Managers

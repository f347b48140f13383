/*
 * Turns game-side operations into prepared statements run through one shared gateway, or into
 * requests to the web back end. Init creates the gateway, which is null until then, so it must
 * come before the methods that run statements. Those statements are synchronous, while item
 * updates and inventory reads go through App::Request and answer by callback. Values are bound by
 * position, so the order in a braced list has to match the placeholders of its statement.
 */
#include "persistence/database.h"

#include "battle/models/skill_info.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/players.h"
#include "core/models/account.h"
#include "core/models/character.h"
#include "core/models/character_statistic.h"
#include "core/models/compact_equip.h"
#include "core/tools.h"
#include "diagnostics/messages/global_message.h"
#include "economy/models/achievement_progress.h"
#include "economy/models/property.h"
#include "matchmaking/models/battle_result.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/models/chapters.h"
#include "persistence/models/inventory_requests.h"
#include "persistence/models/responce.h"
#include "persistence/requests.h"
#include "persistence/models/chat_message.h"
#include "persistence/models/social.h"
#include "platform/log/log.h"

#include <cstdlib>

namespace Managers {

namespace {

using S = DatabaseStatement;
using DatabaseRows::FormatDateTime;
using DatabaseRows::LocalNowText;
using DatabaseRows::UtcNowText;

// Widens to the 64-bit integer the statements bind. With the bool overload beside it, a
// floating-point or 64-bit argument is ambiguous and does not compile, so such a value needs its
// own conversion.
Db::Value V(int value) { return static_cast<std::int64_t>(value); }
Db::Value V(bool value) { return static_cast<std::int64_t>(value ? 1 : 0); }

}  // namespace

Database::Database() = default;
Database::~Database() = default;

Db::Settings Database::SettingsFromConfig() {
    Db::Settings s;
    if (!AppController::Instance) return s;
    const ::Config& config = AppController::Instance->Config;
    // The address is a local socket path, or a host with an optional port.
    const std::string& address = config.DatabaseAddress;
    if (!address.empty() && address.front() == '/') {
        s.Socket = address;
    } else {
        auto colon = address.rfind(':');
        // Only an address with exactly one colon is split, which is when the first and last colon
        // are the same. "db:3307" gives Host "db" and Port 3307, while "::1" is taken whole as the
        // host.
        if (colon != std::string::npos && address.find(':') == colon) {
            s.Host = address.substr(0, colon);
            s.Port = static_cast<unsigned>(std::atoi(address.c_str() + colon + 1));
        } else if (!address.empty()) {
            s.Host = address;
        }
    }
    s.Database = config.DatabaseBase;
    s.User = config.DatabaseUsername;
    s.Password = config.DatabasePassword;
    // Not the "utf8" of the process root's connection string: that character
    // set cannot carry four-byte characters such as emoji.
    s.Charset = "utf8mb4";
    return s;
}

void Database::Init() {
    gateway = std::make_unique<DatabaseGateway>(SettingsFromConfig());
    Db::Result opened = gateway->Connection().Open();
    if (!opened) {
        Log::Error("error: {}", opened.Error);
        return;
    }
    // The loop bound comes from the enum, so the table needs at least DatabaseStatement::Count
    // entries. A rejected statement is logged by name and the loop goes on, so one start shows all
    // the failures.
    const NamedStatement* table = DatabaseStatements();
    for (std::size_t i = 0; i < static_cast<std::size_t>(DatabaseStatement::Count); ++i) {
        Db::Result prepared = gateway->Connection().Prepare(table[i].sql);
        if (!prepared) Log::Error("Error:{}: {}", table[i].name, prepared.Error);
    }
}

// Closes nothing: the gateway and its connection last until the Database is destroyed or Init
// replaces them.
void Database::Uninit() {}

// ---- accounts and sign-in references ----

std::string Database::GetUserByFacebookRefer(const std::string& facebookRefer) {
    // An empty reference is what every account without that sign-in has.
    if (facebookRefer.empty()) return {};
    return gateway->RequestStr(Sql(S::UserByRefer), {facebookRefer, facebookRefer, facebookRefer}, "username");
}

std::string Database::GetPryvazka(const std::string& autho) {
    // Both separators are always written, so a reader can split by position: no matching account
    // gives "||". If several rows came, the last would win.
    std::string parts[3];
    gateway->Run(Sql(S::RefersByUserName), {autho}, [&](const Db::Row& row) {
        for (std::size_t i = 0; i < 3 && i < row.Size(); ++i) parts[i] = Db::ToText(row.At(i));
    });
    return parts[0] + "|" + parts[1] + "|" + parts[2];
}

// The flags are read in turn and a later one overrides: with isFb and isGp both set, the google
// statement runs. With none set nothing is written. The three statements must select by the same
// kind of key, the nick or the player number, because one key serves whichever is chosen.
void Database::SetReference(DatabaseStatement facebook, DatabaseStatement google, DatabaseStatement apple,
                            const std::string& reference, bool isFb, bool isGp, bool isAp, Db::Value key) {
    std::optional<DatabaseStatement> chosen;
    if (isFb) chosen = facebook;
    if (isGp) chosen = google;
    if (isAp) chosen = apple;
    if (!chosen) return;
    if (reference.empty()) {
        Log::Error("Error:an empty sign-in reference is not stored");
        return;
    }
    gateway->RequestUpdate(Sql(*chosen), {reference, key});
}

void Database::UpdateFBreferByNick(const std::string& nick, const std::string& fbRefer, bool isFb, bool isGp,
                                   bool isAp) {
    SetReference(S::FacebookReferByNick, S::GoogleReferByNick, S::AppleReferByNick, fbRefer, isFb, isGp, isAp, nick);
}

void Database::AddUserFB(int player, const std::string& FB, bool IsFb, bool IsGp, bool IsAp) {
    SetReference(S::FacebookReferByPlayer, S::GoogleReferByPlayer, S::AppleReferByPlayer, FB, IsFb, IsGp, IsAp,
                 V(player));
}

int Database::GetAccountIDByName(const std::string& name) {
    return gateway->RequestIntPar(Sql(S::AccountIdByName), {name}, "id");
}

Database::Ptr<Models::Account> Database::GetAccount(int id) {
    return gateway->Request<Models::Account>(Sql(S::AccountById), {V(id)});
}

Database::List<Models::Character> Database::GetAccountCharacters(int id) {
    return gateway->RequestList<Models::Character>(Sql(S::CharactersOfAccount), {V(id)});
}

// ---- characters ----

void Database::CreateCharacter(const Models::Character& character, int accountId,
                               const std::function<void(int)>& callback) {
    auto call = [&](int id) {
        if (callback) callback(id);
    };
    // The name is checked before the class, so a taken name answers -1 even when the class key is
    // unknown too. The callback runs before this method returns.
    if (GetCharacterByName(character.Name)) {
        call(-1);
        return;
    }
    const ::Definitions::Class* characterClass = nullptr;
    // The row stores the numeric ID of the class, so the text key is resolved first. Missing
    // definitions end the same way as an unknown key.
    if (auto* document = App::Definitions())
        characterClass = document->Classes.Find(
            [&](const ::Definitions::Class& c) { return c.Key == character.CharacterClass; });
    if (!characterClass) {
        Log::Error("Error:no class \"{}\" for the new character {}", character.CharacterClass, character.Name);
        call(0);
        return;
    }
    // Taken once, so that both time values of the new row are equal.
    const std::string now = LocalNowText(true);
    // Facecolor, Hairtype and Haircolor are stored shifted by fixed offsets, while Facetype goes
    // in as it is. Code that reads the raw columns has to take the offsets off again.
    std::int64_t id = gateway->RequestInsert(
        Sql(S::InsertCharacter),
        {V(accountId), character.Name, V(characterClass->ID), V(character.Gender), V(character.Facetype),
         V(character.Facecolor + DatabaseRows::FacecolorOffset), V(character.Hairtype + DatabaseRows::HairtypeOffset),
         V(character.Haircolor + DatabaseRows::HaircolorOffset), V(character.ModifierCs), V(character.Experience),
         V(character.Level), V(character.Glory), V(character.Points), V(character.Power),
         V(character.StrengthCoefficient), V(character.Gift), V(character.NextGift), V(character.GiftTier),
         V(character.Strength), V(character.Intelligence), V(character.Constitution), V(character.WinsToday), now,
         now});
    call(static_cast<int>(id));
}

Database::Ptr<Models::Character> Database::GetCharacterByID(int id) {
    return gateway->Request<Models::Character>(Sql(S::CharacterById), {V(id)});
}

Database::Ptr<Models::Character> Database::GetCharacterByName(const std::string& name) {
    return gateway->Request<Models::Character>(Sql(S::CharacterByName), {name});
}

// Name, class and looks are not among the values, so changes to them are not saved here. VipEnds
// is, so after SetCharacterVIP the model must carry the new end too, or its next save puts the old
// one back.
void Database::SetCharacter(const Models::Character& c) {
    gateway->RequestUpdate(Sql(S::UpdateCharacter),
                           {V(c.Experience), V(c.ModifierCs), V(c.Level), V(c.Glory), V(c.Points), V(c.Power),
                            V(c.Gold), V(c.Crystal), V(c.StrengthCoefficient), V(c.Gift), V(c.NextGift),
                            V(c.GiftTier), V(c.Strength), V(c.Intelligence), V(c.Constitution), V(c.WinsToday),
                            V(c.LastBattleWin), FormatDateTime(c.LastLevelUp), V(c.VipEnds), V(c.ID)});
}

void Database::SaveAccount(Entites::Account& account) {
    if (auto character = account.CurrentCharacter())
        if (auto model = character->GetModel()) SetCharacter(*model);
}

bool Database::SetCharacterVIP(int characterId, int ends) {
    return gateway->Run(Sql(S::UpdateCharacterVip), {V(ends), V(characterId)});
}

// Characters are deleted through the web back end.
void Database::DeleteCharacter(int) {}

// ---- skills, statistics, achievements ----

Database::List<Models::SkillInfo> Database::GetCharacterSkills(int characterId) {
    return gateway->RequestList<Models::SkillInfo>(Sql(S::SkillsOfCharacter), {V(characterId)});
}

// The update serves a row that exists, the insert one that does not. For a skill the character
// never had, the update matches nothing and the insert adds it. The last two insert values repeat
// the skill and character for the missing-row test.
void Database::SetSkill(const Models::SkillInfo& skill, int characterId) {
    gateway->RequestUpdate(Sql(S::UpdateSkill), {V(skill.Slot), V(skill.Level), V(skill.Skill), V(characterId)});
    gateway->RequestUpdate(Sql(S::InsertSkillIfMissing), {V(skill.Slot), V(skill.Skill), V(characterId),
                                                          V(skill.Level), V(skill.Skill), V(characterId)});
}

void Database::ResetCharacterSkills(int characterId) {
    gateway->RequestDelete(Sql(S::DeleteSkills), {V(characterId)});
}

Database::List<Models::CharacterStatistic> Database::GetCharacterStatistics(int characterId) {
    return gateway->RequestList<Models::CharacterStatistic>(Sql(S::StatisticsOfCharacter), {V(characterId)});
}

void Database::CreateCharacterStatictic(const Models::CharacterStatistic& statistic, int characterId) {
    std::string key = statistic.Statitic ? statistic.Statitic->Key : std::string();
    gateway->RequestUpdate(Sql(S::InsertStatistic), {key, V(characterId), V(statistic.Value)});
}

// Runs an update with no insert behind it, unlike SetSkill, so CreateCharacterStatictic has to
// have made the row. Null entries are skipped, which lets SetCharacterStatictics pass its list on
// unfiltered.
void Database::SetCharacterStatictic(const Ptr<Models::CharacterStatistic>& statistic, int characterId) {
    if (!statistic) return;
    std::string key = statistic->Statitic ? statistic->Statitic->Key : std::string();
    gateway->RequestUpdate(Sql(S::UpdateStatistic), {V(statistic->Value), key, V(characterId)});
}

void Database::SetCharacterStatictics(const List<Models::CharacterStatistic>& statistics, int characterId) {
    for (const auto& statistic : statistics) SetCharacterStatictic(statistic, characterId);
}

// The result is never null: a character without achievements gives an object with an empty list.
Database::Ptr<Models::AchievementsProgress> Database::GetAchievements(int characterId) {
    auto progress = std::make_shared<Models::AchievementsProgress>();
    progress->OwnerID = characterId;
    progress->achievementsProgress =
        gateway->RequestList<Models::AchievementProgress>(Sql(S::AchievementsOfCharacter), {V(characterId)});
    return progress;
}

void Database::AddCharacterAchievemnt(int characterId, int achievementId) {
    gateway->RequestUpdate(Sql(S::InsertAchievement), {V(achievementId), V(characterId), V(0)});
}

void Database::SetAchievementProgress(const Models::AchievementProgress& achievement, int owner) {
    // Works only while Players knows the account and it has a current character. Otherwise the ID
    // stays 0 and the progress is dropped without a log line.
    auto* players = App::Manager<Players>();
    auto account = players ? players->GetAccount(owner) : nullptr;
    auto character = account ? account->CurrentCharacter() : nullptr;
    int characterId = character ? character->ID : 0;
    if (characterId == 0 || !achievement.achievement) return;
    int achievementId = achievement.achievement->ID;
    gateway->RequestUpdate(Sql(S::UpdateAchievement),
                           {V(achievement.LastLevelRewardTaken), V(achievementId), V(characterId)});
    gateway->RequestUpdate(Sql(S::InsertAchievementIfMissing), {V(achievementId), V(characterId),
                                                                V(achievement.LastLevelRewardTaken),
                                                                V(achievementId), V(characterId)});
}

void Database::ResetAchievementsProgress(int characterId) {
    gateway->RequestDelete(Sql(S::ResetAchievements), {V(characterId)});
}

// ---- items ----

void Database::SetItem(const Models::Property& item, std::function<void(const Models::Property&)> callback) {
    Log::Info("ITEMO: {} {} {}", item.ID, item.Index, item.Prototype);
    UpdateItemRequest request;
    request.Item = ItemBody(item);
    // callback is captured by value because the answer may arrive after the caller's own copy is
    // gone. It gets the property the back end sent, not the item passed in, so anything the back
    // end assigned must be read from there.
    App::Request<UpdateItemResponse>("item/update/", &request,
                                     std::function<void(UpdateItemResponse)>([callback](UpdateItemResponse answer) {
                                         if (callback) callback(answer.Data);
                                     }));
}

void Database::SetItem(const Models::Property& item, std::function<void(const Models::Property&)> callback,
                       std::function<void(const std::string&)> failure) {
    Log::Info("ITEMO: {} {} {}", item.ID, item.Index, item.Prototype);
    UpdateItemRequest request;
    request.Item = ItemBody(item);
    App::Request<UpdateItemResponse>(
        "item/update/", &request,
        std::function<void(UpdateItemResponse)>([callback](UpdateItemResponse answer) {
            if (callback) callback(answer.Data);
        }),
        std::move(failure));
}

void Database::ChangeItem(const Models::Property& item, const ItemChange& change,
                          std::function<void(const Models::Property&)> callback,
                          std::function<void(const std::string&)> failure) {
    Log::Info("ITEMO: {} {} {}", item.ID, item.Index, item.Prototype);
    UpdateItemRequest request;
    request.Item = ItemBody(item);
    // The change is added to an ordinary item body: for an amount of -3 the item goes out with
    // AmountChange -3 beside its other fields. The key ties calls together, so a retry reuses it
    // and an undo carries the key of the change it takes back.
    request.Item.AmountChange = change.amount;
    request.Item.ChangeKey = change.key;
    request.Item.UndoChange = change.undo;
    App::Request<UpdateItemResponse>(
        "item/update/", &request,
        std::function<void(UpdateItemResponse)>([callback](UpdateItemResponse answer) {
            if (callback) callback(answer.Data);
        }),
        std::move(failure));
}

void Database::DeleteEmptiedItem(int id) {
    Db::Result result;
    // The row goes first, because its statement is the one that tests the amount. An item refilled
    // in the meantime affects 0 rows and so keeps its bonuses; deleting those first would strip
    // it.
    if (gateway->Run(Sql(S::DeleteEmptiedItemRow), {V(id)}, {}, &result) && result.AffectedRows == 1)
        gateway->RequestDelete(Sql(S::DeleteItemBonuses), {V(id)});
}

void Database::GetCharacterInventory(int id, std::function<void(const std::vector<Models::Property>&)> callback) {
    Models::BaseRequest request(id);
    App::Request<InventoryResponse>("/characters/get_equip/", &request,
                                    std::function<void(InventoryResponse)>([callback](InventoryResponse answer) {
                                        if (callback) callback(answer.Data);
                                    }));
}

void Database::GetCharactersInventory(
    const std::vector<int>& ids,
    std::function<void(const Sys::Dictionary<int, std::vector<Models::Property>>&)> callback) {
    CharactersInventoryRequest request;
    // Joins the IDs with no trailing comma: {4, 8, 15} becomes "4,8,15". An empty list adds
    // nothing, and the request is still sent.
    for (std::size_t i = 0; i < ids.size(); ++i) request.data += (i ? "," : "") + std::to_string(ids[i]);
    App::Request<CharactersInventoryResponse>(
        "/characters/get_equips/", &request,
        std::function<void(CharactersInventoryResponse)>([callback](CharactersInventoryResponse answer) {
            if (callback) callback(answer.Data);
        }));
}


// Only adds: bonuses stored earlier are not cleared. item.ID must already be that of the stored
// row, so a new item goes through SetItem first.
void Database::SetItemBonuses(const Models::Property& item) {
    for (int bonus : item.Bonuses) gateway->RequestUpdate(Sql(S::InsertItemBonus), {V(item.ID), V(bonus)});
}

void Database::DeleteItem(int id) {
    // Bonuses go first, so that a stop between the two steps leaves an item without bonuses rather
    // than bonuses of an item that is gone.
    gateway->RequestDelete(Sql(S::DeleteItemBonuses), {V(id)});
    gateway->RequestDelete(Sql(S::DeleteItemRow), {V(id)});
}

Database::List<Models::Bonus> Database::GetItemBonuses(int id) {
    return gateway->RequestList<Models::Bonus>(Sql(S::ItemBonuses), {V(id)});
}

// ---- logs ----

void Database::SavePlayerLog(const std::string& characterName, const std::string& happens) {
    // Outside the headless server this returns before touching the gateway. The time stored is
    // local, while SaveAnalytics stores UTC, so the two cannot be compared directly.
    if (!Tools::IsHeadless()) return;
    gateway->RequestUpdate(Sql(S::InsertPlayerLog), {characterName, happens, LocalNowText()});
}

void Database::SaveAnalytics(const GlobalMessage& m) {
    gateway->RequestUpdate(Sql(S::InsertAnalytics),
                           {m.eventName, UtcNowText(), V(m.charClass), m.accID, V(m.charID), V(m.charLevel),
                            m.levelName, V(m.battleType), V(m.power), m.skillName, V(m.completeTime), m.skill1,
                            m.skill2, m.skill3, m.skill4, m.skill5, m.skill6, m.skill7, m.skill8, m.skill9, m.skill10,
                            m.skill11, m.skill12});
}

bool Database::RecordReceipt(const std::string& receiptHash, int characterId) {
    if (receiptHash.empty()) return false;
    Db::Result result;
    // The insert itself decides: the receipt is newly taken only when exactly one row was written.
    // Asking ReceiptUsed first and inserting afterwards would leave a gap in which two grants
    // could both pass.
    return gateway->Run(Sql(S::InsertReceipt), {receiptHash, V(characterId), UtcNowText()}, {}, &result) &&
           result.AffectedRows == 1;
}

bool Database::ReceiptUsed(const std::string& receiptHash) {
    bool used = false;
    // A failed lookup answers true, so a receipt whose state is unknown counts as spent and is not
    // granted a second time. One row is enough; its contents are not read.
    if (!gateway->Run(Sql(S::ReceiptByHash), {receiptHash}, [&](const Db::Row&) { used = true; })) return true;
    return used;
}

// Once the row is gone RecordReceipt accepts the same hash again, so call this only after the
// grant has been taken back.
void Database::ForgetReceipt(const std::string& receiptHash) {
    gateway->RequestDelete(Sql(S::DeleteReceipt), {receiptHash});
}

std::shared_ptr<CompactEquip> Database::EquipOf(const Models::Character& c) {
    auto equip = std::make_shared<CompactEquip>();
    // The looks are cut to one byte, so they must stay within 0 to 255: 256 would become 0. They
    // are the model's own values, without the offsets CreateCharacter adds for storage.
    equip->Gender = static_cast<std::uint8_t>(c.Gender);
    equip->Beardtype = static_cast<std::uint8_t>(c.Beardtype);
    equip->Facecolor = static_cast<std::uint8_t>(c.Facecolor);
    equip->Facetype = static_cast<std::uint8_t>(c.Facetype);
    equip->Haircolor = static_cast<std::uint8_t>(c.Haircolor);
    equip->Hairtype = static_cast<std::uint8_t>(c.Hairtype);
    equip->Tatoo = static_cast<std::uint8_t>(c.Tatoo);
    equip->level = c.Level;
    equip->powerAC = c.Power;
    return equip;
}

}  // namespace Managers

// Chat, friends and duel history.
#include "core/app.h"
#include "core/login_info_manager.h"
#include "core/models/character.h"
#include "core/models/compact_equip.h"
#include "core/players.h"
#include "core/server.h"
#include "matchmaking/friends.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/messages/friends.h"
#include "matchmaking/models/battle_result.h"
#include "persistence/database.h"
#include "persistence/models/chat_message.h"
#include "persistence/models/social.h"

#include <algorithm>
#include <set>

namespace Managers {

namespace {

using S = DatabaseStatement;
Db::Value V(int value) { return static_cast<std::int64_t>(value); }
Db::Value V(bool value) { return static_cast<std::int64_t>(value ? 1 : 0); }

}  // namespace

// ---- chat ----

std::int64_t Database::LogChatMessage(const Models::ChatMessage& m) {
    return gateway->RequestInsert(Sql(S::InsertChat),
                                  {V(m.IsHiddenForSender), V(m.IsHiddenForReciever), m.Message, m.Reciever, m.Sender,
                                   V(m.SenderAvatar), DatabaseRows::FormatDateTime(m.Datetime), V(m.Money),
                                   V(m.FromSystem)});
}

void Database::UpdateChatMessage(const Models::ChatMessage& m) {
    gateway->RequestUpdate(Sql(S::UpdateChat), {m.Message, m.Sender, V(m.SenderAvatar), m.Reciever,
                                                V(m.IsHiddenForSender), V(m.IsHiddenForReciever), V(m.ID)});
}

void Database::MarkTaken(int id) { gateway->RequestUpdate(Sql(S::MarkChatTaken), {V(id)}); }

int Database::ClaimNotice(const std::string& receiver, const std::function<bool(const std::string&)>& matches) {
    std::vector<std::pair<int, std::string>> notices;
    gateway->Run(Sql(S::UntakenNotices), {receiver}, [&](const Db::Row& row) {
        const auto* id = row.Find("id");
        const auto* text = row.Find("text");
        if (id && text) notices.emplace_back(std::atoi(Db::ToText(*id).c_str()), Db::ToText(*text));
    });
    for (const auto& [id, text] : notices) {
        if (!matches(text)) continue;
        Db::Result result;
        if (gateway->Run(Sql(S::ClaimNotice), {V(id)}, {}, &result) && result.AffectedRows == 1) return id;
    }
    return 0;
}

void Database::UnclaimNotice(int id) { gateway->RequestUpdate(Sql(S::UnclaimNotice), {V(id)}); }

bool Database::ClaimRatingReward(int rewardId, int characterId) {
    Db::Result result;
    return gateway->Run(Sql(S::InsertRatingRewardTaken), {V(rewardId), V(characterId)}, {}, &result) &&
           result.AffectedRows == 1;
}

void Database::UnclaimRatingReward(int rewardId) {
    gateway->RequestDelete(Sql(S::DeleteRatingRewardTaken), {V(rewardId)});
}

Database::List<Models::ChatMessage> Database::GetChatMessage(int id) {
    return ModifyChatMessages(gateway->RequestList<Models::ChatMessage>(Sql(S::ChatById), {V(id)}));
}

Database::List<Models::ChatMessage> Database::GetUnreadChatMessages(const std::string& person) {
    return ModifyChatMessages(gateway->RequestList<Models::ChatMessage>(Sql(S::PrivateChat), {person, person}));
}

Database::List<Models::ChatMessage> Database::GetUnreadChatMessagesLess(const std::string& person, int id) {
    return ModifyChatMessages(
        gateway->RequestList<Models::ChatMessage>(Sql(S::PrivateChatBelow), {person, person, V(id)}));
}

Database::List<Models::ChatMessage> Database::GetGeneralMessages() {
    return ModifyChatMessages(gateway->RequestList<Models::ChatMessage>(Sql(S::GeneralChat), {}));
}

Database::List<Models::ChatMessage> Database::GetGeneralMessagesLess(int id) {
    return ModifyChatMessages(gateway->RequestList<Models::ChatMessage>(Sql(S::GeneralChatBelow), {V(id)}));
}

int Database::GetUnreadChatMessagesCount(const Sys::DateTime& date, const std::string& person) {
    return gateway->RequestIntPar(Sql(S::UnreadChatCount), {DatabaseRows::FormatDateTime(date, true), person}, "c");
}

int Database::GetUnreadNotifyMessagesCount(const Sys::DateTime& date, const std::string& person) {
    return gateway->RequestIntPar(Sql(S::UnreadNotifyCount), {DatabaseRows::FormatDateTime(date, true), person}, "c");
}

int Database::GetUnreadGlobalChatMessagesCount(const Sys::DateTime& date) {
    return gateway->RequestIntPar(Sql(S::UnreadGlobalCount), {DatabaseRows::FormatDateTime(date, true)}, "c");
}

Database::List<Models::ChatMessage> Database::ModifyChatMessages(List<Models::ChatMessage> messages) {
    auto* lobby = App::Manager<MatchLobby>();
    for (auto& message : messages) {
        if (!message) continue;
        auto character = GetCharacterByName(message->Sender);
        if (!character) continue;
        message->Level = character->Level;
        message->Power = character->Power;
        if (message->Money != 0 && lobby) {
            auto protection = lobby->robDenyTimes.find(message->Sender);
            if (protection != lobby->robDenyTimes.end()) message->tmRob = protection->second;
        }
        message->charo = character;
        message->equipo = EquipOf(*character);
    }
    return messages;
}

// ---- friends ----

int Database::PlaceFriendRequest(int char1, int char2) {
    if (gateway->RequestExist(Sql(S::FriendRequestBetween), {V(char1), V(char2), V(char2), V(char1)}) != 0) return 0;
    std::int64_t id =
        gateway->RequestInsert(Sql(S::InsertFriendRequest), {V(char1), V(char2), DatabaseRows::UtcNowText()});
    return id != 0 ? 1 : 0;
}

void Database::DeclineFriendRequest(int char1, int char2) {
    gateway->RequestDelete(Sql(S::DeleteFriendRequests), {V(char1), V(char2), V(char2), V(char1)});
}

void Database::AcceptFriendRequest(int char1, int char2) {
    DeclineFriendRequest(char1, char2);
    int a = std::min(char1, char2);
    int b = std::max(char1, char2);
    int linked = gateway->RequestIntPar(Sql(S::CountFriendship), {V(a), V(b)}, "c");
    int friendsOfA = gateway->RequestIntPar(Sql(S::CountFriends), {V(a), V(a)}, "c");
    int friendsOfB = gateway->RequestIntPar(Sql(S::CountFriends), {V(b), V(b)}, "c");
    if (linked == 0 && friendsOfA < MAX_FRIENDS && friendsOfB < MAX_FRIENDS)
        gateway->RequestUpdate(Sql(S::InsertFriendship), {V(a), V(b), DatabaseRows::UtcNowText()});
    ChangeFriends(char1, char2, true);
}

void Database::DeleteFriend(int char1, int char2) {
    gateway->RequestDelete(Sql(S::DeleteFriendship), {V(std::min(char1, char2)), V(std::max(char1, char2))});
    ChangeFriends(char1, char2, false);
}

// Tells both sides their friend IDs; the other party is listed after an
// accept (even one the limit refused) and left out after a delete.
void Database::ChangeFriends(int char1, int char2, bool add) {
    auto idsOf = [&](int me, int other) {
        std::vector<int> ids;
        for (const auto& link : ListFriendList(me)) ids.push_back(link->user2_id);
        auto found = std::find(ids.begin(), ids.end(), other);
        if (add && found == ids.end()) ids.push_back(other);
        if (!add) ids.erase(std::remove(ids.begin(), ids.end(), other), ids.end());
        return ids;
    };
    std::vector<int> first = idsOf(char1, char2);
    std::vector<int> second = idsOf(char2, char1);
    Friends::SendList(char1, first);
    Friends::SendList(char2, second);
}

Database::List<Models::FriendRequest> Database::ListFriendList(int char1) {
    auto links = gateway->RequestList<Models::FriendRequest>(Sql(S::FriendsOf), {V(char1), V(char1)});
    for (auto& link : links)
        if (link->user1_id != char1) std::swap(link->user1_id, link->user2_id);
    return links;
}

Database::List<Models::FriendRequest> Database::ListFriendRequest(int char1) {
    return gateway->RequestList<Models::FriendRequest>(Sql(S::FriendRequestsBy), {V(char1)});
}

// ---- duel history ----

void Database::SaveBattleResult(int char1_id, const std::string& char1_name, int char2_id,
                                const std::string& char2_name, const std::string& char1_ava,
                                const std::string& char2_ava, int res, int char1_class, int char2_class,
                                int char1_power, int char2_power, int char1_level, int char2_level) {
    gateway->RequestUpdate(Sql(S::InsertBattle),
                           {V(char1_id), char1_name, V(char2_id), char2_name, char1_ava, char2_ava,
                            DatabaseRows::UtcNowText(), V(res), V(char1_class), V(char2_class), V(char1_power),
                            V(char2_power), V(char1_level), V(char2_level)});
}

void Database::UpdateBattleResultTry(int char1_id, int char2_id) {
    gateway->RequestUpdate(Sql(S::UpdateBattleTry), {V(char1_id), V(char2_id), V(char2_id), V(char1_id)});
}

void Database::UpdateBattleResultRes(int char1_id, int char2_id, int rs) {
    gateway->RequestUpdate(Sql(S::UpdateBattleRes), {V(rs), V(char1_id), V(char2_id), V(char2_id), V(char1_id)});
}

void Database::ClearRevanshes(int meId, int oppId) {
    gateway->RequestUpdate(Sql(S::ClearRevanshes), {V(meId), V(oppId), V(oppId), V(meId)});
}

Database::List<Models::BattleResult> Database::Grouped(DatabaseStatement statement, int meId, int oppId) {
    return gateway->RequestList<Models::BattleResult>(Sql(statement), {V(meId), V(oppId), V(oppId), V(meId)});
}

Database::List<Models::BattleResult> Database::RequestBattleLosesTo(int meId, int oppId) {
    return Grouped(S::BattleLosesTo, meId, oppId);
}

Database::List<Models::BattleResult> Database::RequestBattleWinsTo(int meId, int oppId) {
    return Grouped(S::BattleWinsTo, meId, oppId);
}

Database::List<Models::BattleResult> Database::RequestBattleResults2(int meId, int oppId) {
    return Grouped(S::BattleLosesTo, meId, oppId);
}

Database::List<Models::BattleResult> Database::RequestBattleResults(int meId) {
    auto rows = gateway->RequestList<Models::BattleResult>(Sql(S::BattleLosses), {V(meId), V(meId)});
    List<Models::BattleResult> kept;
    std::set<int> seen;
    for (auto& row : rows) {
        if (kept.size() >= 5) break;
        const bool meFirst = row->char1_id == meId;
        const int opponent = meFirst ? row->char2_id : row->char1_id;
        if (!seen.insert(opponent).second) continue;
        if (!meFirst) {
            std::swap(row->char1_id, row->char2_id);
            std::swap(row->char1_name, row->char2_name);
            std::swap(row->char1_ava, row->char2_ava);
            std::swap(row->char1_class, row->char2_class);
            std::swap(row->char1_power, row->char2_power);
            std::swap(row->char1_level, row->char2_level);
            row->res = 1 - row->res;
        }
        auto character = GetCharacterByID(opponent);
        if (!character) continue;
        row->equipo = EquipOf(*character);
        kept.push_back(row);
    }
    return kept;
}

}  // namespace Managers

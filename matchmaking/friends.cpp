// Friend requests, answers and lists, over the rows Managers::Database
// keeps; names become IDs through the login-information cache.

#include "matchmaking/friends.h"
#include "pve/pve.h"

#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/entities/player.h"
#include "core/login_info_manager.h"
#include "core/players.h"
#include "core/server.h"
#include "matchmaking/chat.h"
#include "matchmaking/messages/chat.h"
#include "matchmaking/messages/friends.h"
#include "persistence/database.h"
#include "persistence/models/social.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace Friends {

namespace {

// Matches by character ID and can return several connections; empty when the character is not
// signed in.
std::vector<Net::ConnectionPtr> PlayersOf(int character) {
    std::vector<Net::ConnectionPtr> found;
    auto* players = App::Manager<Managers::Players>();
    if (!players) return found;
    for (const auto& player : players->All()) {
        auto current = player && player->Account ? player->Account->CurrentCharacter() : nullptr;
        if (current && current->ID == character) found.push_back(player->Connection);
    }
    return found;
}

// Does nothing for an offline character, since PlayersOf then returns no connection.
void Send(int character, const UpdateFriendsEvent& event) {
    auto* server = App::Server();
    if (!server) return;
    for (const auto& connection : PlayersOf(character)) server->Send(connection, event);
}

// -1 for a name that no character bears.
int IdOf(const std::string& name) {
    auto* cache = App::Manager<Managers::LoginInfoManager>();
    return cache ? cache->GetID(name).value_or(-1) : -1;
}

// Per character: the latest list asked for. Equipment answers can come back
// out of order; an older one must not replace a newer list on the client.
std::map<int, std::uint64_t>& Latest() {
    // The number grows with each list asked for and is compared for equality when an answer
    // arrives.
    static std::map<int, std::uint64_t> latest;
    return latest;
}

}  // namespace

void SendList(int character, const std::vector<int>& ids) {
    auto* players = App::Manager<Managers::Players>();
    if (!players || PlayersOf(character).empty()) return;
    // Counted before the empty case below, so an empty list also outdates an answer still on its
    // way. If requests 4 and 5 are both open, the answer to 4 finds 5 here and is dropped.
    const std::uint64_t asked = ++Latest()[character];
    if (ids.empty()) {
        // An empty list is sent too, so that a client whose last friend is gone does not keep
        // showing the old one.
        Send(character, UpdateFriendsEvent());
        return;
    }
    // The IDs are captured by value because the answer may come after the caller's vector is gone.
    players->GetEquip(ids, [character, ids, asked](const Sys::Dictionary<int, std::shared_ptr<CompactEquip>>& map) {
        if (Latest()[character] != asked) return;
        auto* info = App::Manager<Managers::LoginInfoManager>();
        std::vector<std::shared_ptr<CompactEquip>> friends;
        for (int id : ids) {
            const auto* entry = map.Find(id);
            // IDs without an equipment entry are left out, so the list can be shorter than `ids`;
            // the others keep the order of `ids`.
            if (!entry || !*entry) continue;
            (*entry)->charid = id;
            if (info) (*entry)->lastlogin = info->GetLastLogin(id);
            friends.push_back(*entry);
        }
        Send(character, UpdateFriendsEvent(std::move(friends)));
    });
}

}  // namespace Friends

void FriendsCommand::Execute(const Net::ConnectionPtr& connection) {
    // Town operations go to the PvE manager with the bare connection; none of the checks below
    // apply to them.
    if (type == 4 || type == 5 || type == 7) {
        if (auto* pve = App::Manager<Managers::PvE>()) pve->TownOperation(connection, type, townName);
        return;
    }
    auto sender = Chat::Find(connection);
    auto* db = App::Manager<Managers::Database>();
    if (!sender.character || !db) return;
    const int me = sender.character->ID;
    switch (type) {
    case 0: {
        if (subtype != 0) return;
        const int other = Friends::IdOf(char2);
        if (other < 0 || other == me) return;
        // The note is a chat message of the sender's: it shares its limit.
        if (!Chat::TakeAllowance(me)) return;
        // Zero ends the request without a note; the token taken above is spent all the same.
        if (db->PlaceFriendRequest(me, other) == 0) return;
        // The request row stays in place; only the chat note is held back, for 12 seconds with the
        // built-in limits. Without this, asking and taking back in turn would fill the other
        // player's chat.
        if (Chat::NoteHeld(me, other)) {
            Log::Warning("FRIENDS: character {} asks {} again right after taking it back; no new note", me, other);
            return;
        }
        // -1 keeps the text from being taken for a town notice, and `false` skips the limits
        // because the token was taken above.
        SendChatCommand::Write(connection, char2, "Запрос в друзья#friend", -1, false);
        return;
    }
    case 1: {
        const int other = Friends::IdOf(char2);
        if (other < 0) return;
        const auto requests = db->ListFriendRequest(other);
        // Accepting needs a request that the other character really addressed to this one; the
        // client's word alone creates no friendship.
        const bool asked = std::any_of(requests.begin(), requests.end(),
                                       [me](const auto& r) { return r && r->user2_id == me; });
        if (asked && other != me) db->AcceptFriendRequest(me, other);
        // Done even when no request stands any more, so an outdated note can still be put away.
        Chat::MarkTaken(sender, msgId);
        return;
    }
    case 2: {
        const int other = Friends::IdOf(char2);
        if (other >= 0) {
            // Read before the decline below changes the rows. A hold begins only if this character
            // had asked the other; turning down somebody else's request starts none.
            const auto mine = db->ListFriendRequest(me);
            if (std::any_of(mine.begin(), mine.end(), [other](const auto& r) { return r && r->user2_id == other; }))
                Chat::Withdraw(me, other);
            db->DeclineFriendRequest(me, other);
        }
        Chat::MarkTaken(sender, msgId);
        return;
    }
    case 3: {
        const int other = Friends::IdOf(char2);
        // An unknown name gives -1 and is ignored, as is the character's own.
        if (other >= 0 && other != me) db->DeleteFriend(me, other);
        return;
    }
    case 6:
        Chat::MarkTaken(sender, msgId);
        return;
    default:
        return;
    }
}

void ListFriendsCommand::Execute(const Net::ConnectionPtr& connection) {
    auto sender = Chat::Find(connection);
    auto* db = App::Manager<Managers::Database>();
    if (!sender.character || !db) return;
    std::vector<int> ids;
    for (const auto& link : db->ListFriendList(sender.character->ID))
        if (link) ids.push_back(link->user2_id);
    Friends::SendList(sender.character->ID, ids);
}

// ---- client half ----

void UpdateFriendsEvent::SortByLastLogin(std::vector<std::shared_ptr<CompactEquip>>& list) {
    // The latest login comes first, null entries go last, and equal times keep their order.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        if (!a || !b) return static_cast<bool>(a) && !b;
        return a->lastlogin.Ticks > b->lastlogin.Ticks;
    });
}

/*
 * Keeps the map progress of signed-in characters on the server and finds the map-level runs that
 * accounts and battles belong to. CreateHolder requests the stored progress, ResponceHandler turns
 * the answer into a holder, and UpdateMap rebuilds its slots, saves it and sends the locations to
 * the player. StoreHolder parks a holder in awaitingHolders, and RestoreHolder brings it back
 * after giving the account's place in its runs the new connection. Lookups by account and
 * character search only the active list, so a holder must be there before UpdateMap or SaveHolder
 * can act on it.
 */
#include "pve/pve.h"

#include "battle/battles.h"
#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/messages/progression.h"
#include "core/players.h"
#include "core/server.h"
#include "economy/statistics.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/requests.h"
#include "platform/net/connection.h"
#include "platform/log/log.h"
#include "pve/messages/map.h"
#include "pve/models/room_interactable_object.h"

#include <algorithm>

namespace Managers {

namespace {

// Matches on both IDs, since one account may have several characters, and passes over null
// entries.
auto Of(int acc, int chr) {
    return [acc, chr](const PvE::Holder& h) { return h && h->Account == acc && h->Character == chr; };
}

// Moves the holder of the pair, when there is one, from one list to the other.
void Move(std::vector<PvE::Holder>& from, std::vector<PvE::Holder>& to, int acc, int chr) {
    auto found = std::find_if(from.begin(), from.end(), Of(acc, chr));
    if (found == from.end()) return;
    // The pointer is copied before the erase, which invalidates found. The two lists must be
    // different ones, because push_back may reallocate the list that found points into.
    to.push_back(*found);
    from.erase(found);
}

// A player without a connection counts as offline and gives null, so callers can send to the
// result's Connection after a single check.
std::shared_ptr<Entites::Player> Online(int accountId) {
    auto* players = App::Manager<Players>();
    auto player = players ? players->GetPlayer(accountId) : nullptr;
    return player && player->Connection ? player : nullptr;
}

std::shared_ptr<Models::LocationSlot> Slot(int id) {
    auto slot = std::make_shared<Models::LocationSlot>();
    slot->ID = id;
    return slot;
}

}  // namespace

PvE::PvE()
    : locationBridge{{15, 2}, {39, 11}, {24, 10}, {12, 9}, {34, 8}, {28, 7},
                     {36, 6}, {7, 5},   {19, 4},  {26, 3}, {29, 1}} {}

// Only the run's owner is compared, through the character currently selected, so an ally's
// character ID finds nothing. Triggers that are marked Unactive or have an Amount of 0 do not
// count.
bool PvE::HasActiveTrigger(int ownerCharacterId, ::BattleTriggerType type) const {
    for (const auto& level : levels) {
        if (!level || !level->Owner || !level->CurrentRoom) continue;
        auto current = level->Owner->CurrentCharacter();
        if (!current || current->ID != ownerCharacterId) continue;
        for (const auto& trigger : level->CurrentRoom->Triggers)
            if (trigger && !trigger->Unactive && trigger->Definition.Type == type && trigger->Definition.Amount != 0)
                return true;
    }
    return false;
}

void PvE::Uninit() {
    holders.clear();
    levels.clear();
    awaitingHolders.clear();
    curQueryRooms.clear();
    chapterClaims.clear();
}

// ---- holders ----

void PvE::CreateHolder(const AccountPtr& acc, const CharacterPtr& chr) {
    if (!acc || !chr) return;
    // The old holder goes before the request is made, so GetQuest gives null for this pair until
    // the answer has been handled.
    RemoveHolder(acc->ID, chr->ID);
    auto current = acc->CurrentCharacter();
    if (!Online(acc->ID) || !current) return;
    Models::QuestsResponse body;
    body.ID = current->ID;
    // The answer arrives frames later: the account or character may be gone.
    std::weak_ptr<Entites::Account> weakAcc = acc;
    std::weak_ptr<Entites::Character> weakChr = chr;
    App::Request<Models::QuestsResponse>("pveprogress/get/", &body, [weakAcc, weakChr](Models::QuestsResponse answer) {
        auto acc = weakAcc.lock();
        auto chr = weakChr.lock();
        auto* pve = App::Manager<PvE>();
        if (acc && chr && pve) pve->ResponceHandler(std::move(answer), acc, chr);
    });
}

void PvE::ResponceHandler(Models::QuestsResponse responce, const AccountPtr& acc, const CharacterPtr& chr) {
    auto current = acc ? acc->CurrentCharacter() : nullptr;
    if (!current || !chr) return;
    // Started first: its answer finds the holder later.
    AppController::Run(GetRegionsProgress(acc->ID, chr->ID));
    auto holder = std::make_shared<Models::QuestsHolder>();
    holder->Account = acc->ID;
    holder->Character = current->ID;
    holder->Locations = std::move(responce.Locations);
    if (!Online(acc->ID)) return;
    // An empty list is treated like an absent one: the character gets the opening locations from
    // the definitions, each with three slots numbered 1 to 3 and no assigned quests.
    if (!holder->Locations || holder->Locations->empty()) {
        // Puts an empty vector into the optional, which push_back below needs when the answer held
        // no list. Without definitions the holder is left with an empty list rather than none.
        holder->Locations.emplace();
        if (const auto* definitions = App::Definitions())
            for (const auto& row : definitions->MapOpeningLocations) {
                Models::Location location;
                location.ID = row.ID;
                location.AssignedQuests.clear();
                location.Slot1 = Slot(1);
                location.Slot2 = Slot(2);
                location.Slot3 = Slot(3);
                holder->Locations->push_back(std::move(location));
            }
    }
    // Two answers in flight for one pair must not leave two holders.
    std::erase_if(holders, Of(holder->Account, holder->Character));
    // The holder has to be in the list before UpdateMap, which looks it up again by its IDs. That
    // call also saves, so freshly made opening locations are sent to storage at once.
    holders.push_back(holder);
    UpdateMap(acc, chr, false);
}

void PvE::SaveHolder(const AccountPtr& acc, const CharacterPtr& chr) {
    if (!acc || !chr) return;
    auto found = std::find_if(holders.begin(), holders.end(), Of(acc->ID, chr->ID));
    auto current = acc->CurrentCharacter();
    if (found == holders.end() || !current) return;
    // While a purchase is being stored, the request is only noted. SaveWanted is a flag, so
    // several requests in that time leave a single one pending.
    if ((*found)->Buying) {
        (*found)->SaveWanted = true;
        return;
    }
    Models::QuestsResponse body;
    body.ID = current->ID;
    // Every save sends the whole list of locations, not just what changed.
    body.Locations = (*found)->Locations;
    App::Request<std::string>("pveprogress/set/", &body, std::function<void(std::string)>());
}

// Once parked, the holder is no longer found by GetQuest, SaveHolder or UpdateMap. Nothing happens
// when the pair has no active holder.
void PvE::StoreHolder(int accId, int chId) { Move(holders, awaitingHolders, accId, chId); }

void PvE::RestoreHolder(int accId, int chId, const Net::ConnectionPtr& connection) {
    std::vector<std::shared_ptr<Entites::Proxy>> proxies;
    if (auto* battles = App::Manager<Battles>())
        for (const auto& p : battles->Proxies)
            if (p && p->Account && p->Account->ID == accId) proxies.push_back(p);
    if (proxies.size() > 1) Log::Info("DEBUG RECONNECT: error!!!! has more then 1 proxies");
    if (!proxies.empty()) {
        const auto& proxy = proxies.front();
        auto name = [](const Net::ConnectionPtr& c) { return c ? c->ToString() : std::string("null"); };
        // A run's place is matched by proxy identity, not by account ID, and takes the new
        // connection only if it already had one; an unused ally place stays empty.
        for (const auto& run : levels) {
            if (!run) continue;
            Log::Info("DEBUG RECONNECT: find level");
            if (run->Connection && run->Proxy == proxy) {
                Log::Info("DEBUG RECONNECT: conn{}", name(run->Connection));
                run->Connection = connection;
            }
            if (run->Connection1 && run->Proxy1 == proxy) {
                Log::Info("DEBUG RECONNECT: conn1{}", name(run->Connection1));
                run->Connection1 = connection;
            }
            if (run->Connection2 && run->Proxy2 == proxy) {
                Log::Info("DEBUG RECONNECT: conn1{}", name(run->Connection2));
                run->Connection2 = connection;
            }
        }
    }
    // This runs whether or not the account had a proxy, so a character that was not in a battle
    // gets its progress back too.
    Move(awaitingHolders, holders, accId, chId);
}

// Puts a newly made proxy into the account's place in its run, provided that the proxy's battle is
// the one being fought in the run's current room.
void PvE::TakeProxy(const std::shared_ptr<Entites::Proxy>& proxy) {
    if (!proxy || !proxy->Account) return;
    const int acc = proxy->Account->ID;
    auto run = GetProgressAny(acc);
    auto battle = proxy->Battle.lock();
    // The null check on battle must precede the comparison: two expired weak pointers both lock to
    // null and would otherwise pass as the same battle.
    if (!run || !run->CurrentRoom || !battle || run->CurrentRoom->Battle.lock() != battle) return;
    // Only the run's own connection selecting again: a player back on a new
    // connection with a run left from before is not in its room, and the run
    // finishes on its old one.
    const auto slot = run->SlotOf(acc);
    // The slot holds pointers to the run's own members, so assigning through it changes the run
    // itself.
    if (*slot.connection == proxy->Connection) *slot.proxy = proxy;
}

void PvE::RemoveHolder(int acc, int chr) {
    auto found = std::find_if(holders.begin(), holders.end(), Of(acc, chr));
    if (found != holders.end()) holders.erase(found);
}

// Clears both lists for every character of the account, whereas RemoveHolder takes one pair out of
// the active list and leaves a parked holder alone.
void PvE::RemoveAccountHolders(int acc) {
    auto ofAccount = [acc](const Holder& h) { return h && h->Account == acc; };
    std::erase_if(holders, ofAccount);
    std::erase_if(awaitingHolders, ofAccount);
}

PvE::Holder PvE::GetQuest(int acc, int chr) const {
    auto found = std::find_if(holders.begin(), holders.end(), Of(acc, chr));
    return found == holders.end() ? nullptr : *found;
}

PvE::Holder PvE::GetQuest(const AccountPtr& acc, const CharacterPtr& chr) const {
    return acc && chr ? GetQuest(acc->ID, chr->ID) : nullptr;
}

// Empties the quests but keeps the locations, so what the character has opened or bought stays.
// UpdateMap then rebuilds the slots, saves the result and sends it to the player.
void PvE::ResetAllProgress(const Net::ConnectionPtr&, const AccountPtr& acc, const CharacterPtr& chr) {
    auto holder = GetQuest(acc, chr);
    if (!holder || !holder->Locations) return;
    for (auto& location : *holder->Locations) {
        location.CurrentDaily = nullptr;
        // The loop goes over the addresses of the slot members, and a location may lack some of
        // its slots, hence the null check.
        for (auto* slot : {&location.Slot1, &location.Slot2, &location.Slot3})
            if (*slot) (*slot)->CurrentQuest = nullptr;
        location.AssignedQuests.clear();
    }
    UpdateMap(acc, chr, false);
}

void PvE::UpdateMap(const AccountPtr& acc, const CharacterPtr& chr, bool) {
    if (!acc || !chr) {
        Log::Info("CODDING ERROR: acc nulls");
        Log::Info("CODDING ERROR: char nulls");
        return;
    }
    auto holder = GetQuest(acc, chr);
    if (!holder) return;
    auto player = Online(acc->ID);
    if (holder->Locations)
        for (auto& location : *holder->Locations) RebuildSlots(*holder, location);
    // Saving comes after the rebuild, so the stored and the sent slots agree, and before the
    // player check, so progress is saved for an offline player as well.
    SaveHolder(acc, chr);
    if (!player) return;
    auto* server = App::Server();
    if (!server) return;
    if (holder->Locations)
        for (const auto& location : *holder->Locations) {
            SetMapLocationEvent event;
            event.ID = location.ID;
            // The event gets its own copy of the location, because the original lives by value in
            // the holder's list and cannot be shared.
            event.loco = std::make_shared<Models::Location>(location);
            server->Send(player->Connection, event);
        }
    auto* statistics = App::Manager<Statistics>();
    UnlockContentEvent unlock;
    // The content is locked while G1 is below 8: a value of 7 sends 1 and a value of 8 sends 0.
    // Without the statistics manager it is sent as unlocked.
    unlock.locked = statistics && statistics->GetStatitic(acc->ID, chr->ID, "G1") < 8 ? 1 : 0;
    server->Send(player->Connection, unlock);
}

void PvE::HandleClearLevel(const Net::ConnectionPtr&, const AccountPtr& acc) {
    if (!acc) return;
    using Member = AccountPtr MapLevelProgress::*;
    std::shared_ptr<MapLevelProgress> run;
    // All runs are searched for the account as owner first, then as first and second ally. A run
    // it owns therefore wins over one it joined, even if the joined run comes earlier in levels;
    // GetProgressAny takes the first in list order instead.
    for (Member member : {&MapLevelProgress::Owner, &MapLevelProgress::Acc1, &MapLevelProgress::Acc2}) {
        auto found = std::find_if(levels.begin(), levels.end(), [&](const auto& level) {
            return level && level.get()->*member && (level.get()->*member)->ID == acc->ID;
        });
        if (found != levels.end()) {
            run = *found;
            break;
        }
    }
    if (!run) return;
    // The deaths end the run as lost through its room.
    for (const auto* handle : {&run->Avatar, &run->Ally1, &run->Ally2})
        if (auto unit = handle->lock()) unit->ForceDeath();
    if (auto* battles = App::Manager<Battles>())
        std::erase_if(battles->Proxies,
                      [&](const auto& p) { return p && p->Account && p->Account->Name == acc->Name; });
}

// ---- run lookups ----

std::shared_ptr<PvE::MapLevelProgress> PvE::GetProgress(int acc) const {
    // Finds only runs the account owns; for an ally this gives null, and GetProgressAny is the
    // lookup that covers all members.
    for (const auto& level : levels)
        if (level && level->Owner && level->Owner->ID == acc) return level;
    return nullptr;
}

std::shared_ptr<PvE::MapLevelProgress> PvE::GetProgressAny(int acc) const {
    for (const auto& level : levels)
        if (level && level->Has(acc)) return level;
    return nullptr;
}

const PvE::Rooms* PvE::GetCurrentRoom(const Models::Battle& battle) const {
    // By identity: the room battles of many runs may share an ID.
    for (const auto& level : levels) {
        if (!level || !level->CurrentRoom) continue;
        // A room whose battle has already gone locks to null, which never equals the address of a
        // live battle. The returned pointer leads into the run itself and is valid only as long as
        // that run exists.
        if (level->CurrentRoom->Battle.lock().get() == &battle) return &level->rooms;
    }
    return nullptr;
}

}  // namespace Managers

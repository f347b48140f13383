/*
 * Groups characters through two maps, one from character to party ID and one from party ID to a
 * shared member list. Most calls enter through GetMyPartyList, which prunes the list and makes a
 * party of one where none is left, so even a lookup can change the maps. An invited character
 * joins the list at once with state 0; accepting raises it to 1, and Tick removes it when the wait
 * runs out. The same state field later carries battle votes. Whoever takes a mapping away notes
 * the old party in left_, from which Tick deletes dead records.
 */
#include "matchmaking/parties.h"

#include "battle/battles.h"
#include "battle/entities/proxy.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/models/character.h"
#include "core/players.h"
#include "core/server.h"
#include "economy/statistics.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/matchmaker.h"
#include "matchmaking/messages/arena.h"
#include "matchmaking/messages/party.h"
#include "matchmaking/tournament_lobby.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/loop/engine.h"
#include "platform/loop/wall_clock.h"
#include "platform/random/random.h"
#include "pve/pve.h"

#include <algorithm>

namespace Managers {

namespace {

// Gives -1 for a missing account or character, so CanInvite can compare owners without null tests.
int CurrentId(const std::shared_ptr<Entites::Account>& account) {
    auto character = account ? account->CurrentCharacter() : nullptr;
    return character ? character->ID : -1;
}

bool Holds(const Matchmaker::Queue& queue, const Net::ConnectionPtr& connection) {
    return std::find(queue.begin(), queue.end(), connection) != queue.end();
}

}  // namespace

void Parties::Uninit() {
    left_.clear();
    parties.clear();
    playerMapParties.clear();
    inviteTimes.clear();
    partTimes.clear();
}

std::string Parties::GetRandomString(int minCharAmount, int maxCharAmount) {
    auto& random = Random::Shared();
    // With (10, 10) the length is 10 and no draw is spent on it; a maximum below the minimum also
    // gives the minimum.
    int length = maxCharAmount > minCharAmount ? random.Range(minCharAmount, maxCharAmount) : minCharAmount;
    std::string text;
    for (int i = 0; i < length; ++i)
        text += glyphs[static_cast<std::size_t>(random.Range(0, static_cast<int>(glyphs.size())))];
    return text;
}

// The order of the pair matters: (1, 2) gives 3 * 4 / 2 + 2 = 8, while (2, 1) gives 6 + 1 = 7, so
// each direction has its own cooldown. Once large IDs wrap, different pairs can share a key.
std::int32_t Parties::GetHash(std::int32_t one, std::int32_t two) {
    // Unsigned arithmetic wraps where the signed form would overflow; the
    // halving is of the wrapped 32-bit product, as the signed form gives.
    const auto sum = static_cast<std::uint32_t>(one) + static_cast<std::uint32_t>(two);
    const auto product = static_cast<std::int32_t>(sum * (sum + 1u));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(two) + static_cast<std::uint32_t>(product / 2));
}

// Looks only, without pruning or creating. Null means either no mapping or a mapping whose record
// is gone.
Parties::PartyPtr Parties::Find(int charID) const {
    auto mapped = playerMapParties.find(charID);
    if (mapped == playerMapParties.end()) return nullptr;
    auto party = parties.find(mapped->second);
    return party != parties.end() ? party->second : nullptr;
}

// Never returns null. An offline charID is pruned like any other member and then gets a new party,
// so each call for it yields a new party ID.
Parties::PartyPtr Parties::GetMyPartyList(int charID) {
    auto* players = App::Manager<Players>();
    if (auto party = Find(charID)) {
        // From the last position to the first, so every offline member and
        // only they leave.
        for (std::size_t i = party->size(); i-- > 0;) {
            const auto& member = (*party)[i];
            const int id = member && member->charo ? member->charo->ID : -1;
            if (players && players->GetAccountByCharacter(id) != -1) continue;
            if (auto mapped = playerMapParties.find(id); mapped != playerMapParties.end()) {
                // Noted before the mapping goes, since Tick examines no other parties.
                left_.insert(mapped->second);
                playerMapParties.erase(mapped);
            }
            party->erase(party->begin() + static_cast<std::ptrdiff_t>(i));
        }
        // Fails when the pruning removed charID itself; a new party is then made below.
        if (playerMapParties.contains(charID)) return party;
    }
    const std::string id = GetRandomString(10, 10);
    auto* database = App::Manager<Database>();
    auto member = std::make_shared<Models::PartyChar>();
    // The database is asked first, then Players; failing both, a blank character with just the ID
    // stands in, so charo is set in every new party.
    member->charo = database ? database->GetCharacterByID(charID) : nullptr;
    if (!member->charo && players) member->charo = players->GetCharacter(charID);
    if (!member->charo) {
        member->charo = std::make_shared<Models::Character>();
        member->charo->ID = charID;
    }
    member->state = 1;
    auto party = std::make_shared<Party>(Party{member});
    playerMapParties[charID] = id;
    parties[id] = party;
    return party;
}

Parties::Party Parties::GetMyParty(int charID) { return *GetMyPartyList(charID); }

std::string Parties::GetPartyIndex(int who) {
    // Makes sure a mapping exists, so the lookup below does not insert an empty ID.
    GetMyPartyList(who);
    return playerMapParties[who];
}

int Parties::GetPartyAverage(int charID) {
    const auto party = GetMyPartyList(charID);
    if (party->empty()) return 0;
    long long sum = 0;
    for (const auto& member : *party)
        if (member && member->charo) sum += member->charo->StrengthCoefficient;
    // Strengths 100 and 151 give 251 / 2 = 125. A member without a character adds nothing to the
    // sum but still counts in the divisor.
    return static_cast<int>(sum / static_cast<long long>(party->size()));
}

std::vector<Net::ConnectionPtr> Parties::GetPartyConnections(int who) {
    std::vector<Net::ConnectionPtr> connections;
    auto* players = App::Manager<Players>();
    if (!players) return connections;
    // The returned pointer is a temporary; the list lives through the loop because parties holds
    // it too.
    for (const auto& member : *GetMyPartyList(who))
        if (member && member->charo)
            if (auto connection = players->GetConnectionByCharID(member->charo->ID))
                connections.push_back(std::move(connection));
    return connections;
}

// Does not prune, so members who went offline since the last pruning still count.
bool Parties::InBigParty(int charID) const {
    auto party = Find(charID);
    return party && party->size() > 1;
}

// Reads the time CanInvite stored for this direction of the pair and leaves it unchanged.
bool Parties::InvitedRecently(int who, int whom) const {
    auto found = inviteTimes.find(GetHash(who, whom));
    return found != inviteTimes.end() && WallClock::UtcNow() - found->second < InviteCooldown;
}

int Parties::MaxPartySize() {
    constexpr int LargestSide = 3;
    if (const auto* document = App::Definitions())
        for (const auto& row : document->Configs)
            if (row.Code == "max_party_size") return row.Int() > 0 ? row.Int() : LargestSide;
    return LargestSide;
}

bool Parties::IsFull(int charID) {
    return static_cast<int>(GetMyPartyList(charID)->size()) >= MaxPartySize();
}

// Does not check whether whom already belongs to a larger party; that is CanInvite's part, so it
// has to be asked first.
void Parties::InviteToParty(int who, int whom) {
    auto party = GetMyPartyList(who);
    if (static_cast<int>(party->size()) >= MaxPartySize()) return;
    auto* players = App::Manager<Players>();
    auto member = std::make_shared<Models::PartyChar>();
    member->charo = players ? players->GetCharacter(whom) : nullptr;
    if (!member->charo) return;
    // State 0 makes the party pending, which starts the expiry in Tick.
    member->state = 0;
    party->push_back(member);
    // The invited character is mapped to the new party before it accepts. Its former party is
    // noted here so that Tick can drop the record.
    if (auto old = playerMapParties.find(whom); old != playerMapParties.end()) left_.insert(old->second);
    playerMapParties[whom] = playerMapParties[who];
}

// Leaving state 0 is what stops the expiry. A vote already cast is reset to 1 as well.
void Parties::AcceptParty(int who) {
    if (auto party = Find(who))
        for (const auto& member : *party)
            if (member && member->charo && member->charo->ID == who) member->state = 1;
}

void Parties::DeclineParty(int who) {
    // Erases from the shared list, so everybody holding it sees the member go. A party of one
    // keeps its list and only loses its mapping below.
    if (auto party = Find(who); party && party->size() > 1)
        std::erase_if(*party, [who](const Member& m) { return !m || !m->charo || m->charo->ID == who; });
    if (auto old = playerMapParties.find(who); old != playerMapParties.end()) {
        left_.insert(old->second);
        playerMapParties.erase(old);
    }
    // With the mapping gone, this creates a new party of one.
    GetMyPartyList(who);
}

void Parties::KickFromParty(int who) {
    // Fetched before DeclineParty, which maps who to a new party; SendParty needs the old list.
    auto party = GetMyPartyList(who);
    DeclineParty(who);
    SendParty(*party, false, -1);
}

void Parties::CancelSearch(int who) {
    auto party = Find(who);
    auto* players = App::Manager<Players>();
    auto* server = App::Server();
    if (!party || !players || !server) return;
    // The one who cancelled is left out; just the other members are told.
    for (const auto& member : *party)
        if (member && member->charo && member->charo->ID != who)
            server->Send(players->GetConnectionByCharID(member->charo->ID), CancelSearchEvent());
}

// Casting the same vote twice withdraws it. In a party of two, A voting 3 gets 3 back; B voting 3
// then completes the party, both are sent GoBattleEvent(3), and B's call returns -1. Had A voted 3
// again instead, its state would be 1 and the result 1.
std::int16_t Parties::AcceptBattleParty(int who, std::int16_t state) {
    // Prunes offline members first, whose missing votes would otherwise block the start.
    GetPartyIndex(who);
    auto party = Find(who);
    if (!party) return state;
    std::int16_t result = state;
    for (const auto& member : *party) {
        if (!member || !member->charo || member->charo->ID != who) continue;
        if (member->state == state) {
            member->state = 1;
            result = 1;
        } else {
            member->state = state;
        }
    }
    // A pending invitation (0) holds the battle back just as a member without a vote (1) does.
    const bool agreed =
        std::all_of(party->begin(), party->end(), [state](const Member& m) { return m && m->state == state; });
    if (!agreed) return result;
    auto* players = App::Manager<Players>();
    auto* server = App::Server();
    for (const auto& member : *party) {
        if (players && server) server->Send(players->GetConnectionByCharID(member->charo->ID), GoBattleEvent(state));
        // The votes are used up, so the next battle needs new ones.
        member->state = 1;
    }
    return -1;
}

// The first refusal found is returned, and subreason has meaning only with 3: it may already be
// set when 4 is returned. This is no pure query, since an answer of 0 starts the pair's cooldown.
std::int16_t Parties::CanInvite(int who, int whom, int& subreason) {
    subreason = -1;
    GetMyPartyList(who);
    if (GetMyPartyList(whom)->size() > 1) return 2;
    // Ownerless runs are the PvE manager's to take apart; here they only
    // do not count.
    bool busy = false;
    if (auto* battles = App::Manager<Battles>())
        for (const auto& proxy : battles->Proxies)
            if (proxy && CurrentId(proxy->Account) == whom) {
                subreason = 1;
                busy = true;
            }
    if (auto* pve = App::Manager<PvE>())
        for (const auto& level : pve->levels)
            if (level && level->Owner && CurrentId(level->Owner) == whom) {
                // Replaces a 1 from the battle check, so a PvE run takes precedence.
                subreason = 2;
                busy = true;
            }
    auto* players = App::Manager<Players>();
    const int account = players ? players->GetAccountByCharacter(whom) : -1;
    // The step is checked only for a character that is signed in.
    if (auto* statistics = App::Manager<Statistics>(); statistics && account != -1)
        if (statistics->GetStatitic(account, whom, "G3") < 1) return 4;
    auto connection = players ? players->GetConnectionByCharID(whom) : nullptr;
    if (connection) {
        bool pvp = false, boss = false;
        if (auto* mm = App::Manager<Matchmaker>()) {
            for (const auto* queue : {&mm->scrimmageQueue, &mm->quickBattleQueue, &mm->battle3Queue,
                                      &mm->wait_scrimmageQueue, &mm->wait_quickBattleQueue, &mm->wait_battle3Queue})
                pvp = pvp || Holds(*queue, connection);
            for (const auto& [id, queue] : mm->startBossesQueue) boss = boss || Holds(queue, connection);
        }
        // A battle or PvE run keeps its subreason over a PvP queue, but a boss queue overrides
        // them all: in a battle and a boss queue gives 5, in a battle and a PvP queue gives 1.
        if (pvp && !busy) subreason = 7;
        if (boss) subreason = 5;
        if (busy || pvp || boss) return 3;
    } else if (busy) {
        return 3;
    }
    bool engaged = false;
    if (auto* lobbies = App::Manager<MatchLobby>()) engaged = lobbies->FindLobby(whom) != nullptr;
    if (auto* tours = App::Manager<TournamentLobby>(); tours && !engaged)
        for (const auto& tour : tours->allTour)
            for (std::size_t i = 0; tour && i < tour->chars.size(); ++i)
                if (tour->chars[i] && tour->chars[i]->ID == whom && i < tour->conns.size() && tour->conns[i])
                    engaged = true;
    if (engaged) {
        subreason = 6;
        return 3;
    }
    const auto key = GetHash(who, whom);
    const double now = WallClock::UtcNow();
    if (auto found = inviteTimes.find(key); found != inviteTimes.end() && now - found->second < InviteCooldown)
        return 1;
    // Stamped only on success, so refused attempts do not prolong the wait.
    inviteTimes[key] = now;
    return 0;
}

void Parties::Tick() {
    // Frame clock, for partTimes alone. The lambda below shadows the name with wall-clock time,
    // which inviteTimes uses; the two must not be mixed.
    const double now = Engine::Instance().Time();
    // Old invitation times say nothing any more.
    std::erase_if(inviteTimes, [now = WallClock::UtcNow()](const auto& e) { return now - e.second >= InviteCooldown; });
    // A record none of its members is mapped to can never be read again;
    // only a party a mapping left can have become one.
    for (const auto& id : left_) {
        auto found = parties.find(id);
        if (found == parties.end()) continue;
        // Being listed is not enough: a character invited elsewhere still stands in its old list,
        // but its mapping names another party.
        const bool live = found->second && std::any_of(found->second->begin(), found->second->end(), [&](const Member& m) {
            if (!m || !m->charo) return false;
            auto mapped = playerMapParties.find(m->charo->ID);
            return mapped != playerMapParties.end() && mapped->second == id;
        });
        if (!live) {
            partTimes.erase(id);
            parties.erase(found);
        }
    }
    // Each noted party was either dropped or still has a mapped member; losing another mapping
    // notes it again.
    left_.clear();
    const auto pending = [](const Party& party) {
        return party.size() > 1 && std::any_of(party.begin(), party.end(), [](const Member& m) { return m && m->state == 0; });
    };
    // A party without a pending member reads as -1 without its entry.
    std::erase_if(partTimes, [&](const auto& entry) {
        auto found = parties.find(entry.first);
        return found == parties.end() || !found->second || !pending(*found->second);
    });
    // Kicking makes new parties, so the expired ones are collected first.
    std::vector<PartyPtr> expired;
    for (const auto& [id, party] : parties) {
        if (!party || !pending(*party)) continue;
        // The clock belongs to the party, not to the invitation. First seen pending at 100, it
        // expires on the first tick after 115, and a second invitation made at 110 goes with it.
        auto since = partTimes.try_emplace(id, -1.0).first;
        if (since->second < 0) {
            since->second = now;
        } else if (now - since->second > InviteExpiry) {
            expired.push_back(party);
            since->second = -1;
        }
    }
    for (const auto& party : expired) {
        // The IDs are copied out because KickFromParty erases from this same list.
        std::vector<int> ids;
        for (const auto& m : *party)
            if (m && m->state == 0 && m->charo) ids.push_back(m->charo->ID);
        for (int charId : ids) KickFromParty(charId);
    }
}

}  // namespace Managers

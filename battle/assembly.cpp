// Battle assembly: the queued connections of a round become teams of
// similar strength, completed with bots, and are handed to the duel lobby,
// the tournament, the boss runs or new battles.

#include "battle/battles.h"

#include "battle/bots.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/models/character.h"
#include "core/players.h"
#include "economy/statistics.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/matchmaker.h"
#include "matchmaking/parties.h"
#include "matchmaking/tournament_lobby.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "pve/pve.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <unordered_map>

namespace Managers {

namespace {

using Group = Battles::BattleGroup;
using Member = Battles::BattlePlayerCharacter;
using Plain = Battles::BattleCharacter;

using Entry = PartyConn;
using Entries = std::vector<PartyConn>;

// Answers false while no controller instance exists, so the development branches of the boss runs
// and duels stay off then.
bool IsDevelopment() { return AppController::Instance && AppController::Instance->IsDevelopment(); }

// A stable sort that moves each entry once: the order is found over
// pointers, since moving whole entries dominated the sort.
template <class Less>
void StableSortEntries(Entries& entries, Less less) {
    // The pointers stay valid because entries is neither grown nor shrunk until the final
    // assignment.
    std::vector<Entry*> order;
    order.reserve(entries.size());
    for (auto& entry : entries) order.push_back(&entry);
    std::stable_sort(order.begin(), order.end(), [&](const Entry* a, const Entry* b) { return less(*a, *b); });
    Entries sorted;
    sorted.reserve(entries.size());
    // Each move leaves a hollow entry behind, so nothing may read the old vector between this loop
    // and the assignment that replaces it.
    for (auto* entry : order) sorted.push_back(std::move(*entry));
    entries = std::move(sorted);
}

// Strongest first, with equal strengths kept in their previous order. Neighbours in the result are
// the closest in strength, which is what the greedy pairing in the tournament, team and duel steps
// builds on.
void ByStrength(Entries& entries) {
    StableSortEntries(entries, [](const Entry& a, const Entry& b) { return a.strengh > b.strengh; });
}

// Reads partyOrder, so OrderParties must have run before. Members of one party share a number and
// therefore end up next to each other, in queue order among themselves.
void ByParty(Entries& entries) {
    StableSortEntries(entries, [](const Entry& a, const Entry& b) { return a.partyOrder < b.partyOrder; });
}

// Party keys are random names, so their text order is a random order of the
// parties, but one drawn by whatever made the names. The round draws that
// order from its own source instead (a shuffle of the parties in queue
// order): members of a party still sort together, and the round replays
// from its seed.
void OrderParties(Entries& entries, ::Random& source) {
    // Keys A, B, A give the places 0, 1, 0: a new key takes the map's size before its insertion,
    // and a known key keeps its first place.
    std::unordered_map<std::string, std::int32_t> seen;  // key -> place in queue order
    for (auto& entry : entries)
        entry.partyOrder = seen.try_emplace(entry.party, static_cast<std::int32_t>(seen.size())).first->second;
    std::vector<std::int32_t> drawn(seen.size());
    std::iota(drawn.begin(), drawn.end(), 0);
    // A Fisher-Yates shuffle from the back: each step settles slot i - 1 with one of the first i
    // values. It relies on Range leaving out its upper bound, so that the index stays below i.
    for (std::size_t i = drawn.size(); i > 1; --i)
        std::swap(drawn[i - 1], drawn[static_cast<std::size_t>(source.Range(0, static_cast<int>(i)))]);
    // The shuffle is a permutation, so two parties never receive the same number and cannot merge
    // in the sort by party.
    for (auto& entry : entries) entry.partyOrder = drawn[static_cast<std::size_t>(entry.partyOrder)];
}

// Closes the gaps left by seated entries, so that the tests on neighbouring entries in the next
// step see only free players. Indexes and references into the vector do not survive this call.
void DropUsed(Entries& entries) {
    std::erase_if(entries, [](const Entry& e) { return e.mark == 1; });
}

// A party with more queued members than a side holds would be split, its
// members facing each other: it is left out of the round.
void DropOversizedParties(Entries& entries, std::size_t side) {
    // The counts are taken before anything is erased and are not lowered meanwhile, so a party
    // that is too large leaves as a whole. With a side of 2 and three members queued, all three
    // go, not just the third.
    std::map<std::string, std::size_t> queued;
    for (const auto& entry : entries) ++queued[entry.party];
    std::erase_if(entries, [&](const Entry& e) {
        if (queued[e.party] <= side) return false;
        Log::Warning("STARTBATTLEDEBUG: {} left out: {} of its party queued, a side holds {}", e.nm, queued[e.party],
                     side);
        return true;
    });
}

// A player's member carries the connection, while bot members get a null one. Requeue tells the
// two apart by this.
std::shared_ptr<Member> PlayerMember(const Entry& entry) {
    return std::make_shared<Member>(entry.character, entry.con);
}

bool Staff(const Entry& entry) { return entry.account && entry.account->IsStuff; }

// A bot member of that target strength, or null (logged) when the roster has
// none left; its name joins the lock list.
std::shared_ptr<Member> BotMember(int strength, std::vector<std::string>& lock, bool isBot) {
    auto* bots = App::Manager<Bots>();
    auto record = bots ? bots->GetBotCharacter(strength, 30, lock, false) : nullptr;
    if (!record) {
        Log::Warning("STARTBATTLEDEBUG: no bot for strength {}: the seat stays empty", strength);
        return nullptr;
    }
    // The name has to be on the list before the next draw, because the same list is handed to each
    // later draw of the round.
    lock.push_back(record->Name);
    return std::make_shared<Member>(std::make_shared<Entites::Character>(record, isBot), nullptr);
}

// Leaves the group as it was when no bot is found. A caller that loops until a team is full must
// therefore compare the size before and after, or it would never end.
void AddBot(Group& group, int strength, std::vector<std::string>& lock, bool isBot) {
    if (auto bot = BotMember(strength, lock, isBot)) group.Members.push_back(bot);
}

// Strongest sum first. Pairs then matches neighbours of similar strength, and teams.back() is the
// weakest team, the one that gets a bot opponent when the number of teams is odd.
void SortTeams(std::vector<Group>& teams) {
    std::stable_sort(teams.begin(), teams.end(), [](const Group& a, const Group& b) {
        return a.GroupSumStrengthCoefficient() > b.GroupSumStrengthCoefficient();
    });
}

// Players of a round that cannot be played go to the kind's waiting list,
// which joins the next round.
void Requeue(const Group& group, int members) {
    auto* matchmaker = App::Manager<Matchmaker>();
    if (!matchmaker) return;
    // The member count of the battle kind selects the list. For any other count there is none, and
    // the function returns without queueing anybody.
    Matchmaker::Queue* waiting = members == 2   ? &matchmaker->wait_scrimmageQueue
                                 : members == 4 ? &matchmaker->wait_quickBattleQueue
                                 : members == 6 ? &matchmaker->wait_battle3Queue
                                 : members == 8 ? &matchmaker->wait_tourQueue
                                                : nullptr;
    if (!waiting) return;
    for (const auto& m : group.Members) {
        // Groups can also hold plain members without a connection, and bots have a null one. Both
        // are passed over, so only real players return to the queue.
        auto member = std::dynamic_pointer_cast<Member>(m);
        if (!member || !member->Connection) continue;
        // A connection that is waiting already is not added a second time, so a player cannot fill
        // two seats of the next round.
        if (std::find(waiting->begin(), waiting->end(), member->Connection) == waiting->end())
            waiting->push_back(member->Connection);
    }
}


bool Close(float a, float b, float perc) { return Battles::CheckStrength(a, b, perc); }

// The entry's party key and size. The party look-up checks each member's
// presence by a search over every signed-in player; a party of one that is
// the queued player alone needs no check, since that player is signed in.
// Any other party, or none yet, takes the full look-up, once.
void PartyOf(Parties* parties, int id, Entry& entry) {
    // Without a party manager the character's ID serves as the key. It differs for each player, so
    // everyone counts as a party of one.
    if (!parties) {
        entry.party = std::to_string(id);
        entry.cnt = 1;
        return;
    }
    if (auto mapped = parties->playerMapParties.find(id); mapped != parties->playerMapParties.end()) {
        auto party = parties->parties.find(mapped->second);
        if (party != parties->parties.end() && party->second && party->second->size() == 1) {
            const auto& member = party->second->front();
            // The party's only member must be the queued character itself. A stale or foreign
            // entry falls through to the full look-up below.
            if (member && member->charo && member->charo->ID == id) {
                entry.party = mapped->second;
                entry.cnt = 1;
                return;
            }
        }
    }
    // The key is read after the look-up, so it reflects whatever mapping that call leaves behind.
    // cnt is the size of the whole party, which can be larger than the number of its members
    // queued in this round.
    const auto party = parties->GetMyPartyList(id);
    entry.party = parties->playerMapParties[id];
    entry.cnt = static_cast<std::int32_t>(party->size());
}

// ---- D: tournaments (parties are ignored) ----

void CloseTournament(Entries& group, std::vector<std::string>& lock) {
    // Each path leaves the group empty, so the caller can go on filling it. An empty group is
    // accepted because the last call of Tournaments may follow directly on a full one.
    if (group.empty()) return;
    // The players' names are locked before the first bot is drawn, not while the seats are being
    // filled.
    for (const auto& entry : group) lock.push_back(entry.nm);
    std::vector<std::shared_ptr<Models::Character>> characters;
    std::vector<Net::ConnectionPtr> connections;
    for (const auto& entry : group) {
        // The two lists run in parallel: index i is the same seat in both, and a null connection
        // marks a bot. Anything added to one must be added to the other.
        characters.push_back(entry.character->GetModel());
        connections.push_back(entry.con);
    }
    auto* bots = App::Manager<Bots>();
    // The group was filled from a list sorted by strength, so its front is the strongest player
    // and the bots are drawn for that strength.
    const int target = group.front().strengh;
    while (characters.size() < 8) {
        auto record = bots ? bots->GetBotCharacter(target, 30, lock, false) : nullptr;
        if (!record) break;
        lock.push_back(record->Name);
        characters.push_back(record);
        connections.push_back(nullptr);
    }
    // A tournament starts with eight seats or not at all. Five players with only two bots found
    // make seven, so the five go back to waiting.
    if (characters.size() < 8) {
        Log::Warning("STARTBATTLEDEBUG: a tournament lacks {} bots: its players wait for the next round",
                     8 - characters.size());
        Group waiting;
        for (const auto& entry : group) waiting.Members.push_back(PlayerMember(entry));
        Requeue(waiting, 8);
        group.clear();
        return;
    }
    if (auto* tournaments = App::Manager<TournamentLobby>()) tournaments->CreateTournament(characters, connections);
    group.clear();
}

void Tournaments(Entries& entries, std::vector<std::string>& lock) {
    // Sorting first makes one pass enough: once an entry is too weak for the current group, the
    // entries after it are no stronger.
    ByStrength(entries);
    if (entries.empty()) return;
    Entries group{entries.front()};
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        // After a group of eight has been closed there is no front to compare with, so the next
        // entry opens a new group unconditionally.
        if (group.empty()) {
            group.push_back(entry);
            continue;
        }
        // The comparison is with the strongest of the group, not with the entry before. For
        // strengths 1000, 800 and 690, the second is 20 percent below and joins, while the third
        // is 31 percent below, closes the group and starts its own.
        if (Close(static_cast<float>(group.front().strengh), static_cast<float>(entry.strengh), 30)) {
            group.push_back(entry);
            if (group.size() == 8) CloseTournament(group, lock);
        } else {
            CloseTournament(group, lock);
            group.push_back(entry);
        }
    }
    // The loop closes a group only when it is full or the strength drops too far, so the last one
    // is still open here.
    CloseTournament(group, lock);
}

// ---- pairs of teams ----

// Pairs teams 1 and 2, 3 and 4, ... A pair one of whose sides has nobody
// would never end: it is not started, and its players wait for the next
// round.
std::vector<Battles::BattleGroupsPair> Pairs(std::vector<Group>& teams, int members) {
    std::vector<Battles::BattleGroupsPair> pairs;
    // A last team without a neighbour would be passed over, which is why the callers bring the
    // number of teams to an even count first.
    for (std::size_t i = 0; i + 1 < teams.size(); i += 2) {
        if (teams[i].Members.empty() || teams[i + 1].Members.empty()) {
            Log::Warning("STARTBATTLEDEBUG: a side has nobody: the battle is not started");
            // Both sides are offered for requeueing. The empty one adds nothing, and the bots of
            // the other are skipped.
            Requeue(teams[i], members);
            Requeue(teams[i + 1], members);
            continue;
        }
        Battles::BattleGroupsPair pair;
        // The groups are moved out, so teams holds only hollow shells for started pairs and should
        // not be read after this function.
        pair.Team1 = std::move(teams[i]);
        pair.Team2 = std::move(teams[i + 1]);
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

// ---- E: 2v2 ----

void TwoVsTwo(Battles& battles, Entries& entries, std::vector<std::string>& lock,
              const ::Definitions::Battleconfig* definition) {
    ByParty(entries);
    // Reversing changes the direction only: members of a party are still next to each other.
    std::reverse(entries.begin(), entries.end());
    std::vector<Group> teams;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].mark) continue;
        // Counts the further entries of the same party directly after i, so 1 means exactly two
        // queued together. The bound is tested first, which also makes entries[i + 1] valid below.
        std::size_t same = 0;
        while (i + same + 1 < entries.size() && entries[i + same + 1].party == entries[i].party) ++same;
        if (same != 1 || entries[i + 1].mark) continue;
        Group team;
        team.Members = {PlayerMember(entries[i]), PlayerMember(entries[i + 1])};
        team.ExistStaff = Staff(entries[i]) || Staff(entries[i + 1]);
        entries[i].mark = entries[i + 1].mark = 1;
        teams.push_back(std::move(team));
    }
    // With the pairs gone, the sort by strength puts each remaining player next to the closest
    // free one.
    DropUsed(entries);
    ByStrength(entries);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].mark) continue;
        Group team;
        team.Members.push_back(PlayerMember(entries[i]));
        entries[i].mark = 1;
        // Strengths 1000 and 750 differ by 25 percent and make a team. With 1000 and 650 the
        // difference is 35 percent, so the first gets a bot and the second is tried with the
        // player after it.
        if (i + 1 < entries.size() && !entries[i + 1].mark &&
            Close(static_cast<float>(entries[i].strengh), static_cast<float>(entries[i + 1].strengh), 30)) {
            team.Members.push_back(PlayerMember(entries[i + 1]));
            entries[i + 1].mark = 1;
        } else {
            AddBot(team, entries[i].strengh, lock, false);
        }
        teams.push_back(std::move(team));
    }
    SortTeams(teams);
    if (teams.size() % 2 == 1) {
        // The average is used because each bot replaces one player; the team's sum would ask for
        // bots about twice as strong.
        const int target = teams.back().GroupAverageStrengthCoefficient();
        Group bots;
        AddBot(bots, target, lock, false);
        AddBot(bots, target, lock, false);
        // The team is added even if no bot was found. Pairs then sees an empty side and sends the
        // opponents back to wait.
        teams.push_back(std::move(bots));
    }
    for (auto& pair : Pairs(teams, 4)) battles.StartPair(pair, definition);
}

// ---- F: 3v3 and bosses ----

void ThreeVsThree(Battles& battles, Entries& entries, std::vector<std::string>& lock,
                  const ::Definitions::Battleconfig* definition, int boss) {
    ByParty(entries);
    std::vector<Group> teams;
    // F2: parties of three queued together.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].mark) continue;
        // Here 2 means three in a row from the same party. Then i + 1 and i + 2 exist, so the
        // marks below can be read without another bound check.
        std::size_t same = 0;
        while (i + same + 1 < entries.size() && entries[i + same + 1].party == entries[i].party) ++same;
        if (same != 2 || entries[i + 1].mark || entries[i + 2].mark) continue;
        Group team;
        for (std::size_t k = i; k < i + 3; ++k) {
            team.Members.push_back(PlayerMember(entries[k]));
            team.ExistStaff = team.ExistStaff || Staff(entries[k]);
            entries[k].mark = 1;
        }
        teams.push_back(std::move(team));
    }
    DropUsed(entries);
    // F3: a party of two and a close player alone. An entry whose partner
    // is not next to it plays as a player alone.
    auto* parties = App::Manager<Parties>();
    for (std::size_t k = 0; k < entries.size(); ++k) {
        auto& entry = entries[k];
        // cnt is the party's full size, so two queued members of a larger party are also taken as
        // a pair here.
        if (entry.mark || entry.cnt == 1) continue;
        if (k + 1 >= entries.size() || entries[k + 1].mark || entries[k + 1].party != entry.party) continue;
        // References to both entries are held through the whole step. That works because this loop
        // only marks entries and leaves the erasing to DropUsed afterwards.
        auto& partner = entries[k + 1];
        entry.mark = partner.mark = 1;
        const int average = parties ? parties->GetPartyAverage(entry.character->ID) : entry.strengh;
        Group team;
        team.Members = {PlayerMember(entry), PlayerMember(partner)};
        team.ExistStaff = Staff(entry) || Staff(partner);
        // Takes the first fit in the drawn party order, not the closest one. For an average of
        // 1000, a player of 860 is within 15 percent and one of 840 is not.
        auto third = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
            return !e.mark && e.cnt == 1 && Close(static_cast<float>(average), static_cast<float>(e.strengh), 15);
        });
        if (third != entries.end()) {
            third->mark = 1;
            team.Members.push_back(PlayerMember(*third));
            team.ExistStaff = team.ExistStaff || Staff(*third);
        } else {
            AddBot(team, average, lock, false);
        }
        teams.push_back(std::move(team));
    }
    DropUsed(entries);
    // F4: players alone by strength.
    ByStrength(entries);
    auto* bots = App::Manager<Bots>();
    for (std::size_t j = 0; j < entries.size(); ++j) {
        if (entries[j].mark) continue;
        // The leader is marked before the search, and all others are measured against this
        // strongest member, so the spread inside a team stays bounded.
        entries[j].mark = 1;
        Group team;
        team.Members.push_back(PlayerMember(entries[j]));
        team.ExistStaff = Staff(entries[j]);
        // Every entry before j is used already.
        for (std::size_t o = j + 1; o < entries.size(); ++o) {
            auto& other = entries[o];
            if (team.Members.size() == 3) break;
            // Someone whose party has more than one member can lead a team in this step but is not
            // picked as a companion.
            if (other.mark || other.cnt != 1) continue;
            if (!Close(static_cast<float>(entries[j].strengh), static_cast<float>(other.strengh), 30)) continue;
            other.mark = 1;
            team.Members.push_back(PlayerMember(other));
            team.ExistStaff = team.ExistStaff || Staff(other);
        }
        const std::size_t lacking = 3 - team.Members.size();
        if (boss >= 0 && IsDevelopment() && lacking > 0 && bots) {
            // The list is exactly as long as the number of empty seats, so the team cannot grow
            // beyond three. A bot that is not found leaves its seat to the loop below.
            std::vector<int> exact = lacking == 2 ? std::vector<int>{14279, 14280} : std::vector<int>{14280};
            for (int id : exact)
                if (auto record = bots->GetExactBot(id)) {
                    lock.push_back(record->Name);
                    team.Members.push_back(
                        std::make_shared<Member>(std::make_shared<Entites::Character>(record, true), nullptr));
                }
        }
        while (team.Members.size() < 3) {
            const auto before = team.Members.size();
            AddBot(team, entries[j].strengh, lock, true);
            // No growth means the roster has nothing left, and the team goes on incomplete instead
            // of looping forever.
            if (team.Members.size() == before) break;
        }
        teams.push_back(std::move(team));
    }
    SortTeams(teams);
    auto* database = App::Manager<Database>();
    if (boss >= 0) {
        for (auto& team : teams) {
            // The IDs are collected before the team is moved into shared ownership; afterwards
            // team is hollow.
            std::vector<int> ids;
            for (const auto& m : team.Members)
                if (m && m->Character) ids.push_back(m->Character->ID);
            // The callback may run after this function has returned, so it owns the group through
            // a shared pointer and copies the boss number.
            auto shared = std::make_shared<Group>(std::move(team));
            auto start = [shared, boss](const auto&) {
                // Scaling waits until the inventories have been answered and reads the characters'
                // power only then.
                Battles::ScaleGroup(*shared);
                if (auto* pve = App::Manager<PvE>()) pve->StartBossPvP(*shared, boss);
            };
            if (database) database->GetCharactersInventory(ids, start);
            else start(0);
        }
        return;
    }
    if (teams.size() % 2 == 1) {
        // As in 2v2, the odd team left over is the weakest, and its opponents are drawn for its
        // average strength.
        const int target = teams.back().GroupAverageStrengthCoefficient();
        Group three;
        for (int i = 0; i < 3; ++i) AddBot(three, target, lock, false);
        teams.push_back(std::move(three));
    }
    for (auto& pair : Pairs(teams, 6)) {
        auto battle = battles.CreateBattle(definition);
        battle->IsPvP = true;
        std::vector<int> ids;
        for (const auto* team : {&pair.Team1, &pair.Team2})
            for (const auto& m : team->Members)
                if (m && m->Character) ids.push_back(m->Character->ID);
        auto shared = std::make_shared<Battles::BattleGroupsPair>(std::move(pair));
        // A weak pointer, so a pending database answer does not keep a battle alive. If the battle
        // is gone by then, nobody joins.
        std::weak_ptr<Models::Battle> weak = battle;
        auto join = [shared, weak](const auto&) {
            auto* self = App::Manager<Battles>();
            if (auto b = weak.lock(); b && self) self->JoinPair(b, *shared);
        };
        if (database) database->GetCharactersInventory(ids, join);
        battle->Start();
        // Without a database no answer will come to run join, so it is called directly. In this
        // mode the battle is started before that call, whereas StartPair seats the members first.
        if (!database) join(0);
    }
}

// ---- G: 1v1 duels ----

void Duels(Entries& entries, std::vector<std::string>& lock) {
    ByStrength(entries);
    auto* bots = App::Manager<Bots>();
    auto* statistics = App::Manager<Statistics>();
    auto* lobbies = App::Manager<MatchLobby>();
    const bool development = IsDevelopment();
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (entries[k].mark) continue;
        auto& first = entries[k];
        first.mark = 1;
        const bool last = k + 1 >= entries.size();
        int second = 0;
        bool real2 = false;
        // Outside development the next player in order is taken whatever the difference, so 1000
        // can meet 400. In development the two must be within 30 percent, or the first gets a bot.
        if (!last && (!development || Close(static_cast<float>(first.strengh),
                                            static_cast<float>(entries[k + 1].strengh), 30))) {
            // The mark makes the loop skip the opponent, who would otherwise be given a second
            // duel.
            entries[k + 1].mark = 1;
            second = entries[k + 1].character->ID;
            real2 = true;
        } else {
            // A missing statistics manager or account counts as 0 battles and so leads to a newbie
            // bot. From the third counted battle on, the normal draw applies.
            const int pvp = statistics && first.account
                                ? statistics->GetStatitic(first.account->ID, first.character->ID, "totalNumberPvP")
                                : 0;
            std::shared_ptr<Models::Character> bot;
            if (bots) {
                if (pvp < 3) {
                    bot = bots->GetNewbieBotCharacter(first.strengh, lock);
                } else {
                    bot = bots->GetBotCharacter(first.strengh, 30, lock, false);
                    // The draw can return the player's own character, and a duel needs two
                    // different IDs.
                    if (bot && bot->ID == first.character->ID) bot = bots->GetNewbieBotCharacter(first.strengh, lock);
                }
                if (last && development)
                    if (auto exact = bots->GetExactBot(14283)) bot = exact;
            }
            if (!bot) {
                Log::Warning("STARTBATTLEDEBUG: no bot for the duel of {}: it waits for the next round", first.nm);
                // Requeue works on groups, so the single player is wrapped in one. The count 2
                // selects the duel list.
                Group waiting;
                waiting.Members.push_back(PlayerMember(first));
                Requeue(waiting, 2);
                continue;
            }
            lock.push_back(bot->Name);
            second = bot->ID;
        }
        Log::Info("STARTBATTLEDEBUG: duel {} - {}", first.character->ID, second);
        if (lobbies) lobbies->CreateLobby(first.character->ID, second, true, real2, false);
    }
}

// ---- H: any other member count ----

void Other(Battles& battles, const std::vector<Net::ConnectionPtr>& order, std::vector<std::string>& lock,
           const ::Definitions::Battleconfig* definition, int members) {
    auto* players = App::Manager<Players>();
    // Ten members give sides of five. Counts of 0 and 1 still give a side of one, so a team can
    // always be filled.
    const std::size_t size = static_cast<std::size_t>(std::max(1, members / 2));
    std::vector<Group> teams;
    for (const auto& connection : order) {
        auto account = players ? players->GetAccount(connection) : nullptr;
        auto character = account ? account->CurrentCharacter() : nullptr;
        if (!character) continue;
        // Teams are filled one after another in party order, so members of a party sit together as
        // far as the seats allow, and only the last team can be short.
        if (teams.empty() || teams.back().Members.size() == size) teams.emplace_back();
        teams.back().Members.push_back(std::make_shared<Member>(character, connection));
        teams.back().ExistStaff = teams.back().ExistStaff || account->IsStuff;
    }
    if (!teams.empty())
        while (teams.back().Members.size() < size) {
            const auto before = teams.back().Members.size();
            AddBot(teams.back(), teams.back().FirstCharacterStrengthCoefficient(), lock, false);
            if (teams.back().Members.size() == before) break;
        }
    SortTeams(teams);
    if (teams.size() % 2 == 1) {
        // With three teams, the weakest gets a mirror: one bot for each of its members, drawn for
        // that member's own strength. Where no bot is found, the mirror has a seat less.
        Group copy;
        auto* bots = App::Manager<Bots>();
        for (const auto& m : teams.back().Members) {
            auto record = bots && m && m->Character ? bots->GetBotCharacter(m->Character->StrengthCoefficient, 30, lock, false) : nullptr;
            if (!record) continue;
            lock.push_back(record->Name);
            copy.Members.push_back(std::make_shared<Plain>(std::make_shared<Entites::Character>(record, false)));
        }
        teams.push_back(std::move(copy));
    }
    for (auto& pair : Pairs(teams, members)) battles.StartPair(pair, definition);
}

}  // namespace

bool Battles::CheckStrength(float str1, float str2, float perc) {
    // The difference is relative to the larger value and the limit is strict. At 30 percent, 100
    // and 71 are close (0.29), while 100 and 60 are not (0.40).
    const float larger = std::max(str1, str2);
    return std::fabs(str1 - str2) / larger < perc / 100.0f;
}

void Battles::ScaleGroup(BattleGroup& group) {
    const auto max = static_cast<float>(group.GroupMaxPower());
    for (const auto& member : group.Members) {
        if (!member || !member->Character) continue;
        auto& character = *member->Character;
        auto model = character.GetModel();
        const float own = model ? static_cast<float>(model->Power) : 0.0f;
        // Multiplying own power by this factor gives the middle between own and the highest power.
        // With a maximum of 300 and an own power of 100 it is 400 / 200 = 2, so 100 counts as 200,
        // and the strongest member gets 1. The first test keeps a power of zero from being divided
        // by.
        character.Scaling =
            character.StrengthCoefficient == 0 || own <= 0 ? 1.0f : (max + own) / (2.0f * own);
    }
}

void Battles::StartPair(BattleGroupsPair& pair, const ::Definitions::Battleconfig* definition) {
    auto battle = CreateBattle(definition);
    battle->IsPvP = true;
    // The members are seated and scaled before the battle starts.
    JoinPair(battle, pair);
    battle->Start();
}

void Battles::JoinPair(const BattlePtr& battle, BattleGroupsPair& pair) {
    // Both groups are scaled before anyone is added, so each member enters the room with its final
    // Scaling.
    ScaleGroup(pair.Team1);
    ScaleGroup(pair.Team2);
    // The side numbers 1 and 2 given here are the ones the end of the battle reports as the losing
    // team, where 0 stands for both.
    for (const auto& member : pair.Team1.Members) AddBattleRoomMember(battle, member, 1, pair.ExistStaff());
    for (const auto& member : pair.Team2.Members) AddBattleRoomMember(battle, member, 2, pair.ExistStaff());
}

void Battles::StartBattlePVE(const std::vector<Net::ConnectionPtr>& connections, int boss) {
    // Passing 6 matters: StartBattle looks at the counts 8, 4 and 2 before it looks at the boss.
    StartBattle(connections, nullptr, 6, boss);
}

void Battles::StartBattle(const std::vector<Net::ConnectionPtr>& connections,
                          const ::Definitions::Battleconfig* definition, int members, int boss) {
    auto* players = App::Manager<Players>();
    auto* parties = App::Manager<Parties>();
    if (!players) return;
    // The round's bots are drawn from a source seeded like the first battle it
    // makes, so a queued round replays from the seed as a built battle does.
    ::Random round(Models::Battle::SeedFor(seed, currentId) ^ 0x526F756E64ull);
    auto* bots = App::Manager<Bots>();
    // Clears the pointer on every way out of the function. It points to the local round source,
    // which would otherwise be gone while the bots still refer to it; being declared later, this
    // guard is destroyed first.
    struct RoundSource {
        Bots* bots;
        ~RoundSource() {
            if (bots) bots->RoundRandom = nullptr;
        }
    } roundSource{bots};
    if (bots) bots->RoundRandom = &round;
    std::vector<std::string> lock;
    Entries entries;
    // A.1
    for (const auto& connection : connections) {
        auto account = players->GetAccount(connection);
        auto character = account ? account->CurrentCharacter() : nullptr;
        // Connections without a signed-in character drop out here, so each entry has a valid
        // account and character from now on.
        if (!character) continue;
        lock.push_back("#" + character->Name);
        Entry entry;
        entry.con = connection;
        PartyOf(parties, character->ID, entry);
        entry.strengh = character->StrengthCoefficient;
        entry.mark = 0;
        entry.nm = character->Name;
        entry.account = account;
        entry.character = character;
        entries.push_back(std::move(entry));
    }
    Log::Info("STARTBATTLEDEBUG: {} queued, {} signed in, members {}, boss {}", connections.size(), entries.size(),
              members, boss);
    // A.2, from a stream of its own, so the bots drawn do not depend on how
    // many parties queued.
    ::Random partyDraws(Models::Battle::SeedFor(seed, currentId) ^ 0x5061727479ull);
    // The numbers must be drawn before the sort, which compares nothing else.
    OrderParties(entries, partyDraws);
    ByParty(entries);
    // Kept for the general case, which builds its teams from connections and not from entries.
    std::vector<Net::ConnectionPtr> partyOrder;
    for (const auto& entry : entries) partyOrder.push_back(entry.con);
    // A.3, A.4
    for (auto& entry : entries) {
        // An existing proxy means the player is still in a battle. The entry is only marked here,
        // because erasing inside the loop would invalidate it.
        if (ProxyOf(entry.con)) {
            entry.mark = 1;
            Log::Info("STARTBATTLEDEBUG: {} is in a battle already", entry.nm);
            continue;
        }
        players->SaveAccount(entry.account, false);
        lock.push_back("#" + entry.character->Name);
    }
    DropUsed(entries);
    // The limit is the size of one side: three for boss runs and 3v3, two for 2v2. Tournaments and
    // duels seat players singly and need no such check.
    if (boss >= 0 || members == 6) DropOversizedParties(entries, 3);
    else if (members == 4) DropOversizedParties(entries, 2);
    // The order of the tests decides: a boss number has an effect only if the count is not 8, 4 or
    // 2.
    if (members == 8) Tournaments(entries, lock);
    else if (members == 4) TwoVsTwo(*this, entries, lock, definition);
    else if (members == 2) Duels(entries, lock);
    else if (members == 6 || boss >= 0) ThreeVsThree(*this, entries, lock, definition, boss);
    else Other(*this, partyOrder, lock, definition, members);
}


}  // namespace Managers

/*
 * Runs eight-entrant knockout tournaments from creation to the final. Either creation call fills a
 * match and parks it in pending until the database answers with the entrants' items; Begin then
 * moves it to allTour and starts the round routine. Each round leaves time for choosing effects,
 * starts a battle per record, waits until its records are decided, then pairs the winners under a
 * new routine or drops the match. Characters, connections, bot flags, effects and items are
 * parallel lists indexed by seat, so they must stay aligned. Membership in allTour keeps a routine
 * going.
 */
#include "matchmaking/tournament_lobby.h"

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/models/battle.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/models/character.h"
#include "core/players.h"
#include "core/server.h"
#include "economy/models/property.h"
#include "matchmaking/messages/arena.h"
#include "matchmaking/messages/lobby.h"
#include "matchmaking/messages/tournament.h"
#include "matchmaking/models/uno_result.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/random/random.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace Models {

// Skips empty seats and gives -1 when the id is absent, so callers must check the result before
// using it as a seat.
int TournamentMatch::IndexOf(int characterId) const {
    for (std::size_t i = 0; i < chars.size(); ++i)
        if (chars[i] && chars[i]->ID == characterId) return static_cast<int>(i);
    return -1;
}

}  // namespace Models

namespace Managers {

namespace {

// Eight seats give rounds of four, two and one battles. The routine's test for the last round
// depends on this number.
constexpr int Entrants = 8;

double Now() { return Engine::Instance().Time(); }

// Seats without a connection are skipped, and without a server nothing is sent.
void SendConnected(const Models::TournamentMatch& match, const IEvent& event) {
    auto* server = App::Server();
    if (!server) return;
    for (const auto& connection : match.conns)
        if (connection) server->Send(connection, event);
}

// Builds an undecided pairing of two seats for round `part`. A seat that is out of range or empty,
// such as the -1 from a failed IndexOf, is written as id 0 with an empty name instead of failing.
std::shared_ptr<Models::UnoResult> Record(const Models::TournamentMatch& match, int left, int right, int part,
                                          int adds) {
    auto record = std::make_shared<Models::UnoResult>();
    record->part = part;
    record->reso = -1;
    record->adds = adds;
    // The tuples carry pointers into the record, so one loop body fills both the left and the
    // right side.
    for (auto [index, who, name] : {std::tuple{left, &record->who1, &record->name1},
                                    std::tuple{right, &record->who2, &record->name2}}) {
        const auto& c = index >= 0 && index < static_cast<int>(match.chars.size()) ? match.chars[index] : nullptr;
        *who = c ? c->ID : 0;
        *name = c ? c->Name : std::string();
    }
    return record;
}

// An empty seat yields 0 rather than being left out, so the list keeps one id per seat.
std::vector<int> Ids(const Models::TournamentMatch& match) {
    std::vector<int> ids;
    for (const auto& c : match.chars) ids.push_back(c ? c->ID : 0);
    return ids;
}

// A record travels without items and must not change the live model it came from.
std::shared_ptr<Models::Character> Copy(const std::shared_ptr<Models::Character>& record) {
    return record ? std::make_shared<Models::Character>(*record) : nullptr;
}

}  // namespace

// The order matters: RandomChoice draws one key per entry in this sequence and ties keep it, so
// reordering the list changes what a given seed produces.
const std::vector<int>& TournamentLobby::Candidates() {
    static const std::vector<int> effects = {52, 53, 54, 55, 56, 57, 59};
    return effects;
}

// A seat outside the effects list is ignored, and a seat that already has every candidate gains
// nothing.
void TournamentLobby::RandomChoice(Models::TournamentMatch& match, int index) {
    if (index < 0 || index >= static_cast<int>(match.effects.size())) return;
    auto& chosen = match.effects[static_cast<std::size_t>(index)];
    std::vector<std::pair<int, int>> keyed;
    // A key is drawn for each candidate, even those already chosen, so a call takes the same
    // number of draws whatever the seat holds.
    for (int effect : Candidates()) keyed.emplace_back(match.draws.Range(0, 10), effect);
    // Keys can repeat, and the stable sort keeps tied candidates in list order. With keys 4, 1, 9,
    // 1, 7, 6, 3 the order becomes 53, 55, 59, 52, 57, 56, 54; a seat that already has 53 gets 55.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, effect] : keyed)
        if (std::find(chosen.begin(), chosen.end(), effect) == chosen.end()) {
            chosen.push_back(effect);
            return;
        }
}

// Mixes in the serial first and the round second, so both tournaments running side by side and
// successive rounds of one tournament get seeds of their own.
std::uint64_t TournamentLobby::RoundSeed(std::uint64_t setting, std::int32_t serial, std::int32_t round) {
    // Apart from the battles' and the duel lobbies' streams, which take the
    // same setting.
    return Models::Battle::SeedFor(Models::Battle::SeedFor(setting, serial) ^ 0x546F75726Eull, round);
}

// Serial and round must be set before this call, since both enter the seed. Reseeding each round
// keeps its draws independent of how many were taken in the round before. Without a battle manager
// the setting counts as 0.
void TournamentLobby::SeedRound(Models::TournamentMatch& match) {
    auto* battles = App::Manager<Battles>();
    match.draws.Seed(RoundSeed(battles ? battles->Seed() : 0, match.serial, match.round));
}

// Equal strengths do not count as stronger, and empty seats neither count nor are counted. Eight
// different strengths, from strongest to weakest, get 0, 0, 1, 1, 2, 2, 3, 3. Marks are stored by
// seat, so seats must be final before this runs.
void TournamentLobby::StrengthMarks(Models::TournamentMatch& match) {
    match.bmMark.assign(match.chars.size(), 0);
    for (std::size_t i = 0; i < match.chars.size(); ++i) {
        int stronger = 0;
        for (std::size_t j = 0; j < match.chars.size(); ++j)
            if (j != i && match.chars[i] && match.chars[j] &&
                match.chars[j]->StrengthCoefficient > match.chars[i]->StrengthCoefficient)
                ++stronger;
        match.bmMark[i] = stronger / 2;
    }
}

bool TournamentLobby::LeftWon(const Models::UnoResult& record) { return record.fill1 > 0; }

// Pairs seats 0-1, 2-3, 4-5 and 6-7. The records copy ids and names at this moment, so the
// characters must already sit in their final seats. Records are appended, which expects a match
// that has none yet.
void TournamentLobby::PrepareBracket(Models::TournamentMatch& match) {
    match.effects.assign(Entrants, {});
    match.charItems.assign(Entrants, {});
    for (int left = 0; left < Entrants; left += 2) match.resos.push_back(Record(match, left, left + 1, 0, left));
}

void TournamentLobby::KeepBattleItems(Models::TournamentMatch& match,
                                      const Sys::Dictionary<int, std::vector<Models::Property>>& items, bool log) {
    // Without definitions this set stays empty, and every entrant ends up with no kept items.
    std::set<int> battleSlots;
    if (const auto* document = App::Definitions())
        for (const auto& slot : document->Slots)
            if (slot.IsBattleSlot) battleSlots.insert(slot.ID);
    for (std::size_t i = 0; i < match.chars.size() && i < match.charItems.size(); ++i) {
        auto& kept = match.charItems[i];
        kept.clear();
        const auto* own = match.chars[i] ? items.Find(match.chars[i]->ID) : nullptr;
        if (own)
            for (const auto& item : *own)
                if (battleSlots.count(item.Slot)) kept.push_back(std::make_shared<Models::Property>(item));
        if (log) Log::Info("BAZA {}", kept.size());
    }
}

// Any count other than eight is refused before a serial is used up. A connection list shorter than
// the characters is allowed: the remaining seats become bots.
void TournamentLobby::CreateTournament(const std::vector<std::shared_ptr<Models::Character>>& charo,
                                       const std::vector<Net::ConnectionPtr>& con) {
    if (charo.size() != Entrants) {
        Log::Warning("TOURNAMENT: a round brought {} entrants instead of eight", charo.size());
        return;
    }
    auto match = std::make_shared<Models::TournamentMatch>();
    for (std::size_t i = 0; i < charo.size(); ++i) {
        match->chars.push_back(Copy(charo[i]));
        match->conns.push_back(i < con.size() ? con[i] : nullptr);
        match->bots.emplace_back(match->conns.back() == nullptr);
    }
    match->serial = ++created_;
    SeedRound(*match);
    // Shuffles the seats with the match's seeded source, so the same seed and input give the same
    // bracket. All three lists swap together; otherwise a player's connection would end up with
    // another character. Marks and records depend on the seat, so they come afterwards.
    for (int i = 0; i < Entrants; ++i) {
        const auto at = static_cast<std::size_t>(match->draws.Range(0, Entrants));
        const auto here = static_cast<std::size_t>(i);
        std::swap(match->chars[here], match->chars[at]);
        std::swap(match->conns[here], match->conns[at]);
        std::swap(match->bots[here], match->bots[at]);
    }
    StrengthMarks(*match);
    PrepareBracket(*match);
    // Bots get their first effect now, before the join event goes out. Humans start with an empty
    // list and fill it through Choose, or StartMatch fills it for them.
    for (int i = 0; i < Entrants; ++i)
        if (match->bots[static_cast<std::size_t>(i)]) RandomChoice(*match, i);
    SendConnected(*match, JoinTourEvent(match, 0));
    RequestEquipment(match, true);
}

// The sender takes seat 0 and bots follow in holder order, without a shuffle. The bots' records
// are shared with the holder here, not copied, so changes to them would reach the holder. The
// serial advances even if too few bots are found.
void TournamentLobby::CreateTournament(const std::shared_ptr<Models::Character>& charo,
                                       const Net::ConnectionPtr& con) {
    auto* bots = App::Manager<Bots>();
    if (!charo || !bots) return;
    auto match = std::make_shared<Models::TournamentMatch>();
    match->serial = ++created_;
    SeedRound(*match);
    match->chars.push_back(charo);
    match->conns.push_back(con);
    match->bots.emplace_back(false);
    for (const auto& bot : bots->Holder) {
        if (match->chars.size() == Entrants) break;
        // Skipping the sender's own id keeps it from holding two seats, where IndexOf would find
        // just the first.
        if (!bot || bot->ID == charo->ID) continue;
        Log::Info("skltour {}", bot->Skills.size());
        match->chars.push_back(bot);
        match->conns.push_back(nullptr);
        match->bots.emplace_back(true);
    }
    if (match->chars.size() < Entrants) {
        Log::Warning("TOURNAMENT: only {} bots to play against; no tournament", match->chars.size() - 1);
        return;
    }
    PrepareBracket(*match);
    StrengthMarks(*match);
    RequestEquipment(match, false);
}

// Without a database the match is not stored anywhere, so the tournament does not begin.
void TournamentLobby::RequestEquipment(const std::shared_ptr<Models::TournamentMatch>& match, bool fromRound) {
    auto* db = App::Manager<Database>();
    if (!db) return;
    // The answer's callback holds the match weakly; it lives here until then.
    pending.push_back(match);
    std::weak_ptr<Models::TournamentMatch> weak = match;
    db->GetCharactersInventory(Ids(*match), [weak, fromRound](
                                                const Sys::Dictionary<int, std::vector<Models::Property>>& items) {
        auto match = weak.lock();
        auto* self = App::Manager<TournamentLobby>();
        auto* db = App::Manager<Database>();
        // Uninit clears pending, so an answer may arrive after the match has expired; it is then
        // ignored.
        if (!match || !self || !db) return;
        KeepBattleItems(*match, items, fromRound);
        // A round's records travel without items and with their skills;
        // a command's are left as they are.
        if (fromRound)
            for (auto& c : match->chars) {
                if (!c) continue;
                // Clearing is limited to a round's match because its characters are copies. In a
                // command's match it would empty the bots' shared records.
                c->Inventory.clear();
                if (c->Skills.empty()) c->Skills = db->GetCharacterSkills(c->ID);
            }
        self->Begin(match);
    });
}

// The match must be in allTour before the routine starts, because the routine ends at its first
// check that does not find it there.
void TournamentLobby::Begin(const std::shared_ptr<Models::TournamentMatch>& match) {
    pending.erase(std::remove(pending.begin(), pending.end(), match), pending.end());
    allTour.push_back(match);
    SendConnected(*match, CreateTournamentEvent(match, false, -1));
    AppController::Run(TournamentTicking(match));
}

// Compares by pointer, not by content; a null match counts as not running.
bool TournamentLobby::Running(const std::shared_ptr<Models::TournamentMatch>& match) const {
    return match && std::find(allTour.begin(), allTour.end(), match) != allTour.end();
}

// Holds the match weakly and looks the manager up again after each wait, since either may be gone
// by the next frame. Removing the match from allTour therefore ends the routine at its next check.
Task TournamentLobby::TournamentTicking(std::weak_ptr<Models::TournamentMatch> weak) {
    auto alive = [weak] {
        auto match = weak.lock();
        auto* self = App::Manager<TournamentLobby>();
        return self && self->Running(match) ? match : nullptr;
    };
    if (auto match = alive()) match->tuu = maxTime;
    for (;;) {
        auto match = alive();
        if (!match) co_return;
        if (match->tuu <= 0) break;
        // Drops the strong reference before suspending, so that a sleeping routine does not keep a
        // removed match alive.
        match.reset();
        co_await NextFrame();
        if (auto next = alive()) next->tuu -= Engine::Instance().DeltaTime();
    }
    double requested = Now();
    {
        auto match = alive();
        auto* self = App::Manager<TournamentLobby>();
        if (!match || !self) co_return;
        // The round's records are gathered first, so battles are started without iterating over
        // the match's own list.
        std::vector<std::shared_ptr<Models::UnoResult>> round;
        for (const auto& record : match->resos)
            if (record && record->part == match->round) round.push_back(record);
        for (const auto& record : round) self->StartMatch(match, record);
        SendConnected(*match, TickingTourEvent(roundEnd));
        requested = Now();
    }
    for (;;) {
        auto match = alive();
        if (!match) co_return;
        bool all = true;
        // With the default values a round is overdue once more than 100 seconds, 70 plus 30, have
        // passed since its battles were started. This also ends the wait for a record whose battle
        // StartMatch could not create.
        const bool overdue = Now() > requested + roundEnd + undecidedGrace;
        for (const auto& record : match->resos) {
            if (!record || record->part != match->round || record->Decided()) continue;
            if (overdue) {
                // The tracker's rule for equal fills: the left side loses.
                Log::Warning("TOURNAMENT: {} - {} undecided after the limit; the left side loses", record->who1,
                             record->who2);
                // LeftWon reads a fill of 0 as a loss, so the right side advances.
                record->fill1 = 0;
                continue;
            }
            all = false;
        }
        if (all) break;
        match.reset();
        co_await NextFrame();
    }
    co_await Seconds(4);
    auto match = alive();
    if (!match) co_return;
    Log::Info("xzxzxzxzxzxz");
    // Rounds count from 0, so round 2 is the final. Once the match leaves allTour, FindSeat no
    // longer finds its entrants.
    if (match->round > 1) {
        if (auto* self = App::Manager<TournamentLobby>())
            self->allTour.erase(std::remove(self->allTour.begin(), self->allTour.end(), match), self->allTour.end());
        co_return;
    }
    NextRound(*match);
    SendConnected(*match, CreateTournamentEvent(match, false, -1));
    // Each round has a routine of its own; this one ends after starting the next, which resets the
    // choice time.
    if (auto* self = App::Manager<TournamentLobby>()) AppController::Run(self->TournamentTicking(match));
}

// The round number rises before seeding and pairing, because both use the new value.
void TournamentLobby::NextRound(Models::TournamentMatch& match) {
    const int finished = match.round;
    ++match.round;
    SeedRound(match);
    // Collected separately because the loop below appends to the match's records, which would
    // invalidate an iteration over them.
    std::vector<std::shared_ptr<Models::UnoResult>> previous;
    for (const auto& record : match.resos)
        if (record && record->part == finished) previous.push_back(record);
    // Winners of neighbouring records meet, the first one's on the left. After round 0, records 0
    // and 1 give the pairing with adds 0, and records 2 and 3 the one with adds 2; those two then
    // give the final.
    for (std::size_t first = 0; first + 1 < previous.size(); first += 2) {
        const auto& a = *previous[first];
        const auto& b = *previous[first + 1];
        const int left = match.IndexOf(LeftWon(a) ? a.who1 : a.who2);
        const int right = match.IndexOf(LeftWon(b) ? b.who1 : b.who2);
        match.resos.push_back(Record(match, left, right, match.round, static_cast<int>(first)));
    }
    // By round r a seat should have r + 1 effects, so a bot with one effect entering round 1 gets
    // a second. Seats already knocked out are topped up too.
    for (int i = 0; i < Entrants && i < static_cast<int>(match.bots.size()); ++i)
        if (match.bots[static_cast<std::size_t>(i)] &&
            static_cast<int>(match.effects[static_cast<std::size_t>(i)].size()) < match.round + 1)
            RandomChoice(match, i);
}

// Each early return leaves the record undecided, and the round then waits for its overdue rule to
// settle it.
void TournamentLobby::StartMatch(const std::shared_ptr<Models::TournamentMatch>& match,
                                 const std::shared_ptr<Models::UnoResult>& record) {
    auto* battles = App::Manager<Battles>();
    auto* players = App::Manager<Players>();
    auto* bots = App::Manager<Bots>();
    auto* db = App::Manager<Database>();
    auto* server = App::Server();
    const int sides[] = {match->IndexOf(record->who1), match->IndexOf(record->who2)};
    if (sides[0] < 0 || sides[1] < 0 || !battles || !players || !db) {
        Log::Warning("TOURNAMENT: no battle for {} - {}", record->who1, record->who2);
        return;
    }
    // An entrant who made no choice in time gets a random one here, before the choices are
    // announced and handed to the battle.
    for (int side : sides)
        if (static_cast<int>(match->effects[static_cast<std::size_t>(side)].size()) < match->round + 1)
            RandomChoice(*match, side);
    Log::Info("DEBUG BOT create match");
    if (server)
        for (std::size_t i = 0; i < match->conns.size(); ++i) {
            if (match->bots[i] || !match->conns[i]) continue;
            server->Send(match->conns[i], HidePrepEvent(0));
            for (int side : sides)
                server->Send(match->conns[i], CorrectChoseEvent(match->chars[static_cast<std::size_t>(side)]->ID,
                                                                match->effects[static_cast<std::size_t>(side)]));
        }
    Battles::BattleGroupsPair pair;
    for (int s = 0; s < 2; ++s) {
        const auto at = static_cast<std::size_t>(sides[s]);
        auto& team = s == 0 ? pair.Team1 : pair.Team2;
        const auto& entrant = match->chars[at];
        auto account = match->bots[at] ? nullptr : players->GetAccount(players->GetAccountByCharacter(entrant->ID));
        auto current = account ? account->CurrentCharacter() : nullptr;
        // A human whose account or current character cannot be found falls through to the bot
        // branch, so the bracket still gets a fighter for that seat.
        if (current) {
            team.Members.push_back(std::make_shared<Battles::BattlePlayerCharacter>(current, match->conns[at]));
            team.ExistStaff = account->IsStuff;
            continue;
        }
        // A bot, or a human fielded as one: a live copy of the bot's or the
        // entrant's own record, with its stored skills.
        auto stored = bots ? bots->GetExactBot(entrant->ID) : nullptr;
        auto model = Copy(stored ? stored : entrant);
        auto skills = db->GetCharacterSkills(entrant->ID);
        // If the database returns no skills, the copied record keeps the ones it already has.
        if (!skills.empty()) model->Skills = std::move(skills);
        team.Members.push_back(std::make_shared<Battles::BattlePlayerCharacter>(
            std::make_shared<Entites::Character>(model, false), nullptr));
    }
    const auto* document = App::Definitions();
    auto battle = battles->CreateBattle(document ? document->Battleconfig.Get(::Definitions::Battleconfig::Duel) : nullptr);
    if (!battle) return;
    battle->IsPvP = true;
    std::weak_ptr<Models::TournamentMatch> weakMatch = match;
    // Copied now, so choices added to the match while the answer is under way do not reach this
    // battle.
    const auto left = match->effects[static_cast<std::size_t>(sides[0])];
    const auto right = match->effects[static_cast<std::size_t>(sides[1])];
    // Members join and the battle starts only when this answer arrives, and not at all if the
    // match is gone by then. The battle receives the same record object that the round routine
    // polls, not a copy.
    db->GetCharactersInventory({record->who1, record->who2},
                               [battle, pair, weakMatch, record, left, right](
                                   const Sys::Dictionary<int, std::vector<Models::Property>>&) {
                                   auto match = weakMatch.lock();
                                   auto* battles = App::Manager<Battles>();
                                   if (!match || !battles) return;
                                   for (const auto& member : pair.Team1.Members)
                                       battles->AddBattleRoomMember(battle, member, 1, pair.ExistStaff());
                                   for (const auto& member : pair.Team2.Members)
                                       battles->AddBattleRoomMember(battle, member, 2, pair.ExistStaff());
                                   battle->leftEffects = left;
                                   battle->rightEffects = right;
                                   battle->unoReso = record;
                                   battle->match = match;
                                   battle->Start();
                               });
}

// Requiring a connection skips a tournament the character has left, so a later one can still be
// found. Matches in pending are not searched, so leaving or choosing has no effect until the
// tournament has begun.
std::shared_ptr<Models::TournamentMatch> TournamentLobby::FindSeat(int characterId, int& index) const {
    for (const auto& match : allTour) {
        if (!match) continue;
        const int at = match->IndexOf(characterId);
        if (at >= 0 && static_cast<std::size_t>(at) < match->conns.size() && match->conns[static_cast<std::size_t>(at)]) {
            index = at;
            return match;
        }
    }
    index = -1;
    return nullptr;
}

// The character and its records stay in the bracket, so the pairings hold; from the next battle
// on, the seat is fielded as a bot. Clearing the connection also stops further messages and lets
// FindSeat pass over this seat.
void TournamentLobby::LeaveTournament(const Net::ConnectionPtr& connection) {
    auto* players = App::Manager<Players>();
    auto account = players ? players->GetAccount(connection) : nullptr;
    auto character = account ? account->CurrentCharacter() : nullptr;
    if (!character) return;
    int at = -1;
    auto match = FindSeat(character->ID, at);
    if (!match) return;
    match->conns[static_cast<std::size_t>(at)] = nullptr;
    match->bots[static_cast<std::size_t>(at)] = true;
}

bool TournamentLobby::Choose(const Net::ConnectionPtr& connection, int state) {
    auto* players = App::Manager<Players>();
    auto account = players ? players->GetAccount(connection) : nullptr;
    auto character = account ? account->CurrentCharacter() : nullptr;
    if (!character) return false;
    int at = -1;
    auto match = FindSeat(character->ID, at);
    if (!match || static_cast<std::size_t>(at) >= match->effects.size()) return false;
    auto& chosen = match->effects[static_cast<std::size_t>(at)];
    const auto& candidates = Candidates();
    // The number comes from the client, so anything outside the candidate list is refused, as is
    // an effect this seat already has.
    if (std::find(candidates.begin(), candidates.end(), state) == candidates.end()) return false;
    if (std::find(chosen.begin(), chosen.end(), state) != chosen.end()) return false;
    // Allows one choice per round: in round 1 the seat must hold exactly one effect, and after the
    // choice it holds two, so another is refused. The same test refuses choices after StartMatch
    // has filled the seat.
    if (static_cast<int>(chosen.size()) != match->round) return false;
    chosen.push_back(state);
    if (auto* server = App::Server())
        for (std::size_t i = 0; i < match->conns.size(); ++i)
            if (!match->bots[i] && match->conns[i]) server->Send(match->conns[i], CorrectChoseEvent(character->ID, chosen));
    return true;
}

}  // namespace Managers

// ---- commands ----

void CreateTournamentCommand::Execute(const Net::ConnectionPtr& connection) {
    auto* players = App::Manager<Managers::Players>();
    auto player = players ? players->GetPlayer(connection) : nullptr;
    auto account = player ? player->Account : nullptr;
    auto character = account ? account->CurrentCharacter() : nullptr;
    // Only staff accounts may start a tournament this way; a request from anyone else ends here
    // without a reply.
    if (!character || !account->IsStuff) return;
    if (auto* lobby = App::Manager<Managers::TournamentLobby>()) lobby->CreateTournament(character->GetModel(), connection);
}

void LeaveTournamentCommand::Execute(const Net::ConnectionPtr& connection) {
    if (auto* lobby = App::Manager<Managers::TournamentLobby>()) lobby->LeaveTournament(connection);
}


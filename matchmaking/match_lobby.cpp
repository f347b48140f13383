/*
 * Runs duels from the shared lobby to the recorded result. CreateLobby gathers both participants
 * and their items, and Open stores the lobby and starts LobbyTicking, which waits until both sides
 * are ready or time runs out, then calls FinalCheck and CreateMatch. UpdateLobbyResult later
 * counts the round and either starts another phase on the same lobby or ends the series. `lobbys`
 * owns the open lobbies and `playerMapLobbys` leads from a character to its lobby ID; the waiting
 * coroutine keeps only a weak handle, so removing a lobby also stops its phase. Tick ages the
 * refusal and protection timers separately.
 */
#include "matchmaking/match_lobby.h"

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/models/battle.h"
#include "battle/models/skill_info.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/models/character.h"
#include "core/players.h"
#include "core/server.h"
#include "diagnostics/messages/ask_all_info.h"
#include "matchmaking/messages/arena.h"
#include "matchmaking/messages/lobby.h"
#include "matchmaking/messages/results.h"
#include "matchmaking/models/battle_result.h"
#include "matchmaking/parties.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/random/random.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace Managers {

namespace {

// The stored record with its stored skills; a bot of the roster when the
// database has none.
std::shared_ptr<Models::Character> StoredRecord(int id) {
    std::shared_ptr<Models::Character> record;
    if (auto* database = App::Manager<Database>()) record = database->GetCharacterByID(id);
    // The roster's bot is copied, because the skills are overwritten below and must not change the
    // shared entry.
    if (!record)
        if (auto* bots = App::Manager<Bots>())
            if (auto bot = bots->GetExactBot(id)) record = std::make_shared<Models::Character>(*bot);
    if (!record) return nullptr;
    if (auto* database = App::Manager<Database>()) record->Skills = database->GetCharacterSkills(id);
    return record;
}

std::shared_ptr<Models::Character> LiveRecord(int id) {
    auto* players = App::Manager<Players>();
    auto live = players ? players->GetCharacter(id) : nullptr;
    if (!live) return nullptr;
    // A copy, so the lobby's skills never touch the live character's record.
    auto record = std::make_shared<Models::Character>(*live);
    if (auto* database = App::Manager<Database>()) record->Skills = database->GetCharacterSkills(id);
    return record;
}

// Items whose slot is unknown or not a battle slot are left out; without definitions the result is
// empty.
std::vector<Models::Property> BattleSlotItems(const std::vector<Models::Property>& items) {
    std::vector<Models::Property> kept;
    const auto* document = App::Definitions();
    if (!document) return kept;
    for (const auto& item : items) {
        const auto* slot = document->Slots.Get(item.Slot);
        if (slot && slot->IsBattleSlot) kept.push_back(item);
    }
    return kept;
}

// An index beyond the flags counts as a bot, so a half-filled lobby never has messages sent to a
// participant that is not there.
bool IsBot(const Models::LobbyMatch& lobby, std::size_t i) { return i >= lobby.bots.size() || lobby.bots[i]; }

// -1 for a missing participant.
int IdAt(const Models::LobbyMatch& lobby, std::size_t i) {
    return i < lobby.chars.size() && lobby.chars[i] ? lobby.chars[i]->ID : -1;
}

std::string Avatar(const Entites::Character& c) { return c.Gender == 1 ? "ava2" : "ava1"; }
int ClassId(const Entites::Character& c) { return c.Class ? c.Class->ID : 0; }
// The member pointer lets one helper read any integer field, with 0 for a character that has no
// model.
int Stored(const Entites::Character& c, int Models::Character::*field) { return c.model ? (*c.model).*field : 0; }

}  // namespace

void MatchLobby::Init() {
    // Without an AppController the short development times apply as well. The values are in
    // seconds, since Tick takes the frame time off them.
    if (AppController::Instance && !AppController::Instance->IsDevelopment()) {
        ROB_DENY = 1800;
        DENY_RESET = 3600;
        TRY_INC = {600, 1200, 1800, 2400, 3000};
    } else {
        ROB_DENY = 59;
        DENY_RESET = 360;
        TRY_INC = {60, 120, 180, 240, 300};
    }
    LOG_TIME = 900;
    USE_LOG = true;
}

void MatchLobby::Uninit() {
    // Phases still waiting find their lobby gone on the next frame and end by themselves.
    lobbys.clear();
    playerMapLobbys.clear();
    robDenyTimes.clear();
    denyTrys.clear();
    denyTimes.clear();
    pendingChallenges.clear();
    pendingLobbies_.clear();
}

// The same alphabet as party IDs.
std::string MatchLobby::GetRandomString(int minCharAmount, int maxCharAmount) {
    return Parties::GetRandomString(minCharAmount, maxCharAmount);
}

// Packs an ordered pair into one key: (12, 34) gives 12 * 1001 + 34 = 12046, while (34, 12) gives
// 34046. Larger sums wrap and are then reduced: (20000, 5) gives 20020005, and the remainder is
// 20003.
std::int32_t MatchLobby::GetHash(std::int32_t c1, std::int32_t c2) {
    // Wrapped as 32-bit signed arithmetic wraps; the remainder keeps the
    // dividend's sign.
    const auto wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(c1) * 1001u + static_cast<std::uint32_t>(c2));
    return wrapped % 10000001;
}

// Asking for an unknown pair also creates its entry with zero tries.
int MatchLobby::GetDenyTries(std::int32_t key) { return denyTrys.try_emplace(key, 0).first->second; }

float MatchLobby::GetTryTime(int count) { return TRY_INC[static_cast<std::size_t>(std::clamp(count, 0, 4))]; }

// The waiting time is taken with the count before this refusal. Outside development the first
// refusal costs 600 seconds, the second 1200, and the fifth and all later ones 3000, because
// GetTryTime clamps the index to 4.
void MatchLobby::CountRefusal(std::int32_t key) {
    const int count = GetDenyTries(key);
    denyTrys[key] = count + 1;
    denyTimes[key] = GetTryTime(count);
}

bool MatchLobby::Cooling(std::int32_t key) const {
    auto found = denyTimes.find(key);
    // An entry at or below zero no longer blocks; it stays so that the number of tries is
    // remembered until Tick resets it.
    return found != denyTimes.end() && found->second > 0;
}

void MatchLobby::Tick() {
    const float step = Engine::Instance().DeltaTime();
    // A pair the tick would reset reads the same without its entries.
    for (auto it = denyTimes.begin(); it != denyTimes.end();) {
        it->second -= step;
        // The timer runs on below zero to measure the quiet time. After a first refusal of 600
        // seconds and a reset of 3600, the pair is forgotten after about 4200 seconds.
        if (it->second < -static_cast<float>(DENY_RESET)) {
            // The tries go first, while the iterator still gives the key.
            denyTrys.erase(it->first);
            it = denyTimes.erase(it);
        } else {
            ++it;
        }
    }
    // Every reader treats a spent protection as none.
    for (auto it = robDenyTimes.begin(); it != robDenyTimes.end();) {
        it->second -= step;
        it = it->second <= 0 ? robDenyTimes.erase(it) : std::next(it);
    }
    // A challenge ends when either side went offline.
    if (!pendingChallenges.empty())
        if (auto* players = App::Manager<Players>())
            std::erase_if(pendingChallenges, [players](const auto& entry) {
                return players->GetAccountByCharacter(entry.first.first) == -1 ||
                       players->GetAccountByCharacter(entry.first.second) == -1;
            });
    if (!USE_LOG) return;
    t += step;
    // At most one request per LOG_TIME, 900 seconds of accumulated frame time.
    if (lastT < t - LOG_TIME) {
        lastT = t;
        AskAllInfoCommand::Doing();
    }
}

// Null also when the mapping exists but its lobby is not open, as while the inventories are still
// being loaded.
MatchLobby::LobbyPtr MatchLobby::FindLobby(int charId) {
    auto mapped = playerMapLobbys.find(charId);
    if (mapped == playerMapLobbys.end()) return nullptr;
    auto lobby = lobbys.find(mapped->second);
    return lobby != lobbys.end() ? lobby->second : nullptr;
}

// Searches by pointer, since a lobby does not carry its map key; empty when it is not stored.
std::string MatchLobby::IdOf(const LobbyPtr& lobby) const {
    for (const auto& [id, stored] : lobbys)
        if (stored == lobby) return id;
    return {};
}

void MatchLobby::RemoveLobby(int charId) {
    auto mapped = playerMapLobbys.find(charId);
    if (mapped == playerMapLobbys.end()) return;
    // A copy: the entry goes away with the lobby.
    std::string id = mapped->second;
    RemoveLobby(id);
}

void MatchLobby::RemoveLobby(const std::string& lobbyID) {
    auto lobby = lobbys.find(lobbyID);
    if (lobby == lobbys.end()) return;
    if (const auto& match = lobby->second)
        for (std::size_t i = 0; i < match->chars.size(); ++i)
            if (!IsBot(*match, i) && match->chars[i]) {
                auto entry = playerMapLobbys.find(match->chars[i]->ID);
                // Only mappings that still lead here are removed; a player already mapped to
                // another lobby keeps that one.
                if (entry != playerMapLobbys.end() && entry->second == lobbyID) playerMapLobbys.erase(entry);
            }
    lobbys.erase(lobby);
}

void MatchLobby::ToHumans(const Models::LobbyMatch& lobby, const ::IEvent& event) const {
    auto* players = App::Manager<Players>();
    auto* server = App::Server();
    if (!players || !server) return;
    for (std::size_t i = 0; i < lobby.chars.size(); ++i)
        if (!IsBot(lobby, i)) server->Send(players->GetConnectionByCharID(IdAt(lobby, i)), event);
}

// `real1` and `real2` say which sides are signed-in players: those use the live record and get a
// mapping, the others use the stored one. Nothing is registered when either record is missing.
void MatchLobby::CreateLobby(int char1, int char2, bool real1, bool real2, bool vizov) {
    const std::string id = GetRandomString(5, 5) + std::to_string(char1) + std::to_string(char2);
    auto left = real1 ? LiveRecord(char1) : StoredRecord(char1);
    auto right = real2 ? LiveRecord(char2) : StoredRecord(char2);
    if (!left || !right) {
        Log::Warning("DEBUG BOT: no lobby for {} - {}: a participant is unknown", char1, char2);
        return;
    }
    // Written only after both records are known, so a failed creation leaves no mapping behind.
    if (real1) playerMapLobbys[char1] = id;
    if (real2) playerMapLobbys[char2] = id;
    auto lobby = std::make_shared<Models::LobbyMatch>();
    // A number of its own for each lobby, which gives every lobby its own stream of draws in
    // RoundSeed.
    lobby->serial = ++created_;
    lobby->vizov = vizov;
    lobby->chars = {left, right};
    Log::Info("DEBUG BOT: {} records, right {}", lobby->chars.size(), char2);
    for (const auto& skill : right->Skills)
        if (skill) Log::Info("DEBUG BOT set bot skill {}", skill->Skill);
    lobby->teams = {0, 1};
    lobby->bots = {Models::Flag(!real1), Models::Flag(!real2)};
    lobby->readys = {Models::Flag(false), Models::Flag(false)};
    lobby->charItems = Sys::Array<std::vector<Models::Property>>(2);
    auto* database = App::Manager<Database>();
    // Without a database the lobby opens at once with empty item lists.
    if (!database) {
        Open(id, lobby);
        return;
    }
    std::weak_ptr<Models::LobbyMatch> weak = lobby;
    database->GetCharactersInventory({char1, char2}, [this, id, weak, char1, char2](const auto& items) {
        auto lobby = weak.lock();
        if (!lobby) return;
        if (const auto* left = items.Find(char1)) lobby->charItems[0] = BattleSlotItems(*left);
        if (const auto* right = items.Find(char2)) lobby->charItems[1] = BattleSlotItems(*right);
        Open(id, lobby);
    });
    // Held until the answer arrives; the callback has only a weak handle.
    pendingLobbies_[id] = lobby;
}

void MatchLobby::Open(const std::string& id, const LobbyPtr& lobby) {
    pendingLobbies_.erase(id);
    // Has to be stored before StartPhase: LobbyTicking finds its ID through IdOf and ends at once
    // for a lobby that is not in the map.
    lobbys[id] = lobby;
    lobby->timeLeft = maxTime;
    ToHumans(*lobby, JoinLobbyEvent(lobby, 0));
    StartPhase(lobby);
}

void MatchLobby::StartPhase(const LobbyPtr& lobby) { AppController::Run(LobbyTicking(lobby)); }

std::uint64_t MatchLobby::RoundSeed(std::uint64_t setting, std::int32_t serial, std::int32_t round) {
    // Apart from the battles' own streams, which take the same setting.
    return Models::Battle::SeedFor(Models::Battle::SeedFor(setting, serial) ^ 0x4C6F626279ull, round);
}

// Each effect gets a random key and the lowest key not yet taken wins. With keys 7, 2, 2 the
// second effect is tried first, then the third, then the first, as the stable sort keeps ties in
// table order. One key is drawn per effect whatever is taken, so the stream advances evenly; 0
// means that all are taken.
std::int32_t MatchLobby::DrawEffect(::Random& random, const std::vector<std::int32_t>& taken) {
    std::array<std::pair<int, std::int32_t>, Effects.size()> keyed{};
    for (std::size_t i = 0; i < Effects.size(); ++i) keyed[i] = {random.Range(0, 10), Effects[i]};
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, effect] : keyed)
        if (std::find(taken.begin(), taken.end(), effect) == taken.end()) return effect;
    return 0;
}

Task MatchLobby::LobbyTicking(std::weak_ptr<Models::LobbyMatch> lm) {
    float elapsed = 0;
    const float limit = maxTime;
    float botDelay = 2.1f;
    bool botsHandled = false;
    std::string id;
    // The strong handle lives only in this block; holding it longer would keep a removed lobby
    // alive.
    if (auto lobby = lm.lock()) {
        lobby->timeLeft = limit;
        id = IdOf(lobby);
        auto* battles = App::Manager<Battles>();
        // Seeded anew in each phase from the lobby's serial and round, so the same setting repeats
        // the same draws. The order of draws matters: the bot's delay comes first, the effects
        // after it.
        lobby->draws.Seed(RoundSeed(battles ? battles->Seed() : 0, lobby->serial, lobby->round));
        botDelay = lobby->draws.Range(2.1f, 5.0f);
    }
    // Yields the lobby only while it is still stored under its ID, so one that was removed but is
    // still held elsewhere also ends the phase.
    const auto stored = [this, &id, &lm]() {
        auto found = lobbys.find(id);
        auto lobby = lm.lock();
        return found != lobbys.end() && found->second == lobby ? lobby : nullptr;
    };
    while (true) {
        auto lobby = stored();
        if (!lobby) co_return;
        elapsed += Engine::Instance().DeltaTime();
        // Bots wait between 2.1 and 5 seconds before they report ready, and do so once per phase.
        if (!botsHandled && elapsed > botDelay) {
            for (std::size_t i = 0; i < lobby->chars.size(); ++i) {
                if (!IsBot(*lobby, i)) continue;
                botsHandled = true;
                if (i < lobby->readys.size()) lobby->readys[i] = true;
                // A bot always sits on the right while the other side is human.
                const auto effect = DrawEffect(lobby->draws, lobby->rightEffects);
                lobby->rightEffects.push_back(effect);
                ToHumans(*lobby, PlayerReadyEvent(IdAt(*lobby, i), true));
                ToHumans(*lobby, PlayerChoseEvent(effect, false));
            }
        }
        if (std::all_of(lobby->readys.begin(), lobby->readys.end(), [](Models::Flag f) { return bool(f); })) {
            lobby->timeLeft = -1;
            break;
        }
        lobby->timeLeft = limit - elapsed;
        const bool over = elapsed > limit;
        // Released before the wait, so that the lobby can be destroyed while the coroutine sleeps.
        lobby.reset();
        co_await NextFrame{};
        // Decided before the wait, so the phase gives up one frame after the limit was passed.
        if (over) break;
    }
    // Looked up again, because the lobby may have been removed during the last wait.
    auto lobby = stored();
    if (!lobby) co_return;
    FinalCheck(lobby, -1);
    CreateMatch(lobby);
}

// Settles who fights and fills in missing choices just before the match. `index` names a human to
// be replaced by a bot even if connected; -1 replaces only those whose connection is gone.
void MatchLobby::FinalCheck(const LobbyPtr& lobby, int index) {
    if (!lobby || lobby->chars.size() < 2) return;
    auto* players = App::Manager<Players>();
    for (std::size_t i = 0; i < lobby->chars.size(); ++i) {
        if (IsBot(*lobby, i)) continue;
        const bool gone = !players || !players->GetConnectionByCharID(IdAt(*lobby, i));
        if (static_cast<int>(i) != index && !gone) continue;
        lobby->bots[i] = true;
        // If no stored record is found, the one already in the lobby stays.
        if (auto stored = StoredRecord(IdAt(*lobby, i))) lobby->chars[i] = stored;
    }
    // CreateMatch needs its human on the left, so a bot there changes places with the right side,
    // together with its flags, team and items.
    if (IsBot(*lobby, 0)) {
        std::swap(lobby->chars[0], lobby->chars[1]);
        std::swap(lobby->bots[0], lobby->bots[1]);
        if (lobby->readys.size() > 1) std::swap(lobby->readys[0], lobby->readys[1]);
        if (lobby->teams.size() > 1) std::swap(lobby->teams[0], lobby->teams[1]);
        if (lobby->charItems.size() > 1) std::swap(lobby->charItems[0], lobby->charItems[1]);
    }
    const auto draw = [&](std::vector<std::int32_t>& effects, std::size_t side) {
        // A list longer than the round number already holds this round's choice: in round 1 a
        // single entry is from round 0, so one more is drawn.
        if (effects.size() > static_cast<std::size_t>(lobby->round)) return;
        const auto effect = DrawEffect(lobby->draws, effects);
        effects.push_back(effect);
        auto* server = App::Server();
        // The flag tells each receiver whether the effect belongs to its own side.
        for (std::size_t i = 0; i < lobby->chars.size() && players && server; ++i)
            if (!IsBot(*lobby, i))
                server->Send(players->GetConnectionByCharID(IdAt(*lobby, i)), PlayerChoseEvent(effect, i == side));
    };
    draw(lobby->rightEffects, 1);
    draw(lobby->leftEffects, 0);
}

// Builds both teams, creates the battle and starts it once the inventories have been read. A side
// that cannot be fielded ends the lobby through `fail`.
void MatchLobby::CreateMatch(const LobbyPtr& lobby) {
    auto* battles = App::Manager<Battles>();
    auto* players = App::Manager<Players>();
    const auto* document = App::Definitions();
    if (!battles || !players || !lobby || lobby->chars.size() < 2) return;
    const auto round = static_cast<std::size_t>(std::max(lobby->round, 0));
    // Pads with 0, so that both lists have an entry for the current round.
    if (lobby->leftEffects.size() <= round) lobby->leftEffects.resize(round + 1, 0);
    if (lobby->rightEffects.size() <= round) lobby->rightEffects.resize(round + 1, 0);
    Log::Info("DEBUG BOT create match");
    ToHumans(*lobby, HidePrepEvent());
    // Taken before anything can fail, since `fail` needs it to remove the lobby.
    const std::string id = IdOf(lobby);
    // A lobby without a fighting human on the left can never be played.
    const auto fail = [&](const char* what, int account) {
        Log::Error("Except DEBUGMATCHLOBBY: {} {}", what, account);
        if (id.empty()) return;
        RemoveLobby(id);
        // Humans turned into bots are mapped too; nothing leads here any more.
        std::erase_if(playerMapLobbys, [&id](const auto& entry) { return entry.second == id; });
    };
    const int accountId = players->GetAccountByCharacter(IdAt(*lobby, 0));
    auto account = IsBot(*lobby, 0) ? nullptr : players->GetAccount(accountId);
    if (!account) return fail("acc null", accountId);
    auto connection = players->GetConnectionByCharID(IdAt(*lobby, 0));
    if (!connection) return fail("cono null", accountId);
    auto current = account->CurrentCharacter();
    if (!current) return fail("currchar null", accountId);
    Battles::BattleGroupsPair pair;
    pair.Team1.Members.push_back(std::make_shared<Battles::BattlePlayerCharacter>(current, connection));
    pair.Team1.ExistStaff = account->IsStuff;
    std::shared_ptr<Entites::Account> rightAccount;
    Net::ConnectionPtr rightConnection;
    if (!IsBot(*lobby, 1)) {
        rightConnection = players->GetConnectionByCharID(IdAt(*lobby, 1));
        rightAccount = rightConnection ? players->GetAccount(rightConnection) : nullptr;
    }
    auto rightCurrent = rightAccount ? rightAccount->CurrentCharacter() : nullptr;
    // A human on the right who has lost the connection, account or character since FinalCheck is
    // fielded as a bot by the other branch.
    if (rightCurrent) {
        pair.Team2.Members.push_back(std::make_shared<Battles::BattlePlayerCharacter>(rightCurrent, rightConnection));
        pair.Team2.ExistStaff = rightAccount->IsStuff;
    } else {
        // A bot of the roster plays as itself; any other bot side is fielded
        // from the lobby's stored record.
        std::shared_ptr<Models::Character> record;
        if (auto* bots = App::Manager<Bots>())
            if (auto bot = bots->GetExactBot(IdAt(*lobby, 1))) record = std::make_shared<Models::Character>(*bot);
        if (!record && lobby->chars[1]) record = std::make_shared<Models::Character>(*lobby->chars[1]);
        if (!record) return fail("bot null", accountId);
        if (auto* database = App::Manager<Database>()) record->Skills = database->GetCharacterSkills(record->ID);
        pair.Team2.Members.push_back(std::make_shared<Battles::BattlePlayerCharacter>(
            std::make_shared<Entites::Character>(record, false), nullptr));
    }
    auto battle = battles->CreateBattle(document ? document->Battleconfig.Get(::Definitions::Battleconfig::Duel) : nullptr);
    if (!battle) return fail("battle null", accountId);
    battle->IsPvP = true;
    std::vector<int> ids;
    for (const auto* team : {&pair.Team1, &pair.Team2})
        for (const auto& member : team->Members) ids.push_back(member->Character->ID);
    std::weak_ptr<Models::Battle> weakBattle = battle;
    std::weak_ptr<Models::LobbyMatch> weakLobby = lobby;
    // The teams are copied into the callback because it may run after this function has returned;
    // battle and lobby are held weakly, so an answer that comes too late does nothing.
    auto join = [weakBattle, weakLobby, pair](const auto&) mutable {
        auto battle = weakBattle.lock();
        auto* battles = App::Manager<Battles>();
        if (!battle || !battles) return;
        for (const auto& member : pair.Team1.Members) battles->AddBattleRoomMember(battle, member, 1, pair.ExistStaff());
        for (const auto& member : pair.Team2.Members) battles->AddBattleRoomMember(battle, member, 2, pair.ExistStaff());
        if (auto lobby = weakLobby.lock()) {
            battle->leftEffects = lobby->leftEffects;
            battle->rightEffects = lobby->rightEffects;
        }
        // Comes last: members and chosen effects must be in place before the battle starts.
        battle->Start();
    };
    if (auto* database = App::Manager<Database>())
        database->GetCharactersInventory(ids, join);
    else
        join(Sys::Dictionary<int, std::vector<Models::Property>>());
}

// True means the series goes on, or the round was already counted. False means there is no lobby
// (`nb` is -1) or the series is over (`nb` is -2 with an open result between the two, -3 without).
bool MatchLobby::UpdateLobbyResult(int charId, bool leftWon, int& glory, int& nb, LobbyPtr& lb, int& rnd,
                                   bool isVip) {
    auto lobby = FindLobby(charId);
    if (!lobby) {
        nb = -1;
        return false;
    }
    lb = lobby;
    const float now = Engine::Instance().TimeF();
    // A second report within a second, as when both sides report the same round, returns here
    // without counting the round twice.
    if (now < lobby->lasUpdate + 1) return true;
    lobby->lasUpdate = now;
    // Each round adds its weight times 1 for a left win or 2 for a right win. With weights of 1
    // and 10, two left wins make 11, two right wins 22, and a split 12 or 21, which calls for a
    // third round.
    lobby->reso += Battles::GetExp(lobby->round) * (leftWon ? 1 : 2);
    ++lobby->round;
    for (auto& ready : lobby->readys) ready = false;
    const bool over = lobby->round == 3 || (lobby->round == 2 && (lobby->reso == 11 || lobby->reso == 22));
    if (over) {
        rnd = lobby->round;
        const int left = IdAt(*lobby, 0), right = IdAt(*lobby, 1);
        auto* database = App::Manager<Database>();
        // Runs before the results are read, so the query below sees the state after this update.
        if (!leftWon && database) database->UpdateBattleResultTry(left, right);
        const auto open = database ? database->RequestBattleResults2(left, right) : Database::List<Models::BattleResult>{};
        if (leftWon) {
            int bonus = 0;
            // A challenge is worth a fixed 10; otherwise the bonus grows with the tries in whole
            // numbers: one try gives (3 + 3) / 2 = 3, two give 9 / 2 = 4. A VIP gets half as much
            // again, 15 instead of 10.
            if (lobby->vizov) bonus = 10;
            else if (!open.empty() && open.front()) bonus = (open.front()->trynum * 3 + 3) / 2;
            if (bonus > 0) {
                if (isVip) bonus = bonus * 3 / 2;
                // The winner's own report gets it.
                if (charId == left) glory += bonus;
                if (database) database->UpdateBattleResultRes(left, right, 2);
            }
        }
        nb = open.empty() ? -3 : -2;
        return false;
    }
    const bool leftFirst = leftWon;
    auto* players = App::Manager<Players>();
    auto* server = App::Server();
    for (std::size_t k = 0; k < 2 && players && server; ++k) {
        // The winner of the round is told first, then the loser.
        const std::size_t i = leftFirst ? k : 1 - k;
        if (IsBot(*lobby, i)) continue;
        const bool won = (i == 0) == leftWon;
        server->Send(players->GetConnectionByCharID(IdAt(*lobby, i)), RoundWonEvent(lobby->round, won, false, nullptr));
    }
    lobby->timeLeft = maxTime;
    ToHumans(*lobby, JoinLobbyEvent(lobby, 2));
    // The same lobby goes through a new phase; its raised round number gives that phase a
    // different seed.
    StartPhase(lobby);
    return true;
}

// Both queries are put from the loser's side, whichever of the two `player` is, so reports from
// winner and loser lead to the same rows.
void MatchLobby::RecordDuel(const Entites::Character& player, const Entites::Character& enemy,
                            const std::string& enemyName, bool isWinner, bool revansh) {
    auto* database = App::Manager<Database>();
    if (!database) return;
    // The loser's open defeat against the winner already stands.
    const int me = player.ID, other = enemy.ID;
    const auto open = isWinner ? database->RequestBattleLosesTo(other, me) : database->RequestBattleLosesTo(me, other);
    if (!open.empty() || revansh) return;
    const auto reverse = isWinner ? database->RequestBattleWinsTo(other, me) : database->RequestBattleWinsTo(me, other);
    // An open result in the other direction means this duel evens the score: the two cancel out
    // and no new row is saved. If A had beaten B and B now beats A, nothing stays open between
    // them.
    if (!reverse.empty()) {
        database->ClearRevanshes(me, other);
        return;
    }
    database->SaveBattleResult(me, player.Name, other, enemyName, Avatar(player), Avatar(enemy), isWinner ? 1 : 0,
                               ClassId(player), ClassId(enemy), Stored(player, &Models::Character::Power),
                               Stored(enemy, &Models::Character::Power), Stored(player, &Models::Character::Level),
                               Stored(enemy, &Models::Character::Level));
}

}  // namespace Managers

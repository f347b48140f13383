/*
 * Carries an account's characters through listing, creation, deletion and selection: the commands
 * act on the sender's account, and the events they send back fill the creation screen and the
 * lobby. Creation and selection share one shape: the account's old holders are dropped, the
 * equipment is requested, then the inventory, and the innermost callback sends the remaining state
 * and sets up new holders. Those callbacks hold the connection and the character weakly and look
 * the account up again by ID, because each of them may be gone when an answer arrives.
 */
#include "core/messages/characters.h"

#include "battle/battles.h"
#include "battle/bots.h"
#include "client/shell/creation_preloader.h"
#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/characters.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/entities/player.h"
#include "core/messages/notices.h"
#include "core/messages/progression.h"
#include "core/messages/session_notices.h"
#include "core/messages/sign_in.h"
#include "core/names.h"
#include "core/players.h"
#include "core/scheduler.h"
#include "diagnostics/analytics_controller.h"
#include "economy/achievements_manager.h"
#include "economy/messages/achievements.h"
#include "economy/power.h"
#include "economy/promo.h"
#include "economy/properties.h"
#include "economy/shop.h"
#include "economy/statistics.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/messages/lobby.h"
#include "matchmaking/messages/tournament.h"
#include "matchmaking/tournament_lobby.h"
#include "persistence/database.h"
#include "pve/pve.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"
#include "platform/routine/routines.h"
#include "platform/routine/task.h"

#include <algorithm>
#include <memory>

using Managers::Characters;
using EquipMap = Characters::EquipMap;

namespace {

Managers::Players* Players() { return App::Manager<Managers::Players>(); }

// The name error the other name rules leave free.
constexpr int BadNameError = 3;

// Folds a missing players manager into a null account, so callers need one check for both cases.
std::shared_ptr<Entites::Account> AccountOf(const Net::ConnectionPtr& sender) {
    auto* players = Players();
    return players ? players->GetAccount(sender) : nullptr;
}

// Creation and login times both come from here and are marked as local time, so they must not be
// compared with UTC seconds.
Sys::DateTime LocalNow() { return Sys::DateTime::FromUnixSeconds(WallClock::LocalNow(), Sys::DateTimeKind::Local); }

int ClassId(const Entites::Character& character) { return character.Class ? character.Class->ID : 0; }

double GloryTimer() {
    auto* scheduler = App::Manager<Managers::Scheduler>();
    return scheduler ? scheduler->GloryTimer() : 0;
}

void SendGloryTimer(const Net::ConnectionPtr& to) {
    ReceiveTimerGloryEvent event;
    event.timeNext = GloryTimer();
    Characters::Send(to, event);
}

void SendUnlock(const Net::ConnectionPtr& to, bool locked) {
    UnlockContentEvent event;
    event.locked = locked ? 1 : 0;
    Characters::Send(to, event);
}

template <class T>
T* Get() {
    return App::Manager<T>();
}

// The holders of an account that a selection or creation replaces.
void DropAccountHolders(int accountId, bool achievements) {
    if (auto* pve = Get<Managers::PvE>()) pve->RemoveAccountHolders(accountId);
    if (auto* inventories = Get<Managers::Properties>()) inventories->RemoveAccountHolders(accountId);
    if (auto* statistics = Get<Managers::Statistics>()) statistics->RemoveAccountHolders(accountId);
    // Creation stops here and keeps the achievement holders; selection passes true and drops them
    // as well.
    if (!achievements) return;
    if (auto* holders = Get<Managers::AchievementsManager>()) holders->RemoveAccountHolders(accountId);
}

// A new inventory holder; `then` runs once it is loaded and sent, or at
// once in a role without inventories.
void RequestProperties(const Net::ConnectionPtr& connection, const std::shared_ptr<Entites::Account>& account,
                       std::function<void()> then) {
    auto* inventories = Get<Managers::Properties>();
    if (!inventories) {
        if (then) then();
        return;
    }
    // Stays empty when there is no `then`: a wrapper around an empty function would throw
    // std::bad_function_call as soon as the inventory was loaded.
    std::function<void(const Managers::Properties::Holder&)> loaded;
    if (then) loaded = [then = std::move(then)](const Managers::Properties::Holder&) { then(); };
    inventories->RequestProperties(connection, account, std::move(loaded));
}

// The per-character holders a selected or new character gets.
void CreateCharacterHolders(const std::shared_ptr<Entites::Account>& account,
                            const std::shared_ptr<Entites::Character>& character) {
    if (auto* pve = Get<Managers::PvE>()) pve->CreateHolder(account, character);
    if (auto* shop = Get<Managers::Shop>()) shop->CreateShop(account->ID);
    if (auto* promo = Get<Managers::Promo>()) promo->CreateCharacterHolder(account->ID);
}

void RequestAchievements(int accountId, int characterId) {
    if (auto* achievements = Get<Managers::AchievementsManager>()) achievements->RequestAchievements(accountId, characterId);
}

Managers::Statistics::List AllStatistics(int accountId, int characterId) {
    auto* statistics = Get<Managers::Statistics>();
    return statistics ? statistics->GetAllStatistics(accountId, characterId) : Managers::Statistics::List{};
}

void RequestStatistics(int accountId, int characterId) {
    if (auto* statistics = Get<Managers::Statistics>()) statistics->RequestStatistics(accountId, characterId);
}

// Replaces the whole skill list with the stored one. Without a database manager the skills in
// memory stay as they are.
void ReloadSkills(Entites::Character& character) {
    if (auto* db = Get<Managers::Database>()) character.Skills() = db->GetCharacterSkills(character.ID);
}

void QueueRecalculate(int characterId) {
    if (auto* power = Get<Managers::Power>()) power->QueueCharacterRecalculate(characterId);
}

// A copy: the bot list must not follow later changes of the live record.
void UpdateBot(const Models::Character& record) {
    if (auto* bots = Get<Managers::Bots>()) bots->CreateOrUpdateBot(std::make_shared<Models::Character>(record));
}

void SendAchievementsProgress(const Net::ConnectionPtr& connection, int accountId, const Entites::Character& character) {
    auto* achievements = Get<Managers::AchievementsManager>();
    auto holder = achievements ? achievements->GetHolder(accountId, character.ID) : nullptr;
    // Without a holder for this pair of account and character nothing is sent, not even the
    // statistics.
    if (!holder) return;
    GetAchievementsProgressEvent event;
    event.progress = holder->achievementsList;
    event.stats = character.Statistics;
    Characters::Send(connection, event);
}

constexpr float RejoinWait = 1.5f;
constexpr float TournamentDelay = 2.0f;

}  // namespace

void SelectCharCommand::RejoinDuelLobby(int characterId) {
    auto* lobbies = Get<Managers::MatchLobby>();
    auto* players = Get<Managers::Players>();
    auto lobby = lobbies ? lobbies->FindLobby(characterId) : nullptr;
    // A lobby whose time has run out is treated like no lobby at all.
    if (!lobby || lobby->timeLeft <= 0 || !players) return;
    for (std::size_t i = 0; i < lobby->chars.size(); ++i) {
        // `bots` may be shorter than `chars`, and a place beyond its end counts as human. With 4
        // characters and 2 bot flags, places 2 and 3 are human.
        bool bot = i < lobby->bots.size() && lobby->bots[i];
        if (bot || !lobby->chars[i] || lobby->chars[i]->ID != characterId) continue;
        Characters::Send(players->GetConnectionByCharID(characterId), JoinLobbyEvent(lobby, RejoinWait));
    }
}

namespace {

// The bracket window opens once the client has had time to reach the lobby.
Task ShowTournamentLater(std::weak_ptr<Net::Connection> to, std::weak_ptr<Models::TournamentMatch> weak, float tuu) {
    // The parameters are copied into the coroutine's frame, so the weak pointers survive the wait
    // without keeping the connection or the match alive. If either has gone by then, nothing is
    // sent.
    co_await Seconds(TournamentDelay);
    auto connection = to.lock();
    auto match = weak.lock();
    if (connection && match) Characters::Send(connection, CreateTournamentEvent(match, true, tuu));
}

// The seat of the character: the last one holding it, or -1.
int LastSeat(const Models::TournamentMatch& match, int characterId) {
    // The index is a signed int so that the countdown can pass 0 and end. For seats holding
    // characters 7, 9, 7 and a search for 7 the result is 2; for an empty list the loop starts at
    // -1 and does not run.
    for (int i = static_cast<int>(match.chars.size()) - 1; i >= 0; --i)
        if (match.chars[i] && match.chars[i]->ID == characterId) return i;
    return -1;
}

}  // namespace

void SelectCharCommand::ReattachTournament(const Net::ConnectionPtr& sender, int characterId, bool heldByBattle) {
    auto* tournaments = Get<Managers::TournamentLobby>();
    if (!tournaments) return;
    // Stops at the first match where the character has a seat with a connection; later matches are
    // left untouched.
    for (const auto& match : tournaments->allTour) {
        if (!match) continue;
        int seat = LastSeat(*match, characterId);
        // A seat without a connection is passed over. That includes one already handed to a bot
        // below, so a later selection does not take it back from the bot.
        if (seat < 0 || static_cast<std::size_t>(seat) >= match->conns.size() || !match->conns[seat]) continue;
        if (heldByBattle) {
            // The battle plays the character on; its seat goes to a bot.
            match->conns[seat] = nullptr;
            // Grows the flags just far enough to index the seat: with 3 flags and seat 5 the list
            // becomes 6 long. The check keeps a list that is already long enough from being cut.
            if (match->bots.size() <= static_cast<std::size_t>(seat)) match->bots.resize(seat + 1);
            match->bots[seat] = true;
        } else {
            match->conns[seat] = sender;
            // The event leaves TournamentDelay seconds from now, so the same amount is taken off
            // the time it carries: a `tuu` of 30 goes out as 28. The two uses of the constant have
            // to stay in step.
            AppController::Run(ShowTournamentLater(sender, match, match->tuu - TournamentDelay));
        }
        return;
    }
}

// ---- listing ----

void AskForCharactersCommand::Execute(const Net::ConnectionPtr& sender) {
    auto account = AccountOf(sender);
    if (!account) return;
    std::vector<int> ids;
    for (const auto& c : account->Characters) ids.push_back(c->ID);
    // An account without characters is answered straight away with an empty event, so the client
    // still hears that its list has arrived.
    if (ids.empty()) {
        Characters::Send(sender, AskForCharactersEvent());
        return;
    }
    auto* characters = App::Manager<Characters>();
    if (!characters) return;
    std::weak_ptr<Net::Connection> to = sender;
    characters->GetCharatcerCompactEqip(ids, [to, ids](const EquipMap& map) {
        AskForCharactersEvent event;
        // Walks the requested IDs rather than the map, which keeps the account's character order.
        // An ID with no entry, or with a null one, is left out, so the event may hold fewer
        // entries than the account has characters.
        for (int id : ids)
            if (const auto* entry = map.Find(id); entry && *entry) {
                (*entry)->charid = id;
                event.equips.push_back(*entry);
            }
        Characters::Send(to.lock(), event);
    });
}

void AskForCharactersEvent::Execute() {
    std::vector<std::shared_ptr<Models::Character>> chars;
    for (const auto& e : equips) {
        if (!e) continue;
        // The model is built from the equipment record alone, so fields not copied here, the ID
        // among them, keep their defaults.
        auto c = std::make_shared<Models::Character>();
        c->Power = e->power;
        c->Beardtype = e->Beardtype;
        c->Facecolor = e->Facecolor;
        c->Level = e->level;
        c->Facetype = e->Facetype;
        c->Gender = e->Gender;
        c->Name = e->name;
        c->Haircolor = e->Haircolor;
        c->Hairtype = e->Hairtype;
        c->Tatoo = 0;
        // Class 10 is the one number told apart; every other value, 0 included, becomes "warlock".
        c->CharacterClass = e->Class == 10 ? "Knight" : "warlock";
        chars.push_back(c);
    }
    // Both lists are stored before ReceivedChars is called, so it finds the new listing and not
    // the previous one.
    CreationPreloader::chars = chars;
    CreationPreloader::equips = equips;
    CreationPreloader::ReceivedChars();
}

// ---- creation ----

void AddCharCommand::Execute(const Net::ConnectionPtr& sender) {
    auto account = AccountOf(sender);
    if (!account || !chr) return;
    accId = account->ID;
    if (account->Characters.size() >= Characters::MaxCharacters) return;
    const std::string typed = Names::Normalize(chr->Name);
    if (auto error = Characters::CheckName(typed)) {
        Characters::Send(sender, ReceiveErrorEvent(*error));
        return;
    }
    std::string name = Characters::NormalizeName(typed);
    // Judges the normalised name, which is the one stored, since normalising may have changed the
    // text that CheckName accepted.
    if (Names::Problem(name, true) || Names::MixesScripts(name)) {
        Characters::Send(sender, ReceiveErrorEvent(BadNameError));
        return;
    }
    // The chat shows "System" as the server's own sender.
    auto* db = Get<Managers::Database>();
    // Empty, reserved and taken names all answer with error 2. Without a database manager the
    // lookup is skipped, and a taken name can then still come back from CreateCharacter as a
    // negative ID.
    if (name.empty() || Names::IsReserved(name) || (db && db->GetCharacterByName(name))) {
        Characters::Send(sender, ReceiveErrorEvent(2));
        return;
    }
    // A fresh record takes just the name, class, gender and looks from the client's model. Level,
    // power and strength coefficient are set here, so whatever the client sent for them has no
    // effect.
    auto record = std::make_shared<Models::Character>();
    record->Name = name;
    record->CharacterClass = chr->CharacterClass;
    record->Gender = chr->Gender;
    record->Facetype = chr->Facetype;
    record->Facecolor = chr->Facecolor;
    record->Hairtype = chr->Hairtype;
    record->Haircolor = chr->Haircolor;
    record->Created = LocalNow();
    record->StrengthCoefficient = 25;
    record->Level = 1;
    record->Power = 100;
    auto* characters = App::Manager<Characters>();
    if (!characters) return;
    // A local copy, because capturing the member would capture `this`, and the callback must not
    // depend on the command still existing. It builds a command of its own to carry the account ID
    // into ReceiveChar.
    int account_id = accId;
    int id = characters->CreateCharacter(sender, record, account, [account_id](int newId) {
        AddCharCommand answer;
        answer.accId = account_id;
        answer.ReceiveChar(newId);
    });
    if (id <= 0) {
        // -1: the name was found taken; anything else is the storage failing.
        Characters::Send(sender, ReceiveErrorEvent(id < 0 ? 2 : ReceiveErrorEvent::ServerError));
        return;
    }
    UpdateBot(*record);
    VideoEvent video;
    video.amount = static_cast<int>(account->Characters.size());
    Characters::Send(sender, video);
}

// The ID passed in is ignored: the work is done on the account's current character, so the new
// character has to be the current one by the time this runs.
void AddCharCommand::ReceiveChar(int) {
    auto* players = Players();
    if (!players) return;
    auto account = players->GetAccount(accId);
    if (!account) return;
    auto character = account->CurrentCharacter();
    auto connection = players->GetConnectionByAccID(accId);
    if (!character || !connection) return;
    int accountId = accId;
    // Has to come before the requests below; run after them, it would remove the holders they lead
    // to.
    DropAccountHolders(accountId, false);
    const int tutor = 1;
    SendUnlock(connection, true);
    std::weak_ptr<Entites::Character> weak = character;
    std::weak_ptr<Net::Connection> to = connection;
    players->GetEquip(character->ID, [accountId, weak, to, tutor](std::shared_ptr<CompactEquip> equip) {
        auto connection = to.lock();
        auto* players = Players();
        auto account = players ? players->GetAccount(accountId) : nullptr;
        // Here it is enough to know that the character still exists; the inner callback locks it
        // when it needs it, after another wait.
        if (!connection || !account || weak.expired()) return;
        RequestProperties(connection, account, [accountId, weak, to, tutor, equip] {
            auto connection = to.lock();
            auto character = weak.lock();
            auto* players = Players();
            auto account = players ? players->GetAccount(accountId) : nullptr;
            if (!connection || !character || !account) return;
            auto& record = *character->model;
            AddCharEvent added;
            added.CharacterId = character->ID;
            added.CharacterName = character->Name;
            added.CharacterClassId = ClassId(*character);
            added.CharacterGender = character->Gender;
            added.CharacterLevel = record.Level;
            added.CharacterStrengthCoefficient = record.StrengthCoefficient;
            added.creation = record.Created;
            added.CharacterPower = record.Power;
            added.AccountIsStuff = account->IsStuff;
            added.charo = character->GetModel();
            added.equipo = equip;
            added.tutor = tutor;
            // Goes out ahead of the balances, skills and attributes, because its Execute is what
            // puts the new character into the client's lobby.
            Characters::Send(connection, added);
            Characters::SendCurrencies(connection, *character);
            TutorABEvent tutorEvent;
            tutorEvent.tutor = tutor;
            Characters::Send(connection, tutorEvent);
            RequestStatistics(accountId, character->ID);
            Characters::AttachClientObservers(*character, connection);
            Characters::SendCurrencies(connection, *character);
            ReloadSkills(*character);
            // Assigned before SendAchievementsProgress, which reads the statistics from the
            // character and not from the manager.
            character->Statistics = AllStatistics(accountId, character->ID);
            RequestAchievements(accountId, character->ID);
            CreateCharacterHolders(account, character);
            SendAchievementsProgress(connection, accountId, *character);
            Characters::SendSkills(connection, *character);
            Characters::SendAttributes(connection, *character);
            QueueRecalculate(character->ID);
            SendGloryTimer(connection);
        });
    });
}

void AddCharEvent::Execute() {
    Log::Info(">>>>> add char event");
    CreationPreloader::CharacterCreated();
    // Unset names and null models are replaced by defaults, since dereferencing them would be
    // undefined. ReceiveChar, for one, sets no AccountName.
    if (auto* lobby = App::Manager<Managers::Lobby>()) {
        // A new character starts with 300 attribute points and without VIP.
        lobby->SetCharacter(CharacterId, AccountName.value_or(""), CharacterName.value_or(""), CharacterClassId,
                            CharacterGender, CharacterLevel, CharacterPower, AccountIsStuff, 300, false,
                            CharacterStrengthCoefficient, creation, charo ? *charo : Models::Character(),
                            equipo ? *equipo : CompactEquip());
    }
    AnalyticsController::CreateCharacter(static_cast<int>(CreationPreloader::chars.size()),
                                         std::to_string(CharacterClassId), tutor);
}

// ---- deletion ----

void DeleteCharCommand::Execute(const Net::ConnectionPtr& sender) {
    auto account = AccountOf(sender);
    if (!account || !charName) return;
    auto& list = account->Characters;
    // Searches from the back, so if two characters shared the name, the later one would go. The
    // comparison is exact, including case.
    auto found = std::find_if(list.rbegin(), list.rend(), [&](const auto& c) { return c->Name == *charName; });
    if (found == list.rend()) return;
    // Copied before the erase, which invalidates `found`; the copy also keeps the character alive
    // until its model has been handed on below.
    auto character = *found;
    // The base of a reverse iterator lies one past its element, hence the step forward first. For
    // the element at index 1, found.base() is at index 2 and std::next(found).base() is at index
    // 1, the one to erase.
    list.erase(std::next(found).base());
    // The deleted character can no longer be the one commands act on.
    if (account->_CurrentCharacter == character) account->_CurrentCharacter = nullptr;
    auto* characters = App::Manager<Characters>();
    if (!characters) return;
    int accountId = account->ID;
    std::weak_ptr<Net::Connection> to = sender;
    // The remaining characters are read inside the callback, so the list sent reflects the account
    // as it is then, not as it was when the command came in.
    characters->DeleteCaracter(sender, *character->model, [accountId, to] {
        auto* players = Players();
        auto account = players ? players->GetAccount(accountId) : nullptr;
        if (!account) return;
        std::vector<int> ids;
        for (const auto& c : account->Characters) ids.push_back(c->ID);
        // Needs its own answer: without IDs the loop below makes no request, so no callback would
        // ever send the event.
        if (ids.empty()) {
            Characters::Send(to.lock(), AskForCharactersEvent());
            return;
        }
        auto gathered = std::make_shared<AskForCharactersEvent>();
        // Counts the equipment answers still to come and is shared by all the callbacks. With 3
        // characters it goes 3, 2, 1, 0, and the answer that reaches 0 sends the event. A null
        // answer adds no entry but must still count, or the list would never go out. Entries stand
        // in the order in which the answers arrive.
        auto left = std::make_shared<std::size_t>(ids.size());
        for (int id : ids)
            players->GetEquip(id, [id, gathered, left, to](std::shared_ptr<CompactEquip> equip) {
                if (equip) {
                    equip->charid = id;
                    gathered->equips.push_back(equip);
                }
                if (--*left == 0) Characters::Send(to.lock(), *gathered);
            });
    });
}

// ---- currencies ----

void SetCurrenciesEvent::Execute() {
    if (auto* lobby = App::Manager<Managers::Lobby>()) lobby->SetCurrencies(gold, crystal, jetoni);
}

// ---- selection ----

LoggedCharEvent SelectCharCommand::Logged(const Entites::Account& account, Entites::Character& character,
                                          std::shared_ptr<CompactEquip> equip) {
    auto model = character.GetModel();
    LoggedCharEvent logged;
    logged.Staff = account.IsStuff;
    logged.AccountName = account.Name;
    logged.Character = character.ID;
    logged.Class = ClassId(character);
    logged.Name = character.Name;
    logged.Gender = character.Gender;
    // This is the model's base power, whereas AddCharEvent carries the record's Power.
    logged.Power = model->BasePower;
    logged.Level = model->Level;
    logged.AP = model->Points;
    logged.Vip = character.IsVip();
    logged.strengthCoef = character.StrengthCoefficient;
    logged.charo = model;
    logged.equipo = std::move(equip);
    return logged;
}

void SelectCharCommand::Execute(const Net::ConnectionPtr& sender) {
    Log::Info("SELCTCHAR DEBUG: try to get acc and character");
    auto account = AccountOf(sender);
    if (!account || !charName) return;
    std::shared_ptr<Entites::Character> chosen;
    // The loop runs on after a match. If two characters shared the name, both would get a new
    // login time and the later one would stay current, the same one that DeleteCharCommand picks.
    for (const auto& c : account->Characters)
        if (c->Name == *charName) {
            Log::Info("SELCTCHAR DEBUG: set current character {}", c->ID);
            c->SetLastLogin(LocalNow());
            account->SetCurrentCharacter(c);
            chosen = c;
        }
    if (!chosen) return;
    Log::Info("SELCTCHAR DEBUG: acc and character founded {}", chosen->ID);
    Log::Info("SELCTCHAR DEBUG: remove existed holders");
    const int accountId = account->ID;
    // Achievement holders go too, as the innermost callback requests them again for the chosen
    // character.
    DropAccountHolders(accountId, true);
    Log::Info("SELCTCHAR DEBUG: holders removed. now get equip");
    auto* players = Players();
    if (!players) return;
    std::weak_ptr<Net::Connection> to = sender;
    std::weak_ptr<Entites::Character> weak = chosen;
    players->GetEquip(chosen->ID, [accountId, to, weak](std::shared_ptr<CompactEquip> equip) {
        auto sender = to.lock();
        auto character = weak.lock();
        auto* players = Players();
        auto account = players ? players->GetAccount(accountId) : nullptr;
        if (!sender || !character || !account) return;
        Log::Info("RUNTIME ca {}", equip ? "CompactEquip" : "null");
        Log::Info("RUNTIME model {}", account->ToString());
        // Sent before the inventory is requested, so the client knows the character by the time
        // its items arrive. Creation does it the other way round and sends AddCharEvent once the
        // inventory is loaded.
        Characters::Send(sender, Logged(*account, *character, equip));
        RequestProperties(sender, account, [accountId, to, weak] {
            auto sender = to.lock();
            auto character = weak.lock();
            auto* players = Players();
            auto account = players ? players->GetAccount(accountId) : nullptr;
            if (!sender || !character || !account) return;
            Log::Info("RUNTIME cc {}", character->ID);
            // The account's statistics holders were dropped above, so they are requested again
            // before G1 and the full list are read.
            RequestStatistics(accountId, character->ID);
            auto* statistics = Get<Managers::Statistics>();
            int g1 = statistics ? statistics->GetStatitic(accountId, character->ID, "G1") : 0;
            Log::Info("RUNTIME ssm Managers.Statistics");
            Log::Info("RUNTIME lv {}", g1);
            auto player = players->GetPlayer(accountId);
            Log::Info("RUNTIME p {}", player ? "Entites.Player" : "null");
            Log::Info("RUNTIME c {}", player && player->Connection ? "Connection" : "null");
            // Content is locked while G1 is 7 or less and open from 8 on. Without a statistics
            // manager G1 counts as 0, which means locked.
            if (player) SendUnlock(player->Connection, g1 < 8);
            Characters::AttachClientObservers(*character, sender);
            Log::Info("RUNTIME s {}", character->Skills().size());
            Log::Info("RUNTIME g {}", character->Gold.Value());
            Characters::SendCurrencies(sender, *character);
            Log::Info("SEND TTL 1 {}", GloryTimer());
            SendGloryTimer(sender);
            CreateCharacterHolders(account, character);
            RequestAchievements(accountId, character->ID);
            character->Statistics = AllStatistics(accountId, character->ID);
            ReloadSkills(*character);
            Characters::SendAttributes(sender, *character);
            Characters::SendSkills(sender, *character);
            auto* battles = Get<Managers::Battles>();
            if (battles) battles->RemoveProxiesOf(accountId);
            // The difference is in seconds and is stored as whole minutes, the fraction cut off:
            // 150 seconds give 2.5 and are stored as 2.
            double elapsed = WallClock::LocalNow() - character->LastLevelUp.ToUnixSeconds();
            if (statistics)
                statistics->SetStatistic(accountId, character->ID, "levelStayTime", static_cast<int>(elapsed / 60));
            QueueRecalculate(character->ID);
            RejoinDuelLobby(character->ID);
            bool anyUnit = false;
            // A successful reconnection ends the selection, so the tournament seat is left alone.
            // Otherwise `anyUnit` decides what becomes of that seat: false gives it the new
            // connection, true hands it to a bot. It starts as false and stays so when there is no
            // battles manager.
            if (battles && battles->ReconnectPlayerToBattle(sender, account, anyUnit)) return;
            ReattachTournament(sender, character->ID, anyUnit);
            Log::Info("JJJJJ");
        });
    });
}

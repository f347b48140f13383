// The connection side of the player registry: a lost connection parks its
// entry, a reconnect brings it back into its battle, an entry that never
// comes back is dropped after the wait, and the pings tell a client that
// went to the background.

#include "battle/battles.h"
#include "battle/entities/unit.h"
#include "battle/messages/unit_events.h"
#include "battle/models/battle.h"
#include "core/app.h"
#include "core/characters.h"
#include "core/entities/character.h"
#include "core/messages/characters.h"
#include "core/messages/sign_in.h"
#include "core/players.h"
#include "core/server.h"
#include "economy/achievements_manager.h"
#include "economy/properties.h"
#include "economy/shop.h"
#include "economy/statistics.h"
#include "matchmaking/match_lobby.h"
#include "persistence/database.h"
#include "platform/log/log.h"
#include "platform/net/connection.h"
#include "pve/pve.h"

#include <algorithm>

namespace Managers {

namespace {

// Events are silently dropped when no server is registered with App.
void Send(const Net::ConnectionPtr& connection, const IEvent& event) {
    if (auto* server = App::Server()) server->Send(connection, event);
}

// A null connection is turned away first, because a proxy whose own Connection is null would
// otherwise compare equal to it.
std::shared_ptr<Entites::Proxy> ProxyOn(const Net::ConnectionPtr& connection) {
    auto* battles = App::Manager<Battles>();
    if (!battles || !connection) return nullptr;
    for (const auto& proxy : battles->Proxies)
        if (proxy && proxy->Connection == connection) return proxy;
    return nullptr;
}

// Finds the proxy by account rather than by connection, which is what a reconnect needs: the proxy
// still carries the lost connection. Proxies whose battle is gone are passed over, so a caller
// that gets a proxy can lock its battle.
std::shared_ptr<Entites::Proxy> ProxyOf(int accountId) {
    auto* battles = App::Manager<Battles>();
    if (!battles) return nullptr;
    for (const auto& proxy : battles->Proxies)
        if (proxy && proxy->Account && proxy->Account->ID == accountId && proxy->Battle.lock()) return proxy;
    return nullptr;
}

void SavePlayerLog(const std::shared_ptr<Entites::Account>& account, const std::string& happens) {
    // The log is kept under the character's name, so an account with no current character leaves
    // no line.
    auto character = account ? account->CurrentCharacter() : nullptr;
    auto* db = App::Manager<Database>();
    if (character && db) db->SavePlayerLog(character->Name, happens);
}

std::string AccountName(const std::shared_ptr<Entites::Player>& player) {
    return player && player->Account ? player->Account->Name : std::string();
}

// Units with a character behind them: players and character-based bots.
int CharacterUnits(const Models::Battle& battle) {
    int count = 0;
    for (const auto& weak : battle.Units)
        if (auto unit = weak.lock(); unit && unit->CharacterPrototype && unit->CharacterPrototype->ID != 0) ++count;
    return count;
}

template <class M>
M* Get() {
    return App::Manager<M>();
}

}  // namespace

// ---- disconnect ----

void Players::PlayerDisconnected(const Net::ConnectionPtr& connection) {
    Log::Info("PING DEBUG: disconnect handler! ");
    // Matches on the connection object itself; a null connection matches no entry, even one that
    // has no connection.
    auto found = std::find_if(players.begin(), players.end(),
                              [&](const auto& p) { return connection && p->Connection == connection; });
    if (found == players.end()) {
        Log::Info("PING DEBUG: player not found! ");
        for (const auto& p : players) Log::Info("RECONNECT DEBUG: iter > {}", AccountName(p));
        // A connection that no entry holds has nothing to park, so it is only closed.
        if (connection) connection->Disconnect();
        return;
    }
    // Copies the shared pointer, which keeps the entry alive and reachable while it moves from one
    // list to the other.
    const auto entry = *found;
    const auto account = entry->Account;
    const int accountId = account ? account->ID : 0;
    Log::Info("PING DEBUG: move player to await");
    // Starts the wait that ExpireAwaiting measures. A further disconnect of the same account
    // overwrites the time, so the wait begins anew.
    awaitTimers[accountId] = Now();
    // An older parked entry of the account gives way to this one, so a search by account finds the
    // newest.
    awaiting.erase(std::remove_if(awaiting.begin(), awaiting.end(),
                                  [&](const auto& p) { return p->Account && p->Account->ID == accountId; }),
                   awaiting.end());
    awaiting.push_back(entry);
    players.erase(std::find(players.begin(), players.end(), entry));
    Changed();
    // The shop is keyed by account alone and is stored before the character check; the holders
    // below also need a character ID and are skipped when none is chosen.
    if (auto* shop = Get<Shop>()) shop->StoreHolder(accountId);
    Log::Info("PING DEBUG: shop saved");

    auto character = account ? account->CurrentCharacter() : nullptr;
    if (!character) {
        Log::Info("PING DEBUG: hasnt current character");
        return;
    }
    Log::Info("PING DEBUG: unsubscribe");
    // Only the observers that send to the lost client go; the character's
    // other subscribers (battle units, effects) keep theirs.
    Characters::DetachClientObservers(*character);
    const int characterId = character->ID;
    if (auto* pve = Get<PvE>()) pve->StoreHolder(accountId, characterId);
    Log::Info("PING DEBUG: pve saved");
    if (auto* properties = Get<Properties>()) properties->StoreHolder(accountId, characterId);
    Log::Info("PING DEBUG: props saved");
    if (auto* achievements = Get<AchievementsManager>()) achievements->StoreHolder(accountId, characterId);
    Log::Info("PING DEBUG: achievements saved");
    if (auto* statistics = Get<Statistics>()) statistics->StoreHolder(accountId, characterId);
    Log::Info("PING DEBUG: stats saved");

    if (auto proxy = ProxyOn(connection)) {
        // Pauses a PvE battle only when nobody else with a character is in it. A lone player
        // against units without a character prototype counts 1 and the battle pauses; with a
        // second player the count is 2 and it goes on. A character-based bot counts like a player
        // here.
        auto battle = proxy->Battle.lock();
        if (battle && CharacterUnits(*battle) <= 1 && battle->IsPvE())
            battle->State(Models::Battle::BattleState::Paused);
        Log::Info("PING DEBUG: pause proxy");
    }
    Log::Info("PING DEBUG: end did background");
    SavePlayerLog(account, "disconnect");
}

// ---- reconnect ----

void Players::PlayerReconnect(const Net::ConnectionPtr& sender, const std::string& accountName,
                              const std::optional<std::string>& character, const std::string& scene) {
    Log::Info("PING DEBUG: reconnect command");
    // Only a parked entry can be taken up again. A name that is not waiting gets a KickEvent, and
    // neither list changes.
    auto waiting = std::find_if(awaiting.begin(), awaiting.end(),
                                [&](const auto& p) { return p->Account && p->Account->Name == accountName; });
    if (waiting == awaiting.end()) {
        Send(sender, KickEvent());
        Log::Info("PING DEBUG: player not found");
        return;
    }
    // Held by value because the erase below invalidates the iterator.
    const auto entry = *waiting;
    const auto account = entry->Account;
    // The entry object is reused with its account and character as they were; only the connection
    // is new. From here on, lookups by the old connection no longer find it.
    entry->Connection = sender;
    awaiting.erase(waiting);
    players.push_back(entry);
    Changed();
    // The timer goes together with the parked entry, which ends the wait for this account.
    awaitTimers.erase(account->ID);
    Log::Info("PING DEBUG: move to players");

    auto current = account->CurrentCharacter();
    // Only the presence of the character argument is tested, its text is not compared: what gets
    // restored is the account's own current character.
    if (!character || !current) {
        Log::Info("PING DEBUG: character null");
        return;
    }
    Log::Info("PING DEBUG: character founded");
    Log::Info("PING DEBUG: restore managers");
    const int accountId = account->ID;
    const int characterId = current->ID;
    // Counterpart of the StoreHolder calls in PlayerDisconnected, made with the same account and
    // character IDs. It comes before ReconnectToBattle, which works on the PvE runs.
    if (auto* pve = Get<PvE>()) pve->RestoreHolder(accountId, characterId, sender);
    if (auto* properties = Get<Properties>()) properties->RestoreHolder(accountId, characterId, sender);
    if (auto* achievements = Get<AchievementsManager>()) achievements->RestoreHolder(accountId, characterId);
    if (auto* statistics = Get<Statistics>()) statistics->RestoreHolder(accountId, characterId, sender);
    if (auto* shop = Get<Shop>()) shop->RestoreHolder(accountId);

    // The equipment arrives through a callback, so the connection and character are captured
    // weakly and the account is looked up again by ID. If one of them is gone by then, nothing is
    // sent.
    std::weak_ptr<Net::Connection> to = sender;
    std::weak_ptr<Entites::Character> weak = current;
    GetEquip(characterId, [accountId, to, weak](std::shared_ptr<CompactEquip> equip) {
        auto connection = to.lock();
        auto chosen = weak.lock();
        auto* self = App::Manager<Players>();
        auto owner = self ? self->GetAccount(accountId) : nullptr;
        if (!connection || !chosen || !owner) return;
        LoggedCharEvent logged = SelectCharCommand::Logged(*owner, *chosen, std::move(equip));
        logged.isRec = true;
        logged.creation = logged.charo->Created;
        Send(connection, logged);
    });
    Characters::SendCurrencies(sender, *current);
    Characters::SendAttributes(sender, *current);
    Characters::SendSkills(sender, *current);
    Log::Info("PING DEBUG: subscribe");
    // Puts back what DetachClientObservers took away on disconnect, now bound to the new
    // connection.
    Characters::AttachClientObservers(*current, sender);
    ReconnectToBattle(sender, account, scene);
    Log::Info("PING DEBUG: reconnect ended");
}

// Takes one of two ways. A client still in the scene "Battle" whose proxy has a live battle keeps
// that proxy; in every other case the proxy, if there is one, is discarded and a lobby place still
// open is settled. Both ways then send HandleRecEvent and hand the new connection to the account's
// PvE run.
void Players::ReconnectToBattle(const Net::ConnectionPtr& sender, const std::shared_ptr<Entites::Account>& account,
                                const std::string& scene) {
    Log::Info("PING DEBUG: try reconnect to battle");
    auto proxy = ProxyOf(account->ID);
    // ProxyOf returns only proxies with a live battle, so battle is set whenever proxy is; the
    // code below relies on this when it tests the proxy alone.
    auto battle = proxy ? proxy->Battle.lock() : nullptr;
    bool enemyAlive = false, ownAlive = false, resumed = false, kept = false;
    if (proxy && scene == "Battle") {
        Log::Info("PING DEBUG: proxy founded");
        Log::Info("PING DEBUG: {}", battle->InDialog ? "True" : "False");
        proxy->Connection = sender;
        // A battle in a dialog is not resumed here, just as in PlayerDidForeground. The proxy is
        // still kept, so kept becomes true while resumed and both alive flags stay false.
        if (!battle->InDialog) {
            battle->Resume();
            for (const auto& weak : battle->Units) {
                auto unit = weak.lock();
                if (!unit) continue;
                // Team 2 is the enemy side and every other team counts as the own side. With team
                // 1 alive and all of team 2 dead, ownAlive is true and enemyAlive false.
                if (!unit->IsDead && unit->Team == 2) enemyAlive = true;
                if (!unit->IsDead && unit->Team != 2) ownAlive = true;
                Log::Info("PING DEBUG: try update unit");
                // Dead units are sent as well, with their flag set, so the client hears about each
                // unit that still exists.
                UpdateUnitEvent update;
                update.UnitId = unit->ID;
                update.PosX = unit->DefaultPosX;
                update.PosY = unit->DefaultPosY;
                update.dead = unit->IsDead;
                Send(sender, update);
            }
            resumed = true;
        }
        Log::Info("PING DEBUG: proxy unpaused");
        kept = true;
    } else {
        if (proxy) {
            auto* battles = Get<Battles>();
            // ProxyOf found the proxy in this same list, so the manager exists and the search
            // cannot miss. It is taken off the list before it is reset.
            battles->Proxies.erase(std::find(battles->Proxies.begin(), battles->Proxies.end(), proxy));
            proxy->Reset();
        }
        auto current = account->CurrentCharacter();
        auto* lobbies = Get<MatchLobby>();
        if (lobbies && current) {
            // The lobby map is keyed by character ID, not by account. Its entry is erased
            // afterwards even when the lobby itself no longer exists.
            if (auto mapped = lobbies->playerMapLobbys.find(current->ID); mapped != lobbies->playerMapLobbys.end()) {
                if (auto lobby = lobbies->lobbys.find(mapped->second); lobby != lobbies->lobbys.end() && lobby->second) {
                    const auto& chars = lobby->second->chars;
                    // Checks the size and the pointer before the ID, so a lobby with one or no
                    // character can be asked about either place.
                    auto is = [&](std::size_t place) {
                        return chars.size() > place && chars[place] && chars[place]->ID == current->ID;
                    };
                    if (is(0)) lobbies->FinalCheck(lobby->second, 0);
                    if (is(1)) lobbies->FinalCheck(lobby->second, 1);
                }
                lobbies->playerMapLobbys.erase(mapped);
            }
        }
    }
    Log::Info("PING DEBUG: no proxy {} scene {}", kept ? "False" : "True", scene);
    HandleRecEvent handled;
    // True when no proxy was kept. A client that comes back in another scene gets true even if it
    // had a proxy until a moment ago.
    handled.prox = !kept;
    Send(sender, handled);

    // The run the account plays in takes the new connection in its slot.
    std::shared_ptr<PvE::MapLevelProgress> found;
    auto* pve = Get<PvE>();
    if (pve) {
        // Compares account IDs, so a run that holds another object for the same account still
        // matches.
        auto has = [&](const std::shared_ptr<Entites::Account>& a) { return a && a->ID == account->ID; };
        for (const auto& run : pve->levels)
            if (run && has(run->Owner)) {
                run->Connection = sender;
                found = run;
                break;
            } else if (run && has(run->Acc1)) {
                run->Connection1 = sender;
                found = run;
                break;
            } else if (run && has(run->Acc2)) {
                run->Connection2 = sender;
                found = run;
                break;
            }
    }
    // A found run implies that pve is set. The call follows HandleRecEvent and passes on the four
    // flags gathered above.
    if (found) pve->ResumeRun(sender, found, kept, resumed, enemyAlive, ownAlive);
    // The alive flags mean something only after a resume, and resumed also guarantees that battle
    // and proxy are set. In a two against two battle whose enemies are all dead, the four units
    // and enemyAlive false lead to LastResend; a duel of two units never does.
    if (resumed && battle->IsPvP && battle->Units.size() > 2 && (!enemyAlive || !ownAlive)) proxy->LastResend();
}

// Leaves the entry parked and its timer running; the move back to players is PlayerReconnect's
// work. Properties is given the parked entry's account object, not the one passed in.
void Players::Reconnect(const Net::ConnectionPtr& conn, const std::shared_ptr<Entites::Account>& acc) {
    if (!acc) return;
    auto waiting = std::find_if(awaiting.begin(), awaiting.end(),
                                [&](const auto& p) { return p->Account && p->Account->ID == acc->ID; });
    if (waiting == awaiting.end()) return;
    if (auto* properties = Get<Properties>()) properties->AccountChange(conn, (*waiting)->Account);
}

// ---- frame tick ----

void Players::Tick() {
    const double now = Now();
    // Pings are checked once per PingDelay, so a silent client is noticed up to that much later
    // than the limit in CheckPings.
    if (now >= NextPing) {
        NextPing = now + PingDelay;
        PingPlayers();
        CheckPings(now);
        for (const auto& p : players)
            if (p->Account) p->Account->CurrentCharacter();
    }
    if (now >= NextTick) {
        NextTick = now + 10.0;
        // One line however many are on: a name a line grew with every account.
        Log::Info("PLAYERS: {} connected, {} awaiting a reconnect", players.size(), awaiting.size());
    }
    ExpireAwaiting(now);
}

// Drops entries whose wait is over. If DisconnectAfterBackground were 60, an account parked at 100
// would stay through 159.9 and go in the first tick at 160 or later.
void Players::ExpireAwaiting(double now) {
    std::vector<std::int32_t> dropped;
    for (const auto& [accountId, since] : awaitTimers) {
        if (now < since + DisconnectAfterBackground) continue;
        auto entry = std::find_if(awaiting.begin(), awaiting.end(),
                                  [id = accountId](const auto& p) { return p->Account && p->Account->ID == id; });
        if (entry == awaiting.end()) continue;
        Log::Info("DEBUG RECONNECT. Canditate for kick {}", accountId);
        // Keeps the entry alive for Expire once it has left the lists.
        const auto player = *entry;
        awaiting.erase(entry);
        players.erase(std::remove(players.begin(), players.end(), player), players.end());
        Changed();
        dropped.push_back(accountId);
        Expire(player);
        Log::Info("DEBUG RECONNECT: Player kicked {}", accountId);
    }
    // Erased after the loop, since erasing from awaitTimers while walking it would invalidate the
    // iteration. The reconnect token ends together with the wait.
    for (auto id : dropped) {
        awaitTimers.erase(id);
        reconnectTokens.erase(id);
    }
}

// Ends a player's stay for good. The order matters: out of the battle, account stored, holders
// restored, PvE saved, then every holder removed.
void Players::Expire(const std::shared_ptr<Entites::Player>& entry) {
    const auto& account = entry->Account;
    SavePlayerLog(account, "kick");
    // The entry still carries the lost connection, since only PlayerReconnect replaces it, and
    // that is how the proxy is found.
    if (ProxyOn(entry->Connection))
        if (auto* battles = Get<Battles>()) battles->RemovePlayerFromBattle(entry->Connection, false);
    // The entry has left players already, so it is written directly.
    Store(*account, true);
    Log::Info("DEBUG RECONNECT: {}", entry->Connection ? entry->Connection->ToString() : std::string("null"));
    const int accountId = account->ID;
    auto current = account->CurrentCharacter();
    // Stays 0 when the account has no current character; the calls below are made all the same.
    const int characterId = current ? current->ID : 0;
    auto* pve = Get<PvE>();
    auto* properties = Get<Properties>();
    auto* achievements = Get<AchievementsManager>();
    auto* statistics = Get<Statistics>();
    auto* shop = Get<Shop>();
    // PlayerDisconnected put these holders away, so they are brought back before the PvE state is
    // saved and all of them are removed.
    if (pve) pve->RestoreHolder(accountId, characterId, entry->Connection);
    if (properties) properties->RestoreHolder(accountId, characterId, entry->Connection);
    if (achievements) achievements->RestoreHolder(accountId, characterId);
    if (statistics) statistics->RestoreHolder(accountId, characterId, entry->Connection);
    if (shop) shop->RestoreHolder(accountId);
    if (shop) shop->RemoveShop(accountId);
    if (pve) {
        pve->SaveHolder(account, current);
        pve->RemoveHolder(accountId, characterId);
        // A run nobody can come back to would otherwise run for ever.
        pve->PlayerGone(accountId);
    }
    if (properties) properties->RemoveHolder(accountId, characterId);
    if (statistics) statistics->RemoveHolder(accountId, characterId);
    if (achievements) achievements->RemoveHolder(accountId, characterId);
}

// ---- liveness ----

void Players::PongPlayer(const Net::ConnectionPtr& conn) {
    auto account = GetAccount(conn);
    if (!account) return;
    // Also starts the watch again for an account whose timer CheckPings had erased.
    PingTimers[account->ID] = Now();
    auto player = GetPlayer(account->ID);
    // The first ping after a silence brings the player back to the foreground; later ones only
    // renew the time.
    if (player && player->State == Entites::Player::States::InBack) {
        PlayerDidForeground(conn);
        player->State = Entites::Player::States::Active;
    }
}

// The client pings the server; nothing goes the other way.
void Players::PingPlayers() {}

void Players::CheckPings(double now) {
    // Collects the IDs first, as PingTimers must not change while it is walked. Erasing them means
    // a silent client is reported once and not again until its next ping; an account that has
    // never pinged has no timer and is not reported.
    std::vector<std::int32_t> reported;
    for (const auto& [accountId, lastPong] : PingTimers) {
        // With the last ping at 100.0, a check at 104.9 passes and one at 105.0 reports the
        // player.
        if (now - lastPong < 5.0) continue;
        auto player = GetPlayer(accountId);
        if (!player) continue;
        Log::Info("PING: did back {}", accountId);
        reported.push_back(accountId);
        PlayerDidBackground(player->Connection);
        player->State = Entites::Player::States::InBack;
    }
    for (auto id : reported) PingTimers.erase(id);
}

void Players::PlayerDidBackground(const Net::ConnectionPtr& connection) {
    Log::Info("PING: did background");
    // The connection must belong to an entry in players; a parked one does not count.
    auto proxy = GetPlayer(connection) ? ProxyOn(connection) : nullptr;
    if (!proxy) return;
    auto battle = proxy->Battle.lock();
    // Pauses a PvE battle however many characters are in it, unlike PlayerDisconnected, which
    // counts them first.
    if (battle && battle->IsPvE()) battle->State(Models::Battle::BattleState::Paused);
    Log::Info("PING: pause proxy");
}

void Players::PlayerDidForeground(const Net::ConnectionPtr& connection) {
    Log::Info("PING: did foreground");
    auto proxy = GetPlayer(connection) ? ProxyOn(connection) : nullptr;
    auto battle = proxy ? proxy->Battle.lock() : nullptr;
    // A battle in a dialog is left as it is, so coming to the foreground does not set it going.
    if (!battle || battle->InDialog) return;
    battle->Resume();
    Log::Info("PING: resume proxy");
}

}  // namespace Managers

/*
 * Keeps the list of signed-in players and takes a connection from a sign-in attempt to an entry in
 * that list. A login passes local checks and waits, goes to the web back end as an asynchronous
 * request, and its answer ends in ResponceAccountHandler, which adds an entry or renews the one
 * the account already has. Lookups by connection or account go through a position index that is
 * rebuilt when the list has changed, while lookups by character scan the list. Refusals are
 * counted per connection, address and nickname, and each count sets how long the next attempt must
 * wait. Init must run before social sign-in, purchases or disconnect handling work, and EndSession
 * undoes a sign-in together with the account's state in the other managers.
 */
#include "core/players.h"

#include "battle/battles.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/characters.h"
#include "core/messages/session_notices.h"
#include "core/messages/sign_in.h"
#include "core/names.h"
#include "core/server.h"
#include "core/session_secrets.h"
#include "core/social_verifier.h"
#include "core/purchase_verifier.h"
#include "economy/achievements_manager.h"
#include "economy/properties.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"
#include "platform/net/connection.h"
#include "pve/pve.h"

#include <unicode/unistr.h>

#include <algorithm>

namespace Managers {

namespace {

// Refused proofs from one connection wait at most this long.
constexpr double MaxSignInDelay = 30.0;

void Send(const Net::ConnectionPtr& connection, const IEvent& event) {
    // Without a running server the event is dropped silently, so callers need no check of their
    // own.
    if (auto* server = App::Server()) server->Send(connection, event);
}

}  // namespace

Players::Players() = default;

// The handler registered by Init captures this, so it must be removed before the object goes. An
// ID of 0 means Init never subscribed.
Players::~Players() {
    if (disconnectSub_) AppController::OnServerDisconnected.Remove(disconnectSub_);
}

void Players::Init() {
    // No provider is reachable from here: social sign-in stays shut unless a
    // development run asks for the test tokens.
    const auto* root = AppController::Instance;
    // With no controller instance, or in production, the test verifier is not installed even when
    // the configuration asks for it.
    if (root && root->Config.SocialTestTokens && !root->Config.IsProduction)
        SocialSignIn::SetVerifier(std::make_unique<TestTokenVerifier>());
    else
        SocialSignIn::SetVerifier(nullptr);
    // Receipts are checked by the configured store endpoint; without one
    // purchases stay refused, unless a development run asks for test receipts.
    if (root && !root->Config.PurchaseVerifyUrl.empty())
        Purchases::SetVerifier(std::make_unique<StorePurchaseVerifier>(root->Config.PurchaseVerifyUrl));
    else if (root && root->Config.PurchaseTestReceipts && !root->Config.IsProduction)
        Purchases::SetVerifier(std::make_unique<TestPurchaseVerifier>());
    else
        Purchases::SetVerifier(nullptr);
    // The returned ID is kept because the destructor needs it to unsubscribe.
    disconnectSub_ = AppController::OnServerDisconnected.Add([this](const Net::ConnectionPtr& c) { OnDisconnected(c); });
}

// LocalNow counts from 1970, so the seconds between year 1 and 1970 are added. Each "until" in the
// delay tables and each creation time uses this scale; mixing in another clock would break the
// comparisons.
double Players::Now() {
    return WallClock::LocalNow() + static_cast<double>(Sys::DateTime::UnixEpochTicks) / Sys::DateTime::TicksPerSecond;
}

// ---- lookups ----

std::shared_ptr<Entites::Account> Players::GetAccount(const Net::ConnectionPtr& connection) {
    // A null connection and an unknown one both give null, but they log different lines. Code that
    // expects connections without a session can use GetPlayer or FindPlayer, which do not log.
    if (!connection) {
        Log::Info("CODING ERROR: try to get account for null connection");
        return nullptr;
    }
    if (auto player = GetPlayer(connection)) return player->Account;
    Log::Info("CODING ERROR: not found player by connection");
    return nullptr;
}

std::shared_ptr<Entites::Account> Players::GetAccount(int id) {
    auto player = GetPlayer(id);
    return player ? player->Account : nullptr;
}

// Compares the list's present shape with the one noted by Reindex, at constant cost. It cannot see
// everything: if outside code swaps the middle one of three entries, storage, size, front and back
// still match. Indexed covers that case by checking the entry it lands on.
bool Players::IndexCurrent() const {
    if (index_.stale || index_.size != players.size() || index_.data != players.data()) return false;
    return players.empty() || (index_.front == players.front().get() && index_.back == players.back().get());
}

// Walks the list from the front and records positions, then notes the list's shape so that
// IndexCurrent can tell when they no longer hold. Clearing stale comes last, once both tables
// match the list.
void Players::Reindex() {
    index_.byConnection.Clear(players.size());
    index_.byAccount.Clear(players.size());
    for (std::size_t i = 0; i < players.size(); ++i) {
        const auto& p = players[i];
        // A null entry keeps its position but gets no key, so the positions of later entries stay
        // right.
        if (!p) continue;
        // An entry may lack a connection or an account; it is then found only by the key it has.
        if (p->Connection) index_.byConnection.Emplace(p->Connection.get(), i);
        if (p->Account) index_.byAccount.Emplace(p->Account->ID, i);
    }
    index_.data = players.data();
    index_.size = players.size();
    index_.front = players.empty() ? nullptr : players.front().get();
    index_.back = players.empty() ? nullptr : players.back().get();
    index_.stale = false;
}

namespace {

// The entry the index names for the key. A position whose entry no longer
// holds the key (edited outside this class) rebuilds the index once.
template <class Key, class Map, class Reindex, class Holds>
const std::shared_ptr<Entites::Player>* Indexed(const std::vector<std::shared_ptr<Entites::Player>>& players,
                                                const Key& key, const Map& map, bool current, Reindex reindex,
                                                Holds holds) {
    if (!current) reindex();
    // Allows one rebuild per lookup. With a stale index the rebuild has just happened, so retried
    // starts true and a failed check ends the search; with a current one the first failed check
    // rebuilds and the second gives up. This keeps the loop from running for ever.
    for (bool retried = !current;; retried = true) {
        const std::size_t* position = map.Find(key);
        // A key absent from the table ends the search without a rebuild, which keeps lookups of
        // unknown connections cheap.
        if (!position) return nullptr;
        // The bound is checked before the element is touched, because a position may date from
        // when the list was longer.
        const auto* entry = *position < players.size() ? &players[*position] : nullptr;
        if (entry && *entry && holds(**entry)) return entry;
        if (retried) return nullptr;
        reindex();
    }
}

}  // namespace

// The result points into the players vector itself, so adding or erasing an entry can invalidate
// it. GetPlayer copies the shared pointer out, which makes its result outlive such changes.
const std::shared_ptr<Entites::Player>* Players::Entry(const Net::ConnectionPtr& connection) {
    if (!connection) return nullptr;
    // The table is keyed by the raw address and owns nothing. The entry's own shared pointer keeps
    // the connection alive, so its address cannot be reused while the entry holds it.
    return Indexed(players, static_cast<const Net::Connection*>(connection.get()), index_.byConnection,
                   IndexCurrent(), [this] { Reindex(); },
                   [&](const Entites::Player& p) { return p.Connection == connection; });
}

std::shared_ptr<Entites::Player> Players::GetPlayer(const Net::ConnectionPtr& connection) {
    const auto* found = Entry(connection);
    return found ? *found : nullptr;
}

Entites::Player* Players::FindPlayer(const Net::ConnectionPtr& connection) {
    const auto* found = Entry(connection);
    return found ? found->get() : nullptr;
}

std::shared_ptr<Entites::Player> Players::GetPlayer(int acc) {
    const auto* found = Indexed(players, acc, index_.byAccount, IndexCurrent(), [this] { Reindex(); },
                                [acc](const Entites::Player& p) { return p.Account && p.Account->ID == acc; });
    return found ? *found : nullptr;
}

Net::ConnectionPtr Players::GetConnectionByAccID(int accID) {
    auto player = GetPlayer(accID);
    return player ? player->Connection : nullptr;
}

namespace {

// Reads the current character at the time of the call, so a player who switches characters needs
// no index update. The cost is a walk over the list on each call. Parked entries in awaiting are
// not searched.
template <class Match>
std::shared_ptr<Entites::Player> ByCurrentCharacter(std::vector<std::shared_ptr<Entites::Player>>& players,
                                                    Match match) {
    for (const auto& p : players) {
        if (!p->Account) continue;
        auto character = p->Account->CurrentCharacter();
        if (character && match(*character)) return p;
    }
    return nullptr;
}

}  // namespace

Net::ConnectionPtr Players::GetConnectionByCharID(int charID) {
    auto p = ByCurrentCharacter(players, [charID](const Entites::Character& c) { return c.ID == charID; });
    return p ? p->Connection : nullptr;
}

// Gives -1 when no connected player has the character as the current one; a character of the
// account that is not in use does not count.
int Players::GetAccountByCharacter(int charID) {
    auto p = ByCurrentCharacter(players, [charID](const Entites::Character& c) { return c.ID == charID; });
    return p ? p->Account->ID : -1;
}

int Players::GetAccountByCharName(const std::string& charName) {
    auto p = ByCurrentCharacter(players, [&charName](const Entites::Character& c) { return c.Name == charName; });
    return p ? p->Account->ID : -1;
}

std::shared_ptr<Models::Character> Players::GetCharacter(int charID) {
    auto p = ByCurrentCharacter(players, [charID](const Entites::Character& c) { return c.ID == charID; });
    // CurrentCharacter needs no null check here, because the scan returns only entries whose
    // current character exists and matched.
    return p ? p->Account->CurrentCharacter()->GetModel() : nullptr;
}

std::shared_ptr<Models::Character> Players::GetCharacter(const std::string& charName) {
    auto p = ByCurrentCharacter(players, [&charName](const Entites::Character& c) { return c.Name == charName; });
    return p ? p->Account->CurrentCharacter()->GetModel() : nullptr;
}

// ---- sign-in ----

namespace {

// Refused proofs wait 1, 2, 4 ... seconds, at most the given limit.
double Backoff(int count, double limit) { return std::min(limit, static_cast<double>(1 << std::min(count - 1, 10))); }

// An address's refusals are forgotten this long after its last wait ends.
constexpr double AddressMemory = 600.0;
constexpr double Hour = 3600.0;

// Null when there is no controller; callers then fall back to MaxSignInDelay for waits and to no
// cap for new accounts.
const Config* Settings() { return AppController::Instance ? &AppController::Instance->Config : nullptr; }

// Nicknames the back end takes for one are one key here: case is folded.
std::string NicknameKey(const std::string& nickname) {
    std::string key;
    icu::UnicodeString::fromUTF8(nickname).foldCase().toUTF8String(key);
    return key;
}

// A null connection gives an empty address, so callers that must not act on it check the
// connection themselves.
std::string AddressOf(const Net::ConnectionPtr& connection) {
    return connection ? connection->Address() : std::string();
}

// The sender's view of a call that failed: the back end's own refusal as it
// stands, no answer in time as such.
std::string FailureReason(const std::string& reason) {
    // The texts are matched literally, so they must stay in step with the ones the request layer
    // produces. The rfind calls with position 0 test for a prefix: "HTTP status 503" counts as
    // unavailable, while "HTTP status 403" is reported as a refusal with its code.
    if (reason == "no answer from the web back end" || reason == "no web API client" ||
        reason.rfind("HTTP status 5", 0) == 0)
        return "the sign-in service is unavailable, try again later";
    if (reason.rfind("HTTP status 4", 0) == 0) return "the sign-in service refused the request (" + reason + ")";
    return reason;
}

}  // namespace

// Takes the longer of two waits: one tied to the connection, one to its address. If the connection
// has 4 seconds left and the address 16, the answer is 16. Each call also clears out dead
// connections and old addresses, so the tables need no separate cleaning pass.
double Players::SignInDelay(const Net::ConnectionPtr& connection) {
    double now = Now();
    double wait = 0;
    for (auto it = failures.begin(); it != failures.end();) {
        auto alive = it->connection.lock();
        if (!alive) {
            // The record holds only a weak pointer, so it does not keep a closed connection alive;
            // once the connection is gone the record is of no use.
            it = failures.erase(it);
            continue;
        }
        if (alive == connection) wait = std::max(wait, it->until - now);
        ++it;
    }
    for (auto it = addressFailures.begin(); it != addressFailures.end();) {
        // The count outlives the wait by AddressMemory so that doubling goes on. After five
        // refusals the wait is 16 seconds; a sixth a minute later counts as the sixth, not as the
        // first.
        if (it->second.until + AddressMemory < now) it = addressFailures.erase(it);
        else ++it;
    }
    auto address = addressFailures.find(AddressOf(connection));
    if (connection && address != addressFailures.end()) wait = std::max(wait, address->second.until - now);
    return std::max(0.0, wait);
}

// Expects the folded key from NicknameKey. Expired records are removed on the way, by the same
// rule as for addresses.
double Players::NicknameDelay(const std::string& key) {
    const double now = Now();
    std::erase_if(nicknameFailures, [now](const auto& e) { return e.second.until + AddressMemory < now; });
    auto found = nicknameFailures.find(key);
    return found == nicknameFailures.end() ? 0.0 : std::max(0.0, found->second.until - now);
}

void Players::NicknameRefused(const std::string& key) {
    const double limit = Settings() ? Settings()->SignInNicknameMaxDelay : MaxSignInDelay;
    // A limit of zero or less in the configuration switches the slowing by nickname off, and no
    // record is made.
    if (limit <= 0) return;
    // A new key starts with a count of 0, so the first refusal waits Backoff(1), one second.
    auto& refusals = nicknameFailures[key];
    refusals.count += 1;
    refusals.until = Now() + Backoff(refusals.count, limit);
}

// Counts the refusal against the connection and then against its address, each with its own limit.
// Without a connection nothing is counted, and the error is only logged and passed to Send.
void Players::SignInRefused(const Net::ConnectionPtr& connection, const std::string& error) {
    if (connection) {
        auto it = std::find_if(failures.begin(), failures.end(),
                               [&](const Failures& f) { return f.connection.lock() == connection; });
        if (it == failures.end()) it = failures.insert(failures.end(), Failures{connection, 0, 0});
        it->count += 1;
        it->until = Now() + Backoff(it->count, MaxSignInDelay);
        const double addressLimit = Settings() ? Settings()->SignInAddressMaxDelay : MaxSignInDelay;
        // As with nicknames, a configured limit of zero or less turns the slowing by address off;
        // the connection's own wait still applies.
        if (addressLimit > 0) {
            auto& address = addressFailures[AddressOf(connection)];
            address.count += 1;
            address.until = Now() + Backoff(address.count, addressLimit);
        }
    }
    SignInFailed(connection, error);
}

// Leaves the delay tables alone, which is why malformed input and service outages end here and not
// in SignInRefused.
void Players::SignInFailed(const Net::ConnectionPtr& connection, const std::string& error) {
    Log::Info("LOGIN DEBUG: refused: {}", error);
    LoginErrorEvent answer;
    answer.error = error;
    Send(connection, answer);
}

// Counts the accounts made in the last 3600 seconds plus the sign-ins still waiting. With a cap of
// 3, one account made and one sign-in pending give 2, so another may create; with two pending it
// may not. A cap of zero or less means no limit.
bool Players::MayCreateAccount(const std::string& address) {
    const int cap = Settings() ? Settings()->SignInNewAccountsPerHour : 0;
    if (cap <= 0) return true;
    auto& made = creations[address];
    const double now = Now();
    made.erase(std::remove_if(made.begin(), made.end(), [now](double t) { return t + Hour < now; }), made.end());
    // The lookups may leave empty entries in both maps; SignInEnded clears them when the sign-in
    // is over.
    return static_cast<int>(made.size()) + pendingSignIns[address] < cap;
}

// Must run exactly once for each increment of pendingSignIns, on success and on failure alike. A
// missed call would leave the address charged with a sign-in that never ends and use up its hourly
// cap.
void Players::SignInEnded(const std::string& address, bool created) {
    if (created) creations[address].push_back(Now());
    auto pending = pendingSignIns.find(address);
    // The entry goes at zero, so the map holds only addresses with sign-ins under way.
    if (pending != pendingSignIns.end() && --pending->second <= 0) pendingSignIns.erase(pending);
    auto made = creations.find(address);
    if (made != creations.end() && made->second.empty()) creations.erase(made);
}

void Players::LoginByNickname(const Net::ConnectionPtr& sender, const std::string& typed,
                              const std::optional<std::string>& facebookRefer, const std::string& afterFB, bool isFb,
                              bool isGp, bool isAp, const std::string& secret) {
    if (SignInDelay(sender) > 0) {
        // An attempt made during the wait is itself counted. Someone at count 3 who tries again
        // too early moves to count 4 and waits 8 seconds from that moment.
        SignInRefused(sender, "too many sign-in attempts, try again later");
        return;
    }
    // What the back end would refuse is refused here, without a call.
    const std::string nickname = Names::Normalize(typed);
    if (nickname.empty()) return SignInFailed(sender, "empty nickname");
    if (Names::Length(nickname) > Names::MaxNicknameLength) return SignInFailed(sender, "nickname too long");
    if (auto problem = NicknameProblem(nickname)) return SignInFailed(sender, "bad nickname: " + *problem);
    if (secret.empty()) return SignInFailed(sender, "a secret is required");
    // Wrong proofs for the nickname slow it from every address alike.
    const std::string key = NicknameKey(nickname);
    // This goes to SignInFailed, so attempts during a nickname's wait do not lengthen any wait.
    if (NicknameDelay(key) > 0) return SignInFailed(sender, "too many sign-in attempts, try again later");
    UpdateAmplEvent ampl;
    ampl.nick = nickname;
    Send(sender, ampl);
    Log::Info("FACEBOOK DEBUG: Request {}", facebookRefer.value_or(""));

    const std::string address = AddressOf(sender);
    Models::LoginByNicknameRequest request;
    request.Nickname = nickname;
    request.FacebookRefer = facebookRefer;
    request.Secret = secret;
    // Asked before the pending count goes up, otherwise this sign-in would count itself against
    // the cap. With a cap of 1, no account could ever be made.
    request.MayCreate = MayCreateAccount(address);
    pendingSignIns[address] += 1;
    // The sender waits for the back end, not for itself: its idle limit waits too.
    if (sender) sender->HoldIdle();
    // The answer arrives later, so both callbacks hold the connection by value and look the
    // manager up again instead of capturing this. Each releases the idle hold first, before any
    // early return, so that it is matched on every path.
    App::Request<Models::LoginResponce>(
        "character/login/", &request,
        std::function<void(Models::LoginResponce)>(
            [sender, address, key, afterFB, isFb, isGp, isAp](Models::LoginResponce answer) {
                if (sender) sender->ReleaseIdle();
                auto* self = App::Manager<Players>();
                if (!self) return;
                self->SignInEnded(address, answer.Created);
                // A refusal counts three ways: here for the nickname, then for the connection and
                // the address when ResponceAccountHandler calls SignInRefused.
                if (!answer.Refused.empty()) self->NicknameRefused(key);
                if (!afterFB.empty() && answer.Data && answer.Refused.empty())
                    self->BindExternal(answer.Data->ID, answer.Data->Name, afterFB, isFb, isGp, isAp);
                self->ResponceAccountHandler(sender, answer);
            }),
        std::function<void(const std::string&)>([sender, address](const std::string& reason) {
            if (sender) sender->ReleaseIdle();
            auto* self = App::Manager<Players>();
            if (!self) return;
            self->SignInEnded(address, false);
            self->SignInFailed(sender, FailureReason(reason));
        }));
}

// An empty optional means the nickname is acceptable; otherwise the text is the reason shown to
// the sender.
std::optional<std::string> Players::NicknameProblem(const std::string& nickname) {
    if (nickname.empty()) return "empty";
    if (Names::Length(nickname) > Names::MaxNicknameLength) return "too long";
    if (auto problem = Names::Problem(nickname, false)) return problem;
    // Look-alikes are kept from new accounts; one already stored keeps working.
    auto* db = App::Manager<Database>();
    // The database is asked only for mixed-script names. Without a database such a name cannot be
    // shown to exist already and is refused.
    if (Names::MixesScripts(nickname) && !(db && db->GetAccountIDByName(nickname) > 0))
        return "letters of more than one script";
    return std::nullopt;
}

// No MayCreate is sent and nothing is added to pendingSignIns, so these callbacks have no
// SignInEnded to call. The idle hold is still released in both.
void Players::Login(const Net::ConnectionPtr& sender, const std::string& username, const std::string& pwd) {
    if (SignInDelay(sender) > 0) {
        SignInRefused(sender, "too many sign-in attempts, try again later");
        return;
    }
    if (username.empty() || pwd.empty()) return SignInFailed(sender, "empty user name or password");
    Models::LoginRequest request;
    request.Username = username;
    request.Password = pwd;
    if (sender) sender->HoldIdle();
    App::Request<Models::LoginResponce>(
        "user/get/", &request, std::function<void(Models::LoginResponce)>([sender](Models::LoginResponce answer) {
            if (sender) sender->ReleaseIdle();
            if (auto* self = App::Manager<Players>()) self->ResponceAccountHandler(sender, answer);
        }),
        std::function<void(const std::string&)>([sender](const std::string& reason) {
            if (sender) sender->ReleaseIdle();
            if (auto* self = App::Manager<Players>()) self->SignInFailed(sender, FailureReason(reason));
        }));
}

// Binds the external ID only if it is free or already this account's, and only if the slot for
// that provider is empty. Otherwise it leaves things as they are, and the sign-in goes on.
void Players::BindExternal(int accountId, const std::string& accountName, const std::string& who, bool isFb,
                           bool isGp, bool isAp) {
    auto* db = App::Manager<Database>();
    if (who.empty() || !db) return;
    // Never move a provider ID from another account, never overwrite one.
    std::string owner = db->GetUserByFacebookRefer(who);
    if (!owner.empty() && owner != accountName) {
        Log::Info("FACEBOOK DEBUG: {} is bound to another account", who);
        return;
    }
    // The added separators guarantee that both finds succeed, even for an empty or shortened
    // string. "f|g" becomes "f|g||", which splits into "f", "g" and an empty third part; "f|g|a"
    // yields "a" as the third.
    std::string refs = db->GetPryvazka(accountName) + "||";
    auto first = refs.find('|');
    auto second = refs.find('|', first + 1);
    std::string fb = refs.substr(0, first), gp = refs.substr(first + 1, second - first - 1),
                ap = refs.substr(second + 1, refs.find('|', second + 1) - second - 1);
    if ((isFb && !fb.empty()) || (isGp && !gp.empty()) || (isAp && !ap.empty())) {
        Log::Info("FACEBOOK DEBUG: account {} keeps its binding", accountId);
        return;
    }
    db->AddUserFB(accountId, who, isFb, isGp, isAp);
}

// Each sign-in makes a new token and overwrites the account's former one, so a token from an
// earlier session no longer passes CheckReconnectToken.
void Players::SendLogged(const Net::ConnectionPtr& connection, const std::shared_ptr<Entites::Account>& account) {
    std::string token = SessionSecrets::RandomHex(32);
    reconnectTokens[account->ID] = token;
    LoggedEvent logged;
    logged.AccName = account->Name;
    logged.ReconnectToken = token;
    Send(connection, logged);
}

// Replaces the skills that came with the sign-in answer by those in the database. Does nothing
// without a current character or a database.
void Players::ReloadSkills(const std::shared_ptr<Entites::Account>& account) {
    auto character = account->CurrentCharacter();
    auto* db = App::Manager<Database>();
    if (character && db) character->Skills() = db->GetCharacterSkills(character->ID);
}

void Players::ResponceAccountHandler(const Net::ConnectionPtr& connection, const Models::LoginResponce& responce) {
    // Tested before Data, so a refusal is handled as one even if the answer carries an account.
    if (!responce.Refused.empty()) {
        SignInRefused(connection, responce.Refused);
        return;
    }
    if (!responce.Data) {
        Log::Info("FACEBOOK DEBUG: response ");
        SignInFailed(connection, "the sign-in service answered without an account");
        return;
    }
    // Nobody is left to hold the session: an entry now would stay for ever.
    if (connection && connection->IsClosed()) {
        Log::Info("LOGIN DEBUG: connection closed before the answer for account {}", responce.Data->ID);
        return;
    }
    // Only connected players are searched. An account parked in awaiting is not found here and
    // takes the path for new entries below.
    auto player = GetPlayer(responce.Data->ID);
    Log::Info("FACEBOOK DEBUG: response ");
    auto* pve = App::Manager<PvE>();
    if (player) {
        if (pve) pve->ForgetRoomQuery(responce.Data->ID);
        Log::Info("LOGIN DEBUG: player not null");
        UpdateAccountHandler(responce, connection);
        return;
    }

    auto account = std::make_shared<Entites::Account>(responce.Data);
    Log::Info("LOGIN DEBUG: acc {}", account->ToString());
    players.push_back(std::make_shared<Entites::Player>(connection, account));
    // The entry must be in the list and the index marked stale before OnAddConnection fires, so
    // that subscribers can already look the player up.
    Changed();
    Log::Info("LOGIN DEBUG: acc {}added to player", account->ToString());
    auto waiting = std::find_if(awaiting.begin(), awaiting.end(),
                                [&](const auto& p) { return p->Account && p->Account->ID == account->ID; });
    if (waiting != awaiting.end()) {
        Log::Info("LOGIN DEBUG: swait not null");
        // The full sign-in replaces the parked entry. Entry and timer go together; left behind,
        // they would let the expiry pass drop the holders of an account that is online again.
        awaiting.erase(waiting);
        awaitTimers.erase(account->ID);
    }
    // Success clears the count of this connection only. The counts for its address and nickname
    // stay until they age out.
    failures.erase(std::remove_if(failures.begin(), failures.end(),
                                  [&](const Failures& f) { return f.connection.lock() == connection; }),
                   failures.end());
    if (connection) connection->MarkSignedIn();
    OnAddConnection.Invoke(connection);
    SendLogged(connection, account);
    Log::Info("LOGIN DEBUG: send logged");
    ReloadSkills(account);
    if (pve) pve->HandleClearLevel(connection, account);
}

// Keeps the existing entry and swaps its connection and account, so holders of the Player pointer
// see the new session. Account pointers taken earlier still refer to the old object.
void Players::UpdateAccountHandler(const Models::LoginResponce& responce, const Net::ConnectionPtr& connection) {
    if (!responce.Data) return;
    auto player = GetPlayer(responce.Data->ID);
    if (!player) return;
    auto account = std::make_shared<Entites::Account>(responce.Data);
    // The former connection is neither closed nor told.
    player->Connection = connection;
    player->Account = account;
    // This call is essential: changing keys inside an entry leaves the list's shape as it was, so
    // IndexCurrent could not notice it.
    Changed();
    failures.erase(std::remove_if(failures.begin(), failures.end(),
                                  [&](const Failures& f) { return f.connection.lock() == connection; }),
                   failures.end());
    if (connection) connection->MarkSignedIn();
    OnAddConnection.Invoke(connection);
    SendLogged(connection, account);
    Log::Info("LOGIN DEBUG: send logged 2");
    ReloadSkills(account);
    if (auto* pve = App::Manager<PvE>()) pve->HandleClearLevel(connection, account);
}

// ---- saving and summaries ----

void Players::SaveAccount(const std::shared_ptr<Entites::Account>& acc, bool saveToApi) {
    if (!acc) return;
    // Uses the ID only to find the connected entry and stores that entry's account, not the object
    // passed in. An account that is not connected is skipped; Store serves that case.
    auto player = GetPlayer(acc->ID);
    if (player && player->Account) Store(*player->Account, saveToApi);
}

void Players::Store(Entites::Account& account, bool saveToApi) {
    auto character = account.CurrentCharacter();
    // Without a current character nothing is written, even when saveToApi is true.
    if (!character) return;
    character->UpdateDailyGift();
    auto* db = App::Manager<Database>();
    if (saveToApi && db) db->SaveAccount(account);
}

void Players::GetEquip(int charID, std::function<void(std::shared_ptr<CompactEquip>)> callback,
                       std::function<void(const std::string&)> failed) {
    // Wraps the single ID in a list and uses the other overload, so both share one path to the
    // character service.
    GetEquip(
        std::vector<int>{charID},
        [charID, callback = std::move(callback)](const Sys::Dictionary<int, std::shared_ptr<CompactEquip>>& map) {
            // An answer without the asked character gives null.
            const auto* found = map.Find(charID);
            if (callback) callback(found ? *found : nullptr);
        },
        std::move(failed));
}

void Players::GetEquip(const std::vector<int>& characters,
                       std::function<void(const Sys::Dictionary<int, std::shared_ptr<CompactEquip>>&)> callback,
                       std::function<void(const std::string&)> failed) {
    if (auto* service = App::Manager<Characters>())
        service->GetCharatcerCompactEqip(characters, std::move(callback), std::move(failed));
    else if (failed)
        failed("no character service");
}

// ---- session end ----

bool Players::EndSession(const Net::ConnectionPtr& connection) {
    if (!connection) return false;
    auto entry = std::find_if(players.begin(), players.end(),
                              [&](const auto& p) { return p->Connection == connection; });
    if (entry == players.end()) return false;
    // Taken before the erase, which would leave the iterator invalid; all the removals below need
    // the ID.
    const int accountId = (*entry)->Account ? (*entry)->Account->ID : 0;
    players.erase(entry);
    Changed();
    PingTimers.erase(accountId);
    // From here on CheckReconnectToken refuses the old token, so an ended session can only be
    // followed by a new sign-in.
    reconnectTokens.erase(accountId);
    // The holders go with the entry; their changes are stored as they happen.
    if (auto* inventories = App::Manager<Properties>()) inventories->RemoveAccountHolders(accountId);
    if (auto* statistics = App::Manager<Statistics>()) statistics->RemoveAccountHolders(accountId);
    if (auto* achievements = App::Manager<AchievementsManager>()) achievements->RemoveAccountHolders(accountId);
    if (auto* pve = App::Manager<PvE>()) pve->RemoveAccountHolders(accountId);
    // Battle commands find their sender by its proxy: it goes too.
    if (auto* battles = App::Manager<Battles>()) battles->RemoveProxiesOf(accountId);
    return true;
}

// ---- reconnection ----

std::string Players::ReconnectToken(int accountId) const {
    auto it = reconnectTokens.find(accountId);
    return it == reconnectTokens.end() ? std::string() : it->second;
}

bool Players::CheckReconnectToken(const std::string& accountName, const std::string& token) {
    // Needed because ReconnectToken gives an empty string for an account without a session; an
    // empty token would otherwise equal it.
    if (token.empty()) return false;
    auto named = [&](const std::shared_ptr<Entites::Player>& p) { return p->Account && p->Account->Name == accountName; };
    std::shared_ptr<Entites::Player> entry;
    // Parked entries come first, since those are the ones waiting for a reconnect. The connected
    // list is the fallback for a client that returns before its old connection is known to be
    // lost.
    auto w = std::find_if(awaiting.begin(), awaiting.end(), named);
    if (w != awaiting.end()) entry = *w;
    if (!entry) {
        auto c = std::find_if(players.begin(), players.end(), named);
        if (c != players.end()) entry = *c;
    }
    if (!entry) return false;
    return SessionSecrets::Equal(ReconnectToken(entry->Account->ID), token);
}

}  // namespace Managers

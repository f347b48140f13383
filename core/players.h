#pragma once
// The server's registry of signed-in players: sign-in, lookups by
// connection, account and character, and saving.

#include "core/entities/player.h"
#include "core/manager.h"
#include "core/models/compact_equip.h"
#include "core/position_index.h"
#include "platform/event/multicast.h"
#include "platform/net/connection_fwd.h"
#include "platform/reflect/sys_types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Models {
class LoginResponce;
}

namespace Managers {

class Players : public IManager {
public:
    static constexpr std::int32_t ResetAttributesPrice = 500;
    static constexpr std::int32_t ResetShopPrice = 50;
    static constexpr double DisconnectAfterBackground = 600000.0;
    static constexpr double PingDelay = 2.0;

    Players();
    ~Players() override;

    Multicast<const Net::ConnectionPtr&> OnAddConnection;
    std::map<std::int32_t, double> PingTimers;
    std::vector<std::shared_ptr<Entites::Player>> players;
    std::vector<std::shared_ptr<Entites::Player>> awaiting;
    std::map<std::int32_t, double> awaitTimers;
    double NextTick = 0;
    double NextPing = 0;

    void Init() override;
    void Uninit() override {}
    bool Ready() override { return true; }

    // Lookups: connected players only, the first match from the front.
    std::shared_ptr<Entites::Account> GetAccount(const Net::ConnectionPtr& connection);
    std::shared_ptr<Entites::Account> GetAccount(int id);
    std::shared_ptr<Entites::Player> GetPlayer(const Net::ConnectionPtr& connection);
    std::shared_ptr<Entites::Player> GetPlayer(int acc);
    // The entry itself, without sharing it: valid until the list changes.
    Entites::Player* FindPlayer(const Net::ConnectionPtr& connection);
    Net::ConnectionPtr GetConnectionByAccID(int accID);
    Net::ConnectionPtr GetConnectionByCharID(int charID);
    int GetAccountByCharacter(int charID);
    int GetAccountByCharName(const std::string& charName);
    std::shared_ptr<Models::Character> GetCharacter(int charID);
    std::shared_ptr<Models::Character> GetCharacter(const std::string& charName);
    std::vector<std::shared_ptr<Entites::Player>>& All() { return players; }

    // Sign-in by nickname; `secret` proves the account is the sender's.
    // `afterFB` (an external ID a verifier accepted) is bound once signed in.
    void LoginByNickname(const Net::ConnectionPtr& sender, const std::string& nickname,
                         const std::optional<std::string>& facebookRefer, const std::string& afterFB, bool isFb,
                         bool isGp, bool isAp, const std::string& secret = {});
    void Login(const Net::ConnectionPtr& sender, const std::string& username, const std::string& pwd);
    void ResponceAccountHandler(const Net::ConnectionPtr& connection, const Models::LoginResponce& responce);
    void UpdateAccountHandler(const Models::LoginResponce& responce, const Net::ConnectionPtr& connection);

    void SaveAccount(const std::shared_ptr<Entites::Account>& acc, bool saveToApi);
    void SaveAccount(int id) { SaveAccount(GetAccount(id), false); }
    // Refreshes the current character's daily gift and, when asked, writes
    // the account, whether or not it is connected.
    void Store(Entites::Account& account, bool saveToApi);

    // failed, when given, is told why a call ended without an answer.
    void GetEquip(int charID, std::function<void(std::shared_ptr<CompactEquip>)> callback,
                  std::function<void(const std::string&)> failed = {});
    void GetEquip(const std::vector<int>& characters,
                  std::function<void(const Sys::Dictionary<int, std::shared_ptr<CompactEquip>>&)> callback,
                  std::function<void(const std::string&)> failed = {});

    void PlayerQuit(const Net::ConnectionPtr&) {}
    void StatusHandler(int) {}
    // Once per frame: the ping pass every PingDelay, a line of how many are
    // on every 10 s, and the drop of entries whose wait has run out.
    void Tick();
    // Liveness: the answer to a ping, and the application going to the
    // background or coming back, which pause and resume a PvE battle.
    void PongPlayer(const Net::ConnectionPtr& conn);
    void PingPlayers();
    void CheckPings(double now);
    void PlayerDidBackground(const Net::ConnectionPtr& connection);
    void PlayerDidForeground(const Net::ConnectionPtr& connection);
    // A lost connection parks its entry and its holders until a reconnect
    // or the end of the wait.
    void OnDisconnected(const Net::ConnectionPtr& connection) { PlayerDisconnected(connection); }
    void PlayerDisconnected(const Net::ConnectionPtr& connection);
    void Reconnect(const Net::ConnectionPtr& conn, const std::shared_ptr<Entites::Account>& acc);
    // Ends the session on the connection: until the next sign-in it has no
    // account, and the account's holders are dropped. False when it had none.
    bool EndSession(const Net::ConnectionPtr& connection);
    void PlayerReconnect(const Net::ConnectionPtr& sender, const std::string& account,
                         const std::optional<std::string>& character, const std::string& scene);

    // The reconnect token of the account's current session (empty: none),
    // and whether `token` is it, compared in constant time.
    std::string ReconnectToken(int accountId) const;
    bool CheckReconnectToken(const std::string& accountName, const std::string& token);

    // Seconds a sign-in from this connection must still wait after refused
    // proofs from it or from its address; 0 when it may go ahead.
    double SignInDelay(const Net::ConnectionPtr& connection);
    // A refused proof: it slows the connection and its address, then the
    // sender is told as by SignInFailed.
    void SignInRefused(const Net::ConnectionPtr& connection, const std::string& error);
    // Any other sign-in that ends without a session: LoginErrorEvent says why.
    void SignInFailed(const Net::ConnectionPtr& connection, const std::string& error);

    // Local wall-clock seconds counted from 0001-01-01 00:00.
    static double Now();

private:
    // The expiry pass: each entry whose wait ran out is saved and dropped
    // with its holders and proxy.
    void ExpireAwaiting(double now);
    void Expire(const std::shared_ptr<Entites::Player>& entry);
    // Steps 9 to 16 of a reconnect with a character: the battle and the run.
    void ReconnectToBattle(const Net::ConnectionPtr& sender, const std::shared_ptr<Entites::Account>& account,
                           const std::string& scene);
    void SendLogged(const Net::ConnectionPtr& connection, const std::shared_ptr<Entites::Account>& account);
    // Why a normalised nickname cannot sign in, or none.
    std::optional<std::string> NicknameProblem(const std::string& nickname);
    // Whether a sign-in from this address may make a new account: fewer
    // than the hourly cap made, counting the sign-ins still under way.
    bool MayCreateAccount(const std::string& address);
    void SignInEnded(const std::string& address, bool created);
    void ReloadSkills(const std::shared_ptr<Entites::Account>& account);
    void BindExternal(int accountId, const std::string& accountName, const std::string& who, bool isFb, bool isGp,
                      bool isAp);

    struct Failures {
        std::weak_ptr<Net::Connection> connection;
        int count = 0;
        double until = 0;
    };
    std::vector<Failures> failures;
    struct Refusals {
        int count = 0;
        double until = 0;
    };
    std::map<std::string, Refusals> addressFailures;
    // By nickname as the back end compares it.
    std::map<std::string, Refusals> nicknameFailures;
    double NicknameDelay(const std::string& key);
    void NicknameRefused(const std::string& key);
    // Times of the accounts each address made in the last hour, and its
    // sign-ins still waiting for the back end.
    std::map<std::string, std::vector<double>> creations;
    std::map<std::string, int> pendingSignIns;
    std::map<std::int32_t, std::string> reconnectTokens;
    SubscriptionId disconnectSub_ = 0;

    // Positions in `players` by connection and by account, the first match
    // kept. `players` is public, so the index also notes the list's shape
    // (storage, size, first and last entry) and is rebuilt when that
    // changed or this class replaced an entry's keys; a position is checked
    // against its entry before it is used. An entry given a key another
    // way is found once the list changes.
    // Flat tables: every event sent looks its connection up here.
    struct Index {
        PositionIndex<const Net::Connection*> byConnection;
        PositionIndex<int> byAccount;
        const void* data = nullptr;
        const void* front = nullptr;
        const void* back = nullptr;
        std::size_t size = 0;
        bool stale = true;
    };
    Index index_;
    bool IndexCurrent() const;
    const std::shared_ptr<Entites::Player>* Entry(const Net::ConnectionPtr& connection);
    void Reindex();
    void Changed() { index_.stale = true; }

    REFLECT(Players, "Managers.Players", CONSTANT(ResetAttributesPrice), CONSTANT(ResetShopPrice),
            CONSTANT(DisconnectAfterBackground), CONSTANT(PingDelay), FIELD(NextTick), FIELD(NextPing))
};

}  // namespace Managers

#pragma once
// Signing in, logging out and reconnecting: the commands, their events and
// the web records they post.

#include "core/messages/message.h"
#include "core/models/account.h"
#include "core/models/character.h"
#include "core/models/compact_equip.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Models {

class LoginByNicknameRequest {
public:
    std::optional<std::string> Nickname;
    std::optional<std::string> FacebookRefer;
    // The secret the client made for the nickname: an account made now
    // keeps it, an existing one must match it.
    std::optional<std::string> Secret;
    // False once the sender's address has made its share of new accounts.
    bool MayCreate = true;

    void Execute(const Net::ConnectionPtr& sender);

    REFLECT(LoginByNicknameRequest, "Models.LoginByNicknameRequest", PROPERTY(Nickname), PROPERTY(FacebookRefer),
            PROPERTY(Secret), PROPERTY(MayCreate))
};

class LoginRequest {
public:
    std::string Username;
    std::string Password;

    REFLECT(LoginRequest, "Models.LoginRequest", PROPERTY(Username), PROPERTY(Password))
};

// The sign-in answer of the web back end: the account, whether this call
// made it, and why it refused the proof when it did.
class LoginResponce {
public:
    std::string Error;
    std::shared_ptr<Models::Account> Data;
    bool Created = false;
    std::string Refused;

    REFLECT(LoginResponce, "Models.LoginResponce", PROPERTY(Error), PROPERTY(Data), PROPERTY(Created),
            PROPERTY(Refused))
};

}  // namespace Models

// Compares "a.b.c" versions in order, the first differing part deciding;
// none when either text is not three dot-separated integers.
std::optional<bool> VersionAtLeast(const std::string& version, const std::string& minimum);

class AskForVersionCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(AskForVersionCommand, "AskForVersionCommand")
};

class AskForVersionEvent : public IEvent {
public:
    std::optional<std::string> ver;
    std::optional<std::string> MinClientVersion;
    std::int32_t ServerNow = 0;

    void Execute() override;
    REFLECT(AskForVersionEvent, "AskForVersionEvent", FIELD(ver), FIELD(MinClientVersion), FIELD(ServerNow))
};

class LoginByNicknameCommand : public ICommand {
public:
    std::optional<std::string> Login;
    std::optional<std::string> FacebookRefer;
    // The secret the client made for the nickname and keeps.
    std::optional<std::string> Secret;

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(LoginByNicknameCommand, "LoginByNicknameCommand", PROPERTY(Login), PROPERTY(FacebookRefer),
            PROPERTY(Secret))
};

class LoginCommand : public ICommand {
public:
    std::optional<std::string> Login;
    std::optional<std::string> Password;

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(LoginCommand, "LoginCommand", PROPERTY(Login), PROPERTY(Password))
};

class CheckFacebookCommand : public ICommand {
public:
    std::optional<std::string> who;
    std::optional<std::string> player = std::string();
    std::optional<std::string> autho = std::string();
    bool isFb = false;
    bool isGp = false;
    bool isAp = false;
    // The provider's token for `who`, and the secret the client keeps for
    // the stored account name it offers (`player` or `autho`) or has made
    // for a new guest; properties, so the traffic log leaves them out.
    std::optional<std::string> token;
    std::optional<std::string> secret;

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(CheckFacebookCommand, "CheckFacebookCommand", FIELD(who), FIELD(player), FIELD(autho), FIELD(isFb),
            FIELD(isGp), FIELD(isAp), PROPERTY(token), PROPERTY(secret))
};

class CheckFacebookEvent : public IEvent {
public:
    std::optional<std::string> guest;
    std::optional<std::string> ans;

    void Execute() override;
    REFLECT(CheckFacebookEvent, "CheckFacebookEvent", FIELD(guest), FIELD(ans))
};

class CheckLoggy : public IEvent {
public:
    std::optional<std::string> login;

    void Execute() override;
    REFLECT(CheckLoggy, "CheckLoggy", FIELD(login))
};

class LoggedEvent : public IEvent {
public:
    std::optional<std::string> AccName;
    // Stays on the wire and empty: the client makes the secret and keeps it.
    std::optional<std::string> Secret;
    // This session's token, which a reconnection must show.
    std::optional<std::string> ReconnectToken;

    void Execute() override;
    REFLECT(LoggedEvent, "LoggedEvent", FIELD(AccName), FIELD(Secret), FIELD(ReconnectToken))
};

// A refused or failed sign-in: no session was made, and `error` says why.
class LoginErrorEvent : public IEvent {
public:
    std::optional<std::string> error;

    void Execute() override;
    REFLECT(LoginErrorEvent, "LoginErrorEvent", FIELD(error))
};

class LoggedCharEvent : public IEvent {
public:
    std::int32_t Character = 0;
    std::optional<std::string> AccountName;
    std::optional<std::string> Name;
    bool Staff = false;
    std::int32_t Class = 0;
    std::int32_t Gender = 0;
    std::int32_t Level = 0;
    std::int32_t Power = 0;
    std::int32_t AP = 0;
    std::int32_t BonusGlory = 0;
    bool Vip = false;
    std::int32_t strengthCoef = 0;
    Sys::DateTime creation;
    bool isRec = false;
    std::shared_ptr<Models::Character> charo;
    std::shared_ptr<CompactEquip> equipo;

    void Execute() override;
    REFLECT(LoggedCharEvent, "LoggedCharEvent", FIELD(Character), FIELD(AccountName), FIELD(Name), FIELD(Staff),
            FIELD(Class), FIELD(Gender), FIELD(Level), FIELD(Power), FIELD(AP), FIELD(BonusGlory), FIELD(Vip),
            FIELD(strengthCoef), FIELD(creation), FIELD(isRec), FIELD(charo), FIELD(equipo))
};

class LoginUpdateRefer : public ICommand {
public:
    std::optional<std::string> nick;
    std::optional<std::string> fbRefer;
    // The provider's token for `fbRefer`.
    std::optional<std::string> token;

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(LoginUpdateRefer, "LoginUpdateRefer", PROPERTY(nick), PROPERTY(fbRefer), PROPERTY(token))
};

class PushTokenReceiveCommand : public ICommand {
public:
    class SetTokenRequest {
    public:
        std::int32_t accountID = 0;
        std::optional<std::string> token;
        REFLECT(SetTokenRequest, "PushTokenReceiveCommand+SetTokenRequest", FIELD(accountID), FIELD(token))
    };

    std::optional<std::string> Name;
    std::optional<std::string> Token;

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(PushTokenReceiveCommand, "PushTokenReceiveCommand", FIELD(Name), FIELD(Token))
};

class LogoutCommand : public ICommand {
public:
    std::optional<std::string> Login;
    std::optional<std::string> Password;

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(LogoutCommand, "LogoutCommand", PROPERTY(Login), PROPERTY(Password))
};

class LogoutEvent : public IEvent {
public:
    void Execute() override;
    REFLECT(LogoutEvent, "LogoutEvent")
};

class ReconnectCommand : public ICommand {
public:
    std::optional<std::string> Account;
    std::optional<std::string> Character;
    std::optional<std::string> scene;
    // The token of the session being resumed (LoggedEvent handed it out); a
    // property, so the traffic log leaves it out.
    std::optional<std::string> Token;

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(ReconnectCommand, "ReconnectCommand", FIELD(Account), FIELD(Character), FIELD(scene), PROPERTY(Token))
};

class HandleRecEvent : public IEvent {
public:
    bool prox = false;

    void Execute() override;
    REFLECT(HandleRecEvent, "HandleRecEvent", FIELD(prox))
};

class KickEvent : public IEvent {
public:
    bool AutoOpenBackpack = false;
    std::shared_ptr<Models::Account> Account;

    void Execute() override;
    REFLECT(KickEvent, "KickEvent", FIELD(AutoOpenBackpack), PROPERTY(Account))
};

// Connects the sign-in and account events of core to the client shell.

#include "client/shell/lobby.h"
#include "client/shell/login_window_controller.h"
#include "core/app.h"
#include "core/sign_in_shell.h"

namespace Windows {
// The bridge below writes core's latest report into these strings. They start empty, and a new
// report overwrites the one before.
std::string LoginWindowController::ServerVersion;
int LoginWindowController::UpdatePopupShown = 0;
std::string LoginWindowController::LastError;
std::string LoginWindowController::StoredPlayer;
std::string LoginWindowController::StoredSecret;
std::string LoginWindowController::ReconnectToken;
std::string LoginWindowController::LastFacebookAnswer;
std::string LoginWindowController::LastGuest;

// Keeps both values without acting on them; a later answer replaces the two together.
void LoginWindowController::ReceiveFacebookAns(const std::string& ans, const std::string& guest) {
    LastFacebookAnswer = ans;
    LastGuest = guest;
}
}  // namespace Windows

namespace {

// The lobby, arena, ratings, backpack and visualiser parts are not built
// yet; their steps do nothing here until they are.
class SignInShellBridge : public SignInShell {
public:
    void SetAccName(const std::string& name) override {
        // With no Lobby manager the name is dropped, not kept for later, so the lobby has to exist
        // before core reports it.
        if (auto* lobby = App::Manager<Managers::Lobby>()) lobby->AccName = name;
    }
    void SetCharacter(std::int32_t character, const std::string& accountName, const std::string& name,
                      std::int32_t clas, std::int32_t gender, std::int32_t level, std::int32_t power, bool staff,
                      std::int32_t ap, bool vip, std::int32_t strengthCoef, const Sys::DateTime& creation,
                      const Models::Character& charo, const CompactEquip& equipo) override {
        if (auto* lobby = App::Manager<Managers::Lobby>())
            lobby->SetCharacter(character, accountName, name, clas, gender, level, power, staff, ap, vip,
                                strengthCoef, creation, charo, equipo);
    }
    void SetServerVersionText(const std::string& text) override { Windows::LoginWindowController::ServerVersion = text; }
    void UpdatePopup() override { Windows::LoginWindowController::UpdatePopup(); }
    void ReceiveFacebookAns(const std::string& ans, const std::string& guest) override {
        Windows::LoginWindowController::ReceiveFacebookAns(ans, guest);
    }
    // Records the text and nothing more; no window is opened from here.
    void LoginFailed(const std::string& error) override { Windows::LoginWindowController::LastError = error; }
    // Nickname and secret are replaced as a pair, so the stored secret belongs to the stored
    // player.
    void StoreSecret(const std::string& nickname, const std::string& secret) override {
        Windows::LoginWindowController::StoredPlayer = nickname;
        Windows::LoginWindowController::StoredSecret = secret;
    }
    void StoreReconnectToken(const std::string& token) override {
        Windows::LoginWindowController::ReconnectToken = token;
    }
};

SignInShellBridge bridge;
// The comma expression stores the bridge's address and then yields true, so initialising this
// constant performs the registration without any explicit call. Keep it below the bridge: objects
// in one source file are initialised in order, so the bridge is already constructed when Instance
// starts pointing at it.
const bool registered = (SignInShell::Instance = &bridge, true);

}  // namespace

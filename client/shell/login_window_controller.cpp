#include "client/shell/login_window_controller.h"

#include "core/app.h"
#include "core/client.h"
#include "core/messages/sign_in.h"
#include "core/session_secrets.h"
#include "persistence/library.h"
#include "platform/device/preferences.h"

#include <cmath>

namespace Windows {

std::string LoginWindowController::ServerVersion;
int LoginWindowController::UpdatePopupShown = 0;
std::string LoginWindowController::LastError;
std::string LoginWindowController::ReconnectToken;
std::string LoginWindowController::LastFacebookAnswer;
std::string LoginWindowController::LastGuest;
bool LoginWindowController::ProgressBarShown = true;
bool LoginWindowController::DownloadComplete = false;
float LoginWindowController::ProgressFill = 0;
std::string LoginWindowController::ProgressNum;
std::string LoginWindowController::ProgressPrc;

std::string LoginWindowController::StoredSecret(const std::string& nickname) {
    return Device::Preferences::Shared().GetString("secret:" + nickname);
}

void LoginWindowController::SignIn(const std::string& nickname, const std::optional<std::string>& facebookRefer) {
    auto& preferences = Device::Preferences::Shared();
    std::string secret = StoredSecret(nickname);
    if (secret.empty()) {
        secret = SessionSecrets::RandomHex(32);
        if (secret.empty()) {
            LastError = "no random source for the secret";
            return;
        }
        preferences.SetString("secret:" + nickname, secret);
    }
    preferences.SetString("player", nickname);
    LoginByNicknameCommand command;
    command.Login = nickname;
    command.FacebookRefer = facebookRefer;
    command.Secret = secret;
    if (auto* client = App::Client()) client->Send(command);
}

void LoginWindowController::ReceiveFacebookAns(const std::string& ans, const std::string& guest) {
    LastFacebookAnswer = ans;
    LastGuest = guest;
}

namespace {
std::string Number(float value) {
    // Whole counts print without a fraction, as the counters always are.
    const float whole = std::trunc(value);
    return whole == value ? std::to_string(static_cast<long long>(whole)) : std::to_string(value);
}
}  // namespace

void LoginWindowController::TriggerUpdate() {
    const float total = Managers::Library::maxAss;
    const float fetched = Managers::Library::curAss;
    if (total == fetched) {
        ProgressBarShown = false;
        DownloadComplete = true;
        return;
    }
    ProgressFill = total != 0 ? fetched / total : 0;
    ProgressNum = Number(fetched) + " из " + Number(total);
    const int percent = total != 0 ? static_cast<int>(fetched * 100 / total) : 0;
    ProgressPrc = "Загрузка " + std::to_string(percent) + "%";
}

}  // namespace Windows

#include "client/shell/login_window_controller.h"

#include "persistence/library.h"

#include <cmath>

namespace Windows {

std::string LoginWindowController::ServerVersion;
int LoginWindowController::UpdatePopupShown = 0;
std::string LoginWindowController::LastError;
std::string LoginWindowController::StoredPlayer;
std::string LoginWindowController::StoredSecret;
std::string LoginWindowController::ReconnectToken;
std::string LoginWindowController::LastFacebookAnswer;
std::string LoginWindowController::LastGuest;
bool LoginWindowController::ProgressBarShown = true;
bool LoginWindowController::DownloadComplete = false;
float LoginWindowController::ProgressFill = 0;
std::string LoginWindowController::ProgressNum;
std::string LoginWindowController::ProgressPrc;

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

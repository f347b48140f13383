#pragma once
// The login window as the sign-in events and the image cache use it. Only
// what they call so far; the login window itself comes with the client shell.

#include "client/shell/login_window_view.h"

#include <optional>
#include <string>

namespace Windows {

class LoginWindowController : public WindowController<LoginWindowView, LoginWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    // The server version text of the window.
    static std::string ServerVersion;
    static int UpdatePopupShown;
    static void UpdatePopup() { ++UpdatePopupShown; }
    static void ReceiveFacebookAns(const std::string& ans, const std::string& guest);
    // The last refused sign-in, shown on the window.
    static std::string LastError;

    // Signs in by nickname: the first sign-in of a nickname on this device
    // makes its secret (256 random bits) and keeps it in the preference
    // store before anything is sent, so a lost answer loses nothing; later
    // ones send the kept secret. Stores the nickname as "player".
    static void SignIn(const std::string& nickname, const std::optional<std::string>& facebookRefer = std::nullopt);
    // The secret kept for a nickname ("" when none), under "secret:" + nickname.
    static std::string StoredSecret(const std::string& nickname);

    // The session's reconnect token.
    static std::string ReconnectToken;
    static std::string LastFacebookAnswer;
    static std::string LastGuest;

    // The download bar of the start-up images, from the image cache's counters.
    static void TriggerUpdate();
    static bool ProgressBarShown;
    static bool DownloadComplete;
    static float ProgressFill;
    static std::string ProgressNum;
    static std::string ProgressPrc;
};

}  // namespace Windows

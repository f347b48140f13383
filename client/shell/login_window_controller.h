#pragma once
// The login window as the sign-in events and the image cache use it. Only
// what they call so far; the login window itself comes with the client shell.

#include "client/shell/login_window_view.h"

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

    // The preference store's entries the sign-in writes: the nickname with
    // its secret, and the session's reconnect token.
    static std::string StoredPlayer;
    static std::string StoredSecret;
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

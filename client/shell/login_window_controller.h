#pragma once
// The sign-in window: guest, social and (development) nickname sign-in,
// the policy and terms acceptance, the server version and the forced
// update, and the start-up download bar. The account's secret for each
// nickname is made on the device at its first sign-in and kept in the
// device keychain; the session's reconnect token lives in memory only.

#include "client/shell/login_window_view.h"
#include "platform/device/services.h"

#include <optional>
#include <string>

namespace Windows {

class LoginWindowController : public WindowController<LoginWindowView, LoginWindowModel> {
public:
    void Start() override;
    void Clear() override {}
    void SetContent() {}
    void HandleLocalPushes() {}
    // The window, then the download bar and the app-open report.
    void Show() override;

    void HandleTextAndIcons();
    // True when both the policy and the terms are accepted; otherwise the
    // acceptance popup opens and the pressed way does nothing more.
    bool CheckTerms();
    void AcceptPolicy();
    void AcceptReco();
    void OpenPolicy();
    void OpenReco();
    void ClosePolicy();

    void CallGuest();
    void LoginWithFacebook();
    void LoginWithGoogle();
    void LoginWithApple();
    // The nickname of the development panel.
    void Call();
    // The provider's answer, for any of the three providers.
    void HandleResult(Device::SignInProvider provider, const Device::SignInResult& result);
    // The error popup, with a provider's or the server's text.
    static void ShowError(const std::string& text);

    // Forgets the run's press guard and pending sign-ins.
    static void ResetState() {
        lastLogin = -1;
        freshGuest.clear();
        socialSecret.clear();
        pendingSwitch.clear();
    }

    // Clock time of the first guarded press of this run; -1 before.
    static inline float lastLogin = -1;

    // The server version text of the window.
    static std::string ServerVersion;
    static int UpdatePopupShown;
    // The undismissable store popup of a too-old client.
    static void UpdatePopup();
    // The iOS store page of the update popup.
    static inline std::string IosStoreLink = "itms-apps://itunes.apple.com/app/id0000000000";
    static void ReceiveFacebookAns(const std::string& ans, const std::string& guest);
    // A refused sign-in: its text on the error popup. A fresh guest name
    // that was refused (taken by someone else) is given up, so the next
    // press makes another instead of locking the device out.
    static void SignInRefused(const std::string& text);
    // The last refused sign-in, shown on the window.
    static std::string LastError;

    // Signs in by nickname with the nickname's secret: the first sign-in
    // of a nickname on this device makes the secret (256 random bits) and
    // keeps it before anything is sent, so a lost answer loses nothing.
    static void SignIn(const std::string& nickname, const std::optional<std::string>& facebookRefer = std::nullopt);
    // The secret kept for a nickname ("" when none).
    static std::string StoredSecret(const std::string& nickname);
    // The kept secret, made and kept first when there is none; "" when the
    // system gives no random bytes.
    static std::string EnsureSecret(const std::string& nickname);
    static void ForgetSecret(const std::string& nickname);

    // The session's reconnect token; memory only.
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

private:
    // The guard of the guest and Facebook buttons: false within 1 s of the
    // first press of the run.
    static bool PressAllowed();
    // Sends the social check for the provider's user.
    static void SendCheck(Device::SignInProvider provider, const std::string& who, const std::string& token);
    void SwitchAccount(const std::string& ans);
    static void ShowSwitchPanel(bool shown);

    // A guest name made by this press and not yet accepted by the server.
    static inline std::string freshGuest;
    // The secret sent with a social check that offered no account: the
    // server's new guest takes it.
    static inline std::string socialSecret;
    static inline std::string pendingSwitch;

public:
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics();
};

}  // namespace Windows

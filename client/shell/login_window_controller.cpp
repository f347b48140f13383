/*
 * Drives the sign-in window, from the terms check and the choice of account to the server's
 * answer. A guest press goes through CheckTerms to SignIn, which sends a nickname with its secret;
 * a provider press goes through AskProvider, HandleResult and SendCheck, and the reply reaches
 * ReceiveFacebookAns. The preference "player" holds a guest nickname made on this device and
 * "auth" an account the server named, while secrets lie in the keychain under the nickname.
 * Answers and download progress are kept in static fields, so they can be recorded even when no
 * window exists.
 */
#include "client/shell/login_window_controller.h"

#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/popup_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/messages/sign_in.h"
#include "core/session_secrets.h"
#include "diagnostics/analytics_controller.h"
#include "matchmaking/parties.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions/lang.h"
#include "persistence/library.h"
#include "platform/device/platform_info.h"
#include "platform/device/preferences.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

#include <cmath>
#include <memory>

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

// Static values outlive any window, so a field added above needs its line here too, or its value
// carries over into the next start.
void LoginWindowController::ResetStatics() {
    ResetState();
    ServerVersion.clear();
    UpdatePopupShown = 0;
    IosStoreLink = "itms-apps://itunes.apple.com/app/id0000000000";
    LastError.clear();
    ReconnectToken.clear();
    LastFacebookAnswer.clear();
    LastGuest.clear();
    ProgressBarShown = true;
    DownloadComplete = false;
    ProgressFill = 0;
    ProgressNum.clear();
    ProgressPrc.clear();
}

namespace {

// Put before the nickname to form the storage key, as in "secret:Guest_1". Secrets already stored
// are found only under this exact prefix.
const std::string SecretPrefix = "secret:";

// Null without a GUI or before the window exists. The static handlers go through here, since
// server answers are not tied to a living window.
LoginWindowController* Window() {
    auto* gui = App::GUI();
    return gui ? gui->LoginWindow.get() : nullptr;
}

LoginWindowView* WindowView() {
    auto* window = Window();
    return window ? window->View.Get() : nullptr;
}

void SetText(const Scene::Ref<UI::Text>& text, const std::string& value) {
    if (auto* target = text.Get()) target->text = value;
}

// The listener holds only a weak pointer, so a button does not keep its controller alive and a
// click after the controller is gone does nothing. The cast requires self to be a
// LoginWindowController.
template <class F>
void OnClick(const Scene::Ref<UI::Button>& button, std::weak_ptr<UIControllerBase> self, F call) {
    if (!button) return;
    button->onClick.AddListener([self, call] {
        if (auto alive = self.lock()) call(static_cast<LoginWindowController&>(*alive));
    });
}

// Falls back to the key itself when the definitions or the entry are missing, so a popup still has
// some text.
std::string LangText(const std::string& key) {
    const Models::DefinitionsHolder* holder = App::Definitions();
    const Definitions::Lang* lang = holder ? holder->FindLang(key) : nullptr;
    return lang ? lang->GetText() : key;
}

// A toggle counts as off while its first child, the off mark, is shown.
bool Accepted(const Scene::Ref<SimpleToggler>& toggle) {
    auto* component = toggle.Get();
    // A layout without the toggle has nothing to tick, so it must not block the sign-in.
    if (!component) return true;
    Scene::Node* mark = component->GetNode()->Child(0);
    return !(mark && mark->ActiveSelf());
}

std::string Preference(const char* key) { return Device::Preferences::Shared().GetString(key); }

float Clock() { return static_cast<float>(Engine::Instance().Time()); }

// Without a client the command is dropped silently.
void Send(const ICommand& command) {
    if (auto* client = App::Client()) client->Send(command);
}

// The provider's sign-in; its result goes to the window's HandleResult.
void AskProvider(std::weak_ptr<UIControllerBase> self, Device::SignInProvider provider) {
    Device::SocialSignIn::SignIn(provider, [self, provider](const Device::SignInResult& result) {
        // The provider may answer long after the request; if the window is gone by then, the
        // result is dropped.
        if (auto alive = std::static_pointer_cast<LoginWindowController>(self.lock())) alive->HandleResult(provider, result);
    });
}

void ClosePopup() {
    if (auto* gui = App::GUI()) gui->PopupWindow->Close();
}

}  // namespace

void LoginWindowView::Bind() {
    WindowView::Bind();
    BindChild(window, "window");
    // Slashes step down the node tree, so moving or renaming a node in the layout needs the same
    // change here. The nickname field and its button lie under "window", which lets Start hide
    // both with a single call.
    BindChild(InputField, "window/InputField");
    BindChild(ConfirmButton, "window/ConfirmButton");
    BindChild(ConfirmAsGuest, "ConfirmAsGuest");
    BindChild(facebookLogin, "facebookLogin");
    BindChild(googleLogin, "googleLogin");
    BindChild(appleLogin, "appleLogin");
    BindChild(policyBtn, "policyBtn");
    BindChild(termsBtn, "termsBtn");
    BindChild(policy, "policy");
    BindChild(reco, "reco");
    BindChild(sc, "policy/sc");
    BindChild(sc1, "reco/sc1");
    BindChild(closePolicy, "policy/closePolicy");
    BindChild(closeReco, "reco/closeReco");
    BindChild(acceptPolicy, "policy/acceptPolicy");
    BindChild(acceptReco, "reco/acceptReco");
    BindChild(stPolicy, "stPolicy");
    BindChild(stTerms, "stTerms");
    BindChild(progressChange, "progressChange");
    BindChild(changeYes, "progressChange/Bottom/Button");
    BindChild(changeNo, "progressChange/Bottom/No");
    BindChild(changeClose, "progressChange/ButtonClose");
    BindChild(clientVer, "clientVer");
    BindChild(serverVer, "serverVer");
    BindChild(progressbar, "progressbar");
    BindChild(progressFill, "progressbar/progressFill");
    BindChild(progressPrc, "progressbar/progressPrc");
    BindChild(progressNum, "progressbar/progressNum");
    BindChild(logo, "logo");
    BindChild(nst, "nst");
}

void LoginWindowView::Start() {
    auto* root = AppController::Instance;
    // The nickname field is shown only in development, so only there does it take the focus.
    if (root && root->IsDevelopment() && InputField) {
        InputField->ActivateInputField();
        InputField->Select();
    }
    for (auto* toggle : {stPolicy.Get(), stTerms.Get()})
        if (toggle) toggle->Follow();
    auto* client = App::Client();
    SetText(clientVer, "CVer. " + (client ? client->clientVersion : std::string()));
    auto& preferences = Device::Preferences::Shared();
    // Both keys must exist and be non-zero; a single accepted document is not enough.
    const bool accepted = preferences.HasKey("privacy") && preferences.HasKey("terms") &&
                          preferences.GetInt("privacy") != 0 && preferences.GetInt("terms") != 0;
    if (accepted) return;
    // Called for its popup; the result does not matter here, since no sign-in is waiting for it.
    if (auto* window = Window()) window->CheckTerms();
}

void LoginWindowView::Update() {
    // Copied on each update, because the server's answer can arrive at any time after the question
    // below.
    if (!LoginWindowController::ServerVersion.empty()) SetText(serverVer, LoginWindowController::ServerVersion);
    if (asked) return;
    // Raised before sending, so each view asks at most once.
    asked = true;
    Send(AskForVersionCommand());
}

void LoginWindowController::Start() {
    auto* view = View.Get();
    if (!view) return;
    // Shared by the click handlers below. The controller must already be owned by a shared_ptr
    // here, or this pointer is empty and no click gets through.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    OnClick(view->ConfirmButton, self, [](LoginWindowController& c) { c.Call(); });
    HandleTextAndIcons();
    OnClick(view->ConfirmAsGuest, self, [](LoginWindowController& c) { c.CallGuest(); });
    auto* root = AppController::Instance;
    // Outside development the typed nickname is hidden, which leaves the guest and provider
    // buttons.
    SetShown(view->window, root && root->IsDevelopment());
    OnClick(view->closePolicy, self, [](LoginWindowController& c) { c.ClosePolicy(); });
    OnClick(view->closeReco, self, [](LoginWindowController& c) { c.ClosePolicy(); });
    OnClick(view->policyBtn, self, [](LoginWindowController& c) { c.OpenPolicy(); });
    OnClick(view->termsBtn, self, [](LoginWindowController& c) { c.OpenReco(); });
    OnClick(view->acceptPolicy, self, [](LoginWindowController& c) { c.AcceptPolicy(); });
    OnClick(view->acceptReco, self, [](LoginWindowController& c) { c.AcceptReco(); });
    OnClick(view->facebookLogin, self, [](LoginWindowController& c) { c.LoginWithFacebook(); });
    OnClick(view->googleLogin, self, [](LoginWindowController& c) { c.LoginWithGoogle(); });
    OnClick(view->appleLogin, self, [](LoginWindowController& c) { c.LoginWithApple(); });
    // pendingSwitch is read at the moment of the click, so the button uses the account of the
    // latest answer and not the value from when the handler was attached.
    OnClick(view->changeYes, self, [](LoginWindowController& c) { c.SwitchAccount(pendingSwitch); });
    OnClick(view->changeNo, self, [](LoginWindowController&) { ShowSwitchPanel(false); });
    OnClick(view->changeClose, self, [](LoginWindowController&) { ShowSwitchPanel(false); });
}

void LoginWindowController::Show() {
    WindowController::Show();
    // Brings the progress display up to date on every showing, also when SignInRefused reopens the
    // window.
    TriggerUpdate();
    AnalyticsController::UserOpenApp();
}

void LoginWindowController::HandleTextAndIcons() {
    auto* view = View.Get();
    if (!view) return;
    // Gives an empty reference when the button or its caption node is missing.
    auto textOf = [](const Scene::Ref<UI::Button>& button, const char* path) {
        Scene::Ref<UI::Text> text;
        if (button)
            if (auto* node = button->GetNode()->Find(path)) text = node->GetComponent<UI::Text>();
        return text;
    };
    DictCorrection::PlaceTextCor(textOf(view->policyBtn, "Text"), "login_privacy_policy_text");
    DictCorrection::PlaceTextCor(textOf(view->termsBtn, "Text"), "login_terms_policy_text");
    DictCorrection::PlaceTextCor(textOf(view->facebookLogin, "Image/Text"), "sign_fb");
    DictCorrection::PlaceTextCor(textOf(view->googleLogin, "Image/Text"), "sign_GP");
    DictCorrection::PlaceTextCor(textOf(view->appleLogin, "Image/Text"), "sign_apple");
    DictCorrection::PlaceTextCor(textOf(view->ConfirmAsGuest, "Image/Text"), "sign_gust");
    // Hidden on every platform, although its click handler is attached. The Apple button is
    // switched on for iPhone and elsewhere keeps the state the layout gives it.
    SetShown(view->googleLogin, false);
    if (Device::Platform::os == Device::OperatingSystem::IPhone) SetShown(view->appleLogin, true);
}

// True lets the caller go on. Otherwise it raises a popup and returns false at once, without
// waiting for the answer: confirming ticks the toggles but does not resume the sign-in, so the
// player has to press the button again. Without a GUI it returns false and shows nothing.
bool LoginWindowController::CheckTerms() {
    auto* view = View.Get();
    if (!view) return true;
    if (Accepted(view->stPolicy) && Accepted(view->stTerms)) return true;
    auto* gui = App::GUI();
    if (!gui) return false;
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    gui->PopupWindow->Show();
    gui->PopupWindow->SetFull(
        LangText("sign_popup_header"), LangText("sign_popup_text"),
        [self] {
            // The popup can outlast the window, so the controller is looked up again; when it is
            // gone, the popup still closes and the event is still sent.
            auto alive = std::static_pointer_cast<LoginWindowController>(self.lock());
            if (auto* v = alive ? alive->View.Get() : nullptr) {
                // Toggle flips the state, so a toggle that is already on must be left out.
                for (auto* toggle : {v->stPolicy.Get(), v->stTerms.Get()})
                    if (toggle && !toggle->state) toggle->Toggle();
            }
            ClosePopup();
            AnalyticsController::JustSend("Entrance_ok_license");
        },
        ClosePopup, LangText("sign_popup_button"), "NO", 1, false, nullptr, true, 0, true, -1);
    return false;
}

// Accepting either document ticks both toggles; this and AcceptReco differ only in the panel they
// hide.
void LoginWindowController::AcceptPolicy() {
    auto* view = View.Get();
    if (!view) return;
    if (view->stPolicy) view->stPolicy->SetState(true);
    if (view->stTerms) view->stTerms->SetState(true);
    SetShown(view->policy, false);
}

void LoginWindowController::AcceptReco() {
    auto* view = View.Get();
    if (!view) return;
    if (view->stPolicy) view->stPolicy->SetState(true);
    if (view->stTerms) view->stTerms->SetState(true);
    SetShown(view->reco, false);
}

void LoginWindowController::OpenPolicy() {
    auto* view = View.Get();
    if (!view) return;
    SetShown(view->policy, true);
    // Resets the scroll position, so a reopened text does not appear where the reader last left
    // it.
    if (view->sc) view->sc->SetNormalizedPosition({0, 1});
}

void LoginWindowController::OpenReco() {
    auto* view = View.Get();
    if (!view) return;
    SetShown(view->reco, true);
    if (view->sc1) view->sc1->SetNormalizedPosition({0, 1});
}

// Serves the close buttons of both panels, so it hides both without asking which one is open.
void LoginWindowController::ClosePolicy() {
    auto* view = View.Get();
    if (!view) return;
    SetShown(view->policy, false);
    SetShown(view->reco, false);
}

bool LoginWindowController::PressAllowed() {
    const float now = Clock();
    // A negative value means no press has been recorded yet. The first press stores its time and
    // passes; one 0.4 seconds later is refused, and one a full second later passes.
    if (lastLogin < 0) {
        lastLogin = now;
        return true;
    }
    return now - lastLogin >= 1.0f;
}

void LoginWindowController::CallGuest() {
    if (!PressAllowed()) return;
    if (!CheckTerms()) return;
    auto& preferences = Device::Preferences::Shared();
    // An account named by the server takes precedence over the device's guest nickname.
    if (preferences.HasKey("auth")) {
        AnalyticsController::UserTryLogin("auth guest");
        SignIn(preferences.GetString("auth"));
    } else {
        std::string nickname = preferences.GetString("player");
        if (nickname.empty()) {
            nickname = "Guest_" + Managers::Parties::GetRandomString(4, 4);
            // Stored before the sign-in, so the next start returns to the same guest instead of
            // making another.
            preferences.SetString("player", nickname);
        }
        // Must come before SignIn, which creates the missing secret. A nickname without one has
        // not been used to sign in from here, and SignInRefused may then discard it.
        if (StoredSecret(nickname).empty()) freshGuest = nickname;
        AnalyticsController::UserTryLogin("guest");
        SignIn(nickname);
    }
    // Closes without waiting for the server; a refusal opens the window again.
    Close();
}

void LoginWindowController::LoginWithFacebook() {
    if (!PressAllowed()) return;
    if (!CheckTerms()) return;
    using Device::SignInProvider;
    // An existing provider session is ended first, so that the sign-in starts anew.
    if (Device::SocialSignIn::IsLoggedIn(SignInProvider::Facebook)) Device::SocialSignIn::SignOut(SignInProvider::Facebook);
    AskProvider(weak_from_this(), SignInProvider::Facebook);
    AnalyticsController::UserTryLogin("facebook");
}

void LoginWindowController::LoginWithGoogle() {
    if (!CheckTerms()) return;
    AnalyticsController::UserTryLogin("google");
    AskProvider(weak_from_this(), Device::SignInProvider::Google);
}

void LoginWindowController::LoginWithApple() {
    if (!CheckTerms()) return;
    AnalyticsController::UserTryLogin("apple");
    AskProvider(weak_from_this(), Device::SignInProvider::Apple);
}


void LoginWindowController::HandleResult(Device::SignInProvider provider, const Device::SignInResult& result) {
    // Only the ID and the error: the whole result carries the provider's token.
    switch (provider) {
        case Device::SignInProvider::Facebook:
            Log::Info("FACEBOOK DEBUG: {} {}", result.error, result.userId);
            break;
        case Device::SignInProvider::Google:
            Log::Info(result.success ? "android login - success" : "android login - FAILED");
            if (result.success) Log::Info("GOOGLE :{}", result.userId);
            break;
        case Device::SignInProvider::Apple:
            if (result.success) {
                Log::Info("Authenticate is succeeded!");
                Log::Info("APPLE :{}", result.userId);
            } else {
                Log::Info("Authenticate is failed! Error with code: 0 and description: {}", result.error);
            }
            break;
    }
    // Facebook is judged by its error text and the other two by the success flag. The substitute
    // message below therefore serves only Google and Apple, when they fail without a text.
    const bool failed = provider == Device::SignInProvider::Facebook ? !result.error.empty() : !result.success;
    if (failed) {
        ShowError(result.error.empty() ? std::string("sign-in failed") : result.error);
        return;
    }
    SendCheck(provider, result.userId, result.token);
}

// Sends the provider's ID and token together with the names stored here, so the server can relate
// the two. The answer comes back through ReceiveFacebookAns.
void LoginWindowController::SendCheck(Device::SignInProvider provider, const std::string& who,
                                      const std::string& token) {
    CheckFacebookCommand command;
    command.who = who;
    command.player = Preference("player");
    command.autho = Preference("auth");
    command.isFb = provider == Device::SignInProvider::Facebook;
    command.isGp = provider == Device::SignInProvider::Google;
    command.isAp = provider == Device::SignInProvider::Apple;
    command.token = token;
    // The secret must belong to the name it is sent for, and "auth" goes before "player": with
    // "auth" = "A" and "player" = "Guest_1", the secret of "A" is sent.
    const std::string offered = !command.autho->empty() ? *command.autho : *command.player;
    if (!offered.empty()) {
        command.secret = EnsureSecret(offered);
    } else {
        // The server binds a new guest to the ID; it takes this secret.
        socialSecret = SessionSecrets::RandomHex(32);
        // Kept in socialSecret as well, because the nickname it belongs to is known only when the
        // answer arrives.
        command.secret = socialSecret;
    }
    Send(command);
}

void LoginWindowController::ShowError(const std::string& text) {
    auto* gui = App::GUI();
    if (!gui) return;
    gui->PopupWindow->Show();
    gui->PopupWindow->SetFull("ERROR", text, ClosePopup, ClosePopup, "OK", "NO", 1, false, nullptr, true, 0, true, -1);
}

// Signs in with the typed nickname directly, without the terms check or the press interval.
void LoginWindowController::Call() {
    auto* view = View.Get();
    if (!view || !view->InputField) return;
    SignIn(view->InputField->text());
    Close();
}

// Has three outcomes. A guest name other than "xxx" becomes the stored account, and no sign-in
// command is sent. Otherwise ans names an existing account: it is signed in at once when no other
// guest nickname would be lost, or else offered on the switch panel.
void LoginWindowController::ReceiveFacebookAns(const std::string& ans, const std::string& guest) {
    LastFacebookAnswer = ans;
    LastGuest = guest;
    auto& preferences = Device::Preferences::Shared();
    if (!guest.empty() && guest != "xxx") {
        // The server signs this nickname in itself, with the secret sent.
        const std::string offered = preferences.GetString("player");
        // The old nickname has to be read before this line, since the comparison below still needs
        // it.
        preferences.DeleteKey("player");
        preferences.SetString("auth", guest);
        if (StoredSecret(guest).empty()) {
            // The secret of an offered name was already stored by EnsureSecret; only a name new to
            // this device takes the one made in SendCheck. A secret already in the keychain is
            // never replaced here.
            std::string secret = guest == offered ? std::string() : socialSecret;
            if (!secret.empty()) Device::Preferences::Keychain().SetString(SecretPrefix + guest, secret);
        }
        // Cleared so that it cannot be stored under the name of a later answer.
        socialSecret.clear();
        return;
    }
    // With "player" = "Guest_1" and ans = "B", switching would drop the guest, so the player is
    // asked. With no "player", or with "player" equal to ans, there is nothing to ask.
    if (!preferences.HasKey("player") || preferences.GetString("player") == ans) {
        if (auto* window = Window()) {
            window->SwitchAccount(ans);
        } else {
            // Does what SwitchAccount does to the stored names, for the case that there is no
            // window to close.
            preferences.DeleteKey("player");
            preferences.SetString("auth", ans);
            SignIn(ans);
        }
        return;
    }
    // Held until the panel's yes button reads it; the stored names stay unchanged up to then.
    pendingSwitch = ans;
    ShowSwitchPanel(true);
}

void LoginWindowController::SwitchAccount(const std::string& ans) {
    // Tested before the panel is hidden below: an open panel means the player pressed yes, while a
    // silent switch logs nothing.
    if (auto* view = View.Get(); view && view->progressChange && view->progressChange->ActiveSelf())
        Log::Info("FACEBOOK DEBUG: yes {}", ans);
    ShowSwitchPanel(false);
    auto& preferences = Device::Preferences::Shared();
    preferences.DeleteKey("player");
    preferences.SetString("auth", ans);
    SignIn(ans);
    Close();
}

void LoginWindowController::ShowSwitchPanel(bool shown) {
    if (auto* view = WindowView()) SetShown(view->progressChange, shown);
}

void LoginWindowController::SignInRefused(const std::string& text) {
    Log::Info("Sign-in refused: {}", text);
    LastError = text;
    auto& preferences = Device::Preferences::Shared();
    // Only a guest nickname made for this attempt, and still the current one, is discarded with
    // its secret. Dropping an older one would lose the only key to an account that may hold
    // progress.
    if (!freshGuest.empty() && preferences.GetString("player") == freshGuest) {
        ForgetSecret(freshGuest);
        preferences.DeleteKey("player");
    }
    freshGuest.clear();
    // The window was closed when the sign-in was sent, so it is brought back before the error is
    // raised.
    if (auto* window = Window()) window->Show();
    ShowError(text);
}

std::string LoginWindowController::StoredSecret(const std::string& nickname) {
    auto& keychain = Device::Preferences::Keychain();
    const std::string key = SecretPrefix + nickname;
    // An older client kept secrets among the ordinary preferences: move them.
    auto& preferences = Device::Preferences::Shared();
    if (preferences.HasKey(key)) {
        // A secret already in the keychain wins over the older copy; the copy is deleted in both
        // cases, so the move happens once per nickname.
        if (!keychain.HasKey(key)) keychain.SetString(key, preferences.GetString(key));
        preferences.DeleteKey(key);
    }
    // Callers take an empty string to mean that there is no secret.
    return keychain.GetString(key);
}

// Gives the same secret on every call for a nickname, creating it on the first. The stored one
// must come first, because a new value would no longer match what was sent earlier for that name.
std::string LoginWindowController::EnsureSecret(const std::string& nickname) {
    std::string secret = StoredSecret(nickname);
    if (!secret.empty()) return secret;
    secret = SessionSecrets::RandomHex(32);
    // A failed random source gives an empty string. It is not stored, so a later call can try
    // again.
    if (!secret.empty()) Device::Preferences::Keychain().SetString(SecretPrefix + nickname, secret);
    return secret;
}

void LoginWindowController::ForgetSecret(const std::string& nickname) {
    Device::Preferences::Keychain().DeleteKey(SecretPrefix + nickname);
}

// Every nickname sign-in ends here. Without a secret nothing is sent; the reason is left in
// LastError and no popup appears.
void LoginWindowController::SignIn(const std::string& nickname, const std::optional<std::string>& facebookRefer) {
    const std::string secret = EnsureSecret(nickname);
    if (secret.empty()) {
        LastError = "no random source for the secret";
        return;
    }
    LoginByNicknameCommand command;
    command.Login = nickname;
    command.FacebookRefer = facebookRefer;
    command.Secret = secret;
    Send(command);
}

void LoginWindowController::UpdatePopup() {
    // Counts the requests, including those that show nothing for lack of a link or a GUI.
    ++UpdatePopupShown;
    std::string link;
    if (Device::Platform::os == Device::OperatingSystem::Android) link = "market://details?id=com.brackmoor.duskwarden";
    if (Device::Platform::os == Device::OperatingSystem::IPhone) link = IosStoreLink;
    auto* gui = App::GUI();
    // Platforms other than Android and iPhone have no link, so they get no popup.
    if (link.empty() || !gui) return;
    gui->PopupWindow->Show();
    gui->PopupWindow->SetFull(
        LangText("upd_popup_header"), LangText("upd_popup_text"),
        [link] {
            // The link was captured by value, since the callback runs after this method has
            // returned. Unlike the callback in CheckTerms, it does not close the popup itself.
            Device::Platform::OpenURL(link);
            AnalyticsController::JustSend("Entrance_ok_update");
        },
        ClosePopup, LangText("upd_popup_button"), "NO", 1, false, nullptr, false, 0, true, -1);
}

namespace {
std::string Number(float value) {
    // Whole counts print without a fraction, as the counters always are.
    const float whole = std::trunc(value);
    return whole == value ? std::to_string(static_cast<long long>(whole)) : std::to_string(value);
}
}  // namespace

// Turns the library's two counters into the progress display. The static fields are written even
// without a view, which is filled only when present.
void LoginWindowController::TriggerUpdate() {
    const float total = Managers::Library::maxAss;
    const float fetched = Managers::Library::curAss;
    auto* view = WindowView();
    // Equal counters mean finished, and that includes 0 of 0, when there is nothing to fetch.
    if (total == fetched) {
        ProgressBarShown = false;
        DownloadComplete = true;
        if (view) {
            SetShown(view->progressbar, false);
            if (view->logo) view->logo->color = Scene::Color{1, 1, 1, 1};
            SetShown(view->nst, true);
        }
        return;
    }
    // With 10 of 40 the fill is 0.25, the count reads "10 из 40" and the percentage is 25. A total
    // of 0 would divide by zero, so it gives 0.
    ProgressFill = total != 0 ? fetched / total : 0;
    ProgressNum = Number(fetched) + " из " + Number(total);
    // The cast cuts the fraction off: 2 of 3 shows 66, and 100 does not appear before the last
    // item is in.
    const int percent = total != 0 ? static_cast<int>(fetched * 100 / total) : 0;
    ProgressPrc = "Загрузка " + std::to_string(percent) + "%";
    if (view) {
        if (view->progressFill) view->progressFill->fillAmount = ProgressFill;
        SetText(view->progressNum, ProgressNum);
        SetText(view->progressPrc, ProgressPrc);
    }
}

}  // namespace Windows

/*
 * Handles both ends of signing in: version check, nickname, password and social sign-in,
 * reconnection and logout. Server commands check what the client claims, leave the session work to
 * the player manager and answer with events. Client events keep the account name and reconnect
 * token, fill the lobby and switch screens. The order matters: a push token, a reference update
 * and a logout need an account on the connection, and a reconnection needs the token handed out at
 * sign-in.
 */
#include "core/messages/sign_in.h"

#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/login_window_controller.h"
#include "client/shell/reconnect_window_controller.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/widgets/equipment_widget_controller.h"
#include "client/widgets/panel_widget_controller.h"
#include "client/widgets/promo_container_widget_controller.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/blacksmith_window_controller.h"
#include "client/windows/chests_window_controller.h"
#include "client/windows/rematch_window_controller.h"
#include "client/windows/stats_anim_window_controller.h"
#include "core/app.h"
#include "core/check_file.h"
#include "core/client.h"
#include "core/players.h"
#include "core/scheduler.h"
#include "core/server.h"
#include "core/social_verifier.h"
#include "diagnostics/analytics_controller.h"
#include "economy/properties.h"
#include "economy/statistics.h"
#include "matchmaking/parties.h"
#include "persistence/database.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"
#include "pve/pve.h"

#include <charconv>
#include <cmath>

namespace {

// Without a server object the event is dropped silently.
void Send(const Net::ConnectionPtr& connection, const IEvent& event) {
    if (auto* server = App::Server()) server->Send(connection, event);
}

std::optional<std::array<int, 3>> ParseVersion(const std::string& text) {
    std::array<int, 3> parts{};
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        std::size_t end = text.find('.', start);
        // The first two parts must be followed by a dot and the third must not, which rules out
        // too few and too many parts in one test.
        if ((i < 2) != (end != std::string::npos)) return std::nullopt;
        if (end == std::string::npos) end = text.size();
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        auto [ptr, ec] = std::from_chars(first, last, parts[static_cast<std::size_t>(i)]);
        // Refuses an empty part, a number too large for int, and characters left over after the
        // digits.
        if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
        start = end + 1;
    }
    return parts;
}

std::string Flag(bool value) { return value ? "True" : "False"; }

// A provider reference goes to an account only with the provider's word for
// it, and never away from the account that holds it.
bool ReferMayBeBound(Managers::Database& db, const std::string& account, const std::string& refer,
                     const std::string& token) {
    // The three flags stand for the same providers, in the same order, as isFb, isGp and isAp in
    // CheckFacebookCommand; here only the first is asked.
    if (!SocialSignIn::Verifier().Verify(refer, token, true, false, false)) {
        Log::Info("FACEBOOK DEBUG: refer update refused: not verified for {}", account);
        return false;
    }
    // An empty owner means the reference is free. Binding it again to the account that already
    // holds it is allowed.
    const std::string owner = db.GetUserByFacebookRefer(refer);
    if (!owner.empty() && owner != account) {
        Log::Info("FACEBOOK DEBUG: refer update refused: {} is bound to another account", refer);
        return false;
    }
    return true;
}

}  // namespace

// Compares part by part as numbers, so 1.10.0 is at least 1.9.5, which a plain text comparison
// would deny. An unreadable version on either side gives no answer instead of false, so the caller
// can tell the two apart.
std::optional<bool> VersionAtLeast(const std::string& version, const std::string& minimum) {
    auto have = ParseVersion(version);
    auto need = ParseVersion(minimum);
    if (!have || !need) return std::nullopt;
    return *have >= *need;
}

// ---- server side ----

void Models::LoginByNicknameRequest::Execute(const Net::ConnectionPtr& sender) {
    // Copies its fields into the command so that both message forms take the same sign-in path.
    LoginByNicknameCommand command;
    command.Login = Nickname;
    command.FacebookRefer = FacebookRefer;
    command.Secret = Secret;
    command.Execute(sender);
}

void AskForVersionCommand::Execute(const Net::ConnectionPtr& sender) {
    AskForVersionEvent answer;
    if (auto* server = App::Server()) answer.ver = server->serverVersion;
    if (auto* scheduler = App::Manager<Managers::Scheduler>()) {
        answer.MinClientVersion = scheduler->MinClientVersion;
        answer.ServerNow = scheduler->GetTime();
    }
    Send(sender, answer);
}

// The empty provider ID and the three false flags mean that no social identity is claimed on this
// path.
void LoginByNicknameCommand::Execute(const Net::ConnectionPtr& sender) {
    Log::Info("FACEBOOK DEBUG: command {}", Login.value_or(""));
    if (auto* players = App::Manager<Managers::Players>())
        players->LoginByNickname(sender, Login.value_or(""), FacebookRefer, "", false, false, false,
                                 Secret.value_or(""));
}

void LoginCommand::Execute(const Net::ConnectionPtr& sender) {
    if (auto* players = App::Manager<Managers::Players>())
        players->Login(sender, Login.value_or(""), Password.value_or(""));
}

// Social sign-in. After the provider check there are three outcomes: an ID already bound is
// answered with its account name; an account named in autho with no reference for this provider is
// signed in and bound; otherwise the stored name, or a new guest name, is used.
void CheckFacebookCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto* db = App::Manager<Managers::Database>();
    const std::string external = who.value_or("");
    const std::string stored = player.value_or("");
    const std::string auth = autho.value_or("");

    // Only the token's holder may learn or use the binding of the ID.
    const bool verified = !external.empty() && (isFb || isGp || isAp) &&
                          SocialSignIn::Verifier().Verify(external, token.value_or(""), isFb, isGp, isAp);
    std::string bound;
    // Stays empty for an unverified ID or without a database; in the second case the ID is treated
    // as unbound.
    if (verified && db) bound = db->GetUserByFacebookRefer(external);

    if (!players) return;
    if (!verified) {
        players->SignInRefused(sender, "social sign-in refused");
        return;
    }
    CheckFile::Write(sender, {{"W", external}, {"P", stored}, {"A", auth}, {"F", Flag(isFb)}, {"G", Flag(isGp)},
                              {"AP", Flag(isAp)}, {"C", bound}});

    // No sign-in happens in this branch: the client is only told which account the ID belongs to.
    if (!bound.empty()) {
        Log::Info("{}", bound);
        CheckFacebookEvent answer;
        // The two fields change roles between answers. Here ans holds the account name and guest
        // is empty; in the later answers guest holds the account name and ans the provider ID.
        answer.guest = "";
        answer.ans = bound;
        Send(sender, answer);
        return;
    }

    const std::string proof = secret.value_or("");
    if (!auth.empty()) {
        std::string refs = db ? db->GetPryvazka(auth) : std::string();
        // The references are joined by bars in the order fb, gp, ap. The added bars guarantee that
        // both searches succeed even on an empty string. "f1||a3" becomes "f1||a3||", with bars at
        // 2 and 3, and splits into "f1", nothing and "a3".
        refs += "||";
        auto first = refs.find('|');
        auto second = refs.find('|', first + 1);
        std::string fb = refs.substr(0, first), gp = refs.substr(first + 1, second - first - 1),
                    ap = refs.substr(second + 1, refs.find('|', second + 1) - second - 1);
        // Goes on only if the account has no reference yet for the provider in use, so an existing
        // binding is not replaced here. Otherwise control falls through to the stored name.
        if (!(isFb && !fb.empty()) && !(isGp && !gp.empty()) && !(isAp && !ap.empty())) {
            CheckLoggy loggy;
            loggy.login = auth;
            Send(sender, loggy);
            // Bound once the account's secret was accepted, not before.
            players->LoginByNickname(sender, auth, std::nullopt, external, isFb, isGp, isAp, proof);
            return;
        }
    }

    if (stored.empty()) {
        // With no stored name a guest name is made up and sent to the client in guest, so that it
        // learns which name it was given.
        std::string guest = "Guest_" + Managers::Parties::GetRandomString(6, 6);
        CheckLoggy loggy;
        loggy.login = guest;
        Send(sender, loggy);
        CheckFacebookEvent answer;
        answer.guest = guest;
        answer.ans = external;
        Send(sender, answer);
        players->LoginByNickname(sender, guest, std::nullopt, external, isFb, isGp, isAp, proof);
        return;
    }

    // The name stored on the device is used as it is; the sign-in call also receives the secret as
    // proof for it.
    CheckLoggy loggy;
    loggy.login = stored;
    Send(sender, loggy);
    CheckFacebookEvent answer;
    answer.guest = stored;
    answer.ans = external;
    Send(sender, answer);
    players->LoginByNickname(sender, stored, std::nullopt, external, isFb, isGp, isAp, proof);
}

void LoginUpdateRefer::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    // A connection without an account cannot bind anything.
    if (!account) return;
    // Only the sender's own account, and never an empty reference.
    if (nick.value_or("") != account->Name) {
        Log::Info("FACEBOOK DEBUG: refer update for another account refused");
        return;
    }
    // A non-empty result also means that fbRefer has a value, so it can be dereferenced below.
    if (fbRefer.value_or("").empty()) return;
    auto* db = App::Manager<Managers::Database>();
    if (!db || !ReferMayBeBound(*db, account->Name, *fbRefer, token.value_or(""))) return;
    // Writes under the account's own name, and only the first provider's reference, as the flags
    // show.
    db->UpdateFBreferByNick(account->Name, *fbRefer, true, false, false);
}

void PushTokenReceiveCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    if (!account) return;
    Log::Info("222222222 {}", account->ToString());
    Log::Info("222222222 {}", account->ID);
    Log::Info("222222222 {}", account->Name);
    SetTokenRequest request;
    // The ID is taken from the connection's account; the name sent with the command is not used.
    request.accountID = account->ID;
    request.token = Token;
    // The empty callback means the reply to this request is ignored.
    App::Request<std::string>("characters/set_token/", &request, std::function<void(std::string)>());
}

// Releases the inventory, statistics and PvE holders first, while the account and character IDs
// are at hand, then ends the session, and tells the client last.
void LogoutCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    if (!account) return;
    auto character = account->CurrentCharacter();
    // Zero stands for no chosen character; the holders are still looked up and removed under that
    // ID.
    int characterId = character ? character->ID : 0;
    if (auto* inventories = App::Manager<Managers::Properties>()) {
        // The equipment comes off in memory only: the stored items keep their slots.
        if (auto holder = inventories->GetHolder(account->ID, characterId)) {
            // The slots are collected first so that the loop does not walk the item list while
            // UnequipItem is working on the same holder.
            std::vector<int> slots;
            for (const auto& item : holder->properties)
                if (item->Slot > 0) slots.push_back(item->Slot);
            for (int slot : slots) inventories->UnequipItem(holder, slot, false);
        }
        inventories->RemoveHolder(account->ID, characterId);
    }
    if (auto* statistics = App::Manager<Managers::Statistics>()) statistics->RemoveHolder(account->ID, characterId);
    if (auto* pve = App::Manager<Managers::PvE>()) pve->RemoveHolder(account->ID, characterId);
    // The next user of the device must sign in again.
    players->EndSession(sender);
    Send(sender, LogoutEvent());
}

void ReconnectCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    if (!players) return;
    const std::string name = Account.value_or("");
    // Only the session's own token resumes it.
    if (!players->CheckReconnectToken(name, Token.value_or(""))) {
        Log::Info("RECONNECT DEBUG: refused for {}", name);
        // The refused client goes to its offline screen through KickEvent.
        Send(sender, KickEvent());
        return;
    }
    players->PlayerReconnect(sender, name, Character, scene.value_or(""));
}

// ---- client side ----

void AskForVersionEvent::Execute() {
    auto now = static_cast<std::int32_t>(std::floor(WallClock::UtcNow()));
    // Server time minus local time: server 1000 and client 990 give 10, the amount to add to the
    // local clock to get the server's.
    if (auto* lobby = App::Manager<Managers::Lobby>()) lobby->ServerTimeDelta = ServerNow - now;
    Windows::LoginWindowController::ServerVersion = "SVer. " + ver.value_or("");
    if (!MinClientVersion) return;
    auto* client = App::Client();
    // Without a client object the version is empty and cannot be parsed, so the check is skipped
    // with a warning and no update popup appears.
    std::string own = client ? client->clientVersion : std::string();
    auto fine = VersionAtLeast(own, *MinClientVersion);
    if (!fine) {
        Log::Warning("Version check skipped: \"{}\" against \"{}\"", own, *MinClientVersion);
        return;
    }
    if (!*fine) Windows::LoginWindowController::UpdatePopup();
}

void CheckFacebookEvent::Execute() {
    Windows::LoginWindowController::ReceiveFacebookAns(ans.value_or(""), guest.value_or(""));
}

void CheckLoggy::Execute() { AnalyticsController::PlayerLogin(login.value_or("")); }

void LoggedEvent::Execute() {
    auto* lobby = App::Manager<Managers::Lobby>();
    // An empty or missing name leaves the lobby's previous one in place.
    if (AccName && !AccName->empty() && lobby) lobby->AccName = *AccName;
    // Kept for the reconnection, which must present it to resume the session.
    if (ReconnectToken) Windows::LoginWindowController::ReconnectToken = *ReconnectToken;
    Log::Info("222222222 {}", AccName.value_or(""));
    // Sent only after sign-in, because the server ignores a push token from a connection that has
    // no account.
    if (auto* client = App::Client()) {
        PushTokenReceiveCommand command;
        command.Name = AccName;
        command.Token = client->Token;
        client->Send(command);
    }
    CanvasController::SetScreen("Creation");
}

void LoginErrorEvent::Execute() {
    Windows::LoginWindowController::SignInRefused(error.value_or(""));
}

void LoggedCharEvent::Execute() {
    Log::Info("Account получен {}", AccountName.value_or(""));
    if (auto* lobby = App::Manager<Managers::Lobby>()) {
        // A missing model or equipment is replaced by a default one, so the lobby always receives
        // full values.
        Models::Character character = charo ? *charo : Models::Character();
        CompactEquip equip = equipo ? *equipo : CompactEquip();
        lobby->SetCharacter(Character, AccountName.value_or(""), Name.value_or(""), Class, Gender, Level, Power,
                            Staff, AP, Vip, strengthCoef, creation, character, equip);
    }
    auto* gui = App::GUI();
    if (!gui) return;
    // A reconnection keeps the arena card count; a fresh entry starts from zero.
    if (!isRec) gui->ArenaWindow->ArenaCards = 0;
    // The wins rating.
    gui->StatsAnimWindow->Request(1, Managers::RatingType::Wins, false);
}

void LogoutEvent::Execute() {
    // This flag is static and would otherwise carry over to the next sign-in.
    Widgets::BattleChatPanelWidgetView::dod = false;
    auto* gui = App::GUI();
    if (gui) {
        gui->PanelWidget->Clear();
        gui->EquipmentWidget->Clear();
        gui->BlacksmithWindow->Clear();
        gui->PromoContainerWidget->Clear();
    }
    if (auto* lobby = App::Manager<Managers::Lobby>()) {
        // Indices are copied out before anything is removed, since removing a property while
        // walking the same list could invalidate the loop.
        std::vector<int> indices;
        for (const auto& property : lobby->Properties) indices.push_back(property.Index);
        lobby->Promos.clear();
        for (int index : indices) lobby->RemoveProperty(index);
    }
    if (gui) {
        gui->EquipmentWidget->Clear();
        gui->ChestsWindow->ForceClear();
    }
}

// Clears whatever was waiting when the connection dropped: the reconnect window, a running arena
// search and an open rematch window, whose queue flag has to be reset with it.
void HandleRecEvent::Execute() {
    if (auto* gui = App::GUI()) {
        gui->ReconnectWindow->Close();
        auto& arena = *gui->ArenaWindow;
        if (arena.WaitingPanelOpen()) arena.CancelSearch();
        if (gui->Rematch->IsShown()) {
            gui->Rematch->Close();
            arena.inQueue = false;
        }
    }
    // Only a player still on the battle screen is moved to the lobby, and only when prox is set;
    // the battle visuals are removed after the switch.
    if (prox && CanvasController::Screen == "Battle") {
        CanvasController::SetScreen("Lobby");
        if (auto* visuals = App::Manager<Managers::Visualizers>()) visuals->RemoveAll();
    }
}

// Also the answer to a reconnection whose token was not accepted.
void KickEvent::Execute() { CanvasController::SetScreen("Offline"); }

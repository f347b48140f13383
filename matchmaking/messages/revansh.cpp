/*
 * Carries a duel challenge from the invitation to its acceptance, withdrawal or refusal. The
 * invitation is checked, priced from a web request's answer and recorded in pendingChallenges
 * under the ordered pair of challenger and challenged, then put to the challenged client as a
 * popup. That entry is the state the server handlers share: each of the other commands must find
 * and remove it before it acts, so one challenge is settled once and a late or repeated message
 * does nothing. On the challenger's client a decline closes the arena panel.
 */
#include "matchmaking/messages/revansh.h"

#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/popup_window_controller.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/models/character.h"
#include "core/players.h"
#include "core/scheduler.h"
#include "core/server.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/parties.h"
#include "persistence/models/direct_answers.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"

#include <fmt/format.h>

namespace {

using Managers::MatchLobby;

// The character is derived from the connection, not from IDs in the message. A missing manager, an
// unknown connection and an account without a current character all come back as null, so callers
// need a single test.
std::shared_ptr<Entites::Character> SenderCharacter(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    return account ? account->CurrentCharacter() : nullptr;
}

void Send(const Net::ConnectionPtr& to, const IEvent& event) {
    if (auto* server = App::Server()) server->Send(to, event);
}

// 400, 200, 133, 100 ... gold for the n-th challenge accepted today.
int Reward(int acceptedToday) { return acceptedToday < 0 ? 0 : 400 / (acceptedToday + 1); }

}  // namespace

// Runs in two stages: the checks here, then the callback once the count of today's accepted
// challenges has arrived. No entry exists and the other player sees nothing until the second
// stage.
void InviteRevanshCommand::Execute(const Net::ConnectionPtr& sender) {
    auto me = SenderCharacter(sender);
    auto* players = App::Manager<Managers::Players>();
    auto* parties = App::Manager<Managers::Parties>();
    auto* requests = App::Manager<Managers::Requests>();
    if (!me || !players || !parties) return;
    // A duel against oneself has nobody to fight.
    if (charId == me->ID) return;
    if (!players->GetConnectionByCharID(charId)) {
        Send(sender, DeclineDuelEvent(0, "null acc"));
        return;
    }
    int subreason = -1;
    // Code 0 lets the challenge through. Otherwise both numbers go into the reason text: code 2
    // with subreason left at -1 reads "decline duel STATIC|2|-1|".
    const int code = parties->CanInvite(me->ID, charId, subreason);
    if (code != 0) {
        Send(sender, DeclineDuelEvent(0, fmt::format("decline duel STATIC|{}|{}|", code, subreason)));
        return;
    }
    if (!requests) return;
    // Plain copies for the callback, which may run after this command object is gone; it must not
    // capture this or the characters found above.
    const int challenger = me->ID, challenged = charId, kind = typo;
    requests->PostForm<Managers::AcceptResponse>(
        "/character/get_accept_today/", {{"character_id", std::to_string(challenged)}},
        [challenger, challenged, kind](Managers::AcceptResponse answer) {
            // Everything is looked up again because either player may have left while the request
            // was under way. The ID comparison also stops a challenger who has meanwhile switched
            // to another character.
            auto* players = App::Manager<Managers::Players>();
            auto* lobbies = App::Manager<MatchLobby>();
            if (!players || !lobbies) return;
            auto from = players->GetConnectionByCharID(challenger);
            auto to = players->GetConnectionByCharID(challenged);
            auto account = from ? players->GetAccount(from) : nullptr;
            auto character = account ? account->CurrentCharacter() : nullptr;
            if (!to || !character || character->ID != challenger) return;
            InviteRevanshEvent question;
            question.who = character->Name;
            question.charo = challenger;
            question.power = character->GetModel()->Power;
            question.typo = kind;
            // The count is of challenges accepted so far, so an answer of 2 gives 400 / 3 = 133. A
            // negative count gives 0, and so does one of 400 or more through integer division.
            question.rcg = Reward(answer.data);
            auto* scheduler = App::Manager<Managers::Scheduler>();
            question.expired = (scheduler ? scheduler->GetTime() : static_cast<std::int32_t>(WallClock::UtcNow())) + 8;
            // Stored before the question is sent, so that the reply finds its entry. A repeated
            // challenge replaces the reward under the same key, while a challenge in the opposite
            // direction has an entry of its own.
            lobbies->pendingChallenges[{challenger, challenged}] = question.rcg;
            Send(to, question);
        });
}

void AcceptRevanshCommand::Execute(const Net::ConnectionPtr& sender) {
    auto me = SenderCharacter(sender);
    auto* players = App::Manager<Managers::Players>();
    auto* lobbies = App::Manager<MatchLobby>();
    if (!me || !players || !lobbies || !players->GetConnectionByCharID(from)) return;
    // The key puts the challenger first, so the sender can accept just a challenge addressed to
    // them.
    auto pending = lobbies->pendingChallenges.find({from, me->ID});
    if (pending == lobbies->pendingChallenges.end()) return;
    // Read before the erase, which invalidates the iterator. The gold comes from this stored value
    // and not from the price in the message, and erasing before the payment means a second accept
    // pays nothing.
    const int reward = pending->second;
    lobbies->pendingChallenges.erase(pending);
    if (reward > 0) me->ChangeGold(reward);
    // The value sent is worked back from the reward: 400 gives 1, 200 gives 2 and 133 gives 3. A
    // reward of 0 sends 0, which also avoids dividing by zero.
    if (auto* requests = App::Manager<Managers::Requests>())
        requests->PostForm("/character/increment_accept_today/",
                           {{"character_id", std::to_string(me->ID)},
                            {"value", std::to_string(reward > 0 ? 400 / reward : 0)}});
    const auto key = MatchLobby::GetHash(from, me->ID);
    lobbies->GetDenyTries(key);
    // An accepted challenge sets the values kept for this pair back to zero before the lobby is
    // created.
    lobbies->denyTrys[key] = 0;
    lobbies->denyTimes[key] = 0;
    lobbies->CreateLobby(from, me->ID, true, true, true);
}

void CancelRevanshCommand::Execute(const Net::ConnectionPtr& sender) {
    auto me = SenderCharacter(sender);
    auto* players = App::Manager<Managers::Players>();
    auto* lobbies = App::Manager<MatchLobby>();
    if (!me || !players || !lobbies) return;
    // Erase returns the number of entries removed, so 0 means that no such challenge is open and
    // the target is told nothing.
    auto target = players->GetConnectionByCharID(charId);
    // Only the sender's own challenge can be withdrawn.
    if (!target || !lobbies->pendingChallenges.erase({me->ID, charId})) return;
    Send(target, CancelRevanshEvent(me->Name, me->ID));
}

void DeclineDuelCommand::Execute(const Net::ConnectionPtr& sender) {
    auto me = SenderCharacter(sender);
    auto* players = App::Manager<Managers::Players>();
    auto* lobbies = App::Manager<MatchLobby>();
    if (!me || !players || !lobbies) return;
    // The challenger arrives as a name and is resolved through the account and its connection to
    // the current character, whose ID forms the key. A challenger who is offline ends the command
    // here.
    const int accountId = players->GetAccountByCharName(who);
    auto connection = players->GetConnectionByAccID(accountId);
    auto account = connection ? players->GetAccount(accountId) : nullptr;
    auto challenger = account ? account->CurrentCharacter() : nullptr;
    if (!challenger) return;
    // Only an open challenge of this pair can be refused, and once.
    if (!lobbies->pendingChallenges.erase({challenger->ID, me->ID})) return;
    // Counted before over is looked at: a positive over suppresses the message to the challenger,
    // not the refusal.
    lobbies->CountRefusal(MatchLobby::GetHash(challenger->ID, me->ID));
    if (over > 0) return;
    Send(connection, DeclineDuelEvent(0, "decline duel command"));
}

// Here the sender is the challenger, since char1 must be their own ID; the refusal is counted
// against the pair and no message goes out.
void AddDenyCommand::Execute(const Net::ConnectionPtr& sender) {
    auto me = SenderCharacter(sender);
    auto* lobbies = App::Manager<MatchLobby>();
    if (!me || !lobbies || char1 != me->ID) return;
    if (!lobbies->pendingChallenges.erase({char1, char2})) return;
    lobbies->CountRefusal(MatchLobby::GetHash(char1, char2));
}

// ---- client halves ----

void InviteRevanshEvent::Execute() {
    auto* lobby = App::Manager<Managers::Lobby>();
    Log::Info("DEBUGREVANGE 2{}", expired);
    Log::Info("DEBUGREVANGE 3{}", static_cast<long long>(WallClock::UtcNow()));
    Log::Info("DEBUGREVANGE 4{}", lobby ? lobby->ServerTimeDelta : 0);
    auto* gui = App::Manager<Managers::GUI>();
    auto* client = App::Client();
    if (!gui || !client) return;
    // Built ahead because two paths send it: the automatic refusal while the player is busy, and
    // the popup's decline button.
    DeclineDuelCommand decline;
    decline.who = who;
    decline.typo = typo;
    // Pending: the locked GUI and the chat's robbing view also make busy.
    if (gui->DialogueWindow->IsShown() || gui->ArenaWindow->WaitingPanelOpen()) {
        client->Send(decline);
        return;
    }
    auto& popup = *gui->PopupWindow;
    AcceptRevanshCommand accept;
    accept.from = charo;
    accept.price = rcg;
    // The callbacks hold accept and decline by value because the buttons may be pressed after this
    // event is gone, whereas popup is held by reference and has to outlive them. The client is
    // fetched anew on each press and may be null by then.
    popup.SetFull(
        who, DictCorrection::GetStr("hard_duel_header_166"),
        [&popup, accept, gui] {
            if (gui->BattleFinishWindow->IsShown()) gui->BattleFinishWindow->Close();
            if (auto* c = App::Client()) c->Send(accept);
            popup.Close();
        },
        [&popup, decline] {
            if (auto* c = App::Client()) c->Send(decline);
            popup.Close();
        },
        DictCorrection::GetStr("hard_duel_button_169"), DictCorrection::GetStr("hard_duel_button_170") + "(#t#)", 2,
        true, nullptr, true, 10, false, rcg);
    popup.SetPower(power);
    popup.Show();
}

void CancelRevanshEvent::Execute() {
    if (auto* gui = App::Manager<Managers::GUI>()) gui->PopupWindow->Close();
}

namespace {

// The decline ends the challenge once the panel's card has stopped moving.
Task CancelWhenSettled() {
    // The chain from GUI to panel is walked again on every pass, since the window may close
    // between two frames; a missing link ends the task without cancelling anything.
    for (;;) {
        auto* gui = App::GUI();
        auto* view = gui ? gui->ArenaWindow->View.Get() : nullptr;
        auto* panel = view ? view->enlarger.Get() : nullptr;
        if (!panel) co_return;
        if (!panel->inProgress) {
            panel->Cancelo();
            co_return;
        }
        co_await NextFrame{};
    }
}

}  // namespace

// The reason is just logged, so a refusal by the server's checks and one by the other player have
// the same effect here.
void DeclineDuelEvent::Execute() {
    Log::Info("REASON: {}", reason);
    AppController::Run(CancelWhenSettled());
}

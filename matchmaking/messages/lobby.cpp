/*
 * Runs the duel lobby's choice phase: the server part changes the lobby and relays each step to
 * the other human players, and the client part shows those steps in the rematch window. A command
 * first finds its place through SeatOf, then checks and stores its value in the shared LobbyMatch
 * where there is one, and finally sends the matching event through ToOthers. The sender gets no
 * echo. Tournament choices leave this path at once and go to TournamentLobby.
 */
#include "matchmaking/messages/lobby.h"
#include "matchmaking/tournament_lobby.h"

#include "battle/models/skill_info.h"
#include "client/shell/gui.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/rematch_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/models/character.h"
#include "core/players.h"
#include "core/server.h"
#include "matchmaking/match_lobby.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"

#include <algorithm>

namespace {

using Managers::MatchLobby;

// What a handler needs to know of its sender. A non-null lobby implies that account and character
// were found too; with a null lobby the other fields may be null and the index means nothing.
struct Seat {
    std::shared_ptr<Entites::Account> account;
    std::shared_ptr<Entites::Character> character;
    MatchLobby::LobbyPtr lobby;
    std::size_t index = 0;  // 0 left, 1 right
};

// The sender's lobby and place in it; no lobby when it has none.
Seat SeatOf(const Net::ConnectionPtr& sender) {
    Seat seat;
    auto* players = App::Manager<Managers::Players>();
    auto* lobbies = App::Manager<MatchLobby>();
    seat.account = players ? players->GetAccount(sender) : nullptr;
    seat.character = seat.account ? seat.account->CurrentCharacter() : nullptr;
    seat.lobby = seat.character && lobbies ? lobbies->FindLobby(seat.character->ID) : nullptr;
    // Only the first participant is compared, so a sender who is not chars[0] counts as the right
    // side. With an empty list or a null first entry the index stays 0.
    if (seat.lobby && !seat.lobby->chars.empty() && seat.lobby->chars[0])
        seat.index = seat.lobby->chars[0]->ID == seat.character->ID ? 0 : 1;
    return seat;
}

// To every human participant but the sender.
void ToOthers(const Seat& seat, const IEvent& event) {
    // Reads seat.lobby and seat.character without testing them, so callers must have checked both.
    auto* players = App::Manager<Managers::Players>();
    auto* server = App::Server();
    if (!players || !server) return;
    const auto& lobby = *seat.lobby;
    for (std::size_t i = 0; i < lobby.chars.size(); ++i) {
        // A participant without an entry in bots counts as a bot: with two chars and one flag, the
        // second is skipped instead of being read past the end.
        const bool bot = i >= lobby.bots.size() || lobby.bots[i];
        if (bot || !lobby.chars[i] || lobby.chars[i]->ID == seat.character->ID) continue;
        server->Send(players->GetConnectionByCharID(lobby.chars[i]->ID), event);
    }
}

}  // namespace

void PlayerChoseCommand::Execute(const Net::ConnectionPtr& sender) {
    // The checks below use the duel lobby, which a tournament choice does not touch.
    if (isTour) {
        if (auto* tournaments = App::Manager<Managers::TournamentLobby>()) tournaments->Choose(sender, state);
        return;
    }
    auto seat = SeatOf(sender);
    if (!seat.lobby) return;
    auto& effects = seat.index == 0 ? seat.lobby->leftEffects : seat.lobby->rightEffects;
    const auto& offered = MatchLobby::Effects;
    // The value comes from the client, so it must be one of the offered effects and not yet picked
    // by this side.
    if (std::find(offered.begin(), offered.end(), state) == offered.end()) return;
    if (std::find(effects.begin(), effects.end(), state) != effects.end()) return;
    // Allows one pick a round. In round 1 a side with one earlier effect may add a second; another
    // try then finds 2 against 1 and is refused.
    if (effects.size() != static_cast<std::size_t>(seat.lobby->round)) return;
    effects.push_back(state);
    // The event goes to the other side only, hence false for "me".
    ToOthers(seat, PlayerChoseEvent(state, false));
}

void PlayerReadyCommand::Execute(const Net::ConnectionPtr& sender) {
    auto seat = SeatOf(sender);
    // The flags may be fewer than the seats, so the index is checked before it is written.
    if (!seat.lobby || seat.index >= seat.lobby->readys.size()) return;
    // A positive state means ready; zero and negative values take the readiness back.
    seat.lobby->readys[seat.index] = state > 0;
    ToOthers(seat, PlayerReadyEvent(seat.character->ID, state > 0));
}

void ShowSwapCommand::Execute(const Net::ConnectionPtr& sender) {
    auto seat = SeatOf(sender);
    if (!seat.lobby) return;
    // Only a picture of the swap is passed on: no item moves here. The ID is taken from the seat,
    // so a client can't show a swap in another player's name.
    ShowSwapEvent event;
    event.charId = seat.character->ID;
    event.from1 = from1;
    event.to1 = to1;
    event.itemIco = itemIco;
    ToOthers(seat, event);
}

void ShowSwapFullCommand::Execute(const Net::ConnectionPtr& sender) {
    auto seat = SeatOf(sender);
    auto* database = App::Manager<Managers::Database>();
    if (!seat.lobby || !database) return;
    const int id = seat.character->ID;
    auto skills = database->GetCharacterSkills(id);
    // The inventory arrives in a callback. Weak pointers keep the pending request from holding a
    // finished lobby or a departed character, and the callback gives up if either is gone.
    std::weak_ptr<Models::LobbyMatch> weak = seat.lobby;
    std::weak_ptr<Entites::Character> who = seat.character;
    database->GetCharacterInventory(id, [weak, who, id, skills](const std::vector<Models::Property>& items) {
        auto lobby = weak.lock();
        auto character = who.lock();
        const auto* document = App::Definitions();
        if (!lobby || !character || !document) return;
        ShowSwapFullEvent event;
        event.charId = id;
        event.skills = skills;
        // Keeps only items in battle slots; an item whose slot has no definition is left out.
        for (const auto& item : items)
            if (const auto* slot = document->Slots.Get(item.Slot); slot && slot->IsBattleSlot) event.props.push_back(item);
        // Rebuilds just the two fields ToOthers reads; account and index stay at their defaults.
        Seat seat;
        seat.lobby = lobby;
        seat.character = character;
        ToOthers(seat, event);
    });
}

void CreateLobbyCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto* lobbies = App::Manager<MatchLobby>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    auto character = account ? account->CurrentCharacter() : nullptr;
    // An operator tool: a player could otherwise pick weak stored opponents.
    if (!character || !lobbies || !account->IsStuff || char1 != character->ID) return;
    Log::Info("DEBUG BOT: {} - {}", char1, char2);
    lobbies->CreateLobby(char1, char2, true, false, false);
}

// ---- client halves ----

void JoinLobbyEvent::Execute() { AppController::Run(Join(match, waitSec)); }

// The parameters are copies held by the coroutine, so the match stays alive through both waits
// even when the event is gone.
Task JoinLobbyEvent::Join(std::shared_ptr<Models::LobbyMatch> match, float waitSec) {
    co_await Seconds(waitSec);
    auto* gui = App::Manager<Managers::GUI>();
    if (!gui) co_return;
    gui->Rematch->Show();
    gui->Rematch->SetContent(match);
    co_await Seconds(1);
    // The pointer from before the wait may be stale, so the GUI is fetched again before the arena
    // search is ended.
    gui = App::Manager<Managers::GUI>();
    if (!gui) co_return;
    gui->ArenaWindow->CancelSearch();
    gui->BattleChatPanelWidget->searching = false;
}

void PlayerChoseEvent::Execute() {
    if (auto* gui = App::GUI(); gui && gui->Rematch) gui->Rematch->SetSkl(skl, me);
}

void PlayerReadyEvent::Execute() {
    if (auto* gui = App::GUI(); gui && gui->Rematch) gui->Rematch->SetReady(who, state ? 1 : 0);
}

void ShowSwapEvent::Execute() {
    auto* gui = App::GUI();
    if (auto* view = gui && gui->Rematch ? gui->Rematch->View.Get() : nullptr) view->Swappy(charId, from1, to1, itemIco);
}

void ShowSwapFullEvent::Execute() {
    auto* gui = App::GUI();
    auto* card = gui && gui->Rematch ? gui->Rematch->FindOne(charId) : nullptr;
    // No card for this character, or no open window, means there is nothing to update.
    if (!card) return;
    card->charo.Skills = skills;
    card->items = props;
    // Comes last, so that the card is filled from the new skills and items.
    card->FillStuff();
}

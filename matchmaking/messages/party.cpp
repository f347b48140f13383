/*
 * Carries party life between server and client: inviting, joining, leaving, choosing a battle
 * together and searching for players. A server command resolves its sender, lets the Parties
 * manager change the state, and then sends the resulting member list to those concerned through
 * SendParty or SendTo. On the client the events open popups whose buttons send the next command
 * back. Accepting a battle is the longest path, as the client checks league, tickets or boss card
 * before it answers.
 */
#include "matchmaking/messages/party.h"

#include "battle/battles.h"
#include "battle/entities/proxy.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/popup_window_controller.h"
#include "client/shell/reset_window_controller.h"
#include "client/shell/shell_widgets.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/entities/player.h"
#include "core/messages/notices.h"
#include "core/models/character.h"
#include "core/players.h"
#include "core/server.h"
#include "economy/properties.h"
#include "matchmaking/candidates.h"
#include "matchmaking/messages/arena.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "pve/pve.h"

#include <algorithm>

namespace {

using Managers::Parties;

struct Sender {
    std::shared_ptr<Entites::Account> account;
    std::shared_ptr<Entites::Character> character;
    // The character is taken from the account, so testing it covers both fields.
    explicit operator bool() const { return character != nullptr; }
};

Sender SenderOf(const Net::ConnectionPtr& connection) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players ? players->GetAccount(connection) : nullptr;
    return {account, account ? account->CurrentCharacter() : nullptr};
}

// Gives -1 for an empty slot or a member without a character, so lists with gaps can be walked
// without further tests.
int IdOf(const Parties::Member& member) { return member && member->charo ? member->charo->ID : -1; }

bool IsMember(const Parties::Party& party, int charId) {
    return std::any_of(party.begin(), party.end(), [charId](const Parties::Member& m) { return IdOf(m) == charId; });
}

void SendTo(int charId, const IEvent& event) {
    auto* players = App::Manager<Managers::Players>();
    auto* server = App::Server();
    if (players && server) server->Send(players->GetConnectionByCharID(charId), event);
}

}  // namespace

// Sends one list to the members, leaving out `except`. With -1 no real character is left out, but
// slots without one are still skipped, as IdOf gives them -1 too.
void SendParty(const Parties::Party& party, bool withBossCards, int except) {
    FetchPartyEvent event;
    event.party = party;
    // Without boss cards the pointer stays null, which the client can tell apart from an empty
    // list meaning that nobody holds a card.
    if (withBossCards) event.allBossCards = std::make_shared<std::vector<std::int32_t>>(FetchPartyCommand::GetBossCards(party));
    for (const auto& member : party)
        if (IdOf(member) != except) SendTo(IdOf(member), event);
}

// Walks the boss levels in document order and lists the unlock item of those for which some member
// holds it. A missing manager or document gives an empty list.
std::vector<std::int32_t> FetchPartyCommand::GetBossCards(const Parties::Party& party) {
    std::vector<std::int32_t> cards;
    const auto* document = App::Definitions();
    auto* players = App::Manager<Managers::Players>();
    auto* properties = App::Manager<Managers::Properties>();
    if (!document || !players || !properties) return cards;
    for (const auto& level : document->MapLevels) {
        if (!level.isBoss) continue;
        for (const auto& member : party) {
            const int account = players->GetAccountByCharacter(IdOf(member));
            // A member whose account is unknown is passed over; the others can still supply the
            // card.
            if (account == -1) continue;
            auto holder = properties->GetHolder(account, IdOf(member));
            if (!holder) continue;
            const bool holds = std::any_of(holder->properties.begin(), holder->properties.end(),
                                           [&](const auto& item) { return item && item->Prototype == level.unlockItem; });
            if (holds) {
                cards.push_back(level.unlockItem);
                // One holder is enough: if two members own the item, it is listed once for this
                // level.
                break;
            }
        }
    }
    return cards;
}

// The checks run from target to party: the target must be found, the party must have room, and
// CanInvite must agree. Only then is the invitation sent and recorded.
void InviteCommand::Execute(const Net::ConnectionPtr& sender) {
    auto me = SenderOf(sender);
    auto* players = App::Manager<Managers::Players>();
    auto* parties = App::Manager<Parties>();
    auto* server = App::Server();
    if (!me || !players || !parties || !server) return;
    std::shared_ptr<Entites::Player> target;
    for (const auto& player : players->players) {
        auto character = player && player->Account ? player->Account->CurrentCharacter() : nullptr;
        if (!character) continue;
        // A toWhom of 0 or more is matched as a character ID; a negative one makes the search go
        // by xName.
        if (toWhom >= 0 ? character->ID == toWhom : character->Name == xName) {
            target = player;
            break;
        }
    }
    // Inviting one's own account is dropped without an alert.
    if (target && target->Account == me.account) return;
    if (!target) {
        server->Send(sender, ShowAlertEvent(4));
        return;
    }
    // A full party takes nobody more; the inviter is told as for a target
    // already in a party.
    if (parties->IsFull(me.character->ID)) {
        server->Send(sender, ShowAlertEvent(2));
        return;
    }
    const int whom = target->Account->CurrentCharacter()->ID;
    int subreason = -1;
    const int code = parties->CanInvite(me.character->ID, whom, subreason);
    // The code doubles as the number of the alert shown to the inviter; 0 means the invitation may
    // go out.
    if (code != 0) {
        server->Send(sender, ShowAlertEvent(code));
        return;
    }
    server->Send(target->Connection, InviteEvent(me.character->Name));
    parties->InviteToParty(me.character->ID, whom);
    // The invited player is left out, because the popup of InviteEvent tells them already.
    SendParty(parties->GetMyParty(me.character->ID), false, whom);
}

void AcceptInviteCommand::Execute(const Net::ConnectionPtr& sender) {
    auto me = SenderOf(sender);
    auto* parties = App::Manager<Parties>();
    if (!me || !parties) return;
    // The list is taken before the state changes and sent after it, here to the whole party
    // including the one who joined.
    auto party = parties->GetMyPartyList(me.character->ID);
    parties->AcceptParty(me.character->ID);
    SendParty(*party, true, -1);
}

void DeclineInviteCommand::Execute(const Net::ConnectionPtr& sender) {
    auto me = SenderOf(sender);
    auto* parties = App::Manager<Parties>();
    if (!me || !parties) return;
    // Taken before DeclineParty, while the sender's ID still leads to the party that must be told.
    auto party = parties->GetMyPartyList(me.character->ID);
    parties->DeclineParty(me.character->ID);
    SendParty(*party, false, me.character->ID);
}

void KickFromPartyCommand::Execute(const Net::ConnectionPtr& sender) {
    auto me = SenderOf(sender);
    auto* parties = App::Manager<Parties>();
    // Kicking oneself is ignored; leaving has its own command.
    if (!me || !parties || whom == me.character->ID) return;
    auto party = parties->GetMyPartyList(me.character->ID);
    // The target must be in the sender's own party, otherwise any character ID could be removed
    // from a foreign one.
    if (!IsMember(*party, whom)) return;
    parties->DeclineParty(whom);
    SendParty(*party, false, -1);
    // The first list went to the party as it was looked up for the sender; this one shows the
    // kicked player the party they have now.
    SendParty(parties->GetMyParty(whom), false, -1);
    // Closes a popup that may still be open on the kicked player's screen, such as an invitation
    // to battle.
    SendTo(whom, HidePopupEvent());
}

void LeaveFromPartyCommand::Execute(const Net::ConnectionPtr& sender) {
    auto me = SenderOf(sender);
    auto* parties = App::Manager<Parties>();
    if (!me || !parties) return;
    auto party = parties->GetMyPartyList(me.character->ID);
    // Someone alone in a party has nothing to leave.
    if (party->size() < 2) return;
    parties->DeclineParty(me.character->ID);
    SendParty(*party, false, me.character->ID);
    // The remaining members were told without the sender, who now gets a list of their own.
    SendParty(parties->GetMyParty(me.character->ID), false, -1);
}

// Answers the asking client only, with boss cards included.
void FetchPartyCommand::Execute(const Net::ConnectionPtr& sender) {
    auto me = SenderOf(sender);
    auto* parties = App::Manager<Parties>();
    auto* server = App::Server();
    if (!me || !parties || !server) return;
    FetchPartyEvent event;
    event.party = parties->GetMyParty(me.character->ID);
    event.allBossCards = std::make_shared<std::vector<std::int32_t>>(GetBossCards(event.party));
    server->Send(sender, event);
}

void RegisterBattleCommand::Execute(const Net::ConnectionPtr& sender) {
    auto me = SenderOf(sender);
    auto* parties = App::Manager<Parties>();
    if (!me || !parties) return;
    // The choice is recorded before the party is read, so the list sent below is read after the
    // change.
    const auto result = parties->AcceptBattleParty(me.character->ID, state);
    const auto party = parties->GetMyParty(me.character->ID);
    FetchPartyEvent list;
    list.party = party;
    list.allBossCards = std::make_shared<std::vector<std::int32_t>>(FetchPartyCommand::GetBossCards(party));
    for (const auto& member : party) {
        SendTo(IdOf(member), list);
        // Results -1 and 1 send no invitations. Otherwise only members with a different state are
        // asked: for state 5, a member at 7 is invited while one already at 5 just gets the list.
        if (IdOf(member) != me.character->ID && result != -1 && result != 1 && member->state != state)
            SendTo(IdOf(member), InviteBattleEvent(me.character->Name, state));
    }
}

void InviteBattleCommand::Execute(const Net::ConnectionPtr& sender) {
    auto me = SenderOf(sender);
    auto* parties = App::Manager<Parties>();
    auto* players = App::Manager<Managers::Players>();
    // The target must have a connection, and the loop below also requires them to be another
    // member of the sender's party who has not chosen this state yet.
    if (!me || !parties || !players || !players->GetConnectionByCharID(toWhom)) return;
    for (const auto& member : parties->GetMyParty(me.character->ID))
        if (IdOf(member) == toWhom && toWhom != me.character->ID && member->state != state)
            SendTo(toWhom, InviteBattleEvent(me.character->Name, state));
}

void AcceptBattleInviteCommand::Execute(const Net::ConnectionPtr& sender) {
    auto me = SenderOf(sender);
    auto* parties = App::Manager<Parties>();
    if (!me || !parties) return;
    // Recorded first, so that the list sent to the whole party is fetched after the acceptance.
    parties->AcceptBattleParty(me.character->ID, state);
    SendParty(parties->GetMyParty(me.character->ID), true, -1);
}

void RequestPlayersCommand::Execute(const Net::ConnectionPtr& sender) {
    auto me = SenderOf(sender);
    auto* server = App::Server();
    if (!me || !server) return;
    ReceivePlayersEvent answer;
    for (const auto& character : Candidates::Search(me.character->ID, pwr, pref, false))
        answer.selected.push_back(character->GetModel());
    // Cuts nine candidates to six. The test matters: resizing a list of four to six would add
    // empty entries.
    if (answer.selected.size() > 6) answer.selected.resize(6);
    server->Send(sender, answer);
}

// ---- client halves ----

namespace {

void ToServer(const ICommand& command) {
    if (auto* client = App::Client()) client->Send(command);
}

// Accepts null, so windows that were never created need no test at the call.
void CloseIfShown(UIControllerBase* window) {
    if (window && window->IsShown()) window->Close();
}

}  // namespace

void InviteEvent::Execute() {
    auto* gui = App::Manager<Managers::GUI>();
    // While the arena's waiting panel is open the invitation is dropped, and no answer goes to the
    // server.
    if (!gui || gui->ArenaWindow->WaitingPanelOpen()) return;
    auto& popup = *gui->PopupWindow;
    // The popup's callbacks run after this event may be gone, so they capture a copy of the name
    // and not the event. Both ways of declining send that name back.
    const std::string inviter = who;
    popup.SetFull(
        who, DictCorrection::GetStr("header_arena_popup_5"),
        [&popup] {
            ToServer(AcceptInviteCommand());
            popup.Close();
        },
        [&popup, inviter] {
            DeclineInviteCommand decline;
            decline.who = inviter;
            ToServer(decline);
            popup.Close();
        },
        DictCorrection::GetStr("hard_duel_button_169"),
        DictCorrection::GetStr("hard_duel_button_170") + "(#t#)", 2, true,
        [inviter] {
            DeclineInviteCommand decline;
            decline.who = inviter;
            ToServer(decline);
        },
        false, -1, false, -1);
    popup.Show();
}

void FetchPartyEvent::Execute() {
    // A missing card list becomes nullopt, so the window can tell "not sent" from "none held".
    if (auto* gui = App::Manager<Managers::GUI>())
        gui->ArenaWindow->ReceiveParty(party, allBossCards ? std::optional<std::vector<int>>(*allBossCards) : std::nullopt);
}

void HidePopupEvent::Execute() {
    if (auto* gui = App::Manager<Managers::GUI>()) gui->PopupWindow->Close();
}

void InviteBattleEvent::Execute() {
    auto* gui = App::Manager<Managers::GUI>();
    // Invitations that arrive while the battle result is shown are ignored.
    if (!gui || gui->BattleFinishWindow->IsShown()) return;
    Log::Info("stateis {}", state);
    auto& popup = *gui->PopupWindow;
    const std::int16_t mode = state;
    popup.SetFull(
        who, "хочет пригласить вас в бой",
        [&popup, mode] {
            // The popup goes first, because AcceptBattle may open other windows.
            popup.Close();
            AcceptBattle(mode);
        },
        [&popup] {
            // Turning down the battle leaves the party altogether, not just this one battle.
            ToServer(LeaveFromPartyCommand());
            popup.Close();
        },
        DictCorrection::GetStr("hard_duel_button_169"),
        DictCorrection::GetStr("hard_allies_search_button_187"), 2, false, nullptr, true, -1, false, -1);
    popup.Show();
}

// Makes room for the arena window, then checks what the mode demands. The acceptance is sent at
// once, sent after a confirmed purchase, or left with the refuel panel as an action to run later.
void InviteBattleEvent::AcceptBattle(std::int16_t state) {
    auto* gui = App::Manager<Managers::GUI>();
    auto* lobby = App::Manager<Managers::Lobby>();
    const auto* document = App::Definitions();
    if (!gui || !lobby || !document) return;
    CloseIfShown(gui->PartyWindow.get());
    CloseIfShown(gui->DialogueWindow.get());
    CloseIfShown(gui->AbilitiesWindow.get());
    if (!gui->ArenaWindow->IsShown()) gui->ArenaWindow->Show();
    CloseIfShown(gui->BattleFinishWindow.get());
    AcceptBattleInviteCommand accept;
    accept.state = state;
    // The league gate of the party modes.
    const int glory = lobby->Attribute(Definitions::AttributeCode::Glory);
    int tier = 0;
    // The last matching row in document order wins. With rows for glory 0, 100 and 200 in that
    // order, a player with 150 gets the tier of the second.
    for (const auto& league : document->Leagues)
        if (league.Glory <= glory) tier = league.Tier;
    // State 5 needs tier 15 or more and state 7 needs 40 or more; other states have no gate, and
    // staff pass both.
    const bool gated = (state == 5 && tier <= 14) || (state == 7 && tier < 40);
    if (gated && !lobby->Staff) {
        gui->HintWidget->SetContent(DictCorrection::GetStr(state == 5 ? "arena_2x2_popup" : "arena_3x3_popup"), 5);
        return;
    }
    auto& arena = *gui->ArenaWindow;
    // States below 10 are paid with tickets; from 10 up the state is the ID of a boss level.
    if (state < 10) {
        if (arena.ArenaCards >= 0) {
            ToServer(accept);
            return;
        }
        gui->ResetWindow->SetContent(
            [accept] {
                // The local count rises before the server has answered. The purchase is sent ahead
                // of the acceptance, so the server receives them in that order.
                if (auto* g = App::Manager<Managers::GUI>()) g->ArenaWindow->ArenaCards += 3;
                ArenaCardCommand buy;
                buy.Option = 3;
                ToServer(buy);
                ToServer(accept);
            },
            "Покупка билетов", "Купить 3 билета для арены ?", 300, 0);
        gui->ResetWindow->Show();
        return;
    }
    const Definitions::MapLevel* level = nullptr;
    for (const auto& row : document->MapLevels)
        if (row.isBoss && row.ID == state) level = &row;
    // An ID that is no boss level ends the acceptance silently.
    if (!level) return;
    const int card = level->unlockItem;
    // Captures copies, since the action may be stored and run long after this method has returned.
    const auto go = [accept, card] {
        // The arena's mode is static and must be set before the answer leaves: 1 for card 403, 0
        // for the others.
        Windows::ArenaWindowController::mode = card == 403 ? 1 : 0;
        ToServer(accept);
    };
    const bool held = std::any_of(lobby->Properties.begin(), lobby->Properties.end(),
                                  [card](const Models::Property& p) { return p.Prototype == card; });
    // With the boss card in hand no refuelling is needed.
    if (held) {
        go();
        return;
    }
    auto* view = arena.View.Get();
    auto* refuel = view ? view->refuel.Get() : nullptr;
    if (!refuel) return;
    // Card and action are set before the panel appears, so it never opens with those of an earlier
    // boss.
    refuel->cardID = card;
    Windows::RefuelView::addAction = go;
    // A node that is already active gets Show directly; an inactive one is only switched on.
    if (refuel->GetNode()->ActiveSelf()) return refuel->Show();
    refuel->GetNode()->SetActive(true);
}

// Clears the same first three windows as AcceptBattle, but leaves the battle result alone and
// makes no checks of its own before passing the state to the arena window.
void GoBattleEvent::Execute() {
    auto* gui = App::Manager<Managers::GUI>();
    if (!gui) return;
    CloseIfShown(gui->PartyWindow.get());
    CloseIfShown(gui->DialogueWindow.get());
    CloseIfShown(gui->AbilitiesWindow.get());
    if (!gui->ArenaWindow->IsShown()) gui->ArenaWindow->Show();
    gui->ArenaWindow->GoPartyBattle(state);
}

void ReceivePlayersEvent::Execute() {
    Log::Info("PARTY: {} candidates", selected.size());
    if (auto* gui = App::Manager<Managers::GUI>(); gui && gui->PartyWindow) gui->PartyWindow->SetPlayers(selected);
}

/*
 * Charges, grants and spends arena tickets on the server, and applies the small search and
 * preparation events to the client's windows. ArenaCardCommand turns its Option into one
 * Settlement, which is either abandoned while being put together or run. For a charged or spent
 * ticket the outcome comes back through two callbacks, which share the chest flags on the
 * character with whatever code opens the chest. The client events look the GUI up when they run,
 * so they do nothing without one.
 */
#include "matchmaking/messages/arena.h"

#include "client/battle/overlay_widgets.h"
#include "client/shell/gui.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/rematch_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/players.h"
#include "economy/properties.h"
#include "economy/settlement.h"
#include "matchmaking/parties.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cstdint>
#include <utility>

// Resolves the sender to an account, a character and the ticket's definition, and stops without an
// answer if one is missing. Options 2 and above 4 match no branch and do nothing.
void ArenaCardCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    auto character = account ? account->CurrentCharacter() : nullptr;
    const auto* document = App::Definitions();
    const auto* ticket = document ? document->ItemTypes.Get(TicketPrototype) : nullptr;
    if (!character || !ticket) return;
    auto* properties = App::Manager<Managers::Properties>();
    auto holder = properties ? properties->GetHolder(account->ID, character->ID) : nullptr;
    const int price = ticket->CrystalCost;
    // Each charge and its tickets settle together; a charge or spent ticket
    // after a finished battle pays for that battle's class chest.
    std::weak_ptr<Entites::Character> weak = character;
    // Runs once the payment has settled. The weak pointer lets the settlement outlive the
    // character without keeping it alive.
    const auto unlocks = [weak] {
        auto c = weak.lock();
        if (!c) return;
        c->ChestUnlockPending = false;
        if (c->LastBattlePlace) c->ChestUnlockPaid = true;
        // The slot is emptied before the waiting open is called, so the call can't be repeated and
        // may store a new one without losing it.
        if (auto open = std::exchange(c->ChestOpenWaiting, nullptr)) open();
    };
    // A payment that was undone drops the waiting open without running it and leaves
    // ChestUnlockPaid as it was.
    const auto undone = [weak] {
        if (auto c = weak.lock()) {
            c->ChestUnlockPending = false;
            c->ChestOpenWaiting = nullptr;
        }
    };
    if (Option == 3) {
        // Multiplied in 64 bits: a price of 800000000 gives 2400000000, which is over INT32_MAX
        // and refused here instead of wrapping in an int.
        const std::int64_t total = std::int64_t{3} * price;
        if (!holder || price < 0 || total > INT32_MAX) return;
        auto op = Models::Settlement::Begin("ArenaTickets", character, holder);
        // Payment and grant belong to one operation, so if either is refused the whole purchase is
        // abandoned. No chest callbacks are attached, because buying tickets does not pay for a
        // chest.
        if (!op->Pay(0, static_cast<int>(total)) || !op->Grant(TicketPrototype, 3)) return op->Abandon();
        op->Run();
    } else if (Option == 1 || Option == 4) {
        if (price < 0) return;
        auto op = Models::Settlement::Begin("ArenaTicketPrice", character, holder);
        if (!op->Pay(0, price)) return op->Abandon();
        op->OnSettled(unlocks);
        op->OnUndone(undone);
        // The callbacks and the pending flag are in place before Run. If the flag were set
        // afterwards, a settlement that finished inside Run would leave it stuck at true.
        character->ChestUnlockPending = true;
        op->Run();
    } else if (Option <= 0) {
        if (!holder) return;
        // -Option of the lowest int is not an int.
        const int amount = Option == INT32_MIN ? INT32_MAX : -Option;
        // Option 0 lands in this branch but spends nothing and stops here.
        if (amount <= 0) return;
        auto item = holder->Find([&](const Models::Property& p) {
            return p.Prototype == TicketPrototype && p.Character == character->ID;
        });
        if (!item || item->Amount <= 0) return;
        auto op = Models::Settlement::Begin("ArenaTicketUse", character, holder);
        // Takes no more than the stack holds: Option -5 with 3 tickets left spends 3.
        if (!op->Take(item, std::min(amount, item->Amount))) return op->Abandon();
        op->OnSettled(unlocks);
        op->OnUndone(undone);
        character->ChestUnlockPending = true;
        op->Run();
    }
}

void CancelSearchCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto* parties = App::Manager<Managers::Parties>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    auto character = account ? account->CurrentCharacter() : nullptr;
    if (character && parties) parties->CancelSearch(character->ID);
}

// The party window sends it with an invitation; nobody is told.
void ShowSearchCommand::Execute(const Net::ConnectionPtr&) {}

// The arena window's boss list asks; nothing is answered.
void RequestPartyBossesCommand::Execute(const Net::ConnectionPtr&) {}

// ---- client halves ----

// A cancelled search neither charges nor refunds: starting one spent nothing.
void CancelSearchEvent::Execute() {
    if (auto* gui = App::Manager<Managers::GUI>()) gui->ArenaWindow->CancelSearch();
}

void ShowSearchEvent::Execute() {
    if (auto* gui = App::Manager<Managers::GUI>(); gui && gui->ArenaWindow) gui->ArenaWindow->ShowMember(who, state);
}

void HidePrepEvent::Execute() {
    auto* gui = App::Manager<Managers::GUI>();
    if (!gui) return;
    gui->DeathFaderWidget->Close();
    // Pending: the battle's room-skill and consumable panels.
    AppController::Run(CloseRematch());
}

// Static, so it uses nothing of the event, which may be gone after the wait. For the same reason
// the GUI is looked up after the 3.3 seconds and not before.
Task HidePrepEvent::CloseRematch() {
    co_await Seconds(3.3);
    if (auto* gui = App::Manager<Managers::GUI>()) gui->Rematch->Close();
}

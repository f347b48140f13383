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
#include "matchmaking/parties.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"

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
    if (Option == 3) {
        if (!holder || !character->ChangeCrystal(-3 * price)) return;
        holder->AddPropertys(TicketPrototype, {}, 3);
    } else if (Option == 1 || Option == 4) {
        character->ChangeCrystal(-price);
    } else if (Option <= 0) {
        if (!holder) return;
        // -Option of the lowest int is not an int.
        const int amount = Option == INT32_MIN ? INT32_MAX : -Option;
        // A copy of the stack's handle: removing the last ticket erases the
        // list's own entry while RemoveProperty still reads it.
        for (const auto& entry : holder->properties)
            if (entry && entry->Prototype == TicketPrototype && entry->Character == character->ID) {
                auto item = entry;
                if (amount > 0) holder->RemoveProperty(item, amount);
                break;
            }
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

void ShowSearchEvent::Execute() {}

void HidePrepEvent::Execute() {
    auto* gui = App::Manager<Managers::GUI>();
    if (!gui) return;
    gui->DeathFaderWidget->Close();
    // Pending: the battle's room-skill and consumable panels.
    AppController::Run(CloseRematch());
}

Task HidePrepEvent::CloseRematch() {
    co_await Seconds(3.3);
    if (auto* gui = App::Manager<Managers::GUI>()) gui->Rematch->Close();
}

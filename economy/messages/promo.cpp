/*
 * Turns promo requests from a connection into calls on the promo manager, and on the receiving
 * side hands offer data to the lobby. Both events copy their fields out of the offer when built,
 * so a message is a snapshot that later changes to the offer don't touch.
 */
#include "economy/messages/promo.h"

#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/players.h"
#include "core/tools.h"
#include "economy/models/promo.h"
#include "economy/promo.h"
#include "platform/log/log.h"

void AddPromoCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    if (auto* promo = App::Manager<Managers::Promo>(); promo && account) promo->OfferRepeatable(account->ID);
}

void BuyPromoCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto* promo = App::Manager<Managers::Promo>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    auto character = account ? account->CurrentCharacter() : nullptr;
    // The ID sent by the client counts only if the holder of the sender's current character has
    // it.
    auto holder = character && promo ? promo->GetHolder(account->ID, character->ID) : nullptr;
    auto* offer = holder ? holder->Find(CharacterPromoID) : nullptr;
    // LeftTime is compared as a point in time, not a duration: at timestamp 1000 an offer with
    // 1000 is refused and one with 1001 goes on. A refused purchase ends without an answer.
    if (!offer || offer->Sold || offer->InFlight || offer->LeftTime <= Tools::GetCurrentTimestamp()) return;
    promo->CharacterBuyPromo(CharacterPromoID);
}

AddCharacterPromoEvent::AddCharacterPromoEvent(const Models::CharacterPromo& offer)
    : ID(offer.ID), Promo(offer.Promo), LeftTime(offer.LeftTime), Sold(offer.Sold) {}

UpdateCharatcerPromoEvent::UpdateCharatcerPromoEvent(const Models::CharacterPromo& offer)
    : ID(offer.ID), Promo(offer.Promo), LeftTime(offer.LeftTime), Sold(offer.Sold) {}

// ---- client halves ----

void AddCharacterPromoEvent::Execute() {
    Log::Info("PROMO: exe event");
    if (auto* lobby = App::Manager<Managers::Lobby>()) lobby->AddPromo(ID, Promo, LeftTime, Sold);
}

void UpdateCharatcerPromoEvent::Execute() {
    if (auto* lobby = App::Manager<Managers::Lobby>()) lobby->UpdatePromo(ID, Promo, LeftTime, Sold);
}

/*
 * Loads a character's promotion offers into a holder, asks the back end for new ones and runs
 * their purchase. Back end answers come back through handlers that look up the manager, account
 * and character again, since any of them may have gone while the request ran. A purchase is one
 * settlement of price, items and sale record, and the offer is marked sold only once that has
 * settled.
 */
#include "economy/promo.h"

#include "core/app.h"
#include "core/characters.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/players.h"
#include "core/tools.h"
#include "economy/holder_lists.h"
#include "economy/journal.h"
#include "economy/messages/promo.h"
#include "economy/properties.h"
#include "economy/reward_grant.h"
#include "economy/statistics.h"
#include "persistence/definitions/characters.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/models/economy_requests.h"
#include "persistence/models/responce.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"
#include "platform/random/random.h"

#include <algorithm>
#include <cmath>

namespace Managers {

namespace {

using PromoAnswer = Models::Responce<std::vector<Models::CharacterPromo>>;
using OfferAnswer = Models::Responce<Models::CharacterPromo>;

std::shared_ptr<Entites::Account> AccountOf(int accountId) {
    auto* players = App::Manager<Players>();
    return players ? players->GetAccount(accountId) : nullptr;
}

// shownId is used only in the log line: AddCharacterPromo passes the character ID there, the other
// callers the account ID.
std::shared_ptr<Entites::Character> CurrentOf(int accountId, int shownId) {
    auto account = AccountOf(accountId);
    auto character = account ? account->CurrentCharacter() : nullptr;
    if (!character) Log::Error("error: account {} have not current character", shownId);
    return character;
}

const ::Definitions::Promo* DefinitionOf(int promoId) {
    const auto* document = App::Definitions();
    return document ? document->Promo.Find([promoId](const auto& p) { return p.ID == promoId; }) : nullptr;
}

void SendTo(int accountId, const IEvent& event) {
    auto* players = App::Manager<Players>();
    if (players) Characters::Send(players->GetConnectionByAccID(accountId), event);
}

std::int32_t Now() { return Tools::GetCurrentTimestamp(); }

// The list must not be empty, as there would be no element to refer to; both callers check this
// first.
template <class T>
const T& PickAtRandom(const std::vector<T>& from) {
    return from[static_cast<std::size_t>(Random::Shared().Range(0, static_cast<int>(from.size())))];
}

}  // namespace

Promo::Holder Promo::GetHolder(int accountId, int characterId) const {
    return EconomyHolders::FindHolder(holders, accountId, characterId);
}

// A purchase names only the offer, so the holders of all characters are searched for it.
Promo::Holder Promo::HolderOfOffer(int offerId) const {
    for (const auto& h : holders)
        if (h->Find(offerId)) return h;
    return nullptr;
}

void Promo::CreateCharacterHolder(int accountId) {
    auto character = CurrentOf(accountId, accountId);
    if (!character) return;
    Models::BaseRequest request(character->ID);
    // Only the account ID is captured. The manager is looked up when the answer arrives, so an
    // answer that comes after it has gone is dropped.
    App::Request<PromoAnswer>("promo/get/", &request, std::function<void(PromoAnswer)>([accountId](PromoAnswer answer) {
                                  if (auto* self = App::Manager<Promo>())
                                      self->GetCharacterPromoHandler(answer.Data, accountId);
                              }));
}

void Promo::GetCharacterPromoHandler(const std::vector<Models::CharacterPromo>& answer, int accountId) {
    auto character = CurrentOf(accountId, accountId);
    if (!character) return;
    const int characterId = character->ID;
    // An earlier holder of the same character is taken out first, which leaves one holder per
    // character for the lookups to find.
    EconomyHolders::TakeHolder(holders, accountId, characterId);
    auto holder = std::make_shared<Models::PromoHolder>(answer, accountId, characterId);
    holders.push_back(holder);
    const auto now = Now();
    if (!holder->HasActiveUnsold(now)) {
        // With nothing active left to buy, one repeatable promotion that was offered and not
        // bought is offered again. The list has one element per offer, so a promotion with three
        // unsold offers is three times as likely to be drawn as one with a single offer.
        std::vector<int> again;
        for (const auto& offer : holder->Promos) {
            const auto* definition = DefinitionOf(offer.Promo);
            if (!offer.Sold && definition && definition->Repeatable) again.push_back(offer.Promo);
        }
        if (!again.empty()) AddCharacterPromo(characterId, PickAtRandom(again));
    }
    // LeftTime is compared with the clock, so it is an end time and not a duration. An offer
    // requested just above is not in the list yet; SetCharacterPromoHandler announces it when its
    // answer comes.
    for (const auto& offer : holder->Promos)
        if (offer.LeftTime > now) SendTo(accountId, AddCharacterPromoEvent(offer));
}

void Promo::AddCharacterPromo(int characterId, int promoId) {
    auto* players = App::Manager<Players>();
    const int accountId = players ? players->GetAccountByCharacter(characterId) : -1;
    auto character = accountId < 0 ? nullptr : CurrentOf(accountId, characterId);
    if (!character) {
        // CurrentOf logs a missing current character itself, so only the case where it was not
        // called is logged here.
        if (accountId < 0) Log::Error("error: account {} have not current character", characterId);
        return;
    }
    const auto* definition = DefinitionOf(promoId);
    if (!definition) return;
    Log::Info("PROMO: add");
    const double now = std::floor(WallClock::UtcNow());
    // AvailableTime is in hours and the request carries the end in Unix seconds: 2 hours from 1000
    // ends at 8200. The clock is floored to a whole second first.
    Models::SetPromoRequest request(character->ID, promoId, now + definition->AvailableTime * 3600.0);
    App::Request<OfferAnswer>("promo/set/", &request,
                              std::function<void(OfferAnswer)>([accountId](OfferAnswer answer) {
                                  if (auto* self = App::Manager<Promo>()) self->SetCharacterPromoHandler(answer.Data, accountId);
                              }));
}

void Promo::SetCharacterPromoHandler(const Models::CharacterPromo& answer, int accountId) {
    auto character = CurrentOf(accountId, accountId);
    if (!character) return;
    auto holder = GetHolder(accountId, character->ID);
    if (!holder) {
        Log::Error("error: characte {} have not holder", character->ID);
        return;
    }
    // Without a positive ID there is no offer to add, and one already held would be listed and
    // announced twice.
    if (answer.ID <= 0 || holder->Find(answer.ID)) return;
    holder->Promos.push_back(answer);
    Log::Info("PROMO: send event");
    SendTo(accountId, AddCharacterPromoEvent(answer));
}

void Promo::OfferRepeatable(int accountId) {
    auto account = AccountOf(accountId);
    auto character = account ? account->CurrentCharacter() : nullptr;
    auto holder = character ? GetHolder(accountId, character->ID) : nullptr;
    auto* statistics = App::Manager<Statistics>();
    const auto* document = App::Definitions();
    if (!holder || !statistics || !document) return;
    // Periodic offers start once the "G1" statistic has reached 8.
    if (statistics->GetStatitic(accountId, character->ID, "G1") < 8) return;
    std::vector<int> candidates;
    for (const auto& definition : document->Promo)
        if (definition.Repeatable && !holder->HasOfferOf(definition.ID)) candidates.push_back(definition.ID);
    if (candidates.empty()) return;
    const int picked = PickAtRandom(candidates);
    // An offer that is still active and unsold holds back the next one, whatever was drawn.
    if (!holder->HasActiveUnsold(Now())) AddCharacterPromo(character->ID, picked);
}

// Checks everything that can be checked without side effects first, then reserves price and items
// in a settlement, adds the sale as its record and runs it. Returns before the settlement begins
// leave nothing to undo.
void Promo::CharacterBuyPromo(int offerId) {
    auto holder = HolderOfOffer(offerId);
    if (!holder) {
        Log::Error("error: null holder on buy promo");
        return;
    }
    auto* offer = holder->Find(offerId);
    if (!offer) {
        Log::Error("error: null cromo in holder on buy promo");
        return;
    }
    auto account = AccountOf(holder->OwnerAccount);
    if (!account) {
        Log::Error("error: null account on buy promo");
        return;
    }
    auto character = account->CurrentCharacter();
    // The offer belongs to the character it was made to; the account must be playing that
    // character now.
    if (!character || character->ID != holder->OwnerCharacter) {
        Log::Error("error: null character on buy promo");
        return;
    }
    const auto* definition = DefinitionOf(offer->Promo);
    if (!definition) return;
    auto* inventories = App::Manager<Properties>();
    auto inventory = inventories ? inventories->GetHolder(account->ID, character->ID) : nullptr;
    // Crystals held by purchases still under way are not free to spend: with 100 crystals and 40
    // held, a price of 70 is refused because only 60 remain.
    if (character->Crystal.Value() - character->HeldCrystal < definition->Cost) {
        Log::Error("error: not enou money");
        return;
    }
    if (!inventory) {
        Log::Error("error: propery holder not found");
        return;
    }
    RewardGrant::Entries contents;
    // The document needs no null check, since the definition above was found in it. An item ID
    // that it does not list is left out of the contents.
    const auto* document = App::Definitions();
    for (int id : definition->Items)
        if (const auto* item = document->PromoItems.Find([id](const auto& p) { return p.ID == id; }))
            contents.emplace_back(item->Prototype, item->Amount);
    auto op = Models::Settlement::Begin("PromoPurchase", character, inventory);
    // The items are reserved only if the price could be. On failure Abandon gives up whatever was
    // reserved, so neither half happens alone.
    if (!op->Pay(0, definition->Cost) || !RewardGrant::Reserve(*op, contents, account->ID, character->ID)) {
        Log::Error("error: not enou money");
        return op->Abandon();
    }
    // Set only after both reservations succeeded, so the abandoned path has no flag to clear. From
    // here either OnUndone or BuyCharacterPromoHandler clears it.
    offer->InFlight = true;
    // The record is a pair, storing the sale and taking it back, together with its journal entry.
    // Both steps capture only the offer ID, as the holder may be replaced while they wait.
    op->AddRecord(
        [offerId](std::function<void()> done, std::function<void(const std::string&)> failed) {
            Models::BaseRequest request(offerId);
            App::Request<std::string>("promo/buy/", &request,
                                      std::function<void(std::string)>([done](std::string) { done(); }),
                                      std::function<void(const std::string&)>(failed));
        },
        [offerId](std::function<void(bool)> finished) {
            // A sale stored with its answer lost, or made after the undo, is
            // taken back, so the offer can be bought.
            Models::BaseRequest request(offerId);
            App::Request<std::string>("promo/unbuy/", &request,
                                      std::function<void(std::string)>([finished](std::string) { finished(true); }),
                                      std::function<void(const std::string&)>(
                                          [finished](const std::string&) { finished(false); }));
        },
        Journal::PromoSale(offerId));
    // Held weakly so that a purchase under way does not keep a dropped holder alive; the offer is
    // found again by ID because the list may have changed.
    std::weak_ptr<Models::PromoHolder> weak = holder;
    op->OnUndone([weak, offerId] {
        if (auto h = weak.lock())
            if (auto* o = h->Find(offerId)) o->InFlight = false;
    });
    // Goes through the manager and the offer ID, so it also finds the offer in a holder loaded
    // while the purchase ran.
    op->OnSettled([offerId] {
        if (auto* self = App::Manager<Promo>()) self->BuyCharacterPromoHandler(offerId);
    });
    op->Run();
}

void Promo::BuyCharacterPromoHandler(int offerId) {
    auto holder = HolderOfOffer(offerId);
    auto* offer = holder ? holder->Find(offerId) : nullptr;
    if (!offer) return;
    // Both flags change before the event is built from the offer, so the client is told of the
    // finished sale.
    offer->Sold = true;
    offer->InFlight = false;
    SendTo(holder->OwnerAccount, UpdateCharatcerPromoEvent(*offer));
}

}  // namespace Managers

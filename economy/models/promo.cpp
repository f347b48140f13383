/*
 * Keeps one character's promotion offers and turns statistic changes into new ones. The
 * constructor subscribes to the character's statistics; a change looks the holder up again through
 * the promo manager and walks the promotion definitions, and a condition that now holds asks the
 * manager for an offer. The queries are plain scans of the offer list.
 */
#include "economy/models/promo.h"

#include "core/app.h"
#include "core/tools.h"
#include "economy/promo.h"
#include "economy/statistics.h"
#include "persistence/definitions/characters.h"
#include "persistence/definitions/definitions_holder.h"

#include <algorithm>

namespace Models {

PromoHolder::PromoHolder(std::vector<CharacterPromo> promos, int ownerAccount, int ownerCharacter)
    : OwnerAccount(ownerAccount), OwnerCharacter(ownerCharacter), Promos(std::move(promos)) {
    auto* statistics = App::Manager<Managers::Statistics>();
    auto stats = statistics ? statistics->GetHolder(ownerAccount, ownerCharacter) : nullptr;
    if (!stats) return;
    watched = stats;
    // Captures the IDs rather than this, so a late call finds the manager's current holder or
    // none, not a destroyed one.
    subscription = stats->OnChangeStatisctic.Add([ownerAccount, ownerCharacter](const StatisticsHolder::Entry& entry) {
        auto* promo = App::Manager<Managers::Promo>();
        auto holder = promo ? promo->GetHolder(ownerAccount, ownerCharacter) : nullptr;
        if (holder && entry) holder->StatChanged(ownerAccount, ownerCharacter, *entry);
    });
}

PromoHolder::~PromoHolder() {
    // The weak pointer lets the statistics holder go first; then there is nothing to unsubscribe
    // from.
    if (auto stats = watched.lock()) stats->OnChangeStatisctic.Remove(subscription);
}

// The pointer goes into the vector, so it must not be kept across an append to Promos.
CharacterPromo* PromoHolder::Find(int offerId) {
    for (auto& p : Promos)
        if (p.ID == offerId) return &p;
    return nullptr;
}

bool PromoHolder::HasOfferOf(int promoId) const {
    return std::any_of(Promos.begin(), Promos.end(), [promoId](const auto& p) { return p.Promo == promoId; });
}

bool PromoHolder::HasActiveUnsold(std::int32_t now) const {
    return std::any_of(Promos.begin(), Promos.end(), [now](const auto& p) { return !p.Sold && p.LeftTime > now; });
}

void PromoHolder::StatChanged(int, int characterId, const CharacterStatistic& statistic) {
    const auto* document = App::Definitions();
    auto* promo = App::Manager<Managers::Promo>();
    if (!document || !promo || !statistic.Statitic) return;
    for (const auto& definition : document->Promo)
        for (const auto& condition : definition.Conditions) {
            // Sold and expired offers in the list also block a new one.
            if (condition.Statistic != statistic.Statitic->Key || HasOfferOf(definition.ID)) continue;
            if (condition.Holds(statistic.Value)) promo->AddCharacterPromo(characterId, definition.ID);
        }
}

}  // namespace Models

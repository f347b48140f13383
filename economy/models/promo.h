#pragma once
// The promotion offers made to one character.

#include "platform/event/multicast.h"
#include "platform/reflect/reflect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Models {

class CharacterStatistic;
class StatisticsHolder;

class CharacterPromo {
public:
    std::int32_t ID = 0;
    std::int32_t Promo = 0;     // promotion definition ID
    std::int32_t LeftTime = 0;  // Unix seconds when it runs out
    bool Sold = false;
    // A purchase of it is storing: a second one is refused until it settled or was undone.
    bool InFlight = false;

    REFLECT(CharacterPromo, "Models.CharacterPromo", FIELD(ID), FIELD(Promo), FIELD(LeftTime), FIELD(Sold))
};

class PromoHolder {
public:
    // Watches the character's active statistics holder for the conditions.
    PromoHolder(std::vector<CharacterPromo> promos, int ownerAccount, int ownerCharacter);
    ~PromoHolder();
    PromoHolder(const PromoHolder&) = delete;
    PromoHolder& operator=(const PromoHolder&) = delete;

    std::int32_t OwnerAccount = 0;
    std::int32_t OwnerCharacter = 0;
    std::vector<CharacterPromo> Promos;  // in the web back end's order, new offers appended

    CharacterPromo* Find(int offerId);
    bool HasOfferOf(int promoId) const;
    // An offer still running and not bought.
    bool HasActiveUnsold(std::int32_t now) const;
    // Offers each promotion whose condition on this statistic now holds,
    // unless the character ever had an offer of it.
    void StatChanged(int accountId, int characterId, const CharacterStatistic& statistic);

private:
    std::weak_ptr<StatisticsHolder> watched;
    SubscriptionId subscription = 0;
};

}  // namespace Models

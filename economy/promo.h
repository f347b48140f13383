#pragma once
// The promotion offers of signed-in characters: offered by statistic
// conditions, on the client's periodic request and again at entry, and
// bought all or nothing.

#include "core/manager.h"
#include "economy/models/promo.h"

#include <memory>
#include <vector>

namespace Managers {

class Promo : public IManager {
public:
    using Holder = std::shared_ptr<Models::PromoHolder>;

    void Init() override {}
    void Uninit() override { holders.clear(); }
    bool Ready() override { return true; }

    // Loads the offers of the account's current character.
    void CreateCharacterHolder(int accountId);
    // Replaces the character's holder with the loaded offers and announces the active ones.
    void GetCharacterPromoHandler(const std::vector<Models::CharacterPromo>& answer, int accountId);
    // Asks the back end for a new offer; it enters the holder with the answer.
    void AddCharacterPromo(int characterId, int promoId);
    void SetCharacterPromoHandler(const Models::CharacterPromo& answer, int accountId);
    // The purchase: crystals held, items and the sale stored, then charged.
    void CharacterBuyPromo(int offerId);
    void BuyCharacterPromoHandler(int offerId);
    // The periodic offer of a repeatable promotion never offered.
    void OfferRepeatable(int accountId);

    Holder GetHolder(int accountId, int characterId) const;
    Holder HolderOfOffer(int offerId) const;

    std::vector<Holder> holders;

    REFLECT(Promo, "Managers.Promo")
};

}  // namespace Managers

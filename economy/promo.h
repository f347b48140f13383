#pragma once
// The promotion offers of signed-in characters.

#include "core/manager.h"
#include "economy/models/promo.h"

#include <memory>
#include <vector>

namespace Managers {

class Promo : public IManager {
public:
    void Init() override {}
    void Uninit() override { holders.clear(); }
    bool Ready() override { return true; }

    // Loads the offers of the account's current character.
    void CreateCharacterHolder(int accountId);
    // Replaces the character's holder with the loaded offers.
    void GetCharacterPromoHandler(const std::vector<Models::CharacterPromo>& answer, int accountId);

    std::vector<std::shared_ptr<Models::PromoHolder>> holders;

    REFLECT(Promo, "Managers.Promo")
};

}  // namespace Managers

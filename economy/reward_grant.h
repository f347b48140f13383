#pragma once
// Rewards paid by reward code through a settlement: 89 gold and 91
// crystals to the balances, any other code that many items.

#include "economy/settlement.h"

#include <memory>
#include <utility>
#include <vector>

namespace Entites {
class Account;
class Character;
}

namespace RewardGrant {

using Entries = std::vector<std::pair<int, int>>;  // reward code, amount

// Reserves every entry (false, nothing given back, when one cannot be:
// an item without an inventory holder, a balance past 32 bits). Once the
// settlement settles, blood crystals are counted as a grant counts them.
bool Reserve(Models::Settlement& op, const Entries& entries, int accountId, int characterId);

// The signed-in account's current character with this ID, or null.
std::shared_ptr<Entites::Character> Current(int accountId, int characterId);

}  // namespace RewardGrant

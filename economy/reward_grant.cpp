/*
 * Turns reward entries into reservations on a settlement the caller owns, and finds the character
 * a reward belongs to.
 */
#include "economy/reward_grant.h"

#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/players.h"
#include "economy/statistics.h"
#include "persistence/definitions/characters.h"

namespace RewardGrant {

bool Reserve(Models::Settlement& op, const Entries& entries, int, int) {
    // The settlement counts the blood crystals it grants.
    for (auto [code, amount] : entries) {
        // A zero or negative amount is skipped and does not fail the whole reward.
        if (amount <= 0) continue;
        bool reserved = false;
        if (code == Definitions::ItemType::Gold) reserved = op.Give(amount, 0);
        else if (code == Definitions::ItemType::Crystals) reserved = op.Give(0, amount);
        else reserved = op.Grant(code, amount);
        // Entries reserved earlier in the loop stay in op, so after false the caller must not
        // settle it as a full reward.
        if (!reserved) return false;
    }
    return true;
}

std::shared_ptr<Entites::Character> Current(int accountId, int characterId) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players ? players->GetAccount(accountId) : nullptr;
    auto character = account ? account->CurrentCharacter() : nullptr;
    // The ID check yields null when the account has meanwhile switched to another character.
    return character && character->ID == characterId ? character : nullptr;
}

}  // namespace RewardGrant

#include "economy/reward_grant.h"

#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/numeric.h"
#include "core/players.h"
#include "economy/statistics.h"
#include "persistence/definitions/characters.h"

namespace RewardGrant {

namespace {
constexpr int BloodCrystals = 38;
}

bool Reserve(Models::Settlement& op, const Entries& entries, int accountId, int characterId) {
    std::int64_t blood = 0;
    for (auto [code, amount] : entries) {
        if (amount <= 0) continue;
        bool reserved = false;
        if (code == Definitions::ItemType::Gold) reserved = op.Give(amount, 0);
        else if (code == Definitions::ItemType::Crystals) reserved = op.Give(0, amount);
        else reserved = op.Grant(code, amount);
        if (!reserved) return false;
        if (code == BloodCrystals) blood += amount;
    }
    if (blood > 0)
        op.OnSettled([accountId, characterId, blood] {
            if (auto* statistics = App::Manager<Managers::Statistics>())
                statistics->IncrementStatistic(accountId, characterId, "totalEarnedBloodCrystals",
                                                Numeric::Clamp32(blood));
        });
    return true;
}

std::shared_ptr<Entites::Character> Current(int accountId, int characterId) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players ? players->GetAccount(accountId) : nullptr;
    auto character = account ? account->CurrentCharacter() : nullptr;
    return character && character->ID == characterId ? character : nullptr;
}

}  // namespace RewardGrant

#include "economy/messages/chests.h"

#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/random/random.h"

#include <cmath>

std::vector<EndBattleEvent::RewardItem> OpenChestCommand::OpenChest(int cls, const Definitions::Chest* chest,
                                                                    int rewardCountModifier) {
    std::vector<EndBattleEvent::RewardItem> drawn;
    if (!chest) return drawn;
    auto& random = ::Random::Shared();
    const int draws = random.Range(chest->Min_Reward, chest->Max_Reward + 1);
    std::vector<int> pool;
    for (std::size_t i = 0; i < chest->DropCategory.size(); ++i)
        for (int lot = 0; lot < chest->DropCategory[i].Lots(); ++lot) pool.push_back(static_cast<int>(i));
    const auto* definitions = App::Definitions();
    for (int n = 0; n < draws && !pool.empty(); ++n) {
        const auto& category = chest->DropCategory[static_cast<std::size_t>(
            pool[static_cast<std::size_t>(random.Range(0, static_cast<int>(pool.size())))])];
        if (category.Items.empty()) continue;
        auto reward = category.Items[static_cast<std::size_t>(random.Range(0, static_cast<int>(category.Items.size())))];
        const auto* type = definitions ? definitions->ItemTypes.Get(reward.Item) : nullptr;
        if (cls == 11 && type && type->WarlockMorph != 0) reward.Item = type->WarlockMorph;
        if (reward.Item <= 0) continue;
        const int f = random.Range(reward.MinAmount, reward.MaxAmount + 1);
        const int amount = f + static_cast<int>(std::ceil(static_cast<double>(f) * rewardCountModifier / 100.0));
        EndBattleEvent::RewardItem line(static_cast<std::int16_t>(reward.Item), static_cast<std::int16_t>(amount));
        line.Ench = reward.MaxEnhance > 0 ? random.Range(reward.MinEnhance, reward.MaxEnhance) : 0;
        line.Rarity = category.Rarity;
        drawn.push_back(std::move(line));
    }
    return drawn;
}

#pragma once
// Opening chests. Pending: the command's own opening of an inventory chest
// comes with the chests; the draw is what the PvE level finish uses.

#include "battle/messages/result_events.h"
#include "core/messages/message.h"

#include <cstdint>
#include <vector>

namespace Definitions {
class Chest;
}

class OpenChestCommand : public ICommand {
public:
    std::int32_t Index = 0;
    std::int32_t justOpen = -1;
    std::int32_t place = 0;
    void Execute(const Net::ConnectionPtr&) override {}

    // The chest's draws in order; rewardCountModifier is a percentage added
    // to every amount. Empty without a chest.
    static std::vector<EndBattleEvent::RewardItem> OpenChest(int cls, const Definitions::Chest* chest,
                                                             int rewardCountModifier);

    REFLECT(OpenChestCommand, "OpenChestCommand", FIELD(Index), FIELD(justOpen), FIELD(place))
};

#pragma once
// The chest reward window. Pending: the window itself; what the item
// windows use of it is the sell price, and the battle results window its
// reward card (chest_reward_card.h).

#include "economy/models/property.h"

namespace Windows {

class ChestRewardWindowController {
public:
    class Reward;
    // The gold the server pays for selling the item.
    static int CalculatePrice(const Models::Property& property);
};

}  // namespace Windows

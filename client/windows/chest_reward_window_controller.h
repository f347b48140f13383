#pragma once
// The chest reward window. Pending: the window itself; what the item
// windows use of it is the sell price.

#include "economy/models/property.h"

namespace Windows {

class ChestRewardWindowController {
public:
    // The gold the server pays for selling the item.
    static int CalculatePrice(const Models::Property& property);
};

}  // namespace Windows

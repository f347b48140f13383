#pragma once
// The VIP shop, as far as the dialogs lead to it. Pending: the shop comes
// with the character and world windows.

class VipShopController {
public:
    // The shop's page to open on; 0 the first.
    static inline int stageClick = 0;
};

/*
 * Lists unbought products, prices a lucky purchase from them and keeps a separate count and time
 * for coins and for crystals, which start over after the reset period.
 */
#include "economy/models/shop.h"

#include <cmath>

namespace Models {

std::vector<ShopProduct*> ShopHolder::Unbought() {
    std::vector<ShopProduct*> list;
    for (auto& p : Products)
        if (!p.Bought) list.push_back(&p);
    return list;
}

int ShopHolder::GetLuckyCost(const std::vector<ShopProduct*>& available, bool coins) {
    if (coins) return 1;
    if (available.empty()) return 0;
    // Three quarters of the average cost: 10 and 20 give 11.25, so 11; a single 6 gives 4.5, so 4.
    double sum = 0;
    for (const auto* p : available) sum += p->Cost;
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<int>(std::nearbyint(0.75 * sum / static_cast<double>(available.size())));
}

void ShopHolder::CheckLuckyTime(float now) {
    const float reset = stuff ? StaffLuckyReset : LuckyReset;
    if (now > LuckyCrystalsTime + reset) LuckyCrystalsCount = 0;
    if (now > LuckyCoinsTime + reset) LuckyCoinsCount = 0;
}

void ShopHolder::IncrementLuckyTime(bool coins, float now) {
    // Runs first, so an expired count does not lengthen the new delay.
    CheckLuckyTime(now);
    auto& count = coins ? LuckyCoinsCount : LuckyCrystalsCount;
    auto& time = coins ? LuckyCoinsTime : LuckyCrystalsTime;
    // Uses the count before it grows: the first adds no delay, the third adds two.
    time = now + LuckyDelay * static_cast<float>(count);
    ++count;
}

ShopProduct* ShopHolder::Find(int id) {
    for (auto& p : Products)
        if (p.ID == id) return &p;
    return nullptr;
}

}  // namespace Models

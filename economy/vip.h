#pragma once
// The rules the VIP shop and its free lots share: which categories a
// character sees, and how a reward code or a VIP product is granted
// through a settlement.

#include <memory>
#include <vector>

namespace Definitions {
class VipCategory;
class VipProduct;
}
namespace Models {
class Settlement;
}

namespace Vip {

// The categories every property of which holds for the character, in the
// order of the game data.
std::vector<const Definitions::VipCategory*> AvailableCategories(int accountId, int characterId);
// The free products listed in those categories, duplicates kept.
std::vector<int> FreeProducts(const std::vector<const Definitions::VipCategory*>& categories);
const Definitions::VipProduct* Product(int productId);
// 89 to gold, 91 to crystals, any other code as items; false when refused.
bool GrantCode(Models::Settlement& op, int code, int amount);
// A "currency" type to gold when named "Золото", else to crystals; any
// other type as items.
bool GrantProduct(Models::Settlement& op, const Definitions::VipProduct& product, bool countEarned);

}  // namespace Vip

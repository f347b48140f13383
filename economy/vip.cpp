/*
 * Decides which VIP categories and free products a character gets, and turns rewards into steps of
 * a settlement. The grant functions only add to the settlement passed in; the caller runs it, or
 * abandons it when they return false.
 */
#include "economy/vip.h"

#include "core/app.h"
#include "economy/settlement.h"
#include "economy/statistics.h"
#include "persistence/definitions/definitions_holder.h"

namespace Vip {

std::vector<const Definitions::VipCategory*> AvailableCategories(int accountId, int characterId) {
    std::vector<const Definitions::VipCategory*> open;
    const auto* document = App::Definitions();
    if (!document) return open;
    auto* statistics = App::Manager<Managers::Statistics>();
    // Supplies the character's counters to the category check; without a statistics manager every
    // counter reads as 0.
    const auto statistic = [&](const std::string& key) {
        return statistics ? statistics->GetStatitic(accountId, characterId, key) : 0;
    };
    for (const auto& category : document->VipCategories)
        if (document->IsCategoryOpen(category, statistic)) open.push_back(&category);
    return open;
}

std::vector<int> FreeProducts(const std::vector<const Definitions::VipCategory*>& categories) {
    std::vector<int> free;
    // Ids without a product definition are skipped.
    for (const auto* category : categories)
        for (int id : category->Products)
            if (const auto* product = Product(id); product && product->IsFree) free.push_back(id);
    return free;
}

const Definitions::VipProduct* Product(int productId) {
    const auto* document = App::Definitions();
    return document ? document->VipProducts.Find([productId](const auto& p) { return p.ID == productId; }) : nullptr;
}

// Give takes gold first and crystals second, so the gold code with amount 50 becomes Give(50, 0).
bool GrantCode(Models::Settlement& op, int code, int amount) {
    if (amount <= 0) return false;
    if (code == Definitions::ItemType::Gold) return op.Give(amount, 0);
    if (code == Definitions::ItemType::Crystals) return op.Give(0, amount);
    return op.Grant(code, amount);
}

bool GrantProduct(Models::Settlement& op, const Definitions::VipProduct& product, bool countEarned) {
    const auto* document = App::Definitions();
    const auto* type = document ? document->ItemTypes.Get(product.Item) : nullptr;
    if (!type || product.Amount <= 0) return false;
    // Only currency types go on to the name lookup; countEarned has no effect on items.
    if (type->Itemtype != "currency") return op.Grant(product.Item, product.Amount);
    // The name in the game data's own language, whatever the client reads.
    const auto* name = document->FindLang("item_prototype_name_" + std::to_string(type->ID));
    // A currency whose name is missing or different is paid as crystals.
    if (name && name->Text == "Золото") return op.Give(product.Amount, 0, countEarned);
    return op.Give(0, product.Amount, countEarned);
}

}  // namespace Vip

// The VIP shop's commands: categories and VIP time, VIP purchases and
// products, and boss cards for crystals.

#include "core/app.h"
#include "core/characters.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/players.h"
#include "core/purchase_verifier.h"
#include "core/scheduler.h"
#include "core/tools.h"
#include "economy/messages/vip.h"
#include "economy/owner.h"
#include "economy/settlement.h"
#include "economy/vip.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

int Now() {
    auto* scheduler = App::Manager<Managers::Scheduler>();
    return scheduler ? scheduler->GetTime() : Tools::GetCurrentTimestamp();
}

// A store receipt for the product, verified and not used before, recorded
// as used; its hash, or empty when it is refused.
std::string UseReceipt(const std::string& product, const std::string& receipt, int characterId) {
    auto* db = App::Manager<Managers::Database>();
    if (!db || receipt.empty() || !Purchases::Verifier().Verify(product, receipt)) return {};
    auto hash = Purchases::ReceiptHash(receipt);
    return db->RecordReceipt(hash, characterId) ? hash : std::string();
}

void ForgetReceipt(const std::string& hash) {
    if (auto* db = App::Manager<Managers::Database>()) db->ForgetReceipt(hash);
}

}  // namespace

void GetCategoriesCommand::Execute(const Net::ConnectionPtr& sender) {
    auto owner = Economy::OwnerOf(sender);
    if (!owner.character) return;
    GetCategoriesEvent categories;
    for (const auto* c : Vip::AvailableCategories(owner.account->ID, owner.character->ID))
        categories.cats.push_back(c->ID);
    Managers::Characters::Send(sender, categories);
    BuyVipEvent left;
    left.tm = owner.character->LeftVip();
    Managers::Characters::Send(sender, left);
}

void BuyVipCommand::Execute(const Net::ConnectionPtr& sender) {
    auto owner = Economy::OwnerOf(sender);
    auto* db = App::Manager<Managers::Database>();
    if (!owner.character || !db || vip < 0 || vip > 2) return;
    auto& model = *owner.character->model;
    const std::int64_t end = std::int64_t{std::max(Now(), model.VipEnds)} + Durations[vip];
    if (end > std::numeric_limits<std::int32_t>::max()) return;
    const auto hash = UseReceipt(fmt::format("vip{}", vip), receipt, owner.character->ID);
    if (hash.empty()) return;
    // A VIP time that was not stored leaves the receipt unused.
    if (!db->SetCharacterVIP(owner.character->ID, static_cast<int>(end))) {
        ForgetReceipt(hash);
        return;
    }
    model.VipEnds = static_cast<int>(end);
    BuyVipEvent event;
    event.tm = model.VipEnds - Now();
    Managers::Characters::Send(sender, event);
}

void BuyVipProductCommand::Execute(const Net::ConnectionPtr& sender) {
    auto owner = Economy::OwnerOf(sender);
    const auto* product = Vip::Product(productID);
    const auto* document = App::Definitions();
    if (!owner.character || !product || !document || !document->ItemTypes.Get(product->Item)) return;
    // Free products are claimed as free lots, with their delay.
    if (product->IsFree || product->Cost <= 0) return;
    auto op = Models::Settlement::Begin("BuyVipProduct", owner.character, owner.holder);
    if (inapp) {
        const auto hash = UseReceipt(fmt::format("product{}", product->ID), receipt, owner.character->ID);
        if (hash.empty()) return op->Abandon();
        op->OnUndone([hash] { ForgetReceipt(hash); });
    } else if (!op->Pay(0, product->Cost)) {
        return op->Abandon();
    }
    if (!Vip::GrantProduct(*op, *product, false)) return op->Abandon();
    const int accountId = owner.account->ID;
    op->OnSettled([accountId] {
        if (auto* players = App::Manager<Managers::Players>()) players->SaveAccount(accountId);
    });
    op->Run();
}

void BuyCardCommand::Execute(const Net::ConnectionPtr& sender) {
    auto owner = Economy::OwnerOf(sender);
    const auto* document = App::Definitions();
    const auto* type = document ? document->ItemTypes.Get(Prototype) : nullptr;
    if (!owner.holder || !type || type->CrystalCost <= 0) return;
    const int card = Prototype;
    if (!document->MapLevels.Find([card](const auto& level) { return level.unlockItem == card; })) return;
    auto op = Models::Settlement::Begin("BuyCard", owner.character, owner.holder);
    if (!op->Pay(0, type->CrystalCost) || !op->Grant(card, 1)) return op->Abandon();
    const int accountId = owner.account->ID;
    op->OnSettled([accountId] {
        auto* players = App::Manager<Managers::Players>();
        if (auto to = players ? players->GetConnectionByAccID(accountId) : nullptr)
            Managers::Characters::Send(to, BuyCardEvent());
    });
    op->Run();
}

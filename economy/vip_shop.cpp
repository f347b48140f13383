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
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>

namespace {

int Now() {
    auto* scheduler = App::Manager<Managers::Scheduler>();
    return scheduler ? scheduler->GetTime() : Tools::GetCurrentTimestamp();
}

// Receipts this server is verifying or granting: a second use of one in
// the meantime is refused, as a used one is.
std::set<std::string>& InFlight() {
    static std::set<std::string> receipts;
    return receipts;
}

// Starts the check of a store receipt for the product: refused at once
// when it is empty, used or being checked; otherwise verified, and then
// granted is called with the receipt's hash (only for an accepted one),
// and the receipt stays in flight until granted returns. Nothing marks the
// receipt used here: the grant records it once what it pays was stored.
void CheckReceipt(const std::string& product, const std::string& receipt,
                  std::function<void(const std::string& hash)> granted) {
    auto* db = App::Manager<Managers::Database>();
    if (!db || receipt.empty()) return;
    auto hash = Purchases::ReceiptHash(receipt);
    if (hash.empty() || InFlight().count(hash) || db->ReceiptUsed(hash)) return;
    InFlight().insert(hash);
    Purchases::Verifier().Verify(product, receipt, [hash, granted = std::move(granted)](bool accepted) {
        if (accepted && granted) granted(hash);
        InFlight().erase(hash);
    });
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
    if (!owner.character || !owner.character->model || vip < 0 || vip > 2) return;
    // Held while the store answers, so a new sign-in takes this one over.
    auto character = owner.character;
    Entites::Character::MakeLive(character);
    const int duration = Durations[vip];
    std::weak_ptr<Net::Connection> to = sender;
    CheckReceipt(fmt::format("vip{}", vip), receipt, [character, duration, to](const std::string& hash) {
        auto* db = App::Manager<Managers::Database>();
        auto& model = *character->model;
        const std::int64_t end = std::int64_t{std::max(Now(), model.VipEnds)} + duration;
        if (!db || end > std::numeric_limits<std::int32_t>::max()) return;
        // The VIP end is stored before the receipt counts as used, so a stop
        // between the two never loses a paid purchase; a receipt used
        // meanwhile elsewhere takes the time back.
        const int before = model.VipEnds;
        if (!db->SetCharacterVIP(character->ID, static_cast<int>(end))) return;
        if (!db->RecordReceipt(hash, character->ID)) {
            db->SetCharacterVIP(character->ID, before);
            return;
        }
        model.VipEnds = static_cast<int>(end);
        BuyVipEvent event;
        event.tm = model.VipEnds - Now();
        Managers::Characters::Send(to.lock(), event);
    });
}

void BuyVipProductCommand::Execute(const Net::ConnectionPtr& sender) {
    auto owner = Economy::OwnerOf(sender);
    const auto* product = Vip::Product(productID);
    const auto* document = App::Definitions();
    if (!owner.character || !product || !document || !document->ItemTypes.Get(product->Item)) return;
    // Free products are claimed as free lots, with their delay.
    if (product->IsFree || product->Cost <= 0) return;
    const int accountId = owner.account->ID;
    const auto saved = [accountId] {
        if (auto* players = App::Manager<Managers::Players>()) players->SaveAccount(accountId);
    };
    if (!inapp) {
        auto op = Models::Settlement::Begin("BuyVipProduct", owner.character, owner.holder);
        if (!op->Pay(0, product->Cost) || !Vip::GrantProduct(*op, *product, false)) return op->Abandon();
        op->OnSettled(saved);
        op->Run();
        return;
    }
    auto character = owner.character;
    auto holder = owner.holder;
    Entites::Character::MakeLive(character);
    const int id = product->ID;
    CheckReceipt(fmt::format("product{}", id), receipt, [character, holder, id, saved](const std::string& hash) {
        const auto* verified = Vip::Product(id);
        if (!verified) return;
        auto op = Models::Settlement::Begin("BuyVipProduct", character, holder);
        if (!Vip::GrantProduct(*op, *verified, false)) return op->Abandon();
        // The receipt counts as used last, once the goods were stored; one
        // used meanwhile elsewhere undoes them.
        const int characterId = character->ID;
        op->AddRecord([hash, characterId](std::function<void()> done, std::function<void(const std::string&)> failed) {
            auto* db = App::Manager<Managers::Database>();
            if (db && db->RecordReceipt(hash, characterId)) done();
            else failed("the receipt was used");
        });
        op->OnSettled(saved);
        op->Run();
    });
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

// The daily gift and the item info request.

#include "core/app.h"
#include "core/characters.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/players.h"
#include "core/tools.h"
#include "economy/messages/gifts.h"
#include "economy/owner.h"
#include "economy/settlement.h"
#include "economy/statistics.h"
#include "economy/vip.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"

#include <set>

namespace {

// The reward row of a gift ID: the first match over the gifts, their tiers
// and the tiers' rewards, in list order.
const Definitions::GiftTierReward* GiftRow(int id) {
    const auto* document = App::Definitions();
    if (!document) return nullptr;
    for (const auto& gift : document->Gifts)
        for (const auto& tier : gift.Tiers)
            for (const auto& reward : tier.Rewards)
                if (reward.ID == id) return &reward;
    return nullptr;
}

// Characters whose gift is being stored: taken once, however often asked.
std::set<int>& GiftsInFlight() {
    // Lives as long as the process and is shared by all requests; an ID must be erased on both
    // ways out, settled or undone, or that character could not take a gift again before a restart.
    static std::set<int> inFlight;
    return inFlight;
}

}  // namespace

// Pays out the waiting gift once its time has come; a Gift of 0 means none is waiting. The gift is
// cleared only after settling, so until then the in-flight set is what turns a second request
// away.
void GetDailyGiftCommand::Execute(const Net::ConnectionPtr& sender) {
    auto owner = Economy::OwnerOf(sender);
    if (!owner.character || owner.character->Gift == 0) return;
    auto character = owner.character;
    if (Tools::GetCurrentTimestamp() < character->NextGift) return;
    const auto* row = GiftRow(character->Gift);
    if (!row || GiftsInFlight().count(character->ID)) return;
    auto op = Models::Settlement::Begin("GetDailyGift", character, owner.holder);
    // The row's Gold and Crystal are not part of the gift.
    if (!Vip::GrantCode(*op, row->Item, row->ItemAmount)) return op->Abandon();
    const int accountId = owner.account->ID, characterId = character->ID;
    // Must come before Run: if the callbacks ran first, their erase would find nothing and the ID
    // would stay in the set.
    GiftsInFlight().insert(characterId);
    op->OnUndone([characterId] { GiftsInFlight().erase(characterId); });
    op->OnSettled([character, accountId, characterId] {
        GiftsInFlight().erase(characterId);
        if (auto* statistics = App::Manager<Managers::Statistics>())
            statistics->IncrementStatistic(accountId, characterId, "totalLobbyGifts", 1);
        // The old gift is cleared before the update, and the update comes before the save and the
        // event, so both carry the state after it.
        character->Gift = 0;
        character->UpdateDailyGift();
        if (auto* db = App::Manager<Managers::Database>()) db->SetCharacter(*character->GetModel());
        SetDailyGiftEvent event;
        event.timestamp = character->NextGift;
        event.item = character->Gift;
        // The connection is looked up by account at this point, not kept from the request, as the
        // player may have reconnected meanwhile.
        auto* players = App::Manager<Managers::Players>();
        if (auto to = players ? players->GetConnectionByAccID(accountId) : nullptr) Managers::Characters::Send(to, event);
    });
    op->Run();
}

// Looks only in the sender's own holder, and sends a copy so that the event does not share the
// live item.
void GetRewardInfoCommand::Execute(const Net::ConnectionPtr& sender) {
    auto owner = Economy::OwnerOf(sender);
    if (!owner.holder) return;
    auto item = owner.holder->GetProperty(itemID);
    if (!item) {
        Log::Info("item is Null!!!");
        return;
    }
    GetRewardInfoEvent event;
    event.item = std::make_shared<Models::Property>(*item);
    Managers::Characters::Send(sender, event);
}

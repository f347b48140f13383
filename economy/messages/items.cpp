/*
 * Runs the inventory commands on the server and keeps the client's copy of the items current. Each
 * command first resolves the connection to its owner and ends silently when a needed part is
 * missing. Equipping, unequipping, using and selling go straight to the inventories, while claims
 * and purchases go through a settlement that must reserve its whole work before Run, or is
 * abandoned. The events write into the lobby's item list or pass stones and keys to the reward
 * windows.
 */
#include "economy/messages/items.h"

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/chest_reward_window_controller.h"
#include "client/windows/chests_window_controller.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/numeric.h"
#include "core/players.h"
#include "economy/owner.h"
#include "economy/properties.h"
#include "economy/settlement.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using Economy::OwnerOf;

// The code and amount pairs after "#reward," of a notice's text; none when
// the text has no such part or a value is not a number.
std::optional<std::vector<std::pair<int, int>>> RewardPairs(const std::string& text) {
    // "Hello#reward,5,10,7,1" gives (5,10) and (7,1). Everything after the mark must be numbers,
    // so "#reward,5,10 bye" gives none, and so does "#reward,5" with its odd count.
    static const std::string Mark = "#reward,";
    auto at = text.find(Mark);
    if (at == std::string::npos) return std::nullopt;
    std::vector<int> values;
    std::size_t pos = at + Mark.size();
    // The bound includes text.size(): after a trailing comma pos equals it, and one more pass
    // reads an empty part and refuses the text.
    while (pos <= text.size()) {
        std::size_t comma = text.find(',', pos);
        std::string part = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        char* end = nullptr;
        long value = std::strtol(part.c_str(), &end, 10);
        // strtol must stop at the terminator, so "12x" is refused. An empty part is tested
        // separately because strtol stops at the terminator there too.
        if (part.empty() || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
        values.push_back(static_cast<int>(value));
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    if (values.empty() || values.size() % 2 != 0) return std::nullopt;
    std::vector<std::pair<int, int>> pairs;
    for (std::size_t i = 0; i < values.size(); i += 2) pairs.emplace_back(values[i], values[i + 1]);
    return pairs;
}

}  // namespace

void EquipCommand::Execute(const Net::ConnectionPtr& sender) {
    auto owner = OwnerOf(sender);
    if (!owner.character || !owner.inventories) return;
    owner.inventories->EquipItem(owner.account, owner.character, PropertyIndex, Slot, true);
}

void UnequipCommand::Execute(const Net::ConnectionPtr& sender) {
    auto owner = OwnerOf(sender);
    if (!owner.holder) return;
    owner.inventories->UnequipItem(owner.holder, Slot, true);
}

void UseItemCommand::Execute(const Net::ConnectionPtr& sender) {
    auto owner = OwnerOf(sender);
    if (!owner.holder) return;
    // Bag items only: a worn item's effect would stay on the character.
    auto item = owner.holder->GetProperty(PropertyIndex);
    // An index that holds no item passes this test and is left to RemoveItem.
    if (item && item->Slot != 0) return;
    owner.inventories->RemoveItem(owner.account->ID, owner.character->ID, PropertyIndex, 1);
}

void BreakCommand::Execute(const Net::ConnectionPtr& sender) {
    auto owner = OwnerOf(sender);
    if (!owner.character || !owner.inventories) return;
    owner.inventories->BreakItemGold(owner.account->ID, owner.character->ID, PropertyIndex, sendBack, sender);
}

void AddItemsCommand::Execute(const Net::ConnectionPtr& sender) {
    auto owner = OwnerOf(sender);
    auto* db = App::Manager<Managers::Database>();
    if (!owner.holder || !db || items.empty()) return;
    std::vector<std::pair<int, int>> asked;
    for (const auto& entry : items) {
        // One bad entry refuses the whole claim. Values after the first two are ignored.
        if (entry.size() < 2 || entry[1] <= 0) return;
        asked.emplace_back(entry[0], entry[1]);
    }
    // The sums are taken in 64 bits and must fit the 32-bit amounts before
    // the notice is claimed: a claim that cannot be granted keeps it.
    std::int64_t gold = 0, crystals = 0;
    // With 7 a stackable code, the entries (7,2) and (7,3) become one grant of (7,5); with a code
    // that does not stack they stay two grants.
    std::vector<std::pair<int, std::int64_t>> kept;
    for (auto [code, amount] : asked) {
        if (code == Definitions::ItemType::Gold) gold += amount;
        else if (code == Definitions::ItemType::Crystals) crystals += amount;
        else {
            // Stackable entries of one prototype are one grant, as a batch add makes them.
            auto same = std::find_if(kept.begin(), kept.end(), [code = code](const auto& k) { return k.first == code; });
            if (same != kept.end() && Models::PropertiesHolder::Stackable(code)) same->second += amount;
            else kept.emplace_back(code, amount);
        }
    }
    // Each entry fits 32 bits but their sum may not: two gold entries of 2,000,000,000 make
    // 4,000,000,000, which the casts to int below could not hold.
    const bool fits = Numeric::FitsAmount(gold) && Numeric::FitsAmount(crystals) &&
                      std::all_of(kept.begin(), kept.end(), [](const auto& k) { return Numeric::FitsAmount(k.second); });
    if (!fits) {
        Log::Warning("AddItems: refused for character {}: the amounts leave the 32-bit range", owner.character->ID);
        return;
    }
    // The notice's pairs must equal the asked ones in value and order, so the client cannot name a
    // reward of its own. The comparison uses asked, not the merged kept: entries repeated in the
    // notice must be repeated in the claim.
    const int notice = db->ClaimNotice(owner.character->Name, [&asked](const std::string& text) {
        auto pairs = RewardPairs(text);
        return pairs && *pairs == asked;
    });
    if (notice == 0) return;
    auto op = Models::Settlement::Begin("AddItems", owner.character, owner.holder);
    // Once one reservation is refused, the && below skips the remaining grants.
    bool reserved = op->Give(static_cast<int>(gold), static_cast<int>(crystals));
    for (const auto& [code, amount] : kept)
        reserved = reserved && op->Grant(code, static_cast<int>(amount), 0);
    // The notice is already claimed but the operation does not know of it yet, so it is released
    // by hand; otherwise the player would lose it without the reward.
    if (!reserved) {
        db->UnclaimNotice(notice);
        return op->Abandon();
    }
    // Tied to the operation before Run, so that an operation undone later also gives the notice
    // back. The callback keeps just the number and looks the database up again when called.
    op->ClaimedNotice(notice);
    op->OnUndone([notice] {
        if (auto* d = App::Manager<Managers::Database>()) d->UnclaimNotice(notice);
    });
    op->Run();
}

void BuyStuffCommand::Execute(const Net::ConnectionPtr& sender) {
    auto owner = OwnerOf(sender);
    if (!owner.holder) return;
    const auto* document = App::Definitions();
    const auto* type = document ? document->ItemTypes.Get(Prototype) : nullptr;
    // Only what the game data offers for crystals.
    if (!type || !type->FreeBuy || type->CrystalCost <= 0 || Prototype == Definitions::ItemType::Gold ||
        Prototype == Definitions::ItemType::Crystals)
        return;
    auto op = Models::Settlement::Begin("BuyStuff", owner.character, owner.holder);
    // The price comes from the game data, not from the command. If the payment cannot be reserved
    // the grant is not tried, and either refusal abandons the operation.
    if (!op->Pay(0, type->CrystalCost) || !op->Grant(Prototype, 1)) return op->Abandon();
    op->Run();
}

// ---- client halves ----

SetPropertyEvent::SetPropertyEvent(const Models::Property& item)
    : Character(item.Character),
      Index(static_cast<std::uint16_t>(item.Index)),
      Slot(static_cast<std::uint16_t>(item.Slot)),
      Prototype(item.Prototype),
      EnhancedStrength(static_cast<std::uint16_t>(item.EnhancedStrength)),
      EnhancedIntelligence(static_cast<std::uint16_t>(item.EnhancedIntelligence)),
      EnhancedConstitution(static_cast<std::uint16_t>(item.EnhancedConstitution)),
      Amount(item.Amount),
      Bonuses(item.Bonuses),
      Shank(static_cast<std::uint16_t>(item.Shank)) {}

// Members the event does not carry keep Property's defaults. Fields narrowed to 16 bits come back
// as unsigned values: an Index of 65537 given to the constructor returns as 1.
Models::Property SetPropertyEvent::ToProperty() const {
    Models::Property p;
    p.Character = Character;
    p.Index = Index;
    p.Slot = Slot;
    p.Prototype = Prototype;
    p.Amount = Amount;
    p.Bonuses = Bonuses;
    p.Shank = Shank;
    p.EnhancedStrength = EnhancedStrength;
    p.EnhancedIntelligence = EnhancedIntelligence;
    p.EnhancedConstitution = EnhancedConstitution;
    return p;
}

void SetProperiesEvent::Execute() {
    auto* lobby = App::Manager<Managers::Lobby>();
    if (!lobby) return;
    // The whole inventory of the selected character: entries a previous
    // character left under other indexes go.
    std::vector<int> stale;
    // Indexes are collected first and removed afterwards, so the list is not changed while it is
    // being walked. With 1, 2 and 3 held and 2, 3 and 4 received, 1 is removed and the rest are
    // set; an empty message clears the list.
    for (const auto& held : lobby->Properties)
        if (std::none_of(Properties.begin(), Properties.end(),
                         [&](const auto& item) { return item && item->Index == held.Index; }))
            stale.push_back(held.Index);
    for (int index : stale) lobby->RemoveProperty(index);
    for (const auto& item : Properties) {
        if (!item) continue;
        // Copies the same members as SetPropertyEvent::ToProperty, so an item looks alike
        // whichever event brought it; a member added to one belongs in the other too.
        Models::Property p;
        p.Character = item->Character;
        p.Index = item->Index;
        p.Slot = item->Slot;
        p.Prototype = item->Prototype;
        p.Amount = item->Amount;
        p.Bonuses = item->Bonuses;
        p.Shank = item->Shank;
        p.EnhancedStrength = item->EnhancedStrength;
        p.EnhancedIntelligence = item->EnhancedIntelligence;
        p.EnhancedConstitution = item->EnhancedConstitution;
        lobby->SetProperty(p);
    }
}

void SetPropertyEvent::Execute() {
    if (auto* lobby = App::Manager<Managers::Lobby>()) lobby->SetProperty(ToProperty());
}

void RemovePropertyEvent::Execute() {
    if (!Property) return;
    // Of the received item just the index matters; the other members are not compared with the
    // held item.
    if (auto* lobby = App::Manager<Managers::Lobby>()) lobby->RemoveProperty(Property->Index);
}

void ViewStonesEvent::Execute() {
    auto* gui = App::Manager<Managers::GUI>();
    if (!gui) return;
    // The battle result window takes the stones unless it is hidden; then they go to the chest
    // reward window, or nowhere if there is none.
    if (gui->BattleFinishWindow->IsHidden()) {
        if (auto& reward = gui->ChestsWindow->rewardWindow) reward->ReceiveStones(stoneItemIdentifier, stones);
    } else gui->BattleFinishWindow->ReceiveStones(stoneItemIdentifier, stones);
}

void SendKeysEvent::Execute() {
    // Unlike stones, keys go to the battle result window whether or not it is hidden.
    if (auto* gui = App::Manager<Managers::GUI>()) gui->BattleFinishWindow->ReceiveKeys(keys);
}

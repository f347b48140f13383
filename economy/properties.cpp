/*
 * Loads each character's inventory into a holder, keeps holders active or set aside, and equips,
 * removes and sells the items in them. Changes to an item are announced through the holder's
 * events, which Bind forwards to the client. Saved changes to equipment and sales run as
 * settlements: the character's attributes change at once, and an undo callback reverses them if
 * the store fails. Equipment changes queue a power recalculation, so several in a row cost one.
 */
#include "economy/properties.h"

#include "core/app.h"
#include "core/characters.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/numeric.h"
#include "core/players.h"
#include "economy/holder_lists.h"
#include "economy/messages/items.h"
#include "economy/power.h"
#include "economy/settlement.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"

#include <algorithm>
#include <cmath>

namespace Managers {

using Holder = Properties::Holder;
using Item = Properties::Item;
using Code = ::Definitions::AttributeCode;

namespace {

void QueuePower(int characterId) {
    if (auto* power = App::Manager<Power>()) power->QueueCharacterRecalculate(characterId);
}

// Slot 0 is the bag and has no definition, so only a missing positive slot is worth a warning.
const ::Definitions::Slot* SlotOf(int slot) {
    const auto* document = App::Definitions();
    const auto* found = document ? document->Slots.Get(slot) : nullptr;
    if (!found && slot > 0) Log::Warning("Slot {} is not in the game data", slot);
    return found;
}

// 0 Holy, 1 Dark, 2 Frost, 3 Fire when one is strictly greatest, else 4.
int WeaponShankType(const Entites::Character& character) {
    const int values[4] = {character.Attribute(Code::HolyDamageAmplify, true),
                           character.Attribute(Code::DarkDamageAmplify, true),
                           character.Attribute(Code::FrostDamageAmplify, true),
                           character.Attribute(Code::FireDamageAmplify, true)};
    // A tie for the highest gives no type: 5, 5, 0, 0 yields 4, as do four zeros, while 3, 7, 2, 0
    // yields 1.
    for (int i = 0; i < 4; ++i) {
        bool greatest = true;
        for (int j = 0; j < 4; ++j)
            if (j != i && values[j] >= values[i]) greatest = false;
        if (greatest) return i;
    }
    return 4;
}

}  // namespace

std::shared_ptr<Entites::Character> Properties::CharacterOf(int accountId, int characterId) {
    auto* players = App::Manager<Players>();
    auto account = players ? players->GetAccount(accountId) : nullptr;
    if (!account) return nullptr;
    for (const auto& c : account->Characters)
        if (c && c->ID == characterId) return c;
    // The current character is tried as well, in case the account's list does not contain it.
    auto current = account->CurrentCharacter();
    return current && current->ID == characterId ? current : nullptr;
}

// ---- holders ----

void Properties::RequestProperties(const Net::ConnectionPtr& connection, const std::shared_ptr<Entites::Account>& account,
                                   std::function<void(const Holder&)> callback) {
    auto character = account ? account->CurrentCharacter() : nullptr;
    if (!character) return;
    // The callback gets the holder as it stands, which may still be loading, and the inventory is
    // not sent again.
    if (auto existing = GetHolder(account->ID, character->ID)) {
        if (callback) callback(existing);
        Log::Info("PropertiesHolder with same owner already exists!");
        return;
    }
    std::weak_ptr<Net::Connection> to = connection;
    // A holder that left the active list may still be in use, for example by a settlement under
    // way. It is taken up again, because a second load would create another copy of the same items
    // and the two would drift apart.
    if (auto alive = LiveHolder(account->ID, character->ID)) {
        Log::Info("PropertiesHolder of character {} taken over", character->ID);
        // Taken off the waiting list so that the holder is not in both lists.
        EconomyHolders::TakeHolder(awaitingHolders, account->ID, character->ID);
        holders.push_back(alive);
        Present(alive, to, callback);
        return;
    }
    // The new holder is in the active list before its items arrive; its Loaded flag tells the two
    // states apart, and OwnerOf gives out only loaded ones.
    auto holder = CreateHolder(account, character);
    auto* db = App::Manager<Database>();
    if (!holder || !db) return;
    db->GetCharacterInventory(character->ID, [holder, to, callback = std::move(callback)](
                                                 const std::vector<Models::Property>& items) {
        Loaded(holder, items, to, callback);
    });
}

void Properties::Loaded(const Holder& holder, const std::vector<Models::Property>& items,
                        const std::weak_ptr<Net::Connection>& to, const std::function<void(const Holder&)>& callback) {
    // The items come from the database, so they are added without being stored again.
    for (const auto& stored : items) holder->AddProperty(std::make_shared<Models::Property>(stored), false);
    Present(holder, to, callback);
}

void Properties::Present(const Holder& holder, const std::weak_ptr<Net::Connection>& to,
                         const std::function<void(const Holder&)>& callback) {
    holder->Loaded = true;
    if (auto* self = App::Manager<Properties>()) {
        // A copy is walked because equipping raises events and may change the holder's own list.
        const auto items = holder->properties;
        for (const auto& item : items) {
            // The slot is already stored, so saving is off: the item's effects are applied without
            // opening a settlement.
            if (item->Slot > 0) self->EquipItem(holder, item, item->Slot, false);
            const auto* type = item->Definition();
            if (type && type->Itemtype == "peacefulСonsumables") self->EquipPeacefull(holder, item);
        }
    }
    SetProperiesEvent event;
    // The whole list goes out before Bind, so the changes made while equipping a newly loaded
    // holder reach the client once, inside this list, and not also one by one.
    event.Properties = holder->properties;
    Characters::Send(to.lock(), event);
    Bind(*holder, to);
    if (callback) callback(holder);
}

void Properties::Bind(Models::PropertiesHolder& holder, const std::weak_ptr<Net::Connection>& to) {
    // Only the client's own two subscriptions are replaced. Without this a second Bind would send
    // each change twice, and clearing the events would also cut off other listeners such as
    // StatisticsHolder.
    holder.OnChangeItem.Remove(holder.clientChange);
    holder.OnRemoveItem.Remove(holder.clientRemove);
    holder.clientChange = holder.OnChangeItem.Add([to](const Item& item) {
        if (item) Characters::Send(to.lock(), SetPropertyEvent(*item));
    });
    holder.clientRemove = holder.OnRemoveItem.Add([to](const Item& item) {
        RemovePropertyEvent event;
        event.Property = item;
        Characters::Send(to.lock(), event);
    });
}

Holder Properties::GetHolder(int accountId, int characterId) const {
    return EconomyHolders::FindHolder(holders, accountId, characterId);
}

Holder Properties::GetHolderByCharacter(int characterId) const {
    for (const auto& h : holders)
        if (h->OwnerCharacter == characterId) return h;
    return nullptr;
}

Holder Properties::CreateHolder(const std::shared_ptr<Entites::Account>& account,
                                const std::shared_ptr<Entites::Character>& character) {
    if (!account || !character) return nullptr;
    if (GetHolder(account->ID, character->ID)) {
        Log::Info("PropertiesHolder with same owner already exists!");
        return nullptr;
    }
    auto holder = std::make_shared<Models::PropertiesHolder>(account->ID, character->ID);
    holders.push_back(holder);
    // Remembered weakly, so LiveHolder can find the holder after it leaves the lists without this
    // map keeping it alive.
    live[character->ID] = holder;
    return holder;
}

Holder Properties::LiveHolder(int accountId, int characterId) {
    auto found = live.find(characterId);
    if (found == live.end()) return nullptr;
    auto holder = found->second.lock();
    // Entries are cleaned up only when they are asked for. A holder of another account is not
    // returned, but its entry stays.
    if (!holder) live.erase(found);
    return holder && holder->OwnerAccount == accountId ? holder : nullptr;
}

void Properties::AccountChange(const Net::ConnectionPtr&, const std::shared_ptr<Entites::Account>& account) {
    if (!account) return;
    // An account without a current character gets its first one.
    if (!account->CurrentCharacter() && !account->Characters.empty())
        account->SetCurrentCharacter(account->Characters.front());
    auto character = account->CurrentCharacter();
    auto holder = character ? GetHolder(account->ID, character->ID) : nullptr;
    if (!holder) {
        Log::Info("Nonono");
        return;
    }
    // Copied because listeners to the events below may change the list.
    const auto items = holder->properties;
    // Only events are raised here; the items stay in the holder. Worn items of other characters
    // are withdrawn first and this character's are announced afterwards, so the client never has
    // two items for one slot.
    for (const auto& item : items)
        if (item->Slot > 0 && (!item->Character || *item->Character != character->ID)) holder->OnRemoveItem.Invoke(item);
    for (const auto& item : items)
        if (item->Slot > 0 && item->Character && *item->Character == character->ID) holder->OnChangeItem.Invoke(item);
}

void Properties::StoreHolder(int accountId, int characterId) {
    auto holder = EconomyHolders::TakeHolder(holders, accountId, characterId);
    if (!holder) return;
    // Clear drops all listeners, not just the client's. RestoreHolder binds only the client again,
    // so anything else that watched the holder must subscribe anew.
    holder->OnChangeItem.Clear();
    holder->OnRemoveItem.Clear();
    awaitingHolders.push_back(holder);
}

void Properties::RestoreHolder(int accountId, int characterId, const Net::ConnectionPtr& connection) {
    auto holder = EconomyHolders::TakeHolder(awaitingHolders, accountId, characterId);
    if (!holder) return;
    // Bound before it returns to the active list, so a holder found there already reports to the
    // new connection.
    Bind(*holder, connection);
    holders.push_back(holder);
}

// Takes the holder off the active list only. While something else still points to it, LiveHolder
// can find it and RequestProperties takes it up again.
void Properties::RemoveHolder(int accountId, int characterId) { EconomyHolders::TakeHolder(holders, accountId, characterId); }

void Properties::RemoveAccountHolders(int accountId) {
    EconomyHolders::RemoveAccountHolders(holders, awaitingHolders, accountId);
}

bool Properties::CheckSlotFree(const std::shared_ptr<Entites::Account>& account,
                               const std::shared_ptr<Entites::Character>& character, int slot) const {
    auto holder = account && character ? GetHolder(account->ID, character->ID) : nullptr;
    auto item = holder ? holder->Find([slot](const Models::Property& p) { return p.Slot == slot; }) : nullptr;
    // A missing holder counts as free, and so does an item whose amount has reached 0.
    return !item || item->Amount == 0;
}

// ---- equipment ----

void Properties::IncrementAttributes(Entites::Character& character, const Models::Property& property, bool increment,
                                     bool saveToDB) {
    // The sign makes putting on and taking off exact opposites: an item with 7 strength adds 7 to
    // both the item share and the total, and later adds -7 to both.
    const int s = increment ? 1 : -1;
    if (property.Definition()) {
        const int strength = property.GetActualStrength(), intelligence = property.GetActualIntelligence(),
                  constitution = property.GetActualConstitution();
        character.IncrementAttribute(Code::_strength, s * strength);
        character.IncrementAttribute(Code::Strength, s * strength);
        character.IncrementAttribute(Code::_intelligence, s * intelligence);
        character.IncrementAttribute(Code::Intelligence, s * intelligence);
        character.IncrementAttribute(Code::_constitution, s * constitution);
        character.IncrementAttribute(Code::Constitution, s * constitution);
    }
    const auto* document = App::Definitions();
    // Bonuses are applied even when the item's type is unknown. One missing from the game data is
    // skipped both ways, so taking the item off never subtracts what was not added.
    for (int id : property.Bonuses) {
        const auto* bonus = document ? document->Bonuses.Get(id) : nullptr;
        const auto* attribute = bonus ? document->Attributes.Get(bonus->Attribute) : nullptr;
        if (!attribute) {
            Log::Warning("Bonus {} of item {} is not in the game data", id, property.Prototype);
            continue;
        }
        character.IncrementAttribute(attribute->Key, s * bonus->Amount);
    }
    if (saveToDB)
        if (auto* db = App::Manager<Database>()) db->SetCharacter(*character.GetModel());
}

void Properties::PutOn(Entites::Character& character, const Models::Property& item, int slot, bool saveToDB) {
    const auto* slotDefinition = SlotOf(slot);
    const auto* type = item.Definition();
    // Items in battle slots are carried, not worn, and leave the attributes alone.
    if (!slotDefinition || slotDefinition->IsBattleSlot || !type) return;
    // Must come before the weapon type is worked out below, which reads the damage attributes that
    // this item's bonuses have just raised.
    IncrementAttributes(character, item, true, saveToDB);
    // The tier is shifted by one because 0 means an empty slot: a tier 0 item shows as 1.
    character.Set(slotDefinition->Capability, type->Tier + 1);
    if (slotDefinition->Capability == Code::Right_Hand) {
        character.Set(Code::WeaponShank, item.Shank);
        character.Set(Code::WeaponShankType, WeaponShankType(character));
    }
}

void Properties::TakeOff(Entites::Character& character, const Models::Property& item, int slot, bool saveToDB) {
    const auto* slotDefinition = SlotOf(slot);
    // The same conditions as in PutOn, so an item that had no effect when put on has none to take
    // away.
    if (!slotDefinition || slotDefinition->IsBattleSlot || !item.Definition()) return;
    IncrementAttributes(character, item, false, saveToDB);
    character.Set(slotDefinition->Capability, 0);
    if (slot == 1) {
        character.Set(Code::WeaponShank, 0);
        // 4 is the value WeaponShankType gives when no element leads.
        character.Set(Code::WeaponShankType, 4);
    }
}

// The equip command. It checks that the item may go into this slot, empties the slot and leaves
// the change itself to EquipCore. Most refusals are silent and nothing has changed by then.
void Properties::EquipItem(const std::shared_ptr<Entites::Account>& account,
                           const std::shared_ptr<Entites::Character>& character, int index, int slot, bool saveToDB) {
    auto holder = account && character ? GetHolder(account->ID, character->ID) : nullptr;
    auto item = holder ? holder->GetProperty(index) : nullptr;
    if (!item) {
        Log::Info("OnEquipItem: item == null");
        return;
    }
    if (slot == 0) {
        Log::Info("OnEquipItem: item.Slot == 0");
        return;
    }
    const auto* type = item->Definition();
    if (!type || std::find(type->Slots.begin(), type->Slots.end(), slot) == type->Slots.end()) return;
    // The backpack offers only what the character may wear.
    if (type->Level > character->Attribute(Code::Level)) return;
    // An empty list of item types means that the class has no restriction.
    if (character->Class && !character->Class->AvalibleItemtypes.empty() &&
        std::find(character->Class->AvalibleItemtypes.begin(), character->Class->AvalibleItemtypes.end(),
                  type->Itemtype) == character->Class->AvalibleItemtypes.end())
        return;
    // A busy item is part of an operation that has not finished, and one already in this slot
    // needs no work.
    if (item->Busy > 0 || item->Slot == slot) return;
    // The old item has to come off first, since TakeOff sets the slot's capability to 0. In the
    // other order a new tier 2 item would set it to 3 and the old one would then wipe it.
    UnequipItem(holder, slot, true);
    // An item worn elsewhere leaves that slot in the same store, so its
    // effect is never counted twice.
    EquipCore(holder, item, slot, saveToDB, item->Slot);
    QueuePower(character->ID);
}

void Properties::EquipItem(const Holder& holder, const Item& property, int slot, bool saveToDB) {
    // Passes 0 as the previous slot: there are no earlier effects to take off.
    EquipCore(holder, property, slot, saveToDB, 0);
}

void Properties::EquipCore(const Holder& holder, const Item& property, int slot, bool saveToDB, int previousSlot) {
    if (!holder || !property) return;
    const auto* slotDefinition = SlotOf(slot);
    const auto* type = property->Definition();
    if (!slotDefinition || !type) {
        if (!type) Log::Warning("Item type {} is not in the game data: not equipped", property->Prototype);
        return;
    }
    // An item tied to another character cannot be worn, but it may go into a battle slot.
    if (!slotDefinition->IsBattleSlot && property->Character && *property->Character != holder->OwnerCharacter) return;
    auto character = CharacterOf(holder->OwnerAccount, holder->OwnerCharacter);
    // A slot holds at most one full stack and the rest goes back as a grant: 25 pieces with a
    // stack size of 10 keep 10 and leave 15. The inner max keeps the upper bound at 1 or more, as
    // std::clamp needs when StackSize is 0. An amount of 0 gives an excess of -1, which grants
    // nothing.
    const int keep = std::clamp(property->Amount, 1, std::max(1, type->StackSize));
    const int excess = property->Amount - keep;
    const int owner = holder->OwnerCharacter;
    if (!saveToDB) {
        // Loading: the stored equipment as it is, stacks included.
        if (character) PutOn(*character, *property, slot, true);
        property->Slot = slot;
        property->Character = owner;
        holder->OnChangeItem.Invoke(property);
        QueuePower(owner);
        return;
    }
    auto op = Models::Settlement::Begin("Equip", character, holder);
    // The slot change and the grant of the excess are reserved together. If the grant fails the
    // whole operation is abandoned, so the pieces cut from the stack are not lost.
    const bool reserved = op->Change(property, [slot, owner, keep](Models::Property& p) {
        p.Slot = slot;
        p.Character = owner;
        p.Amount = std::min(p.Amount, keep);
    }) && (excess <= 0 || op->Grant(property->Prototype, excess));
    if (!reserved) return op->Abandon();
    // Not stored here, because PutOn stores the character after adding the new effects when the
    // new slot is not a battle slot. That way one store covers both steps.
    if (character && previousSlot > 0) TakeOff(*character, *property, previousSlot, false);
    if (character) PutOn(*character, *property, slot, true);
    // A pending settlement should not keep a character alive after it signs out; with the
    // character gone there are no attributes left to put right.
    std::weak_ptr<Entites::Character> weakCharacter = character;
    op->OnUndone([this, weakCharacter, property, slot, previousSlot] {
        auto c = weakCharacter.lock();
        if (!c) return;
        // Mirrors the two steps above in reverse. TakeOff stores only when no PutOn follows it, so
        // the character is not stored halfway through.
        TakeOff(*c, *property, slot, previousSlot == 0);
        if (previousSlot > 0) PutOn(*c, *property, previousSlot, true);
    });
    op->OnSettled([owner] { QueuePower(owner); });
    op->Run();
}

void Properties::UnequipItem(const Holder& holder, int slot, bool saveToDb) {
    if (!holder) return;
    // The character is matched as well as the slot, since the holder can contain items worn by the
    // account's other characters.
    auto item = holder->Find([&](const Models::Property& p) {
        return p.Slot == slot && p.Character && *p.Character == holder->OwnerCharacter;
    });
    if (!item || item->Busy > 0) return;
    auto character = CharacterOf(holder->OwnerAccount, holder->OwnerCharacter);
    const auto* type = item->Definition();
    // Only battle consumables join a stack in the bag. The sum for that check is made in 64 bits,
    // so 2147483647 plus 1 is tested as 2147483648 instead of wrapping round.
    auto bag = holder->BagStack(item->Prototype);
    // A stack that would leave the 32-bit count stays apart in the bag.
    const bool merge = type && type->Itemtype == "battleConsumables" && bag &&
                       Numeric::FitsAmount(std::int64_t{bag->Amount} + item->Amount);
    // The unsaved path opens no settlement, so there is nothing to undo later, and it queues no
    // power recalculation.
    if (!saveToDb) {
        if (character) TakeOff(*character, *item, slot, false);
        if (merge) {
            // Without saving only the event: neither item moves.
            holder->OnChangeItem.Invoke(bag);
            return;
        }
        item->Slot = 0;
        holder->OnChangeItem.Invoke(item);
        return;
    }
    auto op = Models::Settlement::Begin("Unequip", character, holder);
    const int owner = holder->OwnerCharacter;
    // Merging gives up the worn stack and raises the bag stack in one settlement, so the pieces
    // are neither lost nor counted twice. Otherwise the item itself moves to slot 0.
    bool reserved = merge ? op->Take(item, item->Amount) &&
                                op->Change(bag, [n = item->Amount](Models::Property& p) { p.Amount += n; })
                          : op->Change(item, [](Models::Property& p) { p.Slot = 0; });
    if (!reserved) return op->Abandon();
    // The effects go at once, before the store is confirmed; the undo callback puts them back if
    // it fails.
    if (character) TakeOff(*character, *item, slot, true);
    std::weak_ptr<Entites::Character> weakCharacter = character;
    op->OnUndone([this, weakCharacter, item, slot] {
        if (auto c = weakCharacter.lock()) PutOn(*c, *item, slot, true);
    });
    op->OnSettled([owner] { QueuePower(owner); });
    op->Run();
}

// ---- removing and selling ----

void Properties::RemoveItem(int accountId, int characterId, int index, int amount) {
    auto holder = GetHolder(accountId, characterId);
    auto item = holder ? holder->GetProperty(index) : nullptr;
    if (!item) {
        Log::Info("RemoveItem: item == null");
        return;
    }
    // An item reserved by an unfinished operation is left for that operation to settle.
    if (item->Busy > 0) return;
    holder->RemoveProperty(item, amount);
}

// Finds the item by its type instead of its index, for callers that do not know which stack they
// want to reduce.
void Properties::RemoveItemP(int accountId, int characterId, int prototype, int amount) {
    auto holder = GetHolder(accountId, characterId);
    auto item = holder ? holder->GetPropertyP(prototype) : nullptr;
    if (!item) {
        Log::Info("RemoveItem: item == null. char = {}proto: {}", characterId, prototype);
        return;
    }
    holder->RemoveProperty(item, amount);
}

int Properties::SellingGold(const Models::Property& item) {
    const auto* type = item.Definition();
    // A type that is unknown or has no selling price sells for a base of 100.
    const int price = type && type->SellingPrice != 0 ? type->SellingPrice : 100;
    // The enchant level adds its square in percent, and the result is rounded up. A price of 250
    // at level 3 gives 250 * 109 / 100 = 272.5, so 273 gold; level 10 doubles the price.
    const float gold = static_cast<float>(price) * static_cast<float>(item.Shank * item.Shank + 100) / 100.0f;
    return static_cast<int>(std::ceil(gold));
}

void Properties::BreakItemGold(int accountId, int characterId, int index, bool sendBack,
                               const Net::ConnectionPtr& sender) {
    auto holder = GetHolder(accountId, characterId);
    auto item = holder ? holder->GetProperty(index) : nullptr;
    // Only bag items are sold: a worn item's effect would stay on the character.
    if (!item || item->Slot != 0) return;
    // Worked out before the item is reserved and captured by value below, so the message shows the
    // same amount that was paid.
    const int gold = SellingGold(*item);
    auto op = Models::Settlement::Begin("Break", CharacterOf(accountId, characterId), holder);
    // Sells one piece of the stack. The piece and the gold share one settlement, so neither
    // changes without the other.
    if (!op->Take(item, 1) || !op->Give(gold, 0)) return op->Abandon();
    std::weak_ptr<Net::Connection> to = sender;
    // The client hears of the gold only after the sale has settled, so an undone sale shows
    // nothing.
    if (sendBack)
        op->OnSettled([to, gold] {
            ViewStonesEvent event;
            // Gold travels in the same event as stones, told apart by this identifier.
            event.stoneItemIdentifier = ::Definitions::ItemType::Gold;
            event.stones = gold;
            Characters::Send(to.lock(), event);
        });
    op->Run();
}

}  // namespace Managers

// The forge (enchanting and forge upgrades) and synthesis: both act on the
// character's active holder and are settled all or nothing.

#include "core/app.h"
#include "core/app_controller.h"
#include "core/characters.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/players.h"
#include "economy/messages/forge.h"
#include "economy/power.h"
#include "economy/properties.h"
#include "economy/settlement.h"
#include "economy/statistics.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/random/random.h"

#include <algorithm>

namespace Managers {

namespace {

constexpr int SynthesisMaterial = 404;
constexpr int EmpowerSphere = 405;
constexpr int EnchantSphere = 406;

// A level without a row of its own falls back to the last row, so with rows 1 to 10 level 12 uses
// row 10. Null comes back only when the table is empty.
const ::Definitions::Shank* ShankRow(const Models::DefinitionsHolder& document, int level) {
    for (const auto& row : document.Shanks)
        if (row.Level == level) return &row;
    return document.Shanks.empty() ? nullptr : &document.Shanks.back();
}

}  // namespace

// A type with ForgeUpgradable set trades one piece for a drawn outcome; other types have their
// Shank level changed. Either way the cost, the item's change and the gain go into one settlement.
// A return of 0 before Run means nothing was started, and then is not called. When it is called,
// it is from OnSettled.
int Properties::ShankItem(int accountId, int characterId, int index, int& item, int& amount,
                          std::function<void(int result, int item, int amount)> then) {
    auto holder = GetHolder(accountId, characterId);
    auto property = holder ? holder->GetProperty(index) : nullptr;
    const auto* document = App::Definitions();
    const auto* type = property ? property->Definition() : nullptr;
    if (!property || !type || !document || property->Busy > 0) return 0;
    auto character = CharacterOf(accountId, characterId);
    auto op = Models::Settlement::Begin("Shank", character, holder);
    if (!op->Pay(type->ForgeUpgradeCost, 0)) {
        op->Abandon();
        return 0;
    }
    int result = 0;
    const int slot = property->Slot;
    bool lastPiece = false;
    // An equipped item's effect follows its changes: off before, on after.
    std::shared_ptr<Models::Property> after;
    if (type->ForgeUpgradable) {
        // The result is 3 whichever outcome is drawn, and also when none is: the cost is then
        // still paid, and item and amount keep the caller's values.
        result = 3;
        const auto* outcome = type->ForgeOutcome(Random::Shared().Range(0, 100));
        if (outcome) {
            item = outcome->Target;
            amount = outcome->Amount;
            bool reserved = true;
            if (outcome->Target == property->Prototype) {
                // The outcome is the same prototype, so the piece used and the pieces gained meet
                // on one row: 5 pieces with an outcome of 3 become 5 + 3 - 1 = 7.
                reserved = op->Change(property, [n = outcome->Amount](Models::Property& p) { p.Amount += n - 1; });
            } else {
                // Read before Take, since taking the piece changes what this compares.
                lastPiece = property->Amount == 1;
                // A Gold outcome is given as money, any other as an item. The && keeps the gain
                // from being reserved when the piece could not be taken.
                reserved = op->Take(property, 1) &&
                           (outcome->Target == ::Definitions::ItemType::Gold ? op->Give(outcome->Amount, 0)
                                                                           : op->Grant(outcome->Target, outcome->Amount));
                // Only the last piece leaves the slot; a worn stack with pieces left stays on.
                if (reserved && lastPiece && slot > 0 && character) TakeOff(*character, *property, slot, true);
            }
            if (!reserved) {
                op->Abandon();
                item = amount = -1;
                return 0;
            }
        }
    } else {
        // The row is that of the level aimed at: an item at level 4 is tried against row 5.
        const auto* row = ShankRow(*document, property->Shank + 1);
        if (!row) {
            op->Abandon();
            return 0;
        }
        auto& random = Random::Shared();
        // The first roll decides success against the row's Chance; the second is handed to Step,
        // which turns both into the change of level.
        const float p = random.Range(0.0f, 1.0f);
        const float q = random.Range(0.0f, 1.0f);
        result = document->ShankChances.Step(p < row->Chance, q);
        // The level stops at 0 but the result does not: a change of -2 on an item at level 1
        // stores 0 and still reports -2.
        const int level = std::max(0, property->Shank + result);
        // Has to come before the change, while the item still has the level its effect was put on
        // with.
        if (slot > 0 && character) TakeOff(*character, *property, slot, false);
        if (!op->Change(property, [level](Models::Property& i) { i.Shank = level; })) {
            // The change was refused, so the effect taken off just above goes back on at the old
            // level.
            if (slot > 0 && character) PutOn(*character, *property, slot, true);
            op->Abandon();
            return 0;
        }
        if (slot > 0 && character) {
            PutOn(*character, *property, slot, true);
            // Keeps a copy at the new level. An undo needs it to take off the effect of that
            // level, while property itself serves to put the old one on.
            after = std::make_shared<Models::Property>(*property);
        }
    }
    std::weak_ptr<Entites::Character> weakCharacter = character;
    // Reverses what was done to the worn item. After a level change from 4 to 5, the copy at 5
    // comes off and the item goes back on; after a last piece was used, it is only put on. An item
    // that was not worn, or a character that is gone, needs nothing.
    op->OnUndone([this, weakCharacter, property, slot, after, lastPiece] {
        auto c = weakCharacter.lock();
        if (!c || slot <= 0) return;
        if (after) TakeOff(*c, *after, slot, false);
        if (after || lastPiece) PutOn(*c, *property, slot, true);
    });
    // item and amount are references to the caller's variables, which may be gone when the
    // callback runs, so their values are copied.
    const int outItem = item, outAmount = amount;
    op->OnSettled([accountId, lastPiece, result, outItem, outAmount, then = std::move(then)] {
        if (lastPiece) {
            auto* players = App::Manager<Players>();
            BlacksmithResetEvent reset;
            Characters::Send(players ? players->GetConnectionByAccID(accountId) : nullptr, reset);
        }
        if (then) then(result, outItem, outAmount);
    });
    op->Run();
    return result;
}

// Merges one piece each of two items into a new item of the first one's prototype. The price is
// paid in pieces of SynthesisMaterial, and the spheres are optional extras. A request that fails a
// check ends without an answer.
void Properties::MakeSintez(const Net::ConnectionPtr& sender, int index1, int index2, bool useEmp, bool useShank) {
    auto* players = App::Manager<Players>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    auto character = account ? account->CurrentCharacter() : nullptr;
    auto holder = character ? GetHolder(account->ID, character->ID) : nullptr;
    // The same item twice would be paid and taken twice.
    if (!holder || index1 == index2) return;
    const int owner = character->ID;
    // An item with no character set does not count as owned, nor does one of another character.
    const auto mine = [owner](const Models::Property& p) { return p.Character && *p.Character == owner; };
    auto first = holder->Find([&](const Models::Property& p) { return p.Index == index1 && mine(p); });
    auto second = holder->Find([&](const Models::Property& p) { return p.Index == index2 && mine(p); });
    const auto* firstType = first ? first->Definition() : nullptr;
    const auto* secondType = second ? second->Definition() : nullptr;
    if (!firstType || !secondType) return;
    const int price = firstType->SynthesisCost + secondType->SynthesisCost;
    const auto firstOf = [&](int prototype) {
        return holder->Find([&](const Models::Property& p) { return p.Prototype == prototype && mine(p); });
    };
    auto material = firstOf(SynthesisMaterial);
    // The whole price must be in the one stack found: costs of 2 and 3 need a stack of at least 5.
    if (price > 0 && (!material || material->Amount < price)) return;

    auto op = Models::Settlement::Begin("MakeSintez", character, holder);
    bool reserved = true;
    bool empower = false, enchant = false;
    // A sphere that was asked for but is missing or cannot be taken does not stop the synthesis;
    // its effect is just left out.
    if (useEmp)
        if (auto sphere = firstOf(EmpowerSphere); sphere && op->Take(sphere, 1)) empower = true;
    if (useShank)
        if (auto sphere = firstOf(EnchantSphere); sphere && op->Take(sphere, 1)) enchant = true;
    if (price > 0) reserved = op->Take(material, price);
    // The new item carries the bonuses of both, the first item's in front: {1, 2} and {3} give {1,
    // 2, 3}.
    std::vector<int> overrides = first->Bonuses;
    overrides.insert(overrides.end(), second->Bonuses.begin(), second->Bonuses.end());
    // The enchant sphere keeps the better of the two levels.
    const int shank = enchant ? std::max(first->Shank, second->Shank) : first->Shank;
    std::weak_ptr<Net::Connection> to = sender;
    // Slots and last pieces are noted before the takes below, because both the slot handling and
    // the undo depend on the state before them.
    const int firstSlot = first->Slot, secondSlot = second->Slot;
    const bool firstGone = first->Amount == 1, secondGone = second->Amount == 1;
    // The chain stops at the first refusal, so the new item is granted only when the material and
    // both pieces were reserved.
    reserved = reserved && op->Take(first, 1) && op->Take(second, 1) &&
               op->Grant(first->Prototype, 1, shank, &overrides, empower, [to](const Item& made) {
                   MakeSintezEvent event;
                   event.prop = made;
                   Characters::Send(to.lock(), event);
               });
    if (!reserved) return op->Abandon();
    // A used-up worn item leaves its slot first.
    if (firstGone && firstSlot > 0) TakeOff(*character, *first, firstSlot, true);
    if (secondGone && secondSlot > 0) TakeOff(*character, *second, secondSlot, true);
    std::weak_ptr<Entites::Character> weakCharacter = character;
    // Uses the same conditions as the two TakeOff calls above, so that exactly the items taken off
    // are put on again.
    op->OnUndone([this, weakCharacter, first, second, firstSlot, secondSlot, firstGone, secondGone] {
        auto c = weakCharacter.lock();
        if (!c) return;
        if (firstGone && firstSlot > 0) PutOn(*c, *first, firstSlot, true);
        if (secondGone && secondSlot > 0) PutOn(*c, *second, secondSlot, true);
    });
    op->OnSettled([owner] {
        if (auto* power = App::Manager<Power>()) power->QueueCharacterRecalculate(owner);
    });
    op->Run();
}

}  // namespace Managers

// Runs the upgrade for the sender's current character. The return value is ignored because the
// reply goes out from the callback, once the operation has settled. The -1 values tell the client
// that no item came out, as with a change of level.
void ShankItemCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    auto character = account ? account->CurrentCharacter() : nullptr;
    auto* inventories = App::Manager<Managers::Properties>();
    if (!character || !inventories) return;
    int item = -1, amount = -1;
    const int accountId = account->ID, characterId = character->ID;
    std::weak_ptr<Net::Connection> to = sender;
    inventories->ShankItem(accountId, characterId, Index, item, amount,
                           [accountId, characterId, to](int result, int outItem, int outAmount) {
                               if (result == 0) return;
                               // Forge upgrades count as successes too, since their result is 3; a
                               // lost level does not, but it still leads to a recalculation and a
                               // response.
                               if (result > 0)
                                   if (auto* statistics = App::Manager<Managers::Statistics>())
                                       statistics->IncrementStatistic(accountId, characterId, "totalSuccessedShanks", 1);
                               if (auto* power = App::Manager<Managers::Power>())
                                   power->QueueCharacterRecalculate(characterId);
                               ShankResponseEvent event;
                               event.Responce = static_cast<std::int16_t>(result);
                               event.item = outItem;
                               event.amount = outAmount;
                               Managers::Characters::Send(to.lock(), event);
                           });
}

void MakeSintezCommand::Execute(const Net::ConnectionPtr& sender) {
    if (auto* inventories = App::Manager<Managers::Properties>())
        inventories->MakeSintez(sender, Index1, Index2, useEmp, useShank);
}

/*
 * Counts down a timer per queued character and, when it runs out, sums class, character and worn
 * item attributes into the character's power. The result goes to the statistics, the live
 * character, the database and the ratings, and last to the character's own client. A source that
 * cannot be found counts as zeros, so the sum is still made from the rest.
 */
#include "economy/power.h"

#include "core/app.h"
#include "core/characters.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/messages/progression.h"
#include "core/models/character.h"
#include "core/players.h"
#include "economy/models/properties_holder.h"
#include "economy/properties.h"
#include "economy/ratings.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "persistence/definitions/characters.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"

#include <vector>

namespace Managers {

using Code = ::Definitions::AttributeCode;

void Power::Uninit() { Timers.clear(); }

void Power::Tick(float deltaTime) {
    // The IDs are copied first because a recalculation erases its entry from Timers, which would
    // break a loop running over the map itself.
    std::vector<int> ids;
    ids.reserve(Timers.size());
    for (const auto& entry : Timers) ids.push_back(entry.first);
    for (int id : ids) {
        // The pass ends at the first character no longer queued: a
        // recalculation earlier in the pass may have taken it out.
        auto it = Timers.find(id);
        if (it == Timers.end()) return;
        it->second -= deltaTime;
        // The timer must fall below zero, not just reach it: with ticks of 0.25 the fourth brings
        // 1.0 to 0 and the fifth recalculates.
        if (it->second < 0) RecalculateCharacter(id);
    }
}

Power::Triple Power::CalcBase(int characterId) {
    auto* players = App::Manager<Players>();
    auto record = players ? players->GetCharacter(characterId) : nullptr;
    Log::Info("POWER MANAGER: {}", characterId);
    if (!record) {
        Log::Info("POWER DEBUG base:  not in players");
        return {0, 0, 0};
    }
    Log::Info("POWER MANAGER: {}", record->Name);
    const auto* document = App::Definitions();
    const auto* definition =
        document ? document->Classes.Find([&](const auto& c) { return c.Key == record->CharacterClass; }) : nullptr;
    // An unknown class gives zeros, so the character's own points and items still count.
    if (!definition) return {0, 0, 0};
    return {definition->Strength, definition->Intelligence, definition->Constitution};
}

Power::Triple Power::CalcCharacter(int characterId) {
    auto* players = App::Manager<Players>();
    auto record = players ? players->GetCharacter(characterId) : nullptr;
    if (!record) {
        Log::Info("POWER DEBUG character:  not in players");
        return {0, 0, 0};
    }
    return {record->Strength, record->Intelligence, record->Constitution};
}

Power::Triple Power::CalcItems(int characterId) {
    auto* inventories = App::Manager<Properties>();
    auto holder = inventories ? inventories->GetHolderByCharacter(characterId) : nullptr;
    if (!holder) {
        Log::Info("POWER DEBUG props: {} have not prop holder", characterId);
        return {0, 0, 0};
    }
    int strength = 0, intelligence = 0, constitution = 0;
    for (const auto& item : holder->properties) {
        // Slot 0 is the bag; only items in a slot add to power.
        if (!item || item->Slot <= 0) continue;
        strength += item->GetActualStrength();
        intelligence += item->GetActualIntelligence();
        constitution += item->GetActualConstitution();
    }
    return {strength, intelligence, constitution};
}

void Power::RecalculateCharacter(int characterId) {
    const auto base = CalcBase(characterId);
    const auto own = CalcCharacter(characterId);
    const auto items = CalcItems(characterId);
    // For example, a base of (10, 5, 8), own points of (2, 0, 1) and items of (4, 1, 0) give (16,
    // 6, 9) and a power of 31.
    const Triple amount{std::get<0>(base) + std::get<0>(own) + std::get<0>(items),
                        std::get<1>(base) + std::get<1>(own) + std::get<1>(items),
                        std::get<2>(base) + std::get<2>(own) + std::get<2>(items)};
    const int power = std::get<0>(amount) + std::get<1>(amount) + std::get<2>(amount);
    // Taken off the queue before the character is looked up. Left in, a character that has signed
    // out would be recalculated on every later tick.
    Timers.erase(characterId);
    auto* players = App::Manager<Players>();
    const int accountId = players ? players->GetAccountByCharacter(characterId) : -1;
    // A missing player manager also gives -1, so players is not null where it is used here.
    auto account = accountId < 0 ? nullptr : players->GetAccount(accountId);
    auto character = account ? account->CurrentCharacter() : nullptr;
    if (!character) return;
    if (auto* statistics = App::Manager<Statistics>()) {
        // The best value and the current one are kept apart, because the current power drops when
        // items come off.
        statistics->BestStatictic(accountId, characterId, "maxCombatPower", power);
        statistics->SetStatistic(accountId, characterId, "currentCombatPower", power);
    }
    auto record = character->GetModel();
    record->Power = power;
    character->Set(Code::Power, power);
    // The plain codes carry the full totals and the underscored ones only the share from items,
    // the same split that Properties::IncrementAttributes keeps when an item is put on or taken
    // off.
    character->Set(Code::Strength, std::get<0>(amount));
    character->Set(Code::Intelligence, std::get<1>(amount));
    character->Set(Code::Constitution, std::get<2>(amount));
    character->Set(Code::_strength, std::get<0>(items));
    character->Set(Code::_intelligence, std::get<1>(items));
    character->Set(Code::_constitution, std::get<2>(items));
    if (auto* db = App::Manager<Database>()) db->SetCharacter(*character->GetModel());
    if (auto* ratings = App::Manager<Ratings>()) ratings->Set(characterId, RatingType::Strength, power);
    NotifySelf(characterId, amount, items);
}

void Power::NotifySelf(int characterId, const Triple& amount, const Triple& items) {
    auto* players = App::Manager<Players>();
    auto connection = players ? players->GetConnectionByCharID(characterId) : nullptr;
    // Without a connection only the message is dropped; the totals have been written by now.
    if (!connection) return;
    CharacterPowerChanged event;
    event.Who = characterId;
    event.Amount = {std::get<0>(amount), std::get<1>(amount), std::get<2>(amount)};
    event.FromItems = {std::get<0>(items), std::get<1>(items), std::get<2>(items)};
    Characters::Send(connection, event);
}

}  // namespace Managers

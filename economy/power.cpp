#include "economy/power.h"

#include "core/app.h"
#include "persistence/database.h"
#include "core/characters.h"
#include "core/entities/account.h"
#include "core/messages/progression.h"
#include "core/players.h"

#include <vector>

namespace Managers {

using Code = ::Definitions::AttributeCode;

void Power::Uninit() { timers.clear(); }

void Power::Tick(float deltaTime) {
    std::vector<int> due;
    for (auto& [id, left] : timers) {
        left -= deltaTime;
        if (left <= 0) due.push_back(id);
    }
    for (int id : due) {
        timers.erase(id);
        Recalculate(id);
    }
}

void Power::Recalculate(int characterId) {
    auto* players = App::Manager<Players>();
    if (!players) return;
    int accountId = players->GetAccountByCharacter(characterId);
    auto account = accountId < 0 ? nullptr : players->GetAccount(accountId);
    auto character = account ? account->CurrentCharacter() : nullptr;
    if (!character || character->ID != characterId) return;
    auto& ch = *character;
    ch.Set(Code::Power, ch.Attribute(Code::Strength, true) + ch.Attribute(Code::Intelligence, true) +
                            ch.Attribute(Code::Constitution, true));
    if (auto* db = App::Manager<Database>()) db->SetCharacter(*ch.GetModel());
    CharacterPowerChanged event;
    event.Who = characterId;
    event.Amount = {ch.Attribute(Code::Strength), ch.Attribute(Code::Intelligence), ch.Attribute(Code::Constitution)};
    event.FromItems = {ch.Attribute(Code::_strength), ch.Attribute(Code::_intelligence),
                       ch.Attribute(Code::_constitution)};
    Characters::Send(players->GetConnectionByAccID(accountId), event);
}

}  // namespace Managers

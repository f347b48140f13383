#include "pve/pve.h"

#include "battle/battles.h"
#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "pve/models/room_interactable_object.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/players.h"
#include "persistence/requests.h"
#include "platform/log/log.h"

#include <algorithm>

namespace Managers {

namespace {

auto Of(int acc, int chr) {
    return [acc, chr](const PvE::Holder& h) { return h && h->Account == acc && h->Character == chr; };
}

// Moves the holder of the pair, when there is one, from one list to the other.
void Move(std::vector<PvE::Holder>& from, std::vector<PvE::Holder>& to, int acc, int chr) {
    auto found = std::find_if(from.begin(), from.end(), Of(acc, chr));
    if (found == from.end()) return;
    to.push_back(*found);
    from.erase(found);
}

bool Connected(int accountId) {
    auto* players = App::Manager<Players>();
    auto player = players ? players->GetPlayer(accountId) : nullptr;
    return player && player->Connection;
}

}  // namespace

bool PvE::HasActiveTrigger(int ownerCharacterId, ::BattleTriggerType type) const {
    for (const auto& level : levels) {
        if (!level || !level->Owner || !level->CurrentRoom) continue;
        auto current = level->Owner->CurrentCharacter();
        if (!current || current->ID != ownerCharacterId) continue;
        for (const auto& trigger : level->CurrentRoom->Triggers)
            if (trigger && !trigger->Unactive && trigger->Definition.Type == type && trigger->Definition.Amount != 0)
                return true;
    }
    return false;
}

void PvE::StartBossPvP(const Managers::Battles::BattleGroup& bg, int lvl) {
    Log::Info("Boss run of level {} for {} members: boss runs are not built yet", lvl, bg.Members.size());
}

void PvE::Uninit() {
    holders.clear();
    levels.clear();
    awaitingHolders.clear();
    curQueryRooms.clear();
}

void PvE::CreateHolder(const std::shared_ptr<Entites::Account>& acc, const std::shared_ptr<Entites::Character>& chr) {
    if (!acc || !chr) return;
    RemoveHolder(acc->ID, chr->ID);
    auto current = acc->CurrentCharacter();
    if (!Connected(acc->ID) || !current) return;
    Models::QuestsResponse body;
    body.ID = current->ID;
    // The answer arrives frames later: the account or character may be gone.
    std::weak_ptr<Entites::Account> weakAcc = acc;
    std::weak_ptr<Entites::Character> weakChr = chr;
    App::Request<Models::QuestsResponse>("pveprogress/get/", &body, [weakAcc, weakChr](Models::QuestsResponse answer) {
        auto acc = weakAcc.lock();
        auto chr = weakChr.lock();
        auto* pve = App::Manager<PvE>();
        if (acc && chr && pve) pve->ResponceHandler(std::move(answer), acc, chr);
    });
}

void PvE::ResponceHandler(Models::QuestsResponse responce, const std::shared_ptr<Entites::Account>& acc,
                          const std::shared_ptr<Entites::Character>&) {
    auto current = acc ? acc->CurrentCharacter() : nullptr;
    if (!current || !Connected(acc->ID)) return;
    auto holder = std::make_shared<Models::QuestsHolder>();
    holder->Account = acc->ID;
    holder->Character = current->ID;
    holder->Locations = std::move(responce.Locations);
    // Two answers in flight for one pair must not leave two holders.
    std::erase_if(holders, Of(holder->Account, holder->Character));
    holders.push_back(holder);
}

void PvE::SaveHolder(const std::shared_ptr<Entites::Account>& acc, const std::shared_ptr<Entites::Character>& chr) {
    if (!acc || !chr) return;
    auto found = std::find_if(holders.begin(), holders.end(), Of(acc->ID, chr->ID));
    auto current = acc->CurrentCharacter();
    if (found == holders.end() || !current) return;
    Models::QuestsResponse body;
    body.ID = current->ID;
    body.Locations = (*found)->Locations;
    App::Request<std::string>("pveprogress/set/", &body, std::function<void(std::string)>());
}

void PvE::StoreHolder(int accId, int chId) { Move(holders, awaitingHolders, accId, chId); }

void PvE::RestoreHolder(int accId, int chId, const Net::ConnectionPtr&) {
    if (auto* battles = App::Manager<Battles>()) {
        auto proxies = std::count_if(battles->Proxies.begin(), battles->Proxies.end(), [accId](const auto& p) {
            return p && p->Account && p->Account->ID == accId;
        });
        if (proxies > 1) Log::Info("DEBUG RECONNECT: error!!!! has more then 1 proxies");
    }
    Move(awaitingHolders, holders, accId, chId);
}

void PvE::RemoveHolder(int acc, int chr) {
    auto found = std::find_if(holders.begin(), holders.end(), Of(acc, chr));
    if (found != holders.end()) holders.erase(found);
}

void PvE::RemoveAccountHolders(int acc) {
    auto ofAccount = [acc](const Holder& h) { return h && h->Account == acc; };
    std::erase_if(holders, ofAccount);
    std::erase_if(awaitingHolders, ofAccount);
}

void PvE::HandleClearLevel(const Net::ConnectionPtr&, const std::shared_ptr<Entites::Account>& acc) {
    if (!acc) return;
    using Member = std::shared_ptr<Entites::Account> MapLevelProgress::*;
    std::shared_ptr<MapLevelProgress> run;
    for (Member member : {&MapLevelProgress::Owner, &MapLevelProgress::Acc1, &MapLevelProgress::Acc2}) {
        auto found = std::find_if(levels.begin(), levels.end(), [&](const auto& level) {
            return level && level.get()->*member && (level.get()->*member)->ID == acc->ID;
        });
        if (found != levels.end()) {
            run = *found;
            break;
        }
    }
    if (!run) return;
    // Forcing the deaths of the run's units, which ends it as lost, comes
    // with the units; the account's proxies go now.
    if (auto* battles = App::Manager<Battles>())
        std::erase_if(battles->Proxies,
                      [&](const auto& p) { return p && p->Account && p->Account->Name == acc->Name; });
}

bool PvE::InLevelRun(int accountId) const { return LevelOf(accountId) != nullptr; }

std::shared_ptr<PvE::MapLevelProgress> PvE::LevelOf(int accountId) const {
    for (const auto& level : levels) {
        if (!level) continue;
        for (const auto* account : {&level->Owner, &level->Acc1, &level->Acc2})
            if (*account && (*account)->ID == accountId) return level;
    }
    return nullptr;
}

const PvE::Rooms* PvE::GetCurrentRoom(const Models::Battle& battle) const {
    for (const auto& level : levels) {
        if (!level || !level->CurrentRoom) continue;
        auto fought = level->CurrentRoom->Battle.lock();
        if (fought && fought->ID == battle.ID) return &level->rooms;
    }
    return nullptr;
}

}  // namespace Managers

namespace Models {

void RoomInteractableObject::Interact(const Definitions::RoomObject& object,
                                      const std::shared_ptr<Entites::Unit>& avatar,
                                      const std::shared_ptr<Entites::Unit>&, int skill) {
    Log::Info("Room object {} used by unit {} with skill {}", object.Name, avatar ? avatar->ID : 0, skill);
}

}  // namespace Models

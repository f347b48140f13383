/*
 * Serves battle-pass progress and pays out its steps. A holder is made on first use and filled by
 * a request to the back end, whose answer is also pushed to the player. A claim goes from the
 * command through the manager to the holder, which checks the step and runs a settlement that
 * joins the reward with the stored claimed flag. The flag in memory is raised before the
 * settlement runs and lowered again if it is undone.
 */
#include "economy/battlepass.h"

#include "core/app.h"
#include "core/characters.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/players.h"
#include "economy/journal.h"
#include "economy/messages/battlepass.h"
#include "economy/owner.h"
#include "economy/settlement.h"
#include "economy/vip.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/models/economy_requests.h"
#include "persistence/requests.h"
#include "platform/log/log.h"

#include <algorithm>

namespace Managers {

// Both ids have to match, so an account that switches characters gets a separate holder for each.
Battlepass::Holder Battlepass::GetHolder(const std::shared_ptr<Entites::Account>& acc) {
    auto character = acc ? acc->CurrentCharacter() : nullptr;
    if (!character) return nullptr;
    for (const auto& h : holders)
        if (h->OwnerAccount == acc->ID && h->OwnerCharacter == character->ID) return h;
    return CreateHolder(acc);
}

// Does not look for an existing holder; GetHolder does that first, and a direct call could add a
// duplicate.
Battlepass::Holder Battlepass::CreateHolder(const std::shared_ptr<Entites::Account>& acc) {
    auto character = acc ? acc->CurrentCharacter() : nullptr;
    if (!character) return nullptr;
    auto holder = std::make_shared<Models::BattlepassHolder>();
    holder->OwnerAccount = acc->ID;
    holder->OwnerCharacter = character->ID;
    holders.push_back(holder);
    Models::BattlepassHolder::FetchProgress(holder);
    return holder;
}

// Claims for the account's current character, whichever that is at the time of the call.
void Battlepass::CheckLevel(int acc, int LevelID) {
    auto* players = App::Manager<Players>();
    auto account = players ? players->GetAccount(acc) : nullptr;
    auto character = account ? account->CurrentCharacter() : nullptr;
    if (!character) return;
    if (auto holder = GetHolder(account)) holder->CheckLevel(character->ID, LevelID);
}

}  // namespace Managers

namespace Models {

// Takes the shared pointer because the callback needs a weak one: a holder dropped before the
// answer arrives is neither kept alive nor written to.
void BattlepassHolder::FetchProgress(const std::shared_ptr<BattlepassHolder>& holder) {
    BattlePassRequest request;
    request.Character_id = holder->OwnerCharacter;
    std::weak_ptr<BattlepassHolder> weak = holder;
    App::Request<BattlePassResponse<Duo>>(
        "/character/battlepass_get", &request,
        std::function<void(BattlePassResponse<Duo>)>([weak](BattlePassResponse<Duo> answer) {
            auto self = weak.lock();
            if (!self) return;
            // The whole list is replaced, so the back end's flags win over those in memory.
            self->Progress = answer.data;
            auto* players = App::Manager<Managers::Players>();
            if (auto to = players ? players->GetConnectionByAccID(self->OwnerAccount) : nullptr) {
                ReceiveBattlepassProgressEvent event;
                event.Progress = answer.data;
                Managers::Characters::Send(to, event);
            }
        }));
}

// The level has to be in Progress, so a claim made before the fetch is answered is refused. A
// raised flag refuses a repeat.
void BattlepassHolder::CheckLevel(int characterID, int levelID) {
    auto row = std::find_if(Progress.begin(), Progress.end(), [levelID](const Duo& d) { return d.LevelId == levelID; });
    if (row == Progress.end() || row->value || characterID != OwnerCharacter) return;
    const auto* document = App::Definitions();
    // Levels count from 1 and the table from 0: with 30 rows, levels 1 to 30 pass and level 1
    // reads index 0. The check comes before the subtraction, so the index cannot wrap round.
    if (!document || levelID < 1 || static_cast<std::size_t>(levelID) > document->GloryLevels.size()) return;
    const auto& step = document->GloryLevels[static_cast<std::size_t>(levelID - 1)];
    auto owner = Economy::OwnerOf(OwnerAccount);
    if (!owner.character || owner.character->ID != characterID) return;
    // A step is paid once the glory the track shows has reached it.
    if (owner.character->Attribute(Definitions::AttributeCode::Experience, true) < step.Glory) return;
    auto op = Settlement::Begin("BattlepassClaim", owner.character, owner.holder);
    // The flag is still down here, so a reward that cannot be granted needs no clean-up beyond
    // abandoning the settlement.
    if (!Vip::GrantCode(*op, step.Reward, step.RewardAmount)) return op->Abandon();
    // Raised before Run, so a second claim sent while the first is still being stored stops at the
    // check on row->value.
    row->value = true;
    // Two callbacks go with the record: the first stores the flag and reports done or failed, the
    // second takes it back and reports whether that worked. Both copy the ids, as they can run
    // after this method has returned.
    op->AddRecord([characterID, levelID](std::function<void()> done, std::function<void(const std::string&)> failed) {
        BattlePassCheckRequest request;
        request.Character_id = characterID;
        request.Level_id = levelID;
        App::Request<std::string>("/character/battlepass_set", &request,
                                  std::function<void(std::string)>([done](std::string) { done(); }),
                                  std::function<void(const std::string&)>(failed));
    }, [characterID, levelID](std::function<void(bool)> finished) {
        // The flag may have been stored with its answer lost: cleared there too.
        BattlePassCheckRequest request;
        request.Character_id = characterID;
        request.Level_id = levelID;
        App::Request<std::string>("/character/battlepass_unset", &request,
                                  std::function<void(std::string)>([finished](std::string) { finished(true); }),
                                  std::function<void(const std::string&)>([finished](const std::string&) { finished(false); }));
    }, Managers::Journal::BattlepassStep(characterID, levelID));
    // The flag is looked up again: the holder may be gone meanwhile.
    const int account = OwnerAccount;
    // Finds the flag by account, character and level, because the row iterator would dangle once
    // FetchProgress has replaced the list.
    op->OnUndone([account, characterID, levelID] {
        auto* manager = App::Manager<Managers::Battlepass>();
        if (!manager) return;
        for (auto& h : manager->holders)
            if (h->OwnerAccount == account && h->OwnerCharacter == characterID)
                for (auto& d : h->Progress)
                    if (d.LevelId == levelID) d.value = false;
    });
    op->Run();
}

}  // namespace Models

// ---- messages ----

void RequestBattlepassCommand::Execute(const Net::ConnectionPtr& sender) {
    // For a newly made holder the list can still be empty; the fetched progress then follows as an
    // event of its own from FetchProgress.
    auto owner = Economy::OwnerOf(sender);
    auto* manager = App::Manager<Managers::Battlepass>();
    if (!owner.character || !manager) return;
    auto holder = manager->GetHolder(owner.account);
    if (!holder) return;
    ReceiveBPEvent event;
    event.bh = std::make_shared<Models::BattlePassResponse<Models::Duo>>();
    event.bh->data = holder->Progress;
    Managers::Characters::Send(sender, event);
}

// LevelID comes from the client and is passed on unchecked; the range, glory and repeat checks are
// in BattlepassHolder::CheckLevel.
void SetBattlepassCommand::Execute(const Net::ConnectionPtr& sender) {
    auto owner = Economy::OwnerOf(sender);
    auto* manager = App::Manager<Managers::Battlepass>();
    if (owner.account && manager) manager->CheckLevel(owner.account->ID, LevelID);
}

// Bought map locations, the opened-regions mask the web back end keeps,
// and the story chapters with their one-time rewards.

#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/players.h"
#include "core/server.h"
#include "economy/journal.h"
#include "economy/properties.h"
#include "economy/reward_grant.h"
#include "economy/settlement.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "pve/messages/map.h"
#include "persistence/models/direct_answers.h"
#include "pve/pve.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace Managers {

// Runs a purchase in two steps that settle as one: the payment, and a store of the whole location
// list. The holder's own list changes only in OnSettled, so until then the rest of the game sees
// the location as not bought.
void PvE::UnlockLocation(const Net::ConnectionPtr& sender, const AccountPtr& acc, const CharacterPtr& chr,
                         int location) {
    const auto* definitions = App::Definitions();
    const auto* row = definitions ? definitions->MapLocations.Get(location) : nullptr;
    auto current = acc ? acc->CurrentCharacter() : nullptr;
    // A row with a negative Cost is refused here, so Pay is never asked for a negative amount.
    if (!row || !current || row->Cost < 0) return;
    auto holder = GetQuest(acc, chr);
    // Buying covers the time between the request and its settlement, when HasLocation is still
    // false. Without it a repeated request would be charged a second time.
    if (!holder || holder->HasLocation(row->ID) || holder->Buying == row->ID) return;
    // The charge and the stored location settle together: a location the
    // back end did not store is not paid for.
    auto op = Models::Settlement::Begin("UnlockLocation", current, nullptr);
    // A failed payment leaves before Buying is set, so there is no mark to clear.
    if (!op->Pay(0, row->Cost)) return op->Abandon();
    Models::Location bought;
    bought.ID = row->ID;
    // A copy, with an absent list read as empty. If the holder has 3 and 5 and buys 8, then 3, 5
    // and 8 are sent to the back end while the holder still shows 3 and 5.
    auto stored = holder->Locations.value_or(std::vector<Models::Location>{});
    stored.push_back(bought);
    const int characterId = current->ID;
    // The list without the location, stored back by an undo.
    const auto storeBack = [holder, characterId](std::function<void(bool)> finished) {
        Models::QuestsResponse body;
        body.ID = characterId;
        // Read when the undo runs, not when the purchase began. The bought location is absent
        // because only OnSettled adds it.
        body.Locations = holder->Locations;
        App::Request<std::string>(
            "pveprogress/set/", &body, std::function<void(std::string)>([finished](std::string) { finished(true); }),
            std::function<void(const std::string&)>([finished](const std::string&) { finished(false); }));
    };
    // A store whose answer was lost, or that was made after the undo, may
    // hold the location: the list without it is stored back, and a start
    // after a stop takes it out of the stored list.
    op->AddRecord(
        [stored, characterId](std::function<void()> done, std::function<void(const std::string&)> failed) {
            Models::QuestsResponse body;
            body.ID = characterId;
            body.Locations = stored;
            App::Request<std::string>("pveprogress/set/", &body,
                                      std::function<void(std::string)>([done](std::string) { done(); }),
                                      std::function<void(const std::string&)>(failed));
        },
        storeBack, Managers::Journal::LocationBought(characterId, row->ID));
    // Set before Run, because the two callbacks below clear it; set afterwards, it could stay
    // behind if the operation finished at once.
    holder->Buying = row->ID;
    // A weak handle, so a purchase under way does not keep the connection of a departed player
    // alive.
    std::weak_ptr<Net::Connection> to = sender;
    const int accountId = acc->ID;
    // The map save held back during the purchase goes out now, with the
    // list as it settled.
    const auto savePending = [holder, accountId] {
        // The flag is cleared as it is read, so one held save goes out once. The account is then
        // looked up again by id, since the player may have left in the meantime.
        if (!std::exchange(holder->SaveWanted, false)) return;
        auto* pve = App::Manager<PvE>();
        auto* players = App::Manager<Players>();
        auto account = players ? players->GetAccount(accountId) : nullptr;
        if (pve && account) pve->SaveHolder(account, account->CurrentCharacter());
    };
    op->OnSettled([holder, bought, to, savePending] {
        holder->Buying = 0;
        if (!holder->Locations) holder->Locations.emplace();
        // Checked again because the list may have changed while the purchase was settling; a
        // second entry for the same location must not appear.
        if (!holder->HasLocation(bought.ID)) holder->Locations->push_back(bought);
        // Comes after Buying is cleared and the list is extended, so the held save carries the new
        // location.
        savePending();
        SetMapLocationEvent event;
        event.ID = bought.ID;
        event.loco = std::make_shared<Models::Location>(bought);
        if (auto* server = App::Server()) server->Send(to.lock(), event);
    });
    // The list needs no repair here, as it was never changed; only the mark goes and the held save
    // is sent.
    op->OnUndone([holder, savePending] {
        holder->Buying = 0;
        savePending();
    });
    op->Run();
}

// Asks the back end to open the location and, once it has answered, starts GetRegionsProgress, so
// the mask is read after the opening was handled. The progress in this first answer is only
// logged.
Task PvE::OpenLocation(int location, int account, int character) {
    auto* requests = App::Manager<Requests>();
    Log::Info("FINISH start cou");
    if (!requests) co_return;
    Log::Info("FINISH start cou 2");
    requests->PostForm<LocResponse>(
        "/map/open_location/", {{"character_id", std::to_string(character)}, {"location_id", std::to_string(location)}},
        [account, character](LocResponse answer) {
            Log::Info("FINISH start cou 3");
            Log::Info("MAPOPEN: {}", answer.data ? answer.data->progress : std::string());
            AppController::Run(GetRegionsProgress(account, character));
        });
}

Task PvE::GetRegionsProgress(int account, int character) {
    auto* requests = App::Manager<Requests>();
    if (!requests) co_return;
    requests->PostForm<LocResponse>(
        "/map/get_location_progress/", {{"character_id", std::to_string(character)}},
        [account, character](LocResponse answer) {
            auto* pve = App::Manager<PvE>();
            if (!pve) return;
            // A failed answer leaves the holder's earlier mask in place.
            if (!answer.error.empty() || !answer.data) {
                Log::Error("The regions of character {} were not read: {}", character, answer.error);
                return;
            }
            auto holder = pve->GetQuest(account, character);
            if (!holder) {
                Log::Error("!!!!!!");
                return;
            }
            holder->Mask = answer.data->progress;
            auto* players = App::Manager<Players>();
            auto acc = players ? players->GetAccount(account) : nullptr;
            pve->UpdateMap(acc, acc ? acc->CurrentCharacter() : nullptr, false);
        });
}

// Grants a chapter's reward through a settlement and marks it as taken only when that settles.
// Until then the entry in chapterClaims blocks a second claim, and each way out after it is added
// also removes it.
void PvE::TakeChapterReward(const Net::ConnectionPtr& sender, int chapter) {
    auto* players = App::Manager<Players>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    auto character = account ? account->CurrentCharacter() : nullptr;
    auto* properties = App::Manager<Properties>();
    auto holder = properties && character ? properties->GetHolder(account->ID, character->ID) : nullptr;
    const auto* definitions = App::Definitions();
    auto* db = App::Manager<Database>();
    if (!holder || !definitions || !db) return;
    const auto* row = definitions->MapChapter.Get(chapter);
    if (!row) return;
    // The pair keeps characters apart: one character's pending claim does not block another's for
    // the same chapter.
    const std::pair<int, int> claim{character->ID, chapter};
    // A claim still being granted counts as taken.
    if (std::find(chapterClaims.begin(), chapterClaims.end(), claim) != chapterClaims.end()) return;
    auto overview = db->GetFullChapterAnswer(character->Name, account->ID, character->ID);
    // Stays false when there is no overview or the chapter is not in it. With a GoalAmount of 3,
    // two completed goals keep it closed; three open it if the chapter is available and its reward
    // untaken.
    bool open = false;
    // Paid once the chapter's goal is met: enough of its goal levels won.
    if (overview)
        for (const auto& one : overview->smalls)
            if (one && one->id == chapter)
                open = one->available == 1 && one->takenReward == 0 && one->completedGoals >= row->GoalAmount;
    if (!open) return;
    // Added before anything is granted, because the database shows the reward as untaken until
    // TakeReward has run.
    chapterClaims.push_back(claim);
    std::string name = character->Name;
    // Gold and crystals go to the balances, anything else into the bag.
    auto op = Models::Settlement::Begin("TakeChapterReward", character, holder);
    if (!RewardGrant::Reserve(*op, {{row->RewardItem, row->RewardAmount}}, account->ID, character->ID)) {
        op->Abandon();
        // The callbacks that would erase the claim are not set yet, so it is erased by hand; left
        // in the list, it would block every later try.
        std::erase(chapterClaims, claim);
        return;
    }
    op->OnSettled([name, claim] {
        // The lasting mark is written before the pending claim is dropped, so one of the two
        // covers the reward throughout.
        if (auto* store = App::Manager<Database>()) store->TakeReward(name, claim.second);
        if (auto* pve = App::Manager<PvE>()) std::erase(pve->chapterClaims, claim);
    });
    // TakeReward is not called here, so the chapter can be claimed again.
    op->OnUndone([claim] {
        if (auto* pve = App::Manager<PvE>()) std::erase(pve->chapterClaims, claim);
    });
    op->Run();
}

}  // namespace Managers

namespace {

Managers::PvE::AccountPtr AccountOf(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    return players ? players->GetAccount(sender) : nullptr;
}

}  // namespace

void UnlockLocationCommand::Execute(const Net::ConnectionPtr& sender) {
    auto account = AccountOf(sender);
    auto* pve = App::Manager<Managers::PvE>();
    if (account && pve) pve->UnlockLocation(sender, account, account->CurrentCharacter(), Location);
}

// Sends the same overview that TakeChapterReward tests a claim against, read afresh for each
// request.
void GetFullChapterCommand::Execute(const Net::ConnectionPtr& sender) {
    auto account = AccountOf(sender);
    auto character = account ? account->CurrentCharacter() : nullptr;
    auto* db = App::Manager<Managers::Database>();
    if (!character || !db) return;
    ReceiveFullChapterEvent event;
    event.ans = db->GetFullChapterAnswer(character->Name, account->ID, character->ID);
    if (auto* server = App::Server()) server->Send(sender, event);
}

// Passes only the connection and the chapter; account and character are resolved inside.
void TakeChapterRewardCommand::Execute(const Net::ConnectionPtr& sender) {
    if (auto* pve = App::Manager<Managers::PvE>()) pve->TakeChapterReward(sender, chapter);
}

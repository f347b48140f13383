/*
 * Answers a leaderboard request with a character's neighbours and the leader, and pays out rating
 * rewards. A ratings request passes through nested callbacks: the ratings answer, then the
 * neighbours' equipment, then the leader's equipment, and only the last one sends the event. A
 * reward claim fetches the pending list, marks the reward in the database and then settles the
 * grant; the mark is taken back if the grant is refused or undone. The callbacks carry copies and
 * look managers up again, so they don't depend on the command object still existing.
 */
#include "economy/messages/ratings.h"

#include "client/shell/gui.h"
#include "client/windows/stats_anim_window_controller.h"
#include "core/app.h"
#include "core/characters.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/players.h"
#include "economy/properties.h"
#include "economy/reward_grant.h"
#include "persistence/database.h"
#include "persistence/models/economy_answers.h"
#include "persistence/models/responce.h"
#include "persistence/requests.h"
#include "platform/log/log.h"

#include <algorithm>

namespace {

using Equips = std::vector<std::shared_ptr<CompactEquip>>;

// The leader's record and equipment complete the answer.
void SendWithLeader(const Net::ConnectionPtr& sender, Equips equips, const Managers::Score& leader, bool real) {
    auto* db = App::Manager<Managers::Database>();
    auto* players = App::Manager<Managers::Players>();
    if (!players) return;
    // Without a database the record stays null and the answer still goes out.
    auto record = db ? db->GetCharacterByID(leader.ID) : nullptr;
    // The lambda is mutable because it moves equips into the event and may replace leaderEquip;
    // captured copies would otherwise be const.
    players->GetEquip(leader.ID, [sender, equips = std::move(equips), record, leader,
                                  real](std::shared_ptr<CompactEquip> leaderEquip) mutable {
        if (!leaderEquip) leaderEquip = std::make_shared<CompactEquip>();
        leaderEquip->place = 1;
        leaderEquip->power = leader.Value;
        leaderEquip->name = leader.Name;
        // The client reads the front entry's place when real is false, so the order is part of the
        // answer: places 7, 5, 6 go out as 5, 6, 7.
        std::stable_sort(equips.begin(), equips.end(), [](const auto& a, const auto& b) { return a->place < b->place; });
        AskForRatingsEvent event;
        event.equips = std::move(equips);
        event.leaderChar = record;
        event.leaderEquip = leaderEquip;
        event.real = real;
        Managers::Characters::Send(sender, event);
    });
}

}  // namespace

void AskRatingsCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* ratings = App::Manager<Managers::Ratings>();
    if (!ratings) return;
    const int id = charID;
    const auto type = rato;
    const bool isReal = real;
    ratings->Get(
        [sender, id, type, isReal](const Managers::Ratings::Answer&) {
            auto* self = App::Manager<Managers::Ratings>();
            if (!self) return;
            auto slice = self->GetSliceByCharacter(id, type, 5);
            auto leader = self->GetLeader(type);
            if (!slice || !leader) return;
            // Stays 0 if the slice lacks the character; then only scores of 0 or less pass the
            // filter below.
            int own = 0;
            for (std::size_t i = 0; i < slice->size(); ++i)
                if (slice->At(i).second.ID == id) own = slice->At(i).second.Value;
            std::vector<std::pair<int, Managers::Score>> kept;
            std::vector<int> ids;
            // Keeps the character and those with an equal or lower score: with own at 50 and slice
            // values 70, 50 and 40, the entries with 50 and 40 remain. The leader is added later,
            // whether kept here or not.
            for (std::size_t i = 0; i < slice->size(); ++i)
                if (slice->At(i).second.Value <= own) {
                    kept.push_back(slice->At(i));
                    ids.push_back(slice->At(i).second.ID);
                }
            auto* characters = App::Manager<Managers::Characters>();
            if (!characters) return;
            characters->GetCharatcerCompactEqip(
                ids, [sender, kept, leader = *leader, isReal](const Managers::Characters::EquipMap& map) {
                    Equips equips;
                    for (std::size_t i = 0; i < map.size(); ++i) {
                        auto equip = map.At(i).second ? map.At(i).second : std::make_shared<CompactEquip>();
                        const int who = map.At(i).first;
                        // The equipment object is shared and may carry old values, so all three
                        // fields are reset before the matching score fills them.
                        equip->place = -1;
                        equip->power = 0;
                        equip->delta = 0;
                        for (const auto& [place, score] : kept)
                            if (score.ID == who) {
                                equip->place = place;
                                equip->power = score.Value;
                                equip->delta = score.Delta;
                            }
                        equips.push_back(equip);
                    }
                    SendWithLeader(sender, std::move(equips), leader, isReal);
                });
        },
        id);
}

void RatingRewardCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    auto character = account ? account->CurrentCharacter() : nullptr;
    if (!character || !item) return;
    // Replaces whatever the client sent with the account of the connection.
    accID = account->ID;
    const int accountId = accID, characterId = character->ID, rewardId = item->id;
    using Pending = Models::Responce<std::vector<Windows::RewardItem>>;
    Models::BaseRequest request(characterId);
    App::Request<Pending>(
        "character/rewards/", &request,
        std::function<void(Pending)>([sender, accountId, characterId, rewardId](Pending answer) {
            // The grant takes the listed entry, not what the client sent.
            auto entry = std::find_if(answer.Data.begin(), answer.Data.end(),
                                      [rewardId](const auto& r) { return r.id == rewardId; });
            // Time has passed since the request went out, so the character is looked up again;
            // null ends the claim before the reward is marked.
            auto live = RewardGrant::Current(accountId, characterId);
            auto* db = App::Manager<Managers::Database>();
            if (entry == answer.Data.end() || !live || !db) return;
            // The mark comes before the grant, so a second command for the same reward fails here
            // while the first is still settling. A path that fails after this point has to take
            // the mark back.
            if (!db->ClaimRatingReward(rewardId, characterId)) {
                Log::Info("rating reward {} of character {} already taken", rewardId, characterId);
                return;
            }
            auto* inventories = App::Manager<Managers::Properties>();
            auto op = Models::Settlement::Begin("RatingReward", live,
                                                inventories ? inventories->GetHolder(accountId, characterId) : nullptr);
            // OnUndone isn't registered yet at this point, so a refused reservation removes the
            // mark by hand.
            if (!RewardGrant::Reserve(*op, {{entry->prototype, entry->amount}}, accountId, characterId)) {
                db->UnclaimRatingReward(rewardId);
                return op->Abandon();
            }
            op->OnUndone([rewardId] {
                if (auto* d = App::Manager<Managers::Database>()) d->UnclaimRatingReward(rewardId);
            });
            // Only a settled grant asks for the pending entry's deletion and tells the client. The
            // deletion's answer is ignored, as the mark already stops a repeat.
            op->OnSettled([sender, rewardId] {
                Models::BaseRequest remove(rewardId);
                App::Request<std::string>("character/reward/delete", &remove,
                                          std::function<void(std::string)>([](std::string) {}));
                Managers::Characters::Send(sender, RatingRewardEvent());
            });
            // Comes last, so both handlers are in place whenever the operation finishes.
            op->Run();
        }));
}

// ---- client half ----

void AskForRatingsEvent::Execute() {
    auto* gui = App::Manager<Managers::GUI>();
    if (!gui) return;
    // A real answer goes to the window in full; otherwise only the lowest place number in the
    // sorted list is kept.
    if (real) gui->StatsAnimWindow->ReceiveRatings(equips, leaderChar, leaderEquip);
    else if (!equips.empty() && equips.front()) gui->StatsAnimWindow->lastPlace = equips.front()->place;
}

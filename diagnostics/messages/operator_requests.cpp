/*
 * Carries out staff requests against the sender's current character, plus a simulated robbery
 * between two named characters. Each handler checks staff rights first, then the managers it
 * needs, then its input, and logs the request just before changing anything. Map changes are
 * posted to the back end, while statistics and achievements are changed through their managers.
 * The robbery finishes in a callback, once the back end has answered with the amount.
 */
#include "diagnostics/messages/operator_requests.h"

#include "battle/battles.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/models/character.h"
#include "core/numeric.h"
#include "core/server.h"
#include "diagnostics/staff.h"
#include "economy/achievements_manager.h"
#include "economy/messages/achievements.h"
#include "economy/statistics.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/messages/chat.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/models/economy_requests.h"
#include "persistence/requests.h"
#include "platform/log/log.h"

#include <functional>
#include <memory>

namespace {

// The staff sender's current character, or null (and nothing to do).
std::shared_ptr<Entites::Character> StaffCharacter(const Net::ConnectionPtr& sender, std::string_view command,
                                                   std::shared_ptr<Entites::Account>* account) {
    *account = Diagnostics::StaffSender(sender, command);
    // The account is handed back through the pointer even when it has no current character. A
    // non-null result therefore implies a non-null account, which is why the callers test only the
    // character before using account->Name.
    return *account ? (*account)->CurrentCharacter() : nullptr;
}

}  // namespace

void DebugResetOpeningLocations::Execute(const Net::ConnectionPtr& sender) {
    std::shared_ptr<Entites::Account> account;
    auto character = StaffCharacter(sender, "DebugResetOpeningLocations", &account);
    auto* requests = App::Manager<Managers::Requests>();
    // The staff check has already run by this point, so a refusal is logged even when the manager
    // is absent.
    if (!character || !requests) return;
    Log::Info("DebugResetOpeningLocations from {0}: character {1}", account->Name, character->ID);
    // No callback is passed, so this handler does not see the outcome.
    requests->PostForm("map/reset_location_progress/", {{"character_id", std::to_string(character->ID)}});
}

void DebugSetOpeningLocations::Execute(const Net::ConnectionPtr& sender) {
    std::shared_ptr<Entites::Account> account;
    auto character = StaffCharacter(sender, "DebugSetOpeningLocations", &account);
    auto* requests = App::Manager<Managers::Requests>();
    const auto* definitions = App::Definitions();
    if (!character || !requests || !definitions) return;
    // Location comes from the client, so it must match the ID of a row in the game data before it
    // is posted. With rows 1, 2 and 3 and Location 2, `known` goes false, true, true; with
    // Location 9 it stays false and nothing is sent.
    bool known = false;
    for (const auto& row : definitions->MapOpeningLocations) known = known || row.ID == Location;
    if (!known) {
        Log::Warning("DebugSetOpeningLocations from {0}: no opening location {1}", account->Name, Location);
        return;
    }
    Log::Info("DebugSetOpeningLocations from {0}: character {1}, Location {2}", account->Name, character->ID,
              Location);
    requests->PostForm("map/open_location/", {{"character_id", std::to_string(character->ID)},
                                              {"location_id", std::to_string(Location)}});
}

void SetStatisticForceCommand::Execute(const Net::ConnectionPtr& sender) {
    std::shared_ptr<Entites::Account> account;
    auto character = StaffCharacter(sender, "SetStatisticForceCommand", &account);
    auto* statistics = App::Manager<Managers::Statistics>();
    if (!character || !statistics) return;
    // This holder is kept for the comparison at the end, which tells whether achievements use the
    // same object.
    auto holder = statistics->GetHolder(account->ID, character->ID);
    // Only a statistic the character has: a new row would be a statistic
    // the game data does not know.
    if (!holder || !holder->GetStatistic(stat)) {
        Log::Warning("SetStatisticForceCommand from {0}: character {1} has no statistic {2}", account->Name,
                     character->ID, stat);
        return;
    }
    Log::Info("SetStatisticForceCommand from {0}: character {1}, stat {2}, statValue {3}", account->Name,
              character->ID, stat, statValue);
    statistics->SetStatistic(account->ID, character->ID, stat, statValue);
    // The achievements manager may point to a different statistics object for this character. That
    // one is given the value too, so achievement checks do not work from an old number. When both
    // pointers are equal there is no second object to set.
    if (auto* achievements = App::Manager<Managers::AchievementsManager>())
        if (auto held = achievements->GetHolder(account->ID, character->ID))
            if (held->statHolder && held->statHolder != holder) held->statHolder->SetStatictic(stat, statValue);
}

void AchievementsDebugResetCommand::Execute(const Net::ConnectionPtr& sender) {
    std::shared_ptr<Entites::Account> account;
    auto character = StaffCharacter(sender, "AchievementsDebugResetCommand", &account);
    auto* achievements = App::Manager<Managers::AchievementsManager>();
    if (!character || !achievements) return;
    Log::Info("AchievementsDebugResetCommand from {0}: character {1}, type {2}", account->Name, character->ID,
              static_cast<int>(type));
    TakeAchievementRewardEvent answer;
    // Read before the reset, so the answer is built from the progress as it stood. `type` selects
    // only what is reported: the two resets below take no type and cover the whole character.
    answer.progress = achievements->GetAchievementsProgress(account->ID, character->ID, type);
    achievements->AchievementsReset(account->ID, character->ID);
    // The manager's state and the stored progress are reset separately; without a database manager
    // only the first happens, and the answer is still sent.
    if (auto* db = App::Manager<Managers::Database>()) db->ResetAchievementsProgress(character->ID);
    if (auto* server = App::Server()) server->Send(sender, answer);
}

void CheatRobCommand::Execute(const Net::ConnectionPtr& sender) {
    auto account = Diagnostics::StaffSender(sender, "CheatRobCommand");
    auto* db = App::Manager<Managers::Database>();
    auto* lobbies = App::Manager<Managers::MatchLobby>();
    if (!account || !db || !lobbies) return;
    // No client sends it: the names must be the characters robbed and
    // robbing, or the notes would announce a robbery between others.
    auto victim = db->GetCharacterByID(c2);
    // The victim is looked up by ID and its name compared with char2, so a mismatched pair is
    // rejected. For char1 it is enough that a character of that name exists.
    if (!victim || victim->Name != char2 || !db->GetCharacterByName(char1)) {
        Log::Warning("CheatRobCommand from {0}: {1} (ID {2}) and {3} are not the characters named", account->Name,
                     char2, c2, char1);
        return;
    }
    Log::Info("CheatRobCommand from {0}: char1 {1}, char2 {2}, c2 {3}", account->Name, char1, char2, c2);
    // The deny entry is keyed by the unified form of the name, so other code must look it up
    // through Unify as well. It is set before the request goes out and does not wait for the
    // answer.
    lobbies->robDenyTimes[Managers::Battles::Unify(char2)] = Managers::MatchLobby::ROB_DENY;
    Managers::RobRequest rob;
    rob.Whom = c2;
    rob.Currency = "gold";
    rob.PercentAmount = 10;
    // The callback captures these copies instead of the command, so it does not depend on the
    // command still existing when the answer arrives.
    const std::string robber = char1, robbed = char2;
    const int victimId = c2;
    // The change is applied to the balance at the time of the answer, not at the time of the
    // request. The sum is taken in 64 bits so that it cannot overflow before Clamp32 narrows it. A
    // victim who is not live skips this step, but both notes are still added.
    App::Request<Managers::MoneyResponse>(
        "character/rob/", &rob, std::function<void(Managers::MoneyResponse)>([robber, robbed, victimId](Managers::MoneyResponse answer) {
            // The back end answers the victim's change (negative when robbed).
            const int gold = answer.data;
            // A character is saved whole: its live balance takes the change
            // too, or its next save would write the old gold back.
            if (auto live = Entites::Character::Live(victimId))
                live->Gold = Numeric::Clamp32(std::int64_t{live->Gold.Value()} + gold);
            // An answer of -50 turns a live balance of 1000 into 950, passes 50 here and -50 in
            // the call below.
            SendChatCommand::AddGrabejMessage(robbed, robber, -gold, true, false);
            SendChatCommand::AddGrabejMessage(robber, robbed, gold, true, false);
        }));
}

// The PvE manager's frame step: the run clocks, then, once a minute, the
// payouts of held towns as system chat notes.

#include "client/shell/dict_correction.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/login_info_manager.h"
#include "core/players.h"
#include "core/server.h"
#include "matchmaking/messages/chat.h"
#include "persistence/database.h"
#include "persistence/models/social.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"
#include "pve/pve.h"
#include "pve/town_tiers.h"

#include <array>

namespace Towns {

// Turns a town's name into a tier from 0 to 3, picks prices, text keys and reward strings by it,
// and pays held towns on a timer. Tick counts down and calls PayTowns, which joins GetDictNotify
// and GetReward into a note and hands it to DeliverNote. The note goes to the database first and
// then to matching online players, so being offline doesn't keep it from being stored. How far a
// town has been paid is kept in its database row, not in memory.
int Tier(const std::string& nm) {
    static const std::array<const char*, 3> words{"bronze", "silver", "gold"};
    int tier = -1;
    // Word order decides, not the position in the name: "gold_bronze" gives 0, because bronze is
    // tried first.
    for (int i = 0; i < 3 && tier < 0; ++i)
        if (nm.find(words[static_cast<std::size_t>(i)]) != std::string::npos) tier = i;
    if (nm.find("diamond") != std::string::npos) tier = 3;
    return tier;
}

int GetPrice(const std::string& nm) {
    static const std::array<int, 4> prices{25, 50, 75, 100};
    const int tier = Tier(nm);
    return tier < 0 ? 25 : prices[static_cast<std::size_t>(tier)];
}

std::string GetDictNotify(const std::string& nm) {
    const int tier = Tier(nm);
    // A name without a tier word shares the bronze text; gold gives 322 + 2, so
    // "hard_notifications_text_324".
    return "hard_notifications_text_" + std::to_string(322 + (tier < 0 ? 0 : tier));
}

std::string GetDict(const std::string& nm) {
    const int tier = Tier(nm);
    return DictCorrection::GetStr("hard_towers_header_" + std::to_string(300 + (tier < 0 ? 0 : tier)));
}

std::string GetDictReward(const std::string& nm) {
    // The silver text follows an unused key.
    static const std::array<int, 4> keys{304, 306, 307, 308};
    const int tier = Tier(nm);
    return DictCorrection::GetStr("hard_towers_text_" + std::to_string(keys[static_cast<std::size_t>(tier < 0 ? 0 : tier)]));
}

std::string GetTwr(const std::string& nm) {
    // Differs from Tier when a name holds two lower words: for "silver_gold" Tier gives 1, while
    // the key here is 314 + 2 = 316.
    int tier = 0;
    if (nm.find("diamond") != std::string::npos)
        tier = 3;
    else if (nm.find("gold") != std::string::npos)
        tier = 2;
    else if (nm.find("silver") != std::string::npos)
        tier = 1;
    return "hard_notifications_text_" + std::to_string(314 + tier);
}

void DeliverNote(const std::string& text, const std::string& receiver) {
    auto* db = App::Manager<Managers::Database>();
    if (!db) return;
    auto note = std::make_shared<Models::ChatMessage>(text, "System", 0, receiver, false, false, 99, 666, 0);
    note->FromSystem = true;
    // The ID comes from the database call, so it must be set before the note goes into the event.
    note->ID = static_cast<std::int32_t>(db->LogChatMessage(*note));
    auto* players = App::Manager<Managers::Players>();
    auto* server = App::Server();
    // An empty receiver leaves here, after the note is stored but before anything is sent.
    if (receiver.empty() || !players || !server) return;
    ReceiveChatEvent event;
    event.messages = {note};
    event.me = receiver;
    for (const auto& player : players->players) {
        auto current = player && player->Account ? player->Account->CurrentCharacter() : nullptr;
        if (current && current->Name == receiver) server->Send(player->Connection, event);
    }
}

}  // namespace Towns

namespace Managers {

std::string PvE::GetReward(const std::string& nm, int level) {
    static const std::array<std::array<const char*, 3>, 4> lines{{{"89,2000", "89,5000", "89,10000"},
                                                                 {"89,3000", "89,7500", "89,15000"},
                                                                 {"38,500", "38,1000", "38,2000"},
                                                                 {"38,1000", "38,2000", "38,4000"}}};
    const int tier = Towns::Tier(nm);
    if (tier < 0) return "38,100";
    // Level 9 falls in band 0, 10 to 19 in band 1, 20 and up in band 2; gold at level 15 gives
    // "38,1000".
    const std::size_t band = level < 10 ? 0 : level < 20 ? 1 : 2;
    return lines[static_cast<std::size_t>(tier)][band];
}

void PvE::Tick(float delta) {
    // A finish inside a tick may drop a run from the list.
    const auto step = Sys::Decimal::FromFloat(delta);
    for (const auto& run : std::vector<std::shared_ptr<MapLevelProgress>>(levels))
        if (run) run->Tick(step);
    tTower -= delta;
    if (tTower >= 0) return;
    // The timer restarts from the full value, so one long frame causes a single payout pass and
    // its overshoot is dropped.
    tTower = TMaxTower;
    PayTowns();
}

void PvE::PayTowns() {
    auto* db = App::Manager<Database>();
    if (!db) return;
    auto* cache = App::Manager<LoginInfoManager>();
    const double now = WallClock::UtcNow();
    for (const auto& row : db->ListConqueredTownsAll()) {
        if (!row) continue;
        const double minutes = (now - row->time.ToUnixSeconds()) / 60.0;
        // With lastReward 0 a town is due after more than 10 minutes, with 3 after more than 40.
        // An overdue town gets one payout per pass until it has caught up.
        if (minutes <= row->lastReward * 10 + 10) continue;
        for (int id : {row->user1_id, row->user2_id, row->user3_id}) {
            const std::string name = cache ? cache->GetName(id).value_or(std::string()) : std::string();
            const int level = cache ? cache->GetLevel(id) : 0;
            Towns::DeliverNote(Towns::GetDictNotify(row->townName) + "#reward," + GetReward(row->townName, level),
                               name);
        }
        // Raised once per town, after its three holders, so the next pass measures against the
        // next ten minutes.
        db->UpdateConqueredTownReward(row->townName, row->lastReward + 1);
    }
}

}  // namespace Managers

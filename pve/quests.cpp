// Map quests: which quests fill a location's three slots, the daily quest
// draw of the bridged locations, and starting and completing a quest.

#include "core/app.h"
#include "core/client.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/players.h"
#include "core/server.h"
#include "core/tools.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "pve/messages/map.h"
#include "pve/messages/quests.h"
#include "pve/models/t_battle.h"
#include "pve/pve.h"

#include <fmt/format.h>

#include <algorithm>

namespace Managers {

namespace {

// Only the ID and difficulty come from the definition row; the other fields, AvailableTime among
// them, keep the model's defaults. Each call makes a new object, so a change to a placed quest
// never reaches the definitions.
std::shared_ptr<Models::Quest> Placed(const ::Definitions::Quest& row) {
    auto quest = std::make_shared<Models::Quest>();
    quest->ID = row.ID;
    quest->Difficulty = row.Difficulty;
    return quest;
}

// Gives a pointer into the holder's own list, so writes through it change the holder. It stays
// valid only while that list is neither replaced nor resized. Null means no list or no such ID.
Models::Location* LocationOf(Models::QuestsHolder& holder, int id) {
    if (!holder.Locations) return nullptr;
    for (auto& location : *holder.Locations)
        if (location.ID == id) return &location;
    return nullptr;
}

// The IDs are captured by value, so the reader can outlive this call. The manager is looked up on
// each read, and without one every statistic reads as 0.
std::function<int(const std::string&)> StatisticsOf(int acc, int chr) {
    return [acc, chr](const std::string& key) {
        auto* statistics = App::Manager<Statistics>();
        return statistics ? statistics->GetStatitic(acc, chr, key) : 0;
    };
}

void SendLocation(const Net::ConnectionPtr& to, const Models::Location& location) {
    auto* server = App::Server();
    if (!server || !to) return;
    SetMapLocationEvent event;
    event.ID = location.ID;
    event.loco = std::make_shared<Models::Location>(location);
    server->Send(to, event);
}

// Looks at the three slots only: a daily quest counts as offered once it stands in a slot, not by
// being the location's CurrentDaily. Empty slots and slots without a quest are passed over.
bool Offers(Models::QuestsHolder& holder, int location, int quest) {
    const auto* place = LocationOf(holder, location);
    if (!place) return false;
    for (const auto* slot : {&place->Slot1, &place->Slot2, &place->Slot3})
        if (*slot && (*slot)->CurrentQuest && (*slot)->CurrentQuest->ID == quest) return true;
    return false;
}

}  // namespace

// Draws at random from the quests of the qualifying categories and stores the result on the
// location. Null means that nothing new was drawn, not that the location has no daily quest.
std::shared_ptr<Models::Quest> PvE::GetMapQuest(int acc, int chr, int lid) {
    const auto bridged = locationBridge.find(lid);
    // The bridge changes only where the categories are taken from. With 12 bridged to 5, a call
    // for 12 reads the categories of location 5 but stores the draw on location 12.
    const int source = bridged != locationBridge.end() ? bridged->second : lid;
    auto holder = GetQuest(acc, chr);
    if (!holder) {
        Log::Info("holder is null");
        return nullptr;
    }
    auto* location = LocationOf(*holder, lid);
    const auto* definitions = App::Definitions();
    // A daily quest already set ends the call with null instead of being returned, so repeated
    // calls cannot replace it.
    if (!location || location->CurrentDaily || !definitions) return nullptr;
    const auto statistic = StatisticsOf(acc, chr);
    // A quest listed by two qualifying categories is twice as likely.
    std::vector<int> pool;
    for (const auto& category : definitions->MapQuestsCategories)
        if (category.Location == source && category.Holds(statistic))
            pool.insert(pool.end(), category.Quests.begin(), category.Quests.end());
    // Must come before the draw: an empty pool has no valid index. The draw itself relies on Range
    // leaving out its upper bound, so three entries give 0 to 2.
    if (pool.empty()) return nullptr;
    const int id = pool[static_cast<std::size_t>(::Random::Shared().Range(0, static_cast<int>(pool.size())))];
    auto quest = std::make_shared<Models::Quest>();
    quest->ID = id;
    if (const auto* row = definitions->MapQuests.Get(id)) quest->Difficulty = row->Difficulty;
    // The location and the caller share this one object, so an AvailableTime set later through the
    // returned pointer shows in the location too.
    location->CurrentDaily = quest;
    return quest;
}

std::shared_ptr<Models::Quest> PvE::GetMapQuest(const AccountPtr& acc, const CharacterPtr& chr, int lid) {
    return acc && chr ? GetMapQuest(acc->ID, chr->ID, lid) : nullptr;
}

// Fills the slots by priority: the opening stage quest first, then plot quests whose statistic
// fits, and last a daily draw for Slot3. GetMapQuest finds the holder again by its IDs and writes
// there, so the location passed in should belong to that same holder.
void PvE::RebuildSlots(const Models::QuestsHolder& holder, Models::Location& location) {
    const auto* definitions = App::Definitions();
    // Opening locations carry an ID of their own beside the row's.
    const ::Definitions::OpeningLocation* opening = nullptr;
    if (definitions)
        for (const auto& row : definitions->MapOpeningLocations)
            if (row.ID == location.ID) opening = &row;
    // An opening row can only come from the definitions, so past this point they are known to be
    // present and are used without another check.
    if (!opening) return;
    const std::string mask = holder.Mask.value_or(std::string());
    Log::Info("{} {}", mask, opening->Order);
    // A missing or one-character mask stops here, before any slot is touched, so the slots keep
    // what they had.
    if (mask.size() <= 1) return;
    // A bought location (or one stored so) has no slots to fill.
    if (!location.Slot1 || !location.Slot2 || !location.Slot3) return;
    // Order is the location's position in the mask. With mask "0110", Order 2 reads '1' and opens
    // the stage, Order 3 reads '0', and Order 4 lies past the end and counts as not open.
    const bool firstStage = opening->Order >= 0 && static_cast<std::size_t>(opening->Order) < mask.size() &&
                            mask[static_cast<std::size_t>(opening->Order)] == '1';
    // Slot3 is not cleared with the other two: a quest standing there survives the rebuild, and
    // the loop below then skips that slot.
    location.Slot1->CurrentQuest = nullptr;
    location.Slot2->CurrentQuest = nullptr;
    // IDs placed during this rebuild, so that one plot quest does not fill two slots.
    std::vector<int> assigned;
    if (firstStage)
        if (const auto* stage = definitions->MapQuests.Get(opening->Stage1)) {
            location.Slot1->CurrentQuest = Placed(*stage);
            assigned.push_back(stage->ID);
        }
    const auto statistic = StatisticsOf(holder.Account, holder.Character);
    for (auto* slot : {&location.Slot1, &location.Slot2, &location.Slot3}) {
        if ((*slot)->CurrentQuest) continue;
        // Table order decides: the first row that fits takes the slot, and the next slot searches
        // again from the start.
        for (const auto& row : definitions->MapQuests) {
            if (!row.IsPlot || row.PlotLocation != opening->ID) continue;
            if (std::find(assigned.begin(), assigned.end(), row.ID) != assigned.end()) continue;
            // The match is exact, not a minimum: a row asking for 3 fits at 3 but no longer at 4,
            // so a quest drops out once its statistic moves on.
            if (statistic(row.Statistic) != row.StatisticAmount) continue;
            (*slot)->CurrentQuest = Placed(row);
            assigned.push_back(row.ID);
            break;
        }
    }
    if (locationBridge.count(location.ID) && !location.CurrentDaily && !location.Slot3->CurrentQuest)
        location.Slot3->CurrentQuest = GetMapQuest(holder.Account, holder.Character, location.ID);
}

// Goes from each slot's quest ID to its definition row and searches that row's levels. A quest
// without a row offers nothing.
bool PvE::OffersLevel(int acc, int chr, int level) const {
    auto holder = GetQuest(acc, chr);
    const auto* definitions = App::Definitions();
    if (!holder || !holder->Locations || !definitions) return false;
    for (const auto& location : *holder->Locations)
        for (const auto* slot : {&location.Slot1, &location.Slot2, &location.Slot3})
            if (*slot && (*slot)->CurrentQuest)
                if (const auto* row = definitions->MapQuests.Get((*slot)->CurrentQuest->ID))
                    if (std::find(row->Levels.begin(), row->Levels.end(), level) != row->Levels.end()) return true;
    return false;
}

// Stored wins are looked up by the character's name, not its ID. Null rows are skipped, and
// without a database nothing counts as won.
bool PvE::HasWon(const Entites::Character& character, int level) const {
    auto* db = App::Manager<Database>();
    if (!db) return false;
    for (const auto& row : db->GetUserLevels(character.Name))
        if (row && row->val == level) return true;
    return false;
}

void PvE::RefreshMap(const AccountPtr& acc, const CharacterPtr& chr) { UpdateMap(acc, chr, false); }

// Checks the request against the holder's slots and the quest's levels before starting anything. A
// negative level asks the server to draw one of the quest's levels.
void PvE::StartQuest(const Net::ConnectionPtr& sender, int acc, int chr, int level, int quest, int location, int,
                     const std::shared_ptr<::TBattle>& over) {
    auto holder = GetQuest(acc, chr);
    const auto* definitions = App::Definitions();
    auto* players = App::Manager<Players>();
    auto account = players ? players->GetAccount(acc) : nullptr;
    if (!holder || !definitions || !account) return;
    const auto* row = definitions->MapQuests.Get(quest);
    // Only a quest the location offers this character now, on a level of its own.
    if (!row || !Offers(*holder, location, quest)) {
        Log::Warning("Quest {} not offered to character {} at location {}: not started", quest, chr, location);
        return;
    }
    if (level >= 0 && std::find(row->Levels.begin(), row->Levels.end(), level) == row->Levels.end()) {
        Log::Warning("Quest {} has no level {}: not started", quest, level);
        return;
    }
    int chosen = level;
    if (chosen < 0) {
        // Level 1 is the fallback for a quest that lists no levels; otherwise the draw replaces
        // it.
        chosen = 1;
        if (row && !row->Levels.empty())
            chosen = row->Levels[static_cast<std::size_t>(
                ::Random::Shared().Range(0, static_cast<int>(row->Levels.size())))];
    }
    const auto* mapLevel = definitions->MapLevels.Get(chosen);
    // A boss level named by the client follows the boss rule: staff only.
    if (level >= 0 && mapLevel && mapLevel->isBoss && !account->IsStuff) return;
    auto* place = LocationOf(*holder, location);
    const auto bridged = locationBridge.find(location);
    if (place && place->Slot3 && place->Slot3->CurrentQuest && place->Slot3->CurrentQuest->ID == quest &&
        bridged != locationBridge.end()) {
        // Only a quest in Slot3 of a bridged location gets a new AvailableTime. If several
        // categories of the bridged location list it, the last one sets the wait: a
        // QuestsFrequency of 90 adds 5400 to the timestamp.
        const ::Definitions::QuestCategory* last = nullptr;
        for (const auto& category : definitions->MapQuestsCategories)
            if (category.Location == bridged->second &&
                std::find(category.Quests.begin(), category.Quests.end(), quest) != category.Quests.end())
                last = &category;
        if (last) place->Slot3->CurrentQuest->AvailableTime = Tools::GetCurrentTimestamp() + last->QuestsFrequency * 60;
    }
    StartLevel(sender, account, mapLevel, quest, over);
}

// Draws a new daily quest for the location, stamps its waiting time and sends the location back.
// When GetMapQuest draws nothing, nothing is stamped or sent.
void PvE::CompleteQuest(const Net::ConnectionPtr& sender, const AccountPtr& acc, const CharacterPtr& chr,
                        int location) {
    auto holder = GetQuest(acc, chr);
    auto* place = holder ? LocationOf(*holder, location) : nullptr;
    if (!place) return;
    auto quest = GetMapQuest(acc, chr, location);
    if (!quest) return;
    const auto* definitions = App::Definitions();
    const auto* row = definitions ? definitions->MapQuests.Get(quest->ID) : nullptr;
    // A plot row with Delay 30 adds 1800 to the timestamp; a quest that is not a plot quest, or
    // has no row, adds 60. The stamp must precede the send, which copies the location.
    quest->AvailableTime = Tools::GetCurrentTimestamp() + (row && row->IsPlot ? row->Delay * 60 : 60);
    Log::Info("ssset q {}", location);
    SendLocation(sender, *place);
}

}  // namespace Managers

namespace {

Managers::PvE::AccountPtr QuestSender(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    return players ? players->GetAccount(sender) : nullptr;
}

}  // namespace

StartQuestCommand::StartQuestCommand(std::int32_t location, std::int32_t quest, std::int32_t lvl,
                                     std::shared_ptr<TBattle> line)
    : Location(location), Quest(quest), level(lvl), over(std::move(line)) {
    // Reads over rather than line, which the initializer has already moved from.
    Log::Info("STARTQUEST: {} {} {} {}", Location, Quest, level, over ? over->townName : std::string("null"));
}

// Account and character come from the connection, so the command can name only the quest,
// location, level and line-up.
void StartQuestCommand::Execute(const Net::ConnectionPtr& sender) {
    auto account = QuestSender(sender);
    auto character = account ? account->CurrentCharacter() : nullptr;
    auto* pve = App::Manager<Managers::PvE>();
    if (!character || !pve) return;
    pve->StartQuest(sender, account->ID, character->ID, level, Quest, Location, level, over);
}

void CompleteQuestCommand::Execute(const Net::ConnectionPtr& sender) {
    auto account = QuestSender(sender);
    auto* pve = App::Manager<Managers::PvE>();
    if (!account || !pve) return;
    pve->CompleteQuest(sender, account, account->CurrentCharacter(), Location);
}

void UpdateMapCommand::Execute(const Net::ConnectionPtr& sender) {
    auto account = QuestSender(sender);
    auto* pve = App::Manager<Managers::PvE>();
    if (!account || !pve) return;
    pve->RefreshMap(account, account->CurrentCharacter());
}

void QuestStarter::OnClick() const {
    // Level -1 leaves the choice of level to StartQuest on the server, and the null stands for no
    // line-up.
    StartQuestCommand command(locId, questId, -1, nullptr);
    if (auto* client = App::Client()) client->Send(command);
}

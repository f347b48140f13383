// How map-level runs begin: a single player's start, a matched group's
// start, the two boss entries that take the boss card, and the commands
// that ask for them.

#include "battle/battles.h"
#include "battle/entities/proxy.h"
#include "battle/models/battle.h"
#include "core/app.h"
#include "core/client.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/players.h"
#include "core/server.h"
#include "core/tools.h"
#include "economy/properties.h"
#include "matchmaking/match_lobby.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/scene/node.h"
#include "platform/ui/controls.h"
#include "pve/messages/level_events.h"
#include "pve/messages/story.h"
#include "pve/models/t_battle.h"
#include "pve/pve.h"

#include <algorithm>

namespace Managers {

namespace {

// A level gives a run with rooms: some transition row of it names a room.
bool WillStart(const ::Definitions::MapLevel* level) {
    const auto* definitions = App::Definitions();
    // A null level is accepted and gives false, so callers can pass the result of a failed lookup
    // straight in and use the level freely once this returns true.
    if (!level || level->Transitions.empty() || !definitions) return false;
    // Rows whose FromRoom is 0 do not count. With FromRoom values 0, 0 and 3, the third row
    // decides for true; with only zeros the level does not start.
    for (const auto* row : definitions->MapRoomTransitions.Get(level->Transitions))
        if (row->FromRoom != 0) return true;
    return false;
}

// Draws at random among the rooms marked as start rooms and falls back to the first room when none
// is marked. The run must have at least one room, since front() on an empty list is undefined;
// both starts return on an empty list before they call this.
std::shared_ptr<PvE::RoomProgress> StartRoom(const PvE::MapLevelProgress& run) {
    std::vector<std::shared_ptr<PvE::RoomProgress>> marked;
    for (const auto& room : run.rooms)
        if (room->Transitions.StartRoom) marked.push_back(room);
    if (marked.empty()) return run.rooms.front();
    // The drawn index has to stay below the list's size, so this relies on Range leaving out its
    // upper bound: with three marked rooms, 0, 1 or 2.
    return marked[static_cast<std::size_t>(::Random::Shared().Range(0, static_cast<int>(marked.size())))];
}

// Copies the run's times as they stand at the moment of the call, so whatever sets them has to
// come first. A run without a definition is sent as level 0.
BuildMapLevelEvent MapOf(const PvE::MapLevelProgress& run) {
    BuildMapLevelEvent event;
    event.Level = run.Definition ? run.Definition->ID : 0;
    event.ExcellentTime = run.TimeGoalExcellent;
    event.PerfectTime = run.TimeGoalPerfect;
    event.GoodTime = run.TimeGoalGood;
    event.StartTime = run.StartTime;
    event.CurrentTime = run.CurrentTime;
    return event;
}

// Both the flag and the id must match, so the id of an ordinary level gives null and cannot be
// started through the boss entries. The pointer refers to a row the definitions own.
const ::Definitions::MapLevel* BossLevel(int lvl) {
    const auto* definitions = App::Definitions();
    if (!definitions) return nullptr;
    for (const auto& row : definitions->MapLevels)
        if (row.isBoss && row.ID == lvl) return &row;
    return nullptr;
}

// Only looks and takes nothing; the callers remove the card themselves. A missing manager, holder
// or item reads as no card, and so does an item whose amount has dropped to 0.
bool HoldsCard(int account, int character, int card) {
    auto* properties = App::Manager<Properties>();
    auto holder = properties ? properties->GetHolder(account, character) : nullptr;
    auto item = holder ? holder->GetPropertyP(card) : nullptr;
    return item && item->Amount > 0;
}

}  // namespace

// Closes the account's earlier run, builds the new one, lists it in levels, sends the map and
// enters the start room, in that order. The level may be null, as StartLevelForceCommand passes
// its lookup on unchecked.
void PvE::StartLevel(const Net::ConnectionPtr& sender, const AccountPtr& acc, const ::Definitions::MapLevel* level,
                     int quest, const std::shared_ptr<::TBattle>& over) {
    if (!acc) {
        Log::Info("CODDING ERROR: try to start level for null acc ");
        return;
    }
    auto character = acc->CurrentCharacter();
    Log::Info("SELCTCHAR DEBUG: try to create level {}", character ? character->Name : std::string());
    // Tested before the earlier run is finished, so asking for a level that cannot start leaves
    // the player in the current run. It also guards the dereference of level below.
    if (!WillStart(level)) return;
    // The earlier run goes as a leave, so its battle and proxy go with it.
    if (GetProgressAny(acc->ID)) {
        Log::Warning("MapLevel with this acc is already exists!");
        FinishLevel(acc->ID, false, true, nullptr);
    }
    auto run = MapLevelProgress::Create(sender, acc, *level, over);
    // Quest 0 stands for a start without a quest, as the boss entry and the forced start pass it;
    // QuestID and IsPlot then stay as Create left them. An id with no quest row is still stored,
    // but the run does not count as plot.
    if (quest >= 1) {
        run->QuestID = quest;
        const auto* definitions = App::Definitions();
        const auto* row = definitions ? definitions->MapQuests.Get(quest) : nullptr;
        run->IsPlot = row && row->IsPlot;
    }
    // StartRoom needs a room, and a run without one must not get into levels.
    if (run->rooms.empty()) return;
    levels.push_back(run);
    auto start = StartRoom(*run);
    run->SetClock(Tools::GetCurrentTimestamp(), TimerDelay);
    run->Updated = false;
    run->UpdateDelay = Sys::Decimal::FromInt(TimerDelay);
    if (auto* server = App::Server()) server->Send(sender, MapOf(*run));
    // Written before the room is entered, because SceneLoadedCommand only changes an entry that
    // exists. The 0 holds until the client reports its scene, which makes it 1.
    curQueryRooms[acc->ID] = 0;
    start->Enter(true, acc->ID);
}

// Starts one shared run for the group. Unlike StartLevel it does not end an earlier run: a single
// member who already has one stops the start for everybody, before any event is sent. Members that
// are not player characters, or have no connection, are passed over and get no events.
void PvE::StartLevelPvP(const Battles::BattleGroup& bg, const ::Definitions::MapLevel* level) {
    auto* players = App::Manager<Players>();
    std::vector<Net::ConnectionPtr> connections;
    for (const auto& member : bg.Members) {
        auto player = std::dynamic_pointer_cast<Battles::BattlePlayerCharacter>(member);
        if (!player || !player->Connection) continue;
        connections.push_back(player->Connection);
        auto account = players ? players->GetAccount(player->Connection) : nullptr;
        Log::Info("PVE DEBUG: {}", account ? account->Name : std::string());
        if (account && GetProgressAny(account->ID)) {
            Log::Warning("MapLevel with this acc is already exists!");
            return;
        }
        if (!WillStart(level)) return;
    }
    // The level is tested again because the loop may have skipped every member and never reached
    // its own test.
    if (!WillStart(level) || connections.empty()) return;
    auto run = MapLevelProgress::Create(bg, *level, nullptr);
    if (run->rooms.empty()) return;
    levels.push_back(run);
    auto start = StartRoom(*run);
    BossyEvent bossy;
    bossy.nm = level->bossName;
    if (auto* server = App::Server())
        for (const auto& connection : connections) {
            server->Send(connection, MapOf(*run));
            server->Send(connection, bossy);
        }
    start->Enter(true, -2);
}

// The card is looked up and taken under the current character of the account the quest holder
// names. All lookups come before the removal, so a missing holder, level, character or card ends
// the call with nothing taken.
void PvE::StartBoss(const Net::ConnectionPtr& sender, int acc, int character, int lvl) {
    auto holder = GetQuest(acc, character);
    if (!holder) return;
    const auto* level = BossLevel(lvl);
    if (!level) return;
    auto* players = App::Manager<Players>();
    auto account = players ? players->GetAccount(holder->Account) : nullptr;
    auto current = account ? account->CurrentCharacter() : nullptr;
    // The card is taken only for a start that happens.
    if (!current || !HoldsCard(holder->Account, current->ID, level->unlockItem) || !WillStart(level)) return;
    if (auto* properties = App::Manager<Properties>())
        properties->RemoveItemP(holder->Account, current->ID, level->unlockItem, 1);
    StartLevel(sender, account, level, 0, nullptr);
}

// False means that no card was taken; true means the cards are gone and the start was handed to
// StartLevelPvP. If the third of three players lacks the card, the first two keep theirs, since
// the loop only collects payers.
bool PvE::StartBossPvP(const Battles::BattleGroup& bg, int lvl) {
    const auto* level = BossLevel(lvl);
    if (!WillStart(level)) return false;
    auto* players = App::Manager<Players>();
    // Every player member first; the cards go only once all pass.
    std::vector<std::pair<int, int>> payers;
    for (const auto& member : bg.Members) {
        auto player = std::dynamic_pointer_cast<Battles::BattlePlayerCharacter>(member);
        if (!player || !player->Connection || !player->Character) continue;
        const int characterId = player->Character->ID;
        // Holders are searched by character id alone, so the account behind the connection is
        // compared with the holder's account afterwards.
        auto holder = std::find_if(holders.begin(), holders.end(),
                                   [&](const Holder& h) { return h && h->Character == characterId; });
        auto account = players ? players->GetAccount(player->Connection) : nullptr;
        // The test for a running level repeats the one in StartLevelPvP, which would come only
        // after the cards were removed.
        if (holder == holders.end() || !account || account->ID != (*holder)->Account ||
            !HoldsCard((*holder)->Account, characterId, level->unlockItem) || GetProgressAny(account->ID))
            return false;
        payers.emplace_back((*holder)->Account, characterId);
    }
    // A group without a connected player passes the loop unchecked, and is turned down here.
    if (payers.empty()) return false;
    if (auto* properties = App::Manager<Properties>())
        for (const auto& [account, character] : payers) properties->RemoveItemP(account, character, level->unlockItem, 1);
    Log::Info("remove items for boss needs");
    StartLevelPvP(bg, level);
    return true;
}

}  // namespace Managers

namespace {

Managers::PvE::AccountPtr SenderAccount(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    return players ? players->GetAccount(sender) : nullptr;
}

// A PvP battle or a duel between its rounds that a level start would walk
// the player out of; empty when there is none.
std::string Engagement(Entites::Account& account) {
    if (auto* battles = App::Manager<Managers::Battles>())
        for (const auto& proxy : battles->Proxies) {
            // The battle is held weakly: a proxy whose battle is gone locks to null and is passed
            // over. A battle that is not PvP does not count either, as StartLevel ends an earlier
            // level run itself.
            auto battle = proxy && proxy->Account && proxy->Account->ID == account.ID ? proxy->Battle.lock() : nullptr;
            if (battle && battle->IsPvP) return "a PvP battle";
        }
    auto character = account.CurrentCharacter();
    if (auto* lobbies = App::Manager<Managers::MatchLobby>(); lobbies && character && lobbies->FindLobby(character->ID))
        return "a duel";
    return {};
}

}  // namespace

// The tests run in order: boss card, running match, opened level. An unknown level has a null row,
// which passes the boss and opened tests and is turned down by WillStart inside StartLevel.
void StartLevelForceCommand::Execute(const Net::ConnectionPtr& sender) {
    auto account = SenderAccount(sender);
    auto* pve = App::Manager<Managers::PvE>();
    const auto* definitions = App::Definitions();
    if (!account || !pve || !definitions) return;
    const auto* row = definitions->MapLevels.Get(level);
    // A boss level goes through its card; only staff skip it.
    if (row && row->isBoss && !account->IsStuff) return;
    // The intro video's end asks for the first story level whatever the
    // player does meanwhile; it must not pull the player out of a match.
    if (const auto engaged = Engagement(*account); !engaged.empty()) {
        Log::Warning("Level {0} not started for {1}: in {2}", level, account->Name, engaged);
        return;
    }
    // Only a level the character has opened: the first story level, one it
    // has won, or one of a quest its map offers; staff start any.
    auto character = account->CurrentCharacter();
    const bool won = row && character && pve->HasWon(*character, row->ID);
    if (row && !account->IsStuff && row->ID != Managers::PvE::FirstStoryLevel && !won &&
        !(character && pve->OffersLevel(account->ID, character->ID, row->ID))) {
        Log::Warning("Level {0} not started for {1}: not opened", level, account->Name);
        return;
    }
    pve->StartLevel(sender, account, row, 0, nullptr);
}

// Only the level comes from the message; account and character are taken from the connection.
void StartBossCommand::Execute(const Net::ConnectionPtr& sender) {
    auto account = SenderAccount(sender);
    auto* pve = App::Manager<Managers::PvE>();
    auto character = account ? account->CurrentCharacter() : nullptr;
    if (!pve || !character) return;
    pve->StartBoss(sender, account->ID, character->ID, level);
}

void SceneLoadedCommand::Execute(const Net::ConnectionPtr& sender) {
    auto account = SenderAccount(sender);
    auto* pve = App::Manager<Managers::PvE>();
    if (!account || !pve) return;
    // Uses find rather than the index operator, so a report from an account with no entry does not
    // create one.
    if (auto flag = pve->curQueryRooms.find(account->ID); flag != pve->curQueryRooms.end()) flag->second = 1;
}

void StarterButton::Start() {
    auto* node = button.Get() ? button.Get() : GetNode();
    auto* control = node ? node->GetComponent<UI::Button>() : nullptr;
    if (!control) return;
    // The listener holds the component weakly, so the button does not keep it alive and a click
    // after it is gone does nothing.
    std::weak_ptr<Scene::Component> self = weak_from_this();
    control->onClick.AddListener([self] {
        if (auto starter = std::static_pointer_cast<StarterButton>(self.lock())) starter->OnClick();
    });
}

// Only sends the request; whether the level may start is decided when StartLevelForceCommand
// executes.
void LevelStarter::OnClick() const {
    StartLevelForceCommand command;
    command.level = lvlId;
    if (auto* client = App::Client()) client->Send(command);
}

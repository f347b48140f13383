// The level goal of a run: matching events count it down, every count is
// told to the party, and a used-up goal wins the level.

#include "battle/models/battle.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/server.h"
#include "platform/log/log.h"
#include "pve/messages/room_events.h"
#include "pve/pve.h"

#include <algorithm>
#include <array>

namespace Managers {

using Goal = PvE::GoalProgress;

Goal::GoalProgress(const std::shared_ptr<MapLevelProgress>& level, const ::Definitions::MapLevelGoal& definition)
    : Level(level), Definition(definition), Key(definition.GoalType), Left(definition.Amount) {}

// Two comparisons use this text: Event matches it with the reported kind, and GoalEventHandler
// with the goal type from the definitions. Changing a string here breaks both matches.
const char* Goal::Name(GoalEventType type) {
    switch (type) {
        case GoalEventType::KillMonsters: return "KillMonsters";
        case GoalEventType::ClearRoom: return "ClearRoom";
        case GoalEventType::UseSkill: return "UseSkill";
        case GoalEventType::UseRoomSkill: return "UseRoomSkill";
        case GoalEventType::DialogueFinished: return "DialogueFinished";
    }
    return "";
}

// Only asked for UseRoomSkill events. An id outside the list, such as 18, does not count even when
// the goal's own ids name it.
bool Goal::CheckForRoomSkill(int id) {
    static constexpr std::array<int, 22> roomSkills = {41, 30, 26, 22, 21, 20, 19, 17, 16, 15, 14,
                                                        13, 12, 11, 10, 9,  8,  7,  6,  5,  2,  1};
    return std::find(roomSkills.begin(), roomSkills.end(), id) != roomSkills.end();
}

void Goal::Event(const std::string& kind, int id) {
    for (auto type : {GoalEventType::KillMonsters, GoalEventType::ClearRoom, GoalEventType::UseSkill,
                      GoalEventType::UseRoomSkill, GoalEventType::DialogueFinished})
        if (kind == Name(type)) return GoalEventHandler(type, id);
}

// The count drops before the run and server are checked, so it holds even when nobody can be told.
void Goal::Count() {
    --Left;
    auto run = Level.lock();
    auto* server = App::Server();
    if (!run || !server) return;
    PvEGoalProgressChangedEvent changed;
    changed.Left = Left;
    for (const auto& connection : run->Connections()) server->Send(connection, changed);
}

// The finish check runs for unmatched events too. If the last kill brings Left to 0 before the
// room is Completed, nothing starts yet; a later ClearRoom event counts nothing but reaches the
// check and wins the level.
void Goal::GoalEventHandler(GoalEventType type, int id) {
    const auto& ids = Definition.GoalIds;
    const bool listed = std::find(ids.begin(), ids.end(), id) != ids.end();
    // A dialogue goal needs its id listed, while the test below takes an empty list as any id.
    // "endDialogue" equals none of the names, so one event cannot count twice.
    if (type == GoalEventType::DialogueFinished && Key == "endDialogue" && listed) Count();
    if (Key == Name(type) && (type != GoalEventType::UseRoomSkill || CheckForRoomSkill(id)) &&
        (ids.empty() || listed))
        Count();
    auto run = Level.lock();
    if (Left > 0 || !run || Finishing) return;
    if ((run->CurrentRoom && run->CurrentRoom->Completed) || Key == "endDialogue") {
        // Set before the coroutine starts, because its wait leaves time for more events that would
        // start a second finish.
        Finishing = true;
        AppController::Run(FinishCoroutine(run, true, nullptr));
    }
}

Task Goal::FinishCoroutine(std::weak_ptr<MapLevelProgress> level, bool winner, Net::ConnectionPtr ncon) {
    {
        auto run = level.lock();
        if (!run) co_return;
        auto battle = run->CurrentRoom ? run->CurrentRoom->Battle.lock() : nullptr;
        if (battle) battle->State(Models::Battle::BattleState::Paused);
        if (auto* server = App::Server())
            for (const auto& connection : run->Connections()) server->Send(connection, HideNextRoomButtonEvent{});
    }
    // The strong pointers ended with the block above, so the wait does not keep the run alive; it
    // is locked again afterwards.
    co_await Seconds(1.5);
    if (auto* pve = App::Manager<PvE>()) pve->FinishMembers(level.lock(), winner, ncon);
}

void PvE::FinishMembers(const std::shared_ptr<MapLevelProgress>& run, bool winner, const Net::ConnectionPtr& ncon) {
    // A run already finished (a defeat and a goal in one room) awards nobody twice.
    if (!run || std::find(levels.begin(), levels.end(), run) == levels.end()) return;
    // The ids are collected first because FinishLevel empties the account slots of the run.
    std::vector<int> members;
    for (const auto* account : {&run->Owner, &run->Acc1, &run->Acc2})
        if (*account) members.push_back((*account)->ID);
    for (int id : members) FinishLevel(id, winner, false, ncon);
}

}  // namespace Managers

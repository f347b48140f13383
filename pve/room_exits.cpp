// The room graph of a run: the next-room information when a player picks
// an exit, and the switch, each judged on its own.

#include "battle/models/battle.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/players.h"
#include "core/server.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "pve/messages/room_events.h"
#include "pve/models/room_interactable_object.h"
#include "pve/pve.h"

namespace Managers {

// Maps the client's direction byte to a room ID. Any value other than 1, 2 or 3 means the top
// exit, so 0 and 7 give the same result.
int PvE::RoomProgress::Exit(std::uint8_t direction) const {
    switch (direction) {
        case 3: return Transitions.ToLeft;
        case 2: return Transitions.ToBottom;
        case 1: return Transitions.ToRight;
        default: return Transitions.ToTop;
    }
}

// RewardSelected is also set by SelectRewardCoroutine when there is nothing to offer, so rooms
// without a reward open too.
bool PvE::RoomProgress::ExitsOpen() const { return Completed && Transitions.ID != 0 && RewardSelected; }

// Shared by the information request and the switch, so both follow the same rules. If direction 1
// leads to ID 12, the result is the run's room with ID 12, or null when the run has none.
std::shared_ptr<PvE::RoomProgress> PvE::NextRoom(const MapLevelProgress& run, std::uint8_t direction) {
    if (!run.CurrentRoom || !run.CurrentRoom->ExitsOpen()) return nullptr;
    const int exit = run.CurrentRoom->Exit(direction);
    // Only a row of this run's own graph is an exit.
    if (exit == 0) return nullptr;
    for (const auto& room : run.rooms)
        if (room && room->Transitions.ID == exit) return room;
    return nullptr;
}

void PvE::SwitchRoom(int acc, std::uint8_t direction) {
    auto run = GetProgressAny(acc);
    auto next = run ? NextRoom(*run, direction) : nullptr;
    if (!next) return;
    // NextRoom has already proved that CurrentRoom is set. The old room is left before the new one
    // is entered.
    run->CurrentRoom->Leave();
    next->Enter(false, -1);
}

}  // namespace Managers

void GetNextRoomInfoCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto* pve = App::Manager<Managers::PvE>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    auto run = account && pve ? pve->GetProgressAny(account->ID) : nullptr;
    auto next = run ? Managers::PvE::NextRoom(*run, Direction) : nullptr;
    if (!next) return;
    // Must come before the event is filled, which reads the background fields of the room.
    next->ChooseBackground(::Random::Shared());
    SetNextRoomInfoEvent info;
    info.Direction = Direction;
    info.RoomDef = next->Definition ? next->Definition->ID : 0;
    info.RoomBg = next->RoomBackground;
    // A room without an object reports 1 use; HasObject is sent separately.
    info.UsesLeft = next->RoomObject ? next->RoomObject->UsesLeft.Value() : 1;
    info.HasObject = next->HasObject;
    info.bgnum = next->bgNum;
    auto* server = App::Server();
    if (!server) return;
    // Holds addresses rather than copies, so the loop can recognise the first slot by comparing
    // pointers. Only that slot receives the room name, and mn is true only for the member who
    // asked.
    const std::pair<const Net::ConnectionPtr*, const Managers::PvE::AccountPtr*> slots[] = {
        {&run->Connection, &run->Owner}, {&run->Connection1, &run->Acc1}, {&run->Connection2, &run->Acc2}};
    for (const auto& [connection, member] : slots) {
        if (!*connection) continue;
        SetNextRoomInfoEvent copy = info;
        copy.mn = *member && (*member)->ID == account->ID;
        copy.roomName = connection == &run->Connection && next->Definition ? next->Definition->Name : std::string();
        server->Send(*connection, copy);
    }
}

void NextRoomCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto* pve = App::Manager<Managers::PvE>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    if (!account || !pve) return;
    Log::Info("----------ROOM SWITCHING----------- {}", account->ID);
    pve->SwitchRoom(account->ID, Direction);
}

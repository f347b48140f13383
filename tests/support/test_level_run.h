#pragma once
// A level run around a test battle, made of the PvE classes themselves: a
// run owned by one player, its rooms bound back to it, the first of them
// fought in the battle, and the room's object (its row and its model) when
// one is asked for. Registered with the PvE manager until Remove.

#include "battle/models/battle.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "pve/models/room_interactable_object.h"
#include "pve/pve.h"

#include <memory>

struct TestLevelRun {
    std::shared_ptr<Managers::PvE::MapLevelProgress> run;
    std::shared_ptr<Models::RoomInteractableObject> object;
    std::weak_ptr<Models::Battle> battle;

    // Rooms of the run, the first fought in battle; objectId 0 for none.
    static TestLevelRun Around(const std::shared_ptr<Models::Battle>& battle, const std::shared_ptr<Entites::Account>& owner,
                               const Net::ConnectionPtr& connection, int objectId, int rooms = 2) {
        TestLevelRun made;
        made.battle = battle;
        auto* pve = App::Manager<Managers::PvE>();
        if (!pve || !battle) return made;
        made.run = std::make_shared<Managers::PvE::MapLevelProgress>();
        made.run->Owner = owner;
        made.run->Connection = connection;
        for (int i = 0; i < rooms; ++i) {
            auto room = std::make_shared<Managers::PvE::RoomProgress>();
            room->Level = made.run;
            made.run->rooms.push_back(room);
        }
        made.run->CurrentRoom = made.run->rooms.front();
        made.run->CurrentRoom->Battle = battle;
        const auto* definitions = App::Definitions();
        if (const auto* row = definitions && objectId ? definitions->MapRoomObjects.Get(objectId) : nullptr) {
            made.object = std::make_shared<Models::RoomInteractableObject>(*row);
            made.run->CurrentRoom->RoomObject = made.object;
            made.run->CurrentRoom->HasObject = true;
            battle->RoomObject = made.object;
            battle->InteractableObject = &made.object->Definition;
        }
        pve->levels.push_back(made.run);
        return made;
    }

    void Remove() {
        if (auto* pve = App::Manager<Managers::PvE>(); pve && run) std::erase(pve->levels, run);
        if (auto fought = battle.lock(); fought && object && fought->RoomObject == object) {
            fought->RoomObject.reset();
            fought->InteractableObject = nullptr;
        }
        run.reset();
        object.reset();
    }
};

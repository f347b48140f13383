// Random battle commands, of any kind, from any sender and with any field
// values, into a small in-process battle of two players with their proxies
// and two monsters; a frame is stepped after each. Nothing may crash, and
// every unit must keep a finite position.

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/combat.h"
#include "battle/effects.h"
#include "battle/entities/unit.h"
#include "battle/messages/battle_commands.h"
#include "battle/skills.h"
#include "battle/units.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/entities/player.h"
#include "core/managers_container.h"
#include "core/models/character.h"
#include "core/players.h"
#include "core/server.h"
#include "fuzz/fuzz_server.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/loop/engine.h"
#include "pve/pve.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Built once and kept for the whole run, so the connections, accounts and heroes are shared by all
// inputs. Only the battle and its managers are made anew.
struct World {
    FuzzServer server;
    std::vector<Net::ConnectionPtr> connections;  // the server's side; the last has no session
    std::vector<std::shared_ptr<Entites::Account>> accounts;
};

World* world = nullptr;

using Bytes = FuzzBytes;

// Builds a Knight with three skills at level 1, from a record made in memory.
std::shared_ptr<Entites::Character> Hero(int id, const std::string& name) {
    auto record = std::make_shared<Models::Character>();
    record->ID = id;
    record->Name = name;
    record->CharacterClass = "Knight";
    for (int skill : {5, 23, 17}) {
        auto info = std::make_shared<Models::SkillInfo>();
        info->Skill = skill;
        info->Level = 1;
        // The size is read before the push, so slots count from 1: skill 5 gets slot 1, skill 23
        // slot 2 and skill 17 slot 3.
        info->Slot = static_cast<int>(record->Skills.size()) + 1;
        record->Skills.push_back(info);
    }
    return std::make_shared<Entites::Character>(record, false);
}

// A fresh battle for each input, with fresh battle managers.
std::shared_ptr<Models::Battle> NewBattle() {
    // The old managers go before their replacements are registered below, so no unit or battle
    // they hold carries over from the previous input.
    for (const auto* type : {&Managers::Battles::StaticClass(), &Managers::Units::StaticClass(),
                             &Managers::Skills::StaticClass(), &Managers::Effects::StaticClass(),
                             &Managers::Bots::StaticClass(), &Managers::Combat::StaticClass()})
        ManagersContainer::UnregisterManager(*type);
    // Stops what the last battle left running, which could otherwise step on into the new one.
    Routines::Shared().StopAll();
    ManagersContainer::RegisterManager(std::make_shared<Managers::Skills>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Effects>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Units>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Combat>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Bots>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Battles>());
    auto* battles = App::Manager<Managers::Battles>();
    auto* units = App::Manager<Managers::Units>();
    const Definitions::Battleconfig* config = nullptr;
    // There is no break, so the last row of that name wins.
    for (const auto& row : App::Definitions()->Battleconfig)
        if (row.Name == "2v2") config = &row;
    auto battle = battles->CreateBattle(config);
    battle->IsPvP = true;
    for (int i = 0; i < 2; ++i) {
        auto character = world->accounts[static_cast<std::size_t>(i)]->CurrentCharacter();
        // Hero i is paired with connection i, the same pairing the initialiser used for the
        // players, so commands sent on that connection come from this hero's player.
        battles->AddBattleRoomMember(
            battle,
            std::make_shared<Managers::Battles::BattlePlayerCharacter>(character, world->connections[static_cast<std::size_t>(i)]),
            static_cast<std::uint8_t>(1 + i), false);
    }
    const auto& monsters = App::Definitions()->MapMonsters;
    // An empty table skips the loop, which also keeps the modulo from dividing by zero. With a
    // single row both monsters are made from it.
    for (int i = 0; i < 2 && !monsters.empty(); ++i) {
        auto mob = units->CreateUnit(monsters[static_cast<std::size_t>(i) % monsters.size()], 0, 1.0f, 1.0f);
        battle->AttachUnit(0, mob, static_cast<std::uint8_t>(1 + i), false, false, false, false, true);
    }
    battle->State(Models::Battle::BattleState::Active);
    // Counted from the present time, as the engine's clock is not reset between inputs. An input
    // takes at most 64 steps of 0.1, or 6.4 in all, so it ends far short of this limit.
    battle->BattleDeadtime = Engine::Instance().Time() + 1600;
    return battle;
}

// Uses up input bytes as it goes: one for the kind, then the fields that kind needs. The battle
// serves only to find targets.
std::unique_ptr<ICommand> Command(Bytes& in, const std::shared_ptr<Models::Battle>& battle) {
    // Targets come from the battle's own IDs half of the time.
    auto target = [&]() -> std::int16_t {
        // An odd value picks a unit by its upper bits: with four units, 7 gives 3 % 4, the last
        // one. The mask keeps the index from going negative: -1 becomes 32767, which also gives 3.
        // Even values, and units that are already gone, fall through to the raw number, so IDs
        // that match no unit are tried as well.
        const std::int16_t raw = in.Short();
        if ((raw & 1) && !battle->Units.empty())
            if (auto u = battle->Units[static_cast<std::size_t>(raw >> 1 & 0x7fff) % battle->Units.size()].lock())
                return u->ID;
        return raw;
    };
    // Remainders 0 to 11 have their own cases and 12 falls to the default. A new kind needs a
    // larger modulus as well as a case, or it is never chosen.
    switch (in.Byte() % 13) {
        case 0: return std::make_unique<UseSkillCommand>(in.Short(), target());
        case 1: return std::make_unique<UseSkillCommand_Skill>(in.Short(), target());
        case 2: return std::make_unique<UseSkillCommand_Room>(in.Short(), target());
        case 3: return std::make_unique<UseSkillCommand_Interact>(in.Short(), target());
        case 4: {
            auto c = std::make_unique<UseSkillToPointCommand>();
            // Separate statements, so the three shorts are read in this order.
            c->Skill = in.Short();
            c->PosX = in.Short();
            c->PosY = in.Short();
            return c;
        }
        case 5: return std::make_unique<SyncMoveCommand>(in.Float(), in.Float(), in.Bool(), in.Bool());
        case 6: return std::make_unique<SyncJoystCommand>(in.Bool());
        case 7: return std::make_unique<FakeStunCommand>(in.Bool());
        case 8: return std::make_unique<UltimateSkillCommand>(in.Bool());
        case 9: return std::make_unique<ClearTargetsCommand>(in.Bool());
        case 10: return std::make_unique<GetBattleStatisticsCommand>();
        case 11: return std::make_unique<LeaveBattleCommand>();
        default: return std::make_unique<CheckBattleCommand>();
    }
}

}  // namespace

// Runs once before the inputs. The definitions are loaded here because NewBattle reads its
// configuration and monsters from them for each input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    world = new World();
    FuzzServer::LoadDefinitions();
    ManagersContainer::RegisterManager(std::make_shared<Managers::Server>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Players>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::PvE>());
    // One connection more than there are accounts, so that commands also arrive from a sender with
    // no player.
    world->connections = world->server.Connect(3);
    auto* players = App::Manager<Managers::Players>();
    for (int i = 0; i < 2; ++i) {
        auto record = std::make_shared<Models::Account>();
        record->ID = 10 + i;
        auto account = std::make_shared<Entites::Account>(record);
        auto hero = Hero(100 + i, i == 0 ? "Alpha" : "Beta");
        account->Characters.push_back(hero);
        // NewBattle asks the account for its current character, so adding the hero to the list is
        // not enough.
        account->SetCurrentCharacter(hero);
        world->accounts.push_back(account);
        players->players.push_back(std::make_shared<Entites::Player>(world->connections[static_cast<std::size_t>(i)], account));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    auto battle = NewBattle();
    // Ends when the bytes run out, or after 64 commands, which bounds the time a long input can
    // take.
    for (int step = 0; step < 64 && !in.Empty(); ++step) {
        // The sender's byte is read before the command's own. With three connections, byte 5 gives
        // 2, the one without a player.
        const auto& sender = world->connections[in.Byte() % world->connections.size()];
        auto command = Command(in, battle);
        command->Execute(sender);
        Engine::Instance().Step(0.1f);
        // Checked after each frame, so a failure stops at the command that led to it. Units
        // already freed are skipped, and both NaN and infinity count as failures.
        for (const auto& handle : battle->Units)
            if (auto unit = handle.lock(); unit && !(std::isfinite(unit->PosX) && std::isfinite(unit->PosY)))
                std::abort();
    }
    return 0;
}

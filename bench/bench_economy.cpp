// The inventory and the shop on the server's frame: loading a 300-item
// inventory with 12 worn items from the back end's answer to the list it
// sends (with the character stores that putting the equipment on makes, on
// the private database), and the shop tick over 5000 active shops.
//
// Uses the server of $GAME_DB_DIR as bench_database does.

#include "bench/bench_db_server.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/entities/player.h"
#include "core/managers_container.h"
#include "core/models/account.h"
#include "core/players.h"
#include "core/scheduler.h"
#include "economy/properties.h"
#include "economy/shop.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "platform/log/log.h"

#include <benchmark/benchmark.h>

namespace {

using Code = Definitions::AttributeCode;

// The shared fixture: a controller connected to the private database, handmade definitions, the
// managers, and one player whose account 1 has character 1 as its current character.
struct World {
    std::unique_ptr<AppController> app;
    std::shared_ptr<Entites::Account> account;
    std::shared_ptr<Entites::Character> character;

    World() {
        Log::SetConsole(false);
        auto& env = TheServer().env;
        app = std::make_unique<AppController>();
        app->Config.DatabaseAddress = env["GAME_DB_SOCKET"];
        app->Config.DatabaseBase = env["GAME_DB_NAME"];
        app->Config.DatabaseUsername = env["GAME_DB_USER"];
        app->Config.DatabasePassword = env["GAME_DB_PASSWORD"];
        // The definitions are built in memory, so the benchmark does not depend on the game-data
        // document.
        auto document = std::make_shared<Models::DefinitionsHolder>();
        // Twelve equipment slots, each with its own type, and a stackable.
        for (int slot = 1; slot <= 12; ++slot) {
            Definitions::Slot s;
            s.ID = slot;
            s.Capability = slot == 1 ? Code::Right_Hand : Code::Left_Hand;
            document->Slots.push_back(s);
            Definitions::ItemType t;
            // Type 105 fits slot 5 and nothing else, so the twelve worn items never compete for a
            // place.
            t.ID = 100 + slot;
            t.Itemtype = "sword";
            t.Rarity = "rare";
            t.Tier = 3;
            t.Strength = 30;
            t.Constitution = 10;
            t.StackSize = 1;
            t.Slots = {slot};
            document->ItemTypes.push_back(t);
        }
        // The potion is given no slots and stacks up to 5, unlike the swords with their stack size
        // of 1.
        Definitions::ItemType potion;
        potion.ID = 43;
        potion.Itemtype = "battleConsumables";
        potion.StackSize = 5;
        document->ItemTypes.push_back(potion);
        // IDs 1, 2 and 3 stand for Strength, Intelligence and Constitution, and the bonus with the
        // same ID adds 3 to that attribute.
        for (int id = 1; id <= 3; ++id) {
            Definitions::Attribute a;
            a.ID = id;
            a.Key = id == 1 ? Code::Strength : id == 2 ? Code::Intelligence : Code::Constitution;
            document->Attributes.push_back(a);
            Definitions::Bonus b;
            b.ID = id;
            b.Attribute = id;
            b.Amount = 3;
            b.Type = "normal";
            document->Bonuses.push_back(b);
        }
        auto definitions = std::make_unique<Managers::Definitions>();
        // The document is set before registration, so the managers registered after this one can
        // already find the definitions.
        definitions->SetLoaded(document);
        ManagersContainer::RegisterManager(std::move(definitions));
        ManagersContainer::RegisterManager(std::make_unique<Managers::Database>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::Players>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::Properties>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::Shop>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::Scheduler>());
        auto record = std::make_shared<Models::Account>();
        record->ID = 1;
        account = std::make_shared<Entites::Account>(record);
        auto model = std::make_shared<Models::Character>();
        model->ID = 1;
        character = std::make_shared<Entites::Character>(model, false);
        account->Characters.push_back(character);
        account->SetCurrentCharacter(character);
        // The player is put straight into the list with a null first argument, without a login.
        App::Manager<Managers::Players>()->players.push_back(std::make_shared<Entites::Player>(nullptr, account));
    }
};

// Built by whichever benchmark runs first and then kept. Each benchmark calls this before asking
// for a manager, because the constructor is what registers them.
World& TheWorld() {
    static World world;
    return world;
}

void BM_LoadInventory(benchmark::State& state) {
    auto& world = TheWorld();
    std::vector<Models::Property> answer;
    // The first 12 items are worn, types 101 to 112 in slots 1 to 12. The other 288 lie in the bag
    // with slot 0: odd positions are potions, even ones swords, so i = 13 gives 43 and i = 14
    // gives 103.
    for (int i = 0; i < 300; ++i) {
        Models::Property p;
        p.ID = i + 1;
        p.Account = 1;
        p.Character = 1;
        p.Amount = i < 12 ? 1 : 3;
        p.Prototype = i < 12 ? 101 + i : (i % 2 ? 43 : 101 + i % 12);
        p.Slot = i < 12 ? i + 1 : 0;
        // These are bonus IDs from the fixture, so each item adds to Strength and Intelligence.
        p.Bonuses = {1, 2};
        answer.push_back(p);
    }
    auto* inventories = App::Manager<Managers::Properties>();
    for (auto _ : state) {
        // The holder is new in every pass, but the character wearing the items is the fixture's
        // and is reused.
        auto holder = std::make_shared<Models::PropertiesHolder>(1, 1);
        Managers::Properties::Loaded(holder, answer, {}, {});
        benchmark::DoNotOptimize(holder->properties.data());
        // Taking the equipment off is kept out of the measured time. Without it the next pass
        // would start from a character already changed by the last one.
        state.PauseTiming();
        // Back to the character as it was before the equipment went on.
        for (const auto& item : holder->properties)
            if (item->Slot > 0) inventories->UnequipItem(holder, item->Slot, false);
        state.ResumeTiming();
    }
    (void)world;
}

void BM_ShopTick(benchmark::State& state) {
    // Called only for its effect of registering the managers on first use.
    TheWorld();
    auto* shop = App::Manager<Managers::Shop>();
    // Every shop's update time lies 3600 ahead of the scheduler's clock, so none comes due during
    // a run and the tick's cost is that of going through the list.
    const double later = App::Manager<Managers::Scheduler>()->GetTime() + 3600.0;
    // The framework may call this function several times, so the list is emptied first to hold
    // exactly 5000 shops.
    shop->shopsHolders.clear();
    for (int i = 0; i < 5000; ++i) {
        auto holder = std::make_shared<Models::ShopHolder>();
        // Accounts run from 1000 to 5999, clear of the fixture's account 1.
        holder->Account = 1000 + i;
        holder->UpdateShopTime = later;
        // Five default products per shop, 25,000 in all.
        holder->Products.resize(5);
        shop->shopsHolders.push_back(holder);
    }
    for (auto _ : state) shop->Tick();
    // The manager outlives this benchmark, so the shops are removed rather than left for whatever
    // runs next.
    shop->shopsHolders.clear();
}

}  // namespace

BENCHMARK(BM_LoadInventory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShopTick)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

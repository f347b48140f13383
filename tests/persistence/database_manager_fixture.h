/*
 * Builds the chain a database test needs: the application root with its connection settings, then
 * the definitions, then the database manager that uses both. The container owns the managers, and
 * the fixture keeps only a plain pointer to the database manager. TearDown takes the chain apart
 * from the other end.
 */
#pragma once
// A database manager on this test's own database, with a small game-data
// document (classes, statistics, achievements, chapters).

#include "core/app.h"
#include "core/app_controller.h"
#include "core/managers_container.h"
#include "core/tools.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "platform/log/log.h"
#include "tests/support/database_fixture.h"

#include <memory>

class DatabaseManagerFixture : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        app = std::make_unique<AppController>();
        // The settings have to be in place before the database manager is registered below, since
        // it connects with them.
        app->Config.DatabaseAddress = Settings().Socket;
        app->Config.DatabaseBase = Settings().Database;
        app->Config.DatabaseUsername = Settings().User;
        app->Config.DatabasePassword = Settings().Password;

        document = std::make_shared<Models::DefinitionsHolder>();
        AddClass(10, "Knight");
        AddClass(11, "warlock");
        for (auto [id, key] : {std::pair{1, "wins"}, std::pair{2, "kills"}}) {
            Definitions::Statistic s;
            s.ID = id;
            s.Key = key;
            document->Statistics.push_back(s);
        }
        Definitions::Achievement a;
        a.ID = 7;
        document->Achievements.push_back(a);
        auto definitions = std::make_unique<Managers::Definitions>();
        definitions->SetLoaded(document);
        ManagersContainer::RegisterManager(std::move(definitions));
        ManagersContainer::RegisterManager(std::make_unique<Managers::Database>());
        db = App::Manager<Managers::Database>();
        ASSERT_NE(db, nullptr);
    }

    void TearDown() override {
        // The managers go before the root and the database they work on. The pointer is cleared
        // because the container has just destroyed its target, and the platform settings are reset
        // because they outlive the test.
        ManagersContainer::UnregisterAll();
        db = nullptr;
        app.reset();
        Tools::Platform() = {};
        DatabaseFixture::TearDown();
    }

    void AddClass(int id, const char* key) {
        Definitions::Class c;
        c.ID = id;
        c.Key = key;
        document->Classes.push_back(c);
    }

    // A character row with the given name; the rest at the table's defaults.
    int InsertCharacter(const std::string& name, int level = 1, int power = 10) {
        // Writes straight to the table, past the manager under test. Class 10 is the "Knight"
        // added in SetUp.
        auto r = Sql().Execute("INSERT INTO character_character (name, level_id, power, clas_id) VALUES (?, ?, ?, 10)",
                               {name, std::int64_t{level}, std::int64_t{power}});
        EXPECT_TRUE(r.Ok) << r.Error;
        return static_cast<int>(r.LastInsertId);
    }

    std::unique_ptr<AppController> app;
    std::shared_ptr<Models::DefinitionsHolder> document;
    Managers::Database* db = nullptr;
};

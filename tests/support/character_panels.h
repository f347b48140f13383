#pragma once
// The character screen's two panels without a server: the client shell and
// a client manager, and the preview figure of the visualizers.

#include "client/battle/visualizers.h"
#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/models/character.h"
#include "tests/support/client_shell.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class CharacterPanelsFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ClientShell::Register();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        ManagersContainer::RegisterManager(std::make_shared<Managers::Visualizers>());
        lobby = App::Manager<Managers::Lobby>();
    }
    void TearDown() override {
        ManagersContainer::UnregisterAll();
        ClientShell::Reset();
        EngineFixture::TearDown();
    }
    static std::shared_ptr<Models::Character> Chr(const std::string& name, int gender, const std::string& cls) {
        auto c = std::make_shared<Models::Character>();
        c->Name = name;
        c->Gender = gender;
        c->CharacterClass = cls;
        return c;
    }
    static constexpr float Frame = 1.0f / 30.0f;
    // The preview figure is unit 0, of the shown gender. Without the game
    // data it has no scene objects; the journeys see it dressed and scaled.
    static void ExpectPreview(int gender) {
        auto* unit = App::Manager<Managers::Visualizers>()->GetUnit(0);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->Gender, gender);
    }
    Managers::Lobby* lobby = nullptr;
};

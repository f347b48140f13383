/*
 * Sets up the client's managers, the sample game data and an empty scene named "Battle" before
 * each test, and takes them down again afterwards. SetUp keeps plain pointers to the registered
 * managers, which are valid until TearDown unregisters them. Widget and room state held in statics
 * is reset as well, because it would otherwise carry over from one test to the next.
 */
#pragma once
// The client with its shell, the visualisers and the sample document in a
// battle scene, for the client halves of the battle events.

#include "client/battle/room_controller.h"
#include "client/battle/test_sound_trigger.h"
#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/battle_controls.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/managers_container.h"
#include "diagnostics/analytics_controller.h"
#include "platform/scene/node.h"
#include "platform/scene/render.h"
#include "platform/scene/world.h"
#include "tests/support/client_shell.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/sample_document.h"

#include <memory>
#include <string>
#include <vector>

class BattleEventsClientFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Scene::World::Instance().Reset("Battle");
        root = std::make_unique<AppController>();
        ClientShell::Register();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Visualizers>());
        visuals = App::Manager<Managers::Visualizers>();
        gui = App::GUI();
        lobby = App::Manager<Managers::Lobby>();
        document = SampleDocument::Make();
        SampleDocument::Register(document);
        Device::ProductAnalytics::Reset();
        // These statics outlive a test, so a value left by an earlier one would change how the
        // next starts.
        Movable::canUse = 0;
        HoldAttack::inUsing = false;
        RoomController::StartBackground.clear();
    }
    void TearDown() override {
        // Cleared first, so the static does not point at a controller while the managers and the
        // scene go away. The root controller is released only after the managers are unregistered,
        // and the scene is reset last before the base fixture.
        RoomController::Instance = nullptr;
        ManagersContainer::UnregisterAll();
        ClientShell::Reset();
        root.reset();
        Scene::World::Instance().Reset();
        EngineFixture::TearDown();
    }
    // The main camera with sound triggers of these event names.
    std::vector<TestSoundTrigger*> Triggers(const std::vector<std::string>& names) {
        // Each call creates another camera node; call it once per test if the main camera must be
        // unique.
        auto* node = Scene::Node::Create("Main Camera");
        node->SetTag("MainCamera");
        node->AddComponent<Scene::Camera>();
        std::vector<TestSoundTrigger*> out;
        for (const auto& name : names) {
            // The pointers handed out are not owned by the caller; the components belong to the
            // node and go with the scene. One trigger is added per name, in the order of names, so
            // out[i] answers to names[i].
            auto* trigger = node->AddComponent<TestSoundTrigger>();
            trigger->eventName = name;
            out.push_back(trigger);
        }
        return out;
    }

    std::unique_ptr<AppController> root;
    Managers::Visualizers* visuals = nullptr;
    Managers::GUI* gui = nullptr;
    Managers::Lobby* lobby = nullptr;
    std::shared_ptr<Models::DefinitionsHolder> document;
};

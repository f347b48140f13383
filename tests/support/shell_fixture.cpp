/*
 * Brings the client shell up around each test and takes it down again, and turns seconds and taps
 * into whole client frames. SetUp empties the shared world, resources and input before registering
 * the shell, because they are singletons that outlive a single test. TearDown undoes the
 * registrations first and resets the scene after them.
 */
#include "tests/support/shell_fixture.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/managers_container.h"
#include "platform/scene/input.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"
#include "platform/ui/driver.h"
#include "platform/ui/event_system.h"
#include "tests/support/client_shell.h"

#include <cmath>

void ShellFixture::SetUp() {
    EngineFixture::SetUp();
    Scene::World::Instance().Reset();
    Scene::Resources::Instance().Reset();
    Scene::Input::Instance().Reset();
    Scene::Screen::width = 800;
    Scene::Screen::height = 600;
    Scene::Node* events = Scene::Node::Create("EventSystem");
    events->AddComponent<UI::EventSystem>();
    // Kept across scene loads, so tests that load scenes still have an event system to deliver
    // their taps.
    Scene::DontDestroyOnLoad(events);
    ClientShell::Register(true);
    gui = App::GUI();
    // The first scene load would hide the preloader; these tests load none first.
    CanvasController::Instance->Preloder->SetActive(false);
}

void ShellFixture::TearDown() {
    ManagersContainer::UnregisterAll();
    ClientShell::Reset();
    AppController::ResetStatics();
    Scene::World::Instance().Reset();
    Scene::Resources::Instance().Reset();
    EngineFixture::TearDown();
}

// Rounds up to whole frames: 0.05 s is about 1.5 frames and runs 2. The small subtraction keeps a
// quotient that lands a hair above a whole number from costing an extra frame.
void ShellFixture::Seconds(double seconds) { Frames(static_cast<int>(std::ceil(seconds / Frame - 1e-6)), Frame); }

bool ShellFixture::Tap(Scene::Node* node) {
    if (!node || !node->ActiveInHierarchy()) return false;
    auto& input = Scene::Input::Instance();
    // The point is taken once, so the release goes to the same place even if the node moves during
    // the press frame. True means the input was sent, not that this node received it.
    const auto at = UI::Driver::ScreenPointOf(node);
    input.PointerMove(at);
    input.PointerDown(at);
    ClientFrames(1);
    input.PointerUp(at);
    ClientFrames(2);
    return true;
}

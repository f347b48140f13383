#pragma once
// The start of a client bench: a fresh scene world with the process root
// and the sample game data loaded into a registered definitions manager.

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "core/app_controller.h"
#include "core/managers_container.h"
#include "persistence/definitions_manager.h"
#include "platform/log/log.h"
#include "platform/routine/routines.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"
#include "platform/ui/event_system.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace ClientBench {

inline std::string SourceDir() {
    const char* source = std::getenv("GAME_SOURCE_DIR");
    return source ? source : GAME_SOURCE_DIR_DEFAULT;
}

// The root lives as long as the returned pointer.
inline std::unique_ptr<AppController> StartWorld(std::shared_ptr<Managers::Definitions>* loaded = nullptr) {
    Log::SetConsole(false);
    Routines::Shared().AttachToEngine();
    Scene::World::Instance().Reset("Main");
    Scene::Resources::Instance().Reset();
    auto root = std::make_unique<AppController>();
    std::ifstream in(SourceDir() + "/data/definitions.json");
    std::stringstream text;
    text << in.rdbuf();
    auto definitions = std::make_shared<Managers::Definitions>();
    definitions->SetLoaded(Managers::Definitions::Load(text.str()));
    ManagersContainer::RegisterManager(definitions);
    if (loaded) *loaded = definitions;
    return root;
}

// The client's UI root on the sample templates (the event system and the
// canvas, both kept across scene loads) with the GUI and lobby managers.
inline void StartShell() {
    Scene::Resources::Instance().SetTemplateFolder(SourceDir() + "/data/templates");
    Scene::Node* events = Scene::Node::Create("EventSystem");
    events->AddComponent<UI::EventSystem>();
    Scene::DontDestroyOnLoad(events);
    Scene::Node* canvas = Scene::Node::Create("Canvas");
    Scene::DontDestroyOnLoad(canvas);
    CanvasController::Attach(canvas);
    ManagersContainer::RegisterManager(std::make_shared<Managers::GUI>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Lobby>());
}

}  // namespace ClientBench

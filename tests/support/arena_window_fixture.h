#pragma once
// The arena window shown on the real templates and GUI manager, over a
// small game-data document that each test may extend, with a client to
// capture what it sends.

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/windows/arena_window_controller.h"
#include "core/managers_container.h"
#include "core/app.h"
#include "core/client.h"
#include "tests/support/sample_document.h"
#include "tests/support/shell_fixture.h"

#include <memory>
#include <string>
#include <vector>

class ArenaWindowFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        auto document = SampleDocument::Make();
        Adjust(*document);
        SampleDocument::Register(document);
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        lobby = App::Manager<Managers::Lobby>();
        lobby->Character = 7;
        lobby->level = 12;
        arena = gui->ArenaWindow.get();
        view = arena->View.Get();
        Prepare();
        arena->Show();
        ClientFrames(1);
    }

    // Game data the test needs, before registration.
    virtual void Adjust(Models::DefinitionsHolder&) {}
    // The lobby state the first Show sees.
    virtual void Prepare() {}

    static std::shared_ptr<Models::PartyChar> Member(int id, const std::string& name, int state, int gender = 0) {
        auto member = std::make_shared<Models::PartyChar>();
        member->charo = std::make_shared<Models::Character>();
        member->charo->ID = id;
        member->charo->Name = name;
        member->charo->Gender = gender;
        member->charo->Level = 5;
        member->charo->Power = 100 + id;
        member->state = static_cast<std::int16_t>(state);
        return member;
    }
    static bool Shown(const Scene::Node* node) { return node && node->ActiveInHierarchy(); }
    static std::string TextAt(const Scene::Node* root, std::string_view path) {
        const auto* node = root ? root->Find(path) : nullptr;
        const auto* text = node ? node->GetComponent<UI::Text>() : nullptr;
        return text ? text->text : "<none>";
    }

    Managers::Lobby* lobby = nullptr;
    Windows::ArenaWindowController* arena = nullptr;
    Windows::ArenaWindowView* view = nullptr;
};

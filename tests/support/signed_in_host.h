#pragma once
// Host mode with the game's graphs running and a guest signed in from the
// host's client: the start of the end-to-end tests that play a character.

#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/client.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/messages/characters.h"
#include "core/players.h"
#include "tests/support/client_shell.h"
#include "tests/support/host_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class SignedInHostFixture : public HostFixture {
protected:
    // The graphs started under the prefix and the guest signed in; a test's
    // SetUp calls it first.
    void StartSignedIn(const std::string& prefix, const std::string& guest) {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartGraphs(prefix));
        lobby = App::Manager<Managers::Lobby>();
        ASSERT_NE(lobby, nullptr);
        ASSERT_TRUE(SignInGuest(guest));
    }
    void TearDown() override {
        StopGraphs();
        ClientShell::Reset();
        DatabaseFixture::TearDown();
    }

    // The server's live character of that name on a signed-in account.
    static std::shared_ptr<Entites::Character> ServerCharacter(const std::string& name) {
        for (auto& player : App::Manager<Managers::Players>()->players)
            if (player->Account)
                for (auto& c : player->Account->Characters)
                    if (c->Name == name) return c;
        return nullptr;
    }
    // A knight of that name created from the host's client: the server's
    // character once the lobby shows it, or null.
    std::shared_ptr<Entites::Character> CreateKnight(const std::string& name) {
        AddCharCommand add;
        add.chr = std::make_shared<Models::Character>();
        add.chr->Name = name;
        add.chr->CharacterClass = "Knight";
        App::Client()->Send(add);
        if (!RunUntil([&] { return lobby->Name == name; })) return nullptr;
        Quiet(100);
        return ServerCharacter(name);
    }
    // Frames with nothing awaited, for what is still on its way; true, so
    // it can stand in a condition.
    static bool Quiet(int frames = 60) {
        RunUntil([] { return false; }, frames);
        return true;
    }

    Managers::Lobby* lobby = nullptr;
};

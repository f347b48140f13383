#pragma once
// Host mode with a guest signed in and a new character on the world map,
// its inventory loaded: where PvE runs start.

#include "client/shell/canvas_controller.h"
#include "core/app.h"
#include "core/client.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/messages/characters.h"
#include "core/models/character.h"
#include "core/players.h"
#include "economy/properties.h"
#include "platform/media/video.h"
#include "platform/log/log.h"
#include "pve/pve.h"
#include "tests/support/client_shell.h"
#include "tests/support/host_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class MapHostFixture : public HostFixture {
protected:
    void StartOnTheMap(const std::string& prefix, const std::string& guest, const std::string& name) {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartGraphs(prefix));
        ASSERT_TRUE(SignInGuest(guest));
        // The intro video's end starts the first story level. On a loaded
        // machine the map's back-end calls can outlast its 42 frame-clock
        // seconds, and the character would be in that battle, not on the map:
        // here the video plays on while these tests choose their own levels.
        Media::VideoPlayer::RegisterClip("intro", 1e6);
        pve = App::Manager<Managers::PvE>();
        ASSERT_NE(pve, nullptr);
        AddCharCommand add;
        add.chr = std::make_shared<Models::Character>();
        add.chr->Name = name;
        add.chr->CharacterClass = "warlock";
        Log::Capture log;
        App::Client()->Send(add);
        // A new character reaches the map after several back-end calls: on a
        // loaded machine that takes more frames than a single step's wait.
        // The frames at which the screen changed and the server made the
        // character's holders, to read a failure's order of events.
        std::string timeline;
        std::string lastScreen = CanvasController::Screen;
        bool hadHolders = false;
        int frame = 0;
        const bool onTheMap = RunUntil(
            [&] {
                ++frame;
                if (CanvasController::Screen != lastScreen) {
                    lastScreen = CanvasController::Screen;
                    timeline += "frame " + std::to_string(frame) + ": screen \"" + lastScreen + "\"\n";
                }
                if (!hadHolders && !pve->holders.empty()) {
                    hadHolders = true;
                    timeline += "frame " + std::to_string(frame) + ": holders\n";
                }
                return CanvasController::Screen == "Map" && !pve->holders.empty();
            },
            6000);
        if (!onTheMap) {
            // What the roles said on the way, to tell a slow answer from a stuck one.
            const auto lines = log.Lines();
            std::string steps;
            for (const auto& line : lines)
                for (const char* mark : {"LSTRT", "SetScreen", "add char", "set screen", "Overlay", "LEND", "LOADED", "try http"})
                    if (line.find(mark) != std::string::npos) {
                        steps += line + "\n";
                        break;
                    }
            std::string tail;
            for (std::size_t i = lines.size() > 60 ? lines.size() - 60 : 0; i < lines.size(); ++i)
                tail += lines[i] + "\n";
            FAIL() << "not on the map: screen \"" << CanvasController::Screen << "\", " << pve->holders.size()
                   << " holders after " << frame << " frames;\n"
                   << timeline << "the screen steps and back-end calls:\n"
                   << steps << "last lines:\n"
                   << tail;
        }
        auto* players = App::Manager<Managers::Players>();
        ASSERT_FALSE(players->players.empty());
        account = players->players[0]->Account;
        character = account->CurrentCharacter();
        ASSERT_NE(character, nullptr);
        // The inventory has arrived: chest items have a holder to go to.
        auto* properties = App::Manager<Managers::Properties>();
        ASSERT_TRUE(RunUntil([&] { return properties->GetHolder(account->ID, character->ID) != nullptr; }));
    }
    void TearDown() override {
        StopGraphs();
        Media::VideoPlayer::ResetClips();
        ClientShell::Reset();
        DatabaseFixture::TearDown();
    }

    Managers::PvE* pve = nullptr;
    std::shared_ptr<Entites::Account> account;
    std::shared_ptr<Entites::Character> character;
};

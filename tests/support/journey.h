#pragma once
// A player's device against the real server: the server in its own process
// ("game -nographics" on the test database and the stand-in web back end),
// the client graph of the binary in this process over TCP, on a data folder
// that outlives a restart of the client. The journey works the client only
// through UI::Driver; every wait that runs out prints the scene and the last
// log lines.

#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "platform/ui/driver.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/tcp_game_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Roles {
class Process;
}
class Config;

// The client role as a device runs it, through the source's graphs and
// templates, set to the server and its stand-in, on its own data folder;
// not set up yet.
std::unique_ptr<Roles::Process> MakeClientProcess(const TcpGameServer& server, const std::filesystem::path& dataFolder);

class Journey : public EngineFixture {
protected:
    Journey();
    ~Journey() override;
    void SetUp() override;
    void TearDown() override;

    // The client on the device's data folder; it connects by itself.
    void StartClient();
    // The client's process ends; its data folder stays.
    void StopClient();

    // What a wait's seconds bound. Mostly an answer of the server, the
    // database or the back end, which keep real time: the frames of that
    // long, and as long on the wall clock, since on a loaded machine the
    // frames may pass in a fraction of it. Or a timer of the client's own,
    // on the device's clock: the frames only.
    enum class Until { Answer, ClientTimer };
    // Frames until the node at path is active; null (and a failure with the
    // scene) when it is not within the time.
    Scene::Node* WaitFor(std::string_view path, double seconds = 60, Until until = Until::Answer);
    // Frames until the node at path is missing or inactive.
    bool WaitGone(std::string_view path, double seconds = 60, Until until = Until::Answer);
    // Frames until the text at path holds part.
    bool WaitText(std::string_view path, std::string_view part, double seconds = 60, Until until = Until::Answer);
    // Frames until done holds, for at least as long on the wall clock, as
    // what is stored keeps real time; a failure naming what, with the
    // scene, when not.
    bool WaitUntil(const std::function<bool()>& done, std::string_view what, double seconds = 60);
    // Waits for the node and taps it.
    bool Tap(std::string_view path, double seconds = 60);
    // Waits for the input field and types into it.
    bool Type(std::string_view path, std::string_view text);
    // Client frames for a while, with pauses for the server's answers.
    void Run(double seconds);
    // The text of the node at path ("" without one).
    static std::string Text(std::string_view path);
    static bool Active(std::string_view path);
    // The scene (active nodes) and the last log lines, for failure messages.
    std::string State() const;
    // Writes a statistic of the named character into the server's database,
    // as if it had been played there (the tutorial's chapters, for example).
    static void GrantStatistic(const std::string& character, const char* key, int value);
    // The power a card shows for the named character, from its stored row:
    // attributes, equipment power and the base of 300 ("" when not found).
    static std::string StoredCardPower(const std::string& character);
    // The item rows stored for the named character (-1 when not found).
    static int StoredItems(const std::string& character);
    // A name nobody in the shared database has taken yet.
    static std::string FreshName(const char* prefix);
    // A fresh device's guest creates a character of the first class named
    // FreshName(prefix) and closes the intro; the first story level starts.
    void StartNewGuest(const char* prefix, std::string& name);
    // StartNewGuest, then the client stops; the tutorial's first chapter
    // counts as played.
    void CreateGuestCharacter(const char* prefix, std::string& name);
    // The known device signs in again and plays its first character into
    // the town.
    void EnterTown();
    // The device of a player who has already followed the lobby tutorial's
    // pointer to the character card: without it that step dims the town
    // (and takes every tap) once the statistics arrive, which on a loaded
    // machine is after the journey's first tap.
    static void CardHintFollowed();
    // A journey that needs a window not built yet stops here with its name.
    void Missing(std::string_view window);

    TcpGameServer server{"journey"};
    // Settings of the client's configuration a journey changes before the
    // client starts (a shorter wait, say).
    std::function<void(Config&)> clientSettings;
    std::filesystem::path device;
    Log::Capture log;

private:
    std::unique_ptr<Roles::Process> process_;
};

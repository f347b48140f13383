// The staff's stop request: obeyed only from a staff account, which stops
// the frame loop after trying to drop the cached game data.

#include "diagnostics/messages/debug_requests.h"
#include "platform/device/process.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "tests/support/character_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using KillServerTest = CharacterSessionFixture;

TEST_F(KillServerTest, OnlyAStaffAccountStopsTheServer) {
    Device::Process::Recorder programs(/*fails=*/true);
    Log::Capture logs;
    account->IsStuff = false;
    KillServerCommand().Execute(connection);
    EXPECT_FALSE(Engine::Instance().QuitRequested()) << "a player's request leaves the server running";
    EXPECT_EQ(logs.Count("KillServerCommand refused: connection " + std::to_string(connection->ConnectionId()) +
                         " (" + account->Name + ") is not signed in as staff"),
              1);
    EXPECT_TRUE(programs.Started().empty());

    KillServerCommand().Execute(nullptr);
    EXPECT_FALSE(Engine::Instance().QuitRequested()) << "no account, no stop";

    account->IsStuff = true;
    KillServerCommand().Execute(connection);
    EXPECT_TRUE(logs.ContainsPart("KillServerCommand from "));
    // Without the store's client the stop still happens.
    EXPECT_TRUE(logs.ContainsPart("/usr/local/bin/redis-cli not started"));
    ASSERT_EQ(programs.Started().size(), 1u);
    EXPECT_EQ(programs.Started()[0].path, "/usr/local/bin/redis-cli");
    EXPECT_EQ(programs.Started()[0].args, (std::vector<std::string>{"del", "definitions"}));
    EXPECT_TRUE(Engine::Instance().QuitRequested());
}

}  // namespace

// The staff's stop request: obeyed only from a staff account, which stops
// the frame loop after trying to drop the cached game data.

#include "diagnostics/messages/debug_requests.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "tests/support/character_session.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using KillServerTest = CharacterSessionFixture;

TEST_F(KillServerTest, OnlyAStaffAccountStopsTheServer) {
    // A machine with the store's client would lose its cached game data.
    if (std::filesystem::exists(KillServerCommand::StoreClient)) GTEST_SKIP() << "the store's client is installed";
    Log::Capture logs;
    account->IsStuff = false;
    KillServerCommand().Execute(connection);
    EXPECT_FALSE(Engine::Instance().QuitRequested()) << "a player's request leaves the server running";
    EXPECT_FALSE(logs.ContainsPart("KillServerCommand"));

    KillServerCommand().Execute(nullptr);
    EXPECT_FALSE(Engine::Instance().QuitRequested()) << "no account, no stop";

    account->IsStuff = true;
    KillServerCommand().Execute(connection);
    EXPECT_TRUE(logs.ContainsPart("KillServerCommand from "));
    // Without the store's client the stop still happens.
    EXPECT_TRUE(logs.ContainsPart("redis-cli not started"));
    EXPECT_TRUE(Engine::Instance().QuitRequested());
}

}  // namespace

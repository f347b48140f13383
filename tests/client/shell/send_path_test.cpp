#include "core/client.h"
#include "core/messages/sign_in.h"
#include "platform/ui/driver.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SendPathTest : public ShellFixture {};

// The driver sees every command the client sends, connected or not.
TEST_F(SendPathTest, EveryCommandReachesTheDriver) {
    Managers::Client client;
    client.Init();
    UI::Driver::Commands sent;
    ReconnectCommand reconnect;
    client.Send(reconnect);
    client.Send(reconnect);
    EXPECT_EQ(sent.Sent(), (std::vector<std::string>{"ReconnectCommand", "ReconnectCommand"}));
    client.Uninit();
}

}  // namespace

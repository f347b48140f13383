// The tutorial's hint timers against the real stand-in web back end and its
// database, over the double-slash paths the client builds.

#include "client/shell/lobby.h"
#include "client/shell/tut_control.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "platform/http/http.h"
#include "platform/routine/routines.h"
#include "platform/ui/driver.h"
#include "tests/support/host_fixture.h"

#include <gtest/gtest.h>

namespace {

class TutControlTest : public HostFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        PrepareHost("tut-control");
        if (HasFatalFailure()) return;
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        lobby = std::make_shared<Managers::Lobby>();
        ManagersContainer::RegisterManager(lobby);
        lobby->Character = 41;
        Http::Client::Shared().AttachToEngine();
        TutControl::helpTimes.clear();
        TutControl::FillHelpTimes();
    }
    void TearDown() override {
        Http::Client::Shared().DetachFromEngine();
        TutControl::helpTimes.clear();
        StopHost();
        DatabaseFixture::TearDown();
    }
    static bool Finished(RoutineHandle handle) {
        return RunUntil([handle] { return !Routines::Shared().IsRunning(handle); }, 1500, 1.0f / 30.0f);
    }
    std::shared_ptr<Managers::Lobby> lobby;
};

TEST_F(TutControlTest, AClosedHintComesBackWithAPositiveTimeAndTheStatisticsAreAsked) {
    ASSERT_EQ(TutControl::helpTimes.size(), 9u);
    UI::Driver::Commands sent;
    ASSERT_TRUE(Finished(Routines::Shared().Start(TutControl::ClickClose("chests"))));
    EXPECT_GT(TutControl::helpTimes["chests"], 0);
    EXPECT_EQ(TutControl::helpTimes["charo"], 0);
    EXPECT_FALSE(sent.Contains("GetStatisticCommand")) << "closing reads the timers without asking";

    TutControl::helpTimes["chests"] = 0;
    ASSERT_TRUE(Finished(Routines::Shared().Start(TutControl::RequestHelps(true))));
    EXPECT_GT(TutControl::helpTimes["chests"], 0);
    EXPECT_TRUE(sent.Contains("GetStatisticCommand"));
}

TEST_F(TutControlTest, AFailedRequestKeepsTheTimesAndAsksForNothing) {
    TutControl::helpTimes["arena"] = 12.5f;
    root->Config.ApiAddress = "127.0.0.1:1";
    UI::Driver::Commands sent;
    ASSERT_TRUE(Finished(Routines::Shared().Start(TutControl::RequestHelps(true))));
    EXPECT_FLOAT_EQ(TutControl::helpTimes["arena"], 12.5f);
    EXPECT_FALSE(sent.Contains("GetStatisticCommand"));
    // An answer that is not JSON is handled alike.
    EXPECT_FALSE(TutControl::ReadHelps("<html>"));
    EXPECT_TRUE(TutControl::ReadHelps(R"({"error":"x"})"));
    EXPECT_FLOAT_EQ(TutControl::helpTimes["arena"], 12.5f);
}

}  // namespace

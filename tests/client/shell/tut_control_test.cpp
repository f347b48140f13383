// The tutorial's hint timers against the real stand-in web back end and its
// database, over the double-slash paths the client builds.

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/shell_widgets.h"
#include "client/shell/tut_control.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "economy/models/property.h"
#include "persistence/definitions_manager.h"
#include "platform/http/http.h"
#include "platform/routine/routines.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"
#include "platform/ui/driver.h"
#include "tests/persistence/definitions/sample.h"
#include "tests/support/client_shell.h"
#include "tests/support/host_fixture.h"
#include "tests/support/sample_document.h"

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
        if (shell) {
            ClientShell::Reset();
            Scene::World::Instance().Reset();
            Scene::Resources::Instance().Reset();
        }
        Http::Client::Shared().DetachFromEngine();
        TutControl::helpTimes.clear();
        StopHost();
        DatabaseFixture::TearDown();
    }
    static bool Finished(RoutineHandle handle) {
        return RunUntil([handle] { return !Routines::Shared().IsRunning(handle); }, 1500, 1.0f / 30.0f);
    }
    // The client's shell on the sample data, for the hint pointers.
    Managers::GUI* StartShell() {
        shell = true;
        Scene::World::Instance().Reset();
        Scene::Resources::Instance().Reset();
        SampleDocument::Register(Managers::Definitions::Load(SampleDocument::Text()));
        ClientShell::Register(true);
        auto* shellLobby = App::Manager<Managers::Lobby>();
        shellLobby->Character = 41;
        auto* gui = App::GUI();
        gui->HelperWidget->Show();
        return gui;
    }
    std::shared_ptr<Managers::Lobby> lobby;
    bool shell = false;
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

TEST_F(TutControlTest, AfterTheChestsHintIsClosedTheNextAnswerShowsTheAttributePoints) {
    auto* gui = StartShell();
    auto* shellLobby = App::Manager<Managers::Lobby>();
    Models::Property chest;
    chest.Index = 1;
    chest.Prototype = 243;
    chest.Amount = 1;
    shellLobby->Properties.push_back(chest);
    shellLobby->SetAttribute(Definitions::AttributeCode::Points, 3);
    auto shown = [gui] {
        std::vector<std::size_t> pointers;
        for (std::size_t i = 0; i < Widgets::HelperWidgetView::Pointers; ++i)
            if (gui->HelperWidget->View->oneHelp[i]->ActiveSelf()) pointers.push_back(i);
        return pointers;
    };
    TutControl::DoReceive({{"G0", 0}});
    ASSERT_EQ(shown(), std::vector<std::size_t>{3});
    auto closing = Routines::Shared().Start(TutControl::ClickClose("chests"));
    EXPECT_EQ(shown(), std::vector<std::size_t>{}) << "the pointer hides at once";
    ASSERT_TRUE(Finished(closing));
    EXPECT_GT(TutControl::helpTimes["chests"], 0);
    TutControl::DoReceive({{"G0", 0}});
    EXPECT_EQ(shown(), std::vector<std::size_t>{0});
}

}  // namespace

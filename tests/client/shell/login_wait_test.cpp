// The start-up pieces of the character scene: the loading picture chooser
// and the waiting overlay that goes once the sign-in window is up.

#include "client/shell/login_wait.h"

#include "client/shell/gui.h"
#include "client/shell/login_window_controller.h"
#include "platform/random/random.h"
#include "platform/scene/scenes.h"
#include "platform/ui/driver.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class StartUpPiecesTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        Scene::Scenes::Instance().Load("Creation");
        ClientFrames(2);
    }
    // The picture of children 1 to 4 that is shown, 0 for none, -1 for more
    // than one.
    static int Shown(Scene::Node& chooser) {
        int shown = 0;
        for (std::size_t i = 1; i <= 4; ++i) {
            if (!chooser.Child(i)->ActiveSelf()) continue;
            shown = shown == 0 ? static_cast<int>(i) : -1;
        }
        return shown;
    }
};

}  // namespace

TEST_F(StartUpPiecesTest, TheChooserShowsOneLoadingPictureAtRandomAndLeavesTheFirstChildAlone) {
    auto* chooser = UI::Driver::Find("Creation/Loading");
    ASSERT_NE(chooser, nullptr);
    ASSERT_NE(chooser->GetComponent<LoadChoser>(), nullptr);
    std::set<int> seen;
    for (int round = 0; round < 40; ++round) {
        const int shown = Shown(*chooser);
        ASSERT_GE(shown, 1) << UI::Driver::Dump(chooser);
        seen.insert(shown);
        EXPECT_TRUE(chooser->Child(0)->ActiveSelf());
        chooser->SetActive(false);
        EXPECT_EQ(Shown(*chooser), 0);
        EXPECT_TRUE(chooser->Child(0)->ActiveSelf()) << "the picture behind them is never touched";
        chooser->SetActive(true);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
}

TEST_F(StartUpPiecesTest, TheWaitingOverlayStaysUntilTheSignInWindowIsUp) {
    ASSERT_NE(UI::Driver::Find("Creation/Loading/Wait"), nullptr);
    ClientFrames(10);
    EXPECT_NE(UI::Driver::Find("Creation/Loading"), nullptr);
    // A hidden window's view does not count.
    gui->LoginWindow->Close();
    ClientFrames(3);
    EXPECT_NE(UI::Driver::Find("Creation/Loading"), nullptr);
    gui->LoginWindow->Show();
    ClientFrames(2);
    EXPECT_EQ(UI::Driver::Find("Creation/Loading"), nullptr);
    // The rest of the scene stays.
    EXPECT_NE(UI::Driver::Find("Creation/CharSelection"), nullptr);
}

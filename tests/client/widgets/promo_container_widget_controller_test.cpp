/*
 * Checks the column of promo tabs: which promos get a tab, in what order and with what countdown.
 * Promos are added to or updated in the lobby, a frame lets the container rebuild its column, and
 * Tabs() then reads the visible tabs as "icon time" strings. The clock is held throughout, so the
 * countdowns can be compared exactly.
 */
#include "client/widgets/promo_container_widget_controller.h"

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/tools.h"
#include "platform/loop/wall_clock.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PromoWidgetsTest : public WidgetShellTest {
protected:
    void SetUp() override {
        WidgetShellTest::SetUp();
        gui->PromoContainerWidget->Show();
    }
    // The shown tabs' icons and countdowns, top to bottom.
    std::vector<std::string> Tabs() const {
        std::vector<std::string> shown;
        Scene::Node* column = gui->PromoContainerWidget->ViewNode()->Find("PromoContainer");
        for (std::size_t i = 0; column && i < column->ChildCount(); ++i) {
            Scene::Node* tab = column->Child(i);
            // A rebuild may leave old tabs in the column until they are really destroyed, so those
            // are skipped along with the hidden ones.
            if (tab->IsDestroyQueued() || !tab->ActiveSelf()) continue;
            auto sprite = tab->Find("open/icon")->GetComponent<UI::Image>()->sprite;
            shown.push_back((sprite ? sprite->name : std::string("none")) + " " +
                            tab->Find("open/timer")->GetComponent<UI::Text>()->text);
        }
        return shown;
    }
};

}  // namespace

TEST_F(PromoWidgetsTest, TabsCountDownInWholeHoursAndGoWhenTheyEndOrSell) {
    // The wall clock is held, so no second passes between the checks.
    WallClock::SetFake(WallClock::UtcNow());
    // The destructor gives the system clock back however the test is left, so later tests do not
    // inherit the held one.
    struct Restore {
        ~Restore() { WallClock::UseSystem(); }
    } restore;
    const int now = Tools::GetCurrentTimestamp();
    lobby->AddPromo(1, 10, now + 59, false);
    lobby->AddPromo(2, 11, now + 30 * 3600, false);
    // Days are folded into hours: 2 * 24 + 3 = 51, hence 51:04:05.
    lobby->AddPromo(3, 10, now + 2 * 86400 + 3 * 3600 + 4 * 60 + 5, false);
    // Ended one second ago, so it gets no visible tab.
    lobby->AddPromo(4, 11, now - 1, false);
    ClientFrames(1);
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"promo_10 00:00:59", "promo_11 30:00:00", "promo_10 51:04:05"}));
    // A rebuild keeps the expired one hidden and drops the sold one.
    lobby->UpdatePromo(2, 11, now + 30 * 3600, true);
    ClientFrames(1);
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"promo_10 00:00:59", "promo_10 51:04:05"}));
    // Showing the container again must not add the tabs a second time.
    gui->PromoContainerWidget->Show();
    ClientFrames(1);
    EXPECT_EQ(Tabs().size(), 2u);
    EXPECT_EQ(Widgets::PromoWidgetView::Countdown(59), "00:00:59");
}

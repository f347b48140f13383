// The ally choice on its template, its list filled by the chat panel as the
// server's friend list arrives: marks, the two-ally limit, friends away too
// long, and the line-ups of a town assault and of a mercenary quest.

#include "client/shell/alert_window_view.h"
#include "client/shell/gui.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "matchmaking/messages/friends.h"
#include "platform/loop/wall_clock.h"
#include "platform/ui/driver.h"
#include "platform/ui/widgets.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Windows::FriendSelectWindowController;

// The fixture fills the friend list through the same event the server's answer raises, then works
// the window as a player would, tapping entries and the start button. Start has two ways out: with
// an overAction set it sends the mercenary command, without one the town assault. Both take the
// marked friends from allies in the order they were pressed.
class FriendSelectTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        select = gui->FriendSelect.get();
        ASSERT_NE(select->View.Get(), nullptr);
    }
    void TearDown() override {
        // lastBattle and locOpen are static and would otherwise carry over from one test to the
        // next.
        FriendSelectWindowController::ResetStatics();
        ShellFixture::TearDown();
    }
    // Friends 100, 101, ... last seen `daysAgo[i]` days back; the list shows the latest first.
    void Friends(const std::vector<int>& daysAgo) {
        std::vector<std::shared_ptr<CompactEquip>> list;
        for (std::size_t i = 0; i < daysAgo.size(); ++i) {
            auto f = std::make_shared<CompactEquip>();
            f->charid = 100 + static_cast<int>(i);
            f->name = "F" + std::to_string(100 + i);
            // The extra 60 seconds put each log-in clearly past its day mark: 0 is a minute ago, 1
            // is a day and a minute. The lists used here run from the latest to the oldest, so
            // entry i is friend 100 + i.
            f->lastlogin = Sys::DateTime::FromUnixSeconds(WallClock::UtcNow() - daysAgo[i] * 86400.0 - 60);
            list.push_back(f);
        }
        UpdateFriendsEvent(list).Execute();
        // The list arrives before the window is shown, and the entries get two frames to appear.
        select->Show();
        ClientFrames(2);
    }
    Scene::Node* Entry(std::size_t i) const {
        // The entries stand two to a row: entry 2 is the first child of the second row.
        return select->ViewNode()->Find("full/cont/mess")->Child(i / 2)->Child(i % 2);
    }
    bool Marked(std::size_t i) const {
        // Both pictures must have switched, so an entry with its two backgrounds on at once does
        // not pass as marked.
        return Entry(i)->Find("back_sel")->ActiveSelf() && !Entry(i)->Find("back_pas")->ActiveSelf();
    }
    std::string Text(const char* path) const {
        return select->ViewNode()->Find(path)->GetComponent<UI::Text>()->text;
    }
    bool Start() { return Tap(select->ViewNode()->Find("full/ToBattle")); }
    static std::shared_ptr<CompactEquip> Defender(int id, const char* name) {
        auto unit = std::make_shared<CompactEquip>();
        unit->charid = id;
        unit->name = name;
        return unit;
    }

    FriendSelectWindowController* select = nullptr;
};

TEST_F(FriendSelectTest, PressesMarkAtMostTwoAndAMarkedEntryFreesItsPlace) {
    Friends({0, 1, 2});
    EXPECT_EQ(Text("full/ToBattle/Text"), "hard_battle_button_297");
    EXPECT_EQ(Text("full/Header"), "hard_battle_header_294");
    EXPECT_EQ(Text("full/MaxHint"), "hard_battle_text_299");
    for (std::size_t i : {0u, 1u, 2u}) ASSERT_TRUE(Tap(Entry(i))) << i;
    EXPECT_TRUE(Marked(0));
    EXPECT_TRUE(Marked(1));
    EXPECT_FALSE(Marked(2)) << "a third press does nothing";
    EXPECT_EQ(select->allies, (std::vector<int>{100, 101}));

    ASSERT_TRUE(Tap(Entry(0)));
    EXPECT_FALSE(Marked(0));
    EXPECT_EQ(select->allies, (std::vector<int>{101}));
    ASSERT_TRUE(Tap(Entry(2)));
    EXPECT_TRUE(Marked(2));
    // Friend 102 goes to the end and does not take the freed first place.
    EXPECT_EQ(select->allies, (std::vector<int>{101, 102}));

    // The tower panel's way in starts afresh.
    select->ClearSelect();
    EXPECT_TRUE(select->allies.empty());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(Marked(i)) << i;
}

TEST_F(FriendSelectTest, AFriendAwayTooLongShowsAlertSevenAndIsNeverMarked) {
    // Friend 101 was last seen three days and a minute ago and is refused, while the test above
    // marks one seen two days and a minute ago. The limit lies between the two.
    Friends({0, 3});
    ASSERT_TRUE(Tap(Entry(1)));
    ASSERT_TRUE(gui->AlertWindow->IsShown());
    EXPECT_EQ(gui->AlertWindow->View->GetNode()->Find("Popup/Text")->GetComponent<UI::Text>()->text, "hard_battle_popup_293");
    EXPECT_FALSE(Marked(1));
    EXPECT_TRUE(select->allies.empty());
    gui->AlertWindow->Close();
    ASSERT_TRUE(Tap(Entry(0)));
    EXPECT_TRUE(Marked(0));
}

TEST_F(FriendSelectTest, TheTownPathSendsTheAssaultWithTheChosenFriendsAndTheDefenders) {
    struct Case {
        const char* name;
        std::vector<int> friends;  // days since each friend's log-in
        // Entries in the order they are pressed, which is also the order sent: {2, 0} gives allies
        // [102,100], with the names to match.
        std::vector<std::size_t> taps;
        std::string caption;
        std::string line;
    };
    // The end of the line-up for the rows in which nobody is chosen. The defenders go along all
    // the same.
    const std::string none = R"("enemies":[7,8],"alliesNames":[],"enemyNames":["Def7","Def8"],"openLoc":3})";
    const std::vector<Case> cases = {
        {"an empty friend list", {}, {}, "hard_battle_button_333",
         R"({"btl":{"townName":"silverTower1","allies":[],)" + none},
        {"no friend chosen", {0, 1}, {}, "hard_battle_button_297",
         R"({"btl":{"townName":"silverTower1","allies":[],)" + none},
        {"two chosen, the third first", {0, 1, 2}, {2, 0}, "hard_battle_button_297",
         R"({"btl":{"townName":"silverTower1","allies":[102,100],"enemies":[7,8],"alliesNames":["F102","F100"],)"
         R"("enemyNames":["Def7","Def8"],"openLoc":3})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Friends(c.friends);
        // The static locOpen is sent as "openLoc".
        FriendSelectWindowController::locOpen = 3;
        select->Prepare("silverTower1", {Defender(7, "Def7"), Defender(8, "Def8")});
        // The window is shared by all rows, so marks from the row before are cleared, and it is
        // closed and shown again before the caption is read.
        select->ClearSelect();
        select->Close();
        select->Show();
        ClientFrames(1);
        EXPECT_EQ(Text("full/ToBattle/Text"), c.caption);
        for (std::size_t i : c.taps) ASSERT_TRUE(Tap(Entry(i)));
        UI::Driver::Commands sent;
        ASSERT_TRUE(Start());
        // Only the beginning is compared, since the command may carry more after the line-up.
        EXPECT_EQ(sent.Fields("ShturmCommand").substr(0, c.line.size()), c.line);
        EXPECT_FALSE(sent.Contains("CompleteMercCommand"));
        EXPECT_FALSE(select->IsShown());
        ASSERT_NE(FriendSelectWindowController::lastBattle, nullptr);
        EXPECT_EQ(FriendSelectWindowController::lastBattle->townName, "silverTower1");
    }
}

TEST_F(FriendSelectTest, TheMercenaryPathSendsNoDefendersAndRunsItsActionOnce) {
    Friends({0, 1});
    // The defenders of a tower opened before stay with the window.
    select->Prepare("silverTower1", {Defender(7, "Def7")});
    select->Close();
    FriendSelectWindowController::locOpen = 6;
    // An empty battle name is sent as an empty townName. The defender prepared above stays with
    // the window, yet "enemies" must still go out empty.
    select->battleName.clear();
    int ran = 0;
    // The action holds a reference to the local counter, so the window must let go of it once it
    // has run, as checked below.
    select->overAction = [&ran] { ++ran; };
    select->Show();
    ClientFrames(1);
    ASSERT_TRUE(Tap(Entry(1)));
    UI::Driver::Commands sent;
    ASSERT_TRUE(Start());
    EXPECT_EQ(sent.Fields("CompleteMercCommand"),
              R"({"btl":{"townName":"","allies":[101],"enemies":[],"alliesNames":["F101"],"enemyNames":[],"openLoc":6}})");
    EXPECT_FALSE(sent.Contains("ShturmCommand"));
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(select->overAction);
    EXPECT_FALSE(select->IsShown());

    // A later choice leaves the line-up already sent as it was.
    const auto sentLine = FriendSelectWindowController::lastBattle;
    select->Show();
    ClientFrames(1);
    ASSERT_TRUE(Tap(Entry(0)));
    // The mark on 101 outlasts closing and showing again, so the new friend is added behind it.
    EXPECT_EQ(select->allies, (std::vector<int>{101, 100}));
    ASSERT_NE(sentLine, nullptr);
    // The list sent before still has one friend, so the window's own allies and the line-up may
    // not share storage.
    EXPECT_EQ(sentLine->allies, (std::vector<std::int32_t>{101}));

    // The action ran once: a second start is a town start.
    ASSERT_TRUE(Start());
    // With the action gone, the same button now takes the town path, and the counter stays at 1.
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(sent.Contains("ShturmCommand"));
}

}  // namespace

// A player's way into the arena through the real client against the real
// server over TCP: the town's arena building, the 1v1 card, the queue and its
// cancel, only by taps and frames.

#include "tests/app/arena_journey.h"


TEST_F(ArenaJourney, TheArenaBuildingOpensTheArenaWhereOneOnOneQueuesAndCancels) {
    ReachTheTown();
    if (HasFatalFailure()) return;
    // Nothing of the interface lies over the building's centre.
    Scene::Node* building = UI::Driver::Find(Building);
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(UI::EventSystem::Raycast(UI::Driver::ScreenPointOf(building)), nullptr)
        << PathOf(UI::EventSystem::Raycast(UI::Driver::ScreenPointOf(building)));
    OpenTheArena();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(Active(At(Arena, "GoToScrimmageButton")));
    EXPECT_FALSE(Active(At(Arena, "Enlarger/Background")));

    UI::Driver::Commands sent;
    ASSERT_TRUE(HoldTap(At(Arena, "GoToScrimmageButton")));
    EXPECT_TRUE(sent.Contains("RegisterBattleCommand")) << "alone, the card votes first";
    // The server's answer queues the 1v1 and the card glides onto the panel.
    ASSERT_TRUE(WaitUntil([&] { return sent.Contains("ToBattleCommand"); }, "the 1v1 queued", 20));
    EXPECT_EQ(sent.Fields("ToBattleCommand"), R"({"invert":false,"battleType":0,"bossID":-1})");
    ASSERT_TRUE(WaitFor(At(Arena, "Enlarger/Background")));
    EXPECT_TRUE(Active(At(Arena, "Enlarger/Timer")));
    EXPECT_TRUE(Active(At(Arena, "Enlarger/Card"))) << "the panel holds the 1v1 card";
    Run(2.5);  // the glide onto the panel takes two seconds

    // A tap on the panel's background leaves the queue.
    ASSERT_TRUE(HoldTap(At(Arena, "Enlarger/Background")));
    EXPECT_EQ(sent.Fields("ToBattleCommand"), R"({"invert":true,"battleType":0,"bossID":-1})");
    EXPECT_TRUE(sent.Contains("CancelSearchCommand"));
    ASSERT_TRUE(WaitGone(At(Arena, "Enlarger/Background")));
    EXPECT_TRUE(WaitFor(At(Arena, "GoToScrimmageButton/Card"))) << "the card is back in its place";
    EXPECT_TRUE(Active(Arena));
}

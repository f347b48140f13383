// What the client does when a scene event arrives.

#include "battle/messages/scene_events.h"

#include "client/battle/usable_panel_widget.h"
#include "platform/log/log.h"
#include "tests/support/battle_events_client.h"

#include <gtest/gtest.h>

namespace {

using BattleEventsClientTest = BattleEventsClientFixture;

TEST_F(BattleEventsClientTest, SceneChangesReachTheBarsTheJoystickAndTheMusic) {
    Log::Capture log;
    AddConsumableEvent(2, 1).Execute();
    EXPECT_TRUE(log.Contains("we are adding consumable"));
    EXPECT_EQ(gui->BattleItemsWidget->Skills.at(2), 1);
    AddTimeEvent(0.8f).Execute();
    EXPECT_EQ(Movable::canUse, 0.8f);

    // Without a boss trigger nothing plays; with two, the first one.
    BossMusicEvent(0.5f).Execute();
    auto triggers = Triggers({"arena", "boss", "boss"});
    BossMusicEvent(0.5f).Execute();
    EXPECT_TRUE(triggers[0]->Triggered.empty());
    ASSERT_EQ(triggers[1]->Triggered.size(), 1u);
    EXPECT_EQ(triggers[1]->Triggered[0].parameter, 0.5f);
    EXPECT_FALSE(triggers[1]->Triggered[0].same);
    EXPECT_TRUE(triggers[2]->Triggered.empty());
}

}  // namespace

// What the client does when a scene event arrives.

#include "battle/messages/battle_events.h"
#include "battle/messages/result_events.h"
#include "battle/messages/scene_events.h"
#include "battle/messages/show_unit_events.h"

#include "client/battle/battle_timer_widget.h"
#include "client/battle/billboard.h"
#include "client/battle/overlay_widgets.h"
#include "client/battle/tint_helpers.h"
#include "client/battle/pve_widget.h"
#include "client/battle/room_controller.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/sound_triggers.h"
#include "client/battle/ultimate_skill_widget_view.h"
#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/input.h"
#include "client/shell/lobby.h"
#include "client/widgets/battle_controls.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/overlayer_window_controller.h"
#include "client/windows/rematch_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/managers_container.h"
#include "core/models/account.h"
#include "diagnostics/analytics_controller.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "platform/scene/render.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"
#include "tests/platform/nrbf/mono_peer.h"
#include "tests/support/battle_events_client.h"
#include "tests/support/battle_scene.h"
#include "tests/support/client_shell.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/sample_document.h"

#include "core/serialize_provider.h"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

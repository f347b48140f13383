// The client halves of the analytics events, on the two analytics services'
// stand-ins, and the stand-ins' own bounds.

#include "diagnostics/analytics_controller.h"
#include "diagnostics/messages/analytics.h"
#include "diagnostics/messages/firebase_event.h"
#include "platform/device/analytics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AnalyticsEvents, EachEventReachesItsService) {
    AnalyticsController::ResetStatics();
    FirebaseEvent firebase;
    firebase.Name = "total_quests_1";
    firebase.Param = "character";
    firebase.Value = "41";
    firebase.Execute();
    ASSERT_EQ(Device::SecondAnalytics::Calls().size(), 1u);
    const auto& call = Device::SecondAnalytics::Calls().front();
    EXPECT_EQ(call.name, "total_quests_1");
    EXPECT_EQ(call.param, "character");
    EXPECT_EQ(call.value, "41");
    // Has to be checked before the next event runs, because that one does go to the product
    // service.
    EXPECT_TRUE(Device::ProductAnalytics::Calls().empty()) << "not the product service";

    UpdateAmplEvent ampl;
    ampl.nick = "Guest_ab12";
    ampl.Execute();
    ASSERT_EQ(Device::ProductAnalytics::Calls().size(), 1u);
    EXPECT_EQ(Device::ProductAnalytics::Calls().back().what, "user_id");
    EXPECT_EQ(Device::ProductAnalytics::Calls().back().name, "Guest_ab12");
    AnalyticsController::ResetStatics();
}

TEST(AnalyticsEvents, TheStandInsKeepTheNewestCallsAndNeverTheKey) {
    Device::ProductAnalytics::Reset();
    Device::ProductAnalytics::Init("0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(Device::ProductAnalytics::Initialised());
    for (const auto& c : Device::ProductAnalytics::Calls()) {
        // Only the first sixteen characters are searched for, so a shortened copy of the key would
        // be found as well.
        EXPECT_EQ(c.name.find("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(c.value.find("0123456789abcdef"), std::string::npos);
    }
    // Five events more than the list holds. Numbering starts at 0, so the last one is Bound + 4;
    // finding it at the back shows that old calls give way to new ones.
    for (std::size_t i = 0; i < Device::ProductAnalytics::Bound + 5; ++i)
        Device::ProductAnalytics::LogEvent("e" + std::to_string(i), {{"n", std::int64_t(1)}, {"t", std::string("x")}});
    EXPECT_EQ(Device::ProductAnalytics::Calls().size(), Device::ProductAnalytics::Bound);
    EXPECT_EQ(Device::ProductAnalytics::Calls().back().name, "e" + std::to_string(Device::ProductAnalytics::Bound + 4));
    Device::ProductAnalytics::Reset();
}

}  // namespace

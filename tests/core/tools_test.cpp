/*
 * Checks colour parsing, timestamp rounding and headless detection through tables of inputs. The
 * platform values and the clock are shared state, so teardown restores both after each test.
 */
#include "core/app_controller.h"
#include "core/tools.h"
#include "platform/loop/wall_clock.h"

#include <gtest/gtest.h>

namespace {

class ToolsTest : public ::testing::Test {
protected:
    void TearDown() override {
        Tools::Platform() = {};
        WallClock::UseSystem();
    }
};

TEST_F(ToolsTest, HexToColorReadsSixOrEightDigitsAfterPrefixes) {
    // The last pair is alpha: 0x80 is 128, giving 128/255. With six digits alpha is 1.
    EXPECT_EQ(Tools::HexToColor("#FF000080"), (Color{1.0f, 0.0f, 0.0f, 128 / 255.0f}));
    EXPECT_EQ(Tools::HexToColor("0x00FF00"), (Color{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(Tools::HexToColor(nullptr), (Color{1.0f, 1.0f, 1.0f, 1.0f}));
    // Both prefixes are stripped when they follow each other.
    EXPECT_EQ(Tools::HexToColor("0x#336699"), (Color{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f}));
    // Text that is not hexadecimal reads as zero channels rather than failing.
    EXPECT_EQ(Tools::HexToColor("zz"), (Color{0.0f, 0.0f, 0.0f, 1.0f}));
}

TEST_F(ToolsTest, TimestampRoundsHalvesToEven) {
    struct Case {
        double utc;
        std::int32_t expected;
    };
    // Halves are exact in a double at this size, so the ties are real: 1700000000.5 stays at the
    // even 1700000000, where rounding up would give 1700000001.
    for (const Case c : {Case{1700000000.5, 1700000000}, Case{1700000001.5, 1700000002},
                         Case{1700000000.49, 1700000000}, Case{1700000000.51, 1700000001}}) {
        WallClock::SetFake(c.utc);
        EXPECT_EQ(Tools::GetCurrentTimestamp(), c.expected) << c.utc;
    }
}

TEST_F(ToolsTest, HeadlessOnlyOffMobileWithTheSwitchesOrNoGraphics) {
    struct Case {
        bool mobile, graphics;
        std::vector<std::string> args;
        bool headless;
    };
    // The last row shows that mobile wins over both a missing display and the switch.
    const Case cases[] = {
        {false, true, {"game", "-nographics"}, true},
        {false, true, {"game", "-batchmode"}, true},
        {false, true, {"game"}, false},
        {false, false, {"game"}, true},
        {true, false, {"game", "-nographics"}, false},
    };
    for (const auto& c : cases) {
        Tools::Platform() = {c.mobile, false, c.graphics, c.args};
        EXPECT_EQ(Tools::IsHeadless(), c.headless);
    }
}

}  // namespace

// The confirm-with-price dialog on its real template: by price and balance,
// and its layouts.

#include "client/shell/canvas_controller.h"
#include "client/shell/reset_window_controller.h"
#include "client/windows/vip_shop_controller.h"
#include "tests/support/system_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SystemDialogsTest = SystemDialogsFixture;

// Drives the confirm dialog through SetContent, Show and YesClickedHandler for several prices and
// balances, then switches its layouts and checks which header pair is visible. The dialog compares
// the asked price with the lobby's Crystal: when the balance covers it, the confirm callback runs,
// otherwise the same button leads to the Vipshop screen. The layout test never calls Show, so a
// layout has to take effect while the content is set.
TEST_F(SystemDialogsTest, TheConfirmWithPriceDialogByPriceAndCrystals) {
    struct Case {
        const char* name;
        std::string header;
        int price;
        int crystals;
        int asked;
        bool shopFace;
        float panelAlpha;
        const char* confirmCaption;
    };
    auto& reset = *gui->ResetWindow;
    // A price of -1 falls back to 500, which 600 crystals cover, while 0 stays 0 and makes the
    // price panel transparent. With 299 against 300 the button turns to the shop; 300 against 300
    // still confirms, so an equal balance is enough.
    for (const auto& c : std::vector<Case>{{"no price given", "", -1, 600, 500, false, 1, "Reset"},
                                           {"free", "Free", 0, 0, 0, false, 0, "Done"},
                                           {"one crystal short", "Tickets", 300, 299, 300, true, 1, "Upgrade"},
                                           {"just enough", "Tickets", 300, 300, 300, false, 1, "Upgrade"}}) {
        SCOPED_TRACE(c.name);
        lobby->Crystal = c.crystals;
        int confirmed = 0;
        // Both fields are static and outlive a case: a Vipshop request left by the third case
        // would make the fourth fail.
        CanvasController::Screen = "Lobby";
        CanvasController::ScreenTo.clear();
        reset.SetContent([&] { ++confirmed; }, c.header, "", c.price, 0);
        reset.Show();
        EXPECT_EQ(reset.Model->Price.Value(), c.asked);
        EXPECT_EQ(TextAt(reset, "Price/PriceText"), std::to_string(c.asked));
        EXPECT_EQ(reset.View->PriceText->GetNode()->Parent()->GetComponent<UI::CanvasGroup>()->alpha, c.panelAlpha);
        EXPECT_EQ(Shown(reset, "Bottom/Button/Image/ToShop"), c.shopFace);
        EXPECT_EQ(TextAt(reset, "Bottom/Button/Image/ResetText/Text"), c.confirmCaption);
        EXPECT_EQ(TextAt(reset, "Descr"), "Reset all?");
        // The balance counter shows the crystals.
        ASSERT_TRUE(reset.runes->View && reset.runes->View->CountText);
        EXPECT_EQ(reset.runes->View->CountText->text, std::to_string(c.crystals));
        // Starting from 3 makes the handler's write visible: the way to the shop sets 0,
        // confirming leaves 3.
        VipShopController::stageClick = 3;
        reset.YesClickedHandler();
        EXPECT_EQ(confirmed, c.shopFace ? 0 : 1);
        EXPECT_EQ(CanvasController::ScreenTo == "Vipshop", c.shopFace);
        EXPECT_EQ(VipShopController::stageClick, c.shopFace ? 0 : 3);
        EXPECT_FALSE(reset.IsShown());
    }
}

TEST_F(SystemDialogsTest, TheConfirmWithPriceDialogsLayouts) {
    struct Case {
        int layout;
        bool firstPair;
        bool secondPair;
        const char* headerPath;  // where the header text lands
    };
    auto& reset = *gui->ResetWindow;
    reset.View->sprites = {Scene::Sprite::Blank("one"), Scene::Sprite::Blank("two")};
    for (const auto& c : std::vector<Case>{{0, true, false, "Header22"},
                                           {1, false, true, "Header1"},
                                           {2, false, true, "Header1"},
                                           {7, false, true, "Header22"}}) {
        // The header carries the layout number, so text left over from the previous pass cannot
        // satisfy the check.
        reset.SetContent(nullptr, "Tickets " + std::to_string(c.layout), "Buy three", 300, c.layout);
        EXPECT_EQ(Shown(reset, "Header22"), c.firstPair) << c.layout;
        EXPECT_EQ(Shown(reset, "Header1"), c.secondPair) << c.layout;
        EXPECT_EQ(Shown(reset, "Second"), c.secondPair) << c.layout;
        EXPECT_EQ(TextAt(reset, c.headerPath), "Tickets " + std::to_string(c.layout)) << c.layout;
        if (c.layout == 1 || c.layout == 2) {
            EXPECT_EQ(reset.View->image1->sprite->name, c.layout == 1 ? "one" : "two");
        }
    }
}

}  // namespace

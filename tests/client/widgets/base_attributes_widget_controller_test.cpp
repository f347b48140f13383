/*
 * Changes the lobby's attributes one at a time and checks how the base attributes widget follows:
 * its spend buttons, ten mode, texts and reset button. The fixture shows the GUI's own widget and
 * waits until it has found the lobby copy; after that, the checks follow each SetAttribute
 * directly, with no frames in between. Distributed points are the Power left after the class base
 * of 23 and the items, and they decide whether a reset is offered.
 */
#include "client/widgets/base_attributes_widget_controller.h"

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/reset_window_controller.h"
#include "client/widgets/tabs_widget_controller.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "platform/log/log.h"
#include "platform/ui/driver.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Code = Definitions::AttributeCode;

class BaseAttributesWidgetTest : public WidgetShellTest {
protected:
    void SetUp() override {
        WidgetShellTest::SetUp();
        lobby->Class = 10;  // base 10 + 5 + 8
        widget = gui->BaseAttributesWidget.get();
        ASSERT_TRUE(widget && widget->View);
        widget->Show();
        // The widget started before the lobby copy was there: it tries again a second later.
        Seconds(1.2);
    }
    // "missing" tells an unbound text from one that is bound and empty.
    std::string Text(const Scene::Ref<UI::Text>& text) const { return text ? text->text : "missing"; }
    static bool Shown(const Scene::Ref<UI::Button>& button) { return button && button->GetNode()->ActiveSelf(); }
    Widgets::BaseAttributesWidgetController* widget = nullptr;
};

}  // namespace

TEST_F(BaseAttributesWidgetTest, PointsDecideTheSpendButtonsAndTenMode) {
    auto& view = *widget->View;
    UI::Driver::Commands sent;
    Log::Capture log;
    lobby->SetAttribute(Code::Points, 9);
    EXPECT_TRUE(Shown(view.StrengthOneButton));
    ASSERT_TRUE(Tap(view.TenButton->GetNode()));
    EXPECT_FALSE(widget->tenMode) << "nine points cannot switch ten mode on";
    EXPECT_FALSE(Shown(view.StrengthTenButton));
    // The line carries the points and the ten mode. A count of one means that the refused tap did
    // not write it again.
    EXPECT_EQ(log.Count("points updated 9 False"), 1);

    lobby->SetAttribute(Code::Points, 10);
    ASSERT_TRUE(Tap(view.TenButton->GetNode()));
    EXPECT_TRUE(widget->tenMode);
    EXPECT_TRUE(Shown(view.StrengthTenButton));
    EXPECT_FALSE(Shown(view.StrengthOneButton));
    EXPECT_TRUE(view.TenActiveImage->ActiveSelf());
    // One tap in ten mode sends a single command with all ten points, not ten commands.
    ASSERT_TRUE(Tap(view.StrengthTenButton->GetNode()));
    EXPECT_EQ(sent.Sent(), std::vector<std::string>{"PumpAttributeCommand"});
    EXPECT_NE(sent.Fields("PumpAttributeCommand").find("\"points\":10"), std::string::npos) << sent.Fields("PumpAttributeCommand");

    // The server's answer: fewer than ten left switches ten mode off.
    lobby->SetAttribute(Code::Points, 0);
    EXPECT_FALSE(widget->tenMode);
    EXPECT_FALSE(Shown(view.StrengthTenButton));
    EXPECT_FALSE(Shown(view.StrengthOneButton));
    EXPECT_EQ(Text(view.PointsText), "0");
    // The base-attributes tab's marker follows the free points.
    EXPECT_FALSE(gui->TabsWidget->Model->PointBaseAttributes.Value());
    lobby->SetAttribute(Code::Points, 1);
    EXPECT_TRUE(gui->TabsWidget->Model->PointBaseAttributes.Value());
}

TEST_F(BaseAttributesWidgetTest, TextsOfLevelAttributesAndDistributedPoints) {
    auto& view = *widget->View;
    struct Case {
        int progress, needed;
        const char* line;
    };
    // A need that divides evenly by 1000 is shortened, so 2000 becomes 2k and 0 becomes 0k, while
    // 3500 stays in full because 3.5 is not whole.
    for (const auto& c : {Case{350, 2000, "<color=#323232FF>350</color>/2k"}, Case{350, 3000, "<color=#323232FF>350</color>/3k"},
                          Case{350, 3500, "<color=#323232FF>350</color>/3500"}, Case{0, 0, "<color=#323232FF>0</color>/0k"}})
        EXPECT_EQ(Widgets::BaseAttributesWidgetController::ExperienceLine(c.progress, c.needed), c.line);
    lobby->SetAttribute(Code::Experience, 150);
    lobby->SetAttribute(Code::Level, 2);
    EXPECT_EQ(Text(view.LevelText), "2");
    // The total of 150 is shown as 50, so the line counts from the start of level 2, here at 100,
    // and not from zero.
    EXPECT_EQ(Text(view.ExperienceText), "<color=#323232FF>50</color>/200");
    lobby->SetAttribute(Code::Level, 5);
    EXPECT_EQ(Text(view.ExperienceText), "MAX");

    lobby->SetAttribute(Code::_strength, 5);
    lobby->SetAttribute(Code::Strength, 25);
    EXPECT_EQ(Text(view.StrengthText), "25");
    // _strength holds the part shown as a bonus and Strength the total, so 25 - 5 = 20 is printed
    // before the +5.
    EXPECT_EQ(Text(view.StrengthDescriptionText), "20 <color=#66C31BFF>+5</color>");
    lobby->SetAttribute(Code::Intelligence, 7);
    // No bonus is set for Intelligence here, and the description then shows the attribute's hint.
    EXPECT_EQ(Text(view.IntelligenceDescriptionText), widget->hints[Code::Intelligence]);

    // Power 33 over the class base 23 and 0 from items: 10 distributed.
    view.UsedPointsFormat = "Распределено:\r\n{0}";
    // Items and noUpdate are set before Power, because the check comes right after the Power
    // change and they have to be in place when it arrives.
    lobby->SetAttribute(Code::FromItems, 0);
    lobby->noUpdate = false;
    lobby->SetAttribute(Code::Power, 33);
    EXPECT_EQ(Text(view.UsedPointsText), "Распределено:\r\n10");
    EXPECT_EQ(widget->lv, 10);
    // A power below the base is not shown.
    lobby->SetAttribute(Code::Power, 20);
    EXPECT_EQ(widget->lv, 10);

    // The format from the language pass is filled by replacement only.
    struct Format {
        const char* format;
        const char* shown;
    };
    // Fill replaces complete {0} marks and leaves everything else as it is. A stray %s or {1} in a
    // translated text is therefore shown, not interpreted, and an unfinished {0 stays after the 4.
    for (const auto& f : {Format{"Points: {0}", "Points: 4"}, Format{"{1} and %s", "{1} and %s"}, Format{"{0}{0", "4{0"}})
        EXPECT_EQ(Widgets::BaseAttributesWidgetController::Fill(f.format, 4), f.shown);
}

TEST_F(BaseAttributesWidgetTest, ResetAsksOnlyWithDistributedPoints) {
    auto& view = *widget->View;
    lobby->SetAttribute(Code::FromItems, 0);
    lobby->noUpdate = false;
    // Exactly the class base, 23 - 23 = 0, so there is nothing to give back: the tap opens no
    // window and the button's image is half transparent.
    lobby->SetAttribute(Code::Power, 23);
    EXPECT_EQ(widget->lv, 0);
    ASSERT_TRUE(Tap(view.ResetButton->GetNode()));
    EXPECT_FALSE(gui->ResetWindow->IsShown());
    auto* image = view.ResetButton->GetNode()->Find("Image")->GetComponent<UI::Image>();
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
    // Two points above the base, which makes the image opaque and lets the next tap open the
    // window.
    lobby->SetAttribute(Code::Power, 25);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    lobby->Crystal = 600;
    ASSERT_TRUE(Tap(view.ResetButton->GetNode()));
    EXPECT_TRUE(gui->ResetWindow->IsShown());
    // Made after the window is open, so the command found below comes from the confirmation and
    // not from the tap.
    UI::Driver::Commands sent;
    gui->ResetWindow->YesClickedHandler();
    EXPECT_TRUE(sent.Contains("ResetAttributeCommand"));
}

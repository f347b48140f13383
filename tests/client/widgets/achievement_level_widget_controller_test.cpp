/*
 * Feeds the GUI's popup controller through ReceiveLevel or through changes of the lobby's Power,
 * lets time pass, and reads the cards then on screen. The fixture borrows the controller from gui
 * and sums up its content node in Cards(). Timing matters throughout: a card fades by itself, and
 * one that has to wait appears only after a delay. The last test uses the same fixture for the
 * nickname widget.
 */
#include "client/widgets/achievement_level_widget_controller.h"

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/blacksmith_window_controller.h"
#include "core/app.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Code = Definitions::AttributeCode;

class PopupQueueTest : public WidgetShellTest {
protected:
    void SetUp() override {
        WidgetShellTest::SetUp();
        popups = gui->AchievementLevel.get();
        ASSERT_TRUE(popups && popups->View);
        ClientFrames(2);
    }
    // The cards on screen: their kind and their "Name" and "lvl" texts.
    std::vector<std::string> Cards() const {
        std::vector<std::string> cards;
        Scene::Node* content = popups->View->content.Get();
        // A missing content node ends the loop before its first pass and gives an empty list.
        for (std::size_t i = 0; content && i < content->ChildCount(); ++i) {
            Scene::Node* card = content->Child(i);
            // A card queued for destruction can still be among the children, but it no longer
            // counts as shown.
            if (card->IsDestroyQueued()) continue;
            // A card without the named child gives "-"; a child that is found must carry a
            // UI::Text. A level card then reads as "LevelCard Кузнец 1": node name, title, level.
            auto text = [&](const char* name) {
                auto* node = card->Find(name);
                return node ? node->GetComponent<UI::Text>()->text : std::string("-");
            };
            cards.push_back(card->Name() + " " + text("Name") + " " + text("lvl"));
        }
        return cards;
    }
    Widgets::AchievementLevelWidgetController* popups = nullptr;
};

}  // namespace

TEST_F(PopupQueueTest, ABurstOfOneKindShowsOnlyItsFirstCard) {
    // Levels 2 and 3 arrive while the first is pending and are dropped, not kept for later: after
    // the fade there is neither a card nor a queue entry.
    for (int level : {1, 2, 3}) popups->ReceiveLevel("Кузнец", level, 0, -1, 1, "");
    ClientFrames(2);
    EXPECT_EQ(Cards(), std::vector<std::string>{"LevelCard Кузнец 1"});
    Seconds(2.0);
    EXPECT_TRUE(Cards().empty()) << "faded out after its 1.8 s";
    EXPECT_TRUE(popups->queue.empty());

    // An English client names a received reward in English.
    lobby->SetLanguage("en");
    popups->ReceiveLevel("Получено", 1, 2, WidgetData::Sword, 3, "");
    ClientFrames(2);
    ASSERT_EQ(Cards().size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(Cards()[0].rfind("RewardCard Received", 0), 0u) << Cards()[0];
    Seconds(2.0);
}

TEST_F(PopupQueueTest, RewardsWaitForTheForgeAndForTheResultsWings) {
    auto& forge = *gui->BlacksmithWindow;
    forge.Show();
    forge.View->Rolling = true;
    popups->ReceiveLevel("Получено", 1, 2, WidgetData::Sword, 1, "");
    Seconds(1.0);
    EXPECT_TRUE(Cards().empty());
    forge.View->Rolling = false;
    // 1.0 s and 1.7 s add up to 2.7 s since the reward arrived, just past the 2.5 s retry. The end
    // of the rolling does not bring the card out by itself.
    Seconds(1.7);
    EXPECT_EQ(Cards().size(), 1u) << "asked again 2.5 s later";
    // Lets this card fade, so the counts after the wings start from an empty screen.
    Seconds(2.0);

    popups->DelayedWings();
    popups->ReceiveLevel("Получено", 1, 2, WidgetData::Sword, 1, "");
    Seconds(1.6);
    EXPECT_TRUE(Cards().empty());
    Seconds(0.3);
    EXPECT_EQ(Cards().size(), 1u) << "0.25 s after the wings";
}

TEST_F(PopupQueueTest, TheDeferredPowerSetsItsBaseFirstThenCountsARiseUp) {
    popups->Show();
    gui->BaseAttributesWidget->Show();
    lobby->Class = 10;
    Seconds(1.2);  // the attributes tab waited for the lobby copy
    lobby->SetAttribute(Code::Power, 300);
    Seconds(0.3);
    EXPECT_EQ(lobby->Attribute(Code::Power), 300);
    EXPECT_TRUE(Cards().empty()) << "the first change only sets the base";
    lobby->SetAttribute(Code::Power, 420);
    // Stops at the first frame with a card, so that the counting below is caught from its first
    // number, 330.
    for (int i = 0; i < 10 && Cards().empty(); ++i) ClientFrames(1);
    ASSERT_EQ(Cards().size(), 1u);
    auto* card = popups->View->content->Child(popups->View->content->ChildCount() - 1);
    auto* lvl = card->Find("lvl")->GetComponent<UI::Text>();
    EXPECT_EQ(lvl->text, "120");
    EXPECT_EQ(lvl->color, popups->View->colorUp);
    EXPECT_EQ(card->Find("LevelImg")->GetComponent<UI::Image>()->sprite, popups->View->up);
    // Four steps of 30 towards 420.
    std::vector<std::string> counted;
    // Held as a Ref and tested on each pass, so the loop ends if the text goes away with its card.
    Scene::Ref<UI::Text> name = card->Find("Name")->GetComponent<UI::Text>();
    for (int i = 0; i < 40 && name; ++i) {
        // A number that stays up for several frames is kept once. The rise is 420 - 300 = 120,
        // which gives four steps of 30.
        if (counted.empty() || counted.back() != name->text) counted.push_back(name->text);
        ClientFrames(1);
    }
    EXPECT_EQ(counted, (std::vector<std::string>{"330", "360", "390", "420"}));
    // The new power becomes the base against which the next change is measured.
    EXPECT_EQ(popups->View->prevPower, 420);
}

TEST_F(PopupQueueTest, TheNicknameKeepsTheRestAsTypedAndStaffSeeTheCoefficient) {
    auto& nickname = *gui->NicknameWidget;
    // Only the first letter is raised. It takes two bytes in UTF-8, so the split has to follow
    // characters, not bytes. The 5 stays out of the text because the player is not staff.
    nickname.SetContent("иВАН", 5);
    EXPECT_EQ(nickname.View->FirstText->text, "И");
    EXPECT_EQ(nickname.View->SecondText->text, "ВАН");
    lobby->Staff = true;
    nickname.SetContent("stormfang", 120);
    EXPECT_EQ(nickname.View->FirstText->text, "S");
    EXPECT_EQ(nickname.View->SecondText->text, "tormfang <color=#962>120</color>");
    lobby->Staff = false;
    // An empty name has no first letter to take and has to leave the text empty.
    nickname.SetContent("", 1);
    EXPECT_EQ(nickname.View->FirstText->text, "");
}

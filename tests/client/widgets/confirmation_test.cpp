/*
 * Checks a button that needs two taps: the first starts a slide of the pivot to the end point and
 * locks the button, and the second, after the slide, calls onConfirm. The fixture builds the nodes
 * the component looks up by path and counts the confirmations.
 */
#include "client/widgets/confirmation.h"

#include "platform/scene/node.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

class ConfirmationTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        popup = Scene::Node::Create("Popup");
        Scene::Node::Create("Close", popup)->AddComponent<UI::Button>();
        Scene::Node::Create("Confirm", popup)->AddComponent<UI::Button>();
        Scene::Node::Create("Pivot", popup);
        Scene::Node::Create("End", popup)->SetPosition({0, 5, 0});
        confirmation = popup->AddComponent<Confirmation>();
        confirmation->pivotPath = "Pivot";
        confirmation->endPointPath = "End";
        confirmation->onConfirm = [this] { ++confirmed; };
        // The names and the callback are set before this first frame, in which the component can
        // start with them.
        Frames(1, 0.05f);
    }
    Scene::Node* popup = nullptr;
    Confirmation* confirmation = nullptr;
    int confirmed = 0;
};

}  // namespace

TEST_F(ConfirmationTest, TheSecondTapAfterTheSlideConfirmsAndAReopenStartsOver) {
    auto* confirm = confirmation->firstConfirm.Get();
    ASSERT_NE(confirm, nullptr);
    auto* pivot = popup->Find("Pivot");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        confirm->onClick.Invoke();
        EXPECT_FALSE(confirm->interactable) << "sliding";
        EXPECT_EQ(confirmed, round);
        Frames(20, 0.05f);  // 5 units at 10 a second, then 0.1 s
        EXPECT_TRUE(confirm->interactable);
        EXPECT_FLOAT_EQ(pivot->Position().y, 5);
        confirm->onClick.Invoke();
        EXPECT_EQ(confirmed, round + 1);
    }
    // Reopened: the slider is back and two taps are needed again.
    confirm->onClick.Invoke();
    // Hidden in the middle of a slide, so reopening must reset both the position and the click
    // count.
    popup->SetActive(false);
    popup->SetActive(true);
    EXPECT_FLOAT_EQ(pivot->Position().y, 0);
    EXPECT_EQ(confirmation->clickCnt, 0);

    confirmation->insta = true;
    // The slide cut off above had locked the button, so the test unlocks it itself. The two rounds
    // gave two confirmations, and this tap makes three.
    confirm->interactable = true;
    confirm->onClick.Invoke();
    EXPECT_EQ(confirmed, 3) << "one tap with insta";
}

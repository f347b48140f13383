// The question on its real template.

#include "client/shell/question_window_controller.h"
#include "tests/support/system_dialogs.h"

#include <gtest/gtest.h>

namespace {

using SystemDialogsTest = SystemDialogsFixture;

// Fills the question window through its setters, shows it and reads the result back from the scene
// nodes, then clicks the right button, whose handler runs once and closes the window. Closing
// empties the title, hides the right side and drops the stored handler, so the next question has
// to be filled in anew.
TEST_F(SystemDialogsTest, TheQuestionEmptiesOnClose) {
    auto& question = *gui->QuestionWindow;
    question.SetTitle("Новые земли!");
    question.SetInfo("Выполняй задания");
    int pressed = 0;
    question.SetRightButton("ОТКРЫТЬ ПОЗДНЕЕ", true, [&] { ++pressed; }, true);
    question.SetLeftButton("Open", false, nullptr, false);
    // The colour is hex red, green, blue and alpha: FF0000FF becomes 1, 0, 0, 1.
    question.SetLeftButtonCurrency(50, Scene::Sprite::Blank("crystal"), "FF0000FF");
    question.Show();
    EXPECT_EQ(TextAt(question, "Title"), "Новые земли!");
    EXPECT_TRUE(Shown(question, "Left/Image/Disabled"));
    EXPECT_FALSE(question.View->LeftButton->interactable);
    EXPECT_TRUE(Shown(question, "Left/Price"));
    EXPECT_TRUE(Shown(question, "Right/Price")) << "the other side's tag follows its button";
    EXPECT_EQ(question.View->LeftButtonCurrencyAmount->color, Scene::Color(1, 0, 0, 1));
    question.View->RightButton->onClick.Invoke();
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(question.IsShown());
    EXPECT_EQ(TextAt(question, "Title"), "");
    EXPECT_FALSE(Shown(question, "Right"));
    EXPECT_FALSE(question.onRightButtonClicked);
    EXPECT_TRUE(question.closeOnRightClick) << "the close flags keep their values";
}

}  // namespace

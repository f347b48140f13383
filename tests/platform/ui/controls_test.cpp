/*
 * Drives buttons, text fields, scroll views and grid layouts on a test canvas and checks the
 * events they raise. Taps and typing go through Driver, so they take the same path as a user's
 * input, while layout and scroll values are set directly. Listeners append to local vectors, which
 * shows both how often and in what order events arrive.
 */
#include "tests/support/ui_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Scene::Node;
using UI::Driver;

namespace {

using UiTest = UiFixture;

TEST_F(UiTest, TapRunsClickListenersInOrderAndRemovedOnesNoMore) {
    Node* window = Scene::Resources::Instance().Spawn("Windows/Test", canvas);
    auto* button = window->Find("ButtonOk")->GetComponent<UI::Button>();
    std::vector<int> calls;
    button->onClick.AddListener([&] { calls.push_back(1); });
    // Adding a listener returns a handle, which is the only way the code here names a lambda again
    // to remove it.
    const auto second = button->onClick.AddListener([&] { calls.push_back(2); });
    button->onClick.AddListener([&] { calls.push_back(3); });
    ASSERT_TRUE(Driver::Tap("Canvas/Test/ButtonOk"));
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    button->onClick.RemoveListener(second);
    Driver::Tap(window->Find("ButtonOk"));
    // The second tap appends 1 and 3 to the earlier calls, making five in total; the blocked taps
    // below must leave that count as it is.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 1, 3}));

    button->interactable = false;
    Driver::Tap(window->Find("ButtonOk"));
    EXPECT_EQ(calls.size(), 5u);
    // The button is switched back on first, so that the group above it is the sole reason the next
    // tap does nothing.
    button->interactable = true;
    window->GetComponent<UI::CanvasGroup>()->interactable = false;
    Driver::Tap(window->Find("ButtonOk"));
    EXPECT_EQ(calls.size(), 5u);
}

TEST_F(UiTest, TypingRaisesChangeEventsWithinTheLimitAndEndEdit) {
    Node* window = Scene::Resources::Instance().Spawn("Windows/Test", canvas);
    Node* fieldNode = window->Find("Name");
    auto* field = fieldNode->GetComponent<UI::InputField>();
    std::vector<std::string> changes, ends;
    field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
    EXPECT_TRUE(fieldNode->Find("Placeholder")->GetComponent<UI::Text>()->Enabled());

    // The last argument ends the edit after typing, which raises the end event and drops focus.
    ASSERT_TRUE(Driver::TypeText(fieldNode, "Мирослав", true));
    EXPECT_EQ(field->text(), "Мирос");  // five letters, not five bytes
    // The whole string arrives as one change, already cut to the limit, instead of one event per
    // letter.
    EXPECT_EQ(changes, std::vector<std::string>{"Мирос"});
    EXPECT_EQ(ends, std::vector<std::string>{"Мирос"});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(fieldNode->Find("Text")->GetComponent<UI::Text>()->text, "Мирос");
    EXPECT_FALSE(fieldNode->Find("Placeholder")->GetComponent<UI::Text>()->Enabled());

    field->SetTextWithoutNotify("");
    EXPECT_EQ(changes.size(), 1u);
    // SetText notifies listeners, unlike the call before it, which changed the text silently.
    field->SetText("ab");
    EXPECT_EQ(changes.back(), "ab");
}

TEST_F(UiTest, ScrollViewAndGridLayout) {
    Node* view = Node::Create("Scroll", canvas);
    UI::RectTransform::Ensure(view)->SetSizeDelta({200, 200});
    Node* content = Node::Create("Content", view);
    auto* crt = UI::RectTransform::Ensure(content);
    // Anchoring and pivoting at the top left makes the content's anchored position read 0 when
    // scrolled to the top.
    crt->SetAnchors({0, 1}, {0, 1});
    crt->SetPivot({0, 1});
    crt->SetSizeDelta({200, 600});
    auto* grid = content->AddComponent<UI::GridLayoutGroup>();
    grid->cellSize = {90, 90};
    grid->spacing = {10, 10};
    grid->constraint = UI::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    for (int i = 0; i < 3; ++i) Node::Create("Cell" + std::to_string(i), content);
    // Each step is a 90 cell plus a 10 gap. With two columns, cell 1 sits at (100, 0) and cell 2
    // wraps to (0, -100), y being negative downwards.
    UI::LayoutRebuilder::ForceRebuildLayoutImmediate(crt);
    EXPECT_EQ(grid->rebuilds, 1);
    EXPECT_EQ(UI::RectTransform::Of(content->Child(1))->AnchoredPosition(), UI::Vec2(100, 0));
    EXPECT_EQ(UI::RectTransform::Of(content->Child(2))->AnchoredPosition(), UI::Vec2(0, -100));

    auto* scroll = view->AddComponent<UI::ScrollRect>();
    scroll->content = crt;
    scroll->viewport = UI::RectTransform::Of(view);
    scroll->horizontal = false;
    std::vector<float> seen;
    scroll->onValueChanged.AddListener([&](UI::Vec2 v) { seen.push_back(v.y); });
    // Zero means the bottom. Content of 600 in a view of 200 hides 400, so it moves up by 400.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_EQ(crt->AnchoredPosition(), UI::Vec2(0, 400));
    scroll->SetVerticalNormalizedPosition(2);  // clamped
    EXPECT_EQ(scroll->verticalNormalizedPosition(), 1);
    // Listeners receive the clamped value, so the request for 2 is reported as 1.
    EXPECT_EQ(seen, (std::vector<float>{0, 1}));
}

}  // namespace

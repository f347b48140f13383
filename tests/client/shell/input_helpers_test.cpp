/*
 * Tests two small components that correct a UI element on their own node: one strips line breaks
 * from an input field, the other sets the event system's drag threshold from the screen density.
 * Both are checked after one client frame, by which time the correction has been applied.
 */
#include "client/shell/input_helpers.h"
#include "platform/scene/render.h"
#include "platform/ui/event_system.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class InputHelpersTest : public ShellFixture {};

TEST_F(InputHelpersTest, AFieldNeverKeepsALineBreak) {
    Scene::Node* node = Scene::Node::Create("Field");
    auto* field = node->AddComponent<UI::InputField>();
    node->AddComponent<InputCorrecter>();
    ClientFrames(1);
    for (const std::string pasted : {"one\r\ntwo", "\nthree\n", "four\rfive", "plain"}) {
        field->SetText(pasted);
        ClientFrames(1);
        EXPECT_EQ(field->text().find_first_of("\r\n"), std::string::npos) << field->text();
    }
    EXPECT_EQ(field->text(), "plain");
    // Both characters of the break are dropped and nothing takes their place, so the words join.
    field->SetText("one\r\ntwo");
    ClientFrames(1);
    EXPECT_EQ(field->text(), "onetwo");
}

TEST_F(InputHelpersTest, TheDragThresholdFollowsTheScreenDensity) {
    struct Case {
        float dpi;
        int threshold;
    };
    // The values fit dpi / 35 with the fraction dropped: 100 / 35 is about 2.86 and gives 2, where
    // rounding would give 3.
    for (const auto& c : std::vector<Case>{{420.0f, 12}, {100.0f, 2}, {210.9f, 6}}) {
        Scene::Screen::dpi = c.dpi;
        Scene::Node* node = Scene::Node::Create("EventSystem2");
        auto* events = node->AddComponent<UI::EventSystem>();
        auto* corrector = node->AddComponent<DragCorrector>();
        ClientFrames(1);
        EXPECT_EQ(corrector->DragThreshold, c.threshold) << c.dpi;
        EXPECT_EQ(events->pixelDragThreshold, c.threshold) << c.dpi;
        // Removed at once, so the event systems of earlier densities don't pile up.
        Scene::DestroyImmediate(node);
    }
}

}  // namespace

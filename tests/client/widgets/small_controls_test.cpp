/*
 * Checks three small components on nodes built by hand under the system container or at the top of
 * the scene. OneMember is filled directly from a character, while ThroughButton and MarkerHold
 * work from the state of other objects. For those two the tests change the state, run one frame so
 * the component can follow, and only then look or tap. The cases of a test share the same nodes,
 * so each case also has to replace what the one before left behind.
 */
#include "client/widgets/small_controls.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/windows/arena_window_controller.h"
#include "platform/scene/resources.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives the node a rect of 60 by 40, so that it has an area a tap can hit. The position is
// relative to its anchor and defaults to zero.
Scene::Node* Ui(const char* name, Scene::Node* parent, Scene::Vec2 at = {}) {
    Scene::Node* node = Scene::Node::Create(name, parent);
    auto* rect = UI::RectTransform::Ensure(node);
    rect->SetSizeDelta({60, 40});
    rect->SetAnchoredPosition(at);
    return node;
}

Scene::Node* TextNode(const char* name, Scene::Node* parent) {
    Scene::Node* node = Ui(name, parent);
    node->AddComponent<UI::Text>();
    return node;
}

class SmallControlsTest : public WidgetShellTest {
protected:
    Scene::Node* Root() const { return CanvasController::Instance->SystemContainer.Get(); }
};

TEST_F(SmallControlsTest, AMemberCardShowsTheClassNameAvatarAndLook) {
    Scene::Node* card = Ui("Member", Root());
    Scene::Node* body = Ui("Body", card);
    Scene::Node* aver = Ui("Aver", body);
    // The order matters: the checks below take child 0 for gender 0 and child 1 for gender 1.
    Ui("Male", aver);
    Ui("Female", aver);
    Ui("Ava", card)->AddComponent<UI::Image>()->sprite = Scene::Resources::Instance().LoadSprite("template_ava");
    for (const char* part : {"Name", "Level", "Power", "Class"}) TextNode(part, card);
    // Added after the children on purpose: the test doesn't assign cls, nm, level, power or ava,
    // so the component has to find them among the parts built above.
    auto* member = card->AddComponent<OneMember>();

    struct Case {
        const char* cls;
        int gender;
        const char* caption;
        const char* ava;
    };
    // The class name is matched without regard to case, and all three spellings of warlock give
    // the rogue caption. "10" gives the same caption as "warrior".
    const Case cases[] = {
        {"Warlock", 0, "create_rogue_name", "Icons/Avatars/ava_male01"},
        {"WARLOCK", 1, "create_rogue_name", "Icons/Avatars/ava_female01"},
        {"warlock", 1, "create_rogue_name", "Icons/Avatars/ava_female01"},
        {"warrior", 0, "create_warrior_name", "Icons/Avatars/ava_male01"},
        {"10", 0, "create_warrior_name", "Icons/Avatars/ava_male01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        Models::Character character;
        // The name carries format markers, so passing it through any formatting would change it
        // and fail the check.
        character.Name = "{0}%s";
        character.Level = 12;
        character.Power = 3400;
        character.CharacterClass = c.cls;
        character.Gender = c.gender;
        member->Fill(character);
        EXPECT_EQ(member->cls->text, c.caption);
        EXPECT_EQ(member->nm->text, "{0}%s") << "a name is shown as it is";
        EXPECT_EQ(member->level->text, "12");
        EXPECT_EQ(member->power->text, "3400");
        EXPECT_EQ(member->ava->ActiveSprite()->name, c.ava);
        EXPECT_EQ(aver->Child(1)->ActiveSelf(), c.gender == 1) << "the look's portrait";
        EXPECT_EQ(aver->Child(0)->ActiveSelf(), c.gender == 0);
    }
    // Gender 2 keeps the template's avatar and the last look.
    member->ava->overrideSprite = nullptr;
    Models::Character other;
    other.Gender = 2;
    // The override sprite was cleared just above, so the template's avatar shows unless Fill()
    // sets a new one. The male portrait is still active because the last case had gender 0.
    member->Fill(other);
    EXPECT_EQ(member->ava->ActiveSprite()->name, "template_ava");
    EXPECT_TRUE(aver->Child(0)->ActiveSelf());
}

TEST_F(SmallControlsTest, AThroughButtonPassesItsTapOnOnlyToAShownNextAndNeverWithRevansh) {
    Scene::Node* next = Ui("Next", Root(), {200, 100});
    next->AddComponent<UI::Image>();
    auto* nextButton = next->AddComponent<UI::Button>();
    int passed = 0;
    nextButton->onClick.AddListener([&] { ++passed; });
    // Placed well away from next, so that equal x positions later can only come from following it.
    Scene::Node* through = Ui("Through", Root(), {-200, -100});
    through->AddComponent<UI::Image>();
    through->AddComponent<UI::Button>();
    auto* forward = through->AddComponent<ThroughButton>();
    forward->next = nextButton;

    struct Case {
        bool nextShown, revansh;
        int passed;
    };
    // The tap passes only when next is shown and revansh is off; the other three combinations must
    // give 0.
    const Case cases[] = {{false, false, 0}, {false, true, 0}, {true, true, 0}, {true, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nextShown) + " " + std::to_string(c.revansh));
        passed = 0;
        next->SetActive(c.nextShown);
        forward->revansh = c.revansh;
        ClientFrames(1);
        if (c.nextShown) {
            EXPECT_FLOAT_EQ(through->Position().x, next->Position().x) << "it follows next";
        }
        // Once it follows a shown next the two buttons overlap, so a count of exactly 1 also means
        // that the tap wasn't delivered twice.
        ASSERT_TRUE(Tap(through));
        EXPECT_EQ(passed, c.passed);
    }
}

TEST_F(SmallControlsTest, AMarkerExactlyAtTheBoundsCountsAsInside) {
    auto* view = gui->ArenaWindow->View.Get();
    ASSERT_TRUE(view);
    Scene::Node* mark1 = Scene::Node::Create("Mark1");
    TextNode("Text", mark1);
    Scene::Node* mark2 = Scene::Node::Create("Mark2");
    TextNode("Text", mark2);
    // The marks and bounds are put into the real arena view before the marker's first frame, so
    // the component works with these and not with the template's.
    view->mark1 = mark1;
    view->mark2 = mark2;
    view->lom = -100;
    view->him = 100;
    Scene::Node* marker = Scene::Node::Create("Marker");
    TextNode("Caption", marker)->GetComponent<UI::Text>()->text = "7";
    marker->AddComponent<MarkerHold>();

    struct Case {
        float x;
        bool left, right;
    };
    // The comparison is strict: -100 and 100 are still inside, while -100.5 lights the left mark
    // and 100.5 the right one.
    const Case cases[] = {{-100, false, false}, {100, false, false}, {0, false, false}, {-100.5f, true, false},
                          {100.5f, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        marker->SetPosition({c.x, 0, 0});
        ClientFrames(1);
        EXPECT_EQ(mark1->ActiveSelf(), c.left);
        EXPECT_EQ(mark2->ActiveSelf(), c.right);
        // The marker fades through its alpha and stays active, so it can go on updating and return
        // when it is inside again. The test didn't add the CanvasGroup it reads here; the
        // component has to provide it.
        EXPECT_FLOAT_EQ(marker->GetComponent<UI::CanvasGroup>()->alpha, c.left || c.right ? 0.0f : 1.0f);
        // Both marks carry the marker's caption even while they are hidden.
        EXPECT_EQ(mark1->Child(0)->GetComponent<UI::Text>()->text, "7");
        EXPECT_EQ(mark2->Child(0)->GetComponent<UI::Text>()->text, "7");
    }
}

}  // namespace

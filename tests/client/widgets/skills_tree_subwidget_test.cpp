/*
 * Drives one skills tree cell through SetSkill() and checks what its three image slots show. Each
 * call writes the icon, the borders, the level badge and the lock of the slot at the given
 * position, and the tests read them back through cell->skills. The frame sprites come from the
 * abilities window's view and the lock from the lobby's level, so both are prepared before a skill
 * is set. Changing the level afterwards calls for another SetSkill(), as the lock test does.
 */
#include "client/widgets/skills_tree_subwidget_controller.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/shell_widgets.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "persistence/definitions/battles.h"
#include "persistence/library.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class SkillsTreeCellTest : public WidgetShellTest {
protected:
    void SetUp() override {
        WidgetShellTest::SetUp();
        auto* cache = App::Manager<Managers::Library>();
        // Puts named blank sprites into the library's cache under the icon names, so that a slot's
        // sprite can be recognised by its name.
        for (const char* name : {"skill", "skill_dark"}) cache->sprites[name] = Scene::Sprite::Blank(name);
        auto* abilities = gui->AbilitiesWindow->View.Get();
        ASSERT_TRUE(abilities);
        // The cell takes its frame sprites from this window, not from its own template. Four
        // different names let Frame() tell kind and state apart.
        abilities->passImgDisAct = Scene::Sprite::Blank("passImgDisAct");
        abilities->passImgDisDis = Scene::Sprite::Blank("passImgDisDis");
        abilities->actImgDisAct = Scene::Sprite::Blank("actImgDisAct");
        abilities->actImgDisDis = Scene::Sprite::Blank("actImgDisDis");
        cell = Managers::GUI::Create<Widgets::SkillsTreeSubwidgetController>(
            "Subwidget/SkillsTreeElement", CanvasController::Instance->SystemContainer.Get(), false);
        ASSERT_TRUE(cell && cell->View);
        cell->Show();
        ClientFrames(1);
        skill.Icon = "skill";
        skill.IconDark = "skill_dark";
        // Level 10 against a required 5 keeps the skill unlocked unless a test changes one of the
        // two.
        skill.RequiredLevel = 5;
        lobby->level = 10;
    }
    // Looks at the node's own flag only; a hidden parent makes no difference here.
    static bool Shown(const Scene::Ref<Scene::Node>& node) { return node && node->ActiveSelf(); }
    static std::string SpriteName(UI::Image* image) {
        return image && image->sprite ? image->sprite->name : std::string("none");
    }
    // "missing" means that there is no border node, while "none" means a border without an image
    // or sprite.
    static std::string Frame(const Scene::Ref<Scene::Node>& border) {
        return border ? SpriteName(border->GetComponent<UI::Image>()) : "missing";
    }
    Scene::Node* Lock(int position) const { return cell->skills[position].root->Find("Image/Lock"); }

    std::shared_ptr<Widgets::SkillsTreeSubwidgetController> cell;
    Definitions::Skill skill;
};

TEST_F(SkillsTreeCellTest, TheBadgeBordersIconAndFrameFollowLevelKindAndEnabled) {
    struct Case {
        bool passive, enabled;
        int level, max;
        const char* badge;  // nullptr: hidden
        bool maxMark;
        const char* icon;
        const char* frame;
    };
    // At full level the badge shrinks from "3/5" to "5" and the maximum mark appears. At level 0
    // on a skill that isn't enabled the badge is hidden altogether.
    const Case cases[] = {
        {false, true, 3, 5, "3/5", false, "skill", "actImgDisAct"},
        {false, true, 5, 5, "5", true, "skill", "actImgDisAct"},
        {true, false, 0, 5, nullptr, false, "skill_dark", "passImgDisDis"},
        {true, true, 2, 4, "2/4", false, "skill", "passImgDisAct"},
    };
    // The cases run one after another on the same slot, so each must also undo the one before: the
    // badge image switched off at 5 of 5 has to be back for "2/4".
    for (int position = 0; position < 3; ++position)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(position) + " " + c.frame + " " + std::to_string(c.level));
            skill.Passive = c.passive;
            cell->SetSkill(&skill, position, c.enabled, c.level, c.max);
            const auto& image = cell->skills[position];
            ASSERT_TRUE(image.image);
            EXPECT_TRUE(image.image->GetNode()->ActiveSelf());
            EXPECT_EQ(SpriteName(image.image.Get()), c.icon);
            // The enable borders need both the kind and the enabled flag. The disable borders
            // follow the kind alone and stay visible on an enabled skill; only their sprite
            // changes, from DisDis to DisAct.
            EXPECT_EQ(Shown(image.enableActiveBorder), c.enabled && !c.passive);
            EXPECT_EQ(Shown(image.enablePassiveBorder), c.enabled && c.passive);
            EXPECT_EQ(Shown(image.disablePassiveBorder), c.passive);
            EXPECT_EQ(Shown(image.disableActiveBorder), !c.passive);
            EXPECT_EQ(Shown(image.amountPrefab), c.badge != nullptr);
            if (c.badge) {
                EXPECT_EQ(image.amountText->text, c.badge);
                // At full level the badge's own image is switched off and its "Max" child becomes
                // opaque; below it the two are the other way round.
                EXPECT_EQ(image.amountPrefab->GetComponent<UI::Image>()->Enabled(), !c.maxMark);
                EXPECT_FLOAT_EQ(image.amountPrefab->Find("Max")->GetComponent<UI::Image>()->color.a, c.maxMark ? 1 : 0);
            }
            EXPECT_EQ(Frame(c.passive ? image.disablePassiveBorder : image.disableActiveBorder), c.frame);
            EXPECT_FALSE(Lock(position)->ActiveSelf());
        }
    // Nothing to draw leaves the image as it was.
    cell->SetSkill(nullptr, 0, true, 1, 1);
    // Positions run from 0 to 2, so 3 is ignored just like a null skill. Slot 0 therefore still
    // shows "2/4" from its last case.
    cell->SetSkill(&skill, 3, true, 1, 1);
    EXPECT_EQ(cell->skills[0].amountText->text, "2/4");
}

TEST_F(SkillsTreeCellTest, ASkillAboveTheCharactersLevelIsLockedWithItsLevel) {
    skill.RequiredLevel = 12;
    cell->SetSkill(&skill, 1, true, 2, 5);
    ASSERT_TRUE(Lock(1)->ActiveSelf());
    EXPECT_EQ(Lock(1)->GetComponentInChildren<UI::Text>()->text, "12");
    // The lock wins over the enabled flag: SetSkill() was given true, yet the frame is the one for
    // a disabled skill.
    EXPECT_EQ(Frame(cell->skills[1].disableActiveBorder), "actImgDisDis") << "locked though learnt";
    // Equality is enough: level 12 meets a required 12.
    lobby->level = 12;
    cell->SetSkill(&skill, 1, true, 2, 5);
    EXPECT_FALSE(Lock(1)->ActiveSelf());
    EXPECT_EQ(Frame(cell->skills[1].disableActiveBorder), "actImgDisAct");
}

TEST_F(SkillsTreeCellTest, PositionsTapsAndClear) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(cell->GetPosObj(i), nullptr);
        const auto world = cell->GetPosObj(i)->Position();
        EXPECT_FLOAT_EQ(cell->GetPos(i).x, world.x);
        EXPECT_FLOAT_EQ(cell->GetPos(i).y, world.y);
    }
    // y grows upwards, so position 0 is the top slot and position 2 the bottom one.
    EXPECT_GT(cell->GetPos(0).y, cell->GetPos(2).y);
    EXPECT_EQ(cell->GetPosObj(3), nullptr);
    // An invalid position gives a null object but the fixed point (1, 1), so a caller can't detect
    // the error from GetPos().
    EXPECT_FLOAT_EQ(cell->GetPos(3).x, 1);
    EXPECT_FLOAT_EQ(cell->GetPos(3).y, 1);
    EXPECT_EQ(cell->GetPosObj(-1), nullptr);

    int top = 0, bottom = 0;
    cell->OnTopSkillClicked = [&] { ++top; };
    cell->OnBottomSkillClicked = [&] { ++bottom; };
    ASSERT_TRUE(Tap(cell->View->BottomSkill.Get()));
    // A tap on a slot without a handler must land and do nothing, neither failing nor reaching a
    // neighbour's handler.
    ASSERT_TRUE(Tap(cell->View->MiddleSkill.Get()));  // no handler set
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 1);

    cell->SetSkill(&skill, 2, true, 3, 5);
    // Close() clears the slot's nodes but keeps the slot itself, which is why it can be read
    // afterwards.
    cell->Close();
    const auto& image = cell->skills[2];
    EXPECT_FALSE(image.image->GetNode()->ActiveSelf());
    EXPECT_FALSE(Shown(image.amountPrefab));
    EXPECT_FALSE(Shown(image.disableActiveBorder));
    EXPECT_FALSE(Shown(image.enableActiveBorder));
}

}  // namespace

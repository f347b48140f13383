/*
 * Checks three windows that work as a chain: the skill tree opens a description card, and the card
 * opens a picker for swapping a worn skill. The tests share one small invented skill tree, and two
 * of them use the sample game data instead. Learn feeds in the learnt skills as a refresh, taps go
 * through real buttons, and the results are read from texts, visibility and sent commands. A
 * passive may replace a skill by a variant; the windows then show the variant while levels and
 * commands stay with the source skill. Some settings are static and are reset after each test.
 */
#include "client/windows/abilities_window_controller.h"
#include "client/windows/select_skill_window_controller.h"
#include "client/windows/skill_description_window_controller.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/tut_control.h"
#include "client/widgets/currency_widget_controller.h"
#include "client/widgets/lobby_widgets.h"
#include "client/widgets/skills_tree_subwidget_controller.h"
#include "client/windows/vip_shop_controller.h"
#include "core/app.h"
#include "core/tools.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "persistence/library.h"
#include "platform/device/platform_info.h"
#include "platform/ui/driver.h"
#include "tests/persistence/definitions/sample.h"
#include "tests/support/sample_document.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using Code = Definitions::AttributeCode;

// Class 10's tree: 501 (0,0) and 503 (0,1) unlock 502 (1,0), either enough;
// 504 a passive at (2,2) whose variant shows 505 for 501; 506 beyond the
// columns with an undefined characteristic; 507 of the power attribute at
// (3,0); 508 (4,0) and 509 (5,0) unlock each other; 510 without level rows
// at (3,2); 520 to 531 learnt actives off the tree (row 3).
constexpr int StrengthAttribute = 13;  // the sample document's strength
constexpr int PowerAttribute = 10;

// Adds a skill of class 10 with five prices and returns it for further changes. Adding another
// skill may move the stored ones, so callers finish with the reference before the next AddSkill.
Definitions::Skill& AddSkill(Models::DefinitionsHolder& d, int id, int x, int y, bool passive = false) {
    Definitions::Skill s;
    s.ID = id;
    s.Class = 10;
    s.TreeX = x;
    s.TreeY = y;
    s.Passive = passive;
    s.Icon = "skill_" + std::to_string(id);
    s.IconDark = s.Icon;
    // Skills in this currency are paid from lobby->Gold in the tests; 504 is switched to 38, the
    // blood crystals.
    s.Currency = 89;
    // The price at index n leads from level n to n + 1: learning costs 100, and going from level 2
    // to 3 costs 300.
    s.Costs = {100, 200, 300, 400, 500};
    s.RequiredLevel = 1;
    s.Characteristic = StrengthAttribute;
    d.Skills.push_back(s);
    return d.Skills.back();
}

// Writes one row per value, with levels counted from 1. The number of rows is the top level that
// titles show, so 501 with five values reads "3/5".
void Rows(Models::DefinitionsHolder& d, int skill, std::vector<int> values, std::vector<int> seconds = {}) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        Definitions::SkillLevels row;
        row.Skill = skill;
        row.Level = static_cast<int>(i) + 1;
        row.Value = values[i];
        // Missing second values become 0, so most skills can leave the list out.
        row.SecondValue = i < seconds.size() ? seconds[i] : 0;
        // Level 3 alone has a fractional duration, to test how a fraction is printed.
        row.Duration = i == 2 ? 2.5f : 3.0f;
        d.SkillLevels.push_back(row);
    }
}

// The name differs by language; the two descriptions are the same in both. The position of a colon
// in the upgrade text decides whether the next-level line appears.
void Texts(Models::DefinitionsHolder& d, int id, const char* description, const char* upgrade) {
    const std::string n = std::to_string(id);
    SampleDocument::Text(d, ("skill_prototype_name_" + n).c_str(), ("Навык " + n).c_str(), ("Skill " + n).c_str());
    SampleDocument::Text(d, ("skill_prototype_description_" + n).c_str(), description, description);
    SampleDocument::Text(d, ("skill_prototype_upgradeDescription_" + n).c_str(), upgrade, upgrade);
}

// Builds the tree on top of the common widget data. The skills come in the order in which the
// picker is expected to list them.
std::shared_ptr<Models::DefinitionsHolder> Document() {
    auto document = WidgetData::Make();
    auto& d = *document;
    Definitions::Attribute power;
    power.ID = PowerAttribute;
    power.Key = Code::Power;
    d.Attributes.push_back(power);
    // The item behind currency 38; the lobby counts owned items of this type as runes.
    Definitions::ItemType rune;
    rune.ID = 38;
    rune.Icon = "icon_38";
    rune.Itemtype = "currency";
    d.ItemTypes.push_back(rune);

    AddSkill(d, 501, 0, 0);
    // The seconds are zero except at levels 3 and 4, the current and next level in the placeholder
    // test.
    Rows(d, 501, {10, 15, 20, 30, 40}, {0, 0, 10, 12, 0});
    // Every placeholder form is used once, with bars between them so a wrong one can be told
    // apart. The closing "@" is plain text that is also used as a mark during the animation.
    Texts(d, 501, "{value}|{nextvalue}|{value/4}|{xvalue}|{duration}|{secondvalue*2}|{nextsecondvalue/3}|@",
          "Улучшение: +{nextvalue} {xvalue}");
    // 502 opens with 501 at level 2 or 503 at level 3, and also needs character level 5.
    auto& locked = AddSkill(d, 502, 1, 0);
    locked.UnlockSkill1 = 501;
    locked.UnlockSkillLevel1 = 2;
    locked.UnlockSkill2 = 503;
    locked.UnlockSkillLevel2 = 3;
    locked.RequiredLevel = 5;
    Rows(d, 502, {5, 6});
    Texts(d, 502, "B {value}", "no colon here");
    locked.UnlockSkill3 = 506;  // not placed: no line
    locked.UnlockSkillLevel3 = 1;
    AddSkill(d, 503, 0, 1);
    Rows(d, 503, {5, 6, 7});
    Texts(d, 503, "C", ":starts with one");
    auto& passive = AddSkill(d, 504, 2, 2, true);
    passive.Currency = 38;
    // While 504 is worn, 501 is shown as 505.
    passive.SkillChange = {Definitions::SkillChange()};
    passive.SkillChange[0].Skill = 504;
    passive.SkillChange[0].FromSkill = 501;
    passive.SkillChange[0].ToSkill = 505;
    Rows(d, 504, {1, 2});
    Texts(d, 504, "P", "P: more");
    // The variant has a single level row of its own, so a title reading "2/5" must have taken its
    // levels from 501.
    AddSkill(d, 505, 0, 3);
    Rows(d, 505, {99});
    Texts(d, 505, "Variant {value}", "V: {nextvalue}");
    // Attribute 99 isn't defined in this document, and column 30 lies outside the tree, so the
    // skill can be shown only by calling the card directly.
    AddSkill(d, 506, 30, 0).Characteristic = 99;
    Rows(d, 506, {10});
    Texts(d, 506, "Undefined {value}", "U: x");
    AddSkill(d, 507, 3, 0).Characteristic = PowerAttribute;
    Rows(d, 507, {100, 100});
    Texts(d, 507, "Power {value}", "P: x");
    // 508 asks for 509 at level 4, and 509 asks for 508 at level 3. The unequal needs decide which
    // way their single line points.
    auto& first = AddSkill(d, 508, 4, 0);
    first.UnlockSkill1 = 509;
    first.UnlockSkillLevel1 = 4;
    auto& second = AddSkill(d, 509, 5, 0);
    second.UnlockSkill1 = 508;
    second.UnlockSkillLevel1 = 3;
    Rows(d, 508, {1, 2, 3, 4});
    Rows(d, 509, {1, 2, 3, 4});
    Texts(d, 508, "M", "M: x");
    Texts(d, 509, "N", "N: x");
    // Gets no Rows call, so the card must cope with a skill that has no level data.
    AddSkill(d, 510, 3, 2);
    Texts(d, 510, "{value} {duration}", "R: x");
    // Twelve skills, more than the ten buttons the picker starts with. Row 3 lies below the tree's
    // rows 0 to 2, so they may share one place.
    for (int id = 520; id < 532; ++id) {
        AddSkill(d, id, 0, 3);
        Rows(d, id, {1, 2});
        Texts(d, id, "X", "X: x");
    }
    SampleDocument::Text(d, "hard_skills_text_63", "Сначала изучите", "Learn first");
    SampleDocument::Text(d, "hard_skills_text_62", "Требуется {0} уровень персонажа", "Level {0} needed");
    SampleDocument::Text(d, "hard_skills_text_210", "Эффективность зависит от {0}", "Depends on {0}");
    return document;
}

using WidgetData::Learnt;

// Fixture for the three windows, with a class 10 character at level 10, strength 150, power 100
// and 1000 gold. Tests change these before calling Learn, which makes the windows take the state
// in.
class SkillWindowsTest : public WidgetShellTest {
protected:
    void SetUp() override {
        WidgetShellTest::SetUp();
        App::Manager<Managers::Definitions>()->SetLoaded(Document());
        lobby->Character = 7;
        lobby->Class = 10;
        lobby->SetAttribute(Code::Level, 10);
        lobby->SetAttribute(Code::Strength, 150);
        lobby->noUpdate = false;
        lobby->SetAttribute(Code::Power, 100);
        lobby->Gold = 1000;
        auto* cache = App::Manager<Managers::Library>();
        // Puts a blank sprite under each icon name into the library's cache, so the tests can tell
        // from a sprite's name which skill a cell shows.
        for (int id = 501; id < 532; ++id) {
            const std::string name = "skill_" + std::to_string(id);
            cache->sprites[name] = Scene::Sprite::Blank(name);
        }
        tree = gui->AbilitiesWindow.get();
        card = gui->SkillDescriptionWindow.get();
        picker = gui->SelectSkillWindow.get();
        ASSERT_TRUE(tree && tree->View && card && card->View && picker && picker->View);
    }
    // The decimal separator, the counter and the shop page are static. They are reset before the
    // base tears down, or they would carry over into the next test.
    void TearDown() override {
        Device::Platform::Reset();
        TutControl::rns_global = 0;
        VipShopController::stageClick = 0;
        WidgetShellTest::TearDown();
    }
    // Replaces the whole set of learnt skills as a server refresh does, then runs two frames so
    // that open windows are redrawn. A skill left out counts as not learnt.
    void Learn(std::vector<std::shared_ptr<Models::SkillInfo>> skills) {
        lobby->SetSkillsInfo(skills);
        ClientFrames(2);
    }
    // The lobby's skill-tree button, as a player opens the window.
    void OpenTree() {
        // The lobby widget is made just to press its button, and destroyed once the tree has been
        // asked to open.
        auto widget = Managers::GUI::Create<Widgets::AbilitiesWidgetController>(
            "Widgets/Abilities", CanvasController::Instance->SystemContainer.Get(), false);
        ASSERT_TRUE(widget->View);
        ClientFrames(1);
        ASSERT_TRUE(Tap(widget->View->AbilitiesButton->GetNode()));
        widget->Destroy();
        ASSERT_TRUE(tree->IsShown());
        ClientFrames(2);
    }
    Scene::Node* Cell(int column, int row) const { return tree->elements[column]->GetPosObj(row); }
    // The direction in degrees from one cell to another, from the cells' real positions, so the
    // expected line angle follows the template's layout.
    float Angle(int fromColumn, int fromRow, int toColumn, int toRow) const {
        const auto a = tree->elements[fromColumn]->GetPos(fromRow), b = tree->elements[toColumn]->GetPos(toRow);
        return std::atan2(b.y - a.y, b.x - a.x) * 180.0f / 3.14159265f;
    }
    // Opens the card from the tree's cell; an open card is closed first.
    void OpenCard(int column, int row) {
        if (card->IsShown()) {
            ASSERT_TRUE(Tap(card->View->ButtonClose->GetNode()));
        }
        // A card that is still open was closed above, so IsShown below can't pass because of the
        // earlier card.
        ASSERT_TRUE(Tap(Cell(column, row)));
        ASSERT_TRUE(card->IsShown());
    }
    static std::string TextOf(const Scene::Ref<UI::Text>& text) { return text ? text->text : "(none)"; }
    static bool Shown(const Scene::Node* node) { return node && node->ActiveInHierarchy(); }
    template <class T>
    static bool Shown(const Scene::Ref<T>& ref) {
        if constexpr (std::is_same_v<T, Scene::Node>) {
            return Shown(ref.Get());
        } else {
            return ref && Shown(ref->GetNode());
        }
    }
    // Requirement and next-level texts sit in a frame that is switched as a whole, so the parent
    // tells whether the line is there.
    static bool FrameShown(const Scene::Ref<UI::Text>& text) { return text && Shown(text->GetNode()->Parent()); }
    Scene::Node* Row() const { return card->View->EquipButton->GetNode()->Parent(); }
    // Joins the names of the visible buttons in a fixed order, so one comparison also catches a
    // button that should be hidden.
    std::string Buttons() const {
        std::string out;
        const std::pair<const char*, Scene::Node*> buttons[] = {
            {"equip", card->View->EquipButton->GetNode()},   {"unequip", card->View->UnequipButton->GetNode()},
            {"teach", card->View->TeachButton->GetNode()},   {"upgrade", card->View->UpgradeButton->GetNode()},
            {"shop", card->View->ToshopButton->GetNode()}};
        for (const auto& [name, node] : buttons)
            if (Shown(node)) out += std::string(out.empty() ? "" : " ") + name;
        return out;
    }
    Windows::AbilitiesWindowController* tree = nullptr;
    Windows::SkillDescriptionWindowController* card = nullptr;
    Windows::SelectSkillWindowController* picker = nullptr;
};

TEST_F(SkillWindowsTest, TheCardExpandsEveryPlaceholderFormOfItsSkill) {
    // Level 3 of 5, strength 150: value 20 and next 30, second 10 and next 12.
    Learn({Learnt(501, 3, 1), Learnt(507, 1, 2)});
    // The duration is still expected as "2.5", so the device's decimal comma must not reach the
    // card.
    Device::Platform::decimalSeparator = ",";
    OpenTree();
    OpenCard(0, 0);
    EXPECT_EQ(TextOf(card->View->TitleText), "Навык 501 (3/5)");
    // Strength 150 scales by 1.5: 20 gives 30, 30 gives 45, 30/4 = 7.5 rounds to 8, the second
    // value 10 * 1.5 * 2 = 30 and 12 * 1.5 / 3 = 6. The x form stays at the raw 20.
    EXPECT_EQ(TextOf(card->View->DescriptionText), "30|45|8|20|2.5|30|6|@");
    EXPECT_TRUE(FrameShown(card->View->NextLevelDescriptionText));
    EXPECT_EQ(TextOf(card->View->NextLevelDescriptionText), "Улучшение:");
    EXPECT_EQ(TextOf(card->View->NextLevelDescriptionValueText), " +45 {xvalue}") << "no raw forms after the colon";
    EXPECT_EQ(TextOf(card->View->DependencyText), "Эффективность зависит от телосложения");

    struct Case {
        int column, row;
        const char* description;
    };
    const Case cases[] = {
        {3, 0, "Power 33"},                 // power 100 counts 33
        {3, 2, "0 {duration}"},             // no level rows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        OpenCard(c.column, c.row);
        EXPECT_EQ(TextOf(card->View->DescriptionText), c.description);
    }

    // While the template marks the card as animating, the numbers are framed
    // in the model and the marks (and a literal "@") never show.
    OpenCard(0, 0);
    // Learn follows with the same skills, so the open card is redrawn with the flag on.
    card->View->animating = true;
    Learn({Learnt(501, 3, 1), Learnt(507, 1, 2)});
    // Scaled numbers are framed between "@" and "$"; the raw value and the duration aren't.
    EXPECT_EQ(card->Model->Description.Value(), "@30$|@45$|@8$|20|2.5|@30$|@6$|@");
    EXPECT_EQ(TextOf(card->View->DescriptionText), "30|45|8|20|2.5|30|6|");
}

TEST_F(SkillWindowsTest, AnUndefinedCharacteristicLogsAndKeepsTheText) {
    Learn({Learnt(506, 1, 1)});
    Log::Capture log;
    card->Show();
    // Called directly because 506 has no cell to tap. The placeholder must stay as written when
    // there is no attribute to scale it by.
    card->SetContent(*App::Definitions()->Skills.Get(506), {}, 1, false, false);
    EXPECT_EQ(TextOf(card->View->DescriptionText), "Undefined {value}");
    EXPECT_TRUE(log.Contains("Not found definition attribute: 99"));
}

// The game's own data: a skill scaled by the holy-damage attribute, one by
// power and one whose characteristic has no definition.
TEST_F(SkillWindowsTest, TheSampleSkillsScaleByTheirCharacteristicsDefinition) {
    // Replaces the small document from SetUp with the sample game data for this test.
    App::Manager<Managers::Definitions>()->SetLoaded(SampleDocument::Holder());
    // 20% of 200 gives the 40 of the first case. The second takes 20% of 33, which is 6.6 and
    // rounds to 7.
    lobby->SetAttribute(Code::HolyDamageAmplify, 200);
    struct Case {
        int skill;
        const char* description;
        const char* logged;
    };
    const Case cases[] = {
        {187, "Кара света: наносит 40 ед. урона светом (20%).", nullptr},  // 20% of 200
        {188, "Мощь бездны: наносит 7 ед. урона (20%).", nullptr},         // power 100 counts 33
        {50, "Повелитель мух: наносит {value} ед. урона.", "Not found definition attribute: 0"},
    };
    card->Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skill);
        const auto* skill = App::Definitions()->Skills.Get(c.skill);
        ASSERT_TRUE(skill);
        Log::Capture log;
        card->SetContent(*skill, {}, 20, false, false);
        EXPECT_EQ(TextOf(card->View->DescriptionText), c.description);
        // Works both ways: the message must appear for skill 50 and be absent for the two skills
        // with a defined attribute.
        EXPECT_EQ(log.ContainsPart("Not found definition attribute"), c.logged != nullptr);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
}

// A cell shows the last skill drawn into it but a tap opens the first, so
// two skills of one class must never share a placed cell.
TEST(SkillSampleData, EachClassTreeHoldsOneSkillACell) {
    // Reads the document alone, so this is a plain TEST with no windows or lobby.
    const auto document = SampleDocument::Holder();
    ASSERT_TRUE(document);
    for (int cls : {10, 11}) {
        std::map<std::pair<int, int>, int> cells;
        for (const auto& skill : document->Skills) {
            // Skills outside the columns or outside rows 0 to 2 aren't placed, so they may share
            // coordinates.
            if (skill.Class != cls || skill.TreeX < 0 || skill.TreeX >= Windows::AbilitiesWindowController::Columns ||
                skill.TreeY < 0 || skill.TreeY > 2)
                continue;
            // emplace doesn't overwrite: when the cell is taken it returns the earlier entry,
            // whose ID the message then names.
            const auto [at, fresh] = cells.emplace(std::make_pair(skill.TreeX, skill.TreeY), skill.ID);
            EXPECT_TRUE(fresh) << "class " << cls << ": " << skill.ID << " shares " << skill.TreeX << "," << skill.TreeY
                               << " with " << at->second;
        }
        // Without this a class with no placed skill at all would pass without checking anything.
        EXPECT_FALSE(cells.empty()) << cls;
    }
}

TEST_F(SkillWindowsTest, TheNextLevelLineShowsOnlyForALearntSkillBelowItsTopWithAColonInside) {
    // One condition fails in each hidden case: 501 is at its top level or unlearnt, the text of
    // 502 has no colon, and that of 503 begins with it, leaving no heading to show.
    struct Case {
        std::vector<std::shared_ptr<Models::SkillInfo>> skills;
        int column, row;
        bool shown;
        const char* why;
    };
    const Case cases[] = {
        {{Learnt(501, 3, 1)}, 0, 0, true, "level 3 of 5"},
        {{Learnt(501, 5, 1)}, 0, 0, false, "at the top"},
        {{}, 0, 0, false, "not learnt"},
        {{Learnt(501, 3, 1), Learnt(502, 1, 0)}, 1, 0, false, "no colon"},
        {{Learnt(501, 3, 1), Learnt(503, 1, 0)}, 0, 1, false, "the colon first"},
    };
    OpenTree();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Learn(c.skills);
        // Opens the card anew for each case, so the line is drawn from the skills just learnt.
        OpenCard(c.column, c.row);
        EXPECT_EQ(FrameShown(card->View->NextLevelDescriptionText), c.shown);
    }
}

TEST_F(SkillWindowsTest, TheButtonsFollowTheLevelThePriceTheSlotAndTheRequirements) {
    // characterLevel is the player's level, checked against the skill's RequiredLevel.
    // upgradeActive is separate from the visible buttons because the upgrade button can be checked
    // even while it is hidden.
    struct Case {
        const char* why;
        std::vector<std::shared_ptr<Models::SkillInfo>> skills;
        int gold, characterLevel, column, row;
        bool rowShown;
        const char* buttons;
        bool upgradeActive;
        bool lockedBySkills, belowLevel;
    };
    // Learning 501 costs 100 and its upgrade from level 2 costs 300, so 50 and 100 gold lead to
    // the shop. A worn skill offers unequip only when another active is in the bag to take its
    // place. For 502, 501 at 1 and 503 at 2 both fall short, and either one at its need is enough.
    const Case cases[] = {
        {"unlearnt and affordable", {}, 1000, 10, 0, 0, true, "teach", false, false, false},
        {"unlearnt and short of gold", {}, 50, 10, 0, 0, true, "shop", false, false, false},
        {"learnt and worn, no other active", {Learnt(501, 2, 1)}, 1000, 10, 0, 0, true, "upgrade", true, false, false},
        {"learnt, in the bag", {Learnt(501, 2, 0)}, 1000, 10, 0, 0, true, "equip upgrade", true, false, false},
        {"worn with one in the bag", {Learnt(501, 2, 1), Learnt(503, 1, 0)}, 1000, 10, 0, 0, true, "unequip upgrade",
         true, false, false},
        {"upgrade short of gold", {Learnt(501, 2, 1)}, 100, 10, 0, 0, true, "shop", false, false, false},
        {"at the top", {Learnt(501, 5, 1)}, 1000, 10, 0, 0, false, "", false, false, false},
        {"neither prerequisite", {Learnt(501, 1, 1), Learnt(503, 2, 2)}, 1000, 10, 1, 0, false, "", false, true,
         false},
        {"the second prerequisite is enough", {Learnt(501, 1, 1), Learnt(503, 3, 2)}, 1000, 10, 1, 0, true, "teach",
         false, false, false},
        {"the first prerequisite is enough", {Learnt(501, 2, 1)}, 1000, 10, 1, 0, true, "teach", false, false, false},
        {"below the character level", {Learnt(501, 2, 1)}, 1000, 4, 1, 0, false, "", false, false, true},
    };
    OpenTree();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        lobby->Gold = c.gold;
        lobby->SetAttribute(Code::Level, c.characterLevel);
        // Comes after the gold and the level are set, so the refresh works with all three values
        // of the case.
        Learn(c.skills);
        card->Close();
        OpenCard(c.column, c.row);
        EXPECT_EQ(Shown(Row()), c.rowShown);
        EXPECT_EQ(Buttons(), c.buttons);
        EXPECT_EQ(card->View->UpgradeButton->interactable, c.upgradeActive);
        // The look and the interactable flag must change together, or a disabled button would
        // still look pressable.
        const auto* face = card->View->UpgradeButton->GetNode()->Find("Image")->GetComponent<UI::Image>();
        EXPECT_EQ(face->sprite, c.upgradeActive ? card->View->ActiveButtonSprite : card->View->InactiveButtonSprite);
        EXPECT_EQ(FrameShown(card->View->RequiredSkillLevel1Text), c.lockedBySkills);
        EXPECT_EQ(FrameShown(card->View->RequiredLevelText), c.belowLevel);
        if (c.belowLevel) {
            EXPECT_EQ(TextOf(card->View->RequiredLevelText), "Требуется 5 уровень персонажа");
        }
        if (c.lockedBySkills) {
            EXPECT_EQ(TextOf(card->View->RequiredSkillLevel1Text), "Сначала изучите");
        }
    }
}

TEST_F(SkillWindowsTest, AnUpgradeSendsTheSourceSkillLocksBrieflyAndARefreshDeductsThePendingPrice) {
    // 504 worn shows 501 as its variant 505 in the tree, the slots and the card.
    Learn({Learnt(501, 2, 1), Learnt(504, 1, 1)});
    // Enough for the upgrade at 300 but not for a second one, which the refresh below relies on.
    lobby->Gold = 500;
    OpenTree();
    ASSERT_NE(tree->activeSkills[0]->Skill, nullptr);
    EXPECT_EQ(tree->activeSkills[0]->Skill->ID, 505);
    EXPECT_EQ(tree->elements[0]->skills[0].image->sprite->name, "skill_505");
    OpenCard(0, 0);
    EXPECT_EQ(TextOf(card->View->TitleText), "Навык 505 (2/5)") << "the source's level";
    EXPECT_EQ(TextOf(card->View->UpgradePriceText), "300");

    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(card->View->UpgradeButton->GetNode()));
    // The command names the source skill 501, although the card shows variant 505.
    EXPECT_EQ(sent.Fields("UpgradeSkillCommand"), "{\"skill\":501}");
    EXPECT_EQ(TutControl::rns_global, 1);
    EXPECT_TRUE(Shown(card->View->upgradeLock));
    EXPECT_FALSE(card->View->UpgradeButton->GetNode()->Find("Image")->GetComponent<UI::Image>()->raycastTarget);

    // No answer comes (the server refuses by silence): the card frees itself.
    Seconds(0.5);
    EXPECT_FALSE(Shown(card->View->upgradeLock));
    EXPECT_TRUE(card->View->UpgradeButton->GetNode()->Find("Image")->GetComponent<UI::Image>()->raycastTarget);
    EXPECT_TRUE(card->View->UpgradeButton->interactable);

    // A refresh while the card is open counts the asked price as spent:
    // 500 - 300 leaves 200 for the next 300.
    Learn({Learnt(501, 2, 1), Learnt(504, 1, 1)});
    // With the full 500 gold the button would still read "upgrade", so this shows that the price
    // already asked for is counted.
    EXPECT_EQ(Buttons(), "shop") << "the pending 300 is taken off";
    // The paid answer: level 3, 200 gold left, the next price 400.
    lobby->Gold = 200;
    card->Close();
    Learn({Learnt(501, 3, 1), Learnt(504, 1, 1)});
    OpenCard(0, 0);
    EXPECT_EQ(TextOf(card->View->TitleText), "Навык 505 (3/5)");
    // 200 gold is short of 400, so the price is read from the shop button.
    EXPECT_EQ(TextOf(card->View->ShopPriceText), "400");

    // A closed card stops its animation at once.
    lobby->Gold = 1000;
    Learn({Learnt(501, 3, 1), Learnt(504, 1, 1)});
    ASSERT_TRUE(Tap(card->View->UpgradeButton->GetNode()));
    ASSERT_TRUE(Shown(card->View->upgradeLock));
    card->Close();
    // ActiveSelf and not Shown: a node inside a closed card is hidden in any case, so only its own
    // flag tells whether the lock was switched off.
    EXPECT_FALSE(card->View->upgradeLock->ActiveSelf());
}

TEST_F(SkillWindowsTest, EquipOpensThePickerWhoseTapSwapsAndWithoutCandidatesOnlyCloses) {
    // 501 is worn; 503, 507 and the passive 504 are in the bag.
    Learn({Learnt(501, 2, 1), Learnt(503, 1, 0), Learnt(507, 1, 0), Learnt(504, 1, 0)});
    OpenTree();
    OpenCard(0, 0);
    ASSERT_EQ(Buttons(), "unequip upgrade");
    ASSERT_TRUE(Tap(card->View->UnequipButton->GetNode()));
    EXPECT_FALSE(card->IsShown());
    ASSERT_TRUE(picker->IsShown());
    // The bag's actives, of the shown skill's class, in definition order.
    std::vector<int> offered;
    // Buttons without a skill stay in the pool, so they are skipped here. The passive 504 must not
    // be offered for an active slot.
    for (const auto& button : picker->buttons)
        if (button->Skill && Shown(button->prefab)) offered.push_back(button->Skill->ID);
    EXPECT_EQ(offered, (std::vector<int>{503, 507}));
    EXPECT_TRUE(Shown(picker->buttons[0]->activeBorder));
    EXPECT_FALSE(Shown(picker->buttons[0]->passiveBorder));
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(picker->buttons[1]->prefab.Get()));
    // The worn skill goes first, the chosen one second.
    EXPECT_EQ(sent.Fields("SwapSkillsCommand"), "{\"skill1\":501,\"skill2\":507}");
    EXPECT_FALSE(picker->IsShown());

    // The passive 504 is worn by nothing else: equip has no candidate.
    Learn({Learnt(501, 2, 1), Learnt(504, 1, 0)});
    OpenCard(2, 2);
    ASSERT_EQ(Buttons(), "equip shop") << "no blood crystals for the upgrade";
    // A new recorder, because the earlier one already holds the swap.
    UI::Driver::Commands none;
    ASSERT_TRUE(Tap(card->View->EquipButton->GetNode()));
    EXPECT_FALSE(card->IsShown());
    EXPECT_FALSE(picker->IsShown());
    EXPECT_TRUE(none.Sent().empty());
}

TEST_F(SkillWindowsTest, ThePickerPoolGrowsToTheLongestListAndShowsVariantsReportingTheirSource) {
    // 501 in the bag and twelve worn... the card offers the opposite state:
    // 501 worn, twelve learnt actives in the bag.
    std::vector<std::shared_ptr<Models::SkillInfo>> skills{Learnt(501, 2, 1)};
    for (int id = 520; id < 532; ++id) skills.push_back(Learnt(id, 1, 0));
    Learn(skills);
    // The size before any list was shown; the twelve candidates below must make it grow.
    EXPECT_EQ(picker->buttons.size(), 10u);
    OpenTree();
    OpenCard(0, 0);
    ASSERT_TRUE(Tap(card->View->UnequipButton->GetNode()));
    ASSERT_EQ(picker->buttons.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        ASSERT_TRUE(picker->buttons[i]->Skill);
        // Also fixes the order: candidates follow the definitions, 520 to 531.
        EXPECT_EQ(picker->buttons[i]->Skill->ID, 520 + static_cast<int>(i));
    }
    ASSERT_TRUE(Tap(picker->View->ButtonClose->GetNode()));
    EXPECT_FALSE(Shown(picker->buttons[0]->prefab)) << "closing empties the pool";

    // Later: three candidates, the rest of the pool shown empty; a tap on an
    // empty one only closes. The variant 505 stands for 501.
    Learn({Learnt(501, 2, 0), Learnt(502, 1, 0), Learnt(504, 1, 1), Learnt(503, 1, 1), Learnt(507, 1, 1),
           Learnt(508, 1, 1), Learnt(509, 1, 0)});
    OpenCard(0, 1);  // 503, worn
    ASSERT_TRUE(Tap(card->View->UnequipButton->GetNode()));
    // Three candidates now, yet the twelve buttons made earlier remain and nine of them are left
    // without a skill.
    ASSERT_EQ(picker->buttons.size(), 12u) << "the pool never shrinks";
    std::vector<int> listed;
    int empty = 0;
    for (const auto& button : picker->buttons) {
        EXPECT_TRUE(Shown(button->prefab));
        if (button->Skill)
            listed.push_back(button->Skill->ID);
        else
            ++empty;
    }
    EXPECT_EQ(listed, (std::vector<int>{505, 502, 509})) << "the bag's three actives, 501 as its variant";
    EXPECT_EQ(empty, 9);
    EXPECT_EQ(picker->buttons[0]->image->sprite->name, "skill_505");
    UI::Driver::Commands sent;
    // Index 5 lies past the three candidates, so this is one of the empty buttons.
    ASSERT_TRUE(Tap(picker->buttons[5]->prefab.Get()));
    EXPECT_TRUE(sent.Sent().empty());
    EXPECT_FALSE(picker->IsShown());
    OpenCard(0, 1);
    ASSERT_TRUE(Tap(card->View->UnequipButton->GetNode()));
    ASSERT_TRUE(Tap(picker->buttons[0]->prefab.Get()));
    // The first button shows variant 505 but reports 501, the skill the player has actually
    // learnt.
    EXPECT_EQ(sent.Fields("SwapSkillsCommand"), "{\"skill1\":503,\"skill2\":501}");
}

TEST_F(SkillWindowsTest, TheTreePlacesItsSkillsAndDrawsLinesWithTheirProgress) {
    // Each line is left one level short: 501 has 1 of the 2 that 502 needs, 503 has 2 of 3, and
    // 508 has the 2 of 3 that 509 needs.
    Learn({Learnt(501, 1, 1), Learnt(503, 2, 0), Learnt(508, 2, 0), Learnt(509, 2, 0)});
    OpenTree();
    // Columns 0 to 5 show; 506 (column 30) and the row-3 skills are not placed.
    for (int i = 0; i < Windows::AbilitiesWindowController::Columns; ++i)
        EXPECT_EQ(tree->elements[i]->IsShown(), i <= 5) << i;
    EXPECT_EQ(tree->elements[0]->skills[0].image->sprite->name, "skill_501");
    EXPECT_EQ(tree->elements[0]->skills[0].amountText->text, "1/5");
    EXPECT_EQ(tree->activeSkills[0]->Skill->ID, 501);
    EXPECT_TRUE(Shown(tree->activeSkills[0]->icon));
    EXPECT_FALSE(Shown(tree->activeSkills[1]->icon));

    // Matches either direction, since a pair that unlock each other gets one line whose direction
    // depends on the levels. Hidden lines are skipped, so a leftover entry is not returned.
    auto lineOf = [&](int a, int b) -> Windows::Connection* {
        for (auto& line : tree->connections)
            if (Shown(line->Prefab) && ((line->FromSkill == a && line->ToSkill == b) ||
                                        (line->FromSkill == b && line->ToSkill == a)))
                return line.get();
        return nullptr;
    };
    int shown = 0;
    for (auto& line : tree->connections) shown += Shown(line->Prefab) ? 1 : 0;
    EXPECT_EQ(shown, 3) << "501-502, 503-502 and one for the pair 508-509; none to 506";

    struct Case {
        int from, to;
        const char* point;  // nullptr: no point
        const char* colour;
        float rotation;
    };
    // The point shows the levels still missing. 508 lacks two levels of 509 (2 of 4) and 509 lacks
    // one of 508 (2 of 3), so the line runs from 508 to 509 with a 1. Half the way gives the first
    // colour, two thirds the second.
    const Case cases[] = {
        {501, 502, "1", "85543e", 0},    // 1 of 2: the point sits at the middle
        {503, 502, "1", "62bf16", Angle(0, 1, 1, 0)},  // 2 of 3, up to the next column
        {508, 509, "1", "62bf16", 0},    // each needs the other: the smaller need wins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "-" + std::to_string(c.to));
        auto* line = lineOf(c.from, c.to);
        ASSERT_TRUE(line);
        EXPECT_TRUE(Shown(line->pointPrefab));
        EXPECT_EQ(line->pointText->text, c.point);
        EXPECT_EQ(line->pointText->color, Tools::HexToColor(c.colour));
        EXPECT_NEAR(line->Prefab->Rotation(), c.rotation, 0.01f);
    }
    // 501 at level 2 reaches 502's need: no point, a full fill; the learnt
    // end keeps its badge instead of its marker.
    Learn({Learnt(501, 2, 1), Learnt(503, 2, 0), Learnt(508, 0, 0), Learnt(509, 1, 0)});
    auto* reached = lineOf(501, 502);
    ASSERT_TRUE(reached);
    EXPECT_FALSE(Shown(reached->pointPrefab));
    EXPECT_FLOAT_EQ(reached->lineValue->fillAmount, 1.0f);
    // The start, 501, is learnt, so its marker is off; 502 at the other end isn't learnt and keeps
    // its marker.
    EXPECT_FALSE(reached->startSkl->ActiveSelf());
    EXPECT_TRUE(reached->endSkl->ActiveSelf());
    // A tie (3 and 3) keeps the direction of the last call, 509 to 508.
    auto* tie = lineOf(508, 509);
    ASSERT_TRUE(tie);
    EXPECT_EQ(tie->pointText->text, "3");
    // The sign is dropped because 180 and -180 degrees are the same direction, from column 5 back
    // to column 4.
    EXPECT_NEAR(std::fabs(tie->Prefab->Rotation()), 180.0f, 0.01f);

    // Closing hides every line and column.
    ASSERT_TRUE(Tap(tree->View->ButtonClose->GetNode()));
    // The node's own flag is read, since everything inside a closed window is hidden in the
    // hierarchy anyway.
    for (auto& line : tree->connections) EXPECT_FALSE(line->Prefab->ActiveSelf());
    EXPECT_FALSE(tree->elements[0]->IsShown());
}

TEST_F(SkillWindowsTest, ASlotOpensTheCardAndTheCounterFollowsTheBloodCrystals) {
    Models::Property runes;
    // The index under which the item is removed again below; the prototype 38 is what makes it
    // count as blood crystals.
    runes.Index = 4;
    runes.Prototype = 38;
    runes.Amount = 700;
    runes.Character = 7;
    lobby->SetProperty(runes);
    Learn({Learnt(501, 2, 1), Learnt(504, 1, 1)});
    OpenTree();
    ASSERT_TRUE(tree->runes && tree->runes->View);
    EXPECT_EQ(tree->runes->View->CountText->text, "700");
    // The window's counter and the lobby's number must agree, since the price check of a passive
    // depends on the balance.
    EXPECT_EQ(lobby->runes, 700);
    // The passive slot opens the card of its skill, priced in blood crystals.
    ASSERT_TRUE(Tap(tree->passiveSkills[0]->button->GetNode()));
    ASSERT_TRUE(card->IsShown());
    EXPECT_EQ(TextOf(card->View->TitleText), "Навык 504 (1/2)");
    // Level 1 to 2 costs 200, which the 700 crystals cover, so the upgrade button is shown and
    // active.
    EXPECT_EQ(TextOf(card->View->UpgradePriceText), "200");
    EXPECT_EQ(Buttons(), "upgrade");
    EXPECT_TRUE(card->View->UpgradeButton->interactable);
    // Tapping the dark area around the card closes it, as the close button does.
    ASSERT_TRUE(Tap(card->View->Fader->GetNode()));
    EXPECT_FALSE(card->IsShown());

    lobby->RemoveProperty(4);
    // Read straight after the removal with no frame in between, so the counter has to follow the
    // change at once.
    EXPECT_EQ(tree->runes->View->CountText->text, "0");
    EXPECT_EQ(lobby->runes, 0);

    // Staff reset the skills before the VIP shop opens on its second page.
    lobby->Staff = true;
    // Created after the earlier taps, so the list holds just what the add button sends.
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(tree->runes->View->AddButton->GetNode()));
    EXPECT_EQ(sent.Sent(), (std::vector<std::string>{"ResetSkillsProgressCommand"}));
    EXPECT_EQ(VipShopController::stageClick, 1);
    EXPECT_EQ(CanvasController::ScreenTo, "Vipshop");
}

}  // namespace

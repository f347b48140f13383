// The battle side panels on the sample templates: which attributes reach
// the attributes list and how their values read, a score column, the
// statistics and backpack tabs, and the surrender button's guard.

#include "client/battle/battle_side_panels.h"
#include "client/battle/stats_disabler.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/battle_stats_window_controller.h"
#include "platform/log/log.h"
#include "core/tools.h"
#include "tests/support/battle_hud.h"

#include <gtest/gtest.h>

namespace {

using Code = Definitions::AttributeCode;
using Kind = Definitions::Attribute::AttributeType;
using Widgets::UsableElementWidgetView;

// Builds attributes to feed the panel and reads back the rows it made of them, so the cases can
// compare plain strings.
class BattleSidePanelsTest : public BattleHudFixture {
protected:
    // The defaults describe an uncapped, percentage-style attribute named "Броня"; a case passes
    // only what differs.
    static Models::Attribute Attribute(Code code, Kind type, int value, int maxValue = 0, bool fixed = false,
                                       std::string name = "Броня") {
        Models::Attribute a(code, value);
        a.Type = type;
        a.MaxValue = maxValue;
        a.Fixed = fixed;
        a.Name = std::move(name);
        return a;
    }
    // The row of that code: its name and value text, and whether it shows.
    struct Row {
        std::string name, value;
        bool shown = false;
    };
    std::optional<Row> RowOf(Code code) const {
        // The position of the entry in the model is also the key of its row widget, so model order
        // and row keys must stay in step. The result is empty if the code is not in the model or
        // has no row.
        auto* panel = gui->BattleAttributesWidget.get();
        const int index = panel->Model->BattleAttributes.FindIndex([code](const auto& a) { return a->Code == code; });
        if (index < 0 || !panel->subwidgets.count(index)) return std::nullopt;
        auto& row = panel->subwidgets.at(index);
        return Row{row->View->NameText->text, row->View->ValueText->text, row->IsShown()};
    }
};

}  // namespace

TEST_F(BattleSidePanelsTest, OnlyBattleAttributesAndHealthReachTheListWithTheirValueForms) {
    auto* panel = gui->BattleAttributesWidget.get();
    panel->Show();
    struct Case {
        const char* name;
        Models::Attribute attribute;
        std::optional<Row> row;
    };
    // The cases share one panel and build on each other, so their order matters. Resistance is
    // added at 120 and then updated to 80; Thorns goes 5, 0, 7. Against a cap of 100, the value
    // 120 reads as the cap with the real value in red, while 80 reads "80%". Fixed values have no
    // percent sign.
    const std::vector<Case> cases{
        {"a base attribute", Attribute(Code::Strength, Kind::Base, 10), std::nullopt},
        {"the extra health", Attribute(Code::dophealth, Kind::Battle, 10), std::nullopt},
        {"health, unnamed and fixed", Attribute(Code::Health, Kind::Base, 300, 0, true, ""),
         Row{"Максимальное здоровье", "300", true}},
        {"over its cap", Attribute(Code::PhysicalResistance, Kind::Battle, 120, 100),
         Row{"Броня", "100 <color=#ff0000>(120)</color>%", true}},
        {"under its cap", Attribute(Code::PhysicalResistance, Kind::Battle, 80, 100), Row{"Броня", "80%", true}},
        {"fixed", Attribute(Code::Thorns, Kind::Battle, 5, 0, true), Row{"Броня", "5", true}},
        {"dropped to 0", Attribute(Code::Thorns, Kind::Battle, 0, 0, true), Row{"Броня", "0", false}},
        {"risen again", Attribute(Code::Thorns, Kind::Battle, 7, 0, true), Row{"Броня", "7", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a line logged by an earlier one cannot satisfy the check
        // below.
        Log::Capture log;
        // Kept to tell an added entry from an updated one after the call.
        const int before = panel->Model->BattleAttributes.Count();
        panel->SetAttribute(c.attribute);
        const auto row = RowOf(c.attribute.Code);
        // Asserted because the comparisons below read both optionals.
        ASSERT_EQ(row.has_value(), c.row.has_value());
        if (!row) {
            EXPECT_EQ(panel->Model->BattleAttributes.Count(), before);
            continue;
        }
        EXPECT_EQ(row->name, c.row->name);
        EXPECT_EQ(row->value, c.row->value);
        EXPECT_EQ(row->shown, c.row->shown);
        // The log line is expected only when an entry was added, which happens for Health, the
        // first resistance case and the first Thorns case.
        if (panel->Model->BattleAttributes.Count() > before) {
            EXPECT_TRUE(log.Contains(fmt::format("ADDATTRIBUTE: {}, value: {}", static_cast<int>(c.attribute.Code),
                                                 c.attribute.Value.Value())));
        }
    }
    EXPECT_EQ(panel->Model->BattleAttributes.Count(), 3) << "one entry per code";
    // Three rows for eight cases: an update reuses its row, and a value of 0 hides the row without
    // removing it.
    EXPECT_EQ(panel->View->ContainerTransform->ChildCount(), 3u);
}

TEST_F(BattleSidePanelsTest, AScoreColumnShowsItsTypeAndColoursThePlayersOwnPlace) {
    using Column = Widgets::BattleStatsWidgetController;
    auto column = Managers::GUI::Create<Column>("Subwidget/BattleStats", nullptr, false);
    ASSERT_TRUE(column->View);
    auto* view = column->View.Get();
    column->SetType(Column::ScoreType::Protection);
    EXPECT_EQ(view->CaptionText->text, "ЗАЩИТА");
    EXPECT_EQ(view->CaptionText->color, view->ProtectionColor);
    EXPECT_TRUE(view->TypeIcons->Find("Protection")->ActiveSelf());
    EXPECT_FALSE(view->TypeIcons->Find("Attack")->ActiveSelf());
    // Choosing the type also selects which node marks a new record, so the type is set before
    // SetNewRecord is tried.
    EXPECT_EQ(view->NewRecordImage.Get(), view->GetNode()->Find("Bottom/Protection"));
    column->SetNewRecord(true);
    EXPECT_TRUE(view->NewRecordImage->ActiveSelf());
    EXPECT_FALSE(view->NoRecordImage->ActiveSelf());

    // Places count from 0, while the "Place" text counts from 1: index 1 reads "2".
    auto text = [&](int place, const char* part) {
        return view->Positions[place]->Find(std::string("Image/") + part)->GetComponent<UI::Text>();
    };
    auto background = [&](int place) { return view->Positions[place]->Find("Image")->GetComponent<UI::Image>()->color; };
    // An index past the last row must be ignored. It goes first, and the check on row 0 further
    // down shows that it did not land there.
    column->SetPosition(3, true, "Кто-то", 1);
    column->SetPosition(1, true, "Иван", 50);
    column->SetPosition(2, false, "Пётр", 20);
    // The player's own row gets the lighter background and white text; row 2, passed with false,
    // keeps the dark background and grey text.
    EXPECT_EQ(background(1), Scene::Color(Tools::HexToColor("4B5763FF")));
    EXPECT_EQ(text(1, "Place")->text, "2");
    EXPECT_EQ(text(1, "Name")->text, "Иван");
    EXPECT_EQ(text(1, "Value")->text, "50");
    EXPECT_EQ(text(1, "Name")->color, Scene::Color(1, 1, 1, 1));
    EXPECT_EQ(background(2), Scene::Color(Tools::HexToColor("212D39FF")));
    EXPECT_EQ(text(2, "Value")->color, Scene::Color(Tools::HexToColor("6D7A8BFF")));
    EXPECT_EQ(text(0, "Name")->text, "") << "place 3 is no row";
    column->Clear();
    EXPECT_EQ(text(1, "Name")->text, "");
    // Clearing removes the highlight as well as the text, so row 1 ends with the same background
    // as an ordinary row.
    EXPECT_EQ(background(1), Scene::Color(Tools::HexToColor("212D39FF")));
    column->Destroy();
}

TEST_F(BattleSidePanelsTest, TheStatisticsTabAsksTheServerOnlyDuringTheBattle) {
    auto* tab = gui->BattleStatsTabWidget.get();
    tab->Show();
    for (bool ended : {false, true}) {
        SCOPED_TRACE(ended);
        // Closed before each click, so the shown window proves that this click opened it, in the
        // second pass too.
        gui->BattleStatsWindow->Close();
        tab->IsBattleEnd = ended;
        tab->View->BattleStatsButton->onClick.Invoke();
        EXPECT_TRUE(gui->BattleStatsWindow->IsShown());
        // After the battle the window still opens but nothing is sent. The empty list also
        // requires that the command of the first pass is no longer reported.
        EXPECT_EQ(Sent(), ended ? std::vector<std::string>{} : std::vector<std::string>{"GetBattleStatisticsCommand"});
    }
}

TEST_F(BattleSidePanelsTest, TheBackpackTabOpensAndClosesTheItemsBar) {
    auto* tab = gui->BattleBackpackTabWidget.get();
    tab->Show();
    // Tab and items bar are both put in the closed state first, since the button toggles: the
    // first click must open and the second must close.
    tab->Clear();
    items->Close();
    for (bool open : {true, false}) {
        tab->View->BackpackButton->onClick.Invoke();
        EXPECT_EQ(tab->isBackpackOpen, open);
        EXPECT_EQ(items->IsShown(), open);
        EXPECT_EQ(tab->View->ActiveImage->Enabled(), open);
        EXPECT_EQ(tab->View->UnactiveImage->Enabled(), !open);
    }
}

TEST_F(BattleSidePanelsTest, TheSurrenderGuardGreysWhileInputWaitsAndHidesForPlayersDuringTheFirstLevel) {
    auto* lobby = App::Manager<Managers::Lobby>();
    struct Case {
        bool noSurr, staff, waiting;
        bool shown, interactable;
    };
    // Only noSurr without staff hides the button; staff keep it. Waiting greys it but leaves it
    // visible. The interactable value of the last row is not compared, because its button is
    // hidden.
    const std::vector<Case> cases{
        {false, false, false, true, true},
        {false, false, true, true, false},
        {true, true, false, true, true},
        {true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.noSurr << c.staff << c.waiting);
        // Each case builds its own button, so one that was hidden or greyed does not carry over
        // into the next.
        Scene::Node* button = Scene::Node::Create("Surrender");
        button->AddComponent<UI::Button>();
        Scene::Node* image = Scene::Node::Create("Image", button);
        image->AddComponent<UI::Image>();
        button->AddComponent<StatsDisabler>();
        StatsDisabler::noSurr = c.noSurr;
        lobby->Staff = c.staff;
        UsableElementWidgetView::WaitingForSrart = c.waiting;
        // The flags are plain values that notify nobody, so a frame has to pass before the button
        // reflects them.
        Step();
        EXPECT_EQ(button->ActiveSelf(), c.shown);
        if (c.shown) {
            EXPECT_EQ(button->GetComponent<UI::Button>()->interactable, c.interactable);
            EXPECT_EQ(image->GetComponent<UI::Image>()->color.r, c.interactable ? 1.0f : 0.5f);
        }
        Scene::Destroy(button);
    }
    // These two outlive the buttons and are put back for later tests. WaitingForSrart is already
    // false after the last case; a waiting case added at the end would need a reset here too.
    StatsDisabler::noSurr = false;
    lobby->Staff = false;
}

TEST_F(BattleSidePanelsTest, TheGoalTextFollowsItsModelOnTheTemplate) {
    auto* goals = gui->BattleGoalsWidget.get();
    ASSERT_TRUE(goals->View);
    ASSERT_TRUE(goals->View->GoalText);
    for (const char* goal : {"Убейте 3 врагов", ""}) {
        // The second pass sets an empty goal, which must replace the earlier text instead of
        // leaving it on screen.
        goals->SetContent(goal);
        EXPECT_EQ(goals->View->GoalText->text, goal);
    }
}

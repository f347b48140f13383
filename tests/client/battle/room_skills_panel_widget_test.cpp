// The room-effect bar on the sample templates and game data: which effects
// get a cell, what a tap sends over the client's connection (decoded at the
// far end as the server decodes it), the interaction cell with its uses and
// hold-off, and the cells shown by the room's battle state.

#include "client/battle/pve_widget.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/widgets/pve_widget_controller.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "tests/support/battle_hud.h"

#include <gtest/gtest.h>

namespace {

using Widgets::RoomSkillsPanelWidgetController;
using Widgets::UsableElementWidgetController;

// Runs the room-effect bar of the real battle HUD: a test fills cells, taps them, and compares the
// commands that arrive at the far end as text such as "Room 25 -> 0". The bar keeps a fixed set of
// four cells that are shown, hidden and reused, so cells can be addressed by index. The flag for
// an object in use is static, so it is reset on both sides of each test.
class RoomSkillsPanelTest : public BattleHudFixture {
protected:
    void SetUp() override {
        BattleHudFixture::SetUp();
        if (HasFatalFailure()) return;
        bar = gui->BattleRoomSkillsWidget.get();
        bar->Show();
        bar->Clear();
        RoomSkillsPanelWidgetController::inUseRoobObj = false;
        // Fatal because the tests index cells 0 to 3 directly.
        ASSERT_EQ(bar->elements.size(), 4u);
        Step();
    }
    void TearDown() override {
        RoomSkillsPanelWidgetController::inUseRoobObj = false;
        BattleHudFixture::TearDown();
    }
    // A copy of a sample row under a new ID, changed by the caller.
    template <class Row>
    static Row& Add(Models::DefinitionsList<Row>& list, int from, int id) {
        // The row is copied out before the push, so it does not matter whether the list moves its
        // rows while growing. The returned reference is for changes made right away, before
        // another row is added to the same list.
        Row row = *list.Get(from);
        row.ID = id;
        list.push_back(row);
        return list.back();
    }
    // The IDs come in cell order and hidden cells are left out, so comparing the result checks
    // both which effects are shown and where.
    std::vector<int> ShownIds() const {
        std::vector<int> ids;
        for (auto& cell : bar->elements)
            if (cell->IsShown()) ids.push_back(cell->ID);
        return ids;
    }
    // Finds the first cell with that ID whether it is shown or not, and gives null when no cell
    // has it.
    UsableElementWidgetController* Cell(int id) const {
        for (auto& cell : bar->elements)
            if (cell->ID == id) return cell.get();
        return nullptr;
    }
    Scene::Node* NextRoomButton() const { return gui->PveWidget->View->Button->GetNode(); }

    RoomSkillsPanelWidgetController* bar = nullptr;
};

}  // namespace

TEST_F(RoomSkillsPanelTest, OnlyActiveEffectsGetACellAndAFullBarDropsTheRest) {
    bar->SetSkill(4, 1);    // passive
    bar->SetSkill(999, 1);  // unknown
    EXPECT_TRUE(ShownIds().empty());
    Log::Capture log;
    // Five active effects for four cells: 25, 2, 41 and 1 fill the bar in the order they were set,
    // and 5 finds no cell, which is only logged.
    for (int id : {25, 2, 41, 1, 5}) bar->SetSkill(id, 1);
    EXPECT_EQ(ShownIds(), (std::vector<int>{25, 2, 41, 1}));
    EXPECT_EQ(bar->elements.size(), 4u);
    EXPECT_TRUE(log.Contains("NOT FOUND"));
    EXPECT_EQ(Cell(25)->usesLeft, 1);
    // Each cell sits first in its own slot.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(bar->View->Content[i]->Child(0), bar->elements[i]->ViewNode());
    // The same effect again takes its own cell, not another.
    bar->SetSkill(2, 1);
    EXPECT_EQ(ShownIds().size(), 4u);
    bar->SetCooldown(2, 0, 5);
    EXPECT_TRUE(log.Contains("target cd 2"));
    // Compared with an untouched cell, which shows that the cooldown reached the cell of effect 2
    // and not the whole bar.
    EXPECT_GT(Cell(2)->View->cooldownEndTime, Cell(25)->View->cooldownEndTime);
}

TEST_F(RoomSkillsPanelTest, ATapSendsAtOnceOrStartsASelectionEndedByTheChosenUnit) {
    auto& data = *App::Definitions();
    // The row targets enemies, which would call for a selection, but Instantly makes the tap send
    // at once with target 0.
    Add(data.MapLevelEffects, 1, 901).Targets = {Definitions::TargetCode::Enemies, Definitions::TargetCode::Instantly};
    struct Case {
        const char* name;
        int effect;
        std::int16_t chosen;  // 0: nothing chosen
        std::vector<std::string> sent;
    };
    // The last two rows use the same effect: the tap by itself sends nothing, and the command goes
    // out once a unit is chosen, carrying that unit's number.
    const std::vector<Case> cases{
        {"self only", 25, 0, {"Room 25 -> 0"}},
        {"instantly", 901, 0, {"Room 901 -> 0"}},
        {"friends and self, a unit chosen", 2, 5, {"Room 2 -> 5"}},
        {"friends and self, none chosen", 2, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->Clear();
        bar->SetSkill(c.effect, 1);
        Step();
        ASSERT_TRUE(Tap(Cell(c.effect)));
        if (c.chosen) input->OnUnitSelected(c.chosen);
        EXPECT_EQ(Sent(), c.sent);
        // This checks the rows with a chosen unit, where the choice must have ended the selection;
        // in the other rows the condition is false whatever the bar's state.
        EXPECT_FALSE(bar->allowSelectTarget && c.chosen);
        // The row without a choice leaves its selection open, so it is closed before the next row
        // starts.
        bar->ClearTarget();
    }
}

TEST_F(RoomSkillsPanelTest, TheSelectedCellGrowsAndTheOthersMoveAside) {
    for (int id : {25, 2, 41}) bar->SetSkill(id, 1);
    Step();
    ASSERT_TRUE(Tap(Cell(2)));
    EXPECT_TRUE(bar->allowSelectTarget);
    EXPECT_EQ(input->TargetType, Managers::Input::Type::Target);
    const float dlt = bar->View->dlt;
    // Measures the picture inside the cell, since it is the picture that moves aside while the
    // cell keeps its slot.
    auto image = [&](int i) { return bar->elements[i]->ViewNode()->Find("Image")->LocalPosition().x; };
    EXPECT_FLOAT_EQ(bar->elements[1]->ViewNode()->LocalScale().x, 1 + bar->View->scl);
    // Effect 2 sits at index 1, so the cell before it moves by -dlt and the one after it by +dlt.
    EXPECT_FLOAT_EQ(image(0), -dlt);
    EXPECT_FLOAT_EQ(image(2), dlt);
    bar->ClearTarget();
    EXPECT_FALSE(bar->allowSelectTarget);
    EXPECT_EQ(input->TargetType, Managers::Input::Type::None);
    EXPECT_FLOAT_EQ(bar->elements[1]->ViewNode()->LocalScale().x, 1);
    EXPECT_FLOAT_EQ(image(0), 0);
}

TEST_F(RoomSkillsPanelTest, AnInteractionHoldsTheNextRoomButtonOffOnceFor1Point5Seconds) {
    const auto& data = *App::Definitions();
    // The button has to be visible first, because the hold-off brings back only a button that it
    // hid itself.
    gui->PveWidget->ShowArrow(true);
    bar->SetInteractSkill(data.MapRoomObjects.Get(1), 2);  // "nearest", effect 34
    ASSERT_TRUE(bar->interactSkill);
    EXPECT_EQ(bar->interactSkill->ID, 34);
    Step();
    ASSERT_TRUE(Tap(bar->interactSkill.get()));
    EXPECT_EQ(Sent(), std::vector<std::string>{"Interact 34 -> 0"});
    EXPECT_TRUE(RoomSkillsPanelWidgetController::inUseRoobObj);
    EXPECT_FALSE(NextRoomButton()->ActiveSelf());
    Run(1.0f);
    ASSERT_TRUE(Tap(bar->interactSkill.get()));
    // The list still holds the single command from the first tap: a press during the hold-off
    // sends nothing.
    EXPECT_EQ(Sent(), std::vector<std::string>{"Interact 34 -> 0"});
    // This completes 1.5 seconds since the first press. Had the second press, made at 1.0,
    // restarted the hold-off, the button would stay hidden until 2.5.
    Run(0.5f);
    EXPECT_FALSE(RoomSkillsPanelWidgetController::inUseRoobObj);
    EXPECT_TRUE(NextRoomButton()->ActiveSelf()) << "the second press started no hold-off of its own";
    // A button hidden before stays hidden.
    gui->PveWidget->ShowArrow(false);
    ASSERT_TRUE(Tap(bar->interactSkill.get()));
    // Runs past the end of the new hold-off, so the button had its chance to come back.
    Run(1.6f);
    EXPECT_FALSE(NextRoomButton()->ActiveSelf());
}

TEST_F(RoomSkillsPanelTest, AnInteractionByTargetPicksTheUnitAndItsUsesShowAndHideTheCell) {
    auto& data = *App::Definitions();
    auto& aimed = Add(data.MapRoomObjects, 3, 993);
    // The copied row is changed before it is handed to the bar, which reads the way of use and the
    // skill when it binds the object.
    aimed.UsingType = "target";
    aimed.Skill = 41;  // enemies or a point
    Unit(7, 2, 3.0f);
    bar->SetInteractSkill(&aimed, 1);
    ASSERT_TRUE(bar->interactSkill);
    EXPECT_TRUE(bar->interactSkill->View->CanUseInOutOfBattle);
    EXPECT_FALSE(bar->interactSkill->View->CanUseInBattle);
    Step();
    ASSERT_TRUE(Tap(bar->interactSkill.get()));
    EXPECT_EQ(Sent(), std::vector<std::string>{"Interact 41 -> 7"}) << "the forced pick takes the enemy";
    // An interaction by target does not start the hold-off, unlike the "nearest" one.
    EXPECT_FALSE(RoomSkillsPanelWidgetController::inUseRoobObj);

    // Running out of uses hides the cell but keeps it bound, so a later update with uses left can
    // show it again with the new amount.
    bar->UpdateInteractSkill(0);
    EXPECT_FALSE(bar->interactSkill->IsShown());
    bar->UpdateInteractSkill(2);
    EXPECT_TRUE(bar->interactSkill->IsShown());
    EXPECT_EQ(bar->interactSkill->usesLeft, 2);
    EXPECT_EQ(bar->interactSkill->View->AmountText->text, "2");
    // Another object with an interaction takes the same cell; one without
    // unbinds it; then the object's updates touch nothing.
    auto* cell = bar->interactSkill.get();
    bar->SetInteractSkill(data.MapRoomObjects.Get(1), 1);
    EXPECT_EQ(bar->interactSkill.get(), cell);
    EXPECT_EQ(cell->ID, 34);
    auto& bare = Add(data.MapRoomObjects, 1, 994);
    // A skill of 0 marks an object without an interaction: the object is still remembered, but no
    // cell is bound to it.
    bare.Skill = 0;
    bar->SetInteractSkill(&bare, 1);
    EXPECT_FALSE(bar->interactSkill);
    EXPECT_EQ(bar->interactObject->ID, 994);
    bar->UpdateInteractSkill(0);
    bar->FreezeObjectSkill(2);
    // An update to 0 uses would hide a bound cell; this one is still shown, so the calls above did
    // not reach it.
    EXPECT_TRUE(cell->IsShown());
}

TEST_F(RoomSkillsPanelTest, TheRoomStateShowsAndHidesCellsByWhereTheyMayBeUsed) {
    struct Setup {
        int id;
        bool outOfBattle, inBattle;
        int uses;
    };
    // 34 and spent cells are never touched.
    const std::vector<Setup> cells{{25, true, false, 1}, {2, false, true, 1}, {34, true, false, 1}, {22, true, false, 0}};
    struct Case {
        std::int16_t state, enemies;
        std::vector<bool> before, after;
    };
    // In state 1 with enemies, cell 25 is hidden and cell 2 shown; with no enemies left both are
    // shown. In state 0 the out-of-battle cell 25 appears whatever the enemy count, while cell 2
    // stays as it was, hidden in one row and shown in the other. State 2 changes nothing.
    const std::vector<Case> cases{
        {1, 2, {true, false, true, true}, {false, true, true, true}},
        {1, 0, {false, false, false, false}, {true, true, false, false}},
        {0, 3, {false, false, false, true}, {true, false, false, true}},
        {0, 0, {false, true, false, false}, {true, true, false, false}},
        {2, 0, {false, false, true, false}, {false, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "state " << c.state << " enemies " << c.enemies);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            auto& cell = bar->elements[i];
            cell->SetSkill(cells[i].id, "", cells[i].outOfBattle, cells[i].inBattle);
            cell->usesLeft = cells[i].uses;
            // The starting visibility is forced on the node after the skill is set, so each row
            // begins from its own "before" and not from what the previous row left.
            cell->ViewNode()->SetActive(c.before[i]);
        }
        bar->CheckVisibility(c.state, c.enemies);
        for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(bar->elements[i]->IsShown(), c.after[i]) << i;
        // A cell shown again for out of battle keeps its use in battle.
        EXPECT_FALSE(bar->elements[0]->View->CanUseInBattle);
    }
}

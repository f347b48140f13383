/*
 * Changes the lobby's items and attributes and checks what the equipment places, the battle panel,
 * the tabs and the character card then show. The lobby is the state they share: a test writes to
 * it with SetProperty, RemoveProperty or SetAttribute and reads the scene nodes afterwards, mostly
 * without running a frame in between. Clicks go through real buttons or the places' own handlers,
 * and a recorder reads back the command that a take-off sends. The fixture shows the equipment
 * widget first, because its places are what the helpers look up.
 */
#include "client/widgets/equipment_widget_controller.h"

#include "client/battle/battle_side_panels.h"
#include "client/shell/extended_button.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/shell_widgets.h"
#include "client/widgets/base_attributes_widget_controller.h"
#include "client/widgets/character_widget_controller.h"
#include "client/widgets/panel_widget_controller.h"
#include "client/widgets/tabs_widget_controller.h"
#include "client/windows/backpack_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "platform/ui/driver.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace WidgetData;
using Code = Definitions::AttributeCode;

// Slot 0 leaves the item in the bag, and a place's ID wears it there. Character keeps its default,
// so a test about ownership sets it on the result.
Models::Property Owned(int index, int prototype, int slot = 0, int shank = 0) {
    Models::Property p;
    p.Index = index;
    p.Prototype = prototype;
    p.Amount = 1;
    p.Slot = slot;
    p.Shank = shank;
    return p;
}

class EquipmentWidgetTest : public WidgetShellTest {
protected:
    void SetUp() override {
        WidgetShellTest::SetUp();
        lobby->Character = 7;
        lobby->Class = 10;
        equipment = gui->EquipmentWidget.get();
        ASSERT_TRUE(equipment && equipment->View);
        // Level 20 lies above the levels probed later, 10 for place 2 and 15 for the helmet, so a
        // test has to lower it to see a lock.
        lobby->SetAttribute(Code::Level, 20);
        equipment->Show();
        ClientFrames(1);
        ASSERT_EQ(equipment->slots.size(), 4u);
    }
    static bool Shown(const Scene::Ref<Scene::Node>& node) { return node && node->ActiveSelf(); }
    Widgets::EquipmentWidgetController::Slot& Place(int id) {
        // The slots are not sorted by ID, so a place is found by its definition and not by its
        // index. An unknown ID throws, which fails the test instead of handing back a bad
        // reference.
        for (auto& slot : equipment->slots)
            if (slot->Definition.ID == id) return *slot;
        throw std::runtime_error("no place");
    }
    // Gives the badge's text, or a word for why there is none: "cell hidden" when the whole cell
    // is off, "hidden" when just the badge is off or absent. A failed comparison then tells the
    // two apart.
    std::string Badge(Widgets::PropertyWidgetController& cell, const char* badge) const {
        Scene::Node* node = cell.ViewNode()->Find(badge);
        if (!cell.ViewNode()->ActiveSelf()) return "cell hidden";
        if (!node || !node->ActiveSelf()) return "hidden";
        return node->Child(0)->GetComponent<UI::Text>()->text;
    }
    Widgets::EquipmentWidgetController* equipment = nullptr;
};

}  // namespace

TEST_F(EquipmentWidgetTest, PlacesFollowPositionsLevelsAndOwners) {
    std::vector<int> order;
    for (auto& slot : equipment->slots) order.push_back(slot->Definition.ID);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3, 4}));
    auto* placeholder = Place(1).root->GetNode()->Find("Image/Placeholder")->GetComponent<UI::Image>();
    EXPECT_EQ(placeholder->sprite->name, "Icons/Slots/right_hand");

    struct Case {
        int level;
        bool locked;
    };
    // Place 2 opens at level 10, so 9 and 10 test both sides of the limit. A locked place shows
    // its lock, hides its plus and stops acting as a button.
    for (const auto& c : {Case{9, true}, Case{10, false}}) {
        SCOPED_TRACE(c.level);
        lobby->SetAttribute(Code::Level, c.level);
        EXPECT_EQ(Shown(Place(2).locked), c.locked);
        EXPECT_EQ(Shown(Place(2).plus), !c.locked);
        EXPECT_EQ(Place(2).root->UseAsBaseButton, !c.locked);
    }

    // The two swords share prototype, place and shank. With the lobby's character set to 7, the
    // owner, 8 against 7, is what decides which one is placed.
    auto other = Owned(1, Sword, 1, 3);
    other.Character = 8;
    lobby->SetProperty(other);
    EXPECT_FALSE(Place(1).Property) << "another character's item";
    auto own = Owned(2, Sword, 1, 3);
    own.Character = 7;
    lobby->SetProperty(own);
    ASSERT_TRUE(Place(1).Property);
    auto& cell = *Place(1).propertyWidget;
    EXPECT_EQ(Badge(cell, "Shank"), "3");
    EXPECT_EQ(Badge(cell, "Tier"), "7");
    EXPECT_FALSE(Shown(Place(1).plus));
    // Moved to the bag: its place is free again.
    own.Slot = 0;
    // The index is still 2, so this updates the worn sword instead of adding a second one.
    lobby->SetProperty(own);
    EXPECT_FALSE(Place(1).Property);
    EXPECT_TRUE(Shown(Place(1).plus));
}

TEST_F(EquipmentWidgetTest, NonBattleItemsShareAPeacefulPlaceByPrototypeAndAFifthMakesAPlace) {
    ASSERT_EQ(equipment->peacefullSlots.size(), 4u);
    lobby->SetProperty(Owned(1, Trinket));
    // Same prototype under another index: it takes over the first place and leaves the second one
    // empty.
    lobby->SetProperty(Owned(2, Trinket));
    ASSERT_TRUE(equipment->peacefullSlots[0]->Property);
    EXPECT_EQ(equipment->peacefullSlots[0]->Property->Index, 2) << "the later one shows";
    EXPECT_FALSE(equipment->peacefullSlots[1]->Property);
    // Adds indexes 11 to 14 with prototypes Trinket + 1 to Trinket + 4. Three of them fill the
    // free places and the fourth makes the list grow to five.
    for (int i = 1; i < 5; ++i) lobby->SetProperty(Owned(10 + i, Trinket + i));
    ASSERT_EQ(equipment->peacefullSlots.size(), 5u);
    EXPECT_EQ(equipment->peacefullSlots[4]->Index, 5);
    EXPECT_EQ(equipment->peacefullSlots[4]->Property->Prototype, Trinket + 4);
    // Index 14 is the item that made the fifth place. Its place empties but stays in the list, as
    // the last size check still counts five.
    lobby->RemoveProperty(14);
    EXPECT_FALSE(equipment->peacefullSlots[4]->Property);
    // An item type the game data lacks is not placed.
    lobby->SetProperty(Owned(30, 999));
    EXPECT_EQ(equipment->peacefullSlots.size(), 5u);
}

TEST_F(EquipmentWidgetTest, ATapOnAWornItemOffersTakeOffAndChangeOnlyWithABagItem) {
    UI::Driver::Commands sent;
    auto sword = Owned(1, Sword, 1, 3);
    lobby->SetProperty(sword);
    ClientFrames(1);
    auto& card = *gui->PropertyWindow;
    ASSERT_TRUE(card.View && card.View->RightButton);
    Place(1).Clicked();
    EXPECT_TRUE(card.IsShown());
    // The left button offers the change and the right one the take-off.
    EXPECT_FALSE(card.View->LeftButton->GetNode()->ActiveSelf()) << "nothing in the bag fits";
    ASSERT_TRUE(card.View->RightButton->GetNode()->ActiveSelf());
    ASSERT_TRUE(Tap(card.View->RightButton->GetNode()));
    EXPECT_EQ(sent.Sent(), std::vector<std::string>{"UnequipCommand"});
    EXPECT_NE(sent.Fields("UnequipCommand").find("\"slot\":1"), std::string::npos) << sent.Fields("UnequipCommand");
    EXPECT_FALSE(card.IsShown());

    // A second item for place 1, left in the bag. The sword still counts as worn, since the
    // take-off above just sent a command, so the click opens the card again, now with the change
    // button.
    lobby->SetProperty(Owned(2, Plain));
    Place(1).Clicked();
    ASSERT_TRUE(card.View->LeftButton->GetNode()->ActiveSelf());
    ASSERT_TRUE(Tap(card.View->LeftButton->GetNode()));
    EXPECT_TRUE(gui->BackpackWindow->IsShown());
    ASSERT_NE(gui->BackpackWindow->LastSlot, nullptr);
    // The backpack remembers the place it was opened for, which ties the choice made there to
    // place 1.
    EXPECT_EQ(gui->BackpackWindow->LastSlot->ID, 1);

    // A locked place only hints.
    lobby->SetAttribute(Code::Level, 9);
    Place(2).Clicked();
    EXPECT_TRUE(gui->HintWidget->IsShown());
}

TEST_F(EquipmentWidgetTest, TheBetterItemCheckMarksPlacesTheTabAndTheCard) {
    auto& tabs = *gui->TabsWidget;
    auto& card = *gui->CharacterWidget;
    // The two marks differ: the point is for a worn item that the bag can beat, the active plus
    // for a free place that a bag item can fill.
    auto pointed = [&](int id) { return Shown(Place(id).point); };
    auto freePlus = [&](int id) { return Shown(Place(id).activePlus); };
    auto cardMarker = [&] { return Shown(card.View->spendAP); };

    lobby->SetProperty(Owned(1, Ring, 3, 3));  // worn, power 230
    lobby->SetProperty(Owned(2, Ring, 4, 3));
    // Equal power is not better: 230 against 230 leaves the places unmarked. One more shank below
    // gives 240, which beats both worn rings, so places 3 and 4 are marked together.
    lobby->SetProperty(Owned(3, Ring, 0, 3));  // the same power
    EXPECT_FALSE(pointed(3));
    EXPECT_FALSE(tabs.Model->PointEquipment.Value());
    lobby->SetProperty(Owned(3, Ring, 0, 4));  // 240
    EXPECT_TRUE(pointed(3));
    EXPECT_TRUE(pointed(4));
    EXPECT_TRUE(tabs.Model->PointEquipment.Value());
    EXPECT_TRUE(cardMarker());
    lobby->RemoveProperty(3);
    EXPECT_FALSE(pointed(3));
    EXPECT_FALSE(cardMarker());

    // A free place, once the level allows the item.
    lobby->SetAttribute(Code::Level, 14);
    // Place 2 itself is open from level 10, so at 14 it is the helmet's own level that holds the
    // mark back.
    lobby->SetProperty(Owned(4, Helmet));
    EXPECT_FALSE(freePlus(2));
    lobby->SetAttribute(Code::Level, 15);
    EXPECT_TRUE(freePlus(2));
    EXPECT_TRUE(tabs.Model->PointEquipment.Value());
    EXPECT_TRUE(cardMarker());
    EXPECT_TRUE(tabs.View->EquipmentButton->GetNode()->Find("Image/Button/New")->ActiveSelf());
    lobby->RemoveProperty(4);

    // Ignored: a battle slot among its slots, a kind the class may not use,
    // and a type the game data lacks.
    lobby->RemoveProperty(1);
    lobby->SetProperty(Owned(5, Mixed));
    lobby->SetProperty(Owned(6, Staff));
    lobby->SetProperty(Owned(7, 999));
    EXPECT_FALSE(freePlus(3));
    EXPECT_FALSE(freePlus(1));
    EXPECT_FALSE(tabs.Model->PointEquipment.Value());
}

TEST_F(EquipmentWidgetTest, ThePanelShowsBattleItemsAndItsTapsOpenTheCardOrTheBackpack) {
    auto& panel = *gui->PanelWidget;
    panel.Show();
    lobby->SetProperty(Owned(1, Potion, 101));
    ASSERT_EQ(panel.slots.size(), 2u);
    EXPECT_EQ(panel.slots[0]->Definition.ID, 101);
    // Sent again under index 1 with an amount of 4, so the badge has to follow an update of an
    // item already in place.
    auto potion = Owned(1, Potion, 101);
    potion.Amount = 4;
    lobby->SetProperty(potion);
    EXPECT_EQ(Badge(*panel.slots[0]->propertyWidget, "Amount"), "4");
    // Both buttons are offered although this test puts nothing in the bag, unlike on an equipment
    // place, where the change button needs a fitting bag item.
    panel.slots[0]->PlaceClickedHandler(panel.slots[0]->Definition);
    EXPECT_TRUE(gui->PropertyWindow->View->LeftButton->GetNode()->ActiveSelf());
    EXPECT_TRUE(gui->PropertyWindow->View->RightButton->GetNode()->ActiveSelf());
    gui->PropertyWindow->Close();
    panel.slots[1]->PlaceClickedHandler(panel.slots[1]->Definition);
    EXPECT_TRUE(gui->BackpackWindow->IsShown());
    lobby->RemoveProperty(1);
    EXPECT_FALSE(panel.slots[0]->Property);
    // The emptied place switches off its whole cell and not just the amount badge.
    EXPECT_EQ(Badge(*panel.slots[0]->propertyWidget, "Amount"), "cell hidden");
}

TEST_F(EquipmentWidgetTest, ATabTapShowsItsWidgetAloneInTheSelectedLook) {
    auto& tabs = *gui->TabsWidget;
    tabs.Show();
    tabs.Clear();
    struct Case {
        Scene::Ref<UI::Button> button;
        UIControllerBase* widget;
        int type;
    };
    // The type is the number that PreviousTabType holds after the tap. The tabs are tapped in the
    // order 1, 2, 0.
    const Case cases[] = {{tabs.View->EquipmentButton, gui->EquipmentWidget.get(), 1},
                          {tabs.View->BattleAttributesButton, gui->BattleAttributesWidget.get(), 2},
                          {tabs.View->BaseAttributesButton, gui->BaseAttributesWidget.get(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(Tap(c.button->GetNode()));
        EXPECT_EQ(tabs.PreviousTabType, c.type);
        // Each tap is checked against all three tabs, so a widget left open by the tap before, or
        // a button stuck in its selected look, fails here.
        for (const auto& other : cases) {
            EXPECT_EQ(other.widget->IsShown(), other.type == c.type) << other.type;
            EXPECT_EQ(other.button->GetNode()->Find("Image/Active")->ActiveSelf(), other.type == c.type) << other.type;
            EXPECT_EQ(other.button->GetNode()->Find("Image/Button")->ActiveSelf(), other.type != c.type) << other.type;
        }
    }
}

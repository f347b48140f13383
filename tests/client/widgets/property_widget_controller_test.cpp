/*
 * Checks the cell that draws one item: its icon, rarity frame and the badges for amount, enchant,
 * tier and power. The tests fill a single cell through SetContent, directly followed by reads of
 * the view, with no frame between them. WidgetData supplies the item types and must be registered
 * before the cell is filled, because icon, frame and tier are looked up by type. The cell is
 * reused within a test, so what an earlier call drew must be replaced or deliberately kept.
 */
#include "client/widgets/property_widget_controller.h"

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "platform/scene/node.h"
#include "platform/ui/driver.h"
#include "tests/support/client_shell.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace WidgetData;

class PropertyWidgetTest : public ClientShellTest {
protected:
    void SetUp() override {
        ClientShellTest::SetUp();
        WidgetData::Register();
        parent = Scene::Node::Create("Slot");
        cell = Managers::GUI::Create<Widgets::PropertyWidgetController>("Widgets/Property", parent, false);
        ASSERT_TRUE(cell->View);
    }
    // The badge's text, or "hidden" when its badge is off.
    std::string Badge(const char* badge) const {
        Scene::Node* node = cell->ViewNode()->Find(badge);
        if (!node || !node->ActiveSelf()) return "hidden";
        return node->Child(0)->GetComponent<UI::Text>()->text;
    }
    std::string Frame() const {
        auto sprite = cell->View->BackgroundImage->sprite;
        return sprite ? sprite->name : "none";
    }
    std::string Icon() const {
        auto sprite = cell->View->ItemIconImage->sprite;
        return sprite ? sprite->name : "none";
    }
    Scene::Node* parent = nullptr;
    std::shared_ptr<Widgets::PropertyWidgetController> cell;
};

}  // namespace

TEST_F(PropertyWidgetTest, BadgesFollowTheItemTypeAmountEnchantAndTier) {
    struct Case {
        const char* name;
        int item, amount, enchant;
        const char* amountBadge;
        const char* shankBadge;
        const char* tierBadge;
    };
    // The amount shows from 2 up and the tier from 1 to 12; 0 and 13 hide it. A chest treats the
    // third number differently: 3 appears as its tier and not as an enchant, whereas a sword at 3
    // keeps its own tier 7 and shows 3 on the Shank badge.
    for (const auto& c : {Case{"one item", Sword, 1, 0, "hidden", "hidden", "7"},
                          Case{"two of it", Sword, 2, 0, "2", "hidden", "7"},
                          Case{"a sword at 3", Sword, 1, 3, "hidden", "3", "7"},
                          Case{"a chest at 3", Chest, 1, 3, "hidden", "hidden", "3"},
                          Case{"tier 0", Plain, 1, 0, "hidden", "hidden", "hidden"},
                          Case{"tier 12", TopTier, 1, 0, "hidden", "hidden", "12"},
                          Case{"tier 13", PastTier, 1, 0, "hidden", "hidden", "hidden"}}) {
        SCOPED_TRACE(c.name);
        cell->SetContent(c.item, c.amount, c.enchant);
        EXPECT_EQ(Badge("Amount"), c.amountBadge);
        EXPECT_EQ(Badge("Shank"), c.shankBadge);
        EXPECT_EQ(Badge("Tier"), c.tierBadge);
        EXPECT_EQ(Icon(), "icon_" + std::to_string(c.item));
        EXPECT_EQ(Frame(), c.item == Chest ? "Icons/Rarities/Common" : "Icons/Rarities/Rare");
        EXPECT_EQ(cell->View->TierText->color, Scene::Color::Black());
    }
    EXPECT_EQ(cell->GetItemType(), "weapon");
    EXPECT_EQ(cell->View->itemType, "weapon");
}

TEST_F(PropertyWidgetTest, ClearAndTheSameItemRedrawAndAnUnknownTypeKeepsTheLastLook) {
    cell->SetContent(Sword, 2, 3);
    cell->Clear();
    EXPECT_EQ(Badge("Shank"), "hidden");
    EXPECT_EQ(Badge("Tier"), "hidden");
    EXPECT_EQ(Badge("Amount"), "2") << "the amount stays";
    // Something else draws over the icon; the same item again redraws it.
    cell->View->ItemIconImage->sprite = nullptr;
    // Exactly the same arguments as at the start, so a cell that skipped unchanged content would
    // stay without icon and badges.
    cell->SetContent(Sword, 2, 3);
    EXPECT_EQ(Icon(), "icon_1");
    EXPECT_EQ(Badge("Shank"), "3");
    EXPECT_EQ(Badge("Tier"), "7");

    // A type the game data lacks: icon, frame and kind stay; the numbers apply.
    cell->SetContent(999, 5, 4);
    EXPECT_EQ(Icon(), "icon_1");
    EXPECT_EQ(Frame(), "Icons/Rarities/Rare");
    EXPECT_EQ(cell->GetItemType(), "weapon");
    EXPECT_EQ(Badge("Amount"), "5");
    EXPECT_EQ(Badge("Shank"), "4");
    EXPECT_EQ(Badge("Tier"), "hidden");

    // A picture instead of an item type.
    cell->SetContent(Scene::Sprite::Blank("reward_picture"), 3, 0);
    EXPECT_EQ(Icon(), "reward_picture");
    EXPECT_EQ(Badge("Amount"), "3");
    EXPECT_EQ(Badge("Tier"), "hidden");
}

TEST_F(PropertyWidgetTest, PowerShowsOnlyToStaffAndMarksAndOpacityAreTheOwners) {
    // The template decides whether the node starts active. For a player who is not staff,
    // SetItemPower must leave that state as it was and write no text.
    const bool templateShows = cell->ViewNode()->Find("Power")->ActiveSelf();
    cell->SetItemPower(230);
    EXPECT_EQ(cell->ViewNode()->Find("Power")->ActiveSelf(), templateShows);
    EXPECT_EQ(cell->View->PowerText->text, "");
    lobby->Staff = true;
    cell->SetItemPower(235);
    EXPECT_EQ(Badge("Power"), "235");

    cell->MarkAsBetterItem(true);
    cell->MarkAsEquipped(true);
    // True turns the NotEnoughLevel mark on and false turns it off, as the checks here and below
    // show.
    cell->MarkAsEnoughLevel(true);
    const std::string dump = UI::Driver::Dump(cell->ViewNode());
    EXPECT_TRUE(cell->View->UpArrowImage->Enabled()) << dump;
    EXPECT_TRUE(cell->View->Equipped->ActiveSelf()) << dump;
    EXPECT_TRUE(cell->View->NotEnoughLevel->ActiveSelf()) << dump;
    cell->MarkAsBetterItem(false);
    cell->MarkAsEnoughLevel(false);
    EXPECT_FALSE(cell->View->UpArrowImage->Enabled());
    EXPECT_FALSE(cell->View->NotEnoughLevel->ActiveSelf());

    cell->SetContent(Sword, 1, 0);
    // Red instead of the usual black shows that the fade changes only the alpha and keeps whatever
    // colour the text already had.
    cell->View->TierText->color = Scene::Color::Red();
    cell->ShowAsTransparent(0.5f);
    EXPECT_EQ(cell->View->TierText->color, Scene::Color(1, 0, 0, 0.5f));
    EXPECT_EQ(cell->View->ItemIconImage->color, Scene::Color(1, 1, 1, 0.5f));
    EXPECT_FLOAT_EQ(cell->View->BackgroundImage->color.a, 0.5f);
}

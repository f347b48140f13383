/*
 * Exercises the backpack, the item card and the comparison window together, from a click on an
 * equipment place to the command a button sends. A fixture loads a small item catalogue and keeps
 * pointers to the three windows; the tests put properties into the lobby, click the place, tap
 * cells and buttons, then read back the grid, the texts and the recorded commands. An empty place
 * leads to the backpack and then the card, while a place with a worn item leads to its card, the
 * backpack and then the comparison. Commands are recorded, so a test plays the server's answer
 * itself by changing the lobby's properties.
 */
#include "client/windows/backpack_window_controller.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/extended_button.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/equipment_widget_controller.h"
#include "client/widgets/property_widget_controller.h"
#include "client/windows/chest_reward_window_controller.h"
#include "client/windows/property_window_controller.h"
#include "client/windows/replace_window_controller.h"
#include "core/app.h"
#include "core/messages/account.h"
#include "economy/properties.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "platform/ui/driver.h"
#include "tests/support/sample_document.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace WidgetData;
using Code = Definitions::AttributeCode;

// Blades of slot 1 by strength; the tier sets the item power.
constexpr int Weak = 50;      // strength 10, tier 1, price 100
constexpr int Strong = 51;    // strength 14, tier 2, price 300
constexpr int Heavy = 52;     // strength 10, level 40, tier 1
constexpr int Skilled = 53;   // no base values, a skill; kind "strong" bonus fits
constexpr int Unknown = 54;   // a kind the class lacks

// The expected texts, prices and orders below are worked out from these numbers, so a change here
// moves them: strengths 10 and 14 give the +4 and -4 rows, and prices 100 and 300 decide which
// cell comes first.
void AddData(Models::DefinitionsHolder& d) {
    for (auto& c : d.Classes) c.AvalibleItemtypes.push_back("battleConsumables");
    auto type = [&](int id, int strength, int tier, int price, int level, const char* kind) {
        Definitions::ItemType t;
        t.ID = id;
        t.Itemtype = kind;
        t.Slots = {1};
        t.Strength = strength;
        t.Tier = tier;
        t.SellingPrice = price;
        t.Level = level;
        t.Icon = "icon_" + std::to_string(id);
        d.ItemTypes.push_back(t);
    };
    type(Weak, 10, 1, 100, 1, "weapon");
    type(Strong, 14, 2, 300, 1, "weapon");
    type(Heavy, 10, 1, 0, 40, "weapon");
    type(Skilled, 0, 1, 50, 1, "weapon");
    type(Unknown, 10, 1, 100, 1, "staff");
    // The type must already be in the list, since this looks it up and changes it in place. With
    // strength 0, the skill is what gives this item something to show in the comparison.
    d.ItemTypes.Get(Skilled)->Skill = 700;
    Definitions::Skill skill;
    skill.ID = 700;
    skill.Characteristic = 13;  // the strength definition's ID
    d.Skills.push_back(skill);
    // The level 1 row fills the placeholders of the description below: Value 20 and Duration 2.5
    // turn it into "Удар 20 за 2.5".
    Definitions::SkillLevels row;
    row.Skill = 700;
    row.Level = 1;
    row.Value = 20;
    row.Duration = 2.5f;
    d.SkillLevels.push_back(row);
    // The number that ends a text key is the ID of its definition, here Skilled. It is written out
    // by hand, so changing that constant means changing this key too.
    SampleDocument::Text(d, "item_prototype_description_53", "Удар {value} за {duration}", "Hit");
    SampleDocument::Text(d, "attribute_prototype_name_13", "Сила", "Strength");
    for (int id : {Weak, Strong, Heavy, Skilled, Unknown})
        SampleDocument::Text(d, ("item_prototype_name_" + std::to_string(id)).c_str(),
                             ("Клинок " + std::to_string(id)).c_str(), "Blade");
    SampleDocument::Text(d, "hard_object_button_45", "Надеть", "Equip");
    SampleDocument::Text(d, "hard_object_button_46", "Продать", "Sell");
    Definitions::Bonus strong;
    strong.ID = 5;
    strong.Attribute = 22;
    strong.Amount = 3;
    strong.Type = "strong";
    d.Bonuses.push_back(strong);
    // A copy that differs in ID and kind alone, so both bonuses have attribute 22 and amount 3,
    // and any difference between their rows could come only from the kind.
    Definitions::Bonus odd = strong;
    odd.ID = 6;
    odd.Type = "mythic";
    d.Bonuses.push_back(odd);
}

// Slot 0 puts the item in the bag and another value means it is worn there. Character 7 is the one
// the windows treat as their own, so a test passes 8 for an item that must be left out.
Models::Property Owned(int index, int prototype, int slot = 0, int shank = 0, int character = 7) {
    Models::Property p;
    p.Index = index;
    p.Prototype = prototype;
    p.Amount = 1;
    p.Slot = slot;
    p.Shank = shank;
    p.Character = character;
    return p;
}

// Shared setup and probes for the windows. The three pointers are borrowed from gui, which keeps
// ownership, and they are set again for each test.
class BackpackTest : public WidgetShellTest {
protected:
    void SetUp() override {
        WidgetShellTest::SetUp();
        // The definitions and the knight have to be loaded before the steps below, which set the
        // character's strength and take the windows from gui.
        LoadWithKnight(AddData);
        lobby->SetAttribute(Code::Strength, 100);
        backpack = gui->BackpackWindow.get();
        card = gui->PropertyWindow.get();
        compare = gui->ReplaceWindow.get();
        ASSERT_TRUE(backpack->View && card->View && compare->View);
        // TapPlace searches this widget's slots, so the widget is shown and given a frame before a
        // test starts.
        gui->EquipmentWidget->Show();
        ClientFrames(1);
    }
    void Give(const Models::Property& item) { lobby->SetProperty(item); }
    // The equipment tab's place for slot 1. Its places share one screen point
    // in the template, so the place's click is run rather than tapped.
    void TapPlace() {
        for (auto& slot : gui->EquipmentWidget->slots)
            if (slot->Definition.ID == 1) slot->Clicked();
        // Which window opens depends on the place: the backpack when it is empty, the card when it
        // holds an item. A failed assertion here leaves this helper only, and the calling test
        // runs on, so tests check the window they need themselves.
        ASSERT_TRUE(backpack->IsShown() || compare->IsShown() || card->IsShown());
    }
    // The grid as shown: the item type of each filled cell, 0 for an empty one.
    std::vector<int> Grid() const {
        std::vector<int> shown;
        for (const auto& cell : backpack->cells) shown.push_back(cell.property ? cell.property->Model->Item.Value() : 0);
        return shown;
    }
    // Drops the blanks but keeps the order, so it shows how items are sorted and not where gaps
    // lie. Use Grid when the number or position of blanks matters.
    std::vector<int> Filled() const {
        std::vector<int> shown;
        for (int t : Grid())
            if (t) shown.push_back(t);
        return shown;
    }
    // An index past the last cell gives false instead of reading outside the vector, so callers
    // can assert on the result.
    bool TapCell(std::size_t i) { return i < backpack->cells.size() && Tap(backpack->cells[i].button->GetNode()); }
    // Turns each child row into one string: the text under "Value", then " | position:text" for
    // each of the three positions whose node is active. A bonus row with 3 in the third position
    // reads "Броня | 3:3". A null container gives an empty list, the same as a container without
    // rows.
    static std::vector<std::string> Texts(const Scene::Ref<Scene::Node>& container) {
        std::vector<std::string> out;
        for (std::size_t i = 0; container && i < container->ChildCount(); ++i) {
            Scene::Node* row = container->Child(i);
            std::string line;
            if (auto* v = row->Find("Value"))
                if (auto* t = v->GetComponent<UI::Text>()) line = t->text;
            for (int pos = 1; pos <= 3; ++pos)
                if (auto* c = row->Find("Values/Pos" + std::to_string(pos) + "/Value"); c && c->ActiveSelf())
                    line += " | " + std::to_string(pos) + ":" + c->GetComponentInChildren<UI::Text>(true)->text;
            out.push_back(line);
        }
        return out;
    }
    Windows::BackpackWindowController* backpack = nullptr;
    Windows::PropertyWindowController* card = nullptr;
    Windows::ReplaceWindowController* compare = nullptr;
};

TEST_F(BackpackTest, TheSellPriceIsTheServersSalePrice) {
    struct Case {
        int type, shank, price;
    };
    // The prices follow base * (1 + shank * shank / 100). Strong at 7 gains 49%, so 300 becomes
    // 447; Skilled at 9 gains 81%, so 50 becomes 90.5 and is expected as 91. AddData defines no
    // type 999, and its 104 at shank 2 means a base of 100.
    const Case cases[] = {
        {Weak, 3, 109}, {Weak, 0, 100}, {Heavy, 0, 100} /* SellingPrice 0 counts 100 */, {Strong, 7, 447},
        {Strong, 1, 303}, {Skilled, 9, 91}, {Weak, 25, 725}, {999, 2, 104},
    };
    for (const auto& c : cases) {
        const auto item = Owned(1, c.type, 0, c.shank);
        EXPECT_EQ(Windows::ChestRewardWindowController::CalculatePrice(item), c.price) << c.type << "+" << c.shank;
        // The price shown to the player and the gold computed by the economy code must agree, so a
        // change to one formula needs the same change in the other.
        EXPECT_EQ(Windows::ChestRewardWindowController::CalculatePrice(item), Managers::Properties::SellingGold(item));
    }
}

TEST_F(BackpackTest, TheSlotChooserListsOwnBagItemsByPriceInAtLeastEighteenCells) {
    TapPlace();
    EXPECT_TRUE(backpack->IsShown());
    EXPECT_EQ(Grid(), std::vector<int>(18, 0));
    // A blank cell still has a button, but it must not react to taps.
    EXPECT_FALSE(backpack->cells[0].button->interactable);
    EXPECT_EQ(backpack->lastCnt, 0);

    Give(Owned(1, Weak));
    Give(Owned(2, Strong, 0, 0, 8));  // another character's
    Give(Owned(3, Strong));
    Give(Owned(4, Weak));              // the same price as 1: inventory order
    Give(Owned(5, Potion));            // does not fit the slot
    Give(Owned(6, Weak, 0, 1));        // 101: above the plain ones
    backpack->Close();
    TapPlace();
    EXPECT_EQ(Filled(), (std::vector<int>{Strong, Weak, Weak, Weak}));
    // Cell 1 holds property 6, the Weak blade with shank 1, whose price of 101 puts it between
    // Strong at 300 and the plain blades at 100.
    EXPECT_EQ(backpack->cells[1].property->Model->Count.Value(), 1);
    ASSERT_EQ(backpack->cells.size(), 18u);
    backpack->Close();
    // Indices 10 to 24 add 15 blades to the 4 that already fit. The total of 19 passes the minimum
    // of 18, so the grid grows and has no blanks.
    for (int i = 10; i < 25; ++i) Give(Owned(i, Weak));
    TapPlace();
    EXPECT_EQ(backpack->cells.size(), 19u);
    EXPECT_EQ(backpack->lastCnt, 19);
}

TEST_F(BackpackTest, AnItemForAnEmptySlotOpensTheCardToEquipOrSell) {
    UI::Driver::Commands sent;
    Give(Owned(1, Weak, 0, 3));
    Give(Owned(2, Heavy));
    Give(Owned(3, Unknown));
    TapPlace();
    // Shank 3 lifts Weak to 109. Heavy has no selling price and counts as 100, which ties with
    // Unknown, so those two stay in inventory order.
    ASSERT_EQ(Filled(), (std::vector<int>{Weak, Heavy, Unknown}));
    // Too high a level and a kind the class lacks: marked, and no equip button.
    EXPECT_FALSE(backpack->cells[0].property->View->NotEnoughLevel->ActiveSelf());
    EXPECT_TRUE(backpack->cells[1].property->View->NotEnoughLevel->ActiveSelf());
    EXPECT_TRUE(backpack->cells[2].property->View->NotEnoughLevel->ActiveSelf());
    // Closing the card has to bring the backpack back, or the second pass would have no cell to
    // tap. An item that can't be equipped can still be sold, so the right button stays.
    for (std::size_t i : {1u, 2u}) {
        ASSERT_TRUE(TapCell(i));
        EXPECT_FALSE(backpack->IsShown());
        EXPECT_TRUE(card->IsShown());
        EXPECT_FALSE(card->View->LeftButton->GetNode()->ActiveSelf()) << i;
        EXPECT_TRUE(card->View->RightButton->GetNode()->ActiveSelf()) << i;
        ASSERT_TRUE(Tap(card->View->ButtonClose->GetNode()));
        EXPECT_TRUE(backpack->IsShown()) << "closing the card shows the backpack again";
    }
    ASSERT_TRUE(TapCell(0));
    EXPECT_EQ(card->View->LeftButtonText->text, "Надеть");
    EXPECT_EQ(card->View->RightButtonText->text, "Продать");
    EXPECT_EQ(card->View->RightButtonCurrencyAmount->text, "109");
    ASSERT_TRUE(Tap(card->View->LeftButton->GetNode()));
    // The slot in the command is the place the backpack was opened for, since the item itself lies
    // in the bag with slot 0.
    EXPECT_EQ(sent.Fields("EquipCommand"), "{\"propertyIndex\":1,\"slot\":1}");
    EXPECT_FALSE(card->IsShown());
    EXPECT_FALSE(backpack->IsShown()) << "equipping leaves the backpack closed";

    // Selling refills at once without the sold item and keeps the backpack up.
    backpack->Show();
    // The equip command was recorded but the lobby did not change, so property 1 is still in cell
    // 0 and can be sold now.
    ASSERT_TRUE(TapCell(0));
    {
        // Declared in its own block so that the log lines checked are those of this one sale.
        UI::Driver::Logs logs;
        ASSERT_TRUE(Tap(card->View->RightButton->GetNode()));
        EXPECT_TRUE(logs.Contains("items left: 2"));
        EXPECT_TRUE(logs.Contains("still show"));
    }
    EXPECT_NE(sent.Fields("BreakCommand").find("\"propertyIndex\":1"), std::string::npos) << sent.Fields("BreakCommand");
    // No test code removed property 1 from the lobby, so the refill has to leave out the sold item
    // by itself, before the server confirms the sale.
    EXPECT_EQ(Filled(), (std::vector<int>{Heavy, Unknown}));
    EXPECT_TRUE(backpack->IsShown());
}

TEST_F(BackpackTest, SellingTheLastItemFromTheCardClosesTheBackpackAndConsumablesHaveNoSale) {
    Give(Owned(1, Weak));
    TapPlace();
    ASSERT_TRUE(TapCell(0));
    ASSERT_TRUE(Tap(card->View->RightButton->GetNode()));
    EXPECT_FALSE(backpack->IsShown());
    EXPECT_EQ(backpack->lastCnt, 0);

    const auto* definitions = App::Definitions();
    lobby->SetProperty(Owned(2, Potion));
    // Opens the backpack for slot 101 directly instead of through TapPlace, which clicks slot 1
    // only.
    backpack->SetContent(definitions->Slots.Get(101), false, -1);
    backpack->Show();
    ASSERT_TRUE(TapCell(0));
    EXPECT_TRUE(card->View->LeftButton->GetNode()->ActiveSelf());
    EXPECT_FALSE(card->View->RightButton->GetNode()->ActiveSelf());
}

TEST_F(BackpackTest, TheBetterArrowAndTheComparisonWithTheWornItem) {
    UI::Driver::Commands sent;
    Give(Owned(1, Weak, 1));  // worn
    Give(Owned(2, Strong));
    Give(Owned(3, Weak, 0, 0));
    Give(Owned(9, Strong, 1, 0, 8));  // another character's worn item is not compared
    ClientFrames(1);
    TapPlace();
    // The place holds an item: its card offers the change to the backpack.
    ASSERT_TRUE(card->IsShown());
    // For a worn item the left button leads to the backpack, while for a bag item the same button
    // sends the equip command.
    ASSERT_TRUE(Tap(card->View->LeftButton->GetNode()));
    ASSERT_TRUE(backpack->IsShown());
    // Neither worn blade is listed: property 1 is the one being replaced and property 9 belongs to
    // character 8.
    ASSERT_EQ(Filled(), (std::vector<int>{Strong, Weak}));
    // The arrow needs a strictly better item: Strong has 14 against the worn 10, while the other
    // Weak only equals it.
    EXPECT_TRUE(backpack->cells[0].property->View->UpArrowImage->Enabled());
    EXPECT_FALSE(backpack->cells[1].property->View->UpArrowImage->Enabled());

    ASSERT_TRUE(TapCell(0));
    EXPECT_FALSE(backpack->IsShown());
    ASSERT_TRUE(compare->IsShown());
    const auto& view = *compare->View;
    EXPECT_EQ(view.BorderImage->sprite, view.GreenBorderSprite);
    EXPECT_EQ(Texts(view.CurrentBaseAttributesContainer),
              std::vector<std::string>{"Сила: <b><color=#FFFFFFFF>10</color></b>"});
    // The new item's row adds the difference from the worn one, 14 - 10 = +4, in green. The
    // current item's row shows its plain value.
    EXPECT_EQ(Texts(view.NewBaseAttributesContainer),
              std::vector<std::string>{"Сила: <b><color=#FFFFFFFF>14</color></b> (<color=#66C31BFF>+4</color>)"});
    EXPECT_TRUE(view.ReplaceButton->GetNode()->ActiveSelf());
    EXPECT_EQ(view.BreakStoneAmount->text, "300");
    EXPECT_EQ(view.BreakButton->GetNode()->LocalPosition().x, -215);
    ASSERT_TRUE(Tap(view.ReplaceButton->GetNode()));
    EXPECT_EQ(sent.Fields("EquipCommand"), "{\"propertyIndex\":2,\"slot\":1}");
    EXPECT_FALSE(compare->IsShown());

    // The break button sells and always shows the backpack again, without the sold item.
    backpack->SetContent(App::Definitions()->Slots.Get(1), false, -1);
    backpack->Show();
    // Cell 0 is Strong once more, because the replacement above only sent a command and property 2
    // still lies in the bag.
    ASSERT_TRUE(TapCell(0));
    ASSERT_TRUE(Tap(view.BreakButton->GetNode()));
    EXPECT_NE(sent.Fields("BreakCommand").find("\"propertyIndex\":2"), std::string::npos);
    EXPECT_TRUE(backpack->IsShown());
    EXPECT_EQ(Filled(), std::vector<int>{Weak});

    // Unlike the card's sale, selling the last fitting item here still shows the backpack, empty.
    lobby->RemoveProperty(2);  // the server's update for the first sale
    // The Weak blade that is left opens the comparison and not the card, because property 1 is
    // still worn in slot 1.
    ASSERT_TRUE(TapCell(0));
    ASSERT_TRUE(compare->IsShown());
    ASSERT_TRUE(Tap(view.BreakButton->GetNode()));
    EXPECT_NE(sent.Fields("BreakCommand").find("\"propertyIndex\":3"), std::string::npos);
    EXPECT_FALSE(compare->IsShown());
    EXPECT_TRUE(backpack->IsShown());
    EXPECT_EQ(backpack->lastCnt, 0);
    EXPECT_EQ(Grid(), std::vector<int>(18, 0));
}

TEST_F(BackpackTest, TheComparisonRows) {
    struct Case {
        const char* what;
        Models::Property worn, offered;
        // An input handed to SetContent, unlike the members after it, which are expected results.
        // The replace member says whether the button shows, which also depends on the item's level
        // and class.
        bool canReplace;
        std::vector<std::string> newBase, newBattle;
        bool replace;
        float breakX;
        const char* border;  // "green", "red", "gray"
    };
    auto withBonuses = [](Models::Property p, std::vector<int> bonuses) {
        p.Bonuses = std::move(bonuses);
        return p;
    };
    // One window serves all cases in turn, so each must also undo what the last one left: the
    // final case expects the break button back at -215 after two cases at 215. The button moves to
    // 215 when level or class rules the item out, but stays at -215 when canReplace is false.
    // Equal strengths give a gray border even for an item that can't be worn.
    const Case cases[] = {
        {"weaker", Owned(1, Strong, 1), Owned(2, Weak), true,
         {"Сила: <b><color=#FFFFFFFF>10</color></b> (<color=#B11A15FF>-4</color>)"}, {}, true, -215, "red"},
        {"equal", Owned(1, Weak, 1), Owned(2, Weak), true, {"Сила: <b><color=#FFFFFFFF>10</color></b>"}, {}, true,
         -215, "gray"},
        {"not allowed to replace", Owned(1, Weak, 1), Owned(2, Weak), false,
         {"Сила: <b><color=#FFFFFFFF>10</color></b>"}, {}, false, -215, "gray"},
        {"a level above", Owned(1, Weak, 1), Owned(2, Heavy), true, {"Сила: <b><color=#FFFFFFFF>10</color></b>"},
         {"<color=#B11A15FF>Необходим уровень 40</color>"}, false, 215, "gray"},
        {"another class", Owned(1, Weak, 1), Owned(2, Unknown), true, {"Сила: <b><color=#FFFFFFFF>10</color></b>"},
         {"<color=#B11A15FF>Предмет недоступен вашему классу</color>"}, false, 215, "gray"},
        // No base value: the description sits in the base container; strong and unknown bonus kinds at 3.
        {"description and bonuses", Owned(1, Weak, 1), withBonuses(Owned(2, Skilled), {5, 6}), true,
         {"Удар 20 за 2.5"}, {"Броня | 3:3", "Броня | 3:3", "Эффективность зависит от телосложения"}, true, -215, "green"},
    };
    for (const auto& c : cases) {
        compare->SetContent(&c.worn, &c.offered, nullptr, c.canReplace);
        const auto& view = *compare->View;
        EXPECT_EQ(Texts(view.NewBaseAttributesContainer), c.newBase) << c.what;
        EXPECT_EQ(Texts(view.NewBattleAttributesContainer), c.newBattle) << c.what;
        EXPECT_EQ(view.ReplaceButton->GetNode()->ActiveSelf(), c.replace) << c.what;
        EXPECT_EQ(view.BreakButton->GetNode()->LocalPosition().x, c.breakX) << c.what;
        // Any name other than "green" or "red" selects the gray sprite, so a misspelt border in a
        // case would be compared with gray.
        const auto& border = std::string(c.border) == "green" ? view.GreenBorderSprite
                             : std::string(c.border) == "red" ? view.RedBorderSprite
                                                              : view.GrayBorderSprite;
        EXPECT_EQ(view.BorderImage->sprite, border) << c.what;
        EXPECT_TRUE(view.BreakButton->GetNode()->ActiveSelf()) << c.what;
    }
    const auto potion = Owned(2, Potion);
    const auto worn = Owned(1, Potion, 101);
    // Consumables have no sale here either, so the break button and its separator are both hidden.
    compare->SetContent(&worn, &potion, nullptr, true);
    EXPECT_FALSE(compare->View->BreakButton->GetNode()->ActiveSelf());
    EXPECT_FALSE(compare->View->BreakSeparator->ActiveSelf());
}

TEST_F(BackpackTest, ThePotionChooserAndThePicker) {
    Give(Owned(1, Potion, 101, 0));
    Give(Owned(2, Potion, 102, 5));  // dearer: first, as slot 101
    Give(Owned(3, Potion, 0, 9));    // in the bag
    Give(Owned(4, Potion, 103, 0, 8));
    std::vector<int> picked;
    // Only potions worn by character 7 are listed, so the one in the bag and the one of character
    // 8 drop out and two remain. The callback refers to the local vector, which has to outlive the
    // taps.
    backpack->SetContentEquippedPotions(App::Definitions()->Slots.Get(101), [&](int slot) { picked.push_back(slot); });
    backpack->Show();
    ASSERT_EQ(Grid().size(), 18u);
    EXPECT_EQ(backpack->lastCnt, 2);
    // Property 2 has amount 1 and shank 5, so the count shown for a potion comes from its shank.
    EXPECT_EQ(backpack->cells[0].property->Model->Count.Value(), 5);
    ASSERT_TRUE(TapCell(0));
    ASSERT_TRUE(TapCell(1));
    EXPECT_EQ(picked, (std::vector<int>{101, 102}));
    EXPECT_FALSE(backpack->cells[2].button->interactable);

    std::vector<Models::Property> own = {Owned(1, Weak), Owned(2, Strong), Owned(3, Weak, 1), Owned(4, Strong)};
    // This is property 4. SetContent takes the list by reference and erases the empty stack from
    // the caller's own vector, which is why its size is checked afterwards.
    own[3].Amount = 0;
    std::vector<Models::Property> account = {Owned(5, Weak, 0, 0, 8)};
    std::vector<int> tapped;
    backpack->SetContent(own, account, [&](const Models::Property& item) { tapped.push_back(item.Index); });
    backpack->Show();
    EXPECT_EQ(own.size(), 3u) << "the empty stack left the list";
    // The worn blade, property 3, comes first although Strong is dearer; the bag items follow by
    // price. The account's blade is not among these cells.
    EXPECT_EQ(Filled(), (std::vector<int>{Weak, Strong, Weak}));
    EXPECT_TRUE(backpack->cells[0].property->View->Equipped->ActiveSelf());
    EXPECT_EQ(backpack->cells.size(), 18u - 1u) << "the account's items take their cells out of the blanks";
    ASSERT_TRUE(TapCell(1));
    EXPECT_EQ(tapped, std::vector<int>{2});
}

TEST_F(BackpackTest, TheAccountRefillWaitsForAChosenSlot) {
    GetAccountEvent event;
    event.AutoOpenBackpack = true;
    event.Execute();
    // AutoOpenBackpack alone is not enough: no slot has been chosen yet, so there is nothing to
    // fill the backpack for.
    EXPECT_FALSE(backpack->IsShown());
    Give(Owned(1, Weak));
    TapPlace();
    // Closing keeps the chosen slot, so the next event refills the list for slot 1, now with
    // Strong at 300 ahead of Weak, and opens the window again.
    backpack->Close();
    Give(Owned(2, Strong));
    event.Execute();
    EXPECT_TRUE(backpack->IsShown());
    EXPECT_EQ(Filled(), (std::vector<int>{Strong, Weak}));
}

}  // namespace

/*
 * Plays the item synthesis window from picking two items to showing the merged one. The tests put
 * items and spheres into the lobby, choose through the backpack that a tap on a place opens, and
 * press the join button. They then read the command sent or execute an answer event as the server
 * would. The window remembers what it sent while a merge is in progress, and the answer is worked
 * out from that and not from the current toggles. The sphere choices pass through a confirmation
 * dialog shared with other windows, which Confirm and Dialog wrap.
 */
#include "client/windows/sintez_window_controller.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/reset_window_controller.h"
#include "client/widgets/property_widget_controller.h"
#include "client/windows/backpack_window_controller.h"
#include "client/windows/property_window_controller.h"
#include "client/windows/vip_shop_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "economy/messages/forge.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "platform/ui/driver.h"
#include "tests/support/sample_document.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int Axe = 80;    // synthesis cost 3, slot 1
constexpr int Mace = 81;   // synthesis cost 5, slot 1
constexpr int Stick = 82;  // synthesis cost 0

// Three weapons that differ in synthesis cost, three spheres, and three bonuses for the result
// test.
void AddData(Models::DefinitionsHolder& d) {
    auto type = [&](int id, int cost) {
        Definitions::ItemType t;
        t.ID = id;
        t.Itemtype = "weapon";
        t.Slots = {1};
        t.SynthesisCost = cost;
        t.Strength = 5;
        d.ItemTypes.push_back(t);
    };
    type(Axe, 3);
    type(Mace, 5);
    type(Stick, 0);
    // By their use below, 404 pays for the synthesis, 405 empowers and 406 enchants. 405 costs 40
    // crystals, the other two 60.
    for (int id : {404, 405, 406}) {
        Definitions::ItemType sphere;
        sphere.ID = id;
        sphere.Itemtype = "nonBattle";
        sphere.CrystalCost = id == 405 ? 40 : 60;
        d.ItemTypes.push_back(sphere);
    }
    // Only sphere 405 gets a name and a description; 406 has none here, so its dialog has to bring
    // its own wording.
    SampleDocument::Text(d, "item_prototype_name_405", "Сфера силы", "Power sphere");
    SampleDocument::Text(d, "item_prototype_description_405", "Даёт атрибут", "Gives an attribute");
    for (int id : {5, 6, 7}) {
        Definitions::Bonus bonus;
        bonus.ID = id;
        bonus.Attribute = 13;
        bonus.Amount = id;
        bonus.Type = "weak";
        d.Bonuses.push_back(bonus);
    }
}

// An owned item for character 7. The index identifies this one possession, and the merge command
// sends it; the prototype is the item type, which several possessions may share.
Models::Property Owned(int index, int prototype, int amount = 1, std::vector<int> bonuses = {}) {
    Models::Property p;
    p.Index = index;
    p.Prototype = prototype;
    p.Amount = amount;
    p.Character = 7;
    p.Bonuses = std::move(bonuses);
    return p;
}

class SintezTest : public WidgetShellTest {
protected:
    void SetUp() override {
        WidgetShellTest::SetUp();
        LoadWithKnight(AddData);
        window = gui->SintezWindow.get();
        // Checks the window, both source cards and the result card at once, because the helpers
        // use them without looking again.
        ASSERT_TRUE(window->View && window->property && window->property2 && window->propertyEndo);
        view = window->View.Get();
    }
    // The synthesis building shows the window.
    void Open() {
        window->Show();
        ClientFrames(1);
    }
    // The picker of a place as its tap lists it: the item types of the filled cells.
    std::vector<int> Picker(bool second) {
        Scene::Node* place = second ? (window->property2->IsShown() ? window->property2->View->PropertyButton->GetNode()
                                                                    : view->SelectItemButton2->GetNode())
                                    : (window->property->IsShown() ? window->property->View->PropertyButton->GetNode()
                                                                   : view->SelectItemButton->GetNode());
        EXPECT_TRUE(Tap(place));
        std::vector<int> shown;
        for (const auto& cell : gui->BackpackWindow->cells)
            if (cell.property) shown.push_back(cell.property->Model->Item.Value());
        return shown;
    }
    // Opens the picker and taps the first cell with this item type; an item that isn't offered
    // fails the test. A fatal failure here returns from Pick alone, and the calling test goes on.
    void Pick(bool second, int prototype) {
        Picker(second);
        for (const auto& cell : gui->BackpackWindow->cells)
            if (cell.property && cell.property->Model->Item.Value() == prototype) {
                ASSERT_TRUE(Tap(cell.button->GetNode()));
                // Leaves the loop right after the tap, so it doesn't go on over cells the pick may
                // have changed.
                return;
            }
        FAIL() << "no " << prototype;
    }
    // The shared dialog's buttons share one point in its template, so its
    // confirmation is pressed as that dialog's own tests press it.
    void Confirm() {
        ASSERT_TRUE(gui->ResetWindow->IsShown());
        gui->ResetWindow->YesClickedHandler();
    }
    std::string Dialog() const {
        auto* reset = gui->ResetWindow->View.Get();
        return reset->header1->text + " | " + reset->descr1->text;
    }

    Windows::SintezWindowController* window = nullptr;
    Windows::SintezWindowView* view = nullptr;
};

TEST_F(SintezTest, TheSummedCostIsSentOrLeadsToTheShop) {
    // Axe and Mace cost 3 + 5 = 8 spheres, so 7 is one short and 8 is just enough. The round that
    // leaves a merge in progress comes last, so it can't affect the other.
    for (int spheres : {7, 8}) {
        UI::Driver::Commands sent;
        // Set to something other than 0, so the 0 expected in the short round must come from the
        // shop being opened.
        VipShopController::stageClick = 5;
        // Drops the spheres of the previous round.
        lobby->Properties.clear();
        lobby->SetProperty(Owned(1, Axe));
        lobby->SetProperty(Owned(2, Mace));
        lobby->SetProperty(Owned(3, 404, spheres));
        Open();
        // The prompt gives way to the price once both places are filled.
        EXPECT_TRUE(view->syntezText->GetNode()->ActiveSelf());
        Pick(false, Axe);
        Pick(true, Mace);
        ClientFrames(1);
        EXPECT_EQ(view->price->text, "8");
        EXPECT_TRUE(view->price->GetNode()->Parent()->ActiveSelf());
        EXPECT_FALSE(view->syntezText->GetNode()->ActiveSelf());
        ASSERT_TRUE(Tap(view->joinButton->GetNode()));
        if (spheres == 8) {
            // Carries the indexes 1 and 2 of the owned items, not their types. Both options are
            // false because neither sphere 405 nor 406 is owned.
            EXPECT_EQ(sent.Fields("MakeSintezCommand"),
                      "{\"index1\":1,\"index2\":2,\"useEmp\":false,\"useShank\":false,\"price\":8}");
            EXPECT_TRUE(window->inProgress);
        } else {
            EXPECT_FALSE(sent.Contains("MakeSintezCommand"));
            EXPECT_EQ(VipShopController::stageClick, 0);
        }
        window->Close();
    }
}

TEST_F(SintezTest, ThePickersExcludeTheOtherPlaceAndFreeItems) {
    lobby->SetProperty(Owned(1, Axe));
    lobby->SetProperty(Owned(2, Mace));
    lobby->SetProperty(Owned(3, Stick));
    Open();
    // Stick is owned too but costs nothing to synthesise, so it is never offered.
    EXPECT_EQ(Picker(false), (std::vector<int>{Axe, Mace}));
    Pick(false, Axe);
    // Axe already lies in the first place, which leaves Mace alone for the second.
    EXPECT_EQ(Picker(true), (std::vector<int>{Mace}));
    gui->BackpackWindow->Close();
    // The arrows of the second card put a random eligible item there.
    window->property2->Show(false);
    ASSERT_TRUE(Tap(window->property2->View->righto->GetNode()));
    ASSERT_TRUE(window->prop2);
    EXPECT_EQ(window->prop2->Prototype, Mace);
}

TEST_F(SintezTest, SpheresArePreselectedBoughtAndDescribed) {
    UI::Driver::Commands sent;
    lobby->SetProperty(Owned(3, 405, 2));
    Open();
    EXPECT_TRUE(window->chose1) << "an owned empower sphere is selected";
    EXPECT_EQ(view->empowerSpheres->text, "2");
    // Switching a sphere off takes effect at once; switching it on again, below, asks through the
    // dialog first.
    ASSERT_TRUE(Tap(view->chose1->GetNode()));
    EXPECT_FALSE(window->chose1);
    ASSERT_TRUE(Tap(view->chose1->GetNode()));
    EXPECT_EQ(Dialog(), "Сфера силы | Даёт атрибут");
    Confirm();
    EXPECT_TRUE(window->chose1);
    // Two of these spheres are owned, so confirming selects one without a purchase.
    EXPECT_FALSE(sent.Contains("BuyStuffCommand"));

    // The enchant sphere is not owned: fixed texts in both languages, bought at its price.
    for (const char* language : {"ru", "en"}) {
        lobby->SetLanguage(language);
        // The next tap has to switch the sphere on, since that is what opens the dialog.
        window->chose2 = false;
        ASSERT_TRUE(Tap(view->chose2->GetNode()));
        EXPECT_EQ(Dialog(), "Сфера заточки | При синтезе уровень заточки полученного предмета будет равен наибольшему "
                            "уровню заточки среди используемых предметов");
        // Closed without confirming, so neither language round buys anything.
        gui->ResetWindow->Close();
    }
    // 100 crystals cover the price of 60; with too few the purchase couldn't be checked.
    lobby->Crystal = 100;
    window->chose2 = false;
    ASSERT_TRUE(Tap(view->chose2->GetNode()));
    Confirm();
    EXPECT_EQ(sent.Fields("BuyStuffCommand"), "{\"prototype\":406,\"price\":60}");
    EXPECT_TRUE(window->chose2);
    // The count rises to 1 right after the confirmation, with no server answer played in this
    // test.
    EXPECT_EQ(view->shankSpheres->text, "1");
    // Closing and opening again keeps the enchant choice.
    window->Close();
    Open();
    EXPECT_TRUE(window->chose2);
}

TEST_F(SintezTest, TheResultWorksFromTheSentMergeAndAnimatesTheCardItsBonusesCameFrom) {
    // The two items have no bonus in common, so the bonuses of the result tell which card they
    // came from.
    lobby->SetProperty(Owned(1, Axe, 1, {5}));
    lobby->SetProperty(Owned(2, Mace, 1, {6, 7}));
    lobby->SetProperty(Owned(3, 404, 10));
    // The one empower sphere is preselected when the window opens, so the merge below goes out
    // with it.
    lobby->SetProperty(Owned(4, 405, 1));
    Open();
    Pick(false, Axe);
    Pick(true, Mace);
    ASSERT_TRUE(Tap(view->joinButton->GetNode()));
    ASSERT_TRUE(window->inProgress);
    // A toggle while waiting changes nothing of what the answer subtracts.
    ASSERT_TRUE(Tap(view->chose1->GetNode()));
    EXPECT_FALSE(window->chose1);
    ASSERT_TRUE(Tap(view->joinButton->GetNode()));  // ignored while in progress

    // The result has a new index and carries exactly the second item's bonuses, 6 and 7.
    auto made = std::make_shared<Models::Property>(Owned(9, Mace, 1, {6, 7}));
    MakeSintezEvent answer;
    answer.prop = made;
    answer.Execute();
    ClientFrames(2);
    // Bonuses only from the second item: the small effects on its card alone.
    const auto effects = [](Windows::PropertyWindowController& card) {
        int n = 0;
        Scene::Node* rows = card.View->DownsideInfoContainer.Get();
        for (std::size_t i = 0; i < rows->ChildCount(); ++i)
            for (std::size_t j = 0; j < rows->Child(i)->ChildCount(); ++j)
                if (rows->Child(i)->Child(j)->Name() == "smallAnim") ++n;
        return n;
    };
    // The small effects are counted part-way through the animation; by its end the source card is
    // hidden and the result is shown.
    Seconds(1.2);
    EXPECT_EQ(effects(*window->property), 0);
    EXPECT_GE(effects(*window->property2), 1);
    Seconds(3);
    EXPECT_TRUE(view->endo->ActiveSelf());
    EXPECT_EQ(window->propertyEndo->property->Model->Item.Value(), Mace);
    // Ten spheres less the merge cost of 8. The empower sphere is taken off as well, although its
    // toggle was off when the answer came.
    EXPECT_EQ(view->sintezSpheres->text, "2");
    EXPECT_EQ(view->empowerSpheres->text, "0") << "the sent merge used the empower sphere";
    EXPECT_FALSE(window->inProgress);
    EXPECT_FALSE(window->property->IsShown());
}

TEST_F(SintezTest, ALostAnswerUnlocksAtTheLimit) {
    // Built for its configuration: the wait for an answer drops to two seconds, so the 2.5 s below
    // pass the limit. It has to outlive the wait, so it stays in the scope of the test.
    AppController root;
    root.Config.AnswerWaitSeconds = 2.0;
    lobby->SetProperty(Owned(1, Axe));
    lobby->SetProperty(Owned(2, Mace));
    // Enough spheres for the cost of 8, so the merge is really sent and not diverted to the shop.
    lobby->SetProperty(Owned(3, 404, 20));
    Open();
    Pick(false, Axe);
    Pick(true, Mace);
    ASSERT_TRUE(Tap(view->joinButton->GetNode()));
    ASSERT_TRUE(window->inProgress);
    Seconds(2.5);
    EXPECT_FALSE(window->inProgress);
}

}  // namespace

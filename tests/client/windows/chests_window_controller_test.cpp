#include "client/windows/chests_window_controller.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/property_widget_controller.h"
#include "client/windows/chest_reward_window_controller.h"
#include "client/windows/property_window_controller.h"
#include "client/windows/replace_window_controller.h"
#include "client/windows/vip_shop_controller.h"
#include "core/app.h"
#include "core/messages/sign_in.h"
#include "economy/messages/chests.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "platform/ui/driver.h"
#include "tests/support/sample_document.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Reward = EndBattleEvent::RewardItem;

// Chest types: the shop chest, three ordered by Sorting, one without FreeBuy.
constexpr int Shop = 243;
constexpr int Bronze = 60;   // Sorting 3
constexpr int Silver = 61;   // Sorting 1
constexpr int Gold = 62;     // Sorting 2
constexpr int Plain = 63;    // Sorting 4, no FreeBuy
constexpr int Blade = 1;     // WidgetData's sword, slot 1

void AddData(Models::DefinitionsHolder& d) {
    auto chest = [&](int id, int sorting, bool freeBuy, int cost) {
        Definitions::ItemType t;
        t.ID = id;
        t.Itemtype = "chest";
        t.Tier = 2;
        t.Sorting = sorting;
        t.FreeBuy = freeBuy;
        t.CrystalCost = cost;
        t.Background = "bg_" + std::to_string(id);
        t.Rarity = "rare";
        d.ItemTypes.push_back(t);
        SampleDocument::Text(d, ("item_prototype_name_" + std::to_string(id)).c_str(), "Сундук", "Chest");
    };
    chest(Shop, 0, true, 20);
    chest(Bronze, 3, true, 50);
    chest(Silver, 1, true, 50);
    chest(Gold, 2, true, 50);
    chest(Plain, 4, false, 50);
    Definitions::ItemType crystal;
    crystal.ID = 91;
    crystal.Icon = "crystal";
    crystal.Itemtype = "currency";
    d.ItemTypes.push_back(crystal);
    Definitions::ItemType gold = crystal;
    gold.ID = 89;
    gold.Icon = "gold";
    d.ItemTypes.push_back(gold);
    d.ItemTypes.Get(Blade)->Rarity = "rare";
    d.ItemTypes.Get(Blade)->SellingPrice = 100;
    for (const char* key : {"hard_chest_button_200", "hard_chest_button_201", "hard_shop_button_105",
                            "hard_object_button_45", "hard_object_button_46"})
        SampleDocument::Text(d, key, key, key);
}

Models::Property Owned(int index, int prototype, int amount = 1, int slot = 0, int character = 7) {
    Models::Property p;
    p.Index = index;
    p.Prototype = prototype;
    p.Amount = amount;
    p.Slot = slot;
    p.Character = character;
    return p;
}

Reward Item(int prototype, int amount, const char* rarity, std::shared_ptr<Models::Property> owned = nullptr) {
    Reward r(static_cast<std::int16_t>(prototype), static_cast<std::int16_t>(amount));
    r.Rarity = rarity;
    r.item = std::move(owned);
    return r;
}

class ChestsWindowTest : public WidgetShellTest {
protected:
    void SetUp() override {
        WidgetShellTest::SetUp();
        LoadWithKnight(AddData);
        chests = gui->ChestsWindow.get();
        VipShopController::stageClick = 5;
        // What the chests screen step does.
        chests->Show();
        ClientFrames(1);
        reward = chests->rewardWindow.get();
        ASSERT_TRUE(chests->View && reward && reward->View);
    }
    // The owned chest types on the visible cards, in screen order; 0 for an empty place.
    std::vector<int> Cards() const {
        std::vector<int> shown;
        Scene::Node* content = chests->View->CurrentChestsContent.Get();
        for (std::size_t i = 0; i < content->ChildCount(); ++i) {
            Scene::Node* node = content->Child(i);
            if (!node->ActiveSelf()) continue;
            for (const auto& card : chests->chests)
                if (card->Root.Get() == node) shown.push_back(card->Item ? card->Item->Prototype : 0);
        }
        return shown;
    }
    Windows::ChestsWindowController::Chest* CardOf(int prototype) const {
        for (const auto& card : chests->chests)
            if (card->Item && card->Item->Prototype == prototype) return card.get();
        return nullptr;
    }
    // Lays out a chest's rewards as the server's answer does and lets the reveal run.
    void Open(const std::vector<Reward>& items, bool finish = true) {
        // The window is up, as a tapped chest leaves it.
        if (!reward->IsShown()) reward->Show();
        chests->SetRewards(items, -1);
        if (finish) Seconds(0.8 * static_cast<double>(items.size()) + 0.2);
    }
    Scene::Node* Footer() const { return reward->ViewNode()->Find("Footer"); }
    std::string OneMoreText() const { return reward->View->OneMore->GetNode()->Find("Text")->GetComponent<UI::Text>()->text; }

    Windows::ChestsWindowController* chests = nullptr;
    Windows::ChestRewardWindowController* reward = nullptr;
};

TEST_F(ChestsWindowTest, CardsFollowTheBagWithThreePlacesSortedAndNinetyNinePlus) {
    // Nothing owned: the shop panel, three empty places.
    EXPECT_TRUE(chests->View->BuyChestsView->ActiveSelf());
    EXPECT_FALSE(chests->View->CurrentChestsView->ActiveSelf());
    EXPECT_EQ(Cards(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(chests->View->BuyChestCost2->text, "100");
    EXPECT_EQ(chests->View->BuyChestCost3->text, "500");

    lobby->SetProperty(Owned(1, Bronze, 150));
    lobby->SetProperty(Owned(2, Blade));  // not a chest
    lobby->SetProperty(Owned(3, Silver, 99));
    lobby->SetProperty(Owned(4, Gold, 1));
    EXPECT_FALSE(chests->View->BuyChestsView->ActiveSelf());
    EXPECT_TRUE(chests->View->CurrentChestsView->ActiveSelf());
    EXPECT_EQ(Cards(), (std::vector<int>{Silver, Gold, Bronze}));
    EXPECT_EQ(CardOf(Bronze)->count->text, "99+");
    EXPECT_EQ(CardOf(Silver)->count->text, "99");

    // Three types: the emptied card stays as a place, behind the filled ones.
    lobby->RemoveProperty(4);
    EXPECT_EQ(Cards(), (std::vector<int>{Silver, Bronze, 0}));
    // Four types: the emptied card goes.
    lobby->SetProperty(Owned(4, Gold, 1));
    lobby->SetProperty(Owned(5, Plain, 1));
    EXPECT_EQ(Cards(), (std::vector<int>{Silver, Gold, Bronze, Plain}));
    lobby->RemoveProperty(4);
    EXPECT_EQ(Cards(), (std::vector<int>{Silver, Bronze, Plain}));

    // Log-out hides every card, the empty places too.
    LogoutEvent logout;
    logout.Execute();
    EXPECT_TRUE(Cards().empty());
}

TEST_F(ChestsWindowTest, ATappedChestOpensTheRewardWindowAndTheRewardsRevealOneByOne) {
    UI::Driver::Commands sent;
    lobby->SetProperty(Owned(4, Gold, 3));
    auto* card = CardOf(Gold);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(Tap(card->button->GetNode()));
    EXPECT_EQ(sent.Fields("OpenChestCommand"), "{\"index\":4,\"justOpen\":-1,\"place\":0}");
    EXPECT_FALSE(chests->IsShown());
    EXPECT_TRUE(reward->IsShown());
    EXPECT_EQ(chests->selectedChest, Gold);

    // The server took one chest and answered with six rewards: two rows.
    lobby->SetProperty(Owned(4, Gold, 2));
    auto sword = std::make_shared<Models::Property>(Owned(9, Blade));
    std::vector<Reward> six{Item(89, 100, "common"), Item(Blade, 1, "rare", sword), Item(91, 5, "relic"),
                            Item(89, 1, "common"),   Item(89, 2, "common"),          Item(89, 3, "common")};
    Open(six, false);
    EXPECT_EQ(reward->View->Grid->constraintCount, 2);
    EXPECT_FALSE(Footer()->ActiveSelf());
    // A tap while the cards are revealed is ignored.
    ClientFrames(1);
    Tap(reward->rewards[0]->Root.Get());
    EXPECT_FALSE(gui->PropertyWindow->IsShown());
    Seconds(0.7);
    // The first card is revealed; the glow of a common card has no light.
    EXPECT_TRUE(reward->rewards[0]->Ready);
    EXPECT_FALSE(reward->rewards[1]->Ready);
    EXPECT_FALSE(reward->rewards[0]->glowBlue->ActiveSelf());
    Seconds(0.3);
    // The rare card's blue light grows from half size.
    const float scale = reward->rewards[1]->glowBlue->LocalScale().x;
    EXPECT_TRUE(reward->rewards[1]->glowBlue->ActiveSelf());
    EXPECT_GE(scale, 0.5f);
    EXPECT_LT(scale, 1.0f);
    Seconds(4.5);
    EXPECT_TRUE(Footer()->ActiveSelf());
    EXPECT_EQ(reward->rewards[1]->glowBlue->LocalScale().x, 1.0f);
    EXPECT_TRUE(reward->rewards[2]->glowYellow->ActiveSelf());
    EXPECT_FALSE(reward->rewards[2]->glowBlue->ActiveSelf());
    EXPECT_EQ(reward->rewards[1]->property->Model->Item.Value(), Blade);
    // Two chests left: "one more" with the count.
    EXPECT_TRUE(reward->View->OneMore->GetNode()->ActiveSelf());
    EXPECT_EQ(OneMoreText(), "hard_chest_button_201 2");
    EXPECT_FALSE(reward->View->Cost->GetNode()->ActiveSelf());

    // Selling the sword from its card: the card turns into the gold received, with the sword's rarity.
    ASSERT_TRUE(Tap(reward->rewards[1]->Root.Get()));
    auto* itemCard = gui->PropertyWindow.get();
    ASSERT_TRUE(itemCard->IsShown());
    EXPECT_EQ(itemCard->View->RightButtonCurrencyAmount->text, "100");
    ASSERT_TRUE(Tap(itemCard->View->RightButton->GetNode()));
    EXPECT_EQ(sent.Fields("BreakCommand"), "{\"propertyIndex\":9,\"sendBack\":true}");
    {
        UI::Driver::Logs logs;
        reward->ReceiveStones(89, 100);
        EXPECT_TRUE(logs.Contains("stones received 89 100"));
    }
    Seconds(1);
    EXPECT_EQ(reward->rewards[1]->property->Model->Item.Value(), 89);
    EXPECT_EQ(reward->rewards[1]->rarity, "rare");
    EXPECT_TRUE(reward->rewards[1]->content->ActiveSelf());

    // "One more" opens the next chest of the type.
    sent.Fields("OpenChestCommand");
    ASSERT_TRUE(Tap(reward->View->OneMore->GetNode()));
    EXPECT_EQ(std::count(sent.Sent().begin(), sent.Sent().end(), "OpenChestCommand"), 2);
}

TEST_F(ChestsWindowTest, TheOneMoreButtonBuysOrLeadsToTheShop) {
    struct Case {
        int type, left, crystals;
        bool visible;
        std::string caption;
        bool crystalShown;
    };
    const Case cases[] = {
        {Gold, 1, 0, true, "hard_chest_button_200", false},   // one left
        {Gold, 3, 0, true, "hard_chest_button_201 3", false},
        {Gold, 0, 30, true, "hard_shop_button_105", true},    // none left: 50 against 30 crystals
        {Gold, 0, 60, true, "hard_chest_button_200", false},
        {Plain, 0, 500, false, "hard_chest_button_200", false}, // no FreeBuy: none left, nothing to buy
        {Plain, 2, 0, true, "hard_chest_button_201 2", false},
    };
    for (const auto& c : cases) {
        lobby->Properties.clear();
        if (c.left) lobby->Properties.push_back(Owned(4, c.type, c.left));
        lobby->Crystal = c.crystals;
        chests->selectedChest = c.type;
        Open({Item(89, 1, "common")});
        EXPECT_EQ(reward->View->OneMore->GetNode()->ActiveSelf(), c.visible) << c.type << " " << c.left;
        if (!c.visible) continue;
        EXPECT_EQ(OneMoreText(), c.caption) << c.left << " " << c.crystals;
        EXPECT_EQ(reward->View->OneMore->GetNode()->Find("Image/Cry")->ActiveSelf(), c.crystalShown);
        EXPECT_EQ(reward->View->Cost->GetNode()->ActiveSelf(), c.left == 0);
    }

    // None left: at 200 crystals and the price one more is bought and opened on arrival.
    struct Buy {
        int crystals;
        bool bought, shop;
    };
    for (const auto& b : {Buy{250, true, false}, Buy{200, false, false}, Buy{199, false, true}}) {
        UI::Driver::Commands sent;
        VipShopController::stageClick = 5;
        CanvasController::ScreenTo.clear();
        lobby->Properties.clear();
        lobby->Crystal = b.crystals;
        // The shop chest's price decides: 20 a piece here, 250 with this one.
        gui->ChestsWindow->donateChest = App::Definitions()->ItemTypes.Get(Bronze);
        const_cast<Definitions::ItemType*>(gui->ChestsWindow->donateChest)->CrystalCost = 201;
        chests->selectedChest = Gold;
        Open({Item(89, 1, "common")});
        ASSERT_TRUE(Tap(reward->View->OneMore->GetNode())) << b.crystals;
        EXPECT_EQ(sent.Contains("BuyChestsCommand"), b.bought) << b.crystals;
        if (b.bought) {
            EXPECT_EQ(sent.Fields("BuyChestsCommand"), "{\"prototype\":62,\"option\":1}");
            lobby->SetProperty(Owned(8, Gold, 1));
            EXPECT_EQ(sent.Fields("OpenChestCommand"), "{\"index\":8,\"justOpen\":-1,\"place\":0}");
        }
        EXPECT_EQ(VipShopController::stageClick == 0, b.shop) << b.crystals;
    }
}

TEST_F(ChestsWindowTest, RewardLayoutsRevealTheirOwnItems) {
    // Five items fit one row, eleven need an eleventh card.
    Open({Item(89, 1, "common"), Item(89, 2, "common"), Item(89, 3, "common"), Item(89, 4, "common"),
          Item(89, 5, "common")});
    EXPECT_EQ(reward->View->Grid->constraintCount, 1);
    std::vector<Reward> eleven;
    for (int i = 1; i <= 11; ++i) eleven.push_back(Item(89, i, "common"));
    Open(eleven, false);
    // A second chest opened during the reveal shows its own items.
    Seconds(1);
    Open({Item(91, 7, "common")});
    EXPECT_TRUE(Footer()->ActiveSelf());
    EXPECT_EQ(reward->rewards[0]->property->Model->Amount.Value(), 7);
    EXPECT_FALSE(reward->rewards[1]->Root->ActiveSelf());
    Open(eleven);
    ASSERT_EQ(reward->rewards.size(), 11u);
    EXPECT_TRUE(reward->rewards[10]->Ready);
    EXPECT_EQ(reward->rewards[10]->property->Model->Amount.Value(), 11);
}

TEST_F(ChestsWindowTest, ARewardForAWornSlotComparesWithTheOwnCharactersItem) {
    UI::Driver::Commands sent;
    lobby->SetProperty(Owned(1, Blade, 1, 1, 8));  // another character's, worn in slot 1
    auto sword = std::make_shared<Models::Property>(Owned(9, Blade));
    Open({Item(Blade, 1, "rare", sword)});
    ASSERT_TRUE(Tap(reward->rewards[0]->Root.Get()));
    EXPECT_TRUE(gui->PropertyWindow->IsShown()) << "no worn item of this character: the card";
    EXPECT_FALSE(gui->ReplaceWindow->IsShown());
    gui->PropertyWindow->Close();

    lobby->SetProperty(Owned(2, Blade, 1, 1, 7));
    ASSERT_TRUE(Tap(reward->rewards[0]->Root.Get()));
    auto* compare = gui->ReplaceWindow.get();
    ASSERT_TRUE(compare->IsShown());
    EXPECT_FALSE(gui->PropertyWindow->IsShown());
    ASSERT_TRUE(Tap(compare->View->ReplaceButton->GetNode()));
    EXPECT_EQ(sent.Fields("EquipCommand"), "{\"propertyIndex\":9,\"slot\":1}");
    // The card shows the item taken off, revealed again with a common frame.
    Seconds(1);
    EXPECT_EQ(reward->rewards[0]->itemP->Index, 2);
    EXPECT_EQ(reward->rewards[0]->rarity, "common");
    // Stones for a position no card holds change nothing.
    reward->lastClick = 30;
    reward->ReceiveStones(89, 5);
    EXPECT_EQ(reward->rewards[0]->property->Model->Item.Value(), Blade);
}

}  // namespace

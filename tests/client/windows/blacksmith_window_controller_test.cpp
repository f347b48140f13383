/*
 * Drives the blacksmith window through taps, with the server played by hand: definitions with
 * known chances and prices are loaded, and answers are executed as events. The usual path is
 * Choose to put an item in the forge, a tap on the upgrade button to start the strip and send the
 * command, Answer to give the result, then RollToStop to step frames until the strip stands. After
 * that the tests read the sector under the marker and the lock state, view->Rolling, view->diff
 * and forge->blockButtons. An item must be chosen before the press, and a result colour or unlock
 * is checked only after a further wait.
 */
#include "client/windows/blacksmith_window_controller.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/achievement_level_widget_controller.h"
#include "client/widgets/property_widget_controller.h"
#include "client/windows/backpack_window_controller.h"
#include "client/windows/property_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "economy/messages/forge.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "platform/ui/driver.h"
#include "tests/support/sample_document.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int Blade = 1;       // WidgetData's sword, slot 1
constexpr int Hammer = 70;     // forge-upgradable, three outcomes
constexpr int Casket = 71;     // a forge-upgradable chest

// Needs a document that already holds Blade, since that entry is changed in place while the others
// are appended. Only up2 varies: 0.005 falls under the 0.01 limit and takes the "+3" sector away.
void AddData(Models::DefinitionsHolder& d, float up2 = 0.05f) {
    d.ShankChances.ChanceUp0 = 0.3f;
    d.ShankChances.ChanceUp1 = 0.1f;
    d.ShankChances.ChanceUp2 = up2;
    d.ShankChances.ChanceDown0 = 0.3f;
    d.ShankChances.ChanceDown1 = 0.1f;
    d.ShankChances.ChanceDown2 = 0.05f;
    auto* blade = d.ItemTypes.Get(Blade);
    blade->ForgeUpgradeCost = 500;
    blade->Strength = 10;
    // Both items get the same cost and the same outcomes, so a test that compares them sees only
    // the effect of the kind. Each row is target, amount, chance: {91, 20, 20} gives 20 of item 91
    // with chance 20, and the three chances add up to 100.
    auto upgradable = [&](int id, const char* kind) {
        Definitions::ItemType t;
        t.ID = id;
        t.Itemtype = kind;
        t.ForgeUpgradable = true;
        t.ForgeUpgradeCost = 300;
        const int outcomes[][3] = {{89, 1000, 50}, {1, 1, 30}, {91, 20, 20}};
        for (const auto& o : outcomes) {
            Definitions::ItemTypeForgeUpgrade entry;
            entry.Parent = id;
            entry.Target = o[0];
            entry.Amount = o[1];
            entry.Chance = o[2];
            t.ForgeUpgrade.push_back(entry);
        }
        d.ItemTypes.push_back(t);
    };
    upgradable(Hammer, "weapon");
    upgradable(Casket, "chest");
    // Outcome targets 89 and 91 need definitions of their own; target 1 is Blade, which the
    // document already has.
    for (int id : {78, 79, 80, 89, 91}) {
        Definitions::ItemType stone;
        stone.ID = id;
        stone.Itemtype = "currency";
        d.ItemTypes.push_back(stone);
    }
}

// The default character 7 is the one SetUp puts in the lobby, so an item made without that
// argument belongs to the player.
Models::Property Owned(int index, int prototype, int shank = 0, int character = 7) {
    Models::Property p;
    p.Index = index;
    p.Prototype = prototype;
    p.Amount = 1;
    p.Shank = shank;
    p.Character = character;
    return p;
}

class BlacksmithTest : public WidgetShellTest {
protected:
    // Definitions are loaded before the lobby values and before any test shows the forge. The 1000
    // gold covers both prices, 500 and 300, and level 20 passes the chest limit of 10. A failed
    // assertion here keeps the test body from running with a null view.
    void SetUp() override {
        WidgetShellTest::SetUp();
        Load(0.05f);
        lobby->Character = 7;
        lobby->Class = 10;
        lobby->SetAttribute(Definitions::AttributeCode::Level, 20);
        lobby->Gold = 1000;
        forge = gui->BlacksmithWindow.get();
        ASSERT_TRUE(forge->View && forge->stone && forge->stone->View && forge->property);
        view = forge->View.Get();
    }
    // Each call builds a fresh document, so a second Load replaces the earlier chances instead of
    // adding to them. Tests that change up2 call BuildSectors afterwards to bring the strip in
    // line.
    void Load(float up2) {
        auto document = WidgetData::Make();
        AddData(*document, up2);
        App::Manager<Managers::Definitions>()->SetLoaded(document);
    }
    // The forge screen shows the window; the picker's first cell is the item.
    void Choose(const Models::Property& item) {
        lobby->SetProperty(item);
        forge->Show();
        ClientFrames(1);
        // The shown item's card covers the place; a tap on it picks again.
        if (forge->property->IsShown()) ASSERT_TRUE(Tap(forge->property->View->PropertyButton->GetNode()));
        else ASSERT_TRUE(Tap(view->SelectItemButton->GetNode()));
        auto* backpack = gui->BackpackWindow.get();
        ASSERT_TRUE(backpack->IsShown());
        // Cells are matched by prototype, not by index. If none matches, nothing is tapped and the
        // picker stays open, which the check after the loop reports. The break also ends the walk
        // before a tap that closes the picker can disturb it.
        for (const auto& cell : backpack->cells)
            if (cell.property && cell.property->Model->Item.Value() == item.Prototype) {
                ASSERT_TRUE(Tap(cell.button->GetNode()));
                break;
            }
        ASSERT_FALSE(backpack->IsShown());
        // Two owned items of one prototype would look alike to the loop above; comparing the index
        // proves that the intended one was taken.
        ASSERT_EQ(forge->selectedItem, item.Index);
    }
    Scene::Node* UpgradeButton() const { return forge->stone->View->upgrade->GetNode(); }
    bool Greyed() const { return forge->stone->View->upgradeNA->ActiveSelf(); }
    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (const auto& sector : view->Sectors)
            labels.push_back(sector->GetNode()->Find("Value")->GetComponent<UI::Text>()->text);
        return labels;
    }
    // With no closest sector the result is an empty string, so a comparison with a label fails
    // cleanly instead of reading through null.
    std::string Landed() const {
        Scene::Node* closest = forge->GetClosest();
        return closest ? closest->Find("Value")->GetComponent<UI::Text>()->text : "";
    }
    // Frames until the strip stops; the seconds it took.
    double RollToStop(double limit = 30) {
        // Reaching the limit is not a failure in itself: the strip may still be rolling and the
        // returned time is then at least the limit. Callers that depend on a stop check Rolling or
        // the time.
        double t = 0;
        while (view->Rolling && t < limit) {
            ClientFrames(1);
            t += Frame;
        }
        return t;
    }
    // Runs the event directly, as if it had just arrived. The defaults of -1 name no outcome,
    // which suits enchant rolls, where the level change alone decides the sector.
    void Answer(int responce, int item = -1, int amount = -1) {
        ShankResponseEvent answer;
        answer.Responce = static_cast<std::int16_t>(responce);
        answer.item = item;
        answer.amount = amount;
        answer.Execute();
    }

    // Both pointers are borrowed from the gui and set once in SetUp.
    Windows::BlacksmithWindowController* forge = nullptr;
    Windows::BlacksmithWindowView* view = nullptr;
};

TEST_F(BlacksmithTest, TheSectorsFollowTheEnchantChances) {
    forge->Show();
    ClientFrames(1);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"-1", "+1", "-1", "+1", "-2", "+2", "-3", "+3"}));
    for (std::size_t i : {0u, 2u}) EXPECT_FLOAT_EQ(view->Sectors[i]->rect().width, 300.0f);
    EXPECT_FLOAT_EQ(view->Sectors[7]->rect().width, 100.0f);
    // A chance below 0.01 leaves its sector out.
    Load(0.005f);
    // ChanceDown2 stays at 0.05, so "-3" remains and only the eighth label disappears.
    forge->BuildSectors();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"-1", "+1", "-1", "+1", "-2", "+2", "-3"}));
}

TEST_F(BlacksmithTest, AnEnchantRollsUnderTheMarkerAndLandsOnTheAnsweredSector) {
    UI::Driver::Commands sent;
    Choose(Owned(5, Blade, 2));
    // Priced in gold, armed, and the turn hint after a second.
    EXPECT_EQ(forge->stone->property->Model->Item.Value(), 89);
    // 500 is Blade's ForgeUpgradeCost from AddData.
    EXPECT_EQ(forge->stone->property->Model->Amount.Value(), 500);
    EXPECT_TRUE(UpgradeButton()->ActiveSelf());
    EXPECT_FALSE(Greyed());
    EXPECT_TRUE(view->CanRoll);
    Seconds(1.1);
    EXPECT_TRUE(view->TurnText->GetNode()->Parent()->ActiveSelf());

    // The first press runs to the right and sends the command.
    ASSERT_TRUE(Tap(UpgradeButton()));
    // The sign of diff is the direction: positive runs right, negative left, and zero means the
    // strip stands.
    EXPECT_GT(view->diff, 0.0f);
    EXPECT_TRUE(view->Rolling);
    EXPECT_TRUE(forge->blockButtons);
    EXPECT_TRUE(Greyed());
    EXPECT_EQ(sent.Fields("ShankItemCommand"), "{\"index\":5}");
    // The back button does nothing while rolling.
    CanvasController::ScreenTo.clear();
    ASSERT_TRUE(Tap(view->BackButton->GetNode()));
    EXPECT_NE(CanvasController::ScreenTo, "Lobby");

    // The server's -2, with the item's new level in the client copy.
    Seconds(0.5);
    // The item started at level 2, and 2 - 2 gives the 0 stored here. The copy is updated before
    // the answer runs, so the card can show the new level once the result appears.
    lobby->RemoveProperty(5);
    lobby->SetProperty(Owned(5, Blade, 0));
    Answer(-2);
    const double spun = RollToStop();
    EXPECT_GE(spun, 0.7) << "the extra spin comes first";
    EXPECT_FALSE(view->Rolling);
    EXPECT_EQ(Landed(), "-2");
    // The strip has stopped, but the lock and the result colours are read only after this wait.
    Seconds(2.5);
    EXPECT_FALSE(forge->blockButtons);
    EXPECT_TRUE(view->Border->Enabled());
    EXPECT_EQ(view->Border->color, Windows::BlacksmithWindowController::redColor);
    EXPECT_EQ(forge->property->View->ShankText->color, Scene::Color(1, 0, 0, 1));

    // The second press runs to the left.
    ASSERT_TRUE(Tap(UpgradeButton()));
    EXPECT_LT(view->diff, 0.0f);
    // The recorder covers the whole test, so two commands mean exactly one per press.
    EXPECT_EQ(std::count(sent.Sent().begin(), sent.Sent().end(), "ShankItemCommand"), 2);
    Seconds(0.3);
    Answer(3);
    RollToStop();
    EXPECT_EQ(Landed(), "+3");
    Seconds(2.5);
    EXPECT_EQ(view->Border->color, Windows::BlacksmithWindowController::greenColor);
}

TEST_F(BlacksmithTest, WithoutAnAnswerTheForgeUnlocksAtTheLimit) {
    AppController root;
    // With a limit of 2 seconds, the check after 1.5 still finds the forge locked and the one
    // after 3.0 finds it released.
    root.Config.AnswerWaitSeconds = 2.0;
    Choose(Owned(5, Blade));
    UI::Driver::Logs logs;
    ASSERT_TRUE(Tap(UpgradeButton()));
    ASSERT_TRUE(view->Rolling);
    Seconds(1.5);
    EXPECT_TRUE(forge->blockButtons);
    Seconds(1.5);
    EXPECT_TRUE(logs.Contains("SHANK DEBUG: no answer, the roll ends"));
    EXPECT_FALSE(forge->blockButtons);
    EXPECT_FALSE(view->Rolling);
    EXPECT_FALSE(Greyed());
    Seconds(1);
    EXPECT_EQ(view->diff, 0.0f);
    EXPECT_FALSE(view->Border->Enabled()) << "no result is shown";
    // A late answer only refills the card.
    Answer(1);
    ClientFrames(5);
    EXPECT_EQ(view->diff, 0.0f);
    EXPECT_FALSE(view->Rolling);
    EXPECT_TRUE(UpgradeButton()->ActiveSelf());
}

TEST_F(BlacksmithTest, ARollWhoseViewWasLeftIsUnlockedOnReturn) {
    Choose(Owned(5, Blade));
    ASSERT_TRUE(Tap(UpgradeButton()));
    Seconds(0.3);
    Answer(1);
    // The player leaves the forge screen while the strip runs.
    forge->Close();
    forge->Clear();
    ClientFrames(3);
    forge->Show();
    RollToStop();
    ClientFrames(2);
    EXPECT_FALSE(forge->blockButtons);
}

TEST_F(BlacksmithTest, ThePriceGatesTheRoll) {
    struct Case {
        int prototype, gold, level;
        bool button, greyed;
    };
    // Lack of gold removes the button, while a low level keeps it and greys it. Gold equal to the
    // price is enough: 500 against 500 passes, 400 does not, and Hammer fails with 200 against
    // 300.
    const Case cases[] = {
        {Blade, 400, 20, false, false},   // short of gold: no button
        {Hammer, 200, 20, false, false},  // the upgrade is paid in gold too
        {Blade, 500, 20, true, false},
        {Casket, 1000, 9, true, true},    // a chest below level 10
        {Casket, 1000, 10, true, false},
    };
    int index = 10;
    for (const auto& c : cases) {
        lobby->Gold = c.gold;
        lobby->SetAttribute(Definitions::AttributeCode::Level, c.level);
        Choose(Owned(++index, c.prototype));
        EXPECT_EQ(UpgradeButton()->ActiveSelf(), c.button) << c.prototype << " " << c.gold;
        EXPECT_EQ(view->NoStones->ActiveSelf(), !c.button);
        EXPECT_EQ(view->CanRoll, c.button && !c.greyed);
        if (c.button) {
            EXPECT_EQ(Greyed(), c.greyed) << c.level;
        }
        if (c.greyed) {
            EXPECT_TRUE(forge->stone->View->RequiredLevelText->GetNode()->ActiveSelf());
        }
        if (!c.button) {
            EXPECT_FALSE(view->NoStonesText->GetNode()->ActiveSelf());
            Seconds(1.1);
            EXPECT_TRUE(view->NoStonesText->GetNode()->ActiveSelf());
        }
        // Blade and Casket come up in more than one case and Choose picks by prototype, so a
        // leftover item could be chosen in place of the next one.
        forge->Close();
        lobby->RemoveProperty(index);
    }
}

TEST_F(BlacksmithTest, AForgeUpgradeShowsItsOutcomesAndLandsOnTheWonOne) {
    Choose(Owned(5, Hammer));
    EXPECT_EQ(forge->mode, 1);
    // Equal labels show one outcome; one sector has the rarest background.
    std::map<std::string, std::pair<int, int>> byLabel;
    int rare = 0;
    for (const auto& sector : view->Sectors) {
        const auto* one = sector->GetNode()->GetComponent<Windows::OneChance>();
        const std::string label = sector->GetNode()->Find("Value")->GetComponent<UI::Text>()->text;
        // emplace leaves an existing entry alone and returns it with fresh false, so a repeated
        // label is compared with the first sector that carried it.
        auto [at, fresh] = byLabel.emplace(label, std::make_pair(one->item, one->amount));
        if (!fresh) {
            EXPECT_EQ(at->second, std::make_pair(one->item, one->amount)) << label;
        }
        if (sector->GetNode()->GetComponent<UI::Image>()->sprite == one->pics[2]) ++rare;
        EXPECT_EQ(UI::CanvasGroup::AlphaOf(sector->GetNode()->Find("Property/Pic")), 1.0f);
    }
    EXPECT_EQ(rare, 1);
    // The answer names the won outcome: the strip lands on a sector showing it.
    ASSERT_TRUE(Tap(UpgradeButton()));
    Seconds(0.3);
    // Item and amount pick the sector here, so the check below reads OneChance and not the label.
    Answer(1, 91, 20);
    RollToStop();
    const auto* won = forge->GetClosest()->GetComponent<Windows::OneChance>();
    EXPECT_EQ(std::make_pair(won->item, won->amount), std::make_pair(91, 20));
    const auto& queue = gui->AchievementLevel->queue;
    ASSERT_FALSE(queue.empty());
    EXPECT_EQ(queue.back().name, "Получено");
    EXPECT_EQ(queue.back().propID, 91);
    EXPECT_EQ(queue.back().amount, 20);
    // An answer matching no outcome lands on its own label.
    // The server used the hammer up; another one.
    Seconds(3);
    lobby->RemoveProperty(5);
    Choose(Owned(6, Hammer));
    ASSERT_TRUE(Tap(UpgradeButton()));
    Seconds(0.3);
    // Item 404 is in no row of the outcome table, so only the label "-2" is left to choose the
    // sector by.
    Answer(-2, 404, 1);
    RollToStop();
    EXPECT_EQ(Landed(), "-2");
}

TEST_F(BlacksmithTest, TheServersResetEmptiesTheForgeAfterThreeSeconds) {
    Choose(Owned(5, Hammer));
    ASSERT_TRUE(Tap(UpgradeButton()));
    Seconds(0.3);
    Answer(1, 91, 20);
    // The upgrade used up the last hammer: its card goes when the strip stops,
    // the outcomes stay up until the reset.
    lobby->RemoveProperty(5);
    BlacksmithResetEvent reset;
    reset.Execute();
    ASSERT_GT(view->PropertyContainer->ChildCount(), 0u);
    Scene::Node* card = view->PropertyContainer->Child(0);
    // 2.8 seconds is just short of the reset and the 0.3 below brings it to 3.1, just past it. The
    // two checks bracket the three second delay.
    Seconds(2.8);
    EXPECT_FALSE(view->NoStones->ActiveSelf());
    const auto opaque = std::count_if(view->Sectors.begin(), view->Sectors.end(), [](const auto& sector) {
        return UI::CanvasGroup::AlphaOf(sector->GetNode()->Find("Property")) > 0;
    });
    EXPECT_GT(opaque, 0);
    Seconds(0.3);
    EXPECT_FALSE(card->ActiveSelf());
    EXPECT_TRUE(view->NoStones->ActiveSelf());
    EXPECT_FALSE(view->Rolling);
    EXPECT_FALSE(forge->blockButtons);
    EXPECT_EQ(view->diff, 0.0f);
    for (const auto& sector : view->Sectors) {
        EXPECT_EQ(UI::CanvasGroup::AlphaOf(sector->GetNode()->Find("Property")), 0.0f);
        EXPECT_EQ(sector->GetNode()->Find("Value")->GetComponent<UI::Text>()->color, Scene::Color(1, 1, 1, 1));
    }
}

TEST_F(BlacksmithTest, AResultWithoutItsSectorStopsTheStripWhereItStands) {
    // Without the "+3" sector the answer 3 has nowhere to land.
    Load(0.005f);
    forge->BuildSectors();
    Choose(Owned(5, Blade));
    ASSERT_TRUE(Tap(UpgradeButton()));
    Seconds(0.3);
    Answer(3);
    // A strip that never stopped would return 5 or more here, so the bound below tells a real stop
    // from a timeout.
    const double t = RollToStop(5);
    EXPECT_LT(t, 5);
    EXPECT_FALSE(view->Rolling);
    Seconds(1);
    EXPECT_EQ(view->diff, 0.0f);
    EXPECT_FALSE(forge->blockButtons);
}

}  // namespace

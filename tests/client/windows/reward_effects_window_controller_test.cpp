// The bonus choice on the sample template and game data: the cards of an
// offer in its order, one tap that chooses and closes, the statistics tab
// around it on the battle screen.

#include "client/battle/battle_side_panels.h"
#include "client/shell/canvas_controller.h"
#include "client/windows/reward_effects_window_controller.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "pve/messages/room_events.h"
#include "tests/support/battle_windows.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Window = Windows::RewardEffectsWindowController;

// Fixture for the bonus choice. It borrows the window from the gui the base fixture builds, reads
// the cards through Shown, presses them through TapCard and reads the sent choices back through
// Choices.
class RewardEffectsWindowTest : public BattleWindowsFixture {
protected:
    void SetUp() override {
        BattleWindowsFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the next line would use a gui that may not have been built.
        if (HasFatalFailure()) return;
        window = gui->RewardEffectsWindow.get();
        ASSERT_TRUE(window->View);
        // Shown, TapCard and the case tables index cards 0 to 2 without a bounds check, so a
        // template with another count stops here.
        ASSERT_EQ(window->elements.size(), 3u);
    }
    // What a card shows: nothing when hidden, else its label, and which look.
    struct Card {
        std::string label;
        bool yellow = false;
        bool operator==(const Card&) const = default;
        // GoogleTest finds this friend by argument-dependent lookup, so a failed comparison prints
        // the label and the look instead of raw bytes.
        friend void PrintTo(const Card& c, std::ostream* os) {
            *os << "{" << c.label << ", " << (c.yellow ? "yellow" : "grey") << "}";
        }
    };
    // Reads a card as a player sees it. A hidden card gives nullopt; a visible one must have
    // exactly one of its two backgrounds on, with the matching label, and both labels must hold
    // the same text. The checks are EXPECT because ASSERT needs a function returning void.
    std::optional<Card> Shown(int index) const {
        auto& card = *window->elements[index];
        if (!card.root->ActiveInHierarchy()) return std::nullopt;
        const bool yellow = card.yellowBackground->ActiveSelf();
        EXPECT_NE(yellow, card.greyBackground->ActiveSelf());
        EXPECT_EQ(yellow, card.yellowLabel->GetNode()->ActiveSelf());
        EXPECT_NE(yellow, card.greyLabel->GetNode()->ActiveSelf());
        EXPECT_EQ(card.yellowLabel->text, card.greyLabel->text);
        return Card{(yellow ? card.yellowLabel : card.greyLabel)->text, yellow};
    }
    std::vector<std::shared_ptr<SelectRewardEffectCommand>> Choices() { return SentOf<SelectRewardEffectCommand>(); }
    bool TapCard(int index) { return UI::Driver::Tap(window->elements[index]->root.Get()); }

    Window* window = nullptr;
};

}  // namespace

TEST_F(RewardEffectsWindowTest, AnOfferFillsItsCardsInOrderAndHidesTheRest) {
    // An offer lists pairs of effect ID and level, so {53, 2} is effect 53 at level 2. A null log
    // means that the case checks no message.
    struct Case {
        const char* name;
        Window::Offer offer;
        std::vector<std::optional<Card>> cards;
        const char* log;
    };
    const std::vector<Case> cases{
        {"one effect", {{53, 2}}, {Card{"Магический урон +73%", false}, std::nullopt, std::nullopt}, nullptr},
        {"in the offer's order, not by ID",
         {{59, 1}, {52, 1}, {55, 3}},
         {Card{"Урон тьмой +69%", false}, Card{"Физический урон +62%", false},
          Card{"Магическая защита +85%", false}},
         nullptr},
        {"only the first three", {{54, 1}, {56, 1}, {57, 1}, {52, 1}},
         {Card{"Физическая защита +64%", false}, Card{"Урон огнём +66%", false},
          Card{"Урон холодом +67%", false}},
         nullptr},
        {"a description without the value stays as written", {{7, 1}},
         {Card{"Особое свойство комнаты (Fire Area Effect)", false}, std::nullopt, std::nullopt}, nullptr},
        {"no level row shows 0", {{52, 9}}, {Card{"Физический урон +0%", false}, std::nullopt, std::nullopt},
         "No level 9 of the room effect 52"},
        {"an unknown effect leaves its card hidden", {{9999, 1}, {53, 1}},
         {std::nullopt, Card{"Магический урон +63%", false}, std::nullopt}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so a message logged by an earlier offer can't satisfy this
        // one.
        Log::Capture log;
        window->SetContent(c.offer, nullptr);
        window->Show();
        Step();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const auto shown = Shown(i);
            // Must be fatal: the lines below dereference both optionals once the shown one has a
            // value.
            ASSERT_EQ(shown.has_value(), c.cards[i].has_value());
            if (shown) {
                EXPECT_EQ(*shown, *c.cards[i]);
            }
        }
        if (c.log) {
            EXPECT_TRUE(log.Contains(c.log));
        }
        window->Close();
    }
}

TEST_F(RewardEffectsWindowTest, OneTapChoosesAndClosesThroughTheCallbackOrTheServer) {
    // The callback round goes first and sends nothing, so the count of one in the server round
    // holds even if the list of sent commands carries over.
    for (bool withCallback : {true, false}) {
        SCOPED_TRACE(withCallback);
        std::vector<int> chosen;
        // The offer puts effect 53 at index 1, the card tapped below. With a null callback the
        // choice goes out as a command instead.
        window->SetContent({{52, 1}, {53, 1}, {54, 1}},
                           withCallback ? std::function<void(int)>([&](int id) { chosen.push_back(id); }) : nullptr);
        window->Show();
        Step();
        ASSERT_TRUE(TapCard(1));
        EXPECT_FALSE(window->IsShown());
        EXPECT_EQ(window->selected, 53);
        const auto sent = Choices();
        if (withCallback) {
            EXPECT_EQ(chosen, std::vector<int>{53});
            EXPECT_TRUE(sent.empty());
        } else {
            EXPECT_TRUE(chosen.empty());
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0]->Effect, 53);
        }
        // The tapped card took the yellow look, the others kept the grey one.
        window->Show();
        // Show runs again without SetContent, so the cards still carry the look the tap left on
        // them.
        EXPECT_FALSE(Shown(0)->yellow);
        EXPECT_TRUE(Shown(1)->yellow);
        EXPECT_FALSE(Shown(2)->yellow);
        window->Close();
    }
}

TEST_F(RewardEffectsWindowTest, AcceptWithoutATapOnlyCloses) {
    // With no callback a choice would be sent to the server, so an empty command list shows that
    // nothing was chosen.
    window->SetContent({{52, 1}}, nullptr);
    window->Show();
    Step();
    ASSERT_TRUE(UI::Driver::Tap(window->View->AcceptButton->GetNode()));
    EXPECT_FALSE(window->IsShown());
    EXPECT_TRUE(Choices().empty());
}

TEST_F(RewardEffectsWindowTest, TheStatisticsTabStepsAsideOnlyOnTheBattleScreen) {
    auto* tab = gui->BattleStatsTabWidget.get();
    for (const char* screen : {"Battle", "Lobby"}) {
        SCOPED_TRACE(screen);
        // Screen is static, so it is set before the window is shown and put back to "Battle" after
        // the loop; otherwise "Lobby" would leak into later tests.
        CanvasController::Screen = screen;
        tab->Show();
        window->SetContent({{52, 1}}, nullptr);
        window->Show();
        // The tab is hidden while the window is open on both screens; they differ in whether Close
        // brings it back.
        EXPECT_FALSE(tab->IsShown());
        window->Close();
        EXPECT_EQ(tab->IsShown(), std::string(screen) == "Battle");
    }
    CanvasController::Screen = "Battle";
}

TEST_F(RewardEffectsWindowTest, ARoomOfferFromTheServerOpensTheWindowInItsOrder) {
    SelectRewardEffectsEvent event;
    // 57 goes in before 52 and must come out first, so Effects has to keep insertion order. A
    // container sorted by key would put 52 on the first card.
    event.Effects[57] = 1;
    event.Effects[52] = 2;
    event.Execute();
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(Shown(0)->label, "Урон холодом +67%");
    EXPECT_EQ(Shown(1)->label, "Физический урон +72%");
    EXPECT_FALSE(Shown(2).has_value());
    ASSERT_TRUE(TapCard(0));
    const auto sent = Choices();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->Effect, 57);
}

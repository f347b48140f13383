// The duel lobby on its sample template and the real lobby events: the
// captions and marks of a lobby, the local player on the first card, the
// bonus offer and its reuse, the opponent's choice, swaps, the countdown
// and the both-ready blink.

#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/widgets/small_behaviours.h"
#include "client/windows/overlayer_window_controller.h"
#include "client/windows/rematch_window_controller.h"
#include "client/windows/reward_effects_window_controller.h"
#include "core/models/character.h"
#include "matchmaking/messages/lobby.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/random/random.h"
#include "tests/support/battle_windows.h"
#include "tests/support/bonus_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Window = Windows::RematchWindowController;
using Offer = Windows::BonusButtons::Offer;

// Fighter derives level and power from these ids, so the local player shows level 7 and power 700,
// and the rival has 9 and 900.
constexpr int Me = 7;
constexpr int Rival = 9;

class RematchWindowTest : public BattleWindowsFixture {
protected:
    void SetUp() override {
        BattleWindowsFixture::SetUp();
        if (HasFatalFailure()) return;
        window = gui->Rematch.get();
        effects = gui->RewardEffectsWindow.get();
        ASSERT_TRUE(window->View);
        view = window->View.Get();
        lobby = App::Manager<Managers::Lobby>();
        lobby->Character = Me;
        // Staff characters get a new offer each time, which would break the tests that expect the
        // same three cards again.
        lobby->Staff = false;
        // Offers are drawn at random. A fixed seed makes each test draw the same ones on every
        // run.
        Random::Shared().Seed(11);
        CanvasController::Screen = "Battle";
    }
    void TearDown() override {
        // The list of blinks is static and outlives the window, so it is cleared here before the
        // next test can see it.
        Windows::OverlayerWindowController::ResetStatics();
        BattleWindowsFixture::TearDown();
    }

    static std::shared_ptr<Models::Character> Fighter(int id, const std::string& name, const std::string& cls, int gender) {
        auto c = std::make_shared<Models::Character>();
        c->ID = id;
        c->Name = name;
        c->CharacterClass = cls;
        c->Gender = gender;
        c->Level = id;
        c->Power = id * 100;
        return c;
    }
    // A lobby between the local player and the rival; `meFirst` puts the
    // local player on the first side.
    static std::shared_ptr<Models::LobbyMatch> Lobby(int round, int reso, bool meFirst = true,
                                                     std::vector<std::int32_t> left = {}) {
        // chars and charItems run in parallel, one entry per side. The rival alone owns an item,
        // prototype 38, so when the sides are exchanged the item lists must be exchanged too.
        // `left` lists effect ids that must not be offered again.
        auto match = std::make_shared<Models::LobbyMatch>();
        auto me = Fighter(Me, "Ann", "10", 0);
        auto rival = Fighter(Rival, "Bob", "11", 1);
        match->chars = meFirst ? std::vector{me, rival} : std::vector{rival, me};
        Models::Property item;
        item.Prototype = 38;
        item.Slot = 101;
        match->charItems = {{}, {item}};
        if (!meFirst) std::swap(match->charItems[0], match->charItems[1]);
        match->round = round;
        match->reso = reso;
        match->timeLeft = 30;
        match->leftEffects = std::move(left);
        return match;
    }
    // The assertion in here ends only this helper. A test goes on after a failed Join.
    void Join(std::shared_ptr<Models::LobbyMatch> match) {
        JoinLobbyEvent(std::move(match), 0).Execute();
        Step(2);
        ASSERT_TRUE(window->IsShown());
    }
    // A missing node gives "<missing>" in place of a null access, so a changed template shows up
    // as a readable mismatch.
    std::string CardText(int card, const char* part) const {
        Scene::Node* node = view->players->Child(card)->Find(std::string("OneMessage/") + part);
        return node ? node->GetComponent<UI::Text>()->text : "<missing>";
    }
    static std::string Marks(UI::Button* button) { return BonusChoice::Marks(button); }
    // Ids of the bonus cards on offer, in card order, so that entry i belongs to TapCard(i). Empty
    // when nothing is offered.
    std::vector<int> Offered() const { return BonusChoice::Offered(*effects); }
    std::string Header() const { return effects->View->header->text; }
    // The index is the round, counted from 0. The result says whether the tap landed, not whether
    // a window opened.
    bool TapMine(int i) { return UI::Driver::Tap(view->roomEffectsButtons[static_cast<std::size_t>(i)]->GetNode()); }
    bool TapTheirs(int i) {
        return UI::Driver::Tap(view->roomEffectsButtonsNotMine[static_cast<std::size_t>(i)]->GetNode());
    }
    bool TapCard(int i) { return UI::Driver::Tap(effects->elements[static_cast<std::size_t>(i)]->root.Get()); }

    Window* window = nullptr;
    Windows::RematchWindowView* view = nullptr;
    Windows::RewardEffectsWindowController* effects = nullptr;
    Managers::Lobby* lobby = nullptr;
};

}  // namespace

TEST_F(RematchWindowTest, ALobbyShowsItsRoundItsMarksAndTheLocalPlayerOnTheFirstCard) {
    struct Case {
        const char* name;
        int round;
        int reso;
        bool meFirst;
        const char* language;
        const char* caption;
        // Round 1 and round 2 marks of each side: true for the won colour.
        bool first1, second1, first2, second2;
    };
    // `reso` keeps one digit per round, and the digit is the side that won: 0 for no result, so
    // both marks keep the losing colour. In the second case the rival is the first side, and the
    // marks follow the sides of the match while the cards still start with the local player.
    const std::vector<Case> cases{
        {"a new lobby", 0, 0, true, "ru", "Первый раунд", false, false, false, false},
        {"the first side won round 1", 1, 1, false, "ru", "Второй раунд", true, false, false, false},
        // Units digit 1: the first side won round 1; tens digit 2: the second side round 2.
        {"reso 21", 2, 21, true, "ru", "Третий раунд", true, false, false, true},
        {"in English", 1, 2, true, "en", "Second round", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before joining, because the round caption is written when the lobby is shown.
        lobby->SetLanguage(c.language);
        Join(Lobby(c.round, c.reso, c.meFirst));
        EXPECT_EQ(view->round->text, c.caption);
        auto colour = [&](bool won) { return won ? view->colorWin : view->colorLose; };
        EXPECT_EQ(view->win1[0]->color, colour(c.first1));
        EXPECT_EQ(view->win2[0]->color, colour(c.second1));
        EXPECT_EQ(view->win1[1]->color, colour(c.first2));
        EXPECT_EQ(view->win2[1]->color, colour(c.second2));
        EXPECT_EQ(CardText(0, "Name"), "Ann");
        EXPECT_EQ(CardText(0, "Power"), "700");
        EXPECT_EQ(CardText(0, "Image/level"), "7");
        EXPECT_EQ(CardText(1, "Name"), "Bob");
        // The local player must be on the first card for either order of sides, so the lookups by
        // id are compared with the card positions.
        EXPECT_EQ(window->FindMe(), view->players->Child(0)->GetComponent<OnePerc>());
        EXPECT_EQ(window->FindOne(Rival), view->players->Child(1)->GetComponent<OnePerc>());
        // The rogue's class caption and the female portrait frame.
        EXPECT_NE(CardText(1, "Class"), CardText(0, "Class"));
        EXPECT_EQ(view->players->Child(1)->Find("OneMessage/Image")->GetComponent<UI::Image>()->sprite, view->avas[1]);
        // The button of the current round is open for a choice on both sides: with round 2 it is
        // the third one.
        EXPECT_EQ(Marks(view->roomEffectsButtons[static_cast<std::size_t>(c.round)].Get()), "plus");
        EXPECT_EQ(Marks(view->roomEffectsButtonsNotMine[static_cast<std::size_t>(c.round)].Get()), "plus");
        // Clearing locks the whole row on both sides, including the current round's button that
        // was just "plus".
        window->ClearAllChose();
        for (auto* row : {&view->roomEffectsButtons, &view->roomEffectsButtonsNotMine})
            for (auto& button : *row) EXPECT_EQ(Marks(button.Get()), "lock");
        // Join asserts that the window is shown, so it is closed here to make the next case prove
        // that it opens again.
        window->Close();
    }
    lobby->SetLanguage("ru");
}

TEST_F(RematchWindowTest, TheRoundsBonusIsOfferedOnceChosenOnceAndNeverAgain) {
    Join(Lobby(0, 0));
    ASSERT_TRUE(TapMine(0));
    const auto first = Offered();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(Header(), DictCorrection::GetStr("hard_battle_header_173"));
    for (int id : first) EXPECT_NE(id, 58);
    // Reopened in the same round: the same three.
    effects->Close();
    ASSERT_TRUE(TapMine(0));
    EXPECT_EQ(Offered(), first);
    // A tap chooses, closes and marks the button.
    UI::Driver::Commands sent;
    ASSERT_TRUE(TapCard(1));
    EXPECT_FALSE(effects->IsShown());
    // The second card was tapped, so the choice is the second id of the offer. It must appear in
    // the command and be kept on the button.
    const int x = first[1];
    // The doubled braces are escapes for the formatter. The command carries the effect id as
    // `state`.
    EXPECT_EQ(sent.Fields("PlayerChoseCommand"), fmt::format(R"({{"state":{},"isTour":false}})", x));
    auto* button = view->roomEffectsButtons[0].Get();
    EXPECT_EQ(Marks(button), "sel");
    EXPECT_EQ(Windows::BonusButtons::ChosenOf(button), x);
    // The round's choice is made: another tap offers nothing.
    ASSERT_TRUE(TapMine(0));
    EXPECT_TRUE(Offered().empty());
    // The next round never offers it again.
    std::set<int> later;
    for (int draw = 0; draw < 12; ++draw) {
        // Forgets the offer kept for the round, so that the tap draws a new one. A kept offer
        // would return the same three ids in all twelve turns.
        window->wasSel.clear();
        // Round 1 with the earlier choice passed as a used effect, which is what has to keep it
        // out of the new offers.
        Join(Lobby(1, 1, true, {x}));
        ASSERT_TRUE(TapMine(1));
        for (int id : Offered()) later.insert(id);
        effects->Close();
    }
    EXPECT_FALSE(later.contains(x));
    // Three ids per draw over twelve draws bring up six different effects. Together with the one
    // already chosen that makes seven. A change to the set of effects on offer changes this count.
    EXPECT_EQ(later.size(), 6u) << "every other effect comes up";
}

// Unlike the normal player, who sees the same three cards on reopening, a staff character gets a
// fresh draw. Two draws may be equal by chance, so the test asks only for more than one different
// offer out of six.
TEST_F(RematchWindowTest, AStaffCharacterGetsANewOfferEachTime) {
    lobby->Staff = true;
    Join(Lobby(0, 0));
    std::set<std::vector<int>> offers;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(TapMine(0));
        offers.insert(Offered());
        effects->Close();
    }
    EXPECT_GT(offers.size(), 1u);
}

TEST_F(RematchWindowTest, OtherRoundsAndTheOpponentsButtonsOnlyShowWhatWasChosen) {
    Join(Lobby(0, 0));
    // Nothing chosen yet: no window.
    ASSERT_TRUE(TapTheirs(0));
    EXPECT_FALSE(effects->IsShown());
    // The match is in round 0, so the local player's button for round 1 has nothing to offer yet.
    ASSERT_TRUE(TapMine(1));
    EXPECT_FALSE(effects->IsShown());
    // The rival's choice arrives as an event and marks the button of the current round on the
    // rival's row.
    PlayerChoseEvent(55, false).Execute();
    EXPECT_EQ(Marks(view->roomEffectsButtonsNotMine[0].Get()), "sel");
    ASSERT_TRUE(TapTheirs(0));
    // The same window now serves as a viewer: one card with the chosen effect, under a different
    // header from the player's own offer.
    EXPECT_EQ(Offered(), std::vector<int>{55});
    EXPECT_EQ(Header(), DictCorrection::GetStr("hard_battle_header_172"));
    UI::Driver::Commands sent;
    ASSERT_TRUE(TapCard(0));
    EXPECT_FALSE(effects->IsShown());
    // Tapping the card of a viewer closes it but must not count as a choice, so no command may go
    // out.
    EXPECT_TRUE(sent.Sent().empty());
}

TEST_F(RematchWindowTest, AChoiceAfterTheLobbyWasDroppedSendsNothing) {
    Join(Lobby(0, 0));
    ASSERT_TRUE(TapMine(0));
    // A new search drops the lobby while the offer is open.
    window->match = nullptr;
    UI::Driver::Commands sent;
    ASSERT_TRUE(TapCard(0));
    EXPECT_FALSE(effects->IsShown());
    EXPECT_FALSE(sent.Contains("PlayerChoseCommand"));
}

TEST_F(RematchWindowTest, ASwapChangesTheSkillOrElseAnItemFromTheFourthSlotOn) {
    Join(Lobby(0, 0));
    auto* card = window->FindOne(Rival);
    ASSERT_NE(card, nullptr);
    // Reads the id that a position shows. Positions count from 0, so index 3 is the fourth one.
    auto numo = [](Scene::Node* container, std::size_t i) { return container->Child(i)->GetComponent<OneNum>()->numo; };
    ASSERT_EQ(numo(card->contItems.Get(), 3), 38);
    // 38 is on no skill position: the items from the fourth slot take it.
    ShowSwapEvent swap;
    swap.charId = Rival;
    swap.from1 = 38;
    swap.to1 = 405;
    swap.itemIco = "icons/sphere";
    swap.Execute();
    EXPECT_EQ(numo(card->contItems.Get(), 3), 405);
    // A skill position showing the swapped ID changes, the items stay.
    card->contSkills->Child(0)->GetComponent<OneNum>()->numo = 405;
    // 405 now stands on skill position 0 and on item position 3. The skill is looked at first and
    // ends the swap, so only the skill becomes 406.
    swap.from1 = 405;
    swap.to1 = 406;
    swap.Execute();
    EXPECT_EQ(numo(card->contSkills.Get(), 0), 406);
    EXPECT_EQ(numo(card->contItems.Get(), 3), 405);
}

TEST_F(RematchWindowTest, TheCountdownReadsMinutesAndSecondsAndStopsAtZero) {
    struct Case {
        float t;
        const char* text;
    };
    // Fractions are cut, not rounded, so 7.9 reads as 7 seconds. Below zero the text stays at
    // 00:00, and minutes take two digits.
    for (const Case& c : std::vector<Case>{{7.9f, "00:07"}, {65, "01:05"}, {600, "10:00"}, {-3, "00:00"}}) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(Windows::RematchWindowView::TimerText(c.t), c.text);
    }
    auto match = Lobby(0, 0);
    // The extra half second leaves room for the steps inside Join. After one more second a little
    // under 64.5 is left, which reads as 01:04.
    match->timeLeft = 65.5f;
    gui->BattleChatPanelWidget->searching = true;
    Join(match);
    Run(1.0f);
    EXPECT_EQ(view->timer->text, "01:04");
    EXPECT_FALSE(gui->BattleChatPanelWidget->searching) << "the search ended a second after the lobby came";
    // Longer than the 64 seconds or so that remain, so the timer passes zero. The value itself
    // goes negative and only the text stops.
    Run(70);
    EXPECT_LT(view->t, 0) << "the countdown runs on";
    EXPECT_EQ(view->timer->text, "00:00");
}

TEST_F(RematchWindowTest, BothReadyOnTheBattleScreenBlinksAndResetsTheCards) {
    for (int round : {0, 1}) {
        SCOPED_TRACE(round);
        // Blinks collects entries across rounds, and the check below wants exactly one, so the
        // list is emptied for each round.
        Windows::OverlayerWindowController::ResetStatics();
        Join(Lobby(round, round == 0 ? 0 : 1));
        // Only the rival is ready at this point. That sets the mark on the rival's card but must
        // not start the blink.
        PlayerReadyEvent(Rival, true).Execute();
        auto* rival = window->FindOne(Rival);
        EXPECT_EQ(rival->state, 1);
        EXPECT_TRUE(rival->states[3]->ActiveSelf()) << "the opponent's ready mark";
        EXPECT_TRUE(Windows::OverlayerWindowController::Blinks.empty());
        UI::Driver::Commands sent;
        // The local player's readiness comes from this tap alone, with no event sent back. It
        // completes the pair, and the blink follows within one step.
        ASSERT_TRUE(UI::Driver::Tap(window->FindMe()->btn->GetNode()));
        EXPECT_TRUE(sent.Contains("PlayerReadyCommand"));
        Step();
        ASSERT_EQ(Windows::OverlayerWindowController::Blinks.size(), 1u);
        EXPECT_EQ(Windows::OverlayerWindowController::Blinks[0].first, "black");
        // The number stored with the blink depends on the round: 6 for the first, 7 for the
        // second.
        EXPECT_EQ(Windows::OverlayerWindowController::Blinks[0].second, round == 0 ? 6.0f : 7.0f);
        // Both cards return to state 0 once the blink is queued, so the next round starts with
        // nobody ready.
        EXPECT_EQ(rival->state, 0);
        EXPECT_EQ(window->FindMe()->state, 0);
        window->Close();
    }
}

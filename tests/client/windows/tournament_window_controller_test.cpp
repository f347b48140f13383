// The tournament bracket on its sample template and the real tournament
// events: the load and its one countdown, the pair updates, the entrant
// panel and the bonus choice, the fight phase and leaving.

#include "client/shell/dict_correction.h"
#include "client/shell/popup_window_controller.h"
#include "client/widgets/small_behaviours.h"
#include "client/widgets/small_records.h"
#include "client/windows/reward_effects_window_controller.h"
#include "client/windows/tournament_window_controller.h"
#include "core/models/character.h"
#include "economy/models/property.h"
#include "matchmaking/messages/tournament.h"
#include "matchmaking/tournament_lobby.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "tests/support/battle_windows.h"
#include "tests/support/bonus_choice.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Window = Windows::TournamentWindowController;

// The local player is entrant 1, so in Bracket() it is index 0 of the entrant lists, a knight, and
// the left side of pair 0. The expectations on cell 0, semifinal 0 and marker AtkQ0 rest on this
// value.
constexpr int Me = 1;

// A key without a definition comes back as the key in angle brackets, so a failed comparison names
// the missing text and no null pointer is read.
std::string Lang(const std::string& key) {
    const auto* lang = App::Definitions()->FindLang(key);
    return lang ? lang->GetText() : "<" + key + ">";
}

// Shared setup for the tests below. They execute tournament events directly, let frames pass with
// Step or Run, then read the result from the window, its view or the captured commands.
class TournamentWindowTest : public BattleWindowsFixture {
protected:
    void SetUp() override {
        BattleWindowsFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would go on to use a gui that may not have been built.
        if (HasFatalFailure()) return;
        window = gui->Tournament.get();
        effects = gui->RewardEffectsWindow.get();
        ASSERT_TRUE(window->View);
        view = window->View.Get();
        lobby = App::Manager<Managers::Lobby>();
        lobby->Character = Me;
        // Differs on purpose from the Level of 3 that Bracket() gives each entrant, so a test can
        // tell which of the two the window took.
        lobby->level = 12;
        lobby->Staff = false;
        // The generator is shared, so each test starts it from the same seed and its draws don't
        // depend on the tests run before.
        Random::Shared().Seed(5);
    }

    // Eight entrants 1 to 8, odd IDs knights; the four quarter-final pairs.
    static std::shared_ptr<Models::TournamentMatch> Bracket() {
        auto match = std::make_shared<Models::TournamentMatch>();
        // The lists filled here run in parallel: entrant ID n sits at index n - 1 of chars,
        // charItems, effects and bots. Each pass must push exactly one entry to each of them.
        for (int id = 1; id <= 8; ++id) {
            auto c = std::make_shared<Models::Character>();
            c->ID = id;
            c->Name = fmt::format("P{}", id);
            // A "Warlock" is shown under the text of create_rogue_name, which is why the
            // expectations for even IDs use the rogue label.
            c->CharacterClass = id % 2 ? "Knight" : "Warlock";
            c->Power = id * 100;
            c->Level = 3;
            match->chars.push_back(c);
            auto item = std::make_shared<Models::Property>();
            item->Prototype = 38;
            item->Slot = 101;
            match->charItems.push_back({item});
            match->effects.push_back({});
            match->bots.push_back(id != Me);
        }
        // The fourth argument is the index of the pair's left cell, not the number of the pair: p
        // = 0 gives entrants 1 and 2 on cells 0 and 1, p = 3 gives 7 and 8 on cells 6 and 7. Both
        // fills start at 1, so no pair is decided.
        for (int p = 0; p < 4; ++p) match->resos.push_back(Pair(2 * p + 1, 2 * p + 2, 0, 2 * p, 1, 1));
        return match;
    }
    // The fills carry the outcome: a side at 0 has lost if the other is above 0, while two zeros
    // leave the pair undecided. The names follow the same "P" plus ID pattern as Bracket(), so an
    // update keeps the names the cells already show.
    static std::shared_ptr<Models::UnoResult> Pair(int who1, int who2, int part, int adds, float fill1, float fill2) {
        auto pair = std::make_shared<Models::UnoResult>();
        pair->who1 = who1;
        pair->who2 = who2;
        pair->part = part;
        pair->adds = adds;
        pair->name1 = fmt::format("P{}", who1);
        pair->name2 = fmt::format("P{}", who2);
        pair->fill1 = fill1;
        pair->fill2 = fill2;
        return pair;
    }
    // Goes through both stages of a load: the join event opens the window in its waiting state,
    // and the second event brings the bracket. A tuu of -1 starts the countdown from the full
    // time, a positive value starts it from that many seconds. The assertion at the end returns
    // only from this helper, not from the calling test.
    void Load(std::shared_ptr<Models::TournamentMatch> match, float tuu = -1) {
        JoinTourEvent(match, 0).Execute();
        Step(2);
        CreateTournamentEvent(std::move(match), true, tuu).Execute();
        Step();
        ASSERT_TRUE(window->IsShown());
    }

    // What a cell shows, in one line.
    std::string Cell(const std::vector<Scene::Ref<OBlock>>& column, int i) const {
        OBlock* cell = column[static_cast<std::size_t>(i)].Get();
        auto on = [cell](const char* part) { return cell->GetNode()->Find(part)->ActiveSelf(); };
        auto text = [cell](const char* part) { return cell->GetNode()->Find(part)->GetComponent<UI::Text>()->text; };
        const auto* background = cell->GetNode()->GetComponent<UI::Image>()->sprite.get();
        // Sprites are compared by identity with the two the view holds; any other background, a
        // missing one included, reads as "normal".
        std::string look = background == view->win.get() ? "win" : background == view->dead.get() ? "dead" : "normal";
        // A cell whose "unknown" part is on leaves out power and class, so its line ends in a
        // space after the fill. The expected strings need that trailing space.
        return fmt::format("{} #{} {}{}{}{} fill={} {}", text("nm"), cell->charID, on("unknown") ? "?" : "",
                           on("chest") ? "chest " : "", on("dead") ? "dead " : "", look,
                           cell->GetNode()->Find("fill")->GetComponent<UI::Image>()->fillAmount,
                           on("unknown") ? "" : text("pwrtxt") + " " + text("type"));
    }
    UnoAttack* Marker(const char* name) const { return view->rootAtk->Find(name)->GetComponent<UnoAttack>(); }
    static std::string Marks(UI::Button* button) { return BonusChoice::Marks(button); }
    std::vector<int> Offered() const { return BonusChoice::Offered(*effects); }
    // Takes a cell index, so TapCell(2) opens entrant P3. The result tells whether the tap was
    // delivered, and the tests assert it before they read the panel.
    bool TapCell(int i) { return UI::Driver::Tap(view->quarterFinals[static_cast<std::size_t>(i)]->GetNode()); }
    bool TapSlot(int i) {
        return UI::Driver::Tap(view->roomEffectsButtonsNotMine[static_cast<std::size_t>(i)]->GetNode());
    }

    // These four are borrowed pointers, set anew in SetUp; the fixture never frees them.
    Window* window = nullptr;
    Windows::TournamentWindowView* view = nullptr;
    Windows::RewardEffectsWindowController* effects = nullptr;
    Managers::Lobby* lobby = nullptr;
};

}  // namespace

TEST_F(TournamentWindowTest, ALoadFillsTheEightCellsAndCountsDownFromTheFullTime) {
    // Executed without Load() so that the state between the two events can be checked: the window
    // is open with lodo on, and the cells are still blank although the event already carries a
    // bracket.
    JoinTourEvent(Bracket(), 0).Execute();
    Step(2);
    ASSERT_TRUE(window->IsShown());
    EXPECT_TRUE(view->lodo->ActiveSelf());
    EXPECT_EQ(Cell(view->quarterFinals, 0), " #0 ?normal fill=0 ");
    EXPECT_TRUE(view->connections->Find("com_q0")->ActiveSelf());
    EXPECT_FALSE(view->connections->Find("arrow_final")->ActiveSelf());

    CreateTournamentEvent(Bracket(), true, -1).Execute();
    Step();
    EXPECT_FALSE(view->lodo->ActiveSelf());
    const std::string knight = Lang("create_warrior_name");
    const std::string rogue = Lang("create_rogue_name");
    EXPECT_EQ(Cell(view->quarterFinals, 0), fmt::format("P1 #1 normal fill=0 100 {}", knight));
    EXPECT_EQ(Cell(view->quarterFinals, 7), fmt::format("P8 #8 normal fill=0 800 {}", rogue));
    // The winner of pair 0 moves to semifinal 0, so the chest marks that cell for entrant 1.
    // Semifinal 2 can't be its next cell and stays plain.
    EXPECT_EQ(Cell(view->semifinals, 0), " #0 ?chest normal fill=0 ") << "the local player's next cell";
    EXPECT_EQ(Cell(view->semifinals, 2), " #0 ?normal fill=0 ");
    // The local player's name takes colorWin from the start, before any fight is decided; it sets
    // the player apart and is not a result.
    EXPECT_EQ(view->quarterFinals[0]->GetNode()->Find("nm")->GetComponent<UI::Text>()->color, view->colorWin);
    EXPECT_EQ(view->quarterFinals[1]->GetNode()->Find("nm")->GetComponent<UI::Text>()->color, Scene::Color::White());
    EXPECT_EQ(window->match->chars[0]->Level, 12) << "the local entrant shows the local level";
    EXPECT_EQ(view->partName->text, Lang("tournament_header_8"));
    // The round's markers stand still with the static sprite.
    auto* marker = Marker("AtkQ0");
    EXPECT_TRUE(marker->GetNode()->ActiveSelf());
    EXPECT_TRUE(marker->line->ActiveSelf());
    EXPECT_FALSE(marker->GetNode()->GetComponent<CDAnimate>()->Enabled());
    EXPECT_EQ(marker->GetNode()->GetComponent<UI::Image>()->overrideSprite, view->atkAnim);
    EXPECT_FALSE(Marker("AtkS0")->GetNode()->ActiveSelf());
    // The countdown from 20 with its ring.
    EXPECT_EQ(view->nextRound->text, "19");
    Run(5);
    EXPECT_EQ(view->nextRound->text, "14");
    auto* ring = view->roundTimer->Child(0)->GetComponent<UI::Image>();
    EXPECT_NEAR(ring->fillAmount, window->t / Managers::TournamentLobby::maxTime, 0.01f);
    EXPECT_TRUE(window->can);
}

TEST_F(TournamentWindowTest, ASecondLoadRestartsTheOneCountdown) {
    Load(Bracket());
    Run(2);
    CreateTournamentEvent(Bracket(), false, 12).Execute();
    Run(5);
    // The second load sets 12 and five seconds pass, leaving 7. If the routine of the first load
    // were still running too, time would be taken off twice and about 2 would be left.
    EXPECT_NEAR(window->t, 7, 0.1f) << "one routine counts at the normal rate";
}

TEST_F(TournamentWindowTest, LeavingIsRefusedInTheLastSecondsBeforeARound) {
    auto* popup = gui->PopupWindow.get();
    Load(Bracket(), 3);
    Run(1.6f);
    // 3 - 1.6 leaves about 1.4 seconds, which is already inside the span where leaving is refused.
    EXPECT_FALSE(window->can);
    // Records from here to the end of the test, so the same object first shows that the refused
    // attempt sent nothing and later holds the command of the accepted one.
    UI::Driver::Commands sent;
    ASSERT_TRUE(UI::Driver::Tap(view->leave->GetNode()));
    ASSERT_TRUE(popup->IsShown());
    EXPECT_EQ(popup->View->message->text, Lang("window_tournament_exit"));
    ASSERT_TRUE(UI::Driver::Tap(popup->View->yes->GetNode()));
    EXPECT_FALSE(popup->IsShown());
    EXPECT_TRUE(window->IsShown());
    EXPECT_FALSE(sent.Contains("LeaveTournamentCommand"));
    // With time to spare "Да" leaves.
    Load(Bracket());
    ASSERT_TRUE(UI::Driver::Tap(view->leave->GetNode()));
    ASSERT_TRUE(UI::Driver::Tap(popup->View->yes->GetNode()));
    EXPECT_EQ(sent.Fields("LeaveTournamentCommand"), R"({"toWhom":0})");
    EXPECT_FALSE(popup->IsShown());
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(window->match, nullptr);
    // Without a tournament the bonus button opens nothing.
    window->Show();
    // Leaving has cleared the match, so the button is pressed on an open window with no bracket
    // behind it. The tap itself must land; only the panel stays shut.
    ASSERT_TRUE(UI::Driver::Tap(view->choseBonus->GetNode()));
    EXPECT_FALSE(view->round->ActiveSelf());
}

TEST_F(TournamentWindowTest, PairUpdatesMarkWinnersLosersAndTheLocalPlayersNextCell) {
    struct Case {
        const char* name;
        std::shared_ptr<Models::UnoResult> pair;
        std::vector<std::string> quarter;  // cells 0 and 1
        std::string semi;                  // cell 0
        // True only when entrant 1 reaches the semifinal: the chest then moves one column on, to
        // final cell 0.
        bool chestOnFinal;
        bool markerShown;
        // Null skips the log check; it doesn't claim that nothing was logged.
        const char* log;
    };
    const std::string knight = Lang("create_warrior_name");
    const std::string rogue = Lang("create_rogue_name");
    const std::string p1 = fmt::format("P1 #1 normal fill=0.5 100 {}", knight);
    const std::string p2 = fmt::format("P2 #2 normal fill=0.25 200 {}", rogue);
    const std::string waiting = " #0 ?chest normal fill=0 ";
    // A pair needs the cells adds and adds + 1, so adds = 7 would reach past the eighth cell and
    // must change nothing. In the decided cases the winner's own cell drops to fill=0 as well,
    // although its side of the pair still holds 0.5, and its name, power and class appear in
    // semifinal 0.
    const std::vector<Case> cases{
        {"a pair past the column is ignored", Pair(1, 2, 0, 7, 0.5f, 0),
         {fmt::format("P1 #1 normal fill=0 100 {}", knight), fmt::format("P2 #2 normal fill=0 200 {}", rogue)},
         waiting, false, true, "Tournament: no cells 7 of part 0"},
        {"a fight running changes names and fills", Pair(1, 2, 0, 0, 0.5f, 0.25f), {p1, p2}, waiting, false, true,
         nullptr},
        {"both beaten is open", Pair(1, 2, 0, 0, 0, 0),
         {fmt::format("P1 #1 normal fill=0 100 {}", knight), fmt::format("P2 #2 normal fill=0 200 {}", rogue)},
         waiting, false, true, nullptr},
        {"the local player wins pair 0", Pair(1, 2, 0, 0, 0.5f, 0),
         {fmt::format("P1 #1 win fill=0 100 {}", knight), fmt::format("P2 #2 dead dead fill=0 200 {}", rogue)},
         fmt::format("P1 #1 normal fill=0 100 {}", knight), true, false, nullptr},
        {"the other side wins", Pair(1, 2, 0, 0, 0, 0.5f),
         {fmt::format("P1 #1 dead dead fill=0 100 {}", knight), fmt::format("P2 #2 win fill=0 200 {}", rogue)},
         fmt::format("P2 #2 normal fill=0 200 {}", rogue), false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh bracket for each case, so a winner or a hidden marker from the case before can't
        // carry over.
        Load(Bracket());
        // Created after the load, so the message looked for comes from the pair update alone.
        Log::Capture log;
        TournamentSimpleEvent(c.pair).Execute();
        EXPECT_EQ(Cell(view->quarterFinals, 0), c.quarter[0]);
        EXPECT_EQ(Cell(view->quarterFinals, 1), c.quarter[1]);
        EXPECT_EQ(Cell(view->semifinals, 0), c.semi);
        EXPECT_EQ(view->final[0]->GetNode()->Find("chest")->ActiveSelf(), c.chestOnFinal);
        EXPECT_EQ(Marker("AtkQ0")->GetNode()->ActiveSelf(), c.markerShown);
        if (c.log) {
            EXPECT_TRUE(log.Contains(c.log));
        }
    }
}

TEST_F(TournamentWindowTest, TheEntrantPanelOffersTheLocalPlayerItsRoundsBonusAndShowsOthersTheirChoices) {
    auto match = Bracket();
    // Index 2 is entrant P3, the cell tapped first below.
    match->effects[2] = {53};
    Load(match);
    // Another entrant first: its own choice, no "plus".
    ASSERT_TRUE(TapCell(2));
    ASSERT_TRUE(view->round->ActiveSelf());
    EXPECT_EQ(view->round->Find("Card/OneMessage/Name")->GetComponent<UI::Text>()->text, "P3");
    EXPECT_TRUE(view->roomEffectsButtonsNotMine[0]->GetNode()->Find("sel")->ActiveSelf());
    EXPECT_EQ(Marks(view->roomEffectsButtonsNotMine[1].Get()), "lock");
    ASSERT_TRUE(TapSlot(0));
    EXPECT_EQ(Offered(), std::vector<int>{53});
    effects->Close();
    // The own cell: "plus" on round 1 and the choice.
    ASSERT_TRUE(TapCell(0));
    EXPECT_EQ(view->round->Find("Card/OneMessage/Name")->GetComponent<UI::Text>()->text, "P1");
    EXPECT_EQ(Marks(view->roomEffectsButtonsNotMine[0].Get()), "plus");
    // The panel reuses the same slot buttons for each entrant, so the 53 shown for P3 has to be
    // cleared when the own cell opens.
    EXPECT_EQ(Windows::BonusButtons::ChosenOf(view->roomEffectsButtonsNotMine[0].Get()), 0)
        << "the other entrant's choice is gone";
    ASSERT_TRUE(TapSlot(0));
    // Copied before the tap, because the choice to be sent is compared with it afterwards. The
    // size check that follows also guards the reads of offer[2].
    const auto offer = Offered();
    ASSERT_EQ(offer.size(), 3u);
    EXPECT_EQ(effects->View->header->text, DictCorrection::GetStr("hard_battle_header_173"));
    UI::Driver::Commands sent;
    ASSERT_TRUE(UI::Driver::Tap(effects->elements[2]->root.Get()));
    // The doubled braces are fmt escapes for single ones: an offer[2] of 53 would give
    // {"state":53,"isTour":true}.
    EXPECT_EQ(sent.Fields("PlayerChoseCommand"), fmt::format(R"({{"state":{},"isTour":true}})", offer[2]));
    EXPECT_FALSE(view->round->ActiveSelf());
    // These are the window's own buttons, a different set from the panel's. They show the choice
    // as soon as it is sent, before the confirming event below.
    EXPECT_EQ(Marks(view->roomEffectsButtons[0].Get()), "sel");
    EXPECT_EQ(Windows::BonusButtons::ChosenOf(view->roomEffectsButtons[0].Get()), offer[2]);
    // The server confirms; the panel shows it and offers nothing more.
    CorrectChoseEvent(Me, {offer[2]}).Execute();
    EXPECT_EQ(window->match->effects[0], std::vector<int>{offer[2]});
    ASSERT_TRUE(UI::Driver::Tap(view->choseBonus->GetNode()));
    ASSERT_TRUE(TapSlot(0));
    EXPECT_TRUE(Offered().empty());
    // A character outside the bracket changes nothing.
    CorrectChoseEvent(99, {52}).Execute();
    // A ninth entry would put effects out of step with chars, which is matched by index.
    EXPECT_EQ(window->match->effects.size(), 8u);
}

TEST_F(TournamentWindowTest, TheFightPhaseAllowsLeavingOnceBeatenOrAfterTenSeconds) {
    for (bool beaten : {false, true}) {
        SCOPED_TRACE(beaten);
        auto match = Bracket();
        // With fill1 at 0 and fill2 still at 1, entrant 1 has already lost pair 0 when the bracket
        // loads. Bracket() builds new objects on each pass, so the change doesn't reach the other
        // one.
        if (beaten) match->resos[0]->fill1 = 0;
        Load(match);
        Run(0.2f);
        TickingTourEvent(15).Execute();
        Step();
        EXPECT_EQ(window->can, beaten);
        EXPECT_TRUE(view->timerAtk->ActiveSelf());
        EXPECT_FALSE(view->roundTimer->ActiveSelf());
        if (!beaten) {
            EXPECT_TRUE(Marker("AtkQ0")->GetNode()->GetComponent<CDAnimate>()->Enabled());
        }
        Run(0.5f);
        // The unbeaten player gets lodo again within half a second of the fight phase; a beaten
        // one keeps a clear view of the bracket.
        EXPECT_EQ(view->lodo->ActiveSelf(), !beaten);
        Run(9);
        // About 9.5 seconds after the event, just short of the ten; the 0.6 seconds that follow
        // cross that limit and unlock leaving for both passes.
        EXPECT_EQ(window->can, beaten);
        Run(0.6f);
        EXPECT_TRUE(window->can);
        EXPECT_TRUE(window->intick);
        Run(2.5f);
        EXPECT_EQ(window->IsShown(), beaten) << "closed 12.5 s after the event unless beaten";
        Run(3);
        // About 15.6 seconds have passed, more than the 15 given to the event, so the phase is
        // over whether or not the window was closed on the way.
        EXPECT_FALSE(window->intick);
        window->ForceClose();
    }
}

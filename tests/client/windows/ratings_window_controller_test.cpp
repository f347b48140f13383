// The ratings window and the rating change window on the sample templates
// and game data: the rows each board keeps, the player's own row and its
// reward, the time left, the take button and its claim, and the climb
// animation with its tap-outside close.

#include "client/shell/lobby.h"
#include "client/shell/one_char_select.h"
#include "client/widgets/achievement_level_widget_controller.h"
#include "client/widgets/character_widget_controller.h"
#include "client/windows/ratings_window_controller.h"
#include "client/windows/stats_anim_window_controller.h"
#include "economy/messages/ratings.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/scene/input.h"
#include "tests/support/battle_windows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The local player's id. Board gives the other places ids from 101 up, so no other entry can be
// taken for the player, and the player's entry is named "P7".
constexpr int Me = 7;

class RatingsWindowTest : public BattleWindowsFixture {
protected:
    // The base fixture builds the gui that the lines below read. A fatal failure there ends only
    // the base call, so it is checked by hand before going on.
    void SetUp() override {
        BattleWindowsFixture::SetUp();
        if (HasFatalFailure()) return;
        lobby = App::Manager<Managers::Lobby>();
        lobby->Character = Me;
        window = gui->RatingsWindow.get();
        view = window->View.Get();
        ASSERT_NE(view, nullptr);
        window->Show();
        auto* daily = App::Definitions()->RatingRewards.Get(2);
        ASSERT_NE(daily, nullptr);
        // A copy of reward definition 2, because one test overwrites its ranges and amounts
        // through the shared definitions. TearDown writes the copy back so that the change does
        // not reach later tests.
        savedDaily = *daily;
    }
    void TearDown() override {
        if (auto* daily = App::Definitions()->RatingRewards.Get(2)) *daily = savedDaily;
        BattleWindowsFixture::TearDown();
    }

    static Windows::Score Entry(int id, int value, int delta = 0) {
        Windows::Score s;
        s.ID = id;
        s.Name = "P" + std::to_string(id);
        s.Value = value;
        s.Delta = delta;
        return s;
    }
    // A board of `count` places with the player at `mine` (0: absent), the
    // places added from the last to the first.
    static Sys::Dictionary<int, Windows::Score> Board(int count, int mine, int delta = 0) {
        // Place p gets a value of 1000 - p, so place 1 leads with 999. A `mine` of 0 matches no
        // place, since the loop ends at 1. Only the player's entry gets `delta`.
        Sys::Dictionary<int, Windows::Score> board;
        // Adding downwards makes the insertion order the reverse of what Rows expects. The rows
        // can then come out right only if the window orders them by place.
        for (int place = count; place >= 1; --place)
            board.Add(place, Entry(place == mine ? Me : 100 + place, 1000 - place, place == mine ? delta : 0));
        return board;
    }
    // The places of the rows of a board, top to bottom.
    std::vector<std::string> Rows(int table) const {
        // Turns a board into short marks that can be compared as a list: the place text, or
        // "crown1" to "crown3" when one of those objects is active, with "*" added for the
        // player's row. Place 37 of the player reads "37*", and a first place reads "crown1*".
        std::vector<std::string> out;
        auto* parent = view->tables[table].Parent.Get();
        for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
            auto* row = parent->Child(i);
            // Inactive children are not on show, so they must not count as rows.
            if (!row->ActiveSelf()) continue;
            std::string mark = row->Find("Image/Place")->ActiveSelf() ? row->Find("Image/Place")->GetComponent<UI::Text>()->text
                                                                     : "";
            for (int crown = 1; crown <= 3; ++crown)
                if (row->Find(("Image/Place" + std::to_string(crown)).c_str())->ActiveSelf()) mark = "crown" + std::to_string(crown);
            // The player's row is known by having a Diff node, whether or not that node is active.
            // A row with no change of place is therefore still marked.
            if (row->Find("Image/Name/Diff")) mark += "*";
            out.push_back(mark);
        }
        return out;
    }
    // Finds the player's row by the same Diff node that Rows uses for its "*". Gives null when no
    // active row has one, so callers must check before using it.
    Scene::Node* OwnRow(int table) const {
        auto* parent = view->tables[table].Parent.Get();
        for (std::size_t i = 0; i < parent->ChildCount(); ++i)
            if (parent->Child(i)->ActiveSelf() && parent->Child(i)->Find("Image/Name/Diff")) return parent->Child(i);
        return nullptr;
    }
    // Hands the data straight to the window's handler, with no server in between, and runs two
    // steps before the caller reads the view. The parameter is a copy, so a test keeps its own
    // data.
    void Answer(Windows::RatingsHolder data) {
        window->ResponceHandler(std::move(data));
        Step(2);
    }

    Managers::Lobby* lobby = nullptr;
    Windows::RatingsWindowController* window = nullptr;
    Windows::RatingsWindowView* view = nullptr;
    Definitions::RatingReward savedDaily;
};

}  // namespace

// A board has at most ten rows. A player within the top ten appears in the normal run; a player
// below it takes the tenth row, after places 1 to 9. Places 10 and 11 test both sides of that
// border: at 11 the row for place 10 gives way to "11*".
TEST_F(RatingsWindowTest, EachBoardKeepsItsTopPlacesAndThePlayersOwnRowInPlaceOrder) {
    struct Case {
        const char* name;
        int count, mine;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases{
        {"place 37", 40, 37, {"crown1", "crown2", "crown3", "4", "5", "6", "7", "8", "9", "37*"}},
        {"place 10", 40, 10, {"crown1", "crown2", "crown3", "4", "5", "6", "7", "8", "9", "10*"}},
        {"place 11", 40, 11, {"crown1", "crown2", "crown3", "4", "5", "6", "7", "8", "9", "11*"}},
        {"places 1 to 11 as numbers, the player first", 11, 1, {"crown1*", "crown2", "crown3", "4", "5", "6", "7", "8", "9", "10"}},
        {"a board without the player: its top ten", 30, 0, {"crown1", "crown2", "crown3", "4", "5", "6", "7", "8", "9", "10"}},
    };
    // The cases share one window, and the lists must match exactly. Each answer therefore has to
    // replace the rows of the one before, and a leftover row would fail the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Windows::RatingsHolder data;
        data.TopWins = Board(c.count, c.mine);
        // The second board is filled by the same answer but has its own count and player place.
        // With five places it shows all five and is not padded to ten.
        data.TopStrength = Board(5, 2);
        Answer(data);
        EXPECT_EQ(Rows(0), c.rows);
        EXPECT_EQ(Rows(1), (std::vector<std::string>{"crown1", "crown2*", "crown3", "4", "5"}));
        // Without the player there is no place to reward, so the amount falls back to "0" and the
        // line about a better place is hidden.
        if (c.mine == 0) {
            EXPECT_EQ(view->tables[0].CoinsText->text, "0");
            EXPECT_FALSE(view->tables[0].DescrText->GetNode()->ActiveSelf());
        }
    }
}

// The player's place selects a range, the range's RatingReward selects the first or second reward,
// and Amount acts as a percentage of it. Place 6 lies in 4 to 10, which gives 50% of 300, or 150.
// Place 2 lies in 1 to 3, which gives 100% of 7.
TEST_F(RatingsWindowTest, ThePlayersRowShowsTheRewardOfItsPlaceAndItsChange) {
    auto* daily = App::Definitions()->RatingRewards.Get(2);
    daily->Ranges.clear();
    Definitions::RatingRange top;
    top.MinPlace = 1, top.MaxPlace = 3, top.RatingReward = 1, top.Amount = 100;
    Definitions::RatingRange middle;
    middle.MinPlace = 4, middle.MaxPlace = 10, middle.RatingReward = 2, middle.Amount = 50;
    daily->Ranges = {top, middle};
    daily->FirstAmount = 7, daily->FirstReward = 89;
    daily->SecondAmount = 300, daily->SecondReward = 91;
    // Set here so that the expected text does not depend on the template. {0} receives the place
    // where the reward grows: for place 6 it is 3, the last place of the better range. Place 2 is
    // already in the best range, so its line is hidden.
    view->DescFormat = "Награда вырастет на <color=#fff>{0}</color> месте!";
    struct Case {
        int place, delta;
        const char* coins;
        const char* sprite;
        const char* description;  // null: hidden
        bool green, red;
    };
    // The sign of delta picks the arrow: above zero is green, below zero is red, and zero shows
    // neither. The two cases at place 6 differ only in delta, so the reward must stay the same.
    for (const Case& c : std::vector<Case>{
             {6, 0, "150", "Icons/Currencies/Crystal", "3", false, false},
             {6, -3, "150", "Icons/Currencies/Crystal", "3", false, true},
             {2, 4, "7", "Icons/Currencies/Gold", nullptr, true, false},
         }) {
        SCOPED_TRACE(c.place);
        Windows::RatingsHolder data;
        data.TopWins = Board(20, c.place, c.delta);
        Answer(data);
        auto& table = view->tables[0];
        EXPECT_EQ(table.CoinsText->text, c.coins);
        // The icon has no field in the view, so it is reached as the sibling named "Icon" of the
        // amount text.
        EXPECT_EQ(table.CoinsText->GetNode()->Parent()->Find("Icon")->GetComponent<UI::Image>()->sprite->name, c.sprite);
        EXPECT_EQ(table.DescrText->GetNode()->ActiveSelf(), c.description != nullptr);
        if (c.description) {
            EXPECT_EQ(table.DescrText->text, std::string("Награда вырастет на <color=#fff>") + c.description + "</color> месте!");
        }
        auto* row = OwnRow(0);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Find("Image/Name/Diff/Green")->ActiveSelf(), c.green);
        EXPECT_EQ(row->Find("Image/Name/Diff/Red")->ActiveSelf(), c.red);
        // The red arrow already says that the place got worse, so a delta of -3 is written as "3"
        // without its sign.
        if (c.red) {
            EXPECT_EQ(row->Find("Image/Name/Diff/Red/Value")->GetComponent<UI::Text>()->text, "3");
        }
        EXPECT_EQ(row->Find("Image/Name/Name")->GetComponent<UI::Text>()->text, "P7");
    }
}

// From one full day on, only whole days are shown and the rest is dropped: 90061 seconds is 86400
// + 3661, so one day. Below a day it is a clock: 3599 seconds is 00:59:59. Exactly 3 * 86400
// seconds still counts as three days.
TEST_F(RatingsWindowTest, TheTimeLeftShowsDaysOrAClock) {
    struct Case {
        float seconds;
        const char* language;
        const char* shown;
    };
    for (const Case& c : std::vector<Case>{{90061, "ru", "1 день"},
                                           {90061, "en", "1 day"},
                                           {3599, "ru", "00:59:59"},
                                           {21 * 86400 + 5, "ru", "21 дней"},
                                           {3 * 86400, "ru", "3 дня"}}) {
        SCOPED_TRACE(c.shown);
        // The language has to be set before the answer, because the text checked below is made
        // from that answer.
        lobby->SetLanguage(c.language);
        Windows::RatingsHolder data;
        // The seconds in the table are whole numbers small enough for a float to hold exactly, so
        // the cast loses nothing.
        data.TopWinsTime = static_cast<int>(c.seconds);
        Answer(data);
        EXPECT_EQ(view->tables[0].TimeText->text, c.shown);
    }
    // The last case is already Russian, but this keeps the language right for the next test even
    // if the table is reordered.
    lobby->SetLanguage("ru");
}

TEST_F(RatingsWindowTest, AClaimedRewardIsAnnouncedOnceAndNeverOfferedAgain) {
    auto* card = gui->CharacterWidget.get();
    Windows::RewardItem reward;
    reward.id = 5, reward.amount = 50, reward.prototype = 91, reward.source = "wins";
    card->savedItems = {reward};
    // ForRatingsWindow also returns entries for boards without a reward, so this loop sets up both
    // the button of the "wins" board and the empty state of the other one.
    for (const auto& item : card->ForRatingsWindow(card->savedItems)) window->SetReward(item);
    auto& daily = view->tables[0];
    auto& strength = view->tables[1];
    // id -1 for the boards without a reward: no button, the no-reward object.
    EXPECT_FALSE(strength.take->GetNode()->ActiveSelf());
    EXPECT_TRUE(strength.Parent->Parent()->Child(1)->ActiveSelf());
    ASSERT_TRUE(daily.take->GetNode()->ActiveSelf());
    EXPECT_FALSE(daily.Parent->Parent()->Child(1)->ActiveSelf());
    EXPECT_EQ(daily.rewardAmnt->text, "50");
    EXPECT_EQ(daily.rewardImg->sprite->name, "Icons/Currencies/Crystal");

    ASSERT_TRUE(UI::Driver::Tap(daily.take->GetNode()));
    // The reward pop-up is queued in the achievement widget.
    bool announced = false;
    // The pop-up waits in a queue, so the moment it appears is not fixed. The loop looks for its
    // text after each step and gives up after 150.
    for (int i = 0; i < 150 && !announced; ++i) {
        Step(1);
        announced = UI::Driver::Dump(gui->AchievementLevel->ViewNode()).find("text=\"Получено\"") != std::string::npos;
    }
    EXPECT_TRUE(announced);
    const auto claims = SentOf<RatingRewardCommand>();
    ASSERT_EQ(claims.size(), 1u);
    ASSERT_NE(claims[0]->item, nullptr);
    EXPECT_EQ(claims[0]->item->id, 5);
    // The button goes away on the tap itself. No answer from the server has been played in this
    // test.
    EXPECT_FALSE(daily.take->GetNode()->ActiveSelf());

    // A refresh before the server recorded the claim still lists it.
    for (const auto& item : card->ForRatingsWindow(card->savedItems)) window->SetReward(item);
    // savedItems still holds the reward with id 5, so the window has to remember the claim by
    // itself to keep the button hidden.
    EXPECT_FALSE(daily.take->GetNode()->ActiveSelf());
    // These calls go past the hidden buttons. "wins" is already claimed and "strength" had no
    // reward, so neither may send a command. The first claim was taken out by the earlier SentOf
    // call, which is why the list is expected to be empty.
    window->TakeReward("wins");
    window->TakeReward("strength");
    EXPECT_TRUE(SentOf<RatingRewardCommand>().empty());
}

namespace {

// Builds on the ratings fixture for its gui and lobby setup, and starts each test with the climb
// window closed and no known place.
class StatsAnimWindowTest : public RatingsWindowTest {
protected:
    void SetUp() override {
        RatingsWindowTest::SetUp();
        if (HasFatalFailure()) return;
        anim = gui->StatsAnimWindow.get();
        animView = anim->View.Get();
        ASSERT_NE(animView, nullptr);
        // The tests index the cards directly and send slices of up to six entries, so the template
        // must have exactly six.
        ASSERT_EQ(animView->places.size(), 6u);
        anim->ForceClose();
        // This large number stands for "no place known yet". Any place a test sends is better than
        // it, so the first real slice opens the window.
        anim->lastPlace = 1000000;
        anim->lastAdd = 1;
    }
    // The slice the server sends: the player at `place` and `count` below it.
    void Slice(int place, int count, bool real, bool leader = true) {
        // Builds the event by hand and executes it directly. The first entry is the player, and
        // power falls by one per place. With `real` false the place is recorded but the window
        // stays closed, which the tests use to set a starting place.
        AskForRatingsEvent event;
        for (int i = 0; i < count; ++i) {
            auto entry = std::make_shared<CompactEquip>();
            entry->place = place + i;
            entry->name = i == 0 ? "arno" : "n" + std::to_string(i);
            entry->power = 900 - i;
            entry->level = 5;
            entry->Class = 10;
            event.equips.push_back(entry);
        }
        // When `leader` is false, both leader records stay null, which is the case where the
        // window must not open.
        if (leader) {
            event.leaderChar = std::make_shared<Models::Character>();
            event.leaderChar->Name = "Boss";
            event.leaderChar->Level = 30;
            event.leaderEquip = std::make_shared<CompactEquip>();
            event.leaderEquip->place = 1;
            event.leaderEquip->name = "boss";
            event.leaderEquip->power = 2000;
        }
        event.real = real;
        event.Execute();
        Step(1);
    }
    int ActiveCards() const {
        int n = 0;
        for (auto& card : animView->places) n += card->GetNode()->ActiveSelf() ? 1 : 0;
        return n;
    }

    Windows::StatsAnimWindowController* anim = nullptr;
    Windows::StatsAnimWindowView* animView = nullptr;
};

}  // namespace

TEST_F(StatsAnimWindowTest, AClimbShowsTheGainWhileTheNeighboursCycleThenShakes) {
    Slice(25, 6, false);
    EXPECT_EQ(anim->lastPlace, 25);
    EXPECT_FALSE(anim->IsShown());
    // The earlier slice recorded place 25, so this one is a climb of 25 - 20 = 5 places.
    Slice(20, 6, true);
    ASSERT_TRUE(anim->IsShown());
    EXPECT_EQ(animView->whiteChar->delta->text, "5");
    EXPECT_EQ(animView->whiteChar->place->text, "20");
    EXPECT_EQ(animView->leaderChar->charName->text, "Boss");
    EXPECT_EQ(animView->places[1]->place->text, "21");
    // The player's card climbs from the low point; the neighbours scroll
    // down and the lowest goes back to the top.
    const float low = animView->lo->Position().y;
    // Neighbours move downwards, so a later height above this start can only mean that the card
    // went round to the top.
    const float firstStart = animView->places[0]->GetNode()->Position().y;
    Step(10);
    EXPECT_GT(animView->whiteChar->GetNode()->Position().y, low);
    EXPECT_LT(animView->places[1]->GetNode()->Position().y, animView->poses[1].y);
    bool cycled = false;
    for (int i = 0; i < 18 && !cycled; ++i) {
        Step(1);
        cycled = animView->places[0]->GetNode()->Position().y > firstStart;
    }
    EXPECT_TRUE(cycled);
    // After the climb (1 s) the window shakes away from its place, and stops.
    const float home = anim->ViewNode()->Position().y;
    Step(25);
    bool shook = false;
    // The window swings around its place, so one sample could find it at home. Several steps are
    // checked, and one sample away from home is enough.
    for (int i = 0; i < 20 && !shook; ++i) {
        Step(1);
        shook = anim->ViewNode()->Position().y != home;
    }
    EXPECT_TRUE(shook);
    // Exact equality is meant: the climb ends on the high point itself.
    EXPECT_EQ(animView->whiteChar->GetNode()->Position().y, animView->high->Position().y);
}

TEST_F(StatsAnimWindowTest, OnlyABetterPlaceShowsTheWindow) {
    struct Case {
        const char* name;
        int before;  // 0: no place known yet
        int after;
        bool shown;
        const char* gain;
    };
    // With no place known, the plain difference would be 1000000 - 40 = 999960, but the card shows
    // "99". A known climb from 140 to 40 keeps its true gain of 100, so that value must not be cut
    // to 99.
    for (const Case& c : std::vector<Case>{{"the same place", 20, 20, false, nullptr},
                                           {"from no place to 40", 0, 40, true, "99"},
                                           {"a gain of exactly 100", 140, 40, true, "100"}}) {
        SCOPED_TRACE(c.name);
        anim->ForceClose();
        // The window keeps the last place between cases, so without this reset a case would be
        // measured against the result of the one before.
        anim->lastPlace = 1000000;
        if (c.before) Slice(c.before, 6, false);
        Slice(c.after, 6, true);
        EXPECT_EQ(anim->IsShown(), c.shown);
        // The place is recorded in every case, also when the window stays closed.
        EXPECT_EQ(anim->lastPlace, c.after);
        if (c.gain) {
            EXPECT_EQ(animView->whiteChar->delta->text, c.gain);
        }
    }
}

TEST_F(StatsAnimWindowTest, AShortOrEmptySliceAndATapOutsideTheArea) {
    Slice(30, 2, true);
    ASSERT_TRUE(anim->IsShown());
    // Two entries for six cards: the four without one are hidden.
    EXPECT_EQ(ActiveCards(), 2);
    // An empty slice changes nothing.
    AskForRatingsEvent empty;
    // Marked real, so that the missing entries, and not the flag, are what makes the event do
    // nothing.
    empty.real = true;
    empty.Execute();
    EXPECT_EQ(anim->lastPlace, 30);
    EXPECT_TRUE(anim->IsShown());
    // Without the leader's records the place is kept and nothing shows.
    anim->ForceClose();
    Slice(10, 6, true, false);
    EXPECT_FALSE(anim->IsShown());
    // Place 10 beats 30 and would have opened the window with a leader present. It still becomes
    // the new starting place, so the next slice must be better than 10 to show.
    EXPECT_EQ(anim->lastPlace, 10);

    Slice(5, 6, true);
    ASSERT_TRUE(anim->IsShown());
    // A tap on a card lies inside the area and must leave the window open.
    ASSERT_TRUE(UI::Driver::Tap(animView->whiteChar->GetNode()));
    EXPECT_TRUE(anim->IsShown());
    auto& input = Scene::Input::Instance();
    // A point near the corner of the screen, outside the area. Press and release are in separate
    // steps so that the input is handled once for each.
    input.PointerDown({5, 5});
    Step(1);
    input.PointerUp({5, 5});
    Step(1);
    EXPECT_FALSE(anim->IsShown());
}

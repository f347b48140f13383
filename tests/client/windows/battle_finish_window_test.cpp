// The battle results window on the sample template and game data, filled by
// the real battle and PvE events: what it shows for each outcome, the two
// extra cards for an arena ticket, the robbery, the town and mercenary
// notes, the level bar, and the way back to the lobby, all tapped through
// the driver.

#include "battle/messages/result_events.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/lobby.h"
#include "client/shell/reset_window_controller.h"
#include "client/widgets/property_widget_controller.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/friend_select_window_controller.h"
#include "client/windows/stats_anim_window_controller.h"
#include "core/messages/progression.h"
#include "diagnostics/analytics_controller.h"
#include "economy/messages/chests.h"
#include "economy/messages/items.h"
#include "matchmaking/messages/arena.h"
#include "matchmaking/messages/chat.h"
#include "matchmaking/messages/friends.h"
#include "matchmaking/messages/party.h"
#include "platform/device/platform_info.h"
#include "platform/device/services.h"
#include "platform/log/log.h"
#include "platform/media/skeleton_components.h"
#include "pve/messages/level_events.h"
#include "pve/messages/towns.h"
#include "pve/models/t_battle.h"
#include "tests/support/battle_windows.h"
#include "tests/support/finish_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Reward = EndBattleEvent::RewardItem;

// Each test feeds a result event in through EndBattle or a PvE event, lets a few frames pass, then
// reads the window through the view or FinishWindowShown and the outgoing traffic through the
// command list. The pointers are borrowed from the application and the GUI; SetUp fills them anew
// and the fixture does not own them.
class BattleFinishWindowTest : public BattleWindowsFixture {
protected:
    void SetUp() override {
        BattleWindowsFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the lines below would go on with a GUI that may not exist.
        if (HasFatalFailure()) return;
        lobby = App::Manager<Managers::Lobby>();
        window = gui->BattleFinishWindow.get();
        view = window->View.Get();
        ASSERT_NE(view, nullptr);
        // The ticket test asserts that a tap opens this dialog, which proves something only if it
        // starts closed.
        gui->ResetWindow->ForceClose();
        lobby->Crystal = 1000;
        // The notes to allies and town holders quote this name, so the expected messages contain
        // "Arno".
        lobby->Name = "Arno";
        Device::StoreReview::Reset();
    }
    void TearDown() override {
        // The platform is static state and the lobby button test switches it to Android; putting
        // it back here also covers a test that ended early on a failed assertion.
        Device::Platform::os = Device::OperatingSystem::Linux;
        BattleWindowsFixture::TearDown();
    }

    // A PvP result as the server reports it, without the end animation.
    void EndBattle(bool win, int glory, std::vector<Reward> items, int place = 0, int gold = 0, int g1 = 1,
                   bool allWin = false, std::shared_ptr<TBattle> tbat = nullptr) {
        // The stolen gold goes in twice, as a gain and as a loss: gold 150 gives 150 and -150, so
        // the same call serves a robbing winner and a robbed loser. With the defaults there is no
        // robbery, no tournament place and no line-up.
        EndBattleEvent event(0, 0, std::move(items), win, allWin, glory, 0, false, false, false, false, 0, g1, 0, true,
                             gold, -gold, place, std::move(tbat));
        event.Execute();
        Step(3);
    }
    // Experience before the battle; the server adds the battle's share first.
    void Experience(int before, int add) { lobby->SetAttribute(Definitions::AttributeCode::Experience, before + add); }
    // What the client sent since the last Forget, by class, read without forgetting.
    template <class T>
    std::vector<std::shared_ptr<T>> Of() {
        return Commands<T>();
    }
    // Steps before clearing, so that commands sent a few frames late are dropped too instead of
    // showing up in the next count.
    void Forget() {
        Step(3);
        commands.clear();
    }
    // A missing button counts as hidden. Transparency is not looked at: a button with alpha 0
    // still counts as shown, which is why the ticket test checks the alpha separately.
    static bool Shown(const Scene::Ref<UI::Button>& b) { return b && b->GetNode()->ActiveSelf(); }
    std::string LobbyCaption() const { return view->ToLobbyButton->GetNode()->GetComponentInChildren<UI::Text>(true)->text; }
    std::string Skin() const { return view->Wings->skeleton.SkinName(); }

    Managers::Lobby* lobby = nullptr;
    Windows::BattleFinishWindowController* window = nullptr;
    Windows::BattleFinishWindowView* view = nullptr;
};

}  // namespace

// A tournament place outweighs the win flag: place 3 with win false is presented as a victory,
// place 5 as a defeat. With allWin set the header says draw, but the wings, panels and button stay
// those of a win.
TEST_F(BattleFinishWindowTest, TheOutcomeDecidesTheHeaderTheWingsAndTheBottomButton) {
    // The fields win, place, allWin and language go in; won, header and caption are what the
    // window has to show for them.
    struct Case {
        const char* name;
        bool win;
        int place;
        bool allWin;
        const char* language;
        bool won;
        const char* header;
        const char* caption;
    };
    const std::vector<Case> cases{
        {"a lost duel", false, 0, false, "ru", false, "Текст «hard_battle_finish_text_59»", "hard_battle_finish_button_108"},
        {"a won duel", true, 0, false, "ru", true, "Текст «hard_battle_finish_text_58»", "hard_battle_finish_button_61"},
        {"a draw", true, 0, true, "ru", true, "НИЧЬЯ", "hard_battle_finish_button_61"},
        {"tournament place 3", false, 3, false, "ru", true, "3-ое место", "hard_battle_finish_button_61"},
        {"tournament place 3 in English", false, 3, false, "en", true, "3-th place", "hard_battle_finish_button_61"},
        {"tournament place 5", false, 5, false, "ru", false, "5-ое место", "hard_battle_finish_button_108"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lobby->SetLanguage(c.language);
        // Cleared in each pass, or the 1 left by a won case would fail the lost case after it,
        // which expects 0.
        gui->StatsAnimWindow->lastAdd = 0;
        // 200 lies between the starts of level 2 (150) and level 3 (550), and nothing is added, so
        // no level-up interferes with the outcome.
        Experience(200, 0);
        EndBattle(c.win, 0, {{89, 10}}, c.place, 0, 1, c.allWin);
        const auto shown = FinishWindowShown::Read();
        EXPECT_TRUE(shown.shown);
        EXPECT_EQ(shown.won, c.won);
        EXPECT_EQ(shown.header, c.header);
        EXPECT_EQ(Skin(), c.won ? "win" : "loose");
        EXPECT_EQ(view->ExpWidget->ActiveSelf(), c.won);
        EXPECT_EQ(view->DefeatWidget->ActiveSelf(), !c.won);
        // No glory: no locked cards, and the lobby button shows at once.
        EXPECT_EQ(shown.cards, 1);
        EXPECT_TRUE(Shown(view->ToLobbyButton));
        // Only the key is searched for, so any text around it in the label does not matter.
        EXPECT_NE(LobbyCaption().find(c.caption), std::string::npos) << LobbyCaption();
        // Only a result shown as a win asks for the rating change.
        EXPECT_EQ(gui->StatsAnimWindow->lastAdd, c.won ? 1 : 0);
    }
    // Puts Russian back whatever language the last row used, so a row added at the end cannot
    // leave English behind.
    lobby->SetLanguage("ru");
}

// Two reward items plus two locked cards make four. Without a ticket the window waits with its two
// offer buttons; with one it spends the ticket and opens the chest by itself, with no tap.
TEST_F(BattleFinishWindowTest, AWonPvPBattleOffersTwoLockedCardsForOneTicket) {
    for (int tickets : {0, 1}) {
        SCOPED_TRACE(tickets);
        // Set before the battle ends, because the window decides on the automatic unlock while it
        // handles the result.
        gui->ArenaWindow->ArenaCards = tickets;
        lobby->level = 4;
        // Read afresh in each pass, since the coins of the first battle stay in the lobby. The
        // item {431, 2} is what adds the two coins.
        const int coins = lobby->Jetoni;
        Experience(200, 30);
        EndBattle(true, 30, {{38, 5}, {431, 2}}, 0);
        const auto shown = FinishWindowShown::Read();
        EXPECT_EQ(shown.cards, 4);
        // Shop coins count at once.
        EXPECT_EQ(lobby->Jetoni, coins + 2);
        Step(3);
        // Both lists are taken before Forget, which clears the commands of every class at once.
        auto arena = Of<ArenaCardCommand>();
        auto chests = Of<OpenChestCommand>();
        Forget();
        if (tickets == 0) {
            // The bottom button comes back a frame later, but transparent.
            EXPECT_EQ(view->ToLobbyButton->GetNode()->GetComponent<UI::CanvasGroup>()->alpha, 0.0f);
            EXPECT_TRUE(Shown(view->TakeOneButton));
            EXPECT_TRUE(Shown(view->UnlockTwoButton));
            EXPECT_TRUE(arena.empty());
            EXPECT_TRUE(chests.empty());
            continue;
        }
        EXPECT_TRUE(Shown(view->ToLobbyButton));
        EXPECT_FALSE(Shown(view->UnlockTwoButton));
        EXPECT_EQ(gui->ArenaWindow->ArenaCards, 0);
        ASSERT_EQ(arena.size(), 1u);
        // Option -1 goes with the count falling from 1 to 0; the purchase in the next test sends 1
        // instead.
        EXPECT_EQ(arena[0]->Option, -1);
        ASSERT_EQ(chests.size(), 1u);
        EXPECT_EQ(chests[0]->justOpen, 4);
        // The chest's rewards land on the two locked cards, the first on the last.
        SetChestRewardsEvent rewards;
        rewards.rewards = {{91, 7}, {89, 40}};
        // The same 4 that the open command carried in justOpen.
        rewards.js = 4;
        rewards.Execute();
        const auto after = FinishWindowShown::Read();
        // Fatal, because the next lines index the third and fourth card. The rewards fill them
        // backwards: {91, 7} comes first and lands in items[3], {89, 40} comes second and lands in
        // items[2].
        ASSERT_EQ(after.items.size(), 4u);
        EXPECT_EQ(after.items[2], (std::pair<int, int>{89, 40}));
        EXPECT_EQ(after.items[3], (std::pair<int, int>{91, 7}));
    }
}

// A count of -1 has to behave like 0: a single purchase is enough, and after the ticket is spent
// the count stands at 0 in both passes.
TEST_F(BattleFinishWindowTest, WithoutATicketThePriceDialogSellsOneAndTheUnlockGoesOn) {
    // The chat panel's countdown can leave the count below zero.
    for (int tickets : {-1, 0}) {
        SCOPED_TRACE(tickets);
        gui->ArenaWindow->ArenaCards = tickets;
        Experience(200, 30);
        EndBattle(true, 30, {{38, 5}});
        // Drops what the result itself sent, so the commands counted below come from the two taps
        // alone.
        Forget();
        ASSERT_TRUE(UI::Driver::Tap(view->UnlockTwoButton->GetNode()));
        ASSERT_TRUE(gui->ResetWindow->IsShown());
        // Confirming both buys the ticket and resumes the unlock that was interrupted; the unlock
        // button is not tapped again.
        ASSERT_TRUE(UI::Driver::Tap(gui->ResetWindow->View->YesButton->GetNode()));
        // One price paid: bought, spent, opened, and no second dialog.
        EXPECT_FALSE(gui->ResetWindow->IsShown());
        Step(3);
        const auto arena = Of<ArenaCardCommand>();
        ASSERT_EQ(arena.size(), 2u);
        // The order matters here: the ticket is bought first (1) and spent second (-1).
        EXPECT_EQ(arena[0]->Option, 1);
        EXPECT_EQ(arena[1]->Option, -1);
        EXPECT_EQ(Of<OpenChestCommand>().size(), 1u);
        Forget();
        EXPECT_EQ(gui->ArenaWindow->ArenaCards, 0);
        EXPECT_TRUE(Shown(view->ToLobbyButton));
    }
}

// The lost battle brings glory 20 and still shows just its two item cards, so glory alone does not
// add locked ones. The PvE part is won with experience 20 and likewise keeps to its single item.
TEST_F(BattleFinishWindowTest, ALostOrPvEBattleHasNoLockedCardsAndTheKeysShowOnTheirPanel) {
    Experience(200, 20);
    EndBattle(false, 20, {{89, 10}, {38, 1}});
    EXPECT_EQ(FinishWindowShown::Read().cards, 2);
    EXPECT_TRUE(Shown(view->ToLobbyButton));

    // One or two keys both lead to panel 2, three keys to panel 1, and none to 0.
    struct Case {
        int keys;
        int panel;
    };
    for (const Case& c : std::vector<Case>{{0, 0}, {1, 2}, {2, 2}, {3, 1}}) {
        SCOPED_TRACE(c.keys);
        FinishPvELevelEvent level;
        level.exp = 20;
        level.winner = true;
        level.items = {{89, 10}};
        level.keys = c.keys;
        level.Execute();
        Step(3);
        const auto shown = FinishWindowShown::Read();
        EXPECT_EQ(shown.cards, 1);
        EXPECT_TRUE(Shown(view->ToLobbyButton));
        EXPECT_EQ(shown.keys, c.panel);
    }
}

// Experience(100, 100) leaves 200 in the lobby, so the bar starts from 200 - 100 = 100, below the
// 150 of level 2, and ends at 200 inside level 2. The digit therefore goes from 1 to 2 for winner
// and loser alike.
TEST_F(BattleFinishWindowTest, TheLevelBarCountsTheExperienceAndAWinnerCrossingALevelSendsTwoLevelUps) {
    // Level 2 starts at 150 experience, level 3 at 550.
    for (bool win : {true, false}) {
        SCOPED_TRACE(win);
        Experience(100, 100);
        EndBattle(win, 100, {{89, 1}});
        // Discards level-ups sent so far, so the count at the end of the pass covers the bar's run
        // alone.
        SentOf<LevelUpCommand>();
        // Must be read before the long Step: three frames after the result the bar still stands on
        // the old level.
        EXPECT_EQ(view->Ones->sprite->name, "Icons/Numbers/cyan_1");
        Step(60);
        const auto shown = FinishWindowShown::Read();
        // The label gives the share won in this battle, 100, not the total of 200.
        EXPECT_EQ(shown.exp, "100");
        EXPECT_EQ(view->Ones->sprite->name, "Icons/Numbers/cyan_2");
        EXPECT_FALSE(view->Tens->GetNode()->ActiveSelf());
        // The crossing sets the flag; 0.2 s later it is set again to the
        // result, so a winner sends twice and a loser's mark goes.
        EXPECT_EQ(Shown(view->RightButtons[0]), win);
        EXPECT_EQ(SentOf<LevelUpCommand>().size(), win ? 2u : 1u);
    }
}

// A zero in the tens place is drawn when hundreds stand before it: 105 shows 1, 0 and 5, while 7
// hides both higher digits and 40 hides only the hundreds.
TEST_F(BattleFinishWindowTest, TheDigitsShowHundredsAndTensOnlyWhenNeeded) {
    struct Case {
        int number;
        bool hundreds, tens;
        const char* ones;
        const char* tensDigit;
    };
    for (const Case& c : std::vector<Case>{{7, false, false, "cyan_7", nullptr},
                                           {40, false, true, "cyan_0", "cyan_4"},
                                           {105, true, true, "cyan_5", "cyan_0"}}) {
        SCOPED_TRACE(c.number);
        view->SetWidgetNumbers(false, c.number);
        EXPECT_EQ(view->Hundreds->GetNode()->ActiveSelf(), c.hundreds);
        EXPECT_EQ(view->Tens->GetNode()->ActiveSelf(), c.tens);
        EXPECT_EQ(view->Ones->sprite->name, std::string("Icons/Numbers/") + c.ones);
        // A null tensDigit marks a row whose tens image is hidden, so its sprite does not matter
        // and is not compared.
        if (c.tensDigit) {
            EXPECT_EQ(view->Tens->sprite->name, std::string("Icons/Numbers/") + c.tensDigit);
        }
    }
}

// The amount is given as a positive number and the sign comes from the outcome: 150 reads "+150"
// for the winner and "-150" for the loser. With 0 the panel stays hidden, even after a win.
TEST_F(BattleFinishWindowTest, ARobberyShowsWhatWasTakenOnBothSides) {
    struct Case {
        bool win;
        int gold;
        bool panel;
        const char* text;
        const char* sprite;
    };
    for (const Case& c : std::vector<Case>{{true, 150, true, "+150", "Icons/Robbery/rob_gained"},
                                           {false, 150, true, "-150", "Icons/Robbery/rob_lost"},
                                           {true, 0, false, nullptr, nullptr}}) {
        SCOPED_TRACE(c.win);
        Experience(200, 0);
        EndBattle(c.win, 0, {}, 0, c.gold);
        EXPECT_EQ(view->grabej->ActiveSelf(), c.panel);
        // The row without a panel has null texts, and comparing a string with a null pointer would
        // be undefined behaviour.
        if (!c.panel) continue;
        EXPECT_EQ(view->money1->text, c.text);
        EXPECT_EQ(view->muno->sprite->name, c.sprite);
    }
}

// The first two rows swap the buttons with the VIP flag. The third keeps the flag set but passes 0
// in g1, which hides both buttons.
TEST_F(BattleFinishWindowTest, TheVipButtonsFollowTheVipStateAndHideBeforeTheTutorialCounts) {
    struct Case {
        bool vip;
        int g1;
        bool enabled, disabled;
    };
    for (const Case& c : std::vector<Case>{{true, 1, true, false}, {false, 1, false, true}, {true, 0, false, false}}) {
        SCOPED_TRACE(c.g1);
        // Has to be set before EndBattle, since the buttons are read right after that result has
        // been shown.
        lobby->Vip = c.vip;
        Experience(200, 0);
        EndBattle(false, 0, {}, 0, 0, c.g1);
        EXPECT_EQ(Shown(view->enabledVip), c.enabled);
        EXPECT_EQ(Shown(view->disabledVip), c.disabled);
    }
}

// Each ally is told of the first three items; {1102, 1} and {431, 1} are left out. The expected
// amounts all fit half of the item's count, rounded down, plus one: 100 gives 51, 5 gives 3, 3
// gives 2, and 10 in the quest level gives 6.
TEST_F(BattleFinishWindowTest, AMercenaryWinRewardsTheAlliesWithTheFirstThreeItems) {
    auto tbat = std::make_shared<TBattle>();
    tbat->alliesNames = {"Bera", "Cato"};
    Experience(200, 0);
    EndBattle(true, 0, {{89, 100}, {91, 5}, {38, 3}, {1102, 1}, {431, 1}}, 0, 0, 1, false, tbat);
    const auto notes = SentOf<SendChatCommand>();
    // Fatal, because both notes are indexed next, in the order of alliesNames.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0]->to, "Bera");
    EXPECT_EQ(notes[1]->to, "Cato");
    EXPECT_EQ(notes[0]->system, 1);
    EXPECT_EQ(notes[0]->message, "<color=white>Arno</color> Текст «hard_notifications_text_328»#reward,89,51,91,3,38,2");
    // A lost line-up tells nobody.
    EndBattle(false, 0, {{89, 100}}, 0, 0, 1, false, tbat);
    EXPECT_TRUE(SentOf<SendChatCommand>().empty());
    // A quest level won with the line-up the friend selection completed.
    Windows::FriendSelectWindowController::lastBattle = tbat;
    // A scope guard: a shared_ptr runs its custom deleter even for a null pointer, so the static
    // line-up is released also when an assertion leaves the test early. A unique_ptr would skip
    // the deleter here.
    const std::shared_ptr<void> forget(nullptr,
                                       [](void*) { Windows::FriendSelectWindowController::lastBattle.reset(); });
    // The line-up stays set during both passes, so the silence in the second one comes from the
    // defeat and not from a missing line-up.
    for (bool winner : {true, false}) {
        SCOPED_TRACE(winner);
        Experience(200, 0);
        FinishPvELevelEvent level;
        level.winner = winner;
        level.items = {{89, 10}};
        level.Execute();
        const auto sent = SentOf<SendChatCommand>();
        ASSERT_EQ(sent.size(), winner ? 2u : 0u);
        if (winner) {
            EXPECT_EQ(sent[1]->message, "<color=white>Arno</color> Текст «hard_notifications_text_328»#reward,89,6");
        }
    }
}

// The reset list is compared with its size after the first battle, not before it, because the four
// cards on display rightly hold places in it. After twenty more battles the size must be the same.
TEST_F(BattleFinishWindowTest, BattleAfterBattleTheCardsOfTheLastOnesLeaveNothingBehind) {
    // Each card's item cells join the GUI's reset; a session of battles must
    // not leave them there once their cards are gone.
    gui->ArenaWindow->ArenaCards = 0;
    auto battle = [&] {
        Experience(200, 30);
        EndBattle(true, 30, {{38, 5}, {89, 10}}, 0);
        Step(3);
    };
    battle();
    ASSERT_EQ(FinishWindowShown::Read().cards, 4);
    const std::size_t afterOne = gui->OnReset.Count();
    for (int i = 0; i < 20; ++i) battle();
    EXPECT_EQ(FinishWindowShown::Read().cards, 4);
    EXPECT_EQ(window->rewards.size(), 4u);
    EXPECT_EQ(gui->OnReset.Count(), afterOne);
    // The cells of the cards shown still answer a reset.
    for (const auto& card : window->rewards) {
        // Fatal, since the next line dereferences the widget.
        ASSERT_TRUE(card->property);
        EXPECT_TRUE(card->property->JoinedReset());
    }
}

// The ally's name contains "#", the character that also starts the tail of a note such as
// "#infobad". The note therefore shows "Bera", while the friend request at the end must still
// carry the unchanged "Be#ra".
TEST_F(BattleFinishWindowTest, ATownAssaultTellsTheHoldersAndAWonOneTakesTheTown) {
    auto tbat = std::make_shared<TBattle>();
    tbat->townName = "Ostrog";
    tbat->alliesNames = {"Be#ra"};
    tbat->allies = {21};
    tbat->enemyNames = {"Dion", "Eris"};
    for (bool win : {false, true}) {
        SCOPED_TRACE(win);
        // Created before the battle ends and anew in each pass, so the attack line found below
        // belongs to this result.
        UI::Driver::Logs logs;
        Experience(200, 0);
        EndBattle(win, 0, {}, 0, 0, 1, false, tbat);
        const std::string attackers = "<color=white>Arno, Bera, </color> ";
        EXPECT_TRUE(logs.Contains("WAS attacking: " + attackers));
        Step(3);
        const auto notes = Of<SendChatCommand>();
        // One note for each name in enemyNames, in that order, whether the assault succeeded or
        // not.
        ASSERT_EQ(notes.size(), 2u);
        EXPECT_EQ(notes[1]->to, "Eris");
        EXPECT_EQ(notes[1]->system, 1) << "a town notice";
        // The tail is seen from the holders' side: a won assault is bad news for them, a failed
        // one good news.
        EXPECT_EQ(notes[0]->message, attackers + (win ? "Текст «hard_notifications_text_327»#infobad"
                                                       : "Текст «hard_notifications_text_326»#infogood"));
        const auto rewards = Of<TowerRewardCommand>();
        const auto holders = Of<FriendsCommand>();
        // Also drops the FriendsCommand of the won assault; left in the list, it would be counted
        // with the single friend request expected after the loop.
        Forget();
        EXPECT_EQ(rewards.size(), win ? 1u : 0u);
        ASSERT_EQ(holders.size(), win ? 1u : 0u);
        if (win) {
            // The same command class serves two purposes: type 4 carries the town and the allies'
            // ids, type 0 below is the friend request addressed by name.
            EXPECT_EQ(holders[0]->type, 4);
            EXPECT_EQ(holders[0]->townName, "Ostrog");
            EXPECT_EQ(holders[0]->allies, std::vector<std::int32_t>{21});
        }
        // The ally is no friend yet: the window offers the request.
        ASSERT_TRUE(Shown(view->addFriend));
    }
    ASSERT_TRUE(UI::Driver::Tap(view->addFriend->GetNode()));
    const auto requests = SentOf<FriendsCommand>();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->type, 0);
    EXPECT_EQ(requests[0]->char2, "Be#ra");
}

// Each of the last two rows changes one condition of the first: another level name, or another
// platform. Either change alone is enough to suppress the review.
TEST_F(BattleFinishWindowTest, TheLobbyButtonLeadsBackAndAsksForAReviewOnlyWhereThePlatformHasOne) {
    struct Case {
        Device::OperatingSystem os;
        const char* level;
        int reviews;
    };
    for (const Case& c : std::vector<Case>{{Device::OperatingSystem::Android, "G2L1", 1},
                                           {Device::OperatingSystem::Android, "G1L3", 0},
                                           {Device::OperatingSystem::Linux, "G2L1", 0}}) {
        SCOPED_TRACE(c.level);
        Device::StoreReview::Reset();
        Device::Platform::os = c.os;
        AnalyticsController::lastGlobal.levelName = c.level;
        // Opened by hand so that its being closed after the tap says something about the lobby
        // button.
        gui->StatsAnimWindow->Show();
        Experience(200, 0);
        EndBattle(true, 0, {{89, 3}});
        // Empties the list of party requests before the tap, so the one counted afterwards was
        // sent on the way back to the lobby.
        SentOf<FetchPartyCommand>();
        ASSERT_TRUE(UI::Driver::Tap(view->ToLobbyButton->GetNode()));
        Step(5);
        EXPECT_EQ(SentOf<FetchPartyCommand>().size(), 1u);
        EXPECT_EQ(CanvasController::ScreenTo, "Lobby");
        EXPECT_FALSE(gui->StatsAnimWindow->IsShown());
        EXPECT_EQ(Device::StoreReview::Launches(), c.reviews);
    }
}

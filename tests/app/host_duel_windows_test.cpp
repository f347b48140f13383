// The duel lobby and the tournament end to end in host mode: the game's own
// graphs, the stand-in web back end and the database. A knight queues from
// the arena window and works the windows only by taps: in a duel against a
// newbie bot its bonus and ready mark; in a bracket filled with seven bots
// its own cell and bonus, another entrant's cell, a refused leave, the
// fight phase that closes the window, and a concede that the bracket shows.

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "client/battle/battle_side_panels.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/popup_window_controller.h"
#include "client/shell/video_window_controller.h"
#include "client/widgets/small_behaviours.h"
#include "client/widgets/small_records.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/battle_stats_window_controller.h"
#include "client/windows/reward_effects_window_controller.h"
#include "client/windows/tournament_window_controller.h"
#include "core/login_info_manager.h"
#include "core/models/character.h"
#include "matchmaking/matchmaker.h"
#include "matchmaking/tournament_lobby.h"
#include "pve/messages/towns.h"
#include "pve/models/t_battle.h"
#include "pve/pve.h"
#include "platform/ui/driver.h"
#include "platform/ui/event_system.h"
#include "tests/support/finish_window.h"
#include "tests/support/signed_in_host.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr float Frame = 1.0f / 30.0f;

class HostDuelWindowsTest : public SignedInHostFixture {
protected:
    void SetUp() override {
        seedBots = true;
        StartSignedIn("host-tour", "Guest_tour");
        if (HasFatalFailure()) return;
        character = CreateKnight("Ann");
        ASSERT_NE(character, nullptr);
        // The arena lets a character of level 3 or more into the tournament.
        lobby->SetAttribute(Definitions::AttributeCode::Level, 3);
        gui = App::GUI();
        window = gui->Tournament.get();
        view = window->View.Get();
        ASSERT_NE(view, nullptr);
    }
    template <class P>
    static bool Until(P done, int frames = 1500) {
        return RunUntil(done, frames, Frame);
    }
    // The quarter-final cell of the local player, or -1.
    int OwnCell() const {
        for (std::size_t i = 0; i < view->quarterFinals.size(); ++i)
            if (view->quarterFinals[i]->charID == character->ID) return static_cast<int>(i);
        return -1;
    }
    // A press held past the hundredth of a second after which the arena's
    // and the battle's extended buttons act, once nothing covers the node.
    static bool HoldTap(Scene::Node* node) {
        const bool reachable = Until([node] {
            Scene::Node* hit = UI::EventSystem::Raycast(UI::Driver::ScreenPointOf(node));
            return hit && hit->IsChildOf(node);
        }, 300);
        if (!reachable || !UI::Driver::Press(node)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        UI::Driver::RunFrames(1);
        UI::Driver::Release();
        UI::Driver::RunFrames(1);
        return true;
    }
    static bool On(const UI::Button* button, const char* mark) { return button->GetNode()->Find(mark)->ActiveSelf(); }

    std::shared_ptr<Entites::Character> character;
    Managers::GUI* gui = nullptr;
    Windows::TournamentWindowController* window = nullptr;
    Windows::TournamentWindowView* view = nullptr;
};

}  // namespace

TEST_F(HostDuelWindowsTest, AKnightQueuesPlaysItsBracketByTapsAndConcedesItsQuarterFinal) {
    auto* matchmaker = App::Manager<Managers::Matchmaker>();
    ASSERT_NE(matchmaker, nullptr);
    gui->ArenaWindow->Show();
    Scene::Node* tourButton = gui->ArenaWindow->View->GoTourButton.Get();
    ASSERT_NE(tourButton, nullptr);
    UI::Driver::Commands sent;
    ASSERT_TRUE(HoldTap(tourButton));
    ASSERT_TRUE(Until([&] { return matchmaker->tourQueue.size() == 1; }, 300))
        << "the vote led to the tournament queue; sent " << fmt::format("{}", fmt::join(sent.Sent(), ", "));
    // The round starts now rather than at the next ten-minute mark.
    matchmaker->startTime4 = 0;

    ASSERT_TRUE(Until([&] { return window->IsShown() && window->match != nullptr; }));
    EXPECT_FALSE(view->lodo->ActiveSelf());
    const int own = OwnCell();
    ASSERT_GE(own, 0);
    int filled = 0;
    for (auto& cell : view->quarterFinals) filled += cell->GetNode()->Find("unknown")->ActiveSelf() ? 0 : 1;
    EXPECT_EQ(filled, 8);
    auto* ownCell = view->quarterFinals[static_cast<std::size_t>(own)].Get();
    EXPECT_EQ(ownCell->GetNode()->Find("nm")->GetComponent<UI::Text>()->color, view->colorWin);
    EXPECT_LE(std::stoi(view->nextRound->text), 20);
    EXPECT_GE(std::stoi(view->nextRound->text), 18);
    auto* ring = view->roundTimer->Child(0)->GetComponent<UI::Image>();
    EXPECT_NEAR(ring->fillAmount, window->t / Managers::TournamentLobby::maxTime, 0.02f);

    // The own cell: "plus" on the round-1 slot, and the choice.
    ASSERT_TRUE(UI::Driver::Tap(ownCell->GetNode()));
    ASSERT_TRUE(view->round->ActiveSelf());
    auto* slot = view->roomEffectsButtonsNotMine[0].Get();
    EXPECT_TRUE(On(slot, "plus"));
    ASSERT_TRUE(UI::Driver::Tap(slot->GetNode()));
    auto* effects = gui->RewardEffectsWindow.get();
    ASSERT_TRUE(effects->IsShown());
    const int x = effects->elements[0]->Definition ? effects->elements[0]->Definition->ID : 0;
    ASSERT_NE(x, 0);
    ASSERT_TRUE(UI::Driver::Tap(effects->elements[0]->root.Get()));
    EXPECT_EQ(sent.Fields("PlayerChoseCommand"), fmt::format(R"({{"state":{},"isTour":true}})", x));
    EXPECT_FALSE(view->round->ActiveSelf());

    // A bot's cell: its own choice, no "plus".
    const int other = own % 2 == 0 ? own + 1 : own - 1;
    auto* otherCell = view->quarterFinals[static_cast<std::size_t>(other)].Get();
    ASSERT_TRUE(UI::Driver::Tap(otherCell->GetNode()));
    const int bot = window->match->IndexOf(otherCell->charID);
    ASSERT_GE(bot, 0);
    ASSERT_EQ(window->match->effects[static_cast<std::size_t>(bot)].size(), 1u) << "a bot chose at the start";
    EXPECT_FALSE(On(slot, "plus"));
    EXPECT_TRUE(On(slot, "sel"));
    EXPECT_EQ(Windows::BonusButtons::ChosenOf(slot), window->match->effects[static_cast<std::size_t>(bot)][0]);
    ASSERT_TRUE(UI::Driver::Tap(view->closo[0]->GetNode()));

    // In the last 1.5 s "Да" only closes the popup.
    ASSERT_TRUE(Until([&] { return !window->can; }));
    ASSERT_TRUE(UI::Driver::Tap(view->leave->GetNode()));
    auto* popup = gui->PopupWindow.get();
    ASSERT_TRUE(popup->IsShown());
    ASSERT_TRUE(UI::Driver::Tap(popup->View->yes->GetNode()));
    EXPECT_FALSE(popup->IsShown());
    EXPECT_FALSE(sent.Contains("LeaveTournamentCommand"));

    // The fight phase: the markers run, the indicator shows, the window
    // closes 12.5 s after the event; the server confirmed the choice.
    ASSERT_TRUE(Until([&] { return view->timerAtk->ActiveSelf(); }));
    UnoAttack* marker = nullptr;
    for (std::size_t i = 0; i < view->rootAtk->ChildCount(); ++i)
        if (auto* m = view->rootAtk->Child(i)->GetComponent<UnoAttack>(); m && m->round == 0 && m->GetNode()->ActiveSelf())
            marker = m;
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->GetNode()->GetComponent<CDAnimate>()->Enabled());
    EXPECT_FALSE(window->can);
    const int me = window->match->IndexOf(character->ID);
    ASSERT_GE(me, 0);
    EXPECT_EQ(window->match->effects[static_cast<std::size_t>(me)], std::vector<int>{x});
    ASSERT_TRUE(Until([&] { return view->lodo->ActiveSelf(); }, 30));
    ASSERT_TRUE(Until([&] { return !window->IsShown(); }, 420));

    // The quarter-final. The intro video the new knight got at its creation
    // is skipped as a player outside the tutorial skips it.
    ASSERT_TRUE(Until([] { return CanvasController::Screen == "Battle"; }, 600));
    auto* video = gui->VideoWindow.get();
    if (video->IsShown()) {
        video->tutor = 0;
        ASSERT_TRUE(Until([&] { return video->CloseButtonShown(); }, 600));
        ASSERT_TRUE(UI::Driver::Tap(video->View->ButtonClose->GetNode()));
    }
    auto* battles = App::Manager<Managers::Battles>();
    ASSERT_NE(battles, nullptr);
    auto fighting = [&] {
        for (const auto& battle : battles->All())
            if (battle->match && battle->State() == Models::Battle::BattleState::Active)
                for (const auto& handle : battle->Units)
                    if (auto unit = handle.lock(); unit && !unit->IsBot && unit->CharacterPrototype &&
                                                   unit->CharacterPrototype->ID == character->ID)
                        return true;
        return false;
    };
    ASSERT_TRUE(Until(fighting, 600));

    // The concede, from the statistics window.
    ASSERT_TRUE(HoldTap(gui->BattleStatsTabWidget->View->BattleStatsButton->GetNode()));
    auto* stats = gui->BattleStatsWindow.get();
    ASSERT_TRUE(Until([&] { return stats->IsShown(); }, 60));
    ASSERT_TRUE(HoldTap(stats->View->EndBattleButton->GetNode()));
    ASSERT_TRUE(Until([&] { return sent.Contains("LeaveBattleCommand"); }, 30));

    // The pair update marks the own cell beaten and moves the bot on.
    const int opponent = otherCell->charID;
    auto* semi = view->semifinals[static_cast<std::size_t>(own / 2)].Get();
    ASSERT_TRUE(Until([&] { return ownCell->GetNode()->Find("dead")->ActiveSelf(); }, 150))
        << "no pair update marked the concede";
    EXPECT_EQ(ownCell->GetNode()->GetComponent<UI::Image>()->sprite, view->dead);
    EXPECT_EQ(otherCell->GetNode()->GetComponent<UI::Image>()->sprite, view->win);
    EXPECT_EQ(semi->charID, opponent);
    EXPECT_FALSE(semi->GetNode()->Find("unknown")->ActiveSelf());

    // The result is a defeat with the quarter-final place of the knight's
    // strength mark (5 to 8), in the window's header.
    auto* tournaments = App::Manager<Managers::TournamentLobby>();
    ASSERT_FALSE(tournaments->allTour.empty());
    const auto& held = *tournaments->allTour.front();
    const int seat = held.IndexOf(character->ID);
    ASSERT_GE(seat, 0);
    auto* finish = gui->BattleFinishWindow.get();
    ASSERT_TRUE(Until([&] { return finish->IsShown() && finish->place != 0; }, 300));
    const auto shown = FinishWindowShown::Read();
    EXPECT_FALSE(shown.won);
    const int place = 5 + held.bmMark[static_cast<std::size_t>(seat)];
    EXPECT_EQ(finish->place, place);
    EXPECT_EQ(shown.header, std::to_string(place) + "-ое место");
    // The seat went to a bot with the place.
    EXPECT_EQ(held.conns[static_cast<std::size_t>(seat)], nullptr);

    // Back on the bracket, a leave past the countdown goes through: "Да"
    // sends it and closes the window.
    window->Show();
    ASSERT_TRUE(window->can);
    ASSERT_TRUE(UI::Driver::Tap(view->leave->GetNode()));
    ASSERT_TRUE(popup->IsShown());
    ASSERT_TRUE(UI::Driver::Tap(popup->View->yes->GetNode()));
    EXPECT_EQ(sent.Fields("LeaveTournamentCommand"), R"({"toWhom":0})");
    EXPECT_FALSE(popup->IsShown());
    EXPECT_FALSE(window->IsShown());
}

TEST_F(HostDuelWindowsTest, ADuelAgainstANewbieBotOpensTheDuelLobbyAndTheBonusIsChosenByTaps) {
    auto* matchmaker = App::Manager<Managers::Matchmaker>();
    ASSERT_NE(matchmaker, nullptr);
    auto* rematch = gui->Rematch.get();
    auto* duel = rematch->View.Get();
    ASSERT_NE(duel, nullptr);
    gui->ArenaWindow->Show();
    UI::Driver::Commands sent;
    ASSERT_TRUE(HoldTap(gui->ArenaWindow->View->GoToScrimmageButton.Get()));
    ASSERT_TRUE(Until([&] { return matchmaker->scrimmageQueue.size() == 1; }, 300))
        << "sent " << fmt::format("{}", fmt::join(sent.Sent(), ", "));
    matchmaker->startTime1 = 0;

    ASSERT_TRUE(Until([&] { return rematch->IsShown() && rematch->match != nullptr; }));
    EXPECT_EQ(duel->round->text, "Первый раунд");
    auto* me = rematch->FindMe();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me, duel->players->Child(0)->GetComponent<OnePerc>());
    EXPECT_EQ(duel->players->Child(0)->Find("OneMessage/Name")->GetComponent<UI::Text>()->text, "Ann");
    EXPECT_TRUE(On(duel->roomEffectsButtons[0].Get(), "plus"));
    EXPECT_TRUE(On(duel->roomEffectsButtonsNotMine[0].Get(), "plus"));
    const std::string before = duel->timer->text;
    Quiet(40);
    EXPECT_NE(duel->timer->text, before) << "the countdown runs";

    ASSERT_TRUE(HoldTap(duel->roomEffectsButtons[0]->GetNode()));
    auto* effects = gui->RewardEffectsWindow.get();
    ASSERT_TRUE(effects->IsShown());
    EXPECT_EQ(effects->View->header->text, DictCorrection::GetStr("hard_battle_header_173"));
    int offered = 0;
    for (const auto& card : effects->elements) offered += card->root->ActiveInHierarchy() ? 1 : 0;
    EXPECT_EQ(offered, 3);
    const int x = effects->elements[1]->Definition->ID;
    ASSERT_TRUE(HoldTap(effects->elements[1]->root.Get()));
    EXPECT_FALSE(effects->IsShown());
    EXPECT_EQ(sent.Fields("PlayerChoseCommand"), fmt::format(R"({{"state":{},"isTour":false}})", x));
    EXPECT_TRUE(On(duel->roomEffectsButtons[0].Get(), "sel"));
    EXPECT_EQ(Windows::BonusButtons::ChosenOf(duel->roomEffectsButtons[0].Get()), x);

    // Ready on the own card.
    ASSERT_TRUE(HoldTap(me->btn->GetNode()));
    EXPECT_EQ(sent.Fields("PlayerReadyCommand"), R"({"state":1})");
}

namespace {

// A town assault played to its end: the results window's follow-ups for the
// town's holders and the conquest.
class HostAssaultResultsTest : public SignedInHostFixture {
protected:
    void SetUp() override {
        seedBots = true;
        StartSignedIn("host-assault", "Guest_assault");
        if (HasFatalFailure()) return;
        character = CreateKnight("Anna");
        ASSERT_NE(character, nullptr);
        auto* bots = App::Manager<Managers::Bots>();
        ASSERT_TRUE(RunUntil([&] { return bots->GetExactBot(14300) != nullptr; }));
        character->StrengthCoefficient = 30;
        character->Crystal.SetValue(500);
        Quiet();
    }
    template <class P>
    static bool Until(P done, int frames = 1500) {
        return RunUntil(done, frames, Frame);
    }
    std::shared_ptr<Models::Battle> BattleOn(const std::string& town) {
        for (const auto& battle : App::Manager<Managers::Battles>()->All())
            if (battle && battle->dops && battle->dops->townName == town && !battle->Units.empty()) return battle;
        return nullptr;
    }
    std::int64_t Notes(const std::string& to, const std::string& sender, const std::string& like) {
        return Scalar("SELECT COUNT(*) FROM chat_chatmessage WHERE reciever = ? AND sender = ? AND text LIKE ?",
                      {to, sender, like});
    }
    std::shared_ptr<Entites::Character> character;
};

}  // namespace

TEST_F(HostAssaultResultsTest, AWonAssaultTellsEachHolderOnceAndClaimsTheTown) {
    Exec("INSERT INTO character_characterconqueredtowns (townName, time, user1_id, user2_id, user3_id, lastAttempt, "
         "lastReward) VALUES ('bronzeTower1', UTC_TIMESTAMP() - INTERVAL 2 HOUR, 14306, 14307, 14308, "
         "UTC_TIMESTAMP() - INTERVAL 1000 SECOND, 0)");
    auto line = std::make_shared<TBattle>();
    line->townName = "bronzeTower1";
    line->allies = {14300};
    line->alliesNames = {"Ragnar"};
    // The holders as the town list names them to the town window.
    auto* cache = App::Manager<Managers::LoginInfoManager>();
    for (int holder : {14306, 14307, 14308}) line->enemyNames.push_back(cache->GetName(holder).value_or(""));
    ShturmCommand assault;
    assault.btl = line;
    App::Client()->Send(assault);
    std::shared_ptr<Models::Battle> battle;
    ASSERT_TRUE(RunUntil([&] { return (battle = BattleOn("bronzeTower1")) != nullptr; }));
    ASSERT_TRUE(Until([&] {
        int enemies = 0;
        for (const auto& handle : battle->Units)
            if (auto unit = handle.lock(); unit && unit->Team == 2) ++enemies;
        return enemies == 3;
    }));

    UI::Driver::Commands sent;
    for (const auto& handle : battle->Units)
        if (auto unit = handle.lock(); unit && unit->Team == 2) unit->ForceDeath();
    auto* finish = App::GUI()->BattleFinishWindow.get();
    ASSERT_TRUE(Until([&] { return finish->IsShown() && sent.Contains("FriendsCommand"); }, 600))
        << fmt::format("{}", fmt::join(sent.Sent(), ", "));
    EXPECT_TRUE(FinishWindowShown::Read().won);
    EXPECT_TRUE(sent.Contains("TowerRewardCommand"));
    const std::string claim = sent.Fields("FriendsCommand");
    EXPECT_NE(claim.find(R"("type":4)"), std::string::npos) << claim;
    EXPECT_NE(claim.find(R"("townName":"bronzeTower1")"), std::string::npos) << claim;
    Quiet(120);

    // Each holder gets the notice once, filed as the server's own.
    auto* pve = App::Manager<Managers::PvE>();
    ASSERT_EQ(pve->assaults.count(character->ID), 1u);
    const auto holders = pve->assaults[character->ID].holders;
    ASSERT_EQ(holders, line->enemyNames);
    for (const auto& holder : holders) {
        EXPECT_EQ(Notes(holder, "System", "%#infobad"), 1) << holder;
        EXPECT_EQ(Notes(holder, "Anna", "%#infobad"), 0) << holder;
    }
    EXPECT_EQ(Scalar("SELECT user1_id FROM character_characterconqueredtowns WHERE townName = 'bronzeTower1'"),
              character->ID);
}

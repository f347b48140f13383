// PvE level runs end to end: the game's own graphs in host mode, the
// stand-in web back end and the database. A new character's map, a limited
// level started twice and finished as won, and the award's cases.

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/entities/proxy.h"
#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "battle/models/effect.h"
#include "client/battle/pve_widget.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/widgets/lobby_widgets.h"
#include "client/widgets/pve_widget_controller.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/friend_select_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/login_info_manager.h"
#include "core/messages/characters.h"
#include "core/models/account.h"
#include "core/models/character.h"
#include "core/players.h"
#include "economy/messages/items.h"
#include "economy/properties.h"
#include "economy/statistics.h"
#include "matchmaking/messages/chat.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/models/chapters.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "platform/net/connection.h"
#include "platform/random/random.h"
#include "pve/messages/map.h"
#include "pve/messages/room_events.h"
#include "pve/messages/story.h"
#include "pve/messages/towns.h"
#include "pve/models/t_battle.h"
#include "pve/pve.h"
#include "tests/support/client_shell.h"
#include "tests/support/map_cards.h"
#include "tests/support/map_host_fixture.h"

#include <nlohmann/json.hpp>

#include "tests/support/finish_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using Code = Definitions::AttributeCode;

class HostPvETest : public MapHostFixture {
protected:
    void SetUp() override { StartOnTheMap("host-pve", "Guest_pve", "Anna"); }

    // The requests the stand-in saw on a path, in order.
    std::vector<nlohmann::json> Seen(const std::string& path) {
        std::vector<nlohmann::json> found;
        // Parsing is told not to throw. An unreadable answer becomes a value that is not an
        // object, and the caller gets an empty list, so this can be polled inside a wait.
        auto seen = nlohmann::ordered_json::parse(webapi->Control("requests"), nullptr, false);
        if (!seen.is_object() || !seen["data"].is_array()) return found;
        // Each entry is written out and parsed again as plain json, which keeps its keys sorted.
        // The tests can then compare whole forms without depending on the order in which the
        // fields were sent.
        for (const auto& r : seen["data"])
            if (r.value("path", "") == path) found.push_back(nlohmann::json::parse(r.dump()));
        return found;
    }
    // Gives the JSON documents sent in the form field "data", leaving out requests that have no
    // such field. Unlike Seen, it keeps the ordered type, so the order of the keys can be checked
    // as well.
    std::vector<nlohmann::ordered_json> Bodies(const std::string& path) {
        std::vector<nlohmann::ordered_json> bodies;
        auto seen = nlohmann::ordered_json::parse(webapi->Control("requests"), nullptr, false);
        if (!seen.is_object() || !seen["data"].is_array()) return bodies;
        for (const auto& r : seen["data"])
            if (r.value("path", "") == path && r["form"].contains("data"))
                bodies.push_back(nlohmann::ordered_json::parse(r["form"]["data"].get<std::string>(), nullptr, false));
        return bodies;
    }
    static std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
        std::vector<std::string> keys;
        for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
        return keys;
    }
    // The developer console's start (staff: any level), or a player's.
    void Start(int level, bool staff = true) {
        // The flag is written at each start, so a staff start does not carry over into a later
        // start that is made as a player.
        account->IsStuff = staff;
        StartLevelForceCommand start;
        start.level = level;
        App::Client()->Send(start);
    }
    // The manager is asked anew at each call and gives null when the account is in no run. Tests
    // can therefore wait for a run to appear, or for it to differ from one they kept.
    std::shared_ptr<Managers::PvE::MapLevelProgress> Run() { return pve->GetProgressAny(account->ID); }
    // A failed assertion in here ends only this helper and not the test that called it. Callers
    // that build on the win therefore check HasFatalFailure afterwards.
    void Win(int level) {
        Start(level);
        ASSERT_TRUE(RunUntil([&] { return Run() && Run()->Definition->ID == level; }));
        pve->FinishLevel(account->ID, true, false, nullptr);
    }
    // The chapter as the rewards bar asks for it.
    const Models::OneChapter* Chapter(int id) {
        auto* gui = App::GUI();
        // The old answer is dropped first, so a value that is not null has to be the answer to
        // this request. The returned pointer belongs to curChapters, so it has to be read before
        // Chapter is called again.
        gui->RewardsBarWidget->curChapters.reset();
        App::Client()->Send(GetFullChapterCommand());
        if (!RunUntil([&] { return gui->RewardsBarWidget->curChapters != nullptr; })) return nullptr;
        for (const auto& one : gui->RewardsBarWidget->curChapters->smalls)
            if (one && one->id == id) return one.get();
        return nullptr;
    }
    std::int64_t ChaptersTaken() { return Scalar("SELECT COUNT(*) FROM user_chapters WHERE char_name = 'Anna'"); }
    // Counts the proxies tied to this account and skips empty entries and those without an
    // account. One is expected during a run and none after it, so a leftover from a replaced run
    // shows as 2.
    int ProxiesOfAccount() {
        auto& proxies = App::Manager<Managers::Battles>()->Proxies;
        return static_cast<int>(std::count_if(proxies.begin(), proxies.end(), [&](const auto& p) {
            return p && p->Account && p->Account->ID == account->ID;
        }));
    }

};

TEST_F(HostPvETest, ANewCharactersMapComesFromTheOpeningLocationsAndItsRegionsFromTheBackEnd) {
    const auto& opening = App::Definitions()->MapOpeningLocations;
    auto holder = pve->holders[0];
    // The mask has no value until the back end's region answer has been taken in, so its presence
    // shows that this exchange is over.
    ASSERT_TRUE(RunUntil([&] { return holder->Mask.has_value(); }));
    ASSERT_TRUE(holder->Locations.has_value());
    ASSERT_EQ(holder->Locations->size(), opening.size());
    for (std::size_t i = 0; i < opening.size(); ++i) {
        const auto& location = (*holder->Locations)[i];
        EXPECT_EQ(location.ID, opening[i].ID);
        ASSERT_TRUE(location.Slot1 && location.Slot2 && location.Slot3);
        EXPECT_EQ(location.Slot1->ID, 1);
        EXPECT_EQ(location.Slot2->ID, 2);
        EXPECT_EQ(location.Slot3->ID, 3);
        EXPECT_EQ(location.AssignedQuests, std::vector<int>{});
        // A daily quest only on a bridged location, and there in Slot3 too.
        if (pve->locationBridge.count(location.ID)) {
            EXPECT_EQ(location.Slot3->CurrentQuest, location.CurrentDaily);
        } else {
            EXPECT_EQ(location.CurrentDaily, nullptr);
        }
    }
    // Nothing opened yet: one '0' per position up to the largest Order.
    EXPECT_EQ(*holder->Mask, std::string(35, '0'));
    // Straight to the root as a plain form: once for the server's holder and
    // once for the client's map window, which paints its clouds from it.
    std::vector<nlohmann::json> regions;
    ASSERT_TRUE(RunUntil([&] { return (regions = Seen("//map/get_location_progress/")).size() >= 2; }));
    // A condition that is never true makes RunUntil use up its whole allowance, which turns it
    // into a pause. Here it gives a third request time to appear before the count is required to
    // be exactly two.
    RunUntil([] { return false; }, 30);
    regions = Seen("//map/get_location_progress/");
    ASSERT_EQ(regions.size(), 2u);
    for (const auto& region : regions)
        EXPECT_EQ(region["form"], (nlohmann::json{{"character_id", std::to_string(character->ID)}}));

    auto* gui = App::GUI();
    // The map's cards show what the server sent: location 1's first quest.
    ASSERT_TRUE(RunUntil([&] { return CardQuest(1, 0) > 0; }));
    EXPECT_EQ(gui->contentLocked, 1);
    // Saved again once the regions have filled the slots.
    std::vector<nlohmann::ordered_json> saves;
    // Earlier saves may still have empty slots, so the wait looks at the latest body and accepts
    // it only when the first slot's quest is an object and no longer null.
    ASSERT_TRUE(RunUntil([&] {
        saves = Bodies("/pveprogress/set/");
        return !saves.empty() && saves.back()["locations"].size() == opening.size() &&
               saves.back()["locations"][0]["slot1"]["currentQuest"].is_object();
    }));
    const auto& body = saves.back();
    EXPECT_EQ(Keys(body), (std::vector<std::string>{"id", "locations", "mask"}));
    // The key has to be present with a null value, although the server's holder has a mask by now.
    // The regions travel by their own request and not in this save.
    EXPECT_TRUE(body["mask"].is_null());
    EXPECT_EQ(body["id"], character->ID);
    ASSERT_EQ(body["locations"].size(), opening.size());
    const auto& first = body["locations"][0];
    EXPECT_EQ(Keys(first), (std::vector<std::string>{"id", "slot1", "slot2", "slot3", "assignedQuests", "currentDaily"}));
    EXPECT_TRUE(first["currentDaily"].is_null());
    EXPECT_EQ(Keys(first["slot1"]), (std::vector<std::string>{"id", "currentQuest"}));
    // The first location's plot quest is at its amount for a new character.
    EXPECT_EQ(first["slot1"]["currentQuest"]["id"], 1);
    EXPECT_TRUE(first["slot2"]["currentQuest"].is_null());
}

// The second start has to replace the first run completely, so that one win is paid once: one
// stored level row, 50 experience, one lab post and one opened location.
TEST_F(HostPvETest, ALimitedLevelStartedTwiceKeepsOneRunAndWonPaysOnceAndOpensARegion) {
    auto* gui = App::GUI();
    auto holder = pve->holders[0];
    ASSERT_TRUE(RunUntil([&] { return holder->Mask.has_value(); }));
    Start(51);
    ASSERT_TRUE(RunUntil([&] { return gui->PveWidget->TimerLevel != nullptr; }));
    auto run = Run();
    ASSERT_NE(run, nullptr);
    const auto start = run->StartTime;
    const auto& timer = gui->PveWidget->Timer;
    // now + 100 x 0.75, x 1.0 and x 1.2, with the framework's scales.
    EXPECT_EQ(timer[0].ToString(), (start + *Sys::Decimal::Parse("75.00")).ToString());
    // The text is checked as well as the value, because 75 and 75.00 are equal as numbers but not
    // as text. Adding decimals keeps the larger number of places, which gives the two zeros here.
    EXPECT_EQ(timer[0].ToString().substr(timer[0].ToString().size() - 3), ".00");
    EXPECT_EQ(timer[1].ToString(), (start + *Sys::Decimal::Parse("100.0")).ToString());
    EXPECT_EQ(timer[2].ToString(), (start + *Sys::Decimal::Parse("120.0")).ToString());
    EXPECT_EQ(timer[3].ToString(), start.ToString());
    // The clock starts 5 s before; a timer message may have moved it on.
    EXPECT_GE(timer[4], start - Sys::Decimal::FromInt(5));
    EXPECT_LT(timer[4], start);
    // The run refers to its battle only weakly. The pointer taken here keeps the battle alive
    // after its run is replaced, so its state and units can still be read below.
    auto firstBattle = run->CurrentRoom->Battle.lock();
    ASSERT_NE(firstBattle, nullptr);

    Start(51);
    // Until the second start is handled the manager still gives the old run, so the wait compares
    // with it and does not merely ask whether there is a run.
    ASSERT_TRUE(RunUntil([&] { return Run() && Run() != run; }));
    EXPECT_EQ(pve->levels.size(), 1u);
    EXPECT_EQ(ProxiesOfAccount(), 1);
    EXPECT_EQ(firstBattle->State(), Models::Battle::BattleState::Unactive);
    EXPECT_TRUE(firstBattle->Units.empty());

    run = Run();
    const int expBefore = character->Attribute(Code::Experience);
    const auto savesBefore = Bodies("/pveprogress/set/").size();
    // The window is closed first, so that its being shown below can only come from this finish.
    // Other tests do the same before they finish a level.
    gui->BattleFinishWindow->ForceClose();
    pve->FinishLevel(account->ID, true, false, nullptr);
    EXPECT_EQ(Run(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return gui->BattleFinishWindow->IsShown(); }));
    // The region is open when the character at index 1 of the mask has turned from '0' to '1'. The
    // lab post is waited for as well, because both arrive some time after the finish.
    ASSERT_TRUE(RunUntil([&] { return !Seen("//labprogess/set/").empty() && holder->Mask && (*holder->Mask)[1] == '1'; }));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM user_levels WHERE char_name = 'Anna' AND level_name = 51"), 1);
    EXPECT_EQ(character->Attribute(Code::Experience), expBefore + 50);
    EXPECT_EQ(Scalar("SELECT experience FROM character_character WHERE id = ?", {character->ID}), expBefore + 50);
    EXPECT_FALSE(Seen("/info/battleend/").empty());
    // The level was started twice but won once, so there has to be exactly one post. Its value of
    // 3 is the same three keys that the finish window shows.
    auto lab = Seen("//labprogess/set/");
    ASSERT_EQ(lab.size(), 1u);
    EXPECT_EQ(lab[0]["form"], (nlohmann::json{{"character_id", std::to_string(character->ID)},
                                              {"level_id", "6"},
                                              {"value", "3"}}));
    auto opened = Seen("//map/open_location/");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["form"]["location_id"], "1");
    ASSERT_TRUE(RunUntil([&] { return Bodies("/pveprogress/set/").size() > savesBefore; }));
    RunUntil([] { return false; }, 30);
    // The counter runs for about 1.5 s.
    EXPECT_TRUE(RunUntil([] { return FinishWindowShown::Read().exp == "50"; }));
    const auto shown = FinishWindowShown::Read();
    EXPECT_TRUE(shown.won);
    // Three keys: the panel's first child.
    EXPECT_EQ(shown.keys, 1);
    // Every item card holds the owned item its tap acts on; the rows are stored.
    int items = 0;
    // Gold (89) and crystals (91) are credited to balances and have no owned item behind them, so
    // their cards are left out.
    for (const auto& card : gui->BattleFinishWindow->rewards)
        if (card->item && card->item->Prototype != 89 && card->item->Prototype != 91) {
            ++items;
            ASSERT_NE(card->itemP, nullptr);
            EXPECT_EQ(card->itemP->Prototype, card->item->Prototype);
        }
    if (items > 0) {
        EXPECT_GE(Scalar("SELECT COUNT(*) FROM item_item WHERE character_id = ?", {character->ID}), items);
    }
}

// A single table covers the result, the time goals and the VIP bonus. Each row starts its level,
// puts the run's clock at the wanted moment, finishes, and then checks experience, keys, the
// stored row and the lab post.
TEST_F(HostPvETest, TheAwardFollowsTheResultTheTimeGoalsAndVip) {
    // Where the run's clock is put before the finish. Start leaves it as it is, and the others
    // place it exactly on a goal or 0.1 after one.
    enum class At { Start, Excellent, BetweenPerfectAndGood, Late };
    struct Case {
        const char* name;
        int level;
        bool winner;
        bool vip;
        int additionalExp;
        At at;
        int exp, keys;
        bool labPost;
    };
    const std::vector<Case> cases = {
        {"lost", 1, false, false, 0, At::Start, 0, 0, false},
        {"won", 1, true, false, 0, At::Start, 50, 0, false},
        {"VIP: (100 + 10) x 3 / 2", 2, true, true, 10, At::Start, 165, 0, false},
        {"exactly at the excellent goal", 51, true, false, 0, At::Excellent, 50, 3, true},
        {"between perfect and good", 51, true, false, 0, At::BetweenPerfectAndGood, 50, 1, true},
        {"later than good", 51, true, false, 0, At::Late, 50, 0, false},
        {"no atlas row", 52, true, false, 0, At::Excellent, 50, 0, false},
        {"gold and crystals only", 55, true, false, 0, At::Start, 50, 0, false},
    };
    auto* gui = App::GUI();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.level);
        ASSERT_TRUE(RunUntil([&] { return Run() && Run()->Definition->ID == c.level; }));
        auto run = Run();
        // This is written in each case, so VIP does not leak into the next one. With it, a reward
        // of 100 plus the avatar's 10 extra gives 110 x 3 / 2 = 165.
        character->model->VipEnds = c.vip ? 2000000000 : 0;
        run->Avatar.lock()->AdditionalExp = c.additionalExp;
        // The excellent goal is inclusive: a clock exactly on it still earns 3 keys. In the two
        // cases below, 0.1 past the perfect goal earns 1 key, and 0.1 past the good goal earns
        // none.
        if (c.at == At::Excellent) run->CurrentTime = run->TimeGoalExcellent;
        if (c.at == At::BetweenPerfectAndGood) run->CurrentTime = run->TimeGoalPerfect + *Sys::Decimal::Parse("0.1");
        if (c.at == At::Late) run->CurrentTime = run->TimeGoalGood + *Sys::Decimal::Parse("0.1");
        // The cases share one character and one database, so the counts are taken just before each
        // finish and the checks look at the difference.
        const auto labBefore = Seen("//labprogess/set/").size();
        const int rowsBefore = static_cast<int>(Scalar("SELECT COUNT(*) FROM user_levels"));
        const int expBefore = character->Attribute(Code::Experience);
        const int goldBefore = character->Gold.Value(), crystalsBefore = character->Crystal.Value();
        gui->BattleFinishWindow->ForceClose();
        pve->FinishLevel(account->ID, c.winner, false, nullptr);
        EXPECT_EQ(Run(), nullptr);
        if (c.level == 55) {
            // Nothing to store: experience and currencies at once.
            EXPECT_EQ(character->Attribute(Code::Experience), expBefore + c.exp);
            // The award may come as gold or as crystals, with a crystal weighing as much as 10
            // gold. 100 gold, 10 crystals, or 50 gold with 5 crystals all make 100.
            EXPECT_EQ(character->Gold.Value() - goldBefore + (character->Crystal.Value() - crystalsBefore) * 10, 100);
        }
        ASSERT_TRUE(RunUntil([&] { return gui->BattleFinishWindow->IsShown(); }));
        EXPECT_TRUE(RunUntil([&] { return FinishWindowShown::Read().exp == std::to_string(c.exp); }));
        // The keys value read from the window is the position of the visible panel child and not a
        // count. No keys give 0, one key gives 2 and three keys give 1.
        const auto shown = FinishWindowShown::Read();
        EXPECT_EQ(shown.won, c.winner);
        // The panel shows its first child for three keys or more, else its second.
        EXPECT_EQ(shown.keys, c.keys == 0 ? 0 : (c.keys >= 3 ? 1 : 2));
        EXPECT_EQ(character->Attribute(Code::Experience), expBefore + c.exp);
        // One row per character and won level.
        if (c.winner) {
            // Level 51 is won three times in this table and still has to have a single row.
            EXPECT_EQ(Scalar("SELECT COUNT(*) FROM user_levels WHERE char_name = 'Anna' AND level_name = ?", {c.level}), 1);
        } else {
            EXPECT_EQ(Scalar("SELECT COUNT(*) FROM user_levels"), rowsBefore);
        }
        EXPECT_EQ(Seen("//labprogess/set/").size(), labBefore + (c.labPost ? 1 : 0));
        if (!c.winner) {
            EXPECT_EQ(shown.cards, 0);
        }
    }
}

// The intro's level and a won level start again as often as asked: a start,
// a resume without the goal met or a leave pays nothing, each win its
// experience and a chest.
TEST_F(HostPvETest, ALevelStartedAgainPaysItsExperienceAndChestOnlyForEachWin) {
    // Level 2 is marked as already won, while the first story level is not. The loop therefore
    // covers both a new level and a repeated one, and expects the same payment from each.
    Exec("INSERT INTO user_levels (char_name, level_name) VALUES (?, 2)", {character->Name});
    auto* gui = App::GUI();
    for (int level : {Managers::PvE::FirstStoryLevel, 2}) {
        SCOPED_TRACE(level);
        const int reward = App::Definitions()->MapLevels.Get(level)->RewardExp;
        ASSERT_GT(reward, 0);
        const int before = character->Attribute(Code::Experience);
        Start(level, false);
        ASSERT_TRUE(RunUntil([&] { return Run() && Run()->Definition->ID == level; }));
        // The player resumes while the goal is not met. The run has to survive this, and the leave
        // that follows has to bring no experience.
        App::Client()->Send(ContinueBattleCommand());
        RunUntil([] { return false; }, 30);
        ASSERT_NE(Run(), nullptr) << "resumed into a win";
        pve->FinishLevel(account->ID, false, true, nullptr);
        EXPECT_EQ(character->Attribute(Code::Experience), before);
        for (int wins = 1; wins <= 2; ++wins) {
            Start(level, false);
            ASSERT_TRUE(RunUntil([&] { return Run() && Run()->Definition->ID == level; }));
            // A new start on its own changes nothing. With a reward of 50, the second start still
            // stands at 50 above the beginning, and only the win after it makes that 100.
            EXPECT_EQ(character->Attribute(Code::Experience), before + (wins - 1) * reward);
            gui->BattleFinishWindow->ForceClose();
            pve->FinishLevel(account->ID, true, false, nullptr);
            ASSERT_TRUE(RunUntil([&] { return gui->BattleFinishWindow->IsShown(); }));
            ASSERT_TRUE(RunUntil([&] { return character->Attribute(Code::Experience) == before + wins * reward; }));
            EXPECT_TRUE(RunUntil([] { return !FinishWindowShown::Read().items.empty(); })) << "the chest";
        }
    }
}

// The test walks through the conditions of a start one by one. The single boss card, prototype
// 403, is the measure: a refused start has to leave it in the bag, and an accepted one takes it.
TEST_F(HostPvETest, StartsNeedARoomABossCardAndAFreeHand) {
    auto* properties = App::Manager<Managers::Properties>();
    auto holder = properties->GetHolder(account->ID, character->ID);
    // When the last card is used up there may be no item to look at, so a missing item counts as 0
    // cards.
    auto cards = [&] {
        auto card = holder->GetPropertyP(403);
        return card ? card->Amount : 0;
    };
    // Gives 0 while there is no run or no current room, so that it can be polled right after a
    // start.
    auto startRoom = [&] { return Run() && Run()->CurrentRoom ? Run()->CurrentRoom->Transitions.ID : 0; };
    // Two start rooms: either, by the draw. None marked: the first.
    std::set<int> reached;
    for (int seed = 1; seed <= 12; ++seed) {
        ::Random::Shared().Seed(static_cast<std::uint64_t>(seed));
        Start(56);
        ASSERT_TRUE(RunUntil([&] { return startRoom() != 0 && Run()->Definition->ID == 56; }));
        reached.insert(startRoom());
        pve->FinishLevel(account->ID, false, true, nullptr);
    }
    // Twelve fixed seeds make the draws repeatable. Finding both rooms shows that the choice is
    // not stuck on the first, and the exact set rules out any other room.
    EXPECT_EQ(reached, (std::set<int>{510, 511}));
    // The game data marks a start room in every level; one without is made here.
    auto unmarked = *App::Definitions()->MapLevels.Get(1);
    // The row is a copy under a new ID, so level 1 itself stays as it was. Neither room is marked
    // as a start here, and the run has to begin in 11, the first one listed.
    unmarked.ID = 57;
    unmarked.Transitions = {11, 12};
    App::Definitions()->MapLevels.push_back(unmarked);
    Start(57);
    ASSERT_TRUE(RunUntil([&] { return startRoom() != 0; }));
    EXPECT_EQ(startRoom(), 11);
    pve->FinishLevel(account->ID, false, true, nullptr);

    Start(9999);
    RunUntil([] { return false; }, 10);
    EXPECT_EQ(Run(), nullptr);

    // A boss level goes through its card: a player's direct start is refused.
    ASSERT_TRUE(RunUntil([&] { return cards() == 1; }));
    Start(53, false);
    RunUntil([] { return false; }, 10);
    EXPECT_EQ(Run(), nullptr);
    // A boss level without rooms keeps the card.
    auto roomless = *App::Definitions()->MapLevels.Get(58);
    roomless.ID = 59;
    roomless.Transitions = {};
    App::Definitions()->MapLevels.push_back(roomless);
    // The refusal has to come before the card is taken: no run exists afterwards and the card is
    // still there.
    StartBossCommand empty;
    empty.level = 59;
    App::Client()->Send(empty);
    RunUntil([] { return false; }, 10);
    EXPECT_EQ(Run(), nullptr);
    EXPECT_EQ(cards(), 1);

    // A group: the member's card is checked, and its free hand.
    Managers::Battles::BattleGroup group;
    auto* players = App::Manager<Managers::Players>();
    group.Members.push_back(
        std::make_shared<Managers::Battles::BattlePlayerCharacter>(character, players->players[0]->Connection));
    // An ordinary run keeps the member busy. The group start is then refused although the card is
    // in the bag, and the card stays.
    Start(1);
    ASSERT_TRUE(RunUntil([&] { return Run() != nullptr; }));
    EXPECT_FALSE(pve->StartBossPvP(group, 53));
    EXPECT_EQ(cards(), 1);
    pve->FinishLevel(account->ID, false, true, nullptr);

    StartBossCommand boss;
    boss.level = 53;
    App::Client()->Send(boss);
    ASSERT_TRUE(RunUntil([&] { return Run() != nullptr; }));
    EXPECT_EQ(Run()->Definition->ID, 53);
    EXPECT_EQ(cards(), 0);
    pve->FinishLevel(account->ID, false, true, nullptr);
    // The run is over and the hand is free again, but the only card went with the first start.
    // Both this command and the group start below are refused for lack of a card.
    App::Client()->Send(boss);
    RunUntil([] { return false; }, 10);
    EXPECT_EQ(Run(), nullptr);
    EXPECT_FALSE(pve->StartBossPvP(group, 53));

    // Staff may start a boss level directly.
    account->IsStuff = true;
    // No card is left at this point, so a run can begin only because the staff start does not ask
    // for one.
    Start(53);
    ASSERT_TRUE(RunUntil([&] { return Run() != nullptr; }));
    EXPECT_EQ(Run()->Definition->ID, 53);
}

// The purchase is checked from both sides: the crystals and the list of locations have to change
// together or not at all. The last part removes the holder and shows that a region answer without
// one is only logged.
TEST_F(HostPvETest, ALocationIsBoughtOnceWithAnAcceptedChargeAndARegionAnswerNeedsItsHolder) {
    auto holder = pve->holders[0];
    const auto count = holder->Locations->size();
    auto buy = [&](int id) {
        UnlockLocationCommand unlock;
        unlock.Location = id;
        App::Client()->Send(unlock);
        RunUntil([] { return false; }, 10);
    };
    // ChangeCrystal takes a difference and not a new balance. Subtracting the current value brings
    // the character to exactly 150, the price of the location, whatever it had before.
    ASSERT_TRUE(character->ChangeCrystal(150 - character->Crystal.Value()));
    Log::Capture log;
    buy(40);
    // Charged once the back end stored the location.
    ASSERT_TRUE(RunUntil([&] { return character->Crystal.Value() == 0; }));
    ASSERT_EQ(holder->Locations->size(), count + 1);
    EXPECT_EQ(holder->Locations->back().ID, 40);
    EXPECT_EQ(holder->Locations->back().Slot1, nullptr);
    EXPECT_TRUE(holder->Locations->back().AssignedQuests.empty());
    // A bought location has no place on the map.
    ASSERT_TRUE(RunUntil([&] { return log.Contains("LocationError: 40"); }));
    // Again, an opening location's ID, and an unknown one: nothing charged.
    ASSERT_TRUE(character->ChangeCrystal(500));
    // There are three refusals: location 40 is now owned, 4 is among the opening locations, and
    // 9999 does not exist. With 500 crystals at hand, a charge in any of them would show.
    buy(40);
    buy(4);
    buy(9999);
    EXPECT_EQ(character->Crystal.Value(), 500);
    EXPECT_EQ(holder->Locations->size(), count + 1);

    // The captured log is emptied so that the line waited for below has to come from the region
    // request made after the holders are gone.
    log.Clear();
    pve->holders.clear();
    AppController::Run(Managers::PvE::GetRegionsProgress(account->ID, character->ID));
    ASSERT_TRUE(RunUntil([&] { return log.Contains("!!!!!!"); }));
}

// The location's one back-end call failed in each way it can, then made
// cleanly: the price is taken only together with the stored location.
TEST_F(HostPvETest, ALocationIsChargedOnlyWithItsStoredLocationHoweverItsStoreFails) {
    AppController::Instance->Config.SettlementSeconds = 2.5;
    App::Manager<Managers::Requests>()->ParkedSeconds = 1.0;
    auto holder = pve->holders[0];
    // This reads the list as the back end stored it and not the server's live copy. A missing row,
    // unreadable text or anything other than an array counts as not stored.
    const auto stored = [&] {
        auto rows = Rows("SELECT locations FROM webapi_pveprogress WHERE character_id = ?", {std::int64_t{character->ID}});
        if (rows.empty()) return false;
        const auto list = nlohmann::json::parse(Db::ToText(*rows[0].Find("locations")), nullptr, false);
        if (!list.is_array()) return false;
        for (const auto& l : list)
            if (l.is_object() && l.value("id", 0) == 40) return true;
        return false;
    };
    const auto crystals = [&] {
        return Scalar("SELECT crystal FROM character_character WHERE id = ?", {std::int64_t{character->ID}});
    };
    // Each text names a way to misbehave and how often, and the path is added to it, as in
    // "fail?count=5&path=pveprogress/set/". The empty one leaves the back end alone. It comes last
    // because a bought location cannot be bought again.
    for (const std::string failure : {"fail?count=5", "error?count=1&kind=string", "lose?count=5", "hold?count=1", ""}) {
        SCOPED_TRACE(failure);
        ASSERT_TRUE(character->ChangeCrystal(150 - character->Crystal.Value()));
        RunUntil([] { return false; }, 20);
        webapi->Control("reset");
        if (!failure.empty()) webapi->Control(failure + "&path=pveprogress/set/");
        UnlockLocationCommand unlock;
        unlock.Location = 40;
        App::Client()->Send(unlock);
        RunUntil([] { return false; }, 600);
        // A request that was held is let go only after a long wait. Its late arrival must not
        // separate the charge from the stored location, so there is another wait before anything
        // is compared.
        webapi->Control("release");
        RunUntil([] { return false; }, 300);
        const bool charged = crystals() == 0;
        // The stored balance may be 0 or 150 and nothing in between. Whichever it is, the back
        // end's list and the server's holder have to agree with it.
        EXPECT_TRUE(charged || crystals() == 150) << crystals();
        EXPECT_EQ(stored(), charged) << "stored at the back end";
        EXPECT_EQ(holder->HasLocation(40), charged);
        if (failure.empty()) {
            EXPECT_TRUE(charged);
        }
    }
}

// A map save asked for while a purchase's store is in flight: a list sent
// then without the location could land after that store and drop a paid
// location at the back end. The save waits for the purchase and goes out
// with the list as it ended, whether settled or undone.
TEST_F(HostPvETest, AMapSaveDuringAPurchaseGoesOutOnceItEndsWithTheListAsItEnded) {
    AppController::Instance->Config.SettlementSeconds = 2.5;
    App::Manager<Managers::Requests>()->ParkedSeconds = 1.0;
    auto holder = pve->holders[0];
    const auto has40 = [](const nlohmann::ordered_json& body) {
        for (const auto& l : body["locations"])
            if (l.value("id", 0) == 40) return true;
        return false;
    };
    // The shaping entries are applied in order to the path of the purchase's store. In the settled
    // case the store is only held, while in the undone case it is held and an error is added, so
    // the purchase fails.
    struct Case {
        const char* name;
        std::vector<std::string> shaping;  // of the purchase's store
        bool bought;
    };
    for (const Case& c : {Case{"settled", {"hold?count=1"}, true},
                          Case{"undone", {"hold?count=1", "error?count=1&kind=string"}, false}}) {
        SCOPED_TRACE(c.name);
        // The settled case leaves location 40 in the list, so it is removed before each pass.
        // Without that, the second purchase would be refused as already owned.
        holder->Locations->erase(std::remove_if(holder->Locations->begin(), holder->Locations->end(),
                                                [](const auto& l) { return l.ID == 40; }),
                                 holder->Locations->end());
        ASSERT_TRUE(character->ChangeCrystal(150 - character->Crystal.Value()));
        RunUntil([] { return false; }, 20);
        webapi->Control("reset");
        for (const auto& shape : c.shaping) webapi->Control(shape + "&path=pveprogress/set/");
        UnlockLocationCommand unlock;
        unlock.Location = 40;
        App::Client()->Send(unlock);
        // Buying holds the location's ID while its purchase is open, and a recorded body shows
        // that the store has reached the back end. Only then is the map save asked for, so the two
        // really overlap.
        ASSERT_TRUE(RunUntil([&] { return holder->Buying == 40 && !Bodies("/pveprogress/set/").empty(); }));
        pve->UpdateMap(account, character, false);
        RunUntil([] { return false; }, 30);
        // Nothing but the purchase's own list is sent while it is on.
        for (const auto& body : Bodies("/pveprogress/set/")) EXPECT_TRUE(has40(body));
        webapi->Control("release");
        // Buying returns to 0 however the purchase ends. SaveWanted marks the postponed save and
        // is waited for next, so the list of bodies is read only after that save has been taken
        // up.
        ASSERT_TRUE(RunUntil([&] { return holder->Buying == 0; }, 600));
        ASSERT_TRUE(RunUntil([&] { return !holder->SaveWanted; }));
        RunUntil([] { return false; }, 60);
        const auto saves = Bodies("/pveprogress/set/");
        ASSERT_GE(saves.size(), 2u);
        // The last body decides what the back end is left with. It has to contain location 40
        // after a settled purchase and lack it after one that was undone.
        EXPECT_EQ(has40(saves.back()), c.bought);
        EXPECT_EQ(holder->HasLocation(40), c.bought);
        EXPECT_EQ(character->Crystal.Value(), c.bought ? 0 : 150);
    }
}

TEST_F(HostPvETest, HeldTownsPayTheirHoldersEveryTenMinutesAsSystemNotes) {
    EXPECT_EQ(pve->TMaxTower, 60.0f);
    EXPECT_GT(pve->tTower, 0.0f);
    EXPECT_LT(pve->tTower, 60.0f);
    // The town has been held for 25 minutes with no reward counted yet. That passes the marks at
    // 10 and 20 minutes but not the one at 30, so exactly two payouts are due.
    Exec("INSERT INTO character_characterconqueredtowns (townName, time, user1_id, user2_id, user3_id, lastReward) "
         "VALUES ('silverTower1', UTC_TIMESTAMP() - INTERVAL 25 MINUTE, ?, 777777, 0, 0)",
         {character->ID});
    const auto chatBefore = Scalar("SELECT COUNT(*) FROM chat_chatmessage");
    // The chat window is open on its notifications tab when the notes come.
    auto* chat = App::GUI()->BattleChatPanelWidget.get();
    chat->Show();
    chat->GetCategory(0, false);
    RunUntil([] { return false; }, 10);
    const auto notesBefore = chat->cachedMessages.size();
    auto check = [&] {
        // The timer is set almost to zero, so that the next updates run the town check without
        // waiting out the 60 that it normally counts from.
        pve->tTower = 0.0001f;
        RunUntil([] { return false; }, 10);
    };
    check();
    check();
    check();
    // Thresholds 10 and 20 minutes: two payouts over two checks, none more.
    EXPECT_EQ(Scalar("SELECT lastReward FROM character_characterconqueredtowns"), 2);
    // Two payouts write six rows, which is three for each payout. Two of the six are system notes
    // addressed to Anna.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM chat_chatmessage") - chatBefore, 6);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM chat_chatmessage WHERE sender = 'System' AND reciever = 'Anna'"), 2);
    ASSERT_TRUE(RunUntil([&] { return chat->cachedMessages.size() == notesBefore + 2; }));
    Scene::Node* content = chat->ViewNode()->Find("Scroll/Viewport/Content");
    auto items = [&] {
        std::vector<Scene::Node*> live;
        for (std::size_t i = 0; i < content->ChildCount(); ++i)
            if (!content->Child(i)->IsDestroyQueued()) live.push_back(content->Child(i));
        return live;
    };
    ASSERT_TRUE(RunUntil([&] { return items().size() == 2u; }));
    auto text = [](Scene::Node* item, const char* path) { return item->Find(path)->GetComponent<UI::Text>()->text; };
    Scene::Node* note = items()[0];
    EXPECT_EQ(text(note, "TextInfo/Nickname"), "Система");
    EXPECT_EQ(text(note, "Level"), "99");
    EXPECT_EQ(text(note, "Power"), "666");
    EXPECT_EQ(text(note, "TextInfo/LastMessage"), DictCorrection::GetStr("hard_notifications_text_323"));
    const std::string pairs =
        Managers::PvE::GetReward("silverTower1", App::Manager<Managers::LoginInfoManager>()->GetLevel(character->ID));
    std::vector<std::string> values;
    // The reward is a comma-separated list of prototype and amount in turn. After the last piece
    // the step computes npos + 1, which wraps to 0, but the condition ends the loop before that
    // value is used.
    for (std::size_t from = 0, comma = 0; comma != std::string::npos; from = comma + 1) {
        comma = pairs.find(',', from);
        values.push_back(pairs.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    }
    // Amounts stand at the odd positions. With "89,100,43,2" the first icon shows 100, the second
    // shows 2, and the third is hidden because position 5 is past the four values.
    for (std::size_t k = 0; k < 3; ++k) {
        Scene::Node* icon = note->Find("Rewards")->Child(k);
        EXPECT_EQ(icon->ActiveSelf(), 2 * k + 1 < values.size()) << k;
        if (2 * k + 1 < values.size()) {
            EXPECT_EQ(text(icon, "Amount"), values[2 * k + 1]);
        }
    }
}

// The first half builds two runs by hand that share the old connection, and checks that only the
// returning account's slot gets the new one. The second half uses a real run and clears it as a
// new sign-in does.
TEST_F(HostPvETest, AReturningAllyTakesItsOwnSlotAndASignInAgainEndsTheRun) {
    Net::Settings settings;
    // These connections have nothing behind them. They serve only as three objects that can be
    // told apart.
    auto connectionOf = [&](int id) { return std::make_shared<Net::Connection>(nullptr, id, nullptr, settings); };
    auto older = connectionOf(901), ownerConnection = connectionOf(902), fresh = connectionOf(903);
    auto* battles = App::Manager<Managers::Battles>();
    auto mine = std::make_shared<Entites::Proxy>(older, account, std::weak_ptr<Entites::Unit>(), std::weak_ptr<Models::Battle>());
    auto stranger = std::make_shared<Entites::Proxy>(older, nullptr, std::weak_ptr<Entites::Unit>(), std::weak_ptr<Models::Battle>());
    battles->Proxies.push_back(mine);
    auto asAlly = std::make_shared<Managers::PvE::MapLevelProgress>();
    asAlly->Connection = ownerConnection;
    asAlly->Connection1 = older;
    asAlly->Proxy1 = mine;
    auto other = std::make_shared<Managers::PvE::MapLevelProgress>();
    other->Connection = older;
    other->Proxy = stranger;
    // The other run comes first and holds the same old connection under another proxy. A search
    // that looked at the connection alone would find it and change the wrong run.
    pve->levels = {other, asAlly};
    pve->RestoreHolder(account->ID, character->ID, fresh);
    EXPECT_EQ(asAlly->Connection1, fresh);
    EXPECT_EQ(asAlly->Connection, ownerConnection);
    EXPECT_EQ(other->Connection, older);
    // The hand-made runs and the extra proxy are taken out again, because the second half expects
    // exactly one proxy for the account.
    pve->levels.clear();
    std::erase(battles->Proxies, mine);

    // A level run of the account, then its sign-in again.
    Start(12);  // both monster allies
    ASSERT_TRUE(RunUntil([&] { return Run() != nullptr; }));
    auto run = Run();
    // The units are locked here because the run refers to them weakly. The pointers let IsDead be
    // read after the run has been cleared.
    auto avatar = run->Avatar.lock(), ally1 = run->Ally1.lock(), ally2 = run->Ally2.lock();
    ASSERT_TRUE(avatar && ally1 && ally2);
    EXPECT_TRUE(ally1->IsMonster());
    EXPECT_TRUE(ally2->IsMonster());
    ASSERT_EQ(ProxiesOfAccount(), 1);
    pve->HandleClearLevel(nullptr, account);
    EXPECT_TRUE(avatar->IsDead && ally1->IsDead && ally2->IsDead);
    EXPECT_EQ(ProxiesOfAccount(), 0);
}

TEST_F(HostPvETest, AlliesComeFromTheLevelAndFromTheFirstTwoEntriesOfTheLineUp) {
    Start(54);  // only a bottom ally
    ASSERT_TRUE(RunUntil([&] { return Run() != nullptr; }));
    ASSERT_NE(Run()->Ally1.lock(), nullptr);
    EXPECT_TRUE(Run()->Ally1.lock()->IsMonster());
    EXPECT_EQ(Run()->Ally2.lock(), nullptr);
    pve->FinishLevel(account->ID, false, true, nullptr);

    auto* bots = App::Manager<Managers::Bots>();
    ASSERT_TRUE(RunUntil([&] { return !bots->Holder.empty(); }));
    const auto& bot = bots->Holder.front();
    // The line-up names a single ally, so the first slot gets that bot and the second has to stay
    // empty.
    auto over = std::make_shared<TBattle>();
    over->allies = {bot->ID};
    auto* players = App::Manager<Managers::Players>();
    pve->StartLevel(players->players[0]->Connection, account, App::Definitions()->MapLevels.Get(1), 0, over);
    auto run = Run();
    ASSERT_NE(run, nullptr);
    auto ally = run->Ally1.lock();
    ASSERT_NE(ally, nullptr);
    ASSERT_NE(ally->CharacterPrototype, nullptr);
    EXPECT_EQ(ally->CharacterPrototype->ID, bot->ID);
    const int botPower = ally->CharacterPrototype->Attribute(Code::Power);
    // An ally from the line-up is scaled to the player's power: a player of 300 with a bot of 200
    // gives 1.5. A bot without power gets 1, which also avoids a division by zero.
    const float expected = botPower > 0 ? static_cast<float>(character->Attribute(Code::Power)) / botPower : 1.0f;
    EXPECT_FLOAT_EQ(ally->CharacterPrototype->Scaling, expected);
    EXPECT_EQ(run->Ally2.lock(), nullptr);
}

namespace {

// With the back end's bot characters, for mercenaries.
class HostMercenaryTest : public HostPvETest {
protected:
    // The flag has to be set before the base SetUp, which brings the host up with it. Setting it
    // afterwards would be too late for the bots to be there.
    void SetUp() override {
        seedBots = true;
        HostPvETest::SetUp();
    }
};

}  // namespace

// The test follows one reward note from the win to the claim. It checks who receives the note,
// what it offers and who it is from, and then claims it twice: once with only the player's note
// present and once with a server note beside it.
TEST_F(HostMercenaryTest, AWinTellsEachAllyInThePlayersOwnNoteWhoseClaimPaysNothing) {
    // The friend selection's line-up: one chosen ally, completed with a bot.
    auto* bots = App::Manager<Managers::Bots>();
    ASSERT_TRUE(RunUntil([&] { return bots->GetExactBot(14300) != nullptr; }));
    auto* gui = App::GUI();
    // The old line-up is cleared so that the wait below ends only with the server's completed one.
    // The request names one ally, and the answer has to hold two with the chosen one still first.
    gui->FriendSelect->lastBattle = nullptr;
    CompleteMercCommand complete;
    complete.btl = std::make_shared<TBattle>();
    complete.btl->allies = {14300};
    complete.btl->alliesNames = {"Bera"};
    App::Client()->Send(complete);
    ASSERT_TRUE(RunUntil([&] { return gui->FriendSelect->lastBattle != nullptr; }));
    const auto allies = gui->FriendSelect->lastBattle->alliesNames;
    ASSERT_EQ(allies.size(), 2u);
    ASSERT_EQ(allies[0], "Bera");

    auto* players = App::Manager<Managers::Players>();
    pve->StartLevel(players->players[0]->Connection, account, App::Definitions()->MapLevels.Get(1), 0,
                    gui->FriendSelect->lastBattle);
    ASSERT_NE(Run(), nullptr);
    gui->BattleFinishWindow->ForceClose();
    pve->FinishLevel(account->ID, true, false, nullptr);
    ASSERT_TRUE(RunUntil([&] { return gui->BattleFinishWindow->IsShown(); }));
    // The first three rewards, each halved and one more.
    const auto shown = FinishWindowShown::Read();
    ASSERT_FALSE(shown.items.empty());
    std::string line = "#reward";
    std::vector<std::vector<std::int32_t>> pairs;
    // The halving drops the remainder: a reward of 5 becomes 5 / 2 + 1 = 3, and a reward of 1
    // stays 1. The same figures go into the expected text and into the claim that is sent later.
    for (std::size_t i = 0; i < shown.items.size() && i < 3; ++i) {
        const auto [prototype, amount] = shown.items[i];
        line += "," + std::to_string(prototype) + "," + std::to_string(amount / 2 + 1);
        pairs.push_back({prototype, amount / 2 + 1, 0});
    }
    auto notes = [this](const std::string& to, const char* sender) {
        return Scalar(
            "SELECT COUNT(*) FROM chat_chatmessage WHERE reciever = ? AND sender = ? AND text LIKE '%#reward,%'",
            {to, std::string(sender)});
    };
    ASSERT_TRUE(RunUntil([&] { return notes(allies[1], "Anna") > 0 && notes(allies[0], "Anna") > 0; }));
    RunUntil([] { return false; }, 30);
    for (const auto& ally : allies) {
        SCOPED_TRACE(ally);
        EXPECT_EQ(notes(ally, "Anna"), 1);
        EXPECT_EQ(notes(ally, "System"), 0);
        // No wildcard follows the line, so the note has to end with exactly these rewards. A
        // fourth reward or a different amount would leave the count at 0.
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM chat_chatmessage WHERE reciever = ? AND text LIKE ?",
                         {ally, "<color=white>Anna</color> %" + line}),
                  1);
    }

    // The ally claims the note: it is no reward of the server's.
    AddCharCommand add;
    // Notes are addressed by name, so a new character called Bera on the same account is their
    // recipient and can make the claim.
    add.chr = std::make_shared<Models::Character>();
    add.chr->Name = "Bera";
    add.chr->CharacterClass = "warlock";
    App::Client()->Send(add);
    ASSERT_TRUE(RunUntil([&] {
        auto current = account->CurrentCharacter();
        return current && current->Name == "Bera";
    }));
    RunUntil([] { return false; }, 60);
    const std::int64_t bera = account->CurrentCharacter()->ID;
    // Gold, crystals and the total of items are read from the database together, so a payment in
    // any form changes the result.
    auto holdings = [&] {
        return std::vector<std::int64_t>{
            Scalar("SELECT gold FROM character_character WHERE id = ?", {bera}),
            Scalar("SELECT crystal FROM character_character WHERE id = ?", {bera}),
            Scalar("SELECT COALESCE(SUM(amount), 0) FROM item_item WHERE character_id = ?", {bera})};
    };
    const auto before = holdings();
    AddItemsCommand claim;
    claim.items = pairs;
    App::Client()->Send(claim);
    RunUntil([] { return false; }, 60);
    EXPECT_EQ(holdings(), before);
    // The same line from the server pays.
    Exec("INSERT INTO chat_chatmessage (hiddenForSender, hiddenForReciever, text, reciever, sender, senderAvatar, "
         "datetime, money, fromSystem, taken) SELECT 0, 0, text, reciever, 'System', 0, NOW(), 0, 1, 0 "
         "FROM chat_chatmessage WHERE reciever = 'Bera' AND sender = 'Anna'");
    // This is the same command as before. What has changed is the copied row with the sender
    // System and the fromSystem mark, so that row is what makes the claim pay.
    App::Client()->Send(claim);
    EXPECT_TRUE(RunUntil([&] { return holdings() != before; }));
}

// The statistic that opened the chapter is set back to 0 and later to 5, and the chapter has to
// stay open both times. The reward is asked for once too early and then three times after the goal
// is met.
TEST_F(HostPvETest, AChapterOpensOnceAndPaysItsOwnRewardOnce) {
    for (int level : {1, 2, 3}) {
        Win(level);
        if (HasFatalFailure()) return;
    }
    auto overview = [&] { return Chapter(1); };
    // The wins set the chapter's statistic; it stands at the goal again.
    App::Manager<Managers::Statistics>()->SetStatistic(account->ID, character->ID, "chapter1", 0);
    const auto* first = overview();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->available, 1);
    EXPECT_EQ(first->takenReward, 0);
    EXPECT_EQ(first->completedGoals, 3);
    App::Manager<Managers::Statistics>()->SetStatistic(account->ID, character->ID, "chapter1", 5);
    const auto* again = overview();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->available, 1);

    auto* properties = App::Manager<Managers::Properties>();
    auto holder = properties->GetHolder(account->ID, character->ID);
    const auto* chapter = App::Definitions()->MapChapter.Get(1);
    ASSERT_EQ(chapter->RewardItem, 89) << "gold";
    ASSERT_EQ(chapter->GoalAmount, 4);
    const int goldBefore = character->Gold.Value();
    TakeChapterRewardCommand take;
    take.chapter = 1;
    // The command names its own prototype and amount, which the server has to ignore. Only the
    // chapter's defined reward may be paid, so nothing of prototype 431 may turn up in the bag.
    take.prot = 431;
    take.amount = 99999;
    // Three of the four goal levels won: the goal is not met yet.
    App::Client()->Send(take);
    RunUntil([] { return false; }, 30);
    EXPECT_EQ(ChaptersTaken(), 0);
    EXPECT_EQ(character->Gold.Value(), goldBefore);

    Win(4);
    if (HasFatalFailure()) return;
    App::Manager<Managers::Statistics>()->SetStatistic(account->ID, character->ID, "chapter1", 0);
    EXPECT_EQ(overview()->completedGoals, 4);
    RunUntil([] { return false; }, 30);
    // The fourth win can bring gold of its own, so the balance is read after the pause and the
    // difference below is the chapter's reward alone.
    const int goldWon = character->Gold.Value();
    // Two claims in one go, with a reward of the client's own choosing.
    App::Client()->Send(take);
    App::Client()->Send(take);
    ASSERT_TRUE(RunUntil([&] { return ChaptersTaken() == 1; }));
    // The two earlier claims were sent back to back and could overlap. This one comes after the
    // first has been stored, so it tests the refusal by the stored row.
    App::Client()->Send(take);
    RunUntil([] { return false; }, 30);
    EXPECT_EQ(ChaptersTaken(), 1);
    // The gold is credited to the balance, never given as a bag item.
    EXPECT_EQ(character->Gold.Value() - goldWon, chapter->RewardAmount);
    EXPECT_EQ(holder->GetPropertyP(89), nullptr);
    EXPECT_EQ(holder->GetPropertyP(431), nullptr);
    EXPECT_EQ(overview()->takenReward, 1);
}

TEST_F(HostPvETest, AChapterOfCrystalsCreditsTheCrystalBalanceAndNothingToTheBag) {
    const auto* chapter = App::Definitions()->MapChapter.Get(2);
    ASSERT_NE(chapter, nullptr);
    ASSERT_EQ(chapter->RewardItem, 91) << "crystals";
    ASSERT_GE(static_cast<int>(chapter->GoalLevels.size()), chapter->GoalAmount);
    // Only as many levels are won as the goal asks for, taken from the front of the list. The
    // assertion above makes sure the list is long enough for the index.
    for (int i = 0; i < chapter->GoalAmount; ++i) {
        Win(chapter->GoalLevels[i]);
        if (HasFatalFailure()) return;
    }
    // The story statistic at the chapter's amount opens it.
    App::Manager<Managers::Statistics>()->SetStatistic(account->ID, character->ID, chapter->GoalStatistic,
                                                       chapter->GoalStaticticAmount);
    const auto* open = Chapter(2);
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(open->available, 1);
    ASSERT_EQ(open->completedGoals, chapter->GoalAmount);
    // The awards of the wins above may still be arriving. They have to be in before the balances
    // are noted, or they would be mistaken for the chapter's reward.
    RunUntil([] { return false; }, 30);

    auto holder = App::Manager<Managers::Properties>()->GetHolder(account->ID, character->ID);
    const int crystalsBefore = character->Crystal.Value();
    const int goldBefore = character->Gold.Value();
    TakeChapterRewardCommand take;
    take.chapter = 2;
    App::Client()->Send(take);
    ASSERT_TRUE(RunUntil([&] { return ChaptersTaken() == 1; }));
    EXPECT_EQ(character->Crystal.Value() - crystalsBefore, chapter->RewardAmount);
    EXPECT_EQ(character->Gold.Value(), goldBefore);
    EXPECT_EQ(holder->GetPropertyP(91), nullptr);
    // The settlement stored the balance, not only the live character.
    ASSERT_TRUE(RunUntil([&] {
        return Scalar("SELECT crystal FROM character_character WHERE id = ?", {character->ID}) ==
               character->Crystal.Value();
    }));
    const auto* taken = Chapter(2);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->takenReward, 1);
}

TEST_F(HostPvETest, ARewardEffectChosenTwiceRisesToLevelTwoAndAStrangersChoiceAppliesNothing) {
    const auto* definitions = App::Definitions();
    const Definitions::RoomEffect* chosen = nullptr;
    // Takes the first row whose effect has a definition behind it. A row without one would give no
    // effect object for the checks below to look at.
    for (const auto& row : definitions->MapLevelEffects)
        if (definitions->EffectOf(row.Effect)) {
            chosen = &row;
            break;
        }
    ASSERT_NE(chosen, nullptr);
    Start(1);
    ASSERT_TRUE(RunUntil([&] { return Run() != nullptr; }));
    auto run = Run();
    // This account has no part in the run. Its choice must neither apply an effect nor use up the
    // room's reward, which the real choice below still needs.
    run->AddRewardEffect(*chosen, 424242);
    EXPECT_TRUE(run->AppliedEffects.empty());
    EXPECT_FALSE(run->CurrentRoom->RewardSelected);

    // A trigger on this effect reaching level 2 fires at the second choice only.
    auto trigger = std::make_shared<Managers::PvE::RoomTrigger>();
    trigger->Definition.Type = BattleTriggerType::room_effect_level;
    trigger->Definition.TargetID = chosen->ID;
    trigger->Definition.Amount = 2;
    run->CurrentRoom->Triggers.push_back(trigger);
    run->AddRewardEffect(*chosen, account->ID);
    EXPECT_FALSE(trigger->Unactive);
    ASSERT_EQ(run->AppliedEffects.size(), 1u);
    // The effect is kept for the comparison after the second choice. Reaching level 2 has to bring
    // a new effect object in the same record and not a second record.
    auto first = run->AppliedEffects[0].Effect;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Target.lock(), run->Avatar.lock());
    run->AddRewardEffect(*chosen, -1);
    ASSERT_EQ(run->AppliedEffects.size(), 1u);
    const auto& record = run->AppliedEffects[0];
    EXPECT_EQ(record.Level, 2);
    EXPECT_EQ(record.forAccount, account->ID);  // the first chooser stays
    EXPECT_NE(record.Effect, first);
    EXPECT_TRUE(run->CurrentRoom->RewardSelected);
    EXPECT_TRUE(trigger->Unactive);
    EXPECT_EQ(trigger->CurrentAmount, 2);
}

TEST_F(HostPvETest, AThreeMemberRunEndsAtItsLastPlayerAndAnAbsentWinnerStays) {
    // Builds a member from bare models, without a connection and without an entry among the
    // signed-in players, so the run sees it as absent. The character's ID is derived from the
    // account's: 9001 gives 90010.
    auto member = [&](int id, const std::string& name) {
        auto record = std::make_shared<Models::Account>();
        record->ID = id;
        record->Name = name;
        auto acc = std::make_shared<Entites::Account>(record);
        auto model = std::make_shared<Models::Character>();
        model->ID = id * 10;
        model->Name = name;
        acc->SetCurrentCharacter(std::make_shared<Entites::Character>(model, false));
        return acc;
    };
    Start(1);
    ASSERT_TRUE(RunUntil([&] { return Run() != nullptr; }));
    auto run = Run();
    run->Acc1 = member(9001, "Ally1");
    run->Acc2 = member(9002, "Ally2");
    auto battle = run->CurrentRoom->Battle.lock();
    ASSERT_NE(battle, nullptr);
    // A winner who is not online gets its row and keeps its place.
    pve->FinishLevel(9001, true, false, nullptr);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM user_levels WHERE char_name = 'Ally1'"), 1);
    EXPECT_TRUE(run->Has(9001));
    // The run loses one member at a time: first the owner, then 9001, then 9002. It has to stay in
    // the list with its battle active until the last of them is out.
    pve->FinishLevel(account->ID, false, false, nullptr);
    EXPECT_EQ(pve->levels.size(), 1u);
    pve->FinishLevel(9001, false, false, nullptr);
    EXPECT_EQ(pve->levels.size(), 1u);
    EXPECT_NE(battle->State(), Models::Battle::BattleState::Unactive);
    pve->FinishLevel(9002, false, false, nullptr);
    EXPECT_TRUE(pve->levels.empty());
    EXPECT_EQ(battle->State(), Models::Battle::BattleState::Unactive);
    EXPECT_EQ(ProxiesOfAccount(), 0);
}

TEST_F(HostPvETest, ARunWhoseOtherMembersAreGoneForGoodIsTakenApart) {
    Start(1);
    ASSERT_TRUE(RunUntil([&] { return Run() != nullptr; }));
    auto run = Run();
    auto record = std::make_shared<Models::Account>();
    record->ID = 9101;
    record->Name = "Gone";
    // This member has an account but no current character and is not signed in. The run has to
    // cope with that when it is taken apart.
    run->Acc1 = std::make_shared<Entites::Account>(record);
    auto battle = run->CurrentRoom->Battle.lock();
    ASSERT_NE(battle, nullptr);
    // The owner is still signed in: the run goes on.
    pve->PlayerGone(9101);
    EXPECT_EQ(Run(), run);
    EXPECT_NE(battle->State(), Models::Battle::BattleState::Unactive);
    // Nobody left who could come back: every member leaves, the battle ends.
    pve->PlayerGone(account->ID);
    EXPECT_TRUE(pve->levels.empty());
    EXPECT_EQ(battle->State(), Models::Battle::BattleState::Unactive);
    EXPECT_EQ(ProxiesOfAccount(), 0);

    // A finish for an account in no run posts the battle-end notice only.
    auto* gui = App::GUI();
    // Anything still under way from the run above has to finish before the notices and rows are
    // counted, or it would be taken for the work of the finish below.
    RunUntil([] { return false; }, 20);
    gui->BattleFinishWindow->ForceClose();
    const auto notices = Seen("/info/battleend/").size();
    const auto rows = Scalar("SELECT COUNT(*) FROM user_levels");
    const int exp = character->Attribute(Code::Experience);
    pve->FinishLevel(account->ID, true, false, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Seen("/info/battleend/").size() == notices + 1; }));
    RunUntil([] { return false; }, 20);
    EXPECT_FALSE(gui->BattleFinishWindow->IsShown());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM user_levels"), rows);
    EXPECT_EQ(character->Attribute(Code::Experience), exp);
}

TEST_F(HostPvETest, AGroupBossStartTakesTheCardsOnlyWhenEveryMemberPassesAndSendsTheUntimedClock) {
    auto* properties = App::Manager<Managers::Properties>();
    auto holder = properties->GetHolder(account->ID, character->ID);
    auto cards = [&] {
        auto card = holder->GetPropertyP(403);
        return card ? card->Amount : 0;
    };
    ASSERT_TRUE(RunUntil([&] { return cards() == 1; }));
    auto* players = App::Manager<Managers::Players>();
    const auto connection = players->players[0]->Connection;
    // This member holds the card and passes every check, and it is placed first in the group. A
    // start that took cards while it was still checking would have taken this one before the
    // second member failed.
    auto me = std::make_shared<Managers::Battles::BattlePlayerCharacter>(character, connection);
    // A second member without a campaign holder fails after the first passed.
    auto model = std::make_shared<Models::Character>();
    model->ID = 99901;
    model->Name = "NoHolder";
    auto stranger = std::make_shared<Managers::Battles::BattlePlayerCharacter>(
        std::make_shared<Entites::Character>(model, false), connection);
    Managers::Battles::BattleGroup both;
    both.Members = {me, stranger};
    EXPECT_FALSE(pve->StartBossPvP(both, 53));
    EXPECT_EQ(cards(), 1);
    EXPECT_EQ(Run(), nullptr);

    auto* gui = App::GUI();
    // The field is emptied so that the wait below ends only when this start's own clock message
    // arrives.
    gui->PveWidget->TimerLevel = nullptr;
    Managers::Battles::BattleGroup alone;
    alone.Members = {me};
    EXPECT_TRUE(pve->StartBossPvP(alone, 53));
    EXPECT_EQ(cards(), 0);
    ASSERT_NE(Run(), nullptr);
    EXPECT_EQ(Run()->Definition->ID, 53);
    // A level without a time limit: zero goals and the clock 5 s before.
    ASSERT_TRUE(RunUntil([&] { return gui->PveWidget->TimerLevel != nullptr; }));
    std::vector<std::string> timer;
    for (const auto& t : gui->PveWidget->Timer) timer.push_back(t.ToString());
    // Without a limit the three goals and the start time are all 0, and the clock stands at 0 - 5
    // = -5. The texts also show that no decimals are added, unlike with a timed level.
    EXPECT_EQ(timer, (std::vector<std::string>{"0", "0", "0", "0", "-5"}));
}

TEST_F(HostPvETest, ARegionAnswerThatCannotBeReadOrCarriesAnErrorLeavesTheMask) {
    auto holder = pve->holders[0];
    ASSERT_TRUE(RunUntil([&] { return holder->Mask.has_value(); }));
    // The mask is filled with '1', the opposite of what the back end gives this character. If a
    // failed answer overwrote even one position, the comparison would show it.
    const std::string kept(35, '1');
    for (const char* failure : {"error?count=1&kind=string", "nonjson?count=1"}) {
        SCOPED_TRACE(failure);
        holder->Mask = kept;
        webapi->Control("reset");
        webapi->Control(std::string(failure) + "&path=map/get_location_progress/");
        AppController::Run(Managers::PvE::GetRegionsProgress(account->ID, character->ID));
        // The request has to be seen and then given time to be answered. Checking straight after
        // sending would pass even if the bad answer changed the mask a moment later.
        ASSERT_TRUE(RunUntil([&] { return !Seen("//map/get_location_progress/").empty(); }));
        RunUntil([] { return false; }, 30);
        EXPECT_EQ(holder->Mask, kept);
    }
    // A good answer replaces it.
    webapi->Control("reset");
    AppController::Run(Managers::PvE::GetRegionsProgress(account->ID, character->ID));
    ASSERT_TRUE(RunUntil([&] { return holder->Mask != kept; }));
    EXPECT_EQ(*holder->Mask, std::string(35, '0'));
}

}  // namespace

// Map quests end to end in host mode: the game's graphs, the stand-in web
// back end and the database. What fills a location's slots, the daily
// draw of the bridged locations, starting and completing a quest, and the
// dialogue messages of a run.

#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "client/battle/entity_visualizer.h"
#include "client/battle/pve_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/widgets/battle_controls.h"
#include "client/widgets/lobby_widgets.h"
#include "client/widgets/pve_widget_controller.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/messages/characters.h"
#include "core/models/character.h"
#include "core/players.h"
#include "core/tools.h"
#include "diagnostics/messages/debug_requests.h"
#include "economy/messages/statistics.h"
#include "economy/statistics.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/requests.h"
#include "platform/graph/dialogue.h"
#include "platform/log/log.h"
#include "platform/media/skeleton_components.h"
#include "platform/random/random.h"
#include "platform/scene/node.h"
#include "platform/ui/controls.h"
#include "pve/messages/dialogues.h"
#include "pve/messages/map.h"
#include "pve/messages/quests.h"
#include "pve/messages/room_events.h"
#include "pve/messages/story.h"
#include "pve/pve.h"
#include "tests/support/map_cards.h"
#include "tests/support/signed_in_host.h"

#include "platform/ui/driver.h"

#include "tests/support/finish_window.h"

#include <gtest/gtest.h>

#include <optional>

#include <map>
#include <set>

namespace {

class HostQuestsTest : public SignedInHostFixture {
protected:
    void SetUp() override {
        StartSignedIn("host-quests", "Guest_quests");
        if (HasFatalFailure()) return;
        pve = App::Manager<Managers::PvE>();
        ASSERT_NE(pve, nullptr);
        AddCharCommand add;
        add.chr = std::make_shared<Models::Character>();
        add.chr->Name = "Anna";
        add.chr->CharacterClass = "warlock";
        App::Client()->Send(add);
        ASSERT_TRUE(RunUntil([&] { return !pve->holders.empty() && pve->holders[0]->Mask.has_value(); }));
        holder = pve->holders[0];
        auto* players = App::Manager<Managers::Players>();
        account = players->GetAccount(holder->Account);
        character = account->CurrentCharacter();
        ASSERT_NE(character, nullptr);
        Quiet();
    }

    Models::Location& At(int id) {
        for (auto& location : *holder->Locations)
            if (location.ID == id) return location;
        ADD_FAILURE() << "no location " << id;
        return holder->Locations->front();
    }
    static int QuestIn(const std::shared_ptr<Models::LocationSlot>& slot) {
        return slot && slot->CurrentQuest ? slot->CurrentQuest->ID : 0;
    }
    std::vector<int> Slots(int id) {
        auto& location = At(id);
        return {QuestIn(location.Slot1), QuestIn(location.Slot2), QuestIn(location.Slot3)};
    }
    void SetStat(const std::string& key, int value) {
        App::Manager<Managers::Statistics>()->SetStatistic(account->ID, character->ID, key, value);
    }
    void Rebuild() { pve->UpdateMap(account, character, false); }
    void Send(ICommand& command) {
        App::Client()->Send(command);
        Quiet(20);
    }
    std::shared_ptr<Managers::PvE::MapLevelProgress> Run() { return pve->GetProgressAny(account->ID); }
    // Pending the battle scene's figures: each visual gets a plain object
    // in its place, under the units' root at once (a battle with no figure
    // there is an empty one, and the room view takes the client back to the
    // lobby).
    static void PlaceUnits() {
        auto* visualizers = App::Manager<Managers::Visualizers>();
        Scene::Node* parent = AppController::Instance->UnitsRoot.Get();
        for (auto& unit : visualizers->Units) {
            if (!unit->Root.Get())
                unit->Root = Scene::Node::Create("unit", parent ? parent : AppController::Instance->Node);
            unit->Root.Get()->SetPosition(unit->DefaultPosition);
            unit->Immortal = true;
        }
    }
    // The location's second card offers that quest.
    void Offer(int location, int quest) {
        auto offered = std::make_shared<Models::Quest>();
        offered->ID = quest;
        At(location).Slot2->CurrentQuest = offered;
    }
    // The map offers only quest 1 at location 1 (dialogue 2), no daily.
    void OfferOnlyTheFirstQuest() {
        for (auto& location : *holder->Locations) {
            for (auto* slot : {&location.Slot1, &location.Slot2, &location.Slot3})
                if (*slot) (*slot)->CurrentQuest = nullptr;
            location.CurrentDaily = nullptr;
        }
        auto first = std::make_shared<Models::Quest>();
        first->ID = 1;
        At(1).Slot1->CurrentQuest = first;
    }
    static std::shared_ptr<Managers::PvE::RoomProgress::RoomDialogue> Talking(int state, int dialogue) {
        auto talk = std::make_shared<Managers::PvE::RoomProgress::RoomDialogue>();
        talk->state = state;
        talk->dialogue = dialogue;
        return talk;
    }

    Managers::PvE* pve = nullptr;
    Managers::PvE::Holder holder;
    std::shared_ptr<Entites::Account> account;
    std::shared_ptr<Entites::Character> character;
};

// A new character's plot quests with their statistic at its amount fill
// the slots of their locations; a bridged location draws its daily quest.
TEST_F(HostQuestsTest, ANewCharactersMapOffersItsPlotQuestsAndTheDailiesOfBridgedLocations) {
    EXPECT_EQ(*holder->Mask, std::string(35, '0'));
    EXPECT_EQ(Slots(1), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(Slots(2), (std::vector<int>{83, 84, 85}));
    // Location 36 draws from two categories that always qualify.
    auto& bridged = At(36);
    ASSERT_NE(bridged.CurrentDaily, nullptr);
    EXPECT_EQ(bridged.Slot3->CurrentQuest, bridged.CurrentDaily);
    EXPECT_TRUE(std::set<int>({7, 43, 44}).count(bridged.CurrentDaily->ID)) << bridged.CurrentDaily->ID;
    EXPECT_EQ(bridged.CurrentDaily->AvailableTime, 0);
    // Location 28's first category names an unknown comparison: never 45.
    ASSERT_NE(At(28).CurrentDaily, nullptr);
    EXPECT_TRUE(std::set<int>({46, 47}).count(At(28).CurrentDaily->ID));
    // Not bridged: no daily, whatever the categories say.
    for (int id : {1, 3, 6})
        EXPECT_EQ(At(id).CurrentDaily, nullptr) << id;
    // The client holds what it was sent.
    ASSERT_TRUE(RunUntil([&] { return CardQuest(2, 2) > 0; }));
    EXPECT_EQ(CardQuest(2, 0), 83);
}

TEST_F(HostQuestsTest, TheSlotRebuildFollowsTheMaskAndTheStatisticsExactly) {
    const std::string mask = *holder->Mask;
    struct Case {
        const char* name;
        std::string mask;
        int chapter;
        int location;
        std::vector<int> slots;
    };
    const Case cases[] = {
        // Location 2 has Order 2 and first-stage quest 1.
        {"first stage, then the plot scan", std::string("001") + std::string(32, '0'), 0, 2, {1, 83, 85}},
        {"the statistic one past the amount", mask, 1, 2, {2, 0, 85}},
        {"back at the amount", mask, 0, 2, {83, 84, 85}},
        // Past the end of the mask counts as not first stage.
        {"a short mask", "00", 0, 2, {83, 84, 85}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        holder->Mask = c.mask;
        SetStat("chapter1", c.chapter);
        Rebuild();
        EXPECT_EQ(Slots(c.location), c.slots);
    }
    // A mask of at most one character changes nothing, Slot1 and Slot2
    // included; nor is a location without slots touched.
    SetStat("chapter1", 1);
    auto& bought = At(3);
    bought.Slot1 = bought.Slot2 = bought.Slot3 = nullptr;
    for (const std::string tiny : {"", "1"}) {
        SCOPED_TRACE(tiny);
        holder->Mask = tiny;
        Rebuild();
        EXPECT_EQ(Slots(2), (std::vector<int>{83, 84, 85}));
    }
    holder->Mask = mask;
    Rebuild();
    EXPECT_EQ(Slots(2), (std::vector<int>{2, 0, 85}));
    EXPECT_EQ(At(3).Slot1, nullptr);
    EXPECT_EQ(At(3).CurrentDaily, nullptr);
}

// Quest 7 is listed by both qualifying categories of location 6; 43 and 44
// by one each.
TEST_F(HostQuestsTest, AQuestListedByTwoQualifyingCategoriesIsDrawnTwiceAsOften) {
    ::Random::Shared().Seed(37);
    std::map<int, int> drawn;
    for (int i = 0; i < 4000; ++i) {
        At(36).CurrentDaily = nullptr;
        auto quest = pve->GetMapQuest(account, character, 36);
        ASSERT_NE(quest, nullptr);
        EXPECT_EQ(At(36).CurrentDaily, quest);
        ++drawn[quest->ID];
    }
    EXPECT_EQ(drawn.size(), 3u);
    EXPECT_NEAR(drawn[7], 2000, 150);
    EXPECT_NEAR(drawn[43], 1000, 120);
    EXPECT_NEAR(drawn[44], 1000, 120);
    // A location that still has its daily gets no new one.
    EXPECT_EQ(pve->GetMapQuest(account, character, 36), nullptr);
    // No location of that ID, or no holder.
    EXPECT_EQ(pve->GetMapQuest(account, character, 999), nullptr);
    EXPECT_EQ(pve->GetMapQuest(account->ID, character->ID + 1000, 36), nullptr);
}

TEST_F(HostQuestsTest, AStartedQuestRunsOneOfItsLevelsAndADailyIsStampedByItsCategory) {
    struct Case {
        int quest;
        int level;
        std::set<int> levels;
    };
    // 81 lists levels 3 and 4; 82 lists none.
    for (const auto& c : std::vector<Case>{{81, -1, {3, 4}}, {82, -1, {1}}, {81, 4, {4}}}) {
        SCOPED_TRACE(c.quest);
        Offer(1, c.quest);
        StartQuestCommand start(1, c.quest, c.level, nullptr);
        Send(start);
        ASSERT_TRUE(RunUntil([&] { return Run() != nullptr; }));
        EXPECT_TRUE(c.levels.count(Run()->Definition->ID)) << Run()->Definition->ID;
        EXPECT_EQ(Run()->QuestID, c.quest);
        pve->FinishLevel(account->ID, false, true, nullptr);
        ASSERT_EQ(Run(), nullptr);
        // The client back on the map asks for it again: the next offer goes
        // into the map that answer rebuilds.
        Quiet(20);
    }
    // The daily of location 36 comes from categories with a frequency of 30.
    auto daily = At(36).Slot3->CurrentQuest;
    ASSERT_NE(daily, nullptr);
    const int before = Tools::GetCurrentTimestamp();
    StartQuestCommand start(36, daily->ID, -1, nullptr);
    Send(start);
    EXPECT_GE(daily->AvailableTime, before + 1800);
    EXPECT_LE(daily->AvailableTime, Tools::GetCurrentTimestamp() + 1800);
}

// The map's quest button starts its quest with a level of its own.
TEST_F(HostQuestsTest, TheQuestButtonStartsItsQuest) {
    auto* node = Scene::Node::Create("quest", AppController::Instance->Node);
    auto* button = node->AddComponent<UI::Button>();
    auto* starter = node->AddComponent<QuestStarter>();
    starter->locId = 1;
    starter->questId = 82;
    Offer(1, 82);
    Quiet(5);
    button->onClick.Invoke();
    ASSERT_TRUE(RunUntil([&] { return Run() != nullptr; }));
    EXPECT_EQ(Run()->QuestID, 82);
    EXPECT_EQ(Run()->Definition->ID, 1);
}

TEST_F(HostQuestsTest, CompletingAQuestDrawsTheNextDailyOnceAndSendsTheLocation) {
    auto& location = At(36);
    const auto kept = location.CurrentDaily;
    ASSERT_NE(kept, nullptr);
    Log::Capture log;
    CompleteQuestCommand complete;
    complete.Location = 36;
    Send(complete);
    EXPECT_EQ(location.CurrentDaily, kept);
    EXPECT_FALSE(log.Contains("LocationError: 36"));

    location.CurrentDaily = nullptr;
    const int before = Tools::GetCurrentTimestamp();
    Send(complete);
    ASSERT_NE(location.CurrentDaily, nullptr);
    EXPECT_NE(location.CurrentDaily, kept);
    // A plot quest waits its delay, any other quest one minute.
    const auto* row = App::Definitions()->MapQuests.Get(location.CurrentDaily->ID);
    ASSERT_NE(row, nullptr);
    const int wait = row->IsPlot ? row->Delay * 60 : 60;
    EXPECT_GE(location.CurrentDaily->AvailableTime, before + wait);
    EXPECT_LE(location.CurrentDaily->AvailableTime, Tools::GetCurrentTimestamp() + wait);
    // Slot3 keeps the quest it had.
    EXPECT_EQ(location.Slot3->CurrentQuest, kept);
    // Sent, but location 36 shares its place with location 33 and has no card.
    ASSERT_TRUE(RunUntil([&] { return log.Contains("LocationError: 36"); }));
}

// The reset takes every quest off the map, the stamped dailies and those
// placed by other means too, then fills the slots afresh and sends the map.
// Only a staff account's request does anything.
TEST_F(HostQuestsTest, AStaffResetTakesEveryQuestOffTheMapAndSendsItAgain) {
    auto byHand = std::make_shared<Models::Quest>();
    byHand->ID = 82;
    At(1).Slot3->CurrentQuest = byHand;
    At(1).AssignedQuests = {82};
    const auto stamped = At(28).CurrentDaily;
    ASSERT_NE(stamped, nullptr);
    stamped->AvailableTime = Tools::GetCurrentTimestamp() + 3600;
    Rebuild();
    ASSERT_TRUE(RunUntil([&] { return CardQuest(1, 2) == 82; }));

    for (const bool staff : {false, true}) {
        SCOPED_TRACE(staff ? "staff" : "player");
        account->IsStuff = staff;
        DebugResetQuestsCommand reset;
        Send(reset);
        if (!staff) {
            EXPECT_EQ(Slots(1), (std::vector<int>{1, 0, 82}));
            EXPECT_EQ(At(1).AssignedQuests, std::vector<int>{82});
            EXPECT_EQ(At(28).CurrentDaily, stamped);
            EXPECT_EQ(CardQuest(1, 2), 82);
            continue;
        }
        // The first stage and the plot quests come back; the rest is gone.
        EXPECT_EQ(Slots(1), (std::vector<int>{1, 0, 0}));
        EXPECT_EQ(Slots(2), (std::vector<int>{83, 84, 85}));
        EXPECT_TRUE(At(1).AssignedQuests.empty());
        // A bridged location draws a new daily, not yet stamped.
        auto& bridged = At(28);
        ASSERT_NE(bridged.CurrentDaily, nullptr);
        EXPECT_NE(bridged.CurrentDaily, stamped);
        EXPECT_EQ(bridged.CurrentDaily->AvailableTime, 0);
        EXPECT_EQ(bridged.Slot3->CurrentQuest, bridged.CurrentDaily);
        // The client's map shows the new state.
        EXPECT_TRUE(RunUntil([&] { return CardQuest(1, 2) == 0; }));
        EXPECT_EQ(CardQuest(1, 0), 1);
    }
}

TEST_F(HostQuestsTest, TheMapLocksTheContentBelowTheEighthTutorialStep) {
    auto* gui = App::GUI();
    for (const auto& [step, locked] : std::vector<std::pair<int, int>>{{7, 1}, {8, 0}, {7, 1}}) {
        SetStat("G1", step);
        UpdateMapCommand update;
        Send(update);
        ASSERT_TRUE(RunUntil([&] { return gui->contentLocked == locked; })) << step;
    }
}

// Winning the quest that is a location's first stage opens that location;
// the new mask puts the quest into its first slot, saved and sent.
TEST_F(HostQuestsTest, WinningAPlotQuestOpensItsRegionAndTheNextFirstStage) {
    StartQuestCommand start(1, 1, -1, nullptr);
    Send(start);
    ASSERT_TRUE(RunUntil([&] { return Run() != nullptr; }));
    EXPECT_EQ(Run()->Definition->ID, 1);
    pve->FinishLevel(account->ID, true, false, nullptr);
    ASSERT_TRUE(RunUntil([&] { return holder->Mask && (*holder->Mask)[2] == '1'; }));
    EXPECT_EQ(Slots(2)[0], 1);
    ASSERT_TRUE(RunUntil([&] { return CardQuest(2, 0) == 1; }));
}

// ---- dialogues in a run ----

TEST_F(HostQuestsTest, TheDialogueStepsReachTheRoomAndTheHolder) {
    account->IsStuff = true;  // the developer console's start
    StartLevelForceCommand start;
    start.level = 51;
    Send(start);
    ASSERT_TRUE(RunUntil([&] { return Run() && Run()->CurrentRoom; }));
    auto room = Run()->CurrentRoom;
    // Dialogue 21 runs and switches to 22: both steps reach the room.
    room->roomCurDialogue = Talking(1, 21);
    for (int dialog : {21, 22}) {
        UseBattleDialogCommand use;
        use.dialog = dialog;
        App::Client()->Send(use);
    }
    ASSERT_TRUE(RunUntil([&] { return room->LastDialogue == 22; }));
    // A dialogue the running one never reaches is not taken.
    UseBattleDialogCommand stray;
    stray.dialog = 23;
    Send(stray);
    Quiet(40);
    EXPECT_EQ(room->LastDialogue, 22);
    UseDialogCommand seen;
    seen.dialog = 22;
    Send(seen);
    EXPECT_EQ(holder->lastDialog, 22);
}

// A dialogue step the room never offered neither wins an "endDialogue"
// level nor fires its dialogue triggers.
TEST_F(HostQuestsTest, AnUnreachedDialogueNeitherWinsTheLevelNorFiresItsTrigger) {
    account->IsStuff = true;  // the developer console's start
    StartLevelForceCommand start;
    start.level = 19;  // won by seeing dialogue 3 to its end
    Send(start);
    ASSERT_TRUE(RunUntil([&] { return Run() && Run()->CurrentRoom && Run()->CurrentRoom->Battle.lock(); }));
    auto run = Run();
    auto room = run->CurrentRoom;
    auto trigger = std::make_shared<Managers::PvE::RoomTrigger>();
    trigger->Definition.Type = BattleTriggerType::dialogue_ended;
    trigger->Definition.TargetID = 3;
    trigger->Definition.Amount = 1;
    room->Triggers.push_back(trigger);
    for (int running : {0, 21}) {
        SCOPED_TRACE(running);
        room->roomCurDialogue = running ? Talking(1, running) : nullptr;
        room->LastDialogue = running;
        room->Battle.lock()->InDialog = true;
        UseBattleDialogCommand use;
        use.dialog = 3;
        Send(use);
        Quiet(40);
        EXPECT_NE(room->LastDialogue, 3);
        ContinueBattleCommand resume;
        Send(resume);
        Quiet(120);
        EXPECT_EQ(Run(), run) << "the level was won";
        EXPECT_EQ(run->Goals->Left, 1);
        EXPECT_FALSE(trigger->Unactive);
    }
}

// "lastDialog" names only a dialogue the server opened for the character,
// so a statistic is approved only from the dialogue the player is in.
TEST_F(HostQuestsTest, AStatisticIsApprovedOnlyFromADialogueTheMapOffers) {
    OfferOnlyTheFirstQuest();
    auto* statistics = App::Manager<Managers::Statistics>();
    const struct {
        int dialogue;  // dialogue 1 sets "G3" to 1, dialogue 2 (quest 1) "G2" to 1
        const char* stat;
        int last;
        int stored;
    } cases[] = {{1, "G3", 0, 0}, {2, "G2", 2, 1}, {1, "G3", 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialogue);
        UseDialogCommand seen;
        seen.dialog = c.dialogue;
        Send(seen);
        Quiet(40);
        EXPECT_EQ(holder->lastDialog, c.last);
        SetStatisticCommand set;
        set.stat = c.stat;
        set.statValue = 1;
        Send(set);
        Quiet(60);
        EXPECT_EQ(statistics->GetStatitic(account->ID, character->ID, c.stat), c.stored);
    }
}

// Only a quest on the character's cards starts, on a level of its own; so
// a win opens a region only in story order.
TEST_F(HostQuestsTest, AQuestStartsOnlyWhenOfferedAndOnItsOwnLevel) {
    OfferOnlyTheFirstQuest();
    const struct {
        const char* what;
        int location, quest, level;
    } refused[] = {
        {"a first stage never offered", 3, 3, -1},  // would open the region at mask position 3
        {"the offered quest at another location", 2, 1, -1},
        {"the offered quest on another level", 1, 1, 51},
        {"an unknown quest", 1, 9999, -1},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        StartQuestCommand start(c.location, c.quest, c.level, nullptr);
        Send(start);
        Quiet(20);
        EXPECT_EQ(Run(), nullptr);
    }
    StartQuestCommand offered(1, 1, 1, nullptr);
    Send(offered);
    ASSERT_TRUE(RunUntil([&] { return Run() != nullptr; }));
    EXPECT_EQ(Run()->QuestID, 1);
}

// The intro video's level, a won level or a level of an offered quest
// starts, nothing else.
TEST_F(HostQuestsTest, AForcedStartTakesOnlyAnOpenedLevel) {
    OfferOnlyTheFirstQuest();
    auto start = [&](int level) {
        StartLevelForceCommand force;
        force.level = level;
        Send(force);
        Quiet(20);
        auto run = Run();
        return run && run->Definition ? run->Definition->ID : 0;
    };
    EXPECT_EQ(start(51), 0) << "never opened";
    EXPECT_EQ(start(1), 1) << "the offered quest's level";
    pve->FinishLevel(account->ID, false, true, nullptr);
    pve->FinishLevel(account->ID, false, true, nullptr);
    EXPECT_EQ(start(Managers::PvE::FirstStoryLevel), Managers::PvE::FirstStoryLevel);
    pve->FinishLevel(account->ID, false, true, nullptr);
    // Won once, it may be played again.
    Exec("INSERT INTO user_levels (char_name, level_name) VALUES (?, 51)", {character->Name});
    EXPECT_EQ(start(51), 51);
}

// Only a running trigger dialogue whose file (or a file it switches to)
// ends the level may end it.
TEST_F(HostQuestsTest, ADialogueEndsTheLevelOnlyWhileItRunsAndMayEndIt) {
    auto* gui = App::GUI();
    account->IsStuff = true;  // the developer console's start
    StartLevelForceCommand start;
    start.level = 51;
    Send(start);
    ASSERT_TRUE(RunUntil([&] { return Run() && Run()->CurrentRoom; }));
    auto run = Run();
    struct Case {
        const char* name;
        int dialogue;  // 0: none
        int state;
    };
    const Case refused[] = {
        {"no room dialogue", 0, 0},
        {"a dialogue that only fights on", 22, 1},
        {"an ended dialogue that could end it", 23, 2},
        {"a dialogue switching to one that only fights on", 21, 1},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        run->CurrentRoom->roomCurDialogue = c.dialogue ? Talking(c.state, c.dialogue) : nullptr;
        DialogueFinishBattle finish;
        Send(finish);
        Quiet(40);
        EXPECT_EQ(Run(), run);
    }
    gui->BattleFinishWindow->ForceClose();
    run->CurrentRoom->roomCurDialogue = Talking(1, 23);
    DialogueFinishBattle finish;
    Send(finish);
    ASSERT_TRUE(RunUntil([&] { return Run() == nullptr; }));
    ASSERT_TRUE(RunUntil([&] { return gui->BattleFinishWindow->IsShown(); }));
    EXPECT_TRUE(FinishWindowShown::Read().won);
}

TEST_F(HostQuestsTest, TheFlowersCutSceneWalksMaraToHerPlace) {
    account->IsStuff = true;  // the developer console's start
    StartLevelForceCommand start;
    start.level = 51;
    Send(start);
    ASSERT_TRUE(RunUntil([&] { return Run() && Run()->CurrentRoom && Run()->CurrentRoom->Battle.lock(); }));
    auto battle = Run()->CurrentRoom->Battle.lock();
    // The room has no story character of its own here: the player's unit
    // plays her.
    auto mara = Run()->Avatar.lock();
    ASSERT_NE(mara, nullptr);
    ASSERT_TRUE(std::any_of(battle->Units.begin(), battle->Units.end(),
                            [&](const auto& handle) { return handle.lock() == mara; }));
    mara->Name = "Мара";
    struct Case {
        float x;
        float seconds;
        bool flip;
    };
    for (const auto& c : {Case{4.0f, 2.0f, true}, Case{-2.0f, 1.0f, false}}) {
        SCOPED_TRACE(c.x);
        mara->PosX = c.x;
        mara->PosY = 1.0f;
        mara->Speed = 2.0f;
        float moveTime = -1, toX = -1, toY = -1;
        auto id = mara->OnMovePositionChanged.Add(
            [&](Entites::Unit&, float x, float y, float time, bool, std::int32_t) {
                toX = x;
                toY = y;
                moveTime = time;
            });
        CutsceneFlowersCommand walk;
        App::Client()->Send(walk);
        ASSERT_TRUE(RunUntil([&] { return moveTime >= 0; }));
        mara->OnMovePositionChanged.Remove(id);
        EXPECT_FLOAT_EQ(moveTime, c.seconds);
        EXPECT_FLOAT_EQ(toX, 0.0f);
        EXPECT_FLOAT_EQ(toY, 1.0f);
        EXPECT_EQ(mara->Flip, c.flip);
    }
}

// The client's opener: the dialogue waits for every unit to stand idle in
// its place (or for 3 s), then its delay; leaving the battle ends it.
TEST_F(HostQuestsTest, ABattleDialogueOpensOnceTheSceneHasSettled) {
    account->IsStuff = true;  // the developer console's start
    StartLevelForceCommand start;
    start.level = 51;
    Send(start);
    auto* gui = App::GUI();
    auto* visualizers = App::Manager<Managers::Visualizers>();
    ASSERT_TRUE(RunUntil([&] { return CanvasController::Screen == "Battle" && !visualizers->Units.empty(); }));
    auto place = [] { PlaceUnits(); };
    place();
    Quiet(100);
    place();
    ASSERT_EQ(CanvasController::Screen, "Battle");
    auto& widget = *gui->BattleDialogueWidget;
    // The widget starts a dialogue by telling the server which one runs.
    std::optional<UI::Driver::Commands> sent;
    auto open = [&](int dialogue, float delay) {
        sent.reset();
        sent.emplace();
        ShowBattleDialogueEvent event;
        event.Dialogue = dialogue;
        event.delay = delay;
        event.Execute();
    };
    auto framesUntil = [&](int dialogue, int most) {
        const std::string use = "{\"dialog\":" + std::to_string(dialogue) + "}";
        int frames = 0;
        for (; frames < most && sent->Fields("UseDialogCommand") != use; ++frames) Frames(1, 0.02f);
        return frames;
    };

    Widgets::UsableElementWidgetView::wait = false;
    gui->PveWidget->ShowArrow(true);
    open(21, 0.0f);
    EXPECT_LE(framesUntil(21, 10), 1);
    EXPECT_TRUE(Widgets::UsableElementWidgetView::wait);
    EXPECT_FALSE(gui->PveWidget->ArrowShown);
    EXPECT_TRUE(widget.IsShown());

    // Away from its place: the settle timer ends the wait, then the delay.
    auto& unit = *visualizers->Units.front();
    auto art = std::make_shared<Media::SkeletonData>();
    art->Animation("Idle", 1.0f).Animation("Attack", 1.0f);
    auto* skeleton = unit.Root.Get()->AddComponent<Media::SkeletonAnimation>();
    skeleton->state.SetData(art);
    ASSERT_NE(skeleton->state.SetAnimation(0, "Attack", true), nullptr);
    unit.skeletonAnimation = skeleton;
    unit.Immortal = false;
    unit.Root.Get()->SetPosition(unit.DefaultPosition + Scene::Vec3(4.0f, 0.0f));
    open(22, 0.5f);
    const int waited = framesUntil(22, 400);
    EXPECT_GE(waited, 170);
    EXPECT_LE(waited, 180);

    // Back in place and idle after a second: opened a delay later. The
    // room's later wave has come in meanwhile: its figures in their places.
    place();
    unit.Immortal = false;
    unit.Root.Get()->SetPosition(unit.DefaultPosition + Scene::Vec3(4.0f, 0.0f));
    open(23, 0.5f);
    Frames(50, 0.02f);
    EXPECT_FALSE(sent->Contains("UseDialogCommand"));
    unit.Root.Get()->SetPosition(unit.DefaultPosition);
    // In place but still attacking: not yet.
    Frames(25, 0.02f);
    EXPECT_FALSE(sent->Contains("UseDialogCommand"));
    ASSERT_NE(skeleton->state.SetAnimation(0, "Idle", true), nullptr);
    const int rest = framesUntil(23, 400);
    EXPECT_GE(rest, 24);
    EXPECT_LE(rest, 30);

    // Off the battle screen the wait ends without opening.
    unit.Root.Get()->SetPosition(unit.DefaultPosition + Scene::Vec3(4.0f, 0.0f));
    open(24, 0.0f);
    const std::string screen = CanvasController::Screen;
    CanvasController::Screen = "Lobby";
    Frames(250, 0.02f);
    CanvasController::Screen = screen;
    // The level's own first dialogue, which the server's room flow sends once
    // the client reported the battle scene loaded, may open meanwhile.
    EXPECT_EQ(sent->Fields("UseDialogCommand").find("24"), std::string::npos);
}

// Level 51's first room opens the sample battle dialogue once its units
// stand: the bubble greets the player by name, waits for the next button,
// offers two answers, and the one taken is stored as the server approves it
// before the battle goes on.
TEST_F(HostQuestsTest, TheFirstRoomsDialogueGreetsByNameWaitsForTheNextButtonAndStoresTheAnswer) {
    account->IsStuff = true;  // the developer console's start
    auto* gui = App::GUI();
    auto* visualizers = App::Manager<Managers::Visualizers>();
    UI::Driver::Commands sent;
    StartLevelForceCommand start;
    start.level = 51;
    Send(start);
    ASSERT_TRUE(RunUntil([&] { return CanvasController::Screen == "Battle" && !visualizers->Units.empty(); }));
    auto& widget = *gui->BattleDialogueWidget;
    auto* view = widget.View.Get();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(RunUntil([&] {
        PlaceUnits();
        return sent.Fields("UseDialogCommand") == R"({"dialog":26})";
    }));
    ASSERT_TRUE(RunUntil([&] { return view->Subtitle->text == "Anna, хранители ждали тебя."; }))
        << view->Subtitle->text;
    EXPECT_TRUE(view->BubbleTransform->ActiveSelf()) << "placed at the player's own unit";
    ASSERT_TRUE(RunUntil([&] { return view->NextSubTitle->GetNode()->ActiveInHierarchy(); }));
    Quiet(10);
    EXPECT_TRUE(view->NextSubTitle->GetNode()->ActiveInHierarchy()) << "the pause holds";
    ASSERT_TRUE(UI::Driver::Tap(view->NextSubTitle->GetNode()));
    auto answers = [&] {
        std::vector<Scene::Node*> shown;
        for (std::size_t i = 0; i < view->Options->ChildCount(); ++i)
            if (auto* child = view->Options->Child(i); child->ActiveSelf() && !child->IsDestroyQueued()) shown.push_back(child);
        return shown;
    };
    ASSERT_TRUE(RunUntil([&] { return answers().size() == 2; }));
    EXPECT_EQ(view->Subtitle->text, "Вступишь в бой за них?");
    EXPECT_TRUE(answers()[0]->Find("Image")->ActiveSelf()) << "the first answer has a picture";
    EXPECT_FALSE(answers()[1]->Find("Image")->ActiveSelf());
    ASSERT_TRUE(UI::Driver::Tap(answers()[0]));
    EXPECT_EQ(sent.Fields("SetStatisticCommand").find(R"("stat":"hallChoice","statValue":1)") != std::string::npos, true)
        << sent.Fields("SetStatisticCommand");
    auto* statistics = App::Manager<Managers::Statistics>();
    EXPECT_TRUE(RunUntil([&] { return statistics->GetStatitic(account->ID, character->ID, "hallChoice") == 1; }))
        << "approved from the room's dialogue";
    ASSERT_TRUE(RunUntil([&] { return sent.Contains("ContinueBattleCommand"); }));
    EXPECT_FALSE(widget.IsShown());
    Quiet(30);
    EXPECT_EQ(CanvasController::Screen, "Battle") << "the battle goes on";
}

// ---- the dialogue files ----

// Every dialogue row's two files come from the web back end, load in the
// graph runtime and name only the game's dialogue actions; the quests'
// dialogues start and complete quests, the triggers' run in battles.
TEST_F(HostQuestsTest, EveryDialogueFileIsServedInBothLanguagesAndHoldsOnlyDialogueActions) {
    const std::set<std::string> actions{
        "Client.ChangeLocation",  "Client.ChangeStat",         "Client.CloseDialogue",  "Client.CompleteQuest",
        "Client.DialogueEvent",   "Client.FinishBattle",       "Client.PauseDialogue",  "Client.QuestDeadSimetra",
        "Client.QuestDeadVilke",  "Client.QuestFading",        "Client.QuestMaraPutsFlowers",
        "Client.SetBattleActor",  "Client.SetDialogueBackground", "Client.SetDialogueFade", "Client.SetDialogueNpc",
        "Client.SetEmotion",      "Client.StartBattle",        "Client.StartQuest",     "Client.SwitchDialogue"};
    const auto* document = App::Definitions();
    std::map<int, std::vector<std::string>> steps;  // by dialogue, in node order
    bool approvesG3 = false;
    for (const auto& row : document->Dialogs)
        for (const char* language : {"ru", "en"}) {
            SCOPED_TRACE(row.FileFor(language));
            std::optional<std::string> text;
            App::Request<std::string>(row.FileFor(language), nullptr,
                                      std::function<void(std::string)>([&](std::string answer) { text = answer; }));
            ASSERT_TRUE(RunUntil([&] { return text.has_value(); }));
            std::string error;
            auto tree = Graph::DialogueTree::Parse(*text, error);
            ASSERT_TRUE(tree) << error;
            std::vector<std::string> names;
            for (const auto& node : tree->nodes)
                if (node.type == "action") {
                    EXPECT_TRUE(actions.count(node.stepType)) << node.stepType;
                    names.push_back(node.stepType);
                    if (node.stepType == "Client.ChangeStat" && node.settings.value("stat", "") == "G3" &&
                        node.settings.value("value", 0) == 1)
                        approvesG3 = true;
                }
            if (std::string(language) == "ru") steps[row.ID] = names;
            else EXPECT_EQ(names, steps[row.ID]);
        }
    EXPECT_TRUE(approvesG3);
    auto has = [&](int dialogue, const std::string& step) {
        const auto& names = steps[dialogue];
        return std::find(names.begin(), names.end(), step) != names.end();
    };
    for (const auto& quest : document->MapQuests) {
        EXPECT_TRUE(has(quest.Dialogue, "Client.StartQuest")) << quest.ID;
        EXPECT_TRUE(has(quest.Dialogue, "Client.CompleteQuest")) << quest.ID;
    }
    bool ends = false, switches = false;
    for (const auto& trigger : document->BattleTriggers) {
        if (trigger.Dialogue <= 0) continue;
        const auto& names = steps[trigger.Dialogue];
        EXPECT_FALSE(has(trigger.Dialogue, "Client.StartQuest")) << trigger.ID;
        auto finish = std::find(names.begin(), names.end(), "Client.FinishBattle");
        if (finish != names.end() && std::find(names.begin(), finish, "Client.StartBattle") == finish) ends = true;
        if (has(trigger.Dialogue, "Client.SwitchDialogue")) switches = true;
    }
    EXPECT_TRUE(ends);
    EXPECT_TRUE(switches);

    // Nothing outside the folder, and the failure switches hold here too.
    for (const char* path : {"dialogues/../definitions.json", "dialogues/nothing.DT"}) {
        std::optional<std::string> text;
        App::Request<std::string>(path, nullptr, std::function<void(std::string)>([&](std::string answer) { text = answer; }));
        Quiet(100);
        EXPECT_FALSE(text && text->find("MapQuests") != std::string::npos) << path;
    }
}

}  // namespace

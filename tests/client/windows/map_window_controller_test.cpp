// The world map window on its template: locations and quest cards built
// from the definitions, the server's locations shown on the cards, the
// tower panel with its tier texts and buff countdown, the storm button, the
// towers' fog marks and the region answers that must not repaint the fog.

#include "client/shell/alert_window_view.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/tut_control.h"
#include "client/widgets/map_quest_widget.h"
#include "client/windows/map_clouds.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/messages/progression.h"
#include "persistence/definitions/world.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"
#include "platform/ui/driver.h"
#include "platform/ui/widgets.h"
#include "pve/town_tiers.h"
#include "tests/support/sample_document.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds the shell on a sample document with extra locations and quests, and gives the tests the
// map controller and its view. The tests then play the server's part by calling SetLocation or
// ToTowerBattle, or tap buttons and record the commands sent.
class MapWindowTest : public ShellFixture {
protected:
    void SetUp() override {
        // The map builds its locations when the GUI manager creates it.
        auto document = SampleDocument::Make();
        auto location = [&](int id, int order) {
            Definitions::OpeningLocation l;
            l.ID = id;
            l.Order = order;
            document->MapOpeningLocations.push_back(l);
        };
        // Orders 1 to 4 have one definition each, IDs 101 to 104. Order 5 has two, 105 and then
        // 205, order 6 has none and order 7 has 107, so both a duplicate and a gap are covered.
        for (int order : {1, 2, 3, 4}) location(100 + order, order);
        location(105, 5);
        location(205, 5);
        location(107, 7);
        for (int id : {11, 12, 13}) {
            Definitions::Quest q;
            q.ID = id;
            document->MapQuests.push_back(q);
        }
        SampleDocument::Register(document);
        ShellFixture::SetUp();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        lobby = App::Manager<Managers::Lobby>();
        lobby->Character = 41;
        map = gui->MapWindow.get();
        view = map->View.Get();
        ASSERT_NE(view, nullptr);
        // A static counter, given a known start for each test; the quest test expects 3 after two
        // cards have been shown.
        TutControl::mapQuest = 1;
    }
    // The fake clock and the view's statics, such as the tower price, belong to the process and
    // not to the fixture, so they are put back here to keep them out of later tests.
    void TearDown() override {
        WallClock::UseSystem();
        Windows::MapWindowView::ResetStatics();
        ShellFixture::TearDown();
    }
    // Searches by definition ID and passes over entries without a definition, such as the one for
    // order 6. Returns null when nothing matches.
    const Windows::MapWindowController::Location* At(int id) const {
        for (const auto& l : map->locations)
            if (l->Definition && l->Definition->ID == id) return l.get();
        return nullptr;
    }
    static std::string TextOf(const Scene::Ref<UI::Text>& text) { return text ? text->text : "<none>"; }
    static std::shared_ptr<CompactEquip> Defender(int charid, const char* name, int power) {
        auto unit = std::make_shared<CompactEquip>();
        unit->charid = charid;
        unit->name = name;
        unit->power = power;
        return unit;
    }

    // Borrowed pointers into the shell, set again by each SetUp.
    Managers::Lobby* lobby = nullptr;
    Windows::MapWindowController* map = nullptr;
    Windows::MapWindowView* view = nullptr;
};

// The list is indexed by order less one and runs up to the highest order, 7. Of the two
// definitions for order 5 the first one listed, 105, wins; the gap at order 6 keeps an entry with
// a null definition, written as 0 in the expected IDs, and has no cards.
TEST_F(MapWindowTest, LocationsTakeTheFirstDefinitionOfEachOrderAndOneCardPerPlace) {
    // Seven definitions: locations 1 to 7, the sixth without one.
    ASSERT_EQ(map->locations.size(), 7u);
    std::vector<int> ids;
    for (const auto& l : map->locations) ids.push_back(l->Definition ? l->Definition->ID : 0);
    EXPECT_EQ(ids, (std::vector<int>{101, 102, 103, 104, 105, 0, 107}));
    EXPECT_TRUE(map->locations[5]->QuestControllers.empty());
    // Each card sits in its place, hidden, two levels below its region.
    const auto* first = At(101);
    ASSERT_EQ(first->QuestControllers.size(), view->Location[0].size());
    ASSERT_EQ(first->QuestControllers.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        Scene::Node* card = first->QuestControllers[k]->View->GetNode();
        // The card's parent is its place and the parent of that is the region with the fog, so fog
        // and cards of one location hang together in the scene.
        EXPECT_EQ(card->Parent(), view->Location[0][k].Get());
        EXPECT_NE(card->Parent()->Parent()->GetComponent<Otvod>(), nullptr);
        EXPECT_FALSE(card->ActiveSelf());
    }
}

TEST_F(MapWindowTest, AServerLocationShowsTheCardsOfItsQuestsAndCountsThemForTheTutorial) {
    auto quest = [](int id) {
        auto slot = std::make_shared<Models::LocationSlot>();
        slot->CurrentQuest = std::make_shared<Models::Quest>();
        slot->CurrentQuest->ID = id;
        return slot;
    };
    auto location = std::make_shared<Models::Location>();
    location->ID = 103;
    location->Slot1 = quest(11);
    // A slot that exists but holds no quest. Together with the null slot used further down, it
    // covers both ways in which a card can have nothing to show.
    location->Slot2 = std::make_shared<Models::LocationSlot>();
    location->Slot3 = quest(13);
    map->SetLocation(103, location);
    const auto& cards = At(103)->QuestControllers;
    auto shown = [&](std::size_t k) { return cards[k]->View->GetNode()->ActiveSelf(); };
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1)) << "a slot without a quest hides its card";
    EXPECT_TRUE(shown(2));
    EXPECT_EQ(cards[2]->View->ID, 13);
    EXPECT_EQ(TutControl::mapQuest, 3);
    // The quest leaves the slot again: its card hides.
    location->Slot1 = nullptr;
    map->SetLocation(103, location);
    EXPECT_FALSE(shown(0));

    Log::Capture log;
    map->SetLocation(999, location);
    EXPECT_TRUE(log.Contains("LocationError: 999"));
    // The entry for order 6 exists but has no definition, so the search by ID must step over the
    // null and report 106 like an unknown location.
    map->SetLocation(106, location);
    EXPECT_TRUE(log.Contains("LocationError: 106")) << "no definition has it";
}

// The tier is searched for inside the name, and a name that holds both gold and diamond counts as
// diamond. Case matters: "GOLD" matches nothing and falls back to the bronze values, as does a
// name with no tier in it.
TEST_F(MapWindowTest, TheTowerTierComesFromTheNameWithDiamondFirst) {
    struct Case {
        const char* name;
        int price;
        const char* header;
        const char* reward;
        const char* notify;
    };
    const std::vector<Case> cases{
        {"golddiamondTower", 100, "hard_towers_header_303", "hard_towers_text_308", "hard_notifications_text_325"},
        {"silverOrGoldTower", 50, "hard_towers_header_301", "hard_towers_text_306", "hard_notifications_text_323"},
        {"goldTower2", 75, "hard_towers_header_302", "hard_towers_text_307", "hard_notifications_text_324"},
        {"bronzeTower1", 25, "hard_towers_header_300", "hard_towers_text_304", "hard_notifications_text_322"},
        {"Tower", 25, "hard_towers_header_300", "hard_towers_text_304", "hard_notifications_text_322"},
        {"GOLD", 25, "hard_towers_header_300", "hard_towers_text_304", "hard_notifications_text_322"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Towns::GetPrice(c.name), c.price);
        // The sample texts lack the keys: the key itself is shown.
        EXPECT_EQ(Towns::GetDict(c.name), c.header);
        EXPECT_EQ(Towns::GetDictReward(c.name), c.reward);
        EXPECT_EQ(Towns::GetDictNotify(c.name), c.notify);
    }
}

TEST_F(MapWindowTest, TheTowerPanelShowsTheTierTheDefendersAndTheBuffCountdown) {
    map->Show();
    ClientFrames(1);
    // Freezes the present so that each holding time below is exact to the second.
    WallClock::SetFake(1'700'000'000);
    struct Case {
        // Seconds since the tower was taken. The buff starts at 300% and loses 10 for each full
        // hour: 7260 seconds are two hours and a minute, which gives 280% and 59:00 to the next
        // step. At 30 hours it reaches 0 and both lines are hidden; at 40 hours they stay hidden.
        double held;
        bool buffShown;
        const char* buff;
        const char* countdown;
    };
    const std::vector<Case> cases{
        {3599, true, "hard_tower_buff_text_1 300%", "hard_tower_buff_text_2 00:01"},
        {7260, true, "hard_tower_buff_text_1 280%", "hard_tower_buff_text_2 59:00"},
        {30 * 3600, false, nullptr, nullptr},
        {40 * 3600, false, nullptr, nullptr},
    };
    // A defender of power 1 has no figure shown, though the name is still written; the third place
    // has neither.
    const std::vector<std::shared_ptr<CompactEquip>> units{Defender(1, "Ragnar", 300), Defender(2, "Freya", 1)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        UI::Driver::Commands sent;
        view->ToTowerBattle("silverTower1", units, Sys::DateTime::FromUnixSeconds(1'700'000'000 - c.held));
        EXPECT_EQ(sent.Fields("ListFriendsCommand"), R"({"who":41})");
        ASSERT_TRUE(view->battleView->ActiveSelf());
        // The panel is moved out of the map window to become its sibling, so looking for it among
        // the window's children would not find it.
        EXPECT_EQ(view->battleView->Parent(), view->GetNode()->Parent()) << "drawn above the map";
        EXPECT_EQ(TextOf(view->header), "hard_towers_header_301");
        EXPECT_EQ(TextOf(view->info), "hard_towers_text_306");
        EXPECT_EQ(TextOf(view->prc), "50");
        EXPECT_EQ(Windows::MapWindowView::price, 50);
        EXPECT_TRUE(view->toTowerBattle->interactable);
        EXPECT_EQ(view->info1->GetNode()->ActiveSelf(), c.buffShown);
        EXPECT_EQ(view->info2->GetNode()->ActiveSelf(), c.buffShown);
        if (c.buffShown) {
            EXPECT_EQ(TextOf(view->info1), c.buff);
            EXPECT_EQ(TextOf(view->info2), c.countdown);
        }
        // Defender 0 shown, defender 1 of power 1 hidden, a missing third place hidden.
        EXPECT_TRUE(view->avasRoot->Child(2)->ActiveSelf());
        EXPECT_FALSE(view->avasRoot->Child(3)->ActiveSelf());
        EXPECT_FALSE(view->avasRoot->Child(4)->ActiveSelf());
        EXPECT_EQ(TextOf(view->percs[0]), "Ragnar");
        EXPECT_EQ(TextOf(view->percs[1]), "Freya");
        EXPECT_EQ(TextOf(view->percs[2]), "");
        // Closed at the end of each case so that the next call has to open the panel again.
        view->CloseTower();
        EXPECT_FALSE(view->battleView->ActiveSelf());
    }
    // The countdown runs on with the frames, also with the panel closed.
    view->ToTowerBattle("silverTower1", units, Sys::DateTime::FromUnixSeconds(1'700'000'000 - 3590));
    view->CloseTower();
    // Held for 3590 seconds, the tower has 10 seconds left to the full hour. After 4.5 of them 5.5
    // remain, shown as 00:05 with the fraction dropped. The 6 seconds that follow pass the hour,
    // and the buff falls by one step to 290%.
    Seconds(4.5);
    EXPECT_EQ(TextOf(view->info2), "hard_tower_buff_text_2 00:05");
    Seconds(6);
    EXPECT_EQ(TextOf(view->info1), "hard_tower_buff_text_1 290%");

    // A tower the player holds opens, asks for friends, and cannot be stormed.
    UI::Driver::Commands sent;
    // Character 41 is the player, and finding it among the defenders is what disables the storm
    // button; the tier texts and price are filled in as for another's tower.
    view->ToTowerBattle("goldTower2", {Defender(41, "Me", 500)}, Sys::DateTime::FromUnixSeconds(1'700'000'000));
    EXPECT_TRUE(view->battleView->ActiveSelf());
    EXPECT_TRUE(sent.Contains("ListFriendsCommand"));
    EXPECT_FALSE(view->toTowerBattle->interactable);
    EXPECT_EQ(TextOf(view->prc), "75");
}

TEST_F(MapWindowTest, TheStormButtonWantsThePriceInCrystals) {
    map->Show();
    ClientFrames(1);
    view->ToTowerBattle("silverTower1", {}, Sys::DateTime::FromUnixSeconds(WallClock::UtcNow()));
    // One below the silver price of 50, to test the limit from just beneath; later exactly 50 is
    // enough.
    lobby->Crystal = 49;
    ASSERT_TRUE(Tap(view->toTowerBattle->GetNode()));
    // Shows that the tap reached the button, so the alert can be put down to the click.
    ASSERT_EQ(view->toTowerBattle->clicks, 1);
    ASSERT_TRUE(gui->AlertWindow->IsShown());
    EXPECT_EQ(gui->AlertWindow->View->GetNode()->Find("Popup/Text")->GetComponent<UI::Text>()->text,
              "hard_battle_popup_332");
    EXPECT_TRUE(view->battleView->ActiveSelf()) << "the panel stays open";
    EXPECT_FALSE(gui->FriendSelect->IsShown());
    // The alert is closed so that it does not stand in the way of the second tap.
    gui->AlertWindow->Close();

    lobby->Crystal = 50;
    ASSERT_TRUE(Tap(view->toTowerBattle->GetNode()));
    EXPECT_FALSE(view->battleView->ActiveSelf());
    EXPECT_TRUE(gui->FriendSelect->IsShown());
}

TEST_F(MapWindowTest, ATowerShowsItsMarkByTheFogOfTheNearestRegionTheFirstOfEqualsWinning) {
    map->Show();
    ClientFrames(1);
    Scene::Node* clouds = view->clouds.Get();
    // Children 1 and 2 are used below, so at least three are needed.
    ASSERT_GE(clouds->ChildCount(), 3u);
    auto* town = view->FindTower("bronzeTower1");
    ASSERT_NE(town, nullptr);
    Scene::Node* tower = town->GetNode();
    Scene::Node* mark = tower->Child(0);
    // All regions are moved far off first, so that only the two placed next can be the nearest.
    for (std::size_t i = 0; i < clouds->ChildCount(); ++i) clouds->Child(i)->SetPosition({5000, 5000, 0});
    const Scene::Vec3 at = tower->Position();
    // The two regions lie 10 to either side of the tower, an exact tie. The first in child order
    // decides: states 0 and 1 show the mark, 1 and 0 hide it. State 2 hides it as well, so only a
    // region in state 0 leaves the mark visible.
    clouds->Child(1)->SetPosition({at.x - 10, at.y, 0});
    clouds->Child(2)->SetPosition({at.x + 10, at.y, 0});
    struct Case {
        int first, second;
        bool shown;
    };
    for (const Case& c : {Case{0, 1, true}, Case{1, 0, false}, Case{2, 0, false}}) {
        clouds->Child(1)->GetComponent<Otvod>()->state = c.first;
        clouds->Child(2)->GetComponent<Otvod>()->state = c.second;
        ClientFrames(1);
        EXPECT_EQ(mark->ActiveSelf(), c.shown) << c.first << " " << c.second;
    }
    // Without regions the mark is left as it is.
    mark->SetActive(true);
    Scene::Node* empty = Scene::Node::Create("NoClouds");
    // With no region to compare, the mark must be neither shown nor hidden, so it is tried in both
    // positions. The real node is put back at the end because the view belongs to the shell.
    view->clouds = empty;
    ClientFrames(2);
    EXPECT_TRUE(mark->ActiveSelf());
    mark->SetActive(false);
    ClientFrames(2);
    EXPECT_FALSE(mark->ActiveSelf());
    view->clouds = clouds;
}

}  // namespace

TEST_F(MapWindowTest, StaffInADevelopmentBuildGetTheQuestResetAndTheConsole) {
    // The process root holds the build's configuration.
    auto root = std::make_unique<AppController>();
    // The window reads the build settings through the static Instance, so the test makes sure that
    // its own controller is the one found there.
    ASSERT_EQ(AppController::Instance, root.get());
    struct Case {
        bool staff, production, shown;
    };
    // Both conditions must hold: staff in production get neither button, and neither does a player
    // who is not staff in a development build.
    for (const Case& c : {Case{false, false, false}, Case{true, true, false}, Case{true, false, true}}) {
        SCOPED_TRACE(::testing::Message() << c.staff << c.production);
        lobby->Staff = c.staff;
        AppController::Instance->Config.IsProduction = c.production;
        // Closed and shown again, since the new settings only have to take effect at the next
        // showing.
        map->Close();
        map->Show();
        ClientFrames(1);
        EXPECT_EQ(view->console->GetNode()->ActiveSelf(), c.shown);
        EXPECT_EQ(view->resetQuests->GetNode()->ActiveSelf(), c.shown);
    }
    UI::Driver::Commands sent;
    // The last case left the window open with staff rights in a development build, so the button
    // can be tapped here.
    ASSERT_TRUE(Tap(view->resetQuests->GetNode()));
    EXPECT_EQ(sent.Sent(), std::vector<std::string>{"DebugResetQuestsCommand"});
    // Each showing asks for the map and the towns.
    UI::Driver::Commands shown;
    // Closed first so that the next Show is a real showing; the recorder is already in place to
    // catch the commands it sends.
    map->Close();
    map->Show();
    EXPECT_EQ(shown.Fields("UpdateMapCommand"), R"({"location":0})");
    EXPECT_EQ(shown.Fields("FullTownsCommand"), R"({"char1":41})");
}

TEST_F(MapWindowTest, TheCloseButtonLeadsToTheLobbyOnceTheTutorialLetsGo) {
    map->Show();
    ClientFrames(1);
    // The event is executed directly, as if it had come from the server. The same object is used
    // again with locked at 0 to bring the close button back.
    UnlockContentEvent event;
    event.locked = 1;
    event.Execute();
    EXPECT_FALSE(view->ButtonClose->GetNode()->ActiveSelf());
    event.locked = 0;
    event.Execute();
    ASSERT_TRUE(Tap(view->ButtonClose->GetNode()));
    EXPECT_EQ(view->ButtonClose->clicks, 1);
    // The change of screen takes some frames, so the lobby is looked for only after three seconds
    // of game time.
    Seconds(3);
    EXPECT_EQ(CanvasController::Screen, "Lobby");
}

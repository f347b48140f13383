// The world map's quest card, as a card of a location under its cloud group:
// filled by the map with the quest and the player's record, worked by taps.

#include "client/widgets/map_quest_widget.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/popup_window_controller.h"
#include "client/shell/tut_control.h"
#include "client/shell/alert_window_view.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/map_clouds.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/tools.h"
#include "diagnostics/analytics_controller.h"
#include "persistence/definitions/world.h"
#include "persistence/models/pve_progress.h"
#include "pve/models/t_battle.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/loop/wall_clock.h"
#include "platform/ui/driver.h"
#include "tests/support/sample_document.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Places one quest card at the depth it has on the real map and fills it through SetDefinition and
// SetQuest. The quest, the location's clouds and the player's power are set here, so each test
// changes just the one it is about.
class MapQuestCardTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Starts from a fixed time, so the countdowns do not depend on when the test runs.
        WallClock::SetFake(1767000000.0);
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        auto document = SampleDocument::Make();
        SampleDocument::Text(*document, "delay_quest_heading_popup", "Задание ещё не готово", "Not ready");
        SampleDocument::Text(*document, "delay_quest_text_popup", "Сразитесь на арене", "Fight in the arena");
        quest.ID = 33;
        quest.Name = "Пропавший обоз";
        quest.AvaliableIcon = "quest_33_on";
        quest.UnavaliableIcon = "quest_33_off";
        quest.Dialogue = 5;
        SampleDocument::Register(document);
        lobby = App::Manager<Managers::Lobby>();
        lobby->Character = 12;
        // The power that quest difficulty is measured against: 700 shows as too strong, 400 does
        // not.
        lobby->lastPowerValue = 500;
        // Map / Content / Location (its clouds) / Quests / card: the card's
        // fifth ancestor is the windows container.
        Scene::Node* windows = gui->DialogueWindow->ViewNode()->Parent();
        Scene::Node* map = Make("TestMap", windows);
        Scene::Node* content = Make("Content", map);
        location = Make("Location", content);
        clouds = location->AddComponent<Otvod>();
        // 1 means the location is open; a test sets 0 to close it, and then a tap on the card only
        // raises an alert.
        clouds->state = 1;
        Scene::Node* quests = Make("Quests", location);
        card = Managers::GUI::Create<Widgets::MapQuestWidgetController>("Subwidget/MapQuestWidget", quests, false);
        ASSERT_TRUE(card->View);
        // At tutorial step 8 a quest that is not a plot quest goes through the choice of allies;
        // at step 7 it would open its dialogue directly. The value is static, so it is set anew
        // for each test.
        TutControl::st1 = {"G1", 8};
    }
    void TearDown() override {
        WallClock::UseSystem();
        // The card is a member and would otherwise live until the fixture's destructor, after the
        // shell it belongs to has been torn down.
        card.reset();
        ShellFixture::TearDown();
    }
    // Gives the node a 200 by 200 rectangle, so the chain of parents above the card has a size and
    // a place on the screen.
    static Scene::Node* Make(const char* name, Scene::Node* parent) {
        Scene::Node* node = Scene::Node::Create(name, parent);
        UI::RectTransform::Ensure(node)->SetSizeDelta({200, 200});
        return node;
    }
    // The map fills the card with the quest available in `wait` seconds.
    void Fill(int wait, int difficulty = 100, int locationId = 4) {
        // The definition comes first because SetQuest accepts only a record whose quest ID and
        // location match those the card already holds.
        card->SetDefinition(&quest, locationId);
        Models::Quest record;
        record.ID = quest.ID;
        record.Difficulty = difficulty;
        // A wait of 0 makes the quest available at once; a positive one starts the countdown.
        record.AvailableTime = Tools::GetCurrentTimestamp() + wait;
        card->SetQuest(record, locationId);
        ClientFrames(1);
    }
    Scene::Node* Card() const { return card->ViewNode(); }
    Scene::Node* Part(const char* path) const { return Card()->Find(path); }
    // A missing node gives "(none)", which fails the comparison with a readable message instead of
    // dereferencing null. A node that exists must have a text component.
    std::string TextOf(Scene::Node* node) const { return node ? node->GetComponent<UI::Text>()->text : "(none)"; }

    // The card and the dialogue get a pointer to this object, not a copy, and tests compare that
    // address, so it must outlive the card.
    Definitions::Quest quest;
    Managers::Lobby* lobby = nullptr;
    Scene::Node* location = nullptr;
    Otvod* clouds = nullptr;
    std::shared_ptr<Widgets::MapQuestWidgetController> card;
};

TEST_F(MapQuestCardTest, TheCountdownRunsUntilTheQuestIsAvailable) {
    EXPECT_FALSE(Card()->ActiveSelf()) << "hidden until the map fills it";
    // The indicator stands above the map's content, at the fifth ancestor.
    EXPECT_EQ(card->View->Root->Parent(), gui->DialogueWindow->ViewNode()->Parent());
    // Hours appear only from a full hour on: 3900 s is 1 h 5 min, shown as 01:05:00, while 61 s is
    // 01:01. The 3600 row fixes the boundary itself.
    struct Case {
        int wait;
        const char* shown;
    } cases[] = {{59, "00:59"}, {3900, "01:05:00"}, {3600, "01:00:00"}, {61, "01:01"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wait);
        Fill(c.wait);
        EXPECT_TRUE(Card()->ActiveSelf());
        EXPECT_TRUE(Part("Unavaliable")->ActiveSelf());
        EXPECT_FALSE(Part("Avaliable")->ActiveSelf());
        EXPECT_EQ(TextOf(Part("Unavaliable/Timer")), c.shown);
    }
    int updates = 0;
    // Replaces the view's callback with a counter, to see how often the card reports that its
    // quest became available.
    card->View->UpdateQuest = [&updates] { ++updates; };
    Fill(2);
    Seconds(2.1);
    EXPECT_TRUE(Part("Avaliable")->ActiveSelf());
    EXPECT_FALSE(Part("Unavaliable")->ActiveSelf());
    // More frames pass after the change, so a card that reported on every frame while available
    // would be caught.
    ClientFrames(3);
    EXPECT_EQ(updates, 1) << "once, when it became available";
}

TEST_F(MapQuestCardTest, OnlyItsOwnRecordChangesTheCardAndAStrongerQuestShowsRed) {
    Fill(100, 700);
    EXPECT_EQ(card->View->ID, 33);
    EXPECT_EQ(TextOf(Part("Difficulty")), "700");
    EXPECT_EQ(Part("Difficulty")->GetComponent<UI::Text>()->color, (Scene::Color{1, 0, 0, 1}));
    EXPECT_TRUE(Part("Difficulty/High")->ActiveSelf());
    const int shownUntil = card->View->AvailableTime;

    // Two records that must be ignored: one has another quest ID at the right location, the next
    // has the right ID at location 5 instead of 4. Both carry a different difficulty and time, so
    // accepting either would show in the checks below.
    Models::Quest other;
    other.ID = 34;
    other.Difficulty = 50;
    other.AvailableTime = Tools::GetCurrentTimestamp();
    card->SetQuest(other, 4);
    Models::Quest elsewhere;
    elsewhere.ID = 33;
    elsewhere.Difficulty = 50;
    elsewhere.AvailableTime = Tools::GetCurrentTimestamp();
    card->SetQuest(elsewhere, 5);
    EXPECT_EQ(TextOf(Part("Difficulty")), "700");
    EXPECT_EQ(card->View->AvailableTime, shownUntil);

    // The same card is filled again with 400, below the power of 500, so the red colour and the
    // High mark must also be taken back.
    Fill(100, 400);
    EXPECT_EQ(Part("Difficulty")->GetComponent<UI::Text>()->color, Scene::Color::White());
    EXPECT_FALSE(Part("Difficulty/High")->ActiveSelf());
}

TEST_F(MapQuestCardTest, TheIndicatorStandsAtTheEdgeOnlyWhileTheMarkerIsOffScreen) {
    using V = Scene::Vec2;
    const V screen{800, 600};
    // The indicator appears once the marker is more than 50 pixels outside the screen on some
    // side, and is then held 30 pixels inside the edge. A marker at y 700 on a screen 600 high
    // gives y 570, and one at x 1000 on a width of 800 gives x 770. At (849, 649) both coordinates
    // are still within the margin.
    struct Case {
        V marker;
        bool shown;
        V at;
    } cases[] = {
        {{400, 300}, false, {}},
        {{-49, 300}, false, {}},  // within the 50-pixel margin
        {{849, 649}, false, {}},
        {{-51, 300}, true, {30, 300}},
        {{400, 700}, true, {400, 570}},
        {{1000, 300}, true, {770, 300}},
        {{400, -100}, true, {400, 30}},
        {{-500, -500}, true, {30, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.marker.x << "," << c.marker.y);
        const auto place = Widgets::MapQuestWidgetView::Place(c.marker, screen);
        EXPECT_EQ(place.shown, c.shown);
        // Position and angle are compared only for a shown indicator; the hidden rows leave the
        // expected place empty.
        if (!c.shown) continue;
        EXPECT_NEAR(place.at.x, c.at.x, 0.01);
        EXPECT_NEAR(place.at.y, c.at.y, 0.01);
        // The arrow's down axis, rotated, runs from the marker to the indicator.
        const double a = place.angle * M_PI / 180.0;
        // Turning the down vector (0, -1) by a gives (sin a, -cos a). For the marker at (400,
        // -100) and the indicator at (400, 30) the direction is straight up, (0, 1), so the angle
        // has to be 180 degrees.
        const double dx = std::sin(a), dy = -std::cos(a);
        // Cannot be zero here: a shown marker lies over 50 pixels outside the screen and its
        // indicator 30 pixels inside, which puts them over 80 apart.
        const double len = std::hypot(place.at.x - c.marker.x, place.at.y - c.marker.y);
        EXPECT_NEAR(dx, (place.at.x - c.marker.x) / len, 1e-4);
        EXPECT_NEAR(dy, (place.at.y - c.marker.y) / len, 1e-4);
    }

    // Through the frame: a card scrolled far left shows its indicator inside.
    Fill(0);
    ClientFrames(1);
    EXPECT_FALSE(card->View->Root->ActiveSelf()) << "on screen";
    // Moves the location, not the card, as scrolling does; the card goes along as its descendant,
    // while the indicator hangs higher up and stays behind.
    location->SetLocalPosition({-2000, 0, 0});
    ClientFrames(2);
    ASSERT_TRUE(card->View->Root->ActiveSelf());
    const auto centre = UI::RectTransform::Of(card->View->Root.Get())->ScreenRect().Center();
    EXPECT_NEAR(centre.x, 30, 0.5);
    // The indicator is not a child of the card, so hiding the card's node would leave it on
    // screen; Close has to hide it as well.
    card->Close();
    EXPECT_FALSE(card->View->Root->ActiveSelf());
}

TEST_F(MapQuestCardTest, ATapOnAClosedLocationOnlyAlerts) {
    Fill(0);
    // The quest itself is available, which leaves the closed location as the only reason for the
    // tap to be refused.
    clouds->state = 0;
    // Created just before the tap, so that what it holds can be put down to the tap.
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(Part("QuestButton")));
    EXPECT_EQ(gui->AlertWindow->View->Code, 10);
    EXPECT_FALSE(gui->PopupWindow->IsShown());
    EXPECT_FALSE(gui->DialogueWindow->IsShown());
    EXPECT_TRUE(sent.Sent().empty());
}

TEST_F(MapQuestCardTest, AQuestNotYetAvailableOffersTheArena) {
    Fill(300);
    ASSERT_TRUE(Tap(Part("QuestButton")));
    auto* popup = gui->PopupWindow->View.Get();
    ASSERT_TRUE(gui->PopupWindow->IsShown());
    EXPECT_EQ(popup->header->text, "Задание ещё не готово");
    EXPECT_EQ(popup->message->text, "Сразитесь на арене");
    EXPECT_EQ(popup->msgYes->text, "НА АРЕНУ!");
    EXPECT_EQ(popup->msgNo->text, "Отказаться");
    // Refusing must only close the popup. The card stays usable, which the second tap below relies
    // on.
    ASSERT_TRUE(Tap(popup->no->GetNode()));
    EXPECT_FALSE(gui->PopupWindow->IsShown());
    EXPECT_FALSE(gui->ArenaWindow->ShowAtEnterLobby);

    ASSERT_TRUE(Tap(Part("QuestButton")));
    ASSERT_TRUE(Tap(popup->yes->GetNode()));
    EXPECT_FALSE(gui->PopupWindow->IsShown());
    // Accepting does not open the arena over the map. It leaves a flag for the arena window and
    // heads for the lobby.
    EXPECT_TRUE(gui->ArenaWindow->ShowAtEnterLobby);
    EXPECT_EQ(CanvasController::ScreenTo, "Lobby");
    EXPECT_FALSE(gui->DialogueWindow->IsShown());
}

TEST_F(MapQuestCardTest, AnAvailableQuestOpensItsDialogueDirectlyOrAfterTheAllies) {
    struct Case {
        const char* name;
        bool plot;
        int tutorial;
        bool throughAllies;
    } cases[] = {{"plot quest", true, 8, false}, {"tutorial step 7", false, 7, false}, {"with allies", false, 8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case leaves its dialogue open and its quest in the model, which would let
        // the next case pass without the tap doing anything.
        gui->DialogueWindow->ForceClose();
        gui->FriendSelect->Close();
        gui->DialogueWindow->Model->Quest = nullptr;
        quest.IsPlot = c.plot;
        TutControl::st1 = {"G1", c.tutorial};
        // Plants leftovers of an earlier battle. The direct way must drop the battle altogether,
        // while the way through the allies must replace it with one that has no town name and
        // clear battleName too.
        gui->FriendSelect->lastBattle = std::make_shared<TBattle>();
        gui->FriendSelect->lastBattle->townName = "Крепость";
        gui->FriendSelect->battleName = "Крепость";
        // Uses location 6 instead of the default 4, so the number can be recognised where the tap
        // passes it on.
        Fill(0, 100, 6);
        Log::Capture log;
        UI::Driver::Commands sent;
        ASSERT_TRUE(Tap(Part("QuestButton")));
        EXPECT_TRUE(log.ContainsPart("IMOIMO:"));
        EXPECT_EQ(AnalyticsController::lastGlobal.levelName, "Пропавший обоз");
        // The value is static, so after the first case it would read 6 whether or not a later tap
        // had set it.
        if (c.plot) {
            EXPECT_EQ(Windows::FriendSelectWindowController::locOpen, 6);
        }
        if (!c.throughAllies) {
            EXPECT_FALSE(sent.Contains("ListFriendsCommand"));
            EXPECT_EQ(gui->FriendSelect->lastBattle, nullptr);
            EXPECT_TRUE(gui->DialogueWindow->IsShown());
            EXPECT_EQ(gui->DialogueWindow->Model->Quest.Value(), &quest);
            EXPECT_EQ(gui->DialogueWindow->location, 6);
            continue;
        }
        // 12 is the character set in SetUp: the friends list is asked for the player's own
        // character.
        EXPECT_EQ(sent.Fields("ListFriendsCommand"), R"({"who":12})");
        EXPECT_TRUE(gui->FriendSelect->IsShown());
        EXPECT_TRUE(gui->FriendSelect->battleName.empty());
        ASSERT_NE(gui->FriendSelect->lastBattle, nullptr);
        EXPECT_TRUE(gui->FriendSelect->lastBattle->townName.empty());
        EXPECT_FALSE(gui->DialogueWindow->IsShown()) << "not before the allies are chosen";
        ASSERT_TRUE(gui->FriendSelect->overAction);
        // Stands in for the player finishing the choice of allies; the dialogue may open only from
        // this callback.
        gui->FriendSelect->overAction();
        EXPECT_TRUE(gui->DialogueWindow->IsShown());
        EXPECT_EQ(gui->DialogueWindow->Model->Quest.Value(), &quest);
    }
}

}  // namespace

// The world map's cloud cover on the map window's template: each showing
// reads the location progress from the real stand-in web back end, and the
// repaint gives every cloud group its digit; a group built by hand blows its
// clouds away and brings them back. Stepped at 30 frames a second.

#include "tests/persistence/definitions/sample.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/windows/map_clouds.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "persistence/definitions_manager.h"
#include "persistence/models/direct_answers.h"
#include "platform/http/http.h"
#include "platform/random/random.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"
#include "tests/support/client_shell.h"
#include "tests/support/host_fixture.h"
#include "tests/support/sample_document.h"
#include "tests/support/shell_fixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Cloud groups are found by child order, the same order in which the progress digits are handed
// out: group i takes the character at i + 1.
Otvod* Group(Managers::GUI& gui, std::size_t i) {
    return gui.MapWindow->View->clouds->Child(i)->GetComponent<Otvod>();
}

// A progress answer as the back end gives it, painted at once.
void Paint(Managers::GUI& gui, const std::string& progress) {
    // Puts a hand-made answer where the window keeps its last one and repaints within the same
    // call, so tests can check group states without a request or a frame. The error field is left
    // at its default.
    gui.MapWindow->lastMap = std::make_shared<Managers::LocResponse>();
    gui.MapWindow->lastMap->data = std::make_shared<Managers::LocResp>();
    gui.MapWindow->lastMap->data->progress = progress;
    gui.MapWindow->Paint();
}

using MapPaintTest = ShellFixture;
using MapCloudsTest = ShellFixture;

// Measures in the plane of the map and leaves z out.
float Distance(Scene::Vec3 a, Scene::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// For "0120" the leading 0 is skipped and groups 0, 1 and 2 get 1, 2 and 0. The fourth group has
// no digit and keeps what it had, which is why the states are set to 0 before each case.
TEST_F(MapPaintTest, EachGroupTakesTheDigitAfterTheFirst) {
    gui->MapWindow->Show();
    ClientFrames(1);
    ASSERT_NE(gui->MapWindow->View, nullptr);
    ASSERT_NE(gui->MapWindow->View->clouds, nullptr) << "the template carries the cloud groups";
    const std::size_t groups = gui->MapWindow->View->clouds->ChildCount();
    ASSERT_EQ(groups, 34u);
    struct Case {
        const char* name;
        const char* progress;
        std::vector<int> states;  // of the first four groups, from all 0
    };
    const std::vector<Case> cases{
        {"one digit per group", "0120", {1, 2, 0, 0}},
        {"shorter than the cover", "02", {2, 0, 0, 0}},
        {"only the unused first digit", "1", {0, 0, 0, 0}},
        {"empty", "", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < groups; ++i) Group(*gui, i)->state = 0;
        Paint(*gui, c.progress);
        for (std::size_t i = 0; i < c.states.size(); ++i) EXPECT_EQ(Group(*gui, i)->state, c.states[i]) << i;
    }
    // A longer progress than the cover stops at the last group.
    Paint(*gui, std::string(40, '1'));
    // Forty characters leave 39 digits for 34 groups. The last group, index 33, takes the
    // character at 34 and the other five go unused.
    EXPECT_EQ(Group(*gui, groups - 1)->state, 1);
    // An answer without data paints nothing.
    Group(*gui, 0)->state = 0;
    // Here the answer itself exists and only its data is null. Group 0 was left at 1 by the long
    // progress, so it was set back to 0 to make an unwanted repaint visible.
    gui->MapWindow->lastMap->data = nullptr;
    gui->MapWindow->Paint();
    EXPECT_EQ(Group(*gui, 0)->state, 0);
}

TEST_F(MapPaintTest, APaintedOpenLocationBlowsItsCloudsAwayAndAClosedOneGetsThemBack) {
    // Fixes the random sequence so that the drift of the clouds is the same on each run.
    Random::Shared().Seed(7);
    auto* group = Group(*gui, 1);
    gui->MapWindow->Show();
    ClientFrames(2);
    auto* cloud = group->GetNode()->Child(1);
    // The resting place is read before the first paint, since the closing paint must bring the
    // cloud back to exactly this point.
    const Scene::Vec3 start = cloud->LocalPosition();
    // The third character belongs to group 1, so only that group opens; group 0 gets the second
    // character, a 0.
    Paint(*gui, "001");
    Seconds(1.5);
    EXPECT_TRUE(group->done);
    EXPECT_FLOAT_EQ(cloud->GetComponent<UI::Image>()->color.a, 0);
    EXPECT_NE(cloud->LocalPosition(), start);
    EXPECT_FALSE(Group(*gui, 0)->done) << "a closed location keeps its clouds";

    // No frame runs between this paint and the checks: closing puts the clouds back at once,
    // whereas opening takes time.
    Paint(*gui, "000");
    EXPECT_FALSE(group->done);
    EXPECT_EQ(cloud->LocalPosition(), start);
    EXPECT_EQ(cloud->GetComponent<UI::Image>()->color, Scene::Color::White());
}

// The groups start at 2, so one that was skipped can be told from one painted 0 or 1. In "0a9/1"
// the 9 is passed over just like the letter and the slash, so being a digit is not enough to be
// painted. In "01x0" only the group with the bad character is skipped, and the next still gets its
// 0.
TEST_F(MapPaintTest, AnAnswerWithAnErrorOrWithoutProgressOrANonDigitKeepsTheFog) {
    auto* map = gui->MapWindow.get();
    Scene::Node* clouds = map->View->clouds.Get();
    auto group = [&](std::size_t i) { return clouds->Child(i)->GetComponent<Otvod>(); };
    struct Case {
        const char* name;
        std::shared_ptr<Managers::LocResponse> answer;
        std::vector<int> states;
    };
    auto answer = [](const char* progress, const char* error) {
        auto a = std::make_shared<Managers::LocResponse>();
        // A null progress leaves data null, which is how the "no data" case is made.
        if (progress) {
            a->data = std::make_shared<Managers::LocResp>();
            a->data->progress = progress;
        }
        a->error = error;
        return a;
    };
    const std::vector<Case> cases{
        {"painted", answer("0120", ""), {1, 2, 0}},
        {"an error", answer("0111", "no such character"), {2, 2, 2}},
        {"no data", answer(nullptr, ""), {2, 2, 2}},
        {"not digits", answer("0a9/1", ""), {2, 2, 2}},
        {"one bad digit among good ones", answer("01x0", ""), {1, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < 3; ++i) group(i)->state = 2;
        map->lastMap = c.answer;
        map->Paint();
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(group(i)->state, c.states[i]) << i;
    }
}

// Runs the map against the real host and database, so the progress comes through the web API and
// not from Paint. The HTTP client is attached to the engine and driven by RunUntil, frame by
// frame.
class MapRegionsTest : public HostFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        // An ASSERT inside a called function returns from that function only, so SetUp has to
        // check for itself whether to go on.
        if (HasFatalFailure()) return;
        PrepareHost("map-regions");
        if (HasFatalFailure()) return;
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        Http::Client::Shared().AttachToEngine();
        Scene::World::Instance().Reset();
        Scene::Resources::Instance().Reset();
        // The definitions are registered before the shell, because the map builds its locations
        // from them when the GUI is created.
        SampleDocument::Register(Managers::Definitions::Load(SampleDocument::Text()));
        ClientShell::Register(true);
        App::Manager<Managers::Lobby>()->Character = 41;
    }
    // Undoes SetUp from the top down: the shell and scene go while the host still runs, the HTTP
    // client is detached before the host stops, and the database goes last.
    void TearDown() override {
        ClientShell::Reset();
        Scene::World::Instance().Reset();
        Scene::Resources::Instance().Reset();
        Http::Client::Shared().DetachFromEngine();
        StopHost();
        DatabaseFixture::TearDown();
    }
    static constexpr float Frame = 1.0f / 30.0f;
};

TEST_F(MapRegionsTest, ShowingTheMapPaintsTheProgressTheBackEndKeeps) {
    // The sample's locations 2 and 4 (of orders 2 and 4) are open for this character.
    Http::Request open;
    open.Url = root->GetApiRoot() + "/map/open_location/";
    for (const char* location : {"2", "4"}) {
        open.Form = Http::Fields{{"character_id", "41"}, {"location_id", location}};
        auto answer = Http::Client::Shared().Send(open);
        // At most 300 frames of 1/30 second, which is 10 seconds of game time.
        ASSERT_TRUE(RunUntil([answer] { return answer->Done; }, 300, Frame));
        ASSERT_TRUE(answer->Succeeded()) << answer->Error;
        // A JSON object without an error field yields "?", so it fails here instead of passing for
        // an empty error.
        ASSERT_EQ(nlohmann::json::parse(answer->Body, nullptr, false).value("error", "?"), "") << answer->Body;
    }
    auto* gui = App::GUI();
    gui->MapWindow->Show();
    ASSERT_TRUE(RunUntil([gui] { return gui->MapWindow->lastMap != nullptr; }, 300, Frame));
    ASSERT_NE(gui->MapWindow->lastMap->data, nullptr);
    // Characters 2 and 4 stand for orders 2 and 4. With the first character skipped they land on
    // groups 1 and 3.
    EXPECT_EQ(gui->MapWindow->lastMap->data->progress.substr(0, 5), "00101");
    std::vector<int> states;
    for (std::size_t i = 0; i < 5; ++i) states.push_back(Group(*gui, i)->state);
    EXPECT_EQ(states, (std::vector<int>{0, 1, 0, 1, 0}));
    // The condition never holds, so this simply runs 45 frames, 1.5 seconds, enough for a
    // blow-away to finish.
    RunUntil([] { return false; }, 45, Frame);
    EXPECT_TRUE(Group(*gui, 1)->done && Group(*gui, 3)->done);
    EXPECT_FALSE(Group(*gui, 0)->done);

    // A back end that does not answer paints nothing more.
    gui->MapWindow->Close();
    // Cleared so that the wait below sees the new answer and not the old one. Group 1 goes back to
    // 0 because a repaint from kept progress would set it to 1.
    gui->MapWindow->lastMap = nullptr;
    Group(*gui, 1)->state = 0;
    root->Config.ApiAddress = "127.0.0.1:1";
    gui->MapWindow->Show();
    ASSERT_TRUE(RunUntil([gui] { return gui->MapWindow->lastMap != nullptr; }, 300, Frame));
    // A failed request still leaves an answer object behind, only without data; code that reads
    // lastMap has to check both.
    EXPECT_EQ(gui->MapWindow->lastMap->data, nullptr);
    EXPECT_EQ(Group(*gui, 1)->state, 0);
}

}  // namespace

TEST_F(MapCloudsTest, CloudsBlowAwayWhenTheLocationOpensAndComeBackWhenItCloses) {
    Random::Shared().Seed(7);
    auto* group = Scene::Node::Create("Clouds");
    group->AddComponent<UI::Image>()->color = Scene::Color(1, 1, 1, 0.05f);
    std::vector<Scene::Node*> clouds;
    for (int i = 0; i < 3; ++i) {
        auto* cloud = Scene::Node::Create("Cloud" + std::to_string(i), group);
        cloud->AddComponent<UI::Image>();
        cloud->AddComponent<OneCloud>();
        cloud->SetLocalPosition({static_cast<float>(i), 2, 0});
        clouds.push_back(cloud);
    }
    auto* slot = Scene::Node::Create("slot_1", group);
    slot->AddComponent<UI::Image>();
    auto* easy = Scene::Node::Create("easyMark", group);
    easy->AddComponent<UI::Image>();
    auto* quest = Scene::Node::Create("MapQuest_3", group);
    quest->AddComponent<UI::Image>();
    // Added after the children, so the clouds are already in place when the component first runs.
    auto* otvod = group->AddComponent<Otvod>();
    ClientFrames(1);
    const Scene::Vec3 start = clouds[1]->LocalPosition();
    EXPECT_EQ(clouds[1]->GetComponent<OneCloud>()->startpos, start);

    // Opened: one repaint, then a second while the first blow-away still runs.
    otvod->state = 1;
    // Called by hand as the repaint after a change of state; setting state alone is not relied on
    // to start anything.
    otvod->OnEnable();
    EXPECT_EQ(clouds[0]->GetComponent<UI::Image>()->color, Scene::Color(1, 1, 1, 0.5f)) << "the group's own image is faint";
    Seconds(0.5);
    EXPECT_FALSE(otvod->done);
    otvod->OnEnable();
    Seconds(0.6);
    // The first routine has run 1.1 seconds and the second only 0.6, yet done is already true.
    // With overlapping repaints it means that one routine has ended, not that the clouds are gone.
    EXPECT_TRUE(otvod->done) << "the first routine has ended";
    EXPECT_GT(clouds[1]->GetComponent<UI::Image>()->color.a, 0.2f) << "the second still fades";
    Seconds(0.6);
    EXPECT_TRUE(otvod->done);
    for (auto* cloud : clouds) EXPECT_FLOAT_EQ(cloud->GetComponent<UI::Image>()->color.a, 0) << cloud->Name();
    EXPECT_GT(Distance(clouds[1]->LocalPosition(), start), 0.5f);
    // These three have an image like the clouds but no OneCloud, and must keep their place and
    // colour while the clouds around them drift off.
    for (auto* fixed : {slot, easy, quest}) {
        EXPECT_EQ(fixed->LocalPosition(), Scene::Vec3{}) << fixed->Name();
        EXPECT_EQ(fixed->GetComponent<UI::Image>()->color, Scene::Color::White()) << fixed->Name();
    }
    EXPECT_TRUE(quest->ActiveSelf());

    // State 2 hides the quest markers and keeps the first cloud transparent.
    otvod->state = 2;
    otvod->OnEnable();
    // The marker is only hidden here and the node still exists, so the pointer can be used; after
    // the return to state 0 below it is looked up by name instead, as it is expected to be gone.
    EXPECT_FALSE(quest->ActiveSelf());
    EXPECT_FLOAT_EQ(clouds[0]->GetComponent<UI::Image>()->color.a, 0);

    // Closed again: the clouds return, opaque; the quest markers go.
    otvod->state = 0;
    otvod->OnEnable();
    ClientFrames(1);
    EXPECT_FALSE(otvod->done);
    EXPECT_EQ(clouds[1]->LocalPosition(), start);
    EXPECT_EQ(clouds[2]->GetComponent<UI::Image>()->color, Scene::Color::White());
    // Only the first cloud comes back half transparent, because the group's own image has an alpha
    // of 0.05; the others return to full white.
    EXPECT_EQ(clouds[0]->GetComponent<UI::Image>()->color, Scene::Color(1, 1, 1, 0.5f));
    EXPECT_EQ(group->Find("MapQuest_3"), nullptr);
}

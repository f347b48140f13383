// The developer displays and test components, each placed in a scene the way
// the editor would place it, with the frames and key presses they act on.

#include "core/tools.h"
#include "diagnostics/developer_displays.h"
#include "platform/random/random.h"
#include "platform/scene/gui.h"
#include "platform/scene/input.h"
#include "platform/scene/mesh.h"
#include "platform/scene/node.h"
#include "platform/scene/render.h"
#include "platform/scene/world.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// Puts each developer component on a fresh scene node, runs frames or taps a key, and checks what
// it drew, spawned, built or requested. The scene world, input, screen size and platform facts are
// process-wide, so SetUp starts them from a known state and TearDown undoes the changes. Key
// presses go through Key, which also runs the frames in which a component can notice them.
class DeveloperDisplaysTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Copied before the two lines below change the facts, so that TearDown can restore what
        // was there.
        saved = Tools::Platform();
        Tools::Platform().graphicsDevice = true;
        Tools::Platform().commandLine.clear();
        Scene::World::Instance().Reset();
        Scene::Input::Instance().Reset();
    }
    void TearDown() override {
        Scene::World::Instance().Reset();
        Scene::Input::Instance().Reset();
        Scene::Screen::Reset();
        Tools::Platform() = saved;
        EngineFixture::TearDown();
    }
    static void Key(const char* key) {
        Scene::Input::Instance().TapKey(key);
        Frames(2, 0.02f);
    }
    Tools::PlatformFacts saved;
};

TEST_F(DeveloperDisplaysTest, TheFrameTimeOverlayDrawsItsLabelAtTheTopFromTheMiddleAndNothingHeadless) {
    struct Case {
        int width, height;
        bool headless;
    };
    for (const Case& c : std::vector<Case>{{1920, 1080, false}, {1280, 720, false}, {1920, 1080, true}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.headless ? " headless" : ""));
        // Removes the previous case's overlay, which would otherwise draw a second label in the
        // same pass.
        Scene::World::Instance().Reset();
        // The graphics device stays on in all three cases, so the command line switch alone has to
        // silence the overlay.
        Tools::Platform().commandLine = c.headless ? std::vector<std::string>{"-nographics"} : std::vector<std::string>{};
        Scene::Screen::width = c.width;
        Scene::Screen::height = c.height;
        auto* display = Scene::Node::Create("FPS")->AddComponent<FPSDisplay>();
        // N frames of 20 ms: the smoothed time is 20 ms × (1 − 0.9^N).
        constexpr int N = 30;
        Frames(N, 0.02f);
        if (c.headless) {
            EXPECT_EQ(display->deltaTime, 0.0f);
            EXPECT_TRUE(Scene::Gui::Labels().empty());
            continue;
        }
        // After 30 frames 0.9^30 is about 0.042, so the smoothed time is about 0.01915 s. That
        // prints as 19.2 ms, and its inverse, 52.2, as 52 fps.
        const float expected = 0.02f * (1.0f - std::pow(0.9f, static_cast<float>(N)));
        EXPECT_NEAR(display->deltaTime, expected, 1e-5f);
        ASSERT_EQ(Scene::Gui::Labels().size(), 1u) << "one label a pass";
        const auto& label = Scene::Gui::Labels().front();
        // The sizes are integer divisions made before the cast: a height of 1080 gives 21, not
        // 21.6, and 720 gives 14.
        EXPECT_EQ(label.rect, (Scene::Rect{static_cast<float>(c.width / 2), 0, static_cast<float>(c.width),
                                           static_cast<float>(c.height * 2 / 100)}));
        // Integer division again: 43 for a height of 1080 and 28 for 720.
        EXPECT_EQ(label.fontSize, c.height * 4 / 100);
        EXPECT_EQ(label.color, Scene::Color(1, 0, 0, 1));
        EXPECT_EQ(label.alignment, Scene::TextAnchor::UpperLeft);
        EXPECT_EQ(label.text, FPSDisplay::Text(display->deltaTime));
        EXPECT_EQ(label.text, "19.2 ms (52 fps)");
    }
    EXPECT_EQ(FPSDisplay::Text(0.0125f), "12.5 ms (80 fps)");
    // Zero time has to print 0 fps; a plain division would give infinity.
    EXPECT_EQ(FPSDisplay::Text(0.0f), "0.0 ms (0 fps)");
}

TEST_F(DeveloperDisplaysTest, TheSpawnerPlacesEveryCopyBetweenMinusFiveAndFour) {
    // A fixed seed makes the positions the same on every run, so the exact set expected below
    // cannot fail by chance now and then.
    Random::Shared().Seed(61);
    auto* pirat = Scene::Node::Create("Pirat");
    pirat->SetActive(false);
    auto* spawner = Scene::Node::Create("Spawner")->AddComponent<SpawnerSpine>();
    spawner->pirat1 = pirat;
    spawner->pirat2 = pirat;
    spawner->cnt = 200;
    // Each of the two keys spawns cnt copies, which makes 200 + 200 = 400.
    Key("a");
    Key("s");
    std::set<int> xs;
    int copies = 0;
    Scene::World::Instance().WalkAll([&](Scene::Node& node) {
        // Copies are recognised by the start of their name. The template has that name too, so it
        // is left out by its address.
        if (node.Name().rfind("Pirat", 0) != 0 || &node == pirat) return;
        ++copies;
        // The cast cuts towards zero, so -4.9 would count as -4. For -5 to appear in the set, a
        // copy must really stand at -5 or beyond.
        xs.insert(static_cast<int>(node.Position().x));
        EXPECT_EQ(node.Position().y, 0.0f);
    });
    EXPECT_EQ(copies, 400);
    EXPECT_EQ(xs, (std::set<int>{-5, -4, -3, -2, -1, 0, 1, 2, 3, 4})) << "never 5";
    spawner->pirat1 = nullptr;
    Key("a");  // without its template nothing is spawned
}

TEST_F(DeveloperDisplaysTest, TheTestComponentsDoWhatTheyAreFor) {
    // TestActive's object cannot be switched off.
    auto* node = Scene::Node::Create("Active");
    auto* active = node->AddComponent<TestActive>();
    // The component has to undo this call, so the node still reports itself active straight
    // afterwards, with no frame run in between.
    node->SetActive(false);
    EXPECT_TRUE(active->a);
    EXPECT_TRUE(node->ActiveSelf());
    EXPECT_TRUE(active->IsActiveAndEnabled());
    Scene::Destroy(node);
    Frames(1);

    // TestSpine's disc: 21 vertices on radius 3, 20 triangles round the centre.
    auto* spine = Scene::Node::Create("Spine")->AddComponent<TestSpine>();
    Key("a");
    auto* filter = spine->GetNode()->GetComponent<Scene::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(spine->GetNode()->GetComponent<Scene::MeshRenderer>(), nullptr);
    const auto& mesh = *filter->mesh;
    EXPECT_EQ(mesh.name, "Circle0");
    // Vertex 0 is the centre and 1 to 20 are the rim, 18 degrees apart. Vertex 1 is at the top, so
    // vertex 6, five steps or 90 degrees on, lies on the positive x axis.
    ASSERT_EQ(mesh.vertices.size(), 21u);
    EXPECT_EQ(mesh.triangles.size(), 60u);
    EXPECT_EQ(mesh.vertices[0], (Scene::Vec3{0, 0, 0}));
    EXPECT_NEAR(mesh.vertices[1].y, 3.0f, 1e-6f);
    EXPECT_NEAR(mesh.vertices[6].x, 3.0f, 1e-6f) << "a quarter turn later";
    for (std::size_t i = 1; i < mesh.vertices.size(); ++i) EXPECT_NEAR(mesh.vertices[i].Length(), 3.0f, 1e-5f);
    // The last triangle joins rim vertex 20 back to vertex 1. Without that wrap it would ask for
    // vertex 21, which is past the end.
    EXPECT_EQ((std::vector<int>(mesh.triangles.end() - 3, mesh.triangles.end())), (std::vector<int>{0, 20, 1}));
    ASSERT_EQ(mesh.normals.size(), 21u);
    // The sign of the normal depends on the winding of the triangles, so either direction is
    // accepted.
    for (const auto& n : mesh.normals) EXPECT_NEAR(std::fabs(n.z), 1.0f, 1e-5f) << "a flat disc faces along z";
    spine->DoCheck();  // without a skeleton it only counts
    EXPECT_EQ(spine->p, 1);

    // ScreenShoter names its picture by the running time.
    auto* shooter = Scene::Node::Create("Shot")->AddComponent<ScreenShoter>();
    // The first frame adds 0.02 s and takes the time to 1.5, the time in the file name. A picture
    // taken one frame later would be named 1.52.
    shooter->t = 1.48f;
    Key("5");  // 2 frames of 0.02 s, the key down in the first
    ASSERT_EQ(Scene::ScreenCapture::Requests().size(), 1u);
    EXPECT_EQ(Scene::ScreenCapture::Requests().back(), "test1.5.png");
    struct Name {
        float t;
        const char* file;
    };
    // At most two decimals are kept and trailing zeros are dropped. 0.125 and 0.375 are exact in
    // binary, so they are true ties and go to the even digit: 0.12 and 0.38.
    for (const Name& c : std::vector<Name>{{1.5f, "test1.5.png"}, {0.125f, "test0.12.png"}, {0.375f, "test0.38.png"},
                                           {2.0f, "test2.png"}, {0.0f, "test0.png"}, {12.3456f, "test12.35.png"}})
        EXPECT_EQ(ScreenShoter::FileName(c.t), c.file) << c.t;

    // Debo registers itself; NewBehaviourScript does nothing.
    auto* debo = Scene::Node::Create("Debo")->AddComponent<Debo>();
    EXPECT_EQ(Debo::instance, debo);
    Scene::Node::Create("Nothing")->AddComponent<NewBehaviourScript>();
    Scene::Destroy(debo->GetNode());
    Frames(1);
    // The static pointer must be cleared with the object, or later users would reach a destroyed
    // component.
    EXPECT_EQ(Debo::instance, nullptr);
}

}  // namespace

/*
 * Exercises scene loading, resources, materials, cameras and input against the shared Scene
 * singletons. Scene loads and input events are requests that take effect on a later frame, so
 * tests check the state before and after Frames. Resource, material and camera calls answer at
 * once. The singletons keep their state between calls, which is why the base fixture resets the
 * world and resources before each test and scenes are registered again after that.
 */
#include "platform/log/log.h"
#include "platform/scene/input.h"
#include "platform/scene/render.h"
#include "platform/scene/resources.h"
#include "platform/scene/scenes.h"
#include "tests/platform/scene/scene_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using Scene::LoadMode;
using Scene::Node;
using Scene::Ref;
using Scene::Scenes;

namespace {

class ScenesTest : public SceneFixture {
protected:
    // The base setup must run first, because it resets the world that these registrations are
    // meant for. The builders ignore the level argument: nodes they create go into the level being
    // loaded.
    void SetUp() override {
        SceneFixture::SetUp();
        Scenes::Instance().Register("Lobby", [](Scene::Level&) { Node::Create("Town"); });
        Scenes::Instance().Register("Battle", [](Scene::Level&) { Node::Create("Room"); });
    }
};

TEST_F(ScenesTest, SingleLoadReplacesEverythingButSurvivors) {
    Node* canvas = Node::Create("Canvas");
    Scene::DontDestroyOnLoad(canvas);
    // Created after its parent was marked to survive, the widget is still kept, because survival
    // covers the whole tree under the canvas.
    Node* widget = Node::Create("Widget", canvas);
    Node* stray = Node::Create("Stray");
    Ref<Node> strayRef = stray;
    std::vector<std::string> loaded;
    Scenes::Instance().OnSceneLoaded.Add([&](const std::string& name, LoadMode) { loaded.push_back(name); });

    // The call only queues the load. Until a frame runs, the returned operation is not done and
    // the old scene stays active.
    auto op = Scenes::Instance().Load("Lobby");
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(Scenes::Instance().ActiveSceneName(), "Main");
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(loaded, std::vector<std::string>{"Lobby"});
    EXPECT_EQ(Scenes::Instance().ActiveSceneName(), "Lobby");
    // The stray node belonged to the replaced scene, so it is read through a handle; the canvas
    // and widget can be read through raw pointers because they survive.
    EXPECT_FALSE(strayRef);
    EXPECT_FALSE(canvas->IsDestroyed());
    EXPECT_FALSE(widget->IsDestroyed());
    EXPECT_NE(world().Find("Town"), nullptr);
    EXPECT_FALSE(Scenes::Instance().IsLoaded("Main"));
}

TEST_F(ScenesTest, AdditiveLoadAndUnload) {
    Scenes::Instance().Load("Lobby");
    Frames(1);
    Scenes::Instance().Load("Battle", LoadMode::Additive);
    Frames(1);
    EXPECT_TRUE(Scenes::Instance().IsLoaded("Lobby"));
    EXPECT_TRUE(Scenes::Instance().IsLoaded("Battle"));
    // An additive load adds a level without making it the active one, yet the room still belongs
    // to Battle and goes away when Battle is unloaded.
    EXPECT_EQ(Scenes::Instance().ActiveSceneName(), "Lobby");
    Ref<Node> room = world().Find("Room");
    ASSERT_TRUE(room);
    EXPECT_EQ(room->GetLevel()->Name(), "Battle");
    Scenes::Instance().Unload("Battle");
    Frames(1);
    EXPECT_FALSE(room);
    EXPECT_FALSE(Scenes::Instance().IsLoaded("Battle"));
}

TEST_F(ScenesTest, UnknownSceneFailsWithALogLine) {
    Log::Capture capture;
    auto op = Scenes::Instance().Load("Nowhere");
    // An unregistered name fails inside the call itself, with no frame needed, and leaves the
    // active scene alone.
    EXPECT_TRUE(op->failed);
    EXPECT_EQ(capture.Lines().size(), 1u);
    Frames(1);
    EXPECT_EQ(Scenes::Instance().ActiveSceneName(), "Main");
}

TEST_F(ScenesTest, TemplatesByPathAndMissingPaths) {
    int built = 0;
    // The builder returns an owning pointer to a node outside the world. Counting its runs shows
    // that the first load builds the template and later loads and spawns reuse it.
    Scene::Resources::Instance().RegisterTemplate("Widgets/Property", [&] {
        ++built;
        auto root = Node::CreateDetached("Property");
        Node::Create("Icon", root.get());
        return root;
    });
    auto& resources = Scene::Resources::Instance();
    EXPECT_EQ(resources.Load("Widgets/Missing"), nullptr);
    Node* prefab = resources.Load("Widgets/Property");
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(resources.Load("Widgets/Property"), prefab);
    EXPECT_EQ(built, 1);
    Node* a = resources.Spawn("Widgets/Property");
    Node* b = resources.Spawn("Widgets/Property");
    EXPECT_NE(a, b);
    EXPECT_NE(a->Find("Icon"), nullptr);
    // Spawned copies bring their own Icon child, so the template still has just the one it was
    // built with.
    EXPECT_EQ(prefab->ChildCount(), 1u);
}

TEST_F(ScenesTest, TextAssetsFromMemoryAndFolderStayInside) {
    const auto folder = std::filesystem::temp_directory_path() / "scene_text_test";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "toload.txt") << "a.png\nb.png\n";
    auto& resources = Scene::Resources::Instance();
    resources.SetTextFolder(folder.string());
    resources.RegisterText("inline", "x");
    EXPECT_EQ(resources.LoadText("inline"), "x");
    EXPECT_EQ(resources.LoadText("toload"), "a.png\nb.png\n");
    // A name that can't be served gives nullopt rather than an empty string, so an empty asset can
    // be told from an absent one. Paths that climb out of the folder or start at the root get the
    // same answer.
    EXPECT_EQ(resources.LoadText("missing"), std::nullopt);
    EXPECT_EQ(resources.LoadText("../etc/passwd"), std::nullopt);
    EXPECT_EQ(resources.LoadText("/etc/passwd"), std::nullopt);
    std::filesystem::remove_all(folder);
}

TEST_F(ScenesTest, MaterialPropertiesAndBlocks) {
    auto& resources = Scene::Resources::Instance();
    auto shared = resources.LoadMaterial("Tint");
    shared->SetFloat("_Fill", 0.5f);
    Node* node = Node::Create("n");
    auto* renderer = node->AddComponent<Scene::SpriteRenderer>();
    renderer->sharedMaterial = shared;
    // Asking for material() gives this renderer its own copy of the shared one. The copy starts
    // with the shared values, which is why _Fill still reads 0.5 below.
    renderer->material()->SetColor("_Color", Scene::Color::Red());
    EXPECT_FALSE(shared->HasColor("_Color"));  // the renderer's own copy changed
    EXPECT_EQ(renderer->material()->GetFloat("_Fill"), 0.5f);
    Scene::PropertyBlock block;
    block.SetTextureOffset("_MainTex", {0.25f, 0});
    renderer->SetPropertyBlock(block);
    Scene::PropertyBlock read;
    renderer->GetPropertyBlock(read);
    EXPECT_EQ(read.GetTextureOffset("_MainTex"), Scene::Vec2(0.25f, 0));
}

TEST_F(ScenesTest, MeshRendererMaterialsAndPropertyIds) {
    // The same name maps to the same id on each call and another name to another id. A value
    // stored by id can therefore be read back by name, as the block at the end does.
    const int tint = Scene::Shader::PropertyToID("_Tint");
    EXPECT_EQ(Scene::Shader::PropertyToID("_Tint"), tint);
    EXPECT_NE(Scene::Shader::PropertyToID("_Glow"), tint);
    auto shared = std::make_shared<Scene::Material>("Body");
    Node* body = Node::Create("Player");
    auto* renderer = body->AddComponent<Scene::MeshRenderer>();
    renderer->sharedMaterials = {shared};
    // As with a single material, materials() hands out copies, so the shared one gains no colour.
    renderer->materials()[0]->SetColor("_Color", {1, 1, 1, 0.5f});
    EXPECT_FALSE(shared->HasColor("_Color"));
    Scene::PropertyBlock block;
    block.SetFloat(tint, 0.25f);
    EXPECT_EQ(block.GetFloat("_Tint"), 0.25f);
}

TEST_F(ScenesTest, InstantiatingAComponentGivesTheCopysComponent) {
    // The original lives outside the world and has a collider ahead of the camera, so the call
    // must pick the matching component on the copy, not simply the first one. The copy's node is
    // placed in the world.
    auto prefab = Node::CreateDetached("Unit");
    prefab->AddComponent<Scene::Collider2D>();
    auto* camera = prefab->AddComponent<Scene::Camera>();
    camera->orthographicSize = 7;
    auto* copy = Scene::Instantiate(camera);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, camera);
    EXPECT_EQ(copy->orthographicSize, 7);
    EXPECT_TRUE(copy->GetNode()->InWorld());
}

TEST_F(ScenesTest, CameraTurnsScreenPointsIntoWorldPoints) {
    // The camera maths reads these static sizes, so they are set before any conversion.
    Scene::Screen::width = 800;
    Scene::Screen::height = 600;
    Node* node = Node::Create("Main Camera");
    node->SetTag("MainCamera");
    node->SetLocalPosition({10, 0, -10});
    auto* camera = node->AddComponent<Scene::Camera>();
    // The size is half the visible height: 6 units over 600 pixels is 0.01 units a pixel. The
    // corner is 400 and 300 pixels from the centre, so it lies 4 and 3 units from (10, 0), at (14,
    // 3).
    camera->orthographicSize = 3;
    EXPECT_EQ(Scene::Camera::Main(), camera);
    const Scene::Vec3 world = camera->ScreenToWorldPoint({400, 300, 0});
    EXPECT_EQ(world.XY(), Scene::Vec2(10, 0));
    const Scene::Vec3 corner = camera->ScreenToWorldPoint({800, 600, 0});
    EXPECT_NEAR(corner.x, 14, 1e-4);
    EXPECT_NEAR(corner.y, 3, 1e-4);
    const Scene::Vec3 back = camera->WorldToScreenPoint({14, 3, 0});
    EXPECT_NEAR(back.x, 800, 1e-3);
}

// Counts presses and releases that input delivers to the node's collider.
class Pressable : public Scene::Component, public Scene::PointerTarget {
public:
    int presses = 0, releases = 0;
    void OnPointerPress() override { ++presses; }
    void OnPointerRelease() override { ++releases; }
};

TEST_F(ScenesTest, InputAppliesAtTheNextFrameAndReachesColliders) {
    auto& input = Scene::Input::Instance();
    // A tap spreads over two frames: the key goes down in the first and comes up in the second.
    input.TapKey("z");
    EXPECT_FALSE(input.GetKeyDown("z"));
    Frames(1);
    EXPECT_TRUE(input.GetKeyDown("z"));
    EXPECT_TRUE(input.GetKey("z"));
    Frames(1);
    EXPECT_FALSE(input.GetKey("z"));
    EXPECT_TRUE(input.GetKeyUp("z"));

    Node* building = Node::Create("Temple");
    building->SetLocalPosition({100, 100, 0});
    building->AddComponent<Scene::Collider2D>()->size = {50, 50};
    auto* target = building->AddComponent<Pressable>();
    // The 50 by 50 collider is centred on (100, 100) and spans 75 to 125 on both axes, so (110,
    // 90) is inside it.
    input.PointerDown({110, 90});  // no camera: screen points are world points
    Frames(1);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(target->presses, 1);
    input.PointerUp({300, 300});  // a release goes to what was pressed
    Frames(1);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_EQ(target->releases, 1);
    // This point lies outside the collider, so the press count stays at 1.
    input.PointerDown({10, 10});
    Frames(1);
    EXPECT_EQ(target->presses, 1);
}

TEST_F(ScenesTest, TouchesMoveThroughTheirPhases) {
    auto& input = Scene::Input::Instance();
    input.TouchBegin(3, {1, 1});
    Frames(1);
    // Touches are read by position in the list, not by finger id: finger 3 is touch 0 here.
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, Scene::TouchPhase::Began);
    Frames(1);
    EXPECT_EQ(input.GetTouch(0).phase, Scene::TouchPhase::Stationary);
    input.TouchMove(3, {4, 5});
    Frames(1);
    EXPECT_EQ(input.GetTouch(0).phase, Scene::TouchPhase::Moved);
    // The delta is the movement since the last position, (4, 5) minus (1, 1).
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Scene::Vec2(3, 4));
    input.TouchBegin(0, {7, 8});  // the first finger is the primary pointer too
    input.TouchEnd(3, {4, 5});
    Frames(1);
    EXPECT_EQ(input.GetTouch(0).phase, Scene::TouchPhase::Ended);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.MousePosition(), Scene::Vec3(7, 8, 0));
    input.TouchEnd(0, {9, 9});
    Frames(1);
    // An ended touch is still listed for the frame that reports its end. Finger 3 has now gone and
    // finger 0 is in its last frame.
    EXPECT_EQ(input.TouchCount(), 1);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    Frames(1);
    EXPECT_EQ(input.TouchCount(), 0);
}

}  // namespace

/*
 * Loads window templates from JSON files and checks that the spawned copies behave like ones built
 * in code. The fixture writes the documents to a temporary folder and points Resources at it, so a
 * template path such as Windows/Popup leads to Windows/Popup.json below that folder. Spawned
 * windows go under a canvas, where Driver can dump and tap them. The documents cover a full popup,
 * a scroll view with links between its nodes, and two faulty ones.
 */
#include "platform/log/log.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/driver.h"
#include "platform/ui/event_system.h"
#include "platform/ui/widgets.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using Scene::Node;
using UI::Driver;

namespace {

// The values here reappear in the dump that the first test expects, so a change to one needs a
// change to the other.
constexpr const char* Popup = R"({
  "name": "Popup", "tag": "Reward",
  "components": [{"type": "RectTransform", "size": [400, 300]}, {"type": "CanvasGroup", "alpha": 0.8}],
  "children": [
    {"name": "Header", "components": [{"type": "RectTransform", "size": [300, 40], "position": [0, 120]},
                                      {"type": "Text", "text": "Внимание", "raycastTarget": false}]},
    {"name": "Timer", "components": [{"type": "RectTransform", "size": [300, 10], "position": [0, 80]},
                                     {"type": "Image", "imageType": "Filled", "fillAmount": 0.75, "raycastTarget": false}]},
    {"name": "ButtonYes", "components": [{"type": "RectTransform", "size": [120, 50], "position": [-100, -100]},
                                         {"type": "Image", "sprite": "Sprites/yes"}, {"type": "Button"}],
     "children": [{"name": "Text", "components": [{"type": "Text", "text": "Да", "raycastTarget": false}]}]},
    {"name": "Hidden", "active": false}
  ]
})";

// A scroll view names its content and viewport by paths below itself, to
// nodes that its children only bring.
constexpr const char* List = R"({
  "name": "List",
  "components": [{"type": "RectTransform", "size": [300, 200]},
                 {"type": "ScrollRect", "horizontal": false, "content": "Viewport/Content", "viewport": "Viewport"}],
  "children": [
    {"name": "Viewport", "components": [{"type": "RectTransform", "size": [300, 200]}],
     "children": [{"name": "Content", "components": [{"type": "RectTransform", "size": [300, 1000]}]}]}
  ]
})";

// Owns the temporary folder and a canvas with an event system, which the taps on spawned windows
// rely on.
class TemplateTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // World and resources are singletons, so nodes and templates left by an earlier test are
        // dropped before new ones are set up.
        Scene::World::Instance().Reset();
        Scene::Resources::Instance().Reset();
        Scene::Screen::width = 800;
        Scene::Screen::height = 600;
        // The test's name is part of the folder's, so tests running side by side don't overwrite
        // each other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("template-test-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The subfolder has to exist first, since an output stream creates a file but not its
        // directory. Each stream below is a temporary that closes at the end of its statement, so
        // the files are complete before anything is loaded.
        std::filesystem::create_directories(folder / "Windows");
        std::ofstream(folder / "Windows" / "Popup.json") << Popup;
        std::ofstream(folder / "Windows" / "List.json") << List;
        // This parses as JSON but gives a number where a list of children belongs, so it fails on
        // structure, not syntax.
        std::ofstream(folder / "Windows" / "Broken.json") << R"({"name": "Broken", "children": 5})";
        // This has an unknown component type and a word where a font size should be a number,
        // faults that cost only the part they touch.
        std::ofstream(folder / "Windows" / "Odd.json")
            << R"({"name": "Odd", "components": [{"type": "Sparkles"}, {"type": "Text", "fontSize": "big"}]})";
        Scene::Resources::Instance().SetTemplateFolder(folder.string());
        canvas = Node::Create("Canvas");
        canvas->AddComponent<UI::Canvas>();
        Node::Create("EventSystem")->AddComponent<UI::EventSystem>();
    }
    void TearDown() override {
        Scene::World::Instance().Reset();
        Scene::Resources::Instance().Reset();
        // The folder goes only after the world and resources have been reset.
        std::filesystem::remove_all(folder);
        EngineFixture::TearDown();
    }
    std::filesystem::path folder;
    Node* canvas = nullptr;
};

TEST_F(TemplateTest, DataFileTemplateIsDrivenLikeACodeOne) {
    Node* popup = Scene::Resources::Instance().Spawn("Windows/Popup", canvas);
    ASSERT_NE(popup, nullptr);
    // The tag comes from the document's top level, not from a component.
    EXPECT_EQ(popup->Tag(), "Reward");
    // Nodes whose document gives no position show none in the dump, and Hidden, with no
    // components, shows only its state.
    EXPECT_EQ(Driver::Dump(popup),
              "Popup alpha=0.80\n"
              "  Header pos=(0,120) text=\"Внимание\"\n"
              "  Timer pos=(0,80) image=none fill=0.75\n"
              "  ButtonYes pos=(-100,-100) image=Sprites/yes button\n"
              "    Text text=\"Да\"\n"
              "  Hidden (inactive)\n");
    int yes = 0;
    popup->Find("ButtonYes")->GetComponent<UI::Button>()->onClick.AddListener([&] { ++yes; });
    // The path uses the name from the document, Popup, below the canvas.
    ASSERT_TRUE(Driver::Tap("Canvas/Popup/ButtonYes"));
    EXPECT_EQ(yes, 1);
}

TEST_F(TemplateTest, AScrollViewsLinksReachTheChildrenOfEachCopy) {
    Node* first = Scene::Resources::Instance().Spawn("Windows/List", canvas);
    // Two copies are needed here: if links were copied as they stand, the second could point into
    // the first or into the template.
    Node* second = Scene::Resources::Instance().Spawn("Windows/List", canvas);
    ASSERT_TRUE(first && second);
    auto* scroll = second->GetComponent<UI::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    // The links must lead to this copy's own children, looked up by the same paths the document
    // uses.
    ASSERT_EQ(scroll->content.Get(), UI::RectTransform::Of(second->Find("Viewport/Content")));
    ASSERT_EQ(scroll->viewport.Get(), UI::RectTransform::Of(second->Find("Viewport")));
    // The bottom of 800 hidden pixels moves the copy's content, not the first's.
    scroll->SetVerticalNormalizedPosition(0);
    // The content is 1000 high in a view of 200, so scrolling to the bottom moves it up by 800.
    EXPECT_EQ(UI::RectTransform::Of(second->Find("Viewport/Content"))->AnchoredPosition().y, 800);
    EXPECT_EQ(UI::RectTransform::Of(first->Find("Viewport/Content"))->AnchoredPosition().y, 0);
}

TEST_F(TemplateTest, BadDocumentsAndPathsLoadNothing) {
    Log::Capture capture;
    auto& resources = Scene::Resources::Instance();
    EXPECT_EQ(resources.Load("Windows/Broken"), nullptr);
    EXPECT_EQ(resources.Load("Windows/Missing"), nullptr);
    EXPECT_EQ(resources.Load("../Windows/Popup"), nullptr);
    // Popup.json does exist below the folder, so a leading slash is refused, not ignored.
    EXPECT_EQ(resources.Load("/Windows/Popup"), nullptr);
    // Unknown types and fields of the wrong kind are logged and skipped.
    Node* odd = resources.Load("Windows/Odd");
    ASSERT_NE(odd, nullptr);
    ASSERT_NE(odd->GetComponent<UI::Text>(), nullptr);
    // The field with the wrong kind of value keeps its default of 14, and the rest of the
    // component still loads.
    EXPECT_EQ(odd->GetComponent<UI::Text>()->fontSize, 14);
    // A lower bound leaves room for extra log lines; Odd alone accounts for two, one for the type
    // and one for the field.
    EXPECT_GE(capture.Lines().size(), 3u);
}

}  // namespace

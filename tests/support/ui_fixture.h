/*
 * Sets up a bare scene without the game's shell and registers one hand-built window for the widget
 * tests to open. SetUp clears the shared world and resources first and registers the template
 * last, so nothing from an earlier test remains. BuildWindow puts the window together through
 * Child, which gives every part its rectangle before any widget is added.
 */
#pragma once
// A canvas with an event system on an 800x600 screen, and "Windows/Test":
// a window with a title, a fill bar, a button and a five-letter name field.

#include "platform/scene/input.h"
#include "platform/scene/render.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/driver.h"
#include "platform/ui/event_system.h"
#include "platform/ui/widgets.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <memory>

class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Scene::World::Instance().Reset();
        Scene::Resources::Instance().Reset();
        Scene::Screen::width = 800;
        Scene::Screen::height = 600;
        // The canvas and the event system are separate root nodes. The world is reset in TearDown,
        // so the canvas pointer is good only until then.
        canvas = Scene::Node::Create("Canvas");
        canvas->AddComponent<UI::Canvas>();
        Scene::Node::Create("EventSystem")->AddComponent<UI::EventSystem>();
        Scene::Resources::Instance().RegisterTemplate("Windows/Test", BuildWindow);
    }
    void TearDown() override {
        Scene::World::Instance().Reset();
        Scene::Resources::Instance().Reset();
        EngineFixture::TearDown();
    }

    // Ensure supplies the rectangle a plain node lacks; position and size are in the parent's
    // units.
    static Scene::Node* Child(Scene::Node* parent, const char* name, UI::Vec2 pos, UI::Vec2 size) {
        Scene::Node* n = Scene::Node::Create(name, parent);
        auto* rt = UI::RectTransform::Ensure(n);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return n;
    }

    static std::shared_ptr<Scene::Node> BuildWindow() {
        // The root is made detached and held by the returned pointer, while the children hang from
        // it through their parent argument.
        auto root = Scene::Node::CreateDetached("Test");
        UI::RectTransform::Ensure(root.get())->SetSizeDelta({400, 300});
        root->AddComponent<UI::CanvasGroup>()->alpha = 0.5f;
        // Taken about their centres, the title spans y from 100 to 140, the bar 70 to 90, the
        // field -25 to 25 and the button -125 to -75, so no two parts overlap and a tap at a
        // centre is unambiguous.
        Scene::Node* title = Child(root.get(), "Title", {0, 120}, {300, 40});
        title->AddComponent<UI::Text>()->text = "<b>Hello</b>";
        Scene::Node* bar = Child(root.get(), "Bar", {0, 80}, {300, 20});
        auto* fill = bar->AddComponent<UI::Image>();
        fill->type = UI::ImageType::Filled;
        fill->fillAmount = 0.25f;
        // The bar only displays a value, so it is kept out of pointer hits.
        fill->raycastTarget = false;
        Scene::Node* ok = Child(root.get(), "ButtonOk", {100, -100}, {120, 50});
        ok->AddComponent<UI::Image>();
        ok->AddComponent<UI::Button>();
        Scene::Node* field = Child(root.get(), "Name", {0, 0}, {300, 50});
        field->AddComponent<UI::Image>();
        // Both texts cover the field's full 300 by 50. With their raycasts off, a tap there lands
        // on the field's own image and not on a text lying over it.
        Child(field, "Text", {}, {300, 50})->AddComponent<UI::Text>()->raycastTarget = false;
        auto* placeholder = Child(field, "Placeholder", {}, {300, 50})->AddComponent<UI::Text>();
        placeholder->text = "Enter a name";
        placeholder->raycastTarget = false;
        // Five is the limit a test can type past: of "Knight", six letters, one is too many.
        field->AddComponent<UI::InputField>()->characterLimit = 5;
        return root;
    }

    Scene::Node* canvas = nullptr;
};

/*
 * Draws a frame-time label and runs small scene tests, most of them started by a key. FPSDisplay
 * smooths the time in Update and draws it in OnGUI, so the label shows what the last Update left.
 * The key tests look for a press in each Update and do their work within that call. The components
 * share no state with each other.
 */
#include "diagnostics/developer_displays.h"

#include "core/tools.h"
#include "platform/loop/engine.h"
#include "platform/media/skeleton_components.h"
#include "platform/random/random.h"
#include "platform/scene/gui.h"
#include "platform/scene/input.h"
#include "platform/scene/mesh.h"
#include "platform/scene/node.h"
#include "platform/scene/render.h"

#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

bool KeyDown(const char* key) { return Scene::Input::Instance().GetKeyDown(key); }

}  // namespace

void FPSDisplay::Update() {
    if (Tools::IsHeadless()) return;
    // Moves a tenth of the way to the newest frame time: at 0.020 s, a frame of 0.030 s gives
    // 0.021 s. From the initial 0 the value takes some dozens of frames to settle.
    deltaTime += (Engine::Instance().UnscaledDeltaTime() - deltaTime) * 0.1f;
}

std::string FPSDisplay::Text(float deltaTime) {
    // Halves round away from zero, as the overlay's number format does.
    const double ms = std::round(static_cast<double>(deltaTime) * 1000.0 * 10.0) / 10.0;
    // Before the first Update the time is 0, which shows as 0 fps instead of dividing by zero. A
    // time of 0.02 s gives "20.0 ms (50 fps)".
    const double fps = deltaTime > 0 ? std::round(1.0 / static_cast<double>(deltaTime)) : 0.0;
    return fmt::format("{:.1f} ms ({:.0f} fps)", ms, fps);
}

void FPSDisplay::OnGUI() {
    if (Tools::IsHeadless()) return;
    const int w = Scene::Screen::width;
    const int h = Scene::Screen::height;
    Scene::GuiStyle style;
    style.alignment = Scene::TextAnchor::UpperLeft;
    // Multiplying first keeps the integer division useful: a height of 1080 gives 43, while 4 /
    // 100 alone would be 0.
    style.fontSize = h * 4 / 100;
    style.color = Scene::Color(1, 0, 0, 1);
    const Scene::Rect rect{static_cast<float>(w / 2), 0.0f, static_cast<float>(w), static_cast<float>(h * 2 / 100)};
    Scene::Gui::Label(rect, Text(deltaTime), style);
}

void ScreenShoter::Update() {
    t += Engine::Instance().DeltaTime();
    if (KeyDown("5")) Scene::ScreenCapture::CaptureScreenshot(FileName(t));
}

// A time of 12.346 gives "test12.35.png". Presses that round to the same hundredth share a name.
std::string ScreenShoter::FileName(float t) {
    // nearbyint rounds halves to even in the default rounding mode.
    const double rounded = std::nearbyint(static_cast<double>(t) * 100.0) / 100.0;
    return fmt::format("test{}.png", rounded);
}

void TestSpine::Update() {
    if (KeyDown("a")) BuildCircle();
}

void TestSpine::BuildCircle() {
    constexpr int Points = 20;
    constexpr float Radius = 3.0f;
    auto mesh = std::make_shared<Scene::Mesh>();
    mesh->name = "Circle0";
    mesh->vertices.emplace_back(0.0f, 0.0f, 0.0f);
    // Vertex 0 is the centre; the rim takes 1 to 20, in steps of 18 degrees from the top (0, 3).
    for (int i = 0; i < Points; ++i) {
        const double angle = i * std::numbers::pi / 10.0;
        mesh->vertices.emplace_back(static_cast<float>(Radius * std::sin(angle)),
                                    static_cast<float>(Radius * std::cos(angle)), 0.0f);
    }
    for (int i = 1; i < Points; ++i) mesh->triangles.insert(mesh->triangles.end(), {0, i, i + 1});
    // The loop ends with the triangle 0, 19, 20; this one joins the last rim point to the first
    // and closes the disc.
    mesh->triangles.insert(mesh->triangles.end(), {0, Points, 1});
    mesh->RecalculateNormals();
    auto* node = GetNode();
    node->AddComponent<Scene::MeshFilter>()->mesh = std::move(mesh);
    node->AddComponent<Scene::MeshRenderer>();
}

void TestSpine::DoCheck() {
    if (auto* animation = skel.Get()) animation->skeleton.FindSlot("r_glove");
    ++p;
}

void SpawnerSpine::Update() {
    if (KeyDown("a")) Spawn(pirat1.Get());
    if (KeyDown("s")) Spawn(pirat2.Get());
}

void SpawnerSpine::Spawn(const Scene::Node* pirat) {
    if (!pirat) return;
    for (int i = 0; i < cnt; ++i) {
        Scene::Node* copy = Scene::Instantiate(pirat, nullptr);
        if (!copy) continue;
        // The x is a whole number, so 20 copies over ten places must share some of them.
        copy->SetPosition({static_cast<float>(Random::Shared().Range(-5, 5)), 0.0f, 0.0f});
    }
}

void TestActive::OnDisable() {
    a = true;
    auto* node = GetNode();
    // An object that is being destroyed is left alone; otherwise its teardown would switch it on
    // again.
    if (node && !IsDestroyed()) node->SetActive(true);
}

/*
 * Runs its fades on frame time, two of them as tasks that test their target again after each wait,
 * as it may be gone by then, and one from Update.
 */
#include "client/shell/fader.h"

#include "platform/loop/engine.h"

namespace {

float Dt() { return Engine::Instance().DeltaTime(); }

}  // namespace

void Fader::Fade(bool val, float wait) {
    if (val) return;
    StartRoutine(Unfade(fadero, wait));
}

Task Fader::Unfade(Scene::Ref<UI::CanvasGroup> cover, float wait) {
    co_await Seconds(wait);
    if (!cover) co_return;
    cover->alpha = 1.0f;
    while (cover && cover->alpha > 0.0f) {
        co_await NextFrame{};
        if (cover) cover->alpha -= 2.0f * Dt();
    }
}

void Fading::Start() {
    if (!img) img = GetNode()->GetComponent<UI::Image>();
    StartRoutine(Do(img));
}

Task Fading::Do(Scene::Ref<UI::Image> img) {
    float f = 0.0f;
    // At 2.0 per second the rise to white takes about 0.5 s. With 1 s of white, 0.5 s back to
    // black and 0.5 s of fading out, the flash lasts about 2.5 s.
    while (img && f < 1.0f) {
        img->color = {f, f, f, 1.0f};
        co_await NextFrame{};
        f += 2.0f * Dt();
    }
    if (!img) co_return;
    img->color = Scene::Color::White();
    co_await Seconds(1.0);
    while (img && f > 0.0f) {
        img->color = {f, f, f, 1.0f};
        co_await NextFrame{};
        f -= 2.0f * Dt();
    }
    float alpha = 1.0f;
    while (img && alpha > 0.0f) {
        img->color = {0.0f, 0.0f, 0.0f, alpha};
        co_await NextFrame{};
        alpha -= 2.0f * Dt();
    }
    if (img) img->GetNode()->SetActive(false);
}

void FakeAlpha::Clear() {
    if (auto* image = GetNode()->GetComponent<UI::Image>()) image->color = {1.0f, 1.0f, 1.0f, 0.0f};
}

void FakeAlpha::Update() {
    auto* image = GetNode()->GetComponent<UI::Image>();
    // Alpha ends just past 0.75: steps of 0.3 give 0.3, 0.6 and 0.9, then stop.
    if (image && image->color.a <= 0.75f) image->color.a += 3.0f * Dt();
}

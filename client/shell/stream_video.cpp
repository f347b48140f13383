/*
 * Enabling the component fits the surface to the screen, marks the video as playing and starts the
 * Play routine. Play prepares the player, waits a second, starts sound, subtitles and clip, and
 * subscribes to the clip's end. EndReached then undoes that state and closes the window. The
 * subscription captures a raw `this`, so endId_ must be released before the component dies.
 */
#include "client/shell/stream_video.h"

#include "client/battle/sound_triggers.h"
#include "client/shell/gui.h"
#include "client/shell/video_window_controller.h"
#include "client/widgets/lobby_widgets.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "diagnostics/analytics_controller.h"
#include "platform/routine/routines.h"
#include "platform/scene/render.h"

std::pair<Scene::Vec2, Scene::Vec2> StreamVideo::Anchors(int width, int height) {
    if (width <= 0 || height <= 0) return {{0, 0}, {1, 1}};
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // A positive value is the share of the width left over beside a 16:9 picture. At 2000x900 the
    // picture is 1600 wide, a is 0.2, and the anchors run from 0.1 to 0.9 across.
    const float a = 1.0f - h * Ratio / w;
    if (a > 0) return {{a / 2, 0}, {1 - a / 2, 1}};
    // Narrower screens get bars above and below: 1200x900 gives b = (1 - 0.75) / 2 = 0.125.
    const float b = (1.0f - w / (h * Ratio)) / 2;
    return {{0, b}, {1, 1 - b}};
}

void StreamVideo::Awake() {
    // A reference that is already set wins over the lookup by path.
    if (!rawImage)
        if (auto* node = GetNode()->Find(surfacePath)) rawImage = node->GetComponent<UI::RawImage>();
    if (!subtitle)
        if (auto* node = GetNode()->Find(subtitlePath)) subtitle = node->GetComponent<UI::Text>();
}

void StreamVideo::OnEnable() {
    if (auto* surface = rawImage.Get()) {
        auto [min, max] = Anchors(Scene::Screen::width, Scene::Screen::height);
        auto* rect = surface->rectTransform();
        rect->SetAnchors(min, max);
        rect->SetOffsetMin({0, 0});
        rect->SetOffsetMax({0, 0});
    }
    playing = true;
    TestSoundTrigger::Stop("town");
    StartRoutine(Play());
}

Task StreamVideo::Play() {
    // The first letter is the Cyrillic Es, as the analytics events were named.
    AnalyticsController::JustSend("\u0421reature_character_startvideo");
    if (auto* surface = rawImage.Get()) surface->GetNode()->SetActive(true);
    if (auto* player = videoPlayer.Get()) player->Prepare();
    co_await Seconds(1.0f);
    if (auto* surface = rawImage.Get()) surface->color = Scene::Color::White();
    TestSoundTrigger::Play("cutscene", 0, false);
    AppController::Run(Widgets::RewardsBarWidgetController::PlaySubtitle("intro", subtitle, videoPlayer));
    auto* player = videoPlayer.Get();
    if (!player) co_return;
    player->Play();
    // Drops an earlier subscription first, so replaying the clip does not call EndReached twice.
    Unsubscribe();
    endId_ = player->loopPointReached.Add([this](Media::VideoPlayer* p) { EndReached(p); });
}

void StreamVideo::EndReached(Media::VideoPlayer*) {
    Unsubscribe();
    playing = false;
    TestSoundTrigger::Stop("cutscene");
    if (auto* surface = rawImage.Get()) surface->GetNode()->SetActive(false);
    AnalyticsController::JustSend("\u0421reature_character_video_end");
    // Closing comes last, after the component's own state is settled.
    if (auto* gui = App::Manager<Managers::GUI>(); gui && gui->VideoWindow) gui->VideoWindow->ForceClose();
}

void StreamVideo::Unsubscribe() {
    // Zero means not subscribed, which makes repeated calls harmless.
    if (endId_ == 0) return;
    if (auto* player = videoPlayer.Get()) player->loopPointReached.Remove(endId_);
    endId_ = 0;
}

void StreamVideo::OnDestroy() { Unsubscribe(); }

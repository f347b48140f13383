/*
 * Turns game state into sound: the room background and the current screen are polled each frame,
 * while skeleton events and button callbacks arrive on their own. Most paths end in
 * TestSoundTrigger, which looks the group up on the main camera; skeleton events drive emitters on
 * the figure directly. The pollers for ambience, screen music and skill cooldown keep the last
 * state they saw, so a sound is asked for on a change and not on every frame. StepControl plays
 * nothing itself: it keeps a surface value that AudioControl reads when an event fires.
 */
#include "client/battle/sound_triggers.h"

#include "client/battle/music_control.h"
#include "client/battle/room_controller.h"
#include "client/battle/tint_helpers.h"
#include "client/battle/ultimate_skill_widget_view.h"
#include "client/battle/usable_element_widget.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/lobby.h"
#include "client/shell/stream_video.h"
#include "core/app.h"
#include "platform/log/log.h"
#include "platform/media/audio.h"
#include "platform/media/skeleton_components.h"
#include "platform/scene/node.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

// Tests run in order and the first match wins, so a name holding both "jungle" and "Ruin" gives 2.
// Matching is case-sensitive: "ruin" in lower case falls through to 6.
float AmbientControl::GetCurState(std::string_view background) {
    auto has = [&](std::string_view kind) { return background.find(kind) != std::string_view::npos; };
    if (has("boat") || has("beach")) return 1;
    if (has("jungle")) return 2;
    if (has("Ruin")) return 3;
    if (has("necropolis")) return 4;
    if (has("Catacomb")) return 5;
    return 6;
}

void AmbientControl::Awake() { instance = this; }

void AmbientControl::OnDestroy() {
    // Another component may have taken over the static pointer; only its current holder clears it.
    if (instance == this) instance = nullptr;
}

void AmbientControl::Update() {
    if (!RoomController::Instance) return;
    const float state = GetCurState(RoomController::lastBG);
    if (state == curState) return;
    // Stored before the mode check, so outside PvE a change is used up silently rather than tested
    // again each frame.
    curState = state;
    auto* lobby = App::Manager<Managers::Lobby>();
    // Passing true moves the parameter on the running ambience instead of starting the event over.
    if (lobby && lobby->isPve) TestSoundTrigger::Play("ambient", state, true);
}

float StepControl::GetCurState(std::string_view background) {
    if (background.find("boat") != std::string_view::npos) return 1.5f;
    if (background.find("beach") != std::string_view::npos) return 2.5f;
    return 3.5f;
}

void StepControl::Update() {
    if (RoomController::Instance) curState = GetCurState(RoomController::lastBG);
}

void TownMusic::Update() {
    if (!CanvasController::Instance) return;
    const std::string& screen = CanvasController::Screen;
    if (screen == prevState) return;
    if (screen == "Battle") {
        TestSoundTrigger::Stop("town");
        TestSoundTrigger::Stop("map");
    }
    // Entered on leaving battle for any screen, and on reaching the lobby or map from anywhere.
    // Going from "Creation" to "Lobby" starts the town music; coming from a screen outside the
    // list below only stops the battle group.
    if ((screen != "Battle" && prevState == "Battle") || screen == "Lobby" || screen == "Map") {
        const bool fromMusicScreen =
            prevState == "Battle" || prevState == "Lobby" || prevState == "Map" || prevState == "Creation";
        if (fromMusicScreen && !StreamVideo::playing) {
            if (screen == "Lobby") TestSoundTrigger::Play("town", 0, false);
            if (screen == "Map") TestSoundTrigger::Play("map", 0, false);
        }
        TestSoundTrigger::Stop("battle");
    }
    // Moves on even when no music was started, so a start skipped during a video is not retried on
    // later frames.
    prevState = screen;
}

void AudioControl::Start() {
    auto* skeleton = GetNode()->GetComponentInChildren<Media::SkeletonAnimation>(true);
    if (!skeleton) return;
    skeleton_ = skeleton;
    // The handler captures this, so OnDestroy has to remove it. The skeleton is held through a Ref
    // because it may be destroyed first.
    subscription_ = skeleton->state.Event.Add(
        [this](Media::TrackEntry*, const Media::EventData& data) { OnEvent(data.name); });
}

void AudioControl::OnDestroy() {
    if (auto* skeleton = skeleton_.Get()) skeleton->state.Event.Remove(subscription_);
}

void AudioControl::OnEvent(const std::string& name) {
    Log::Info("Triggered Event: {0}", name);
    // Several emitters may answer one event, and all that match play; an event nobody chose is
    // ignored.
    for (auto* sound : GetNode()->GetComponentsInChildren<Spine2FMod>(true)) {
        if (sound->choice != name) continue;
        auto* emitter = sound->GetNode()->GetComponent<Media::StudioEventEmitter>();
        if (!emitter) continue;
        // Steps restart the instance on every event, even while the last one still sounds, with
        // the surface value set beforehand.
        if (auto* steps = sound->GetNode()->GetComponent<StepControl>()) {
            emitter->SetParameter(steps->paro, steps->curState);
            auto* instance = emitter->EnsureInstance();
            instance->SetParameter(steps->paro, steps->curState);
            instance->Start();
            if (!emitter->IsPlaying()) emitter->Play();
        } else {
            emitter->Play();
        }
        // Applied at each sound, so a changed effects volume is heard from the next event on.
        emitter->EnsureInstance()->SetVolume(static_cast<float>(MusicControl::sndEff));
    }
}

void UISkillSound::Start() {
    auto* view = GetNode()->GetComponent<Widgets::UsableElementWidgetView>();
    if (!view) view = GetNode()->GetComponentInParent<Widgets::UsableElementWidgetView>();
    v = view;
    if (!view) return;
    if (auto* button = view->Button.Get()) button->onClick.AddListener([this] { Pressed(); });
}

namespace {
// The cell's sweep is shown with some fill left.
bool CoolingDown(const Widgets::UsableElementWidgetView& view) {
    // All three conditions count: a hidden sweep with 0.3 of its fill left is not cooling.
    auto* image = view.CooldownImage.Get();
    return image && image->GetNode()->ActiveInHierarchy() && image->fillAmount > 0;
}
}  // namespace

void UISkillSound::Pressed() {
    auto* view = v.Get();
    // A press during cooldown is silent; with no view found the press still sounds.
    if (view && CoolingDown(*view)) return;
    TestSoundTrigger::Play("button_skill", 0.5f, false);
}

// The ready mark stays up once a cooldown has ended, so the sound waits for
// the sweep to be over too: one sound per cooldown, at its end.
void UISkillSound::Update() {
    auto* view = v.Get();
    if (!view) return;
    auto* ready = view->CDready.Get();
    const bool cooling = CoolingDown(*view);
    // wasCd arms the sound. Fill 0.4 sets it; once fill is 0 and the mark is up, the sound plays
    // and the flag clears. If the mark comes later, the flag waits for it.
    if (ready && ready->ActiveInHierarchy() && wasCd && !cooling) {
        wasCd = false;
        TestSoundTrigger::Play("button_skill", 1.5f, false);
    }
    if (cooling) wasCd = true;
}

void UltSkillSound::Start() {
    auto* view = GetNode()->GetComponent<Widgets::UltimateSkillWidgetView>();
    if (!view) view = GetNode()->GetComponentInParent<Widgets::UltimateSkillWidgetView>();
    if (!view) return;
    // Both callbacks are static functions, so they do not depend on this component staying alive.
    view->onPressed = &UltSkillSound::Pressed;
    view->onRestore = &UltSkillSound::Restoret;
}

void UltSkillSound::Pressed() { TestSoundTrigger::Play("button_shield", 0.5f, false); }

void UltSkillSound::Restoret() { TestSoundTrigger::Play("button_shield", 1.5f, false); }

void OneSound::OnEnable() { MusicControl::OpenChestClick(); }

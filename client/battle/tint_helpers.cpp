/*
 * Small scene components that drive skeleton clips, colours and visibility from per-frame hooks
 * and timers. The skeleton parts all play through PlayCurrent, while their delays come from
 * routines or Invoke. The colour parts write a material or image colour every LateUpdate, so a
 * value set elsewhere lasts only until the next write. Missing nodes, images and skeletons are
 * mostly skipped quietly.
 */
#include "client/battle/tint_helpers.h"

#include "client/battle/room_object_animation.h"
#include "platform/loop/engine.h"

#include <cmath>

// The starting fields are set along with track 0, so the skeleton's stored start clip and the clip
// now playing agree.
void PlayCurrent(Media::SkeletonAnimation* skeleton, const std::string& name, bool loop) {
    if (!skeleton) return;
    skeleton->startingLoop = loop;
    skeleton->startingAnimation = name;
    skeleton->state.SetAnimation(0, name, loop);
}

// Only the sign of x changes. Taking fabs first makes repeated calls harmless: x = -2 with dir 1
// gives 2, and with dir -1 stays -2. A dir of 0 counts as positive.
void SetAnimation::DoFlip(int dir) {
    Scene::Node* parent = GetNode()->Parent();
    if (!parent) return;
    Scene::Vec3 scale = parent->LocalScale();
    scale.x = std::fabs(scale.x) * (dir < 0 ? -1.0f : 1.0f);
    parent->SetLocalScale(scale);
}

void SetAnimation::DoAnimate(int dir) {
    DoFlip(dir);
    PlayCurrent(skeleton.Get(), toName, false);
    // The return to backName comes after a fixed second, whatever the length of the toName clip.
    StartRoutine(BackAfter(1.0f));
}

Task SetAnimation::BackAfter(float seconds) {
    co_await Seconds(seconds);
    PlayCurrent(skeleton.Get(), backName, true);
}

// The tint turns white at once; only the Installation clip waits for the delay. Install then leads
// to the looping Idle 1.2 seconds after it starts.
void SetAnimation::Unfade(float delay) {
    tmp = Scene::Color::White();
    Invoke("Install", delay, [this] { Install(); });
}

void SetAnimation::Install() {
    PlayCurrent(skeleton.Get(), "Installation", false);
    Invoke("ToIdle", 1.2f, [this] { ToIdle(); });
}

void SetAnimation::ToIdle() { PlayCurrent(skeleton.Get(), "Idle", true); }

void SetAnimation::LateUpdate() {
    // Written every frame, so a lasting tint has to go through tmp and not straight to the
    // material.
    if (auto* renderer = GetNode()->GetComponent<Scene::Renderer>()) renderer->material()->SetColor("_Color", tmp);
}

void ChangeAnimation::Start() { StartRoutine(PlayAfter(time)); }

Task ChangeAnimation::PlayAfter(float seconds) {
    co_await Seconds(seconds);
    DoAnimate();
}

void ChangeAnimation::DoAnimate() { PlayCurrent(skeleton.Get(), toName, false); }

void PostTint::LetsStart(Scene::Color color) {
    started = true;
    startColor = {0.6f, 0.6f, 0.6f, 0.6f};
    endColor = color;
}

void PostTint::LateUpdate() {
    if (!started) return;
    t += Engine::Instance().DeltaTime();
    // Not clamped: the last frame writes a fraction just above 1.
    Scene::Node* child = GetNode()->Child(0);
    if (auto* renderer = child ? child->GetComponent<Scene::Renderer>() : nullptr) {
        // With duration 1 and t 0.5, a channel going from 0.6 to 1 is written as 0.8. The write
        // comes before the end test, so the end colour is reached before the component goes.
        renderer->material()->SetColor("_Color", Scene::Color::Lerp(startColor, endColor, t / duration));
    }
    if (t > duration) {
        started = false;
        Scene::Destroy(this);
    }
}

void TintCopier::Start() {
    curImage = GetNode()->GetComponent<UI::Image>();
    Scene::Node* parent = GetNode()->Parent();
    Scene::Node* grand = parent ? parent->Parent() : nullptr;
    parImage = grand ? grand->GetComponent<UI::Image>() : nullptr;
}

void TintCopier::LateUpdate() {
    if (curImage && parImage) curImage->color = parImage->color;
}

void QueueTinter::Update() {
    Scene::Node* first = GetNode()->Child(0);
    // The compare is exact: a fill of 0.01 still hides the child.
    if (first && track) first->SetActive(track->fillAmount == 0);
}

void SpineSwitchNPC::Start() { img = GetNode()->GetComponent<UI::Image>(); }

void SpineSwitchNPC::HideBoth() {
    for (auto& npc : npcs)
        if (npc) npc->GetNode()->SetActive(false);
}

void SpineSwitchNPC::Update() {
    UI::Image* image = img.Get();
    const Scene::SpritePtr sprite = image ? image->sprite : nullptr;
    // The sprite name picks the index into npcs; no image, no sprite or another name gives -1,
    // which hides both.
    const int shown = !sprite ? -1 : sprite->name == "nps09" ? 0 : sprite->name == "nps02" ? 1 : -1;
    if (shown < 0) {
        HideBoth();
        return;
    }
    // The other portrait is left as it is.
    if (auto* npc = npcs[static_cast<std::size_t>(shown)].Get()) {
        npc->GetNode()->SetActive(true);
        npc->color = image->color;
    }
}

void SpineSwitchNPC::OnDisable() { HideBoth(); }

#pragma once
// The sounds that follow the game: music by screen, room ambience,
// footsteps and other skeleton-event sounds, the HUD buttons' sounds and
// the sound of an object being shown.

#include "client/battle/test_sound_trigger.h"
#include "client/battle/usable_element_widget.h"
#include "platform/event/multicast.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <string>
#include <string_view>

namespace Media {
class SkeletonAnimation;
}

class AmbientControl : public Scene::Component {
public:
    static inline AmbientControl* instance = nullptr;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        instance = nullptr;
    }
    // The ambience state; -1 makes the next frame play it again.
    float curState = -1.0f;
    std::string paro = "ambient_state";

    static float GetCurState(std::string_view background);
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

// On a footstep emitter: the surface the steps sound on.
class StepControl : public Scene::Component {
public:
    float curState = -1.0f;
    std::string paro = "man_steps_state";

    static float GetCurState(std::string_view background);
    void Update() override;
};

// Music by screen.
class TownMusic : public Scene::Component {
public:
    std::string prevState;
    void Update() override;
};

// On a figure: plays its Spine2FMod emitters on the skeleton's events.
class AudioControl : public Scene::Component {
public:
    void Start() override;
    void OnDestroy() override;
    void OnEvent(const std::string& name);

private:
    Scene::Ref<Media::SkeletonAnimation> skeleton_;
    SubscriptionId subscription_ = 0;
};

// On a HUD skill cell: the press and cooldown-ready sounds.
class UISkillSound : public Scene::Component {
public:
    Scene::Ref<Widgets::UsableElementWidgetView> v;
    bool wasCd = false;

    void Start() override;
    void Update() override;
    void Pressed();
};

// On the ultimate button: its press and restore sounds.
class UltSkillSound : public Scene::Component {
public:
    void Start() override;
    static void Pressed();
    static void Restoret();
};

// Every time its object is shown, the open-chest sound.
class OneSound : public Scene::Component {
public:
    void OnEnable() override;
};

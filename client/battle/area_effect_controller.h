#pragma once
// One area effect on the battle floor: the play of its kind (rift, swords,
// arrows, blast, earthquake sprays, fire rain, pictogram), the park in the
// pool once it is over, the fades of a room change and its clean-up when
// the client leaves the battle screen.

#include "core/visual_codes.h"
#include "platform/media/skeleton_components.h"
#include "platform/routine/task.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/ref.h"

#include <functional>
#include <string>
#include <vector>

namespace Scene {
class Node;
}

class AreaEffectController : public Scene::Component {
public:
    VisualCodes::AreaSpineEffects Effect = VisualCodes::AreaSpineEffects::RiftOfLight;
    // The skeletons one play animates, in order.
    std::vector<Scene::Ref<Media::SkeletonAnimation>> Components;
    Scene::Vec3 savedPos;
    // The fall of one rain drop.
    Scene::Vec3 dstToEnd{-1, -2, 0};
    float radW = 4;
    float radH = 2;
    int dropCount = 100;
    float spd = 20;
    int returned = 0;
    int quakeNum = 10;
    Scene::Ref<Scene::Node> oneQuake;
    // How many plays it started.
    int plays = 0;

    // The play of this area's kind; `time` is the rain's longest wait.
    void Play(Scene::Vec3 position, bool flip, float time);

    void PlayRiftOfLight(Scene::Vec3 position);
    void PlaySeaOfSwords(Scene::Vec3 position, bool flip);
    void PlaySkeletonSeaOfSwords(Scene::Vec3 position, bool flip);
    void PlayRainOfArrows(Scene::Vec3 position, bool flip);
    void PlayBombBoom(Scene::Vec3 position, bool flip);
    void PlayPictogramm(Scene::Vec3 position, bool flip);
    void PlayFireArea(Scene::Vec3 position, bool flip);
    void PlayEarthquake(Scene::Vec3 position, bool flip);
    void PlayFireRain(Scene::Vec3 position, bool flip, float tm);
    void PlayAnotherWorld(Scene::Vec3 position, bool flip);
    void PlaySpikes() {}
    void HideSpikes() {}

    // The room-change fades: a state other than 0 (true) fades in.
    void ChangePicState(int state);
    void ChangeRainState(bool state);
    // Parks the area in the pool after `sec` seconds, if it still exists.
    void ReturnToPool(float sec);

    void Update() override;
    void Describe(std::string& out) const override;

private:
    void Face(bool flip);
    Task Swords(std::string prefix);
    Task Arrows();
    Task Blast();
    Task FadePic(float t0, float t1, float speed, std::function<void()> onEnd, float moveLeft);
};

// One falling drop of the fire rain: it waits, falls at its speed until it
// has dropped the height of its fall, bursts and hides 3 s later. Each
// hiding counts on the rain's `returned`.
class OneFire : public Scene::Component {
public:
    float tWait = 0;
    Scene::Vec3 dstToEnd{-1, -2, 0};
    float spd = 2;
    Scene::Vec3 accDist;
    bool done = false;
    bool started = false;
    float t = 0;

    void Update() override;
    void OnDisable() override;

private:
    void ResetDrop();
    void Draw(bool on);
};

// On a rain area: once every drop has finished, the area goes back to the
// pool, hidden.
class CheckRain : public Scene::Component {
public:
    Scene::Ref<AreaEffectController> ae;
    void Start() override;
    void Update() override;
};

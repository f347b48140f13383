#pragma once
// The effect spawner on a unit figure's root: the figure's particle
// catalogue, the victim marker, the weapon trail of a double hit and the
// flags that describe the figure to the rest of the scene. Pending: the
// chain, hook and beam operations come with the battle scene.

#include "core/visual_codes.h"
#include "platform/media/curves.h"
#include "platform/routine/task.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/scene/render.h"

#include <map>
#include <memory>
#include <vector>

namespace Entites {
class EntityVisualizer;
}

class SfxController : public Scene::Component {
public:
    // One effect of the catalogue: the objects that together show it.
    struct SfxGroup {
        VisualCodes::ParticleEffects Effect = VisualCodes::ParticleEffects::Frozen;
        std::vector<Scene::Ref<Scene::Node>> Components;
    };
    // A hook configuration. Pending: filled with the chains and hooks.
    struct HookGroups {};

    std::vector<SfxGroup> SfxGroups;
    Scene::Ref<Scene::Node> WeaponTrail;
    Scene::Ref<Scene::Node> ChainAncor;
    Scene::Ref<Media::LineRenderer> ChainLineRenderer;
    Scene::SpritePtr ChainAncor1;
    Scene::SpritePtr ChainAncor2;
    float trailDeadline = 0;
    bool interruptedBeam = false;
    std::vector<HookGroups> hooks;
    std::map<int, Scene::Ref<Scene::Node>> hooksObjects;
    bool smallMonster = false;
    bool highMonster = false;
    bool isMara = false;
    bool isCreator = false;

    // Where the victim marker appears, from the spawner's position.
    static constexpr Scene::Vec3 VictimOffset{1.15f, 3.51f, -0.01f};

    void Play(int effectCode, std::uint8_t facing);
    void Stop(int effectCode);
    void ShowWeaponTrail(float time);
    void Update() override;

    // Pending: the hook and the chain to a target come with the battle scene;
    // until then they show nothing.
    void PlayHook(Entites::EntityVisualizer* autor, Entites::EntityVisualizer* target, int hookType, float duration,
                  bool active);
    Task PlayChain(std::weak_ptr<Entites::EntityVisualizer> target);

    // The first group of that effect, or null.
    SfxGroup* Group(int effectCode);
};

#pragma once
// The effect spawner on a unit figure's root: the figure's particle
// catalogue, the victim marker, the weapon trail of a double hit and the
// flags that describe the figure to the rest of the scene, and the chain,
// hook and beam that tie the unit to a target.

#include "core/visual_codes.h"
#include "platform/media/curves.h"
#include "platform/routine/task.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/scene/render.h"

#include <map>
#include <string>
#include <memory>
#include <vector>

namespace Entites {
class EntityVisualizer;
}
namespace Media {
class SkeletonAnimation;
}

class SfxController : public Scene::Component {
public:
    // One effect of the catalogue: the objects that together show it.
    struct SfxGroup {
        VisualCodes::ParticleEffects Effect = VisualCodes::ParticleEffects::Frozen;
        std::vector<Scene::Ref<Scene::Node>> Components;
    };
    // One hook configuration, answering one hook type.
    struct HookGroups {
        Scene::SpritePtr bego;
        Scene::SpritePtr endo;
        Scene::MaterialPtr mat;
        int identifier = 0;
        float duration = 0;
        float speed = 5;
        float delay = 0;
        float scMin = 0.1f;
        float scMax = 1.1f;
        float scSpd = 0;
        bool transparent = true;
        float notrans = 1;
        Scene::Vec3 deltaEnd;
        Scene::Vec3 deltaBegin;
        float addDur = 0;
        bool useBones = false;
        std::string boneBeg;
        std::string boneEnd;
        bool useWeight = false;
        float razmahTime = -1;

        HookGroups Clone() const { return *this; }
    };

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

    // The two hook configurations join on the first frame.
    void Start() override;
    void Play(int effectCode, std::uint8_t facing);
    void Stop(int effectCode);
    void ShowWeaponTrail(float time);
    void Update() override;

    // Hook type 1 throws a copy of the rig at the target; types 2 and 3 start
    // the beam, or interrupt it when not active; other types do nothing.
    void PlayHook(Entites::EntityVisualizer* autor, Entites::EntityVisualizer* target, int hookType, float duration,
                  bool active);
    // The simple chain: the unit's own rig flies to the target and hangs on
    // it for 0.65 s; run on the process root.
    Task PlayChain(std::weak_ptr<Entites::EntityVisualizer> target);
    // The sagging line from begin to end in count points, all at z = 1.
    static std::vector<Scene::Vec3> GeneratePoints(Scene::Vec3 begin, Scene::Vec3 end, int count);

    // "child:bone" names the skeleton on the descendant "child" and the bone
    // after the colon; a bare bone name the first skeleton under go.
    static Media::SkeletonAnimation* GetRenderer(Scene::Node* go, const std::string& bone);
    static std::string GetBone(const std::string& bone);

    // The first group of that effect, or null.
    SfxGroup* Group(int effectCode);

private:
    Task HookRoutine(std::weak_ptr<Entites::EntityVisualizer> target, Scene::Ref<Media::LineRenderer> line,
                     HookGroups hg, Scene::Ref<Scene::Node> head);
    Task DestructiveBeam(std::weak_ptr<Entites::EntityVisualizer> autor, std::weak_ptr<Entites::EntityVisualizer> target,
                         float duration, int hookType);
};

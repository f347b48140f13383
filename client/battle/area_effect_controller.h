#pragma once
// One area effect on the battle floor: which effect it plays and its width.
// Pending: the per-effect plays (swords, arrows, blasts, rain drops,
// pictograms) come with the area-effect presentation; until then a play
// places the effect, faces it and parks it once its time is over.

#include "core/visual_codes.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"

class AreaEffectController : public Scene::Component {
public:
    VisualCodes::AreaSpineEffects Effect = VisualCodes::AreaSpineEffects::RiftOfLight;
    float radW = 1;
    // How many plays it started.
    int plays = 0;

    // Places and faces the effect; it parks itself after `time` seconds
    // (two when the stream gives no usable time).
    void Play(Scene::Vec3 position, bool flip, float time);
    void Describe(std::string& out) const override;
};

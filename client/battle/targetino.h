#pragma once
// The target marker under the selected unit: coloured by the unit's side,
// kept under the unit late in each frame, parked far away while unset.

#include "platform/scene/math.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/scene/render.h"

#include <cstdint>

class Targetino {
public:
    bool isSet = false;
    std::int16_t who = 0;
    // The unit object it tracks.
    Scene::Ref<Scene::Node> follow;
    std::uint8_t relation = 0;
    // The marker's sprite object.
    Scene::Ref<Scene::Node> marker;
    Scene::Color enemyColor{1, 0.25f, 0.2f, 1};
    Scene::Color allyColor{0.3f, 1, 0.35f, 1};
    Scene::Color selectColor{1, 0.9f, 0.3f, 1};

    void Set(std::int16_t id, Scene::Node* unit, std::uint8_t rel) {
        who = id;
        follow = unit;
        relation = rel;
        Paint();
        isSet = true;
    }
    // A unit shown again may have changed sides.
    void UpdateTargetRelation(Scene::Node* unit, std::uint8_t rel) {
        if (!unit || follow.Get() != unit) return;
        relation = rel;
        Paint();
    }
    // Leaves who and follow as they were.
    void Unset() {
        isSet = false;
        if (auto* m = marker.Get()) m->SetPosition({10000, 10000, 10000});
    }
    // Late in the frame, once the units have moved: under the unit's figure.
    void Follow() {
        Scene::Node* unit = follow.Get();
        Scene::Node* m = marker.Get();
        if (!isSet || !unit || !m || unit->ChildCount() == 0) return;
        m->SetPosition(unit->Child(0)->Position());
    }
    Scene::Color Colour() const {
        return relation == 2 ? enemyColor : relation == 1 ? allyColor : selectColor;
    }

private:
    void Paint() {
        Scene::Node* m = marker.Get();
        if (auto* sprite = m ? m->GetComponent<Scene::SpriteRenderer>() : nullptr) sprite->color = Colour();
    }
};

#pragma once
// The two figure kinds of a battle unit: a player character or bot, dressed
// from its look, and a monster drawn from its game-data row.

#include "client/battle/entity_visualizer.h"
#include "client/battle/unit_view_settings.h"
#include "persistence/definitions/world.h"
#include "platform/routine/task.h"

#include <cstdint>

namespace Entites {

class UnitVisualizer : public EntityVisualizer {
public:
    using EntityVisualizer::EntityVisualizer;
    // Builds the figure of a character of that class and gender; without a
    // class row or a template the visual stays without scene objects.
    UnitVisualizer(std::int16_t id, Scene::Vec3 position, Scene::Vec3 defaultPosition, int characterClass, int gender,
                   bool invertScene, bool usePool, std::uint8_t relx);

    // The look last set.
    UnitViewSettings View;
    std::uint8_t savedWeaponLeft = 0;
    RoutineHandle mock;
    RoutineHandle runC;
    int currentSkill = 0;
    VisualCodes::MockSkillState mockState = VisualCodes::MockSkillState::Init;

    void SetView(const UnitViewSettings& settings);
    void ShowConnection(EntityVisualizer* target, float duration);
};

class MonsterVisualizer : public EntityVisualizer {
public:
    MonsterVisualizer(std::int16_t id, const Definitions::Monster& definition, Scene::Vec3 position,
                      Scene::Vec3 defaultPosition, bool invertScene, bool instMethod);

    Definitions::Monster Definition;
};

// The sixteen equipment slots of a figure, each set clamped into 1..4; the
// sets in the order right, left, boots, pants, body, hands.
void DressEquipment(EntityVisualizer& figure, const int (&sets)[6]);
// The male face: face, eyelid, eyebrow (in the hair's colour) and jaws.
void DressMaleFace(EntityVisualizer& figure, int faceType, int faceColor, int hairColor);

}  // namespace Entites

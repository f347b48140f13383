#pragma once
// Stand-ins for the battle's art assets: the unit, monster, panel, effect
// and room-object templates with the children, skeletons, slots and
// attachments the battle visuals read, and the "Battle" scene with its
// containers. The real art is supplied with the application; these carry
// only names and timings.

#include "platform/media/skeleton.h"

#include <string>
#include <vector>

namespace BattleArt {

// One figure template: its path, how many idle animations its body has,
// and what else sets it apart.
struct Figure {
    std::string path;
    int idles = 1;
    bool longWeapon = false;    // the glow sits under "WeaponLong/Frost/"
    bool floorEffects = false;  // a "FloorEffects" skeleton of its own
    bool smallMonster = false, highMonster = false, isMara = false, isCreator = false;
};

// Every unit and monster template of the stand-in art.
const std::vector<Figure>& Figures();
// Registers every template and the "Battle" scene; again after a reset.
void Register();
// The containers of unit, projectile and area-effect objects on the process
// root, made on first need: they outlive scene loads, so figures a battle
// shows while the "Battle" scene is still loading are there once it has.
void MakeContainers();
// The body skeleton of a figure with that many idle animations.
Media::SkeletonDataPtr BodySkeleton(int idles);
// The portrait skeleton of the interface: the body's slots and attachments.
Media::SkeletonDataPtr PortraitSkeleton();
// The template type "SkeletonGraphic" (a UI skeleton; "skeletonData" names
// the stand-in art, "portrait").
void RegisterTypes();
// Seconds each body animation lasts (loops restart after it).
constexpr float AnimationLength = 1.0f;
constexpr float EffectLength = 0.5f;

}  // namespace BattleArt

#pragma once
// The animation components of a room's interactive object, as far as the
// room-object message drives them. Pending: their skeletal animation comes
// with the battle presentation; they record what they were asked.

#include "platform/scene/component.h"

#include <fmt/format.h>

#include <string>
#include <vector>

// Turns the object to a side and plays its action once.
class SetAnimation : public Scene::Component {
public:
    std::vector<std::string> Calls;
    int dir = 1;

    void DoAnimate(int side) {
        dir = side;
        Calls.push_back(fmt::format("DoAnimate({})", side));
    }
    void DoFlip(int side) {
        dir = side;
        Calls.push_back(fmt::format("DoFlip({})", side));
    }
    void Unfade(float delay) { Calls.push_back(fmt::format("Unfade({})", delay)); }
};

// Plays its object's animation once.
class ChangeAnimation : public Scene::Component {
public:
    int played = 0;

    void DoAnimate() { ++played; }
};

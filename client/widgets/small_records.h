#pragma once
// Plain records of the lobby widgets.

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <string>

// One queued pop-up: tier -1 a power change, 0 an achievement level, 1 an
// epic achievement level, 2 a reward received.
struct OneAchieve {
    std::string name;
    int level = 0;
    int tier = 0;
    int propID = -1;
    int amount = 0;
    std::string icon;
};

// Field-only scene components: their owners (the tournament and arena
// windows) set and read them on the bracket marks and cards.

// One attack mark of the tournament bracket.
class UnoAttack : public Scene::Component {
public:
    int round = 0;
    Scene::Ref<Scene::Node> line;
};

// One step of the battle-pass track: its number and the glory it needs.
class UnoBP : public Scene::Component {
public:
    int num = 0;
    int glory = 0;
};

// One world-boss card.
class OneBoss : public Scene::Component {
public:
    int bossID = 0;
    int unlockItem = 0;
    bool notMine = false;
};

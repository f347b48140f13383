#pragma once
// New monster units in a running battle: allies beside their author, the
// monster let out of the room's cage on a chosen team, and the creator box
// that is built, blows up on the enemies near it and lets a monster out.

#include "effects/toolkit.h"

#include <cstdint>

namespace Definitions {
class Monster;
}

namespace Controllers::Effects {

class Summon : public EffectController {
public:
    enum class Kind { Allies, Cage, CreatorBox };

    explicit Summon(Kind kind) : kind_(kind) {}

    void Start() override;
    void Tick() override;
    void Finish() override;
    void Cancel() override { Finish(); }

    // The cage.
    float startAction = 0;
    bool actionDone = false;
    // The box.
    float animationEnd = 0, explodeTime = 0, appearTime = 0;
    bool animDone = false, isExploded = false, isAppear = false;
    float boxPos[2] = {1.87f, -0.42f};

    UnitPtr GetMonsterUnit(const Definitions::Monster& monster) const;
    // Attaches a cage or box monster to the target's battle: the bot's first
    // five seconds without skills, and the level run's health hook.
    void AttachUnitToBattle(const UnitPtr& unit, std::uint8_t team, bool bot, bool firstRoom, bool isCage,
                            bool isCreator);

private:
    void SummonAllies(const UnitPtr& author);
    void ReleaseCaged(const UnitPtr& author, const UnitPtr& target);
    void OpenBox(const UnitPtr& author, const UnitPtr& target);
    void TickBox(const UnitPtr& author, const UnitPtr& target);

    Kind kind_;
};

template <Summon::Kind K>
class SummonRow : public Summon {
public:
    SummonRow() : Summon(K) {}
};

using MonsterAllyEffect = SummonRow<Summon::Kind::Allies>;
using CageEffect = SummonRow<Summon::Kind::Cage>;
using CreatorBoxEffect = SummonRow<Summon::Kind::CreatorBox>;

}  // namespace Controllers::Effects

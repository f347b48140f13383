#pragma once
// Passives that answer their author's actions with a heal or a mark: the
// herald of light and the healing shield heal the most wounded ally after
// certain casts, the spearman marks its author for a while after each dark
// spear, and the bloodsucker heals its author after hurting bleeding units.

#include "effects/passives.h"

#include <cstdint>

namespace Controllers::Effects {

class HeraldOfLightEffect : public AuthorReactor {
public:
    void Start() override;

protected:
    void React(Unit& author, const std::shared_ptr<Entites::IUsable>& skill) override;
};

class HealingShield : public AuthorReactor {
public:
    static constexpr std::int32_t RegenerationRow = 5;

    void Start() override;

protected:
    bool Takes(const Entites::IUsable& skill) const override;
    void React(Unit& author, const std::shared_ptr<Entites::IUsable>& skill) override;
};

class SpearmanEffect : public AuthorReactor {
public:
    static constexpr std::int32_t DarkSpearRow = 90;

    void Start() override;

    float duration = 0;

protected:
    bool Takes(const Entites::IUsable& skill) const override;
    void React(Unit& author, const std::shared_ptr<Entites::IUsable>& skill) override;
};

class BloodsuckerEffect : public EffectController {
public:
    void Start() override;
    void OnDealDamageHandler(const UnitPtr& author, const UnitPtr& target, std::int32_t damage,
                             Managers::Combat::DamageSettings& settings) override;
    void OnDealMassDamageHandler(const UnitPtr& author, const std::vector<UnitPtr>& targets,
                                 Definitions::DamageCode damageCode,
                                 const std::vector<Definitions::ElementCode>& elementCode) override;

private:
    // The projectile from the bleeding unit; its flight.
    float Suck(Unit& author, const Unit& from) const;
    void HealLater(const UnitPtr& author, float flight, std::int64_t amount) const;
};

}  // namespace Controllers::Effects

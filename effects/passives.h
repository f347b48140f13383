#pragma once
// Passives and small modifiers: bonuses written at the start into the
// author (or, for the auras, into every enemy present then) for the damage
// rules and other behaviours to read; passives that answer each use of a
// usable by their author; and behaviours that only show something.

#include "effects/toolkit.h"

#include <cstdint>
#include <memory>

namespace Models {
class Attribute;
class CombatAttribute;
}  // namespace Models

namespace Controllers::Effects {

class PassiveWriter : public EffectController {
public:
    // What a write puts in: the model's values and the author's attribute A
    // (by Characteristic) or the mean M of its three characteristics.
    enum class Formula : std::uint8_t {
        ShareUp,           // ceil(Value / 100 × A), single precision
        ShareUpLessOne,    // that minus 1
        IntegerShare,      // Value × A / 100 in integers
        MeanShare,         // trunc(Value / 100 × M)
        Value,
        SecondValue,
        SecondShareUp,     // ceil(SecondValue / 100 × A)
        FullDurationUp,    // ceil(FullDuration)
        One,
    };
    using Writer = void (*)(Unit& unit, std::int32_t value, const Models::Effect& model);
    struct Write {
        Writer writer = nullptr;
        Formula formula = Formula::Value;
    };
    struct Row {
        const char* uid;
        Write writes[3];
        const char* logLine = nullptr;  // logged with Value first
        bool resetAtFinish = false;     // the first write becomes 0
        bool endAtStart = false;
        bool aura = false;              // writes every enemy present instead
    };
    static constexpr std::size_t RowCount = 25;
    static const Row Rows[RowCount];

    explicit PassiveWriter(const Row& row) : row_(row) {}

    void Start() override;
    void Finish() override;
    void Cancel() override;

    static std::int32_t Evaluate(Formula formula, const Models::Effect& model, const Unit& author);

private:
    const Row& row_;
};

template <std::size_t I>
class PassiveRow : public PassiveWriter {
public:
    PassiveRow() : PassiveWriter(Rows[I]) {}
};

// A passive that answers each use of a usable its filter takes.
class AuthorReactor : public EffectController {
public:
    void OnApplyEffectHandler(const std::shared_ptr<Entites::IUsable>& skill) override;

protected:
    virtual bool Takes(const Entites::IUsable&) const { return true; }
    virtual void React(Unit& author, const std::shared_ptr<Entites::IUsable>& skill) = 0;
};

// Pays a share of health on each use while less than half of it is lost.
class BloodyContractEffect : public AuthorReactor {
public:
    void Start() override;

    std::weak_ptr<Models::Attribute> health;
    std::weak_ptr<Models::CombatAttribute> damage;

protected:
    void React(Unit& author, const std::shared_ptr<Entites::IUsable>& skill) override;
};

// Each use of the flies skill makes it stronger, for good.
class LordOfFliesEffect : public AuthorReactor {
public:
    static constexpr std::int32_t FliesEffect = 39;

    void Start() override;

    std::int32_t damageBonus = 0;

protected:
    bool Takes(const Entites::IUsable& skill) const override;
    void React(Unit& author, const std::shared_ptr<Entites::IUsable>& skill) override;
};

// A use of the cheap shot may recharge it at once and arm its bonus.
class ShadowBladeEffect : public AuthorReactor {
public:
    static constexpr std::int16_t CheapShot = 40;

    void Start() override;

protected:
    bool Takes(const Entites::IUsable& skill) const override;
    void React(Unit& author, const std::shared_ptr<Entites::IUsable>& skill) override;
};

// Only a visual, or nothing at all.
class VisualOnly : public EffectController {
public:
    struct Traits {
        int areaEffect = -1;  // shown through the author at the centre
        bool tier = false;    // the tier 3, once somebody listens
    };
    explicit VisualOnly(Traits traits) : traits_(traits) {}

    void Start() override;
    void Tick() override;
    void Cancel() override {
        if (traits_.areaEffect < 0) EffectController::Cancel();
    }

    bool shown = false;

private:
    Traits traits_;
};

class RoomSpikeEffect : public VisualOnly {
public:
    RoomSpikeEffect() : VisualOnly({}) {}
};
class FireAreaEffect : public VisualOnly {
public:
    FireAreaEffect();
};
class AnotherWorldEffect : public VisualOnly {
public:
    AnotherWorldEffect();
};
class VisuallTir2Effect : public VisualOnly {
public:
    VisuallTir2Effect() : VisualOnly({-1, true}) {}
};

}  // namespace Controllers::Effects

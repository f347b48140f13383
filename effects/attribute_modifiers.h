#pragma once
// Timed changes of one or two attributes of the target: each adds its
// change to the live value at the start, takes it back from the live value
// at the end, and first ends the first active application of its opposite.

#include "battle/models/tags.h"
#include "core/visual_codes.h"
#include "effects/toolkit.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace Controllers::Effects {

class AttributeModifier : public EffectController {
public:
    using Code = Definitions::AttributeCode;
    using Particle = VisualCodes::ParticleEffects;

    struct Row {
        const char* uid;
        Code attribute;
        std::optional<Code> second;  // changed after the first
        int sign;                    // +1 adds Value at the start
        const char* opposite;
        std::optional<Models::Tags> tag;
        std::optional<Particle> particle;
    };
    static constexpr std::size_t RowCount = 26;
    static const Row Rows[RowCount];

    explicit AttributeModifier(const Row& row) : row_(row) {}

    void Start() override;
    void Finish() override;
    void Cancel() override { Finish(); }
    bool CheckReplace(const Models::Effect& effect) override { return Stronger(*Model, effect); }

    const Row& Of() const { return row_; }

private:
    void Change(Unit& target, int sign) const;

    const Row& row_;
};

// One leaf per table row.
template <std::size_t I>
class ModifierRow : public AttributeModifier {
public:
    ModifierRow() : AttributeModifier(Rows[I]) {}
};

// Strength, intelligence and constitution by ten per cent; the end takes
// back exactly what the start added, so 15 becomes 16 and then 15 again.
class IncreaseCharEffect : public EffectController {
public:
    void Start() override { Scale(true); }
    void Finish() override { Scale(false); }
    void Cancel() override { Finish(); }
    bool CheckReplace(const Models::Effect& effect) override { return Stronger(*Model, effect); }

private:
    void Scale(bool up);
    // What the start added to each of the three, given back once.
    std::array<std::int32_t, 3> added{};
};

}  // namespace Controllers::Effects

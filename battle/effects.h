#pragma once
// The effect manager: every running effect behaviour of every battle on the
// server, in start order. It decides whether a new effect starts, replaces a
// running one or is dropped, counts the running ones down each frame, and
// connects each to its author's use of usables and to the combat events.

#include "battle/effect_controller.h"
#include "core/manager.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Entites {
class IUsable;
class Unit;
}  // namespace Entites

namespace Managers {

class Effects : public IManager {
public:
    using Behaviour = std::shared_ptr<Controllers::EffectController>;

    // The running behaviours in start order. A stopped one leaves a gap
    // that a later compaction closes, so a removal shifts nothing and a
    // frame's walk stays in one array. The walk still goes as over a list
    // whose stopped entries close up at once (see Tick).
    class Running {
    public:
        class iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = Behaviour;
            using difference_type = std::ptrdiff_t;
            using pointer = const Behaviour*;
            using reference = const Behaviour&;
            iterator() = default;
            iterator(const Behaviour* at, const Behaviour* end) : at_(at), end_(end) { Skip(); }
            reference operator*() const { return *at_; }
            pointer operator->() const { return at_; }
            iterator& operator++() {
                ++at_;
                Skip();
                return *this;
            }
            iterator operator++(int) {
                auto was = *this;
                ++*this;
                return was;
            }
            bool operator==(const iterator& other) const { return at_ == other.at_; }

        private:
            void Skip() {
                while (at_ != end_ && !*at_) ++at_;
            }
            const Behaviour* at_ = nullptr;
            const Behaviour* end_ = nullptr;
        };

        // Written out, not defaulted: clang must see it before the class
        // body ends, where std::optional<Running> asks for it.
        Running() {}

        std::size_t size() const { return live_; }
        bool empty() const { return live_ == 0; }
        iterator begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
        iterator end() const { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }
        // The first and the last running one; not to be called when empty.
        const Behaviour& front() const { return *begin(); }
        const Behaviour& back() const;

    private:
        friend class Effects;
        // A walk's place: the slot it is at and how many run before it.
        struct Cursor {
            std::size_t at = 0, liveBefore = 0;
        };
        // Moves the cursor to the running one of that rank (below size()).
        void Seek(Cursor& cursor, std::size_t rank) const;
        void Add(const Behaviour& behaviour);
        // False when the behaviour holds no slot here.
        bool Take(const Behaviour& behaviour);
        // Closes the gaps, keeping the order, once they outnumber the rest.
        void Compact(bool force = false);

        std::vector<Behaviour> slots_;
        // Those stopped during a walk, held till it ends: the walk ticks
        // by plain pointer, and one may stop itself inside its own tick.
        std::vector<Behaviour> taken_;
        std::size_t live_ = 0;
        // The walks under way (a tick may start another).
        std::vector<Cursor*> cursors_;
    };
    using UnitPtr = std::shared_ptr<Entites::Unit>;
    using Elements = std::vector<::Definitions::ElementCode>;

    void Init() override { container.emplace(); }
    // Drops every running behaviour without finishing or cancelling it.
    void Uninit() override;
    bool Ready() override { return container.has_value(); }

    // The usable's effect on the target, by the author.
    void Apply(const UnitPtr& target, const UnitPtr& autor, const std::shared_ptr<Entites::IUsable>& skill,
               bool replaceExist);
    void Apply(const ::Definitions::Effect& effect, const UnitPtr& target, const UnitPtr& autor, std::int32_t value,
               std::int32_t secondValue, float duration, bool passive, bool replaceExist);
    void Apply(const ::Definitions::Effect& effect, const UnitPtr& target, const UnitPtr& autor, std::int32_t value,
               std::int32_t secondValue, ::Definitions::DamageCode damageCode, Elements elements,
               ::Definitions::AttributeCode depended, float duration, bool passive, bool replaceExist);
    void Apply(const std::shared_ptr<Models::Effect>& effect, bool replaceExist);

    // Lookups: the first match in start order.
    std::shared_ptr<Models::Effect> GetEffect(const UnitPtr& target, const std::string& effectUID,
                                              bool activeOnly) const;
    Behaviour GetEffectController(const UnitPtr& target, const std::string& effectUID, bool activeOnly) const;
    std::vector<Behaviour> GetEffects(const UnitPtr& target, const std::string& effectUID) const;

    void CancelEffect(const UnitPtr& target, std::int32_t effectID, bool forceCancel);
    void CancelEffect(const std::shared_ptr<Models::Effect>& effect);
    void CancelEffects(const UnitPtr& unit);
    void CancelEffect(const UnitPtr& target, const std::string& effectUID);
    void CancelEffectsAll(const UnitPtr& unit);

    void Tick();

    void EffectStartHandler(const Behaviour& behaviour);
    void EffectTickHandler(const Behaviour& behaviour);
    void EffectFinishHandler(const Behaviour& behaviour);
    void EffectCancelHandler(const Behaviour& behaviour);

    // Absent before Init and after Uninit.
    std::optional<Running> container;

    REFLECT(Effects, "Managers.Effects")

private:
    void CountDebuff(const ::Definitions::Effect& effect, const UnitPtr& autor) const;
    bool Remove(const Behaviour& behaviour);
    void Subscribe(const Behaviour& behaviour);
    void Unsubscribe(const Behaviour& behaviour);
    void TickOne(Controllers::EffectController& behaviour);
    // The first running behaviour on that target that matches, in start order.
    template <class P>
    Behaviour First(const UnitPtr& target, P match) const;
    // The running behaviours on that target, in start order.
    const std::vector<Behaviour>* On(const UnitPtr& target) const;

    // The same behaviours by target: lookups look only at their target's
    // share instead of every battle's. Keyed by the unit's serial, so a gone
    // unit's entry is never mistaken for a new unit at the same address.
    std::unordered_map<std::uint64_t, std::vector<Behaviour>> byTarget;
    // Inside Tick: slots keep their places until the walk ends.
    int walking = 0;
    // Dropped by an Uninit inside a walk; freed when the walk ends.
    std::vector<Running> retired;
};

}  // namespace Managers

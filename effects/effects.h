#pragma once
// The effect manager: every running effect behaviour of every battle.
// Pending: Apply applies nothing yet; the effect pipeline comes with its
// own issue.

#include "core/manager.h"

#include <memory>

namespace Entites {
class IUsable;
class Unit;
}  // namespace Entites

namespace Managers {

class Effects : public IManager {
public:
    void Init() override {}
    void Uninit() override {}
    bool Ready() override { return true; }

    // The usable's effect on the target, by the author.
    void Apply(const std::shared_ptr<Entites::Unit>& target, const std::shared_ptr<Entites::Unit>& autor,
               const std::shared_ptr<Entites::IUsable>& skill, bool replaceExist);

    REFLECT(Effects, "Managers.Effects")
};

}  // namespace Managers

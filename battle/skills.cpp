#include "battle/skills.h"

namespace Managers {

Skills::Holder Skills::GetUsablesHolder(std::int16_t unitId) {
    auto& holder = holders[unitId];
    if (holder) holder->ResetCooldowns();
    else holder = std::make_shared<Models::UsablesHolder>();
    return holder;
}

}  // namespace Managers

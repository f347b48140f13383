/*
 * Defines Apply with an empty body, so a call changes nothing.
 */
#include "effects/effects.h"

namespace Managers {

void Effects::Apply(const std::shared_ptr<Entites::Unit>&, const std::shared_ptr<Entites::Unit>&,
                    const std::shared_ptr<Entites::IUsable>&, bool) {}

}  // namespace Managers

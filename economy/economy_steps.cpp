#include "economy/economy_steps.h"

namespace Server {

void PowerTick::OnUpdate() {
    if (manager) manager->Tick(DeltaTime());
}

}  // namespace Server

#include "economy/economy_steps.h"

namespace Server {

void PowerTick::OnUpdate() {
    if (manager) manager->Tick(DeltaTime());
}

void ShopTick::OnUpdate() {
    if (manager) manager->Tick();
}

}  // namespace Server

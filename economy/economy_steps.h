#pragma once
// The server's per-frame steps of the economy managers.

#include "core/steps.h"
#include "economy/power.h"
#include "economy/ratings.h"
#include "economy/shop.h"

namespace Server {

class PowerTick : public ManagerTickStep<Managers::Power> {
public:
    void OnUpdate() override;
    REFLECT(PowerTick, "Server.PowerTick")
};

class ShopTick : public ManagerTickStep<Managers::Shop> {
public:
    void OnUpdate() override;
    REFLECT(ShopTick, "Server.ShopTick")
};

// Looks the ratings manager up and calls nothing: the boards are read on demand.
class RatingsTick : public ManagerTickStep<Managers::Ratings> {
public:
    REFLECT(RatingsTick, "Server.RatingsTick")
};

}  // namespace Server

namespace Client {

// A dialogue's step that asks the server to set a statistic; the server
// sets it only when the dialogue the character opened last holds this step.
class ChangeStat : public Graph::ActionStep {
public:
    std::string stat;
    int value = 0;
    void OnExecute() override;
    REFLECT(ChangeStat, "Client.ChangeStat", FIELD(stat), FIELD(value))
};

}  // namespace Client

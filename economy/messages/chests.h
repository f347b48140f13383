#pragma once
// The chests window's and the VIP shop's chest messages: opening a chest
// item or the class reward chest of the last battle, buying chest items,
// and the free lots of the VIP shop.

#include "battle/messages/result_events.h"
#include "core/messages/message.h"
#include "economy/models/free_lots.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Definitions {
class Chest;
}

class OpenChestCommand : public ICommand {
public:
    using RewardItem = EndBattleEvent::RewardItem;

    std::int32_t Index = 0;     // inventory index of the chest item
    std::int32_t justOpen = -1;  // 0 or more: the class reward chest of the last battle
    std::int32_t place = 0;     // not read: the server keeps the place

    void Execute(const Net::ConnectionPtr& sender) override;

    // The chest draw over the game data and the shared random source; cls
    // is the character's class ID, rewardCountModifier a percentage added
    // to every drawn amount.
    static std::vector<RewardItem> OpenChest(int cls, const Definitions::Chest* chest, int rewardCountModifier);
    // The fixed rewards of a place: the chest draw for 0, the tournament
    // items for 1 to 4, none for any other.
    static std::vector<RewardItem> RewardsOf(int place, int cls, const Definitions::Chest* chest);

    REFLECT(OpenChestCommand, "OpenChestCommand", FIELD(Index), FIELD(justOpen), FIELD(place))
};

class SetChestRewardsEvent : public IEvent {
public:
    std::vector<EndBattleEvent::RewardItem> rewards;
    std::int32_t js = 0;

    void Execute() override;
    REFLECT(SetChestRewardsEvent, "SetChestRewardsEvent", FIELD(rewards), FIELD(js))
};

class BuyChestsCommand : public ICommand {
public:
    std::int32_t Prototype = 0;
    std::int32_t Option = 0;  // 3: 25 pieces, 2: 5, anything else 1

    static int CountOf(int option) { return option == 3 ? 25 : option == 2 ? 5 : 1; }

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(BuyChestsCommand, "BuyChestsCommand", FIELD(Prototype), FIELD(Option))
};

class AskFreeChestCommand : public ICommand {
public:
    std::int32_t id = 0;             // not read
    std::vector<std::int32_t> cats;  // overwritten with the available categories

    void Execute(const Net::ConnectionPtr& sender) override;
    // The VIP widget's wait: -1 when a lot is due or a free product was
    // never claimed, else the seconds until the next one (1e10 without lots).
    static float MinTime(const FreeChestResponce& lots, std::size_t freeProducts, int now);

    REFLECT(AskFreeChestCommand, "AskFreeChestCommand", FIELD(id), FIELD(cats))
};

class AskFreeChestEvent : public IEvent {
public:
    float minTime = 0;

    void Execute() override;
    REFLECT(AskFreeChestEvent, "AskFreeChestEvent", FIELD(minTime))
};

class GetFreeChestsCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& sender) override;
    // The entries still to come, as seconds left.
    static FreeChestResponce Pending(const FreeChestResponce& lots, int now);

    REFLECT(GetFreeChestsCommand, "GetFreeChestsCommand")
};

class GetFreeChestsEvent : public IEvent {
public:
    std::shared_ptr<FreeChestResponce> cats;

    void Execute() override;
    REFLECT(GetFreeChestsEvent, "GetFreeChestsEvent", FIELD(cats))
};

class BuyFreeChestCommand : public ICommand {
public:
    std::int32_t productID = 0;

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(BuyFreeChestCommand, "BuyFreeChestCommand", FIELD(productID))
};

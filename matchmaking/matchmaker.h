#pragma once
// The round queues of the server: every battle kind starts in rounds on a
// fixed cycle, and whoever asked before a round's start is handed to battle
// assembly at once when it passes. Asking too close to a start waits for
// the following round. It works on connections only.

#include "battle/battles.h"
#include "core/manager.h"
#include "core/steps.h"
#include "matchmaking/messages/matchmaker.h"
#include "platform/event/multicast.h"
#include "platform/net/connection_fwd.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Definitions {
class MapLevel;
}

namespace Managers {

class Matchmaker : public IManager {
public:
    using BattleType = Battles::BattleType;
    using Queue = std::vector<Net::ConnectionPtr>;

    void Init() override;
    void Uninit() override;
    bool Ready() override { return true; }

    void Tick(float deltaTime = 0);
    void JoinToQueue(const Net::ConnectionPtr& sender, BattleType battleType, int bossID);
    void RemoveFromQueue(const Net::ConnectionPtr& sender);
    void OnClientConnected(const Net::ConnectionPtr& connection);
    void SendTimerToPlayersNew();

    // Seconds since the connection's last accepted join; null when it has
    // none (or its connection has closed).
    const double* JoinedTime(const Net::ConnectionPtr& connection) const;

    Queue scrimmageQueue, quickBattleQueue, battle3Queue, tourQueue;
    std::map<int, Queue> startBossesQueue;
    Queue wait_scrimmageQueue, wait_quickBattleQueue, wait_battle3Queue, wait_tourQueue;
    std::map<int, Queue> wait_startBossesQueue;
    MatchmakerTimerEvent timerEvent;
    // Frame-clock seconds, in double so days of uptime keep the frame's
    // resolution.
    double startTime1 = 0, startTime2 = 0, startTime3 = 0, startTime4 = 0;
    double bossTm = 0;
    double deltaNoJoin = 2;
    std::vector<double> startBossesTimes;
    // Copies of the rows: the document may be replaced or grow while the
    // queues run, and a pointer into it would be left dangling.
    std::vector<std::shared_ptr<const ::Definitions::MapLevel>> lBoss;

private:
    // A joined time held without keeping the connection alive; the entry of
    // a connection that closed or went away is dropped.
    struct Joined {
        std::weak_ptr<Net::Connection> connection;
        double time = 0;
    };
    std::unordered_map<const Net::Connection*, Joined> joinedTime;
    SubscriptionId connectedSub = 0;

    void DropClosed();

    REFLECT(Matchmaker, "Managers.Matchmaker", FIELD(deltaNoJoin))
};

}  // namespace Managers

namespace Server {

class MatchmakerTick : public ManagerTickStep<Managers::Matchmaker> {
public:
    void OnUpdate() override;
    REFLECT(MatchmakerTick, "Server.MatchmakerTick")
};

}  // namespace Server

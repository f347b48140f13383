/*
 * Gathers players who want a battle and starts the battles in timed rounds. Each battle kind and
 * each boss level has an open queue, a waiting queue and a start time; a joiner goes to the
 * waiting queue when the start is too near. The per-frame tick hands the open queues that are due
 * to the battle manager, moves the waiting players in, sets the next start and then tells the
 * queued players how long they have waited. Join times are kept apart from the queues, keyed by
 * connection, so a player who switches kind keeps the original one. Init has to run after the
 * definitions are loaded, since periods and boss levels come from them.
 */
#include "matchmaking/matchmaker.h"

#include "core/app.h"
#include "core/players.h"
#include "core/server.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/net/connection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace Managers {

namespace {

double Now() { return Engine::Instance().Time(); }

// Null while the definitions manager or its holder does not exist, so callers check the result
// before reading from it.
const Models::DefinitionsHolder* Document() {
    auto* definitions = App::Manager<Definitions>();
    return definitions && definitions->Holder ? definitions->Holder.get() : nullptr;
}

const ::Definitions::Battleconfig* Config(int id) {
    const auto* document = Document();
    return document ? document->Battleconfig.Get(id) : nullptr;
}

// Seconds between two starts of one battle kind. A missing row gives 0, which makes the round due
// again as soon as the clock has advanced.
double Period(int id) {
    const auto* row = Config(id);
    if (!row) Log::Warning("MCR: battle configuration {} is missing", id);
    return row ? row->RestartTime : 0;
}

bool Holds(const Matchmaker::Queue& queue, const Net::ConnectionPtr& connection) {
    return std::find(queue.begin(), queue.end(), connection) != queue.end();
}

bool Erase(Matchmaker::Queue& queue, const Net::ConnectionPtr& connection) {
    auto found = std::find(queue.begin(), queue.end(), connection);
    if (found == queue.end()) return false;
    queue.erase(found);
    return true;
}

// Keeps a queue free of duplicates: a second join of the same connection changes nothing and keeps
// its place.
void Append(Matchmaker::Queue& queue, const Net::ConnectionPtr& connection) {
    if (!Holds(queue, connection)) queue.push_back(connection);
}

// Puts the waiting players behind those already queued, in their order, and empties the waiting
// queue. With A, B queued and B, C waiting, the queue becomes A, B, C.
void MoveIn(Matchmaker::Queue& queue, Matchmaker::Queue& waiting) {
    // Thousands may wait for a round: one pass, not a search per entry.
    std::unordered_set<const Net::Connection*> held;
    held.reserve(queue.size() + waiting.size());
    for (const auto& connection : queue) held.insert(connection.get());
    // insert reports false for a connection already held, which drops duplicates between the two
    // queues as well as within the waiting one.
    for (const auto& connection : waiting)
        if (held.insert(connection.get()).second) queue.push_back(connection);
    waiting.clear();
}

// Turns a remaining time into the 16-bit field of the timer event: 2.5 becomes 2, 3.5 becomes 4
// and 40000 becomes 32767.
std::int16_t Seconds16(double seconds) {
    const double rounded = std::nearbyint(seconds);  // halves to even
    // Only NaN differs from itself. It would pass through the clamp, and converting it to an
    // integer is undefined.
    if (!(rounded == rounded)) return 0;
    // Clamping comes before the cast because converting an out-of-range double is undefined too.
    return static_cast<std::int16_t>(std::clamp<double>(rounded, std::numeric_limits<std::int16_t>::min(),
                                                        std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

void Matchmaker::Init() {
    if (auto* players = App::Manager<Players>())
        connectedSub = players->OnAddConnection.Add([this](const Net::ConnectionPtr& c) { OnClientConnected(c); });
    const double now = Now();
    startTime1 = now + Period(::Definitions::Battleconfig::Duel);
    startTime2 = now + Period(::Definitions::Battleconfig::TwoVsTwo);
    startTime3 = now + Period(::Definitions::Battleconfig::ThreeVsThree);
    startTime4 = now + Period(::Definitions::Battleconfig::Tournament);
    bossTm = now + Period(::Definitions::Battleconfig::WorldBoss);
    lBoss.clear();
    // The boss levels are copied, so the list does not depend on the document staying loaded.
    if (const auto* document = Document())
        for (const auto& level : document->MapLevels)
            if (level.isBoss) lBoss.push_back(std::make_shared<const ::Definitions::MapLevel>(level));
    // Creates both queues of every boss up front, empty until somebody joins.
    for (const auto& level : lBoss) {
        startBossesQueue[level->ID];
        wait_startBossesQueue[level->ID];
    }
    // Runs parallel to lBoss: index i in both means the same boss, so the two must change
    // together. All bosses share the first start time and are rescheduled one by one afterwards.
    startBossesTimes.assign(lBoss.size(), bossTm);
}

void Matchmaker::Uninit() {
    // The handler captures this, so it must be gone before the matchmaker is. An ID of 0 stands
    // for no subscription.
    if (auto* players = App::Manager<Players>(); players && connectedSub) players->OnAddConnection.Remove(connectedSub);
    connectedSub = 0;
}

void Matchmaker::Tick(float) {
    // Holds references, so clearing a queue or setting a start through a row changes the
    // matchmaker's own members.
    struct Round {
        Queue& queue;
        Queue& waiting;
        double& start;
        int config;
        int members;
    };
    Round rounds[] = {
        {scrimmageQueue, wait_scrimmageQueue, startTime1, ::Definitions::Battleconfig::Duel, 2},
        {quickBattleQueue, wait_quickBattleQueue, startTime2, ::Definitions::Battleconfig::TwoVsTwo, 4},
        {battle3Queue, wait_battle3Queue, startTime3, ::Definitions::Battleconfig::ThreeVsThree, 6},
        {tourQueue, wait_tourQueue, startTime4, ::Definitions::Battleconfig::Tournament, 8},
    };
    for (auto& round : rounds) {
        const double now = Now();
        // Strictly earlier: a round whose start equals the current time waits for a later frame.
        if (!(round.start < now)) continue;
        const auto* row = Config(round.config);
        if (!round.queue.empty()) {
            if (row)
                if (auto* battles = App::Manager<Battles>()) battles->StartBattle(round.queue, row, round.members, -1);
            // The whole queue was handed over, so nobody stays in it for the next round. This must
            // precede MoveIn, or the players just handed over would be queued again beside the
            // newcomers.
            round.queue.clear();
        }
        MoveIn(round.queue, round.waiting);
        round.start = Now() + (row ? row->RestartTime : 0);
    }
    for (std::size_t i = 0; i < lBoss.size() && i < startBossesTimes.size(); ++i) {
        if (!(startBossesTimes[i] < Now())) continue;
        const int id = lBoss[i]->ID;
        auto& queue = startBossesQueue[id];
        if (!queue.empty()) {
            Log::Info("BOSS IS STARTED --- matched");
            if (auto* battles = App::Manager<Battles>()) battles->StartBattlePVE(queue, id);
            queue.clear();
        }
        MoveIn(queue, wait_startBossesQueue[id]);
        startBossesTimes[i] = Now() + Period(::Definitions::Battleconfig::WorldBoss);
    }
    // Pruned before the timers go out, so a closed connection has no join time left by then.
    DropClosed();
    SendTimerToPlayersNew();
}

void Matchmaker::JoinToQueue(const Net::ConnectionPtr& sender, BattleType battleType, int bossID) {
    if (!sender) return;
    struct Rejoin {
        BattleType kind;
        std::vector<Queue*> searched;
        const char* line;
        Queue* target;
    };
    const Rejoin rejoins[] = {
        {BattleType::Battle1x1, {&tourQueue, &quickBattleQueue, &battle3Queue}, "MCR: rejoin 1", &scrimmageQueue},
        {BattleType::Battle2x2, {&tourQueue, &scrimmageQueue, &battle3Queue}, "MCR: rejoin 2", &quickBattleQueue},
        {BattleType::Battle3x3, {&tourQueue, &quickBattleQueue, &scrimmageQueue}, "MCR: rejoin 3", &battle3Queue},
        {BattleType::Tournament,
         {&tourQueue, &quickBattleQueue, &battle3Queue, &scrimmageQueue},
         "MCR: rejoin 4",
         &tourQueue},
    };
    // A player already in an open queue who asks for another kind is moved at once. The move goes
    // straight to the open queue without the deltaNoJoin check and leaves the join time alone, so
    // the displayed wait runs on. Asking for the tournament again while in its queue moves the
    // player to its end.
    for (const auto& rejoin : rejoins) {
        if (rejoin.kind != battleType) continue;
        for (const auto* queue : rejoin.searched) {
            if (!Holds(*queue, sender)) continue;
            Log::Info("{}", rejoin.line);
            RemoveFromQueue(sender);
            Append(*rejoin.target, sender);
            return;
        }
    }
    // Reached by players who are queued for the same kind already, or who ask for a boss while in
    // one of these queues; both stay where they are.
    for (const auto* queue : {&scrimmageQueue, &quickBattleQueue, &battle3Queue, &tourQueue})
        if (Holds(*queue, sender)) return;

    const double now = Now();
    joinedTime[sender.get()] = Joined{sender, now};

    struct Kind {
        BattleType kind;
        double start;
        Queue* queue;
        Queue* waiting;
        const char* waitLine;
        const char* pureLine;
    };
    const Kind kinds[] = {
        {BattleType::Battle1x1, startTime1, &scrimmageQueue, &wait_scrimmageQueue, "MCR: wait-join 1",
         "MCR: pure-join 1"},
        {BattleType::Battle2x2, startTime2, &quickBattleQueue, &wait_quickBattleQueue, "MCR: wait-join 2",
         "MCR: pure-join 2"},
        {BattleType::Battle3x3, startTime3, &battle3Queue, &wait_battle3Queue, "MCR: wait-join 3",
         "MCR: pure-join 3"},
        {BattleType::Tournament, startTime4, &tourQueue, &wait_tourQueue, "MCR: wait-join 4", "MCR: pure-join 4"},
    };
    for (const auto& kind : kinds) {
        if (kind.kind != battleType) continue;
        // Too close to the start for the open queue. If deltaNoJoin were 5 and the start 100, a
        // join at 96 would wait for the following round (100 < 101), while one at 95 would still
        // get in (100 < 100 is false).
        const bool closing = kind.start < now + deltaNoJoin;
        Log::Info("{}", closing ? kind.waitLine : kind.pureLine);
        Append(closing ? *kind.waiting : *kind.queue, sender);
        return;
    }

    // Every battle type not in the table above ends up here and is treated as a boss request.
    Log::Info("going bossy {}", bossID);
    if (bossID == -1) return;
    auto index = std::find_if(lBoss.begin(), lBoss.end(), [&](const auto& level) { return level->ID == bossID; });
    if (index == lBoss.end()) return;
    const auto at = static_cast<std::size_t>(index - lBoss.begin());
    if (at >= startBossesTimes.size()) return;
    if (startBossesTimes[at] < now + deltaNoJoin) {
        Log::Info("MCR: wait-join-boss");
        Append(wait_startBossesQueue[bossID], sender);
    } else {
        Log::Info("MCR: pure-join-boss");
        Append(startBossesQueue[bossID], sender);
    }
}

// Stops at the first battle queue that held the player; the boss queues are searched only when
// none did, and then all of them. The join time stays, and a later fresh join overwrites it.
void Matchmaker::RemoveFromQueue(const Net::ConnectionPtr& sender) {
    for (auto* queue : {&scrimmageQueue, &wait_scrimmageQueue, &quickBattleQueue, &wait_quickBattleQueue,
                        &battle3Queue, &wait_battle3Queue, &wait_tourQueue, &tourQueue})
        if (Erase(*queue, sender)) return;
    for (auto& [id, queue] : startBossesQueue)
        if (Erase(queue, sender)) Log::Info("MCR: Remove pure boss");
    for (auto& [id, queue] : wait_startBossesQueue)
        if (Erase(queue, sender)) Log::Info("MCR: Remove wait boss");
}

// Refills the shared event with the time left to each of the four starts. A start at 130.5 seen at
// 100 is sent as 30.
void Matchmaker::OnClientConnected(const Net::ConnectionPtr& connection) {
    const double now = Now();
    timerEvent.ScrimmageTimeLeft = Seconds16(startTime1 - now);
    timerEvent.QuickBattleTimeLeft = Seconds16(startTime2 - now);
    timerEvent.Battle3TimeLeft = Seconds16(startTime3 - now);
    timerEvent.TourTimeLeft = Seconds16(startTime4 - now);
    if (auto* server = App::Server()) server->Send(connection, timerEvent);
}

// Null when no join is recorded for this very connection. The result points into the map and holds
// until that entry is erased.
const double* Matchmaker::JoinedTime(const Net::ConnectionPtr& connection) const {
    auto found = joinedTime.find(connection.get());
    // Read once per queued player a frame: compared by owner, without
    // taking a reference or reading the count.
    if (found == joinedTime.end() || !connection) return nullptr;
    // The same owner as a live connection is alive itself.
    const auto& joined = found->second.connection;
    // The key is a bare address, which a new connection may reuse after the old one is freed.
    // Comparing owners tells the two apart, so a newcomer does not inherit a stranger's wait.
    if (joined.owner_before(connection) || connection.owner_before(joined)) return nullptr;
    return &found->second.time;
}

// Forgets the join times of connections that are destroyed or disconnected; the queues themselves
// are not touched here.
void Matchmaker::DropClosed() {
    std::erase_if(joinedTime, [](const auto& entry) {
        auto connection = entry.second.connection.lock();
        return !connection || !connection->IsConnected();
    });
}

void Matchmaker::SendTimerToPlayersNew() {
    auto* server = App::Server();
    if (!server) return;
    const double now = Now();
    // Thousands wait every frame: the server takes each list in one call.
    MatchmakerEasyTimerEvent event;
    // One event object serves all recipients: the callback rewrites tmLeft for the i-th
    // connection, and one without a recorded join gets 0. Open and waiting queues of a kind send
    // the same battleType, so this event does not tell them apart.
    auto send = [&](const Queue& queue, std::int16_t kind) {
        event.battleType = kind;
        event.addID = 0;
        server->SendAll(queue, event, [&](std::size_t i) {
            const double* joined = JoinedTime(queue[i]);
            event.tmLeft = joined ? static_cast<float>(now - *joined) : 0.0f;
        });
    };
    send(scrimmageQueue, 0);
    send(wait_scrimmageQueue, 0);
    send(quickBattleQueue, 1);
    send(wait_quickBattleQueue, 1);
    send(battle3Queue, 2);
    send(wait_battle3Queue, 2);
    send(tourQueue, 4);
    send(wait_tourQueue, 4);
    for (const auto& level : lBoss) {
        if (auto found = startBossesQueue.find(level->ID); found != startBossesQueue.end()) send(found->second, 3);
        if (auto found = wait_startBossesQueue.find(level->ID); found != wait_startBossesQueue.end())
            send(found->second, 3);
    }
}

}  // namespace Managers

// Tick ignores the frame time passed here and compares its starts with the engine clock instead.
void Server::MatchmakerTick::OnUpdate() {
    if (manager) manager->Tick(Engine::Instance().DeltaTime());
}

// One command serves both directions: Invert set leaves the queues, otherwise the sender joins.
void ToBattleCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* matchmaker = App::Manager<Managers::Matchmaker>();
    if (!matchmaker) return;
    if (Invert)
        matchmaker->RemoveFromQueue(sender);
    else
        matchmaker->JoinToQueue(sender, BattleType, bossID);
}

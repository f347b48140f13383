/*
 * Counts down the server's periodic work from the frame time and keeps its clock in step with the
 * back end. A due character check sends a request, and the answer comes back later through a
 * callback. That answer sets the clock offset, the glory timer and item amounts, may reset wins,
 * and then tells players the timer. Init has to run before the first Tick, or both delays count as
 * already over.
 */
#include "core/scheduler.h"

#include "core/app.h"
#include "core/messages/session_notices.h"
#include "core/players.h"
#include "core/server.h"
#include "core/tools.h"
#include "economy/properties.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"

#include <cmath>

namespace Managers {

namespace {

std::int32_t UtcSeconds() { return static_cast<std::int32_t>(std::floor(WallClock::UtcNow())); }

}  // namespace

void Scheduler::Init() {
    CharacterLeft = CharacterDelay;
    LevelUpLeft = LevelUpDelay;
}

// A counter restarts from its full delay, not from the overshoot, and runs its work at most once a
// tick. With 0.3 left, a delta of 0.5 gives -0.2: the check runs and the counter goes back to
// 10.0.
void Scheduler::Tick(double delta) {
    CharacterLeft -= delta;
    LevelUpLeft -= delta;
    if (CharacterLeft <= 0) {
        CharacterHandler();
        CharacterLeft = CharacterDelay;
    }
    if (LevelUpLeft <= 0) {
        LevelUpHandler();
        LevelUpLeft = LevelUpDelay;
    }
    // Init does not load this counter, so it starts at 0 and the first tick already runs the kept
    // writes.
    keptWritesLeft_ -= delta;
    if (keptWritesLeft_ <= 0) {
        keptWritesLeft_ = KeptWritesDelay;
        if (auto* db = App::Manager<Database>()) db->RunKeptWrites();
    }
}

// The delta is 0 until an answer brings a time, so the local clock counts until then. With a back
// end time of 1000 at local 990 the delta is 10, and local 995 then reads as 1005.
std::int32_t Scheduler::GetTime() const { return UtcSeconds() + ServerTimeDelta; }

void Scheduler::GloryTimer(double value) {
    Log::Info("GLORY set val {}", value);
    _GloryTimer = value;
}

// The callback looks the manager up again instead of capturing this, since the scheduler may be
// gone when the answer arrives.
void Scheduler::CharacterHandler() {
    if (!Tools::IsHeadless()) return;
    Models::CharacterDelta empty;
    App::Request<Models::CharacterDelta>("characters/check/", &empty, [](Models::CharacterDelta delta) {
        if (auto* self = App::Manager<Scheduler>()) self->ResponceHandler(delta);
    });
}

void Scheduler::ResponceHandler(const Models::CharacterDelta& responce) {
    // An answer without a time keeps the clock it had.
    if (responce.ServerTime > 0) ServerTimeDelta = responce.ServerTime - UtcSeconds();
    Log::Info("GLORY 1 {}", responce.BonusGloryTimer);
    Log::Info("GLORY 2 {}", responce.ServerTime);
    // Without a bonus time (or a time to count from) the difference would be
    // minus the epoch seconds: the timer keeps its start value instead.
    const bool bonusSet = responce.BonusGloryTimer > 0 && responce.ServerTime > 0;
    // Both times come from the back end, so an error in the local clock does not enter the
    // difference: 5000 against 4400 gives 600 seconds, and a bonus time already past gives a
    // negative value.
    GloryTimer(bonusSet ? static_cast<double>(responce.BonusGloryTimer) - static_cast<double>(responce.ServerTime)
                        : 0.0);
    Log::Info("----- {}", GloryTimer());
    MinClientVersion = responce.MinClientVersion;
    Log::Info("---- check");

    auto* inventories = App::Manager<Properties>();
    // Amounts are absolute: a held 3 and an answered 5 make 5, not 8. Items without a character,
    // or whose character has no holder here, are passed over. Subscribers hear of a change after
    // the list has it.
    for (const auto& item : responce.Items) {
        if (!item) continue;
        Log::Info("---- iter item {}", item->ID);
        if (!item->Character) continue;
        auto holder = inventories ? inventories->GetHolderByCharacter(*item->Character) : nullptr;
        Log::Info("---- try to find holder {} - {}", item->Account, *item->Character);
        if (!holder) continue;
        Log::Info("---- founded");
        auto changed = [&holder](const std::shared_ptr<Models::Property>& one) {
            if (holder->OnChangeItem.HasSubscribers()) holder->OnChangeItem.Invoke(one);
        };
        auto& items = holder->properties;
        std::shared_ptr<Models::Property> same;
        for (const auto& held : items) {
            if (held && held->ID == item->ID) {
                same = held;
                break;
            }
        }
        if (same) {
            Log::Info("---- added");
            same->Amount = item->Amount;
            changed(same);
        } else {
            Log::Info("---- created");
            items.push_back(item);
            changed(item);
        }
    }

    auto* players = App::Manager<Players>();
    if (!players) return;
    auto* statistics = App::Manager<Statistics>();
    // Only the value 1 resets. The attribute is cleared even without a statistics manager.
    if (responce.ResetWins == 1) {
        for (const auto& player : players->All()) {
            auto character = player->Account ? player->Account->CurrentCharacter() : nullptr;
            if (!character) continue;
            Log::Info("WINS reset {}", character->Name);
            if (statistics) statistics->SetStatistic(player->Account->ID, character->ID, "victories", 0);
            character->Set(::Definitions::AttributeCode::WinsToday, 0);
        }
    }
    auto* server = App::Server();
    for (const auto& player : players->All()) {
        auto character = player->Account ? player->Account->CurrentCharacter() : nullptr;
        if (!character) continue;
        Log::Info("SEND TTL 1 {}", GloryTimer());
        ReceiveTimerGloryEvent glory;
        glory.timeNext = GloryTimer();
        if (server) server->Send(player->Connection, glory);
    }
}

void Scheduler::WriteLevelStayTime() {
    auto* players = App::Manager<Players>();
    auto* statistics = App::Manager<Statistics>();
    if (!players || !statistics) return;
    for (const auto& player : players->All()) {
        auto character = player->Account ? player->Account->CurrentCharacter() : nullptr;
        if (!character) continue;
        auto model = character->GetModel();
        // Whole minutes are stored, the rest cut off: 150 seconds give 2.5 and are written as 2.
        double minutes = (WallClock::LocalNow() - model->LastLevelUp.ToUnixSeconds()) / 60.0;
        statistics->SetStatistic(player->Account->ID, character->ID, "levelStayTime", static_cast<int>(minutes));
    }
}

Sys::DateTime Scheduler::UnixTimeStampToDateTime(double unixTimeStamp) {
    // The local offset is added first because the result is marked as local time: a stamp of 0
    // with an offset of 3600 is passed on as 3600.
    return Sys::DateTime::FromUnixSeconds(unixTimeStamp + static_cast<double>(WallClock::LocalOffsetSeconds()),
                                          Sys::DateTimeKind::Local);
}

}  // namespace Managers

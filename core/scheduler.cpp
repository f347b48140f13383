#include "core/scheduler.h"

#include "core/app.h"
#include "core/messages/session_notices.h"
#include "core/players.h"
#include "core/server.h"
#include "core/session_hooks.h"
#include "core/tools.h"
#include "platform/json/json.h"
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
}

std::int32_t Scheduler::GetTime() const { return UtcSeconds() + ServerTimeDelta; }

void Scheduler::GloryTimer(double value) {
    Log::Info("GLORY set val {}", value);
    _GloryTimer = value;
}

void Scheduler::CharacterHandler() {
    if (!Tools::IsHeadless()) return;
    auto& hooks = Sessions::SessionHooks();
    if (!hooks.WebRequest) return;
    Models::CharacterDelta empty;
    Json::WriteOptions options;
    hooks.WebRequest("characters/check/", Json::Write(empty, options), [](const Json::Value& answer) {
        Models::CharacterDelta delta;
        Json::BindError error;
        if (!Json::Bind(answer, delta, &error)) {
            Log::Error("Server check answer does not fit: {}", error.ToString());
            return;
        }
        if (auto* self = App::Manager<Scheduler>()) self->ResponceHandler(delta);
    });
}

void Scheduler::ResponceHandler(const Models::CharacterDelta& responce) {
    ServerTimeDelta = responce.ServerTime - UtcSeconds();
    Log::Info("GLORY 1 {}", responce.BonusGloryTimer);
    Log::Info("GLORY 2 {}", responce.ServerTime);
    GloryTimer(static_cast<double>(responce.BonusGloryTimer) - static_cast<double>(responce.ServerTime));
    Log::Info("----- {}", GloryTimer());
    MinClientVersion = responce.MinClientVersion;
    Log::Info("---- check");

    auto& hooks = Sessions::SessionHooks();
    for (const auto& item : responce.Items) {
        if (!item) continue;
        Log::Info("---- iter item {}", item->ID);
        if (!item->Character) continue;
        Sessions::ItemHolder* holder = hooks.GetHolderByCharacter ? hooks.GetHolderByCharacter(*item->Character)
                                                                  : nullptr;
        Log::Info("---- try to find holder {} - {}", item->Account, *item->Character);
        if (!holder) continue;
        Log::Info("---- founded");
        auto& items = holder->Items();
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
            holder->ChangeItem(same);
        } else {
            Log::Info("---- created");
            items.push_back(item);
            holder->ChangeItem(item);
        }
    }

    auto* players = App::Manager<Players>();
    if (!players) return;
    if (responce.ResetWins == 1) {
        for (const auto& player : players->All()) {
            auto character = player->Account ? player->Account->CurrentCharacter() : nullptr;
            if (!character) continue;
            Log::Info("WINS reset {}", character->Name);
            if (hooks.SetStatistic) hooks.SetStatistic(player->Account->ID, character->ID, "victories", 0);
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
    auto& hooks = Sessions::SessionHooks();
    if (!players || !hooks.SetStatistic) return;
    for (const auto& player : players->All()) {
        auto character = player->Account ? player->Account->CurrentCharacter() : nullptr;
        if (!character) continue;
        auto model = character->GetModel();
        double minutes = (WallClock::LocalNow() - model->LastLevelUp.ToUnixSeconds()) / 60.0;
        hooks.SetStatistic(player->Account->ID, character->ID, "levelStayTime", static_cast<int>(minutes));
    }
}

Sys::DateTime Scheduler::UnixTimeStampToDateTime(double unixTimeStamp) {
    return Sys::DateTime::FromUnixSeconds(unixTimeStamp + static_cast<double>(WallClock::LocalOffsetSeconds()),
                                          Sys::DateTimeKind::Local);
}

}  // namespace Managers

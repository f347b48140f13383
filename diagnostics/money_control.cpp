/*
 * Compares the lobby's three balances with the last seen ones each frame and reports differences
 * to analytics. UpdateMessage stores the latest command and its integer fields as the cause, and
 * Track attaches that cause to each change it finds, then clears it.
 */
#include "diagnostics/money_control.h"

#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/messages/message.h"
#include "diagnostics/analytics_controller.h"
#include "diagnostics/location_controller.h"

#include <cstdint>

namespace {

void IntFields(const Reflect::ClassInfo& cls, const void* object, std::string& out) {
    for (const auto& field : cls.fields) {
        // The kind check also makes the cast to int32 below valid.
        if (field.access != Reflect::Access::Public || field.constant || field.Type().kind != Reflect::Kind::Int32)
            continue;
        out += '|';
        out += field.name;
        out += ':';
        out += std::to_string(*static_cast<const std::int32_t*>(field.Get(object)));
    }
    // Base class fields follow the derived ones; toBase adjusts the pointer to the base part
    // before its fields are read.
    if (const auto* base = cls.Base()) IntFields(*base, cls.toBase(const_cast<void*>(object)), out);
}

}  // namespace

void MoneyControl::Awake() { instance = this; }

void MoneyControl::OnDestroy() {
    // A tracker destroyed after another has taken over must not clear the newer pointer.
    if (instance == this) instance = nullptr;
}

void MoneyControl::Update() {
    if (const auto* lobby = App::Manager<Managers::Lobby>()) Track(lobby->Gold, lobby->Crystal, lobby->runes);
}

void MoneyControl::Track(std::int32_t newGold, std::int32_t newCrystal, std::int32_t newRune) {
    // The first balance becomes the baseline, so loading it is not reported as a change.
    if (gold == -1) gold = newGold;
    if (crystal == -1) crystal = newCrystal;
    if (rune == -1) rune = newRune;
    bool changed = false;
    auto step = [&](std::int32_t& seen, std::int32_t now, const char* event) {
        if (now == seen) return;
        // Selecting a character loads its balances: no change of its own.
        if (firstCommand != "SelectCharCommand") {
            const std::string location = LocationController::instance ? LocationController::instance->GetCurrent()
                                                                      : std::string();
            // A fall from 100 to 70 is reported as -30. A command X with an integer field id of 5
            // gives the cause "X|id:5".
            AnalyticsController::CurrencyChange(event, firstCommand + GetPars(), location,
                                                static_cast<std::int32_t>(static_cast<std::int64_t>(now) - seen));
        }
        seen = now;
        changed = true;
    };
    step(gold, newGold, "Gold Change");
    step(crystal, newCrystal, "Hard Change");
    step(rune, newRune, "BloodCrystal Change");
    // Cleared only after all three steps, so gold and crystals changing in one frame share the
    // same cause.
    if (changed) ClearCause();
}

void MoneyControl::ClearCause() {
    firstCommand.clear();
    lastEvent.clear();
    firstPars.clear();
}

void MoneyControl::UpdateMessage(const std::string& com, const ICommand& mess) {
    if (com.find("Pong") != std::string::npos || com.find("Ping") != std::string::npos) return;
    firstCommand = com;
    firstPars.clear();
    const auto& cls = mess.GetClass();
    if (const void* self = cls.fromObject(const_cast<ICommand*>(&mess))) IntFields(cls, self, firstPars);
}

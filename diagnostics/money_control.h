#pragma once
// The client's currency tracker: every frame it compares the lobby's gold,
// crystals and blood crystals with the last seen ones and reports each
// change with its cause, the last command sent since the previous change.

#include "platform/scene/component.h"

#include <cstdint>
#include <string>

class ICommand;

class MoneyControl : public Scene::Component {
public:
    // The one tracker; none until the client's scene makes it.
    static inline MoneyControl* instance = nullptr;

    // The last seen balances; -1 until first seen.
    std::int32_t gold = -1;
    std::int32_t crystal = -1;
    std::int32_t rune = -1;
    std::string firstCommand;
    std::string lastEvent;

    void Awake() override;
    void OnDestroy() override;
    // Reads the lobby's balances, when there is a lobby.
    void Update() override;
    // One frame with these balances.
    void Track(std::int32_t newGold, std::int32_t newCrystal, std::int32_t newRune);

    // Liveness commands ("Ping", "Pong") are no cause and are ignored.
    void UpdateMessage(const std::string& com, const ICommand& mess);
    // The cause's 32-bit integer fields as "|name:value", in the order the
    // traffic log walks a field list; empty without a cause.
    std::string GetPars() const { return firstPars; }
    // Forgets the cause (a location switch or a reported change).
    void ClearCause();

private:
    // A copy of what GetPars needs: the commands sent are often temporaries.
    std::string firstPars;
};

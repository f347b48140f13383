#pragma once
// The three leaderboards the web back end keeps: the server reports values
// to them and waits at start-up until the back end has warmed them.

#include "core/manager.h"

#include <cstdint>

namespace Managers {

enum class RatingType : std::int32_t { Wins = 0, Strength = 1, Rank = 2 };

class Ratings : public IManager {
public:
    bool Warmed = false;

    void Init() override { Warm(); }
    void Uninit() override {}
    bool Ready() override { return Warmed; }

    void Warm();
    // Posts the value; nothing waits for the answer.
    void Set(int characterId, RatingType type, int value);

    REFLECT(Ratings, "Managers.Ratings", FIELD(Warmed))
};

}  // namespace Managers

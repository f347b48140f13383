#pragma once
// The "ratings/get/" answer as the client reads it: one board entry per
// place of the three boards and the seconds left of their periods. The
// ratings window, the arena window, the character card and the rating
// change window share it.

#include "persistence/models/economy_answers.h"
#include "platform/reflect/reflect.h"
#include "platform/reflect/sys_types.h"

#include <cstdint>
#include <string>

namespace Windows {

class Score {
public:
    std::int32_t ID = 0;  // character ID
    std::string Name;
    std::int32_t Value = 0;
    std::int32_t Delta = 0;

    REFLECT(Score, "Windows.Score", FIELD(ID), FIELD(Name), FIELD(Value), FIELD(Delta))
};

using RatingsHolder = Managers::RatingGetResponse<Score>;

// The rows a table shows: the top ten when the player's place is below 11,
// otherwise the top nine and the player's own entry, ordered by place. A
// table without the player is left as it came.
void CutRatings(Sys::Dictionary<int, Score>& table, int character);
void CutRatings(RatingsHolder& data, int character);

}  // namespace Windows

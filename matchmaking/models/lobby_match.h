#pragma once
// One best-of-three duel lobby. It travels whole inside JoinLobbyEvent, so
// the order of its field list is part of the wire form. Only what the
// session code reads so far.

#include "battle/models/flag.h"
#include "platform/reflect/reflect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Models {

class Character;

class LobbyMatch {
public:
    std::vector<std::shared_ptr<Character>> chars;  // one per place, place 0 first
    std::vector<Flag> bots;                         // true where a bot holds the place
    // One decimal digit per game played: 1 the first place won it, 2 it lost.
    std::int32_t reso = 0;
    std::int32_t round = 0;  // games played
    float timeLeft = 100;    // seconds left in the running choice phase
    bool vizov = false;      // a challenge
    // Server only: the frame-clock time of the last recorded round.
    double lasUpdate = -1e9;

    REFLECT(LobbyMatch, "Models.LobbyMatch", FIELD(chars), FIELD(bots), FIELD(reso), FIELD(round), FIELD(timeLeft))
};

}  // namespace Models

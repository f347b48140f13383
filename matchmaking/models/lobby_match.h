#pragma once
// One best-of-three duel lobby. It travels whole inside JoinLobbyEvent, so
// the order of its field list is part of the wire form. Index 0 of every
// list is the left participant, index 1 the right one.

#include "battle/models/flag.h"
#include "economy/models/property.h"
#include "platform/random/random.h"
#include "platform/reflect/reflect.h"
#include "platform/reflect/sys_types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Models {

class Character;

class LobbyMatch {
public:
    std::vector<std::shared_ptr<Character>> chars;  // with their Skills
    std::vector<std::int32_t> teams;
    std::vector<Flag> bots;    // true where a bot holds the place
    std::vector<Flag> readys;  // the current choice phase's ready marks
    // Round r adds 1 x 10^r when the left side won it, 2 x 10^r otherwise.
    std::int32_t reso = 0;
    std::int32_t round = 0;  // rounds played
    // Per participant, the items that lie in a battle slot.
    Sys::Array<std::vector<Property>> charItems;
    float lasUpdate = 0;  // frame clock of the last accepted round result
    // Positive only while a choice phase runs; -1 once everybody was ready.
    float timeLeft = 100;
    bool vizov = false;  // opened by an accepted challenge
    std::vector<std::int32_t> rightEffects;
    std::vector<std::int32_t> leftEffects;
    // Not on the wire: the lobby's number since start and the source of its
    // draws, seeded anew for each round so a duel replays from the seed.
    std::int32_t serial = 0;
    ::Random draws;

    REFLECT(LobbyMatch, "Models.LobbyMatch", FIELD(chars), FIELD(teams), FIELD(bots), FIELD(readys), FIELD(reso),
            FIELD(round), FIELD(charItems), FIELD(lasUpdate), FIELD(timeLeft), FIELD(vizov), FIELD(rightEffects),
            FIELD(leftEffects))
};

}  // namespace Models

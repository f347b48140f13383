#pragma once
// One running eight-player bracket. It travels whole inside JoinTourEvent
// and CreateTournamentEvent, so the order of its field list is part of the
// wire form; the connections stay on the server. An entrant's index is its
// place in `chars`, and addresses every per-entrant list.

#include "battle/models/flag.h"
#include "platform/net/connection_fwd.h"
#include "platform/random/random.h"
#include "platform/reflect/reflect.h"
#include "platform/reflect/sys_types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Models {

class Character;
class Property;
class UnoResult;

class TournamentMatch {
public:
    std::vector<Net::ConnectionPtr> conns;          // per entrant; none for a bot or a human who left
    std::vector<std::shared_ptr<Character>> chars;  // per entrant
    std::vector<std::int32_t> teams;                // not used
    std::vector<Flag> bots;                         // played by a bot
    std::vector<Flag> readys;                       // not used
    std::int32_t round = 0;                         // 0 quarter-final, 1 semi-final, 2 final
    // Per entrant, its items in a battle slot.
    Sys::Array<std::vector<std::shared_ptr<Property>>> charItems;
    float lasUpdate = 0;
    float timeLeft = 100;
    bool vizov = false;
    // Per entrant, the room effects chosen so far, in round order.
    Sys::Array<std::vector<std::int32_t>> effects;
    std::vector<std::shared_ptr<UnoResult>> resos;  // every match of every round, in order of creation
    std::vector<std::int32_t> bmMark;               // per entrant, the strength mark 0 to 3
    float tuu = 0;                                  // the choice countdown of the round
    // Not on the wire: the tournament's number since start and the source of
    // its seats and drawn effects, seeded anew for each round so a bracket
    // replays from the seed.
    std::int32_t serial = 0;
    ::Random draws;

    // The entrant's index, or -1.
    int IndexOf(int characterId) const;

    REFLECT(TournamentMatch, "Models.TournamentMatch", FIELD(chars), FIELD(teams), FIELD(bots), FIELD(readys),
            FIELD(round), FIELD(charItems), FIELD(lasUpdate), FIELD(timeLeft), FIELD(vizov), FIELD(effects),
            FIELD(resos), FIELD(bmMark), FIELD(tuu))
};

}  // namespace Models

#pragma once
// One running eight-player bracket. It travels whole inside
// CreateTournamentEvent, so the order of its field list is part of the wire
// form; the connections stay on the server. Only what the session code
// reads so far.

#include "battle/models/flag.h"
#include "platform/net/connection_fwd.h"
#include "platform/reflect/reflect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Models {

class Character;

class TournamentMatch {
public:
    std::vector<Net::ConnectionPtr> conns;          // per seat; empty where no human is attached
    std::vector<std::shared_ptr<Character>> chars;  // per seat
    std::vector<Flag> bots;
    std::int32_t round = 0;            // 0 quarter-final, 1 semi-final, 2 final
    std::vector<std::int32_t> bmMark;  // per seat, the bracket mark 0 to 3
    float tuu = 0;                     // seconds to the bracket's next step

    REFLECT(TournamentMatch, "Models.TournamentMatch", FIELD(chars), FIELD(bots), FIELD(round), FIELD(bmMark),
            FIELD(tuu))
};

}  // namespace Models

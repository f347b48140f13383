#pragma once
// The parties of characters that play together. Forming, inviting and
// leaving a party are not built yet.

#include "core/manager.h"

#include "platform/net/connection_fwd.h"

#include <string>
#include <vector>

namespace Managers {

class Parties : public IManager {
public:
    static inline const std::string glyphs = "abcdefghijklmnopqrstuvwxyz0123456789";

    void Init() override {}
    void Uninit() override {}
    bool Ready() override { return true; }

    // Drops invitations left unaccepted; with no parties yet, nothing to do.
    void Tick() {}

    // A length from minCharAmount up to but excluding maxCharAmount (exactly
    // minCharAmount when both are equal), each character drawn from glyphs.
    static std::string GetRandomString(int minCharAmount, int maxCharAmount);

    // One connection per signed-in member of the character's party, the
    // character included. Pending the parties: the character's own
    // connection alone, when its player is signed in.
    std::vector<Net::ConnectionPtr> GetPartyConnections(int characterId) const;

    REFLECT(Parties, "Managers.Parties")
};

}  // namespace Managers

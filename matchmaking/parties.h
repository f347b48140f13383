#pragma once
// The parties of characters that play together: every character that has
// been looked at is in exactly one party, alone or with others. Kept in
// memory only.

#include "core/manager.h"

#include "platform/net/connection_fwd.h"
#include "platform/reflect/reflect.h"

#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace Models {
class Character;

// One member of a party.
class PartyChar {
public:
    std::shared_ptr<Character> charo;  // as taken when the member entered
    // 0 invited, 1 member without a vote, otherwise the voted battle mode.
    std::int16_t state = 1;

    REFLECT(PartyChar, "Models.PartyChar", FIELD(charo), FIELD(state))
};
}  // namespace Models

namespace Managers {

class Parties : public IManager {
public:
    using Member = std::shared_ptr<Models::PartyChar>;
    using Party = std::vector<Member>;
    using PartyPtr = std::shared_ptr<Party>;

    static inline const std::string glyphs = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Seconds a pending invitation waits; wall-clock seconds between two
    // invitations of one pair.
    static constexpr float InviteExpiry = 15;
    static constexpr double InviteCooldown = 10;

    void Init() override {}
    void Uninit() override;
    bool Ready() override { return true; }

    // Expires pending invitations, once per party, and drops party records
    // nobody is mapped to.
    void Tick();

    // A length from minCharAmount up to but excluding maxCharAmount (exactly
    // minCharAmount when both are equal), each character drawn from glyphs.
    static std::string GetRandomString(int minCharAmount, int maxCharAmount);
    // The Cantor pairing of (one, two), wrapping as 32-bit arithmetic does.
    static std::int32_t GetHash(std::int32_t one, std::int32_t two);

    // One connection per signed-in member of the character's party, in
    // member order.
    std::vector<Net::ConnectionPtr> GetPartyConnections(int who);

    // The character's party (members shared with the stored list), created
    // as a party of one when missing; offline members are pruned.
    Party GetMyParty(int charID);
    // The stored list itself, for those that must see later changes.
    PartyPtr GetMyPartyList(int charID);
    std::string GetPartyIndex(int who);
    // The integer average of the members' strength coefficients; 0 for none.
    int GetPartyAverage(int charID);

    // Nothing happens when the party of `who` is full.
    void InviteToParty(int who, int whom);
    void AcceptParty(int who);
    void DeclineParty(int who);
    void KickFromParty(int who);
    void CancelSearch(int who);
    // -1 when the vote completed the party and the battle started; 1 when
    // it withdrew the member's vote; otherwise state.
    std::int16_t AcceptBattleParty(int who, std::int16_t state);
    // 0 may invite, 1 too soon, 2 already in a party, 3 busy (subreason: 1
    // battle, 2 PvE run, 5 boss queue, 6 duel lobby or tournament, 7 PvP
    // queue), 4 party step of the tutorial not done.
    std::int16_t CanInvite(int who, int whom, int& subreason);

    // Members a party may hold, pending ones included: the game data's
    // "max_party_size", or the largest side of a battle when it has none.
    static int MaxPartySize();
    // Whether the character's party holds MaxPartySize members already.
    bool IsFull(int charID);

    // Whether the character has a party of two or more members.
    bool InBigParty(int charID) const;
    // Whether `who` invited `whom` less than InviteCooldown ago.
    bool InvitedRecently(int who, int whom) const;

    std::map<std::string, PartyPtr> parties;
    std::map<int, std::string> playerMapParties;  // character ID -> party ID
    std::map<std::int32_t, double> inviteTimes;   // pair key -> wall-clock seconds
    std::map<std::string, double> partTimes;      // party ID -> frame clock first seen pending, -1 none

    REFLECT(Parties, "Managers.Parties")

private:
    PartyPtr Find(int charID) const;

    // Parties a mapping left since the last tick.
    std::set<std::string> left_;
};

}  // namespace Managers

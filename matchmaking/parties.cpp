#include "matchmaking/parties.h"

#include "core/app.h"
#include "core/models/character.h"
#include "core/players.h"
#include "platform/random/random.h"

namespace Managers {

std::string Parties::GetRandomString(int minCharAmount, int maxCharAmount) {
    auto& random = Random::Shared();
    int length = maxCharAmount > minCharAmount ? random.Range(minCharAmount, maxCharAmount) : minCharAmount;
    std::string text;
    for (int i = 0; i < length; ++i)
        text += glyphs[static_cast<std::size_t>(random.Range(0, static_cast<int>(glyphs.size())))];
    return text;
}

std::vector<Net::ConnectionPtr> Parties::GetPartyConnections(int characterId) const {
    std::vector<Net::ConnectionPtr> connections;
    auto* players = App::Manager<Managers::Players>();
    if (!players) return connections;
    if (auto connection = players->GetConnectionByCharID(characterId)) connections.push_back(std::move(connection));
    return connections;
}

std::vector<std::shared_ptr<Models::PartyChar>> Parties::GetMyParty(int charID) {
    auto member = std::make_shared<Models::PartyChar>();
    member->charID = charID;
    return {member};
}

std::string Parties::GetPartyIndex(int who) {
    GetMyParty(who);
    return std::to_string(who);
}

int Parties::GetPartyAverage(int charID) {
    const auto party = GetMyParty(charID);
    if (party.empty()) return 0;
    auto* players = App::Manager<Players>();
    long long sum = 0;
    for (const auto& member : party) {
        if (!member) continue;
        if (!member->charo && players) member->charo = players->GetCharacter(member->charID);
        if (member->charo) sum += member->charo->StrengthCoefficient;
    }
    return static_cast<int>(sum / static_cast<long long>(party.size()));
}

}  // namespace Managers

#include "matchmaking/parties.h"

#include "core/app.h"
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

}  // namespace Managers

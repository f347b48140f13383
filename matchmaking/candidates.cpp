#include "matchmaking/candidates.h"

#include "battle/battles.h"
#include "battle/entities/proxy.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/entities/player.h"
#include "core/players.h"
#include "matchmaking/parties.h"
#include "platform/log/log.h"
#include "pve/pve.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <unordered_set>

namespace Candidates {

namespace {

std::shared_ptr<Entites::Character> Current(const std::shared_ptr<Entites::Account>& account) {
    return account ? account->CurrentCharacter() : nullptr;
}

std::string Lower(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::vector<std::shared_ptr<Entites::Character>> Search(int sender, int pwr, const std::string& pref, bool logBusy) {
    std::vector<std::shared_ptr<Entites::Character>> found;
    auto* players = App::Manager<Managers::Players>();
    auto* parties = App::Manager<Managers::Parties>();
    if (!players) return found;
    std::unordered_set<int> excluded{sender};
    if (parties)
        for (const auto& member : parties->GetMyParty(sender))
            if (member && member->charo) excluded.insert(member->charo->ID);
    const bool byName = pref.size() > 2;
    if (!byName) {
        if (auto* pve = App::Manager<Managers::PvE>())
            for (const auto& level : pve->levels)
                if (auto owner = level ? Current(level->Owner) : nullptr) {
                    if (logBusy) Log::Info("BATTLERES: {}", owner->ID);
                    excluded.insert(owner->ID);
                }
        // Members of parties of two or more, walked once rather than looked
        // up per candidate.
        if (parties)
            for (const auto& [id, party] : parties->parties) {
                if (!party || party->size() < 2) continue;
                for (const auto& member : *party) {
                    if (!member || !member->charo) continue;
                    auto mapped = parties->playerMapParties.find(member->charo->ID);
                    if (mapped != parties->playerMapParties.end() && mapped->second == id)
                        excluded.insert(member->charo->ID);
                }
            }
        if (auto* battles = App::Manager<Managers::Battles>())
            for (const auto& proxy : battles->Proxies)
                if (auto character = proxy ? Current(proxy->Account) : nullptr) excluded.insert(character->ID);
    }
    using Code = Definitions::AttributeCode;
    // The distance is read once per candidate, not per comparison.
    std::vector<std::pair<int, std::shared_ptr<Entites::Character>>> keyed;
    keyed.reserve(players->players.size());
    for (const auto& player : players->players) {
        auto character = player ? Current(player->Account) : nullptr;
        if (!character || excluded.contains(character->ID)) continue;
        if (byName && Lower(character->Name).find(pref) == std::string::npos) continue;
        const int distance = std::abs(character->Attribute(Code::Power, true) - pwr);
        keyed.emplace_back(distance, std::move(character));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    found.reserve(keyed.size());
    for (auto& [distance, character] : keyed) found.push_back(std::move(character));
    return found;
}

}  // namespace Candidates

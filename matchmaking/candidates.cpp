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
        if (auto* battles = App::Manager<Managers::Battles>())
            for (const auto& proxy : battles->Proxies)
                if (auto character = proxy ? Current(proxy->Account) : nullptr) excluded.insert(character->ID);
    }
    for (const auto& player : players->players) {
        auto character = player ? Current(player->Account) : nullptr;
        if (!character || excluded.contains(character->ID)) continue;
        if (byName ? Lower(character->Name).find(pref) == std::string::npos
                   : parties && parties->InBigParty(character->ID))
            continue;
        found.push_back(std::move(character));
    }
    using Code = Definitions::AttributeCode;
    std::stable_sort(found.begin(), found.end(), [pwr](const auto& a, const auto& b) {
        return std::abs(a->Attribute(Code::Power, true) - pwr) < std::abs(b->Attribute(Code::Power, true) - pwr);
    });
    return found;
}

}  // namespace Candidates

/*
 * Gathers the character IDs to leave out, then walks the online players once and sorts those that
 * remain by distance in power. The exclusion set is complete before the walk starts, so each
 * player costs one lookup. The walk fills three lists in step, and the sort touches only the
 * packed keys, which then lead back to the characters and their account IDs. Managers other than
 * the player list are optional, and a missing one just excludes nobody.
 */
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

#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unordered_set>

namespace Candidates {

namespace {

// Null both for no account and for an account with no character chosen; callers skip either.
std::shared_ptr<Entites::Character> Current(const std::shared_ptr<Entites::Account>& account) {
    return account ? account->CurrentCharacter() : nullptr;
}

// Full Unicode case folding, so that names in any script match whatever
// their capitals.
std::string Folded(const std::string& text) {
    // toUTF8String appends, so the text has to start empty.
    std::string out;
    icu::UnicodeString::fromUTF8(text).foldCase().toUTF8String(out);
    return out;
}

}  // namespace

// Account IDs are appended to what the caller's list already holds, so it matches the result by
// index only if it came in empty.
std::vector<std::shared_ptr<Entites::Character>> Search(int sender, int pwr, const std::string& pref, bool logBusy,
                                                        std::vector<int>* accounts) {
    std::vector<std::shared_ptr<Entites::Character>> found;
    auto* players = App::Manager<Managers::Players>();
    auto* parties = App::Manager<Managers::Parties>();
    if (!players) return found;
    std::unordered_set<int> excluded{sender};
    if (parties)
        for (const auto& member : parties->GetMyParty(sender))
            if (member && member->charo) excluded.insert(member->charo->ID);
    // The length is in bytes: "ab" doesn't search by name, "abc" does, and so does a single
    // character of three bytes.
    const bool byName = pref.size() > 2;
    const std::string folded = byName ? Folded(pref) : std::string();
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
                    // A member counts as busy only if the map also points to this party, so an
                    // entry whose character is mapped elsewhere excludes nobody.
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
    // The distance is read once per candidate, and the sort moves plain
    // keys, the distance above the position: ties keep the list's order.
    std::vector<std::shared_ptr<Entites::Character>> online;
    std::vector<int> owners;
    std::vector<std::uint64_t> keyed;
    online.reserve(players->players.size());
    owners.reserve(players->players.size());
    keyed.reserve(players->players.size());
    for (const auto& player : players->players) {
        auto character = player ? Current(player->Account) : nullptr;
        if (!character || excluded.contains(character->ID)) continue;
        if (byName && Folded(character->Name).find(folded) == std::string::npos) continue;
        // Widened before subtracting: power 100 against -2147483648 is 2147483748, too big for an
        // int but not for the 32 bits kept.
        const auto distance = static_cast<std::uint32_t>(
            std::abs(static_cast<std::int64_t>(character->Attribute(Code::Power, true)) - pwr));
        // Distance 5 at position 2 gives 5 * 2^32 + 2. The position is the list's size before the
        // push below, so the key must be made first.
        keyed.push_back(static_cast<std::uint64_t>(distance) << 32 | online.size());
        online.push_back(std::move(character));
        owners.push_back(player->Account->ID);
    }
    std::sort(keyed.begin(), keyed.end());
    found.reserve(keyed.size());
    if (accounts) accounts->reserve(accounts->size() + keyed.size());
    for (const auto key : keyed) {
        const auto position = static_cast<std::size_t>(key & 0xffffffffu);
        // Each position occurs in one key, so every character is moved out just once.
        found.push_back(std::move(online[position]));
        if (accounts) accounts->push_back(owners[position]);
    }
    return found;
}

}  // namespace Candidates

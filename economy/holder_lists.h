#pragma once
// The per-character holder lists of the economy managers: holders are found
// by their owners' account and character IDs.

#include <algorithm>
#include <memory>
#include <vector>

namespace EconomyHolders {

template <class H>
using HolderList = std::vector<std::shared_ptr<H>>;

template <class H>
std::shared_ptr<H> FindHolder(const HolderList<H>& list, int accountId, int characterId) {
    for (const auto& h : list)
        if (h->OwnerAccount == accountId && h->OwnerCharacter == characterId) return h;
    return nullptr;
}

// Takes the holder out of the list; null when it is not there.
template <class H>
std::shared_ptr<H> TakeHolder(HolderList<H>& list, int accountId, int characterId) {
    auto holder = FindHolder(list, accountId, characterId);
    if (holder) list.erase(std::find(list.begin(), list.end(), holder));
    return holder;
}

template <class H>
void RemoveAccountHolders(HolderList<H>& active, HolderList<H>& awaiting, int accountId) {
    for (auto* list : {&active, &awaiting})
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [accountId](const std::shared_ptr<H>& h) { return h->OwnerAccount == accountId; }),
                    list->end());
}

}  // namespace EconomyHolders

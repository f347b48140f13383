#pragma once
// The online characters a player may play with or against: the party
// window's candidate list and the arena's opponent search share it.

#include <memory>
#include <string>
#include <vector>

namespace Entites {
class Character;
}

namespace Candidates {

// Current characters of signed-in players outside the sender's party,
// ordered by |Power - pwr|, closest first. A pref longer than two
// characters keeps the names that contain it once lower-cased; otherwise
// players in PvE runs, battles and parties of two or more are left out
// (logBusy logs each run owner with "BATTLERES: "). With `accounts`, it
// receives each candidate's account ID in the same order.
std::vector<std::shared_ptr<Entites::Character>> Search(int sender, int pwr, const std::string& pref, bool logBusy,
                                                        std::vector<int>* accounts = nullptr);

}  // namespace Candidates

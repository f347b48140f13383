#pragma once
// What a town's tier word decides: the assault price, the text of the
// periodic payout note and of the conquest note. Pure functions of the
// name, so the server's payouts and the client's world map agree.

#include <string>

namespace Towns {

// 0 bronze, 1 silver, 2 gold, 3 diamond: the first of the first three that
// the name holds, unless it holds "diamond"; -1 for none.
int Tier(const std::string& nm);

// Crystals: bronze 25, silver 50, gold 75, diamond 100; no tier word 25.
int GetPrice(const std::string& nm);
// The payout note's text key; "diamond" outranks an earlier word.
std::string GetDictNotify(const std::string& nm);
// The tower panel's title and reward text, in the client's language.
std::string GetDict(const std::string& nm);
std::string GetDictReward(const std::string& nm);
// The conquest note's text key; tested from "diamond" down.
std::string GetTwr(const std::string& nm);

// Stores a system note to the character of that name and sends it to every
// online player whose current character bears the name.
void DeliverNote(const std::string& text, const std::string& receiver);

}  // namespace Towns

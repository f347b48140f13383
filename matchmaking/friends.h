#pragma once
// The friend list keeps nothing in memory: requests and friendships are
// rows that Managers::Database writes.

#include <vector>

namespace Friends {

// Sends a character's friends, each with its compact description and last
// login, to its signed-in players; an offline character costs nothing.
void SendList(int character, const std::vector<int>& ids);

}  // namespace Friends

#pragma once
// The lobby tutorial's control, as far as the statistics answer reaches it.
// Pending: the tutorial steps come with the lobby; it keeps the values.

#include <string>
#include <utility>
#include <vector>

class TutControl {
public:
    static inline std::vector<std::pair<std::string, int>> Received;
    static void DoReceive(const std::vector<std::pair<std::string, int>>& statistics) { Received = statistics; }
};

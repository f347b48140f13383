#pragma once
// The lobby tutorial's control: the hint timers from the web back end, the
// statistics question and its answer. Pending: the pointers and the rule
// table of the lobby town; it keeps the values they read.

#include "platform/routine/task.h"

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Managers {

// One hint timer as the web back end answers it.
struct UnoHelp {
    int id = 0;
    std::string tip;
    int character = 0;
    float left = 0;
    int nextTime = 0;
};
struct HelpResponse {
    std::vector<UnoHelp> data;
};
struct HelpResponseSet {
    UnoHelp data;
};

}  // namespace Managers

class TutControl {
public:
    // Hint name i belongs to pointer i.
    static constexpr std::array<const char*, 9> helpNames = {"charo", "ability", "jetoni", "chests", "daily",
                                                            "shank", "arena",   "lab",    "syntez"};
    // Seconds before each hint may show again; 0 or less: it may.
    static inline std::map<std::string, float> helpTimes;
    static void FillHelpTimes();

    // Reads the character's timers into helpTimes, then asks for the
    // tutorial's statistics when doAsk is set. A failed request or an
    // answer that is not JSON ends it with helpTimes unchanged.
    static Task RequestHelps(bool doAsk);
    // Hides the hint, tells the web back end and reads the timers again.
    static Task ClickClose(std::string helpName);
    static void DoAsk();
    // The lobby town exists. Pending: the tutorial's pointers start here.
    static void DoInit() {}
    // Parses a get_help answer; false when it is not JSON.
    static bool ReadHelps(const std::string& body);

    // The hint last closed, for the pointers that follow it.
    static inline std::string lastClosed;
    static inline std::vector<std::pair<std::string, int>> Received;
    static void DoReceive(const std::vector<std::pair<std::string, int>>& statistics) { Received = statistics; }
};

#pragma once
// The lobby tutorial's control: the building hints from the character's
// possessions and the web back end's hint timers, the tutorial steps from
// the server's statistics, the arena pointer and the shield hint. It sits
// on the UI root, so it lives across scene changes; its state is the
// process's.

#include "platform/event/multicast.h"
#include "platform/routine/task.h"
#include "platform/scene/component.h"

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

class TutControl : public Scene::Component {
public:
    static inline TutControl* instance = nullptr;
    // Hint name i belongs to pointer i.
    static constexpr std::array<const char*, 9> helpNames = {"charo", "ability", "jetoni", "chests", "daily",
                                                            "shank", "arena",   "lab",    "syntez"};
    // The pointer of the shield hint, which has no timer.
    static constexpr std::size_t ShieldPointer = 9;
    // The pointers' texts and clicks are bound once per process.
    static inline bool first = false;
    // Map quests; the world map adds to it. Positive: the "daily" hint may show.
    static inline int mapQuest = 1;
    // Seconds before each hint may show again; 0 or less: it may.
    static inline std::map<std::string, float> helpTimes;
    // The scenes loaded since start, and the last.
    static inline std::vector<std::string> history;
    static inline std::string scene;
    // "G1" (the tutorial stage) and "G2" of the last statistics answer.
    static inline std::pair<std::string, int> st1;
    static inline std::pair<std::string, int> st2;
    // Runes spent, from the last answer; the skill window sets it too.
    static inline int rns_global = 0;
    // Forgets the process's tutorial state, the hooked button with it (a
    // new client run, tests).
    static void ResetStatics();

    TutControl() = default;
    TutControl(const TutControl& other) : Scene::Component(other) {}
    ~TutControl() override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void FillHelpTimes();
    // Reads the character's timers into helpTimes, then asks for the
    // tutorial's statistics when doAsk is set. A failed request or an
    // answer that is not JSON ends it with helpTimes unchanged.
    static Task RequestHelps(bool doAsk);
    // Hides the hint, tells the web back end and reads the timers again.
    static Task ClickClose(std::string helpName);
    static void DoAsk();
    // The lobby town was built: anchors the pointers, and binds them once.
    static void DoInit();
    // Parses a get_help answer; false when it is not JSON.
    static bool ReadHelps(const std::string& body);
    // The statistics answer: the building hint, then the tutorial step.
    static void DoReceive(const std::vector<std::pair<std::string, int>>& stat);
    // Shows the first building hint that is due.
    static void HandleHelp();
    // The arena-window pointer while the character is at stage 5.
    static void CheckArena();
    // The shield hint in the two early battles.
    static void ShieldCheck();
    static void PrefireBosses();

private:
    void SceneLoaded(const std::string& name);
    SubscriptionId loadSubscription_ = 0;
};

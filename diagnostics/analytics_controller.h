#pragma once
// The client's analytics reporter, as far as the core's messages and the
// game data's load use it. Pending: the reporter and its service come with
// the diagnostics.

#include "platform/device/analytics.h"

#include <string>
#include <utility>
#include <vector>

class AnalyticsController {
public:
    // The class name of the last command the client sent.
    static inline std::string lastCommand;
    // The product-analytics user ID and the analytics record's account ID.
    static inline std::string userId;
    static inline std::string accID;
    // The names of the events reported, in order; the service is not built yet.
    static inline std::vector<std::string> Sent;

    // The skill timing waiting to be reported: the skill last chosen and
    // the seconds since; nothing is pending at 0.
    static inline int lastSkill = 0;
    static inline float skillTime = 0.0f;
    // When the skill last chosen was sent (frame clock).
    static inline float lastSkillResp = 0.0f;
    // The skill timings reported, oldest first.
    static inline std::vector<std::pair<int, float>> SentSkills;

    static void SendSkill() {
        SentSkills.emplace_back(lastSkill, skillTime);
        skillTime = 0.0f;
    }
    static void JustSend(const std::string& name) {
        Sent.push_back(name);
        Device::ProductAnalytics::LogEvent(name);
    }
    // Pending: the battle-scene report; counts the loads.
    static inline int BattleLoads = 0;
    static void BattleLoaded() { ++BattleLoads; }
    // Pending: the attribute-increase report; it records nothing yet.
    static void CharacteristicUp(int /*points*/, const std::string& /*attribute*/) {}

    static AnalyticsController instance;
    // The current level ID.
    int llid = 0;
    // The level last started, by name ("G1L1").
    struct GlobalLevel {
        std::string levelName;
    };
    static inline GlobalLevel lastGlobal;
    // Level drops counted since the last battle attempt.
    static inline int dropCnt = 0;
    // The results of the levels reported, oldest first: "win" or "throw".
    static inline std::vector<std::string> LevelResults;
    // The battle attempts reported, by configuration name.
    static inline std::vector<std::string> BattleAttempts;

    // A won level; "throw" instead once the player conceded it.
    static void LevelSuccess();
    static void BattleAttempt(const std::string& name) { BattleAttempts.push_back(name); }
    // The end of a PvE level and its result, oldest first.
    static inline std::vector<bool> PvEFinishes;
    static void BattleStart(bool won) {
        PvEFinishes.push_back(won);
        JustSend("PvE Finish");
    }
    // The boss levels a matched boss round announced, oldest first.
    static inline std::vector<std::string> BossNotes;
    static void BossNote(const std::string& boss) { BossNotes.push_back(boss); }
    // A popup's answer: its message, "yes", "no" or "time", and the power shown.
    struct PopupAnswer {
        std::string message;
        std::string answer;
        std::string power;
    };
    static inline std::vector<PopupAnswer> Popups;
    static void CallPopup(const std::string& message, const std::string& answer, const std::string& power) {
        Popups.push_back({message, answer, power});
    }
    // A story level started: its name, the character's class and the attempt.
    struct Attempt {
        std::string level;
        int characterClass = 0;
        int attempt = 0;
    };
    static inline std::vector<Attempt> Attempts;
    static void LevelAttempt(const std::string& level, int characterClass, int attempt) {
        Attempts.push_back({level, characterClass, attempt});
    }
    static void SetUserId(const std::string& nick) {
        userId = nick;
        Device::ProductAnalytics::SetUserId(nick);
    }
    // The statistics the level-up report asked for; pending: the report itself.
    static inline std::vector<std::pair<std::string, int>> LevelUpStatistics;
    static void SecondUp(const std::vector<std::pair<std::string, int>>& statistics) {
        LevelUpStatistics = statistics;
        JustSend("Level Up");
    }
    // The way a player tried to sign in, and each showing of the sign-in window.
    static inline std::vector<std::string> LoginTries;
    static void UserTryLogin(const std::string& way) { LoginTries.push_back(way); }
    static inline int appOpens = 0;
    static void UserOpenApp() { ++appOpens; }
    static void PlayerLogin(const std::string& login) {
        accID = login;
        JustSend("Login Entered");
    }
    static void CreateCharacter(int /*num*/, const std::string& /*cls*/, int /*tutor*/) {
        JustSend("Create Character");
    }
    // The rooms the battle view moved into, by the PvE widget's name.
    static inline std::vector<std::string> OpenedRooms;
    static void OpenRoom(const std::string& room) { OpenedRooms.push_back(room); }

    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics();
};

inline AnalyticsController AnalyticsController::instance;

inline void AnalyticsController::ResetStatics() {
    Device::ProductAnalytics::Reset();
    Device::SecondAnalytics::Reset();
    lastCommand.clear();
    userId.clear();
    accID.clear();
    Sent.clear();
    lastSkill = 0;
    skillTime = 0.0f;
    lastSkillResp = 0.0f;
    SentSkills.clear();
    BattleLoads = 0;
    instance = AnalyticsController();
    lastGlobal = GlobalLevel();
    dropCnt = 0;
    LevelResults.clear();
    BattleAttempts.clear();
    PvEFinishes.clear();
    BossNotes.clear();
    Popups.clear();
    Attempts.clear();
    LevelUpStatistics.clear();
    LoginTries.clear();
    appOpens = 0;
    OpenedRooms.clear();
}

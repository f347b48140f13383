#pragma once
// The client's analytics reporter. Every report goes to the product-analytics
// service (its stand-in in platform/device keeps the newest calls for tests);
// the chosen steps also fill the one analytics record and send it to the
// server. The short lists below are what other folders' tests read of the
// older reporter; each keeps only the newest entries, so the heap stays flat.

#include "diagnostics/messages/global_message.h"
#include "platform/device/analytics.h"
#include "platform/scene/component.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class PostMatchEvent;

class AnalyticsController {
public:
    // A list that keeps only its newest `Bound` entries.
    template <class T>
    class Recent : public std::vector<T> {
    public:
        void Add(T value) {
            if (this->size() >= Device::ProductAnalytics::Bound) this->erase(this->begin());
            this->push_back(std::move(value));
        }
    };

    // The class name of the last command the client sent.
    static inline std::string lastCommand;
    // The product-analytics user ID and the analytics record's account ID.
    static inline std::string userId;
    static inline std::string accID;
    // The names of the events without properties and of the sign-in and
    // creation reports, in order.
    static inline Recent<std::string> Sent;

    // The skill timing waiting to be reported: the skill last chosen and
    // the seconds since; nothing is pending at 0.
    static inline int lastSkill = 0;
    static inline float skillTime = 0.0f;
    // When the skill last chosen was sent (frame clock).
    static inline float lastSkillResp = 0.0f;
    // The skill timings reported, oldest first.
    static inline Recent<std::pair<int, float>> SentSkills;

    static void SendSkill();
    static void JustSend(const std::string& name);
    static inline int BattleLoads = 0;
    static void BattleLoaded();

    static AnalyticsController instance;
    // The current level ID.
    int llid = 0;
    // Frame-clock times of the last level or battle start, the last quest
    // dialogue and the last level-up report; -1 for none.
    float lastTime = -1;
    float lastDialog = -1;
    float lastLevelUp = -1;
    // Ranged-skill answers gathered since the last battle report.
    float skillCnt = 0;
    float skillTm = 0;
    // The level-up properties waiting for the statistics answer.
    Device::AnalyticsProperties lastEventParams;
    // Running time and the last whole second counted as slow.
    float tm = 0;
    float lastTm = 0;

    // The one record, filled step by step and sent again and again.
    static inline GlobalMessage lastGlobal;
    // Slow seconds counted since the last battle report.
    static inline int dropCnt = 0;
    // The results of the levels reported, oldest first: "win" or "throw".
    static inline Recent<std::string> LevelResults;
    // The battle attempts reported, by configuration name.
    static inline Recent<std::string> BattleAttempts;

    // Switches the service's logging on, initialises it with the key (32
    // hexadecimal digits; any other key is refused and never logged) and
    // sets the user property "server".
    static void Start(const std::string& apiKey, bool production);
    static bool ValidKey(const std::string& apiKey);

    // Level success: the record "level_success" with the time since the start.
    static void LevelSuccess();
    // A battle or world-boss start: "Battle Start" and "level_attempt".
    static void BattleAttempt(const std::string& name);
    // The end of a PvE level: "Battle_finish_pve".
    static inline Recent<bool> PvEFinishes;
    static void BattleStart(bool won);
    // A PvP match report: "Battle_finish_pvp".
    static void BattleStartPvP(const PostMatchEvent& match);
    // A world-boss start named by its battle.
    static inline Recent<std::string> BossNotes;
    static void BossNote(const std::string& boss);
    // A popup's answer: its message, "yes", "no" or "time", and the power shown.
    struct PopupAnswer {
        std::string message;
        std::string answer;
        std::string power;
    };
    static inline Recent<PopupAnswer> Popups;
    static void CallPopup(const std::string& message, const std::string& answer, const std::string& power);
    // A quest or story level started: its name, the class and the kind the
    // caller gives (1: a story level).
    struct Attempt {
        std::string level;
        int characterClass = 0;
        int attempt = 0;
    };
    static inline Recent<Attempt> Attempts;
    static void LevelAttempt(const std::string& level, int characterClass, int attempt);
    static void SetUserId(const std::string& nick);
    // Level Up: the properties now, the statistics' answer later (SecondUp).
    static void LevelUp();
    static inline std::vector<std::pair<std::string, int>> LevelUpStatistics;
    static void SecondUp(const std::vector<std::pair<std::string, int>>& statistics);
    static inline Recent<std::string> LoginTries;
    static void UserTryLogin(const std::string& way);
    static inline int appOpens = 0;
    static void UserOpenApp();
    static void PlayerLogin(const std::string& login);
    static void CreateCharacter(int num, const std::string& cls, int tutor);
    // The rooms the battle view moved into; only the tutorial's rooms are reported.
    static inline Recent<std::string> OpenedRooms;
    static void OpenRoom(const std::string& room);

    static void CharacteristicUp(const std::string& attrType, int amount);
    static void SendMessage(const std::string& to);
    static void UserCloseQuest(const std::string& reason);
    static void EnchantItem(int tier, const std::string& type, int rare, int startEnchant, int changeEnchant,
                            int newItem, int newAmount);
    static void SyntezItem(int tier1, const std::string& type1, int rare1, int tier2, const std::string& type2,
                           int rare2, bool sphereEnchant, bool spherePower);
    static void CallDuel(int targetPower);
    static void RewardChapter(const std::string& chapterName);
    static void OpenChapter();
    static void DialogueEvent(const std::string& value);
    static void OpenLocation(const std::string& cur, const std::string& from);
    static void CloseLocation(const std::string& location, int time);
    static void CurrencyChange(const std::string& event, const std::string& command, const std::string& location,
                               int value);
    // One frame of slow-frame counting: `frameTime` grows the running time,
    // and a frame below 15 per second in the battle scene counts its second.
    static void CountFrame(float frameTime, float unscaledFrameTime, bool inBattle);

    // "war" for class 10, otherwise "rog".
    static std::string ClassText(int cls);
    static std::string ClassText(const std::string& cls) { return cls == "10" ? "war" : "rog"; }
    static int Round100(int value) { return value / 100 * 100; }
    // Adds "reg_date", "time_play", "nickname" and "network_type".
    static void Common(Device::AnalyticsProperties& properties);

    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics();

private:
    static void Send(const std::string& record);
    static void FromLobby();
};

inline AnalyticsController AnalyticsController::instance;

// The reporter's per-frame part on the client's root node: slow-frame counting.
class AnalyticsFrames : public Scene::Component {
public:
    void Update() override;
};

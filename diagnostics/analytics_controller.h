#pragma once
// The client's analytics reporter. Every report goes to the product-analytics
// service (its stand-in in platform/device keeps the newest calls for tests);
// the chosen steps also fill the one analytics record and send it to the
// server.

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
    // The class name of the last command the client sent.
    static inline std::string lastCommand;
    // The skill the player last used on a target and when (frame clock);
    // -1 once its answer was timed.
    static inline int lastSkill = 0;
    static inline float lastSkillResp = -1.0f;

    // The server's answer to a skill use: times a ranged skill's request
    // once, then forgets the request.
    static void SendSkill();
    static void JustSend(const std::string& name);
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
    static void BattleStart(bool won);
    // A PvP match report: "Battle_finish_pvp".
    static void BattleStartPvP(const PostMatchEvent& match);
    // A popup's answer: its message, "yes", "no" or "time", and the power shown.
    static void CallPopup(const std::string& message, const std::string& answer, const std::string& power);
    // A quest or story level started: its name, the class and the kind the
    // caller gives (1: a story level).
    static void LevelAttempt(const std::string& level, int characterClass, int attempt);
    static void SetUserId(const std::string& nick);
    // Level Up: the properties now, the statistics' answer later (SecondUp).
    static void LevelUp();
    static void SecondUp(const std::vector<std::pair<std::string, int>>& statistics);
    static void UserTryLogin(const std::string& way);
    static void UserOpenApp();
    static void PlayerLogin(const std::string& login);
    // The login confirmed by the server whose "login_entered" record waits
    // for the session ("" for none): the server stores records of signed-in
    // sessions only, and the confirmation comes before the sign-in ends.
    static inline std::string pendingLogin;
    // Sends the waiting record once the lobby holds that login's session.
    static void SendLoginWhenSignedIn();
    static void CreateCharacter(int num, const std::string& cls, int tutor);
    // The room the battle view moved into; only the tutorial's rooms are reported.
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
    // Install attribution: the "tosend" preference, when there, is read once
    // and deleted; a text that is not a JSON object logs a warning only.
    static constexpr std::size_t AttributionMaxBytes = 64 * 1024;
    static constexpr int AttributionMaxDepth = 16;
    static void ReadAttribution();
    static void Attribution(const std::string& json);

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
    // The abilities window's slots and the item panel's places into
    // skill1..skill12; an empty or unknown one leaves its field.
    static void CopyLoadout();
    // "avg_usesskill_level", "avg_passskill_level" and the "skill"/"item" keys.
    static void LoadoutKeys(Device::AnalyticsProperties& properties);
};

inline AnalyticsController AnalyticsController::instance;

// The reporter's per-frame part on the client's root node: install
// attribution, the waiting login record, then slow-frame counting.
class AnalyticsFrames : public Scene::Component {
public:
    void Update() override;
};

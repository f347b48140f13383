/*
 * Reports what the player does in two ways: as named events with properties to the product
 * analytics service, and as copies of a shared record sent to the server through the client
 * manager. The record, lastGlobal, is filled from the lobby or a battle start and keeps its values
 * between reports, so it must be filled before Send copies it. Timers and counters in the shared
 * instance run from battle start to finish. Level-ups take two steps: LevelUp stores the
 * properties and asks for statistics, and SecondUp sends the event. AnalyticsFrames does the
 * per-frame work.
 */
#include "diagnostics/analytics_controller.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/panel_widget_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "diagnostics/messages/analytics.h"
#include "diagnostics/messages/post_match.h"
#include "economy/messages/statistics.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/device/platform_info.h"
#include "platform/device/preferences.h"
#include "platform/json/json.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

using Props = Device::AnalyticsProperties;

namespace {

// Engine seconds, used for measuring intervals; calendar dates use UnixNow instead.
float Now() { return Engine::Instance().TimeF(); }

double UnixNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Managers::Lobby* TheLobby() { return App::Manager<Managers::Lobby>(); }

// Without a lobby the power is 0, so events can be sent before one exists.
int Power(const Managers::Lobby* lobby) { return lobby ? lobby->lastPowerValue : 0; }

std::string Nickname() {
    const auto* lobby = TheLobby();
    return lobby && lobby->Name ? *lobby->Name : std::string();
}

// The tutorial's rooms; five hold the Cyrillic Te (U+0422) before the 0.
constexpr std::array<const char*, 6> kTrackedRooms = {
    "G1L1R1\u04220Ship(0.5)Start1",         "AllShipEmptyChestStart2",
    "G1L1R3\u04220Ship(0.4)Start3",         "G1L1R4\u04220Ship(1)Start4",
    "G1L2R1\u04220Beach(0.5)WreckageMaraV2", "G1L2R1\u04220Beach(0.5)WreckageSolo)",
};

// The attribution members that become user properties; the rest go with
// the start-up event.
constexpr std::array<const char*, 14> kAttributionKeys = {
    "af_ad",          "af_channel",    "af_status",    "af_sub1",     "af_sub2",
    "af_sub3",        "campaign",      "click_time",   "cost_cents_USD", "http_referrer",
    "install_time",   "media_source",  "orig_cost",    "shortlink",
};

void Event(const std::string& name, const Props& properties = {}) {
    Device::ProductAnalytics::LogEvent(name, properties);
}

// The fraction is cut, so 12.9 seconds report as 12.
std::int64_t WholeSecondsSince(float since) { return static_cast<std::int64_t>(Now() - since); }

// "time_skill_avg" when ranged-skill answers were gathered, then a new count.
void SkillAverage(Props& p) {
    auto& self = AnalyticsController::instance;
    // Without an answer the key is left out, which also avoids dividing by zero.
    if (self.skillCnt <= 0) return;
    std::string average = fmt::format("{}", self.skillTm / self.skillCnt);
    std::replace(average.begin(), average.end(), ',', '.');
    p["time_skill_avg"] = std::move(average);
    // The average covers one battle: both finish events call this, and the next battle gathers
    // anew. Answers of 0.5 and 1 second give 0.75.
    self.skillCnt = 0;
    self.skillTm = 0;
}

using Slots = std::vector<std::shared_ptr<Windows::AbilitiesWindowController::SelectedSkill>>;
// The pointer leads into the live window, so use it at once and do not keep it. It is null until
// both the GUI and its abilities window exist.
const Slots* ActiveSlots() {
    const auto* gui = App::GUI();
    return gui && gui->AbilitiesWindow ? &gui->AbilitiesWindow->activeSkills : nullptr;
}
const Slots* PassiveSlots() {
    const auto* gui = App::GUI();
    return gui && gui->AbilitiesWindow ? &gui->AbilitiesWindow->passiveSkills : nullptr;
}
using Places = std::vector<std::shared_ptr<Widgets::PanelWidgetController::Slot>>;
const Places* PanelPlaces() {
    const auto* gui = App::GUI();
    return gui && gui->PanelWidget ? &gui->PanelWidget->slots : nullptr;
}

// An index past the end, an empty slot and a slot without a skill all give null, so callers need
// only one test.
const Definitions::Skill* SlotSkill(const Slots& slots, std::size_t index) {
    return index < slots.size() && slots[index] ? slots[index]->Skill : nullptr;
}

// The item type of a place's item; null for an empty place or a prototype
// the game data does not know.
const Definitions::ItemType* PlaceItem(const Places& places, std::size_t index) {
    if (index >= places.size() || !places[index] || !places[index]->Property) return nullptr;
    const auto* definitions = App::Definitions();
    return definitions ? definitions->ItemTypes.Get(places[index]->Property->Prototype) : nullptr;
}

// The learnt levels of the slots' skills over the number of slots, empty ones
// counted; 0 without slots.
std::int64_t AverageLevel(const Slots* slots) {
    if (!slots || slots->empty()) return 0;
    const auto* lobby = TheLobby();
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < slots->size(); ++i)
        if (const auto* skill = SlotSkill(*slots, i); skill && lobby) sum += lobby->GetSkillLevel(skill->ID);
    // Levels 3 and 4 in four slots give 7 / 4, cut to 1. The cast keeps the division signed.
    return sum / static_cast<std::int64_t>(slots->size());
}

std::string AttributionText(const Json::Value& value) {
    // A string is taken as it is, because dump would put quotes around it; numbers, booleans and
    // nested values become their JSON text.
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    return value.dump();
}

// Both Battle Start entry points: the record's start fields, then the event
// and the record "level_attempt".
void BattleStartReport(const std::string& level, int characterClass, int battleType) {
    // Fills the start fields and sends only the event. The callers then add the loadout and send
    // the record, so the record carries both.
    auto& record = AnalyticsController::lastGlobal;
    const auto* lobby = TheLobby();
    record.levelName = level;
    record.charClass = characterClass;
    record.charLevel = lobby ? lobby->level : 0;
    record.power = Power(lobby);
    record.battleType = battleType;
    // Without a lobby the character is -1, while level and power are 0.
    record.charID = lobby ? lobby->Character : -1;
    // LevelSuccess and both finish events measure their time from this moment.
    AnalyticsController::instance.lastTime = Now();
    // The event gets the power after Round100; the record keeps the exact value.
    Event("Battle Start", {{"level_name", level},
                           {"char_class", std::int64_t{characterClass}},
                           {"level", std::int64_t{record.charLevel}},
                           {"power", std::int64_t{AnalyticsController::Round100(record.power)}}});
}

}  // namespace

// The length is tested as well as the digits, so an empty key fails. The lambda takes unsigned
// char because isxdigit is undefined for negative values.
bool AnalyticsController::ValidKey(const std::string& apiKey) {
    return apiKey.size() == 32 &&
           std::all_of(apiKey.begin(), apiKey.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

void AnalyticsController::Start(const std::string& apiKey, bool production) {
    Device::ProductAnalytics::EnableLogging(true);
    // A malformed key skips only the initialisation; the logging switch and the server property
    // are set either way.
    if (ValidKey(apiKey))
        Device::ProductAnalytics::Init(apiKey);
    else
        Log::Warning("Analytics: the API key is not 32 hexadecimal digits; the service is not initialised");
    Device::ProductAnalytics::SetUserProperty("server", production ? "prod" : "dev");
}

// Only 10 gives "war"; every other number gives "rog", including the 0 used when there is no
// lobby.
std::string AnalyticsController::ClassText(int cls) { return cls == 10 ? "war" : "rog"; }

// Adds the properties many events share. It assigns by key, so it replaces a value the caller
// stored under one of these names.
void AnalyticsController::Common(Props& properties) {
    const auto* lobby = TheLobby();
    // Without a lobby the creation time is the present, which makes time_play 0.
    const double created = lobby ? lobby->creation.ToUnixSeconds() : UnixNow();
    properties["reg_date"] = Device::DateTime{created};
    // Whole days of 86400 seconds: a character made 200000 seconds ago gives 2.
    properties["time_play"] = static_cast<std::int64_t>((UnixNow() - created) / 86400.0);
    properties["nickname"] = Nickname();
    // Any state other than ViaLocalArea counts as "phone".
    properties["network_type"] =
        std::string(Device::Platform::internetReachability == Device::Reachability::ViaLocalArea ? "wifi" : "phone");
}

void AnalyticsController::Send(const std::string& record) {
    // The name is stored even when there is no client to send through.
    lastGlobal.eventName = record;
    auto* client = App::Manager<Managers::Client>();
    if (!client) return;
    SetAnalyticsCommand command;
    // The command gets its own copy, so later changes to lastGlobal do not reach a message already
    // made.
    command.gm = std::make_shared<GlobalMessage>(lastGlobal);
    client->Send(command);
}

void AnalyticsController::FromLobby() {
    const auto* lobby = TheLobby();
    // Without a lobby the record keeps its earlier values.
    if (!lobby) return;
    lastGlobal.charClass = lobby->Class;
    lastGlobal.charLevel = lobby->level;
    lastGlobal.gold = lobby->Gold;
    lastGlobal.crystals = lobby->Crystal;
    lastGlobal.consUse = lobby->consUse;
    lastGlobal.league = lobby->league;
    lastGlobal.power = Power(lobby);
    lastGlobal.levelName = lobby->levelName;
}

void AnalyticsController::JustSend(const std::string& name) { Event(name); }

void AnalyticsController::SendSkill() {
    // A time of 0 or less means that no request is waiting for its answer.
    if (lastSkillResp <= 0) return;
    const float since = Now() - lastSkillResp;
    // One answer per request: a later answer without a new request is not
    // timed from this one.
    lastSkillResp = -1.0f;
    const auto* definitions = App::Definitions();
    const auto* skill = definitions ? definitions->Skills.Get(lastSkill) : nullptr;
    // Only ranged skills are timed, but the request was already cleared above, so an answer for
    // another skill uses it up too.
    if (!skill || skill->Range != "ranged") return;
    // SkillAverage turns the count and the sum into the average at the end of the battle.
    instance.skillCnt += 1;
    instance.skillTm += since;
}

void AnalyticsController::BattleLoaded() {
    Props p;
    // The loading start is an engine time as well, so the difference is in seconds.
    p["time"] = static_cast<double>(Now() - CanvasController::battleLoadingStart);
    p["level"] = lastGlobal.levelName;
    Common(p);
    Event("Battle Loaded", p);
}

void AnalyticsController::UserOpenApp() { Event("user_open_app"); }

void AnalyticsController::UserTryLogin(const std::string& way) {
    Event("user_try_login", {{"type", way}});
}

// The event goes out at once, but the record waits in pendingLogin until the lobby shows the same
// account.
void AnalyticsController::PlayerLogin(const std::string& login) {
    lastGlobal.accID = login;
    JustSend("Login Entered");
    pendingLogin = login;
}

void AnalyticsController::SendLoginWhenSignedIn() {
    if (pendingLogin.empty()) return;
    const auto* lobby = TheLobby();
    // A missing lobby or another account name leaves the login pending, and the next frame asks
    // again.
    if (!lobby || lobby->AccName.value_or("") != pendingLogin) return;
    // Clearing first makes the record go out once for each entered login.
    pendingLogin.clear();
    Send("login_entered");
}

void AnalyticsController::SetUserId(const std::string& nick) { Device::ProductAnalytics::SetUserId(nick); }

void AnalyticsController::CreateCharacter(int num, const std::string& cls, int tutor) {
    const auto* lobby = TheLobby();
    // The number is counted from 0 by the caller and from 1 in the event, so the first character
    // reports 1.
    Props p{{"number", std::int64_t{num} + 1},
            {"class", ClassText(cls)},
            {"gender", std::string(lobby && lobby->Gender != 0 ? "female" : "male")},
            {"tutorial_version", std::int64_t{tutor}}};
    Common(p);
    Event("Create Character", p);
    Send("create_character");
}

void AnalyticsController::CharacteristicUp(const std::string& attrType, int amount) {
    const auto* lobby = TheLobby();
    // Only class and level are refreshed in the record here; its currency, league and power stay
    // as they were.
    if (lobby) {
        lastGlobal.charClass = lobby->Class;
        lastGlobal.charLevel = lobby->level;
    }
    Props p{{"level", std::int64_t{lobby ? lobby->level : 0}},
            {"class", ClassText(lobby ? lobby->Class : 0)},
            {"attr_type", attrType},
            {"amount", std::int64_t{amount}}};
    Common(p);
    Event("Characteristic Up", p);
}

void AnalyticsController::SendMessage(const std::string& to) {
    // A recipient of fewer than two characters, the empty one included, marks the message as
    // "common".
    Props p{{"type_message", std::string(to.size() < 2 ? "common" : "private")}};
    Common(p);
    Event("Send Message", p);
}

void AnalyticsController::UserCloseQuest(const std::string& reason) {
    Props p{{"name_quest", lastGlobal.levelName},
            {"reason", reason},
            {"time", WholeSecondsSince(instance.lastDialog)}};
    Common(p);
    Event("User Close Quest", p);
}

void AnalyticsController::LevelAttempt(const std::string& level, int characterClass, int attempt) {
    // A first attempt is stored as battle type 0 and a later one as 1; BattleAttempt uses 2.
    BattleStartReport(level, characterClass, attempt == 1 ? 0 : 1);
    // The loadout must be in the record before Send copies it.
    CopyLoadout();
    Send("level_attempt");
}

void AnalyticsController::BattleAttempt(const std::string& name) {
    const auto* lobby = TheLobby();
    BattleStartReport(name, lobby ? lobby->Class : 0, 2);
    CopyLoadout();
    Send("level_attempt");
}

void AnalyticsController::LevelSuccess() {
    auto* lobby = TheLobby();
    // Clears the reason for leaving, so a finish event sent after this does not report "throw"
    // because of it.
    if (lobby) lobby->lastReasonLeave = -1;
    lastGlobal.completeTime = static_cast<std::int32_t>(WholeSecondsSince(instance.lastTime));
    Send("level_success");
}

// Reports the end of a battle, whatever its name suggests: the event is "Battle_finish_pve", with
// the time since the start mark.
void AnalyticsController::BattleStart(bool won) {
    auto* lobby = TheLobby();
    // The properties below read the record, so it is refreshed from the lobby first.
    FromLobby();
    Props p{{"class", ClassText(lastGlobal.charClass)},
            {"use_item", std::int64_t{lastGlobal.consUse}},
            {"level", std::int64_t{lastGlobal.charLevel}},
            {"power", std::int64_t{Round100(lastGlobal.power)}},
            {"name", lastGlobal.levelName},
            {"result", std::string(lobby && lobby->lastReasonLeave >= 1 ? "throw" : won ? "win" : "lose")},
            {"sum_drop_fps", std::int64_t{dropCnt}},
            {"time_complete", WholeSecondsSince(instance.lastTime)}};
    // The count of slow frames starts again, so each finish event reports only those since the
    // previous one.
    dropCnt = 0;
    Common(p);
    SkillAverage(p);
    LoadoutKeys(p);
    Event("Battle_finish_pve", p);
    // The reason is cleared only after the result above has read it.
    if (lobby) lobby->lastReasonLeave = -1;
}

// Works like BattleStart, but takes the result and the enemy's data from the match message and
// does not look at the lobby's reason for leaving.
void AnalyticsController::BattleStartPvP(const PostMatchEvent& match) {
    FromLobby();
    Props p{{"level", std::int64_t{lastGlobal.charLevel}},
            {"class", ClassText(lastGlobal.charClass)},
            {"use_item", std::int64_t{lastGlobal.consUse}},
            {"power", std::int64_t{Round100(lastGlobal.power)}},
            {"name", match.revansh ? std::string("revenge") : lastGlobal.levelName},
            {"rounds", std::int64_t{match.round}},
            {"power_coefficient", static_cast<double>(match.powerC)},
            {"enemy_power_coefficient", static_cast<std::int64_t>(match.enemyPowerC)},
            {"enemy_power", std::int64_t{Round100(match.enemyPower)}},
            {"enemy_type", std::string(match.enemyType ? "bot" : "player")},
            {"match_count_pvp", std::int64_t{match.numPvp}},
            {"result", std::string(match.win ? "win" : "lose")},
            {"sum_drop_fps", std::int64_t{dropCnt}},
            {"party", std::string(match.party ? "yes" : "no")},
            {"time_complete", WholeSecondsSince(instance.lastTime)},
            {"live_ally", std::int64_t{match.ally}}};
    dropCnt = 0;
    Common(p);
    SkillAverage(p);
    LoadoutKeys(p);
    Event("Battle_finish_pvp", p);
}

void AnalyticsController::CallPopup(const std::string& message, const std::string& answer, const std::string& power) {
    int shown = 0;
    const auto [end, error] = std::from_chars(power.data(), power.data() + power.size(), shown);
    // The whole text must be a number: "120" gives 120, while "120k", an empty text and a number
    // too large for an int give 0.
    if (error != std::errc() || end != power.data() + power.size()) shown = 0;
    const auto* lobby = TheLobby();
    Event("Call Popup", {{"nickname", Nickname()},
                         {"text", message},
                         {"reason", answer},
                         {"enemy power", std::int64_t{Round100(shown)}},
                         {"power", std::int64_t{Round100(Power(lobby))}},
                         {"class", std::int64_t{lobby ? lobby->Class : 0}}});
}

void AnalyticsController::LevelUp() {
    auto& self = instance;
    // A second call within five seconds of the last accepted one is dropped, so repeated notices
    // make one event. A negative time means none has been accepted yet.
    if (self.lastLevelUp >= 0 && Now() - self.lastLevelUp < 5.0f) return;
    self.lastLevelUp = Now();
    const auto* lobby = TheLobby();
    FromLobby();
    Props p{{"level", std::int64_t{lastGlobal.charLevel}},
            {"class", ClassText(lastGlobal.charClass)},
            {"gold_value", std::int64_t{Round100(lastGlobal.gold)}},
            {"hard_value", std::int64_t{Round100(lastGlobal.crystals)}},
            {"bloodcrystal_value", std::int64_t{Round100(lobby ? lobby->runes : 0)}},
            {"rank", std::int64_t{lastGlobal.league}}};
    const double created = lobby ? lobby->creation.ToUnixSeconds() : UnixNow();
    p["total_level_time"] = static_cast<std::int64_t>((UnixNow() - created) / 86400.0);
    Common(p);
    // The properties are complete except for the statistics, so they wait here for SecondUp, which
    // sends the event.
    self.lastEventParams = std::move(p);
    if (auto* client = App::Manager<Managers::Client>()) {
        GetStatisticCommand ask;
        ask.stat = {"maxCombatPower", "totalEarnedGold", "totalEarnedGex", "totalEarnedBloodCrystals",
                    "totalNumberPvP", "levelStayTime"};
        // Marks the request as made for a level-up.
        ask.forUp = true;
        client->Send(ask);
    }
}

void AnalyticsController::SecondUp(const std::vector<std::pair<std::string, int>>& statistics) {
    // Works on a copy, so the stored properties stay as LevelUp left them. A statistic with the
    // name of an existing property replaces its value.
    auto p = instance.lastEventParams;
    for (const auto& [key, value] : statistics) p[key] = std::int64_t{value};
    Event("Level Up", p);
}

void AnalyticsController::EnchantItem(int tier, const std::string& type, int rare, int startEnchant,
                                      int changeEnchant, int newItem, int newAmount) {
    // Carries the nickname alone; the registration date, days played and network type that Common
    // adds are absent here.
    Event("Enchant item", {{"nickname", Nickname()},
                           {"item_tier", std::int64_t{tier}},
                           {"item_type", type},
                           {"item_rare", std::int64_t{rare}},
                           {"start_enchant", std::int64_t{startEnchant}},
                           {"change_enchant", std::int64_t{changeEnchant}},
                           {"new_item", std::int64_t{newItem}},
                           {"new_amount", std::int64_t{newAmount}}});
}

void AnalyticsController::SyntezItem(int tier1, const std::string& type1, int rare1, int tier2,
                                     const std::string& type2, int rare2, bool sphereEnchant, bool spherePower) {
    // Both source items are described side by side under keys ending in 1 and 2; the two sphere
    // flags stay booleans.
    Event("Syntez item", {{"nickname", Nickname()},
                          {"item_tier1", std::int64_t{tier1}},
                          {"item_type1", type1},
                          {"item_rare1", std::int64_t{rare1}},
                          {"item_tier2", std::int64_t{tier2}},
                          {"item_type2", type2},
                          {"item_rare2", std::int64_t{rare2}},
                          {"sphere_enchant", sphereEnchant},
                          {"sphere_power", spherePower}});
}

void AnalyticsController::CallDuel(int targetPower) {
    const auto* lobby = TheLobby();
    // Both powers pass through Round100, so they can be compared with each other.
    Event("Call Duel", {{"nickname", Nickname()},
                        {"power", std::int64_t{Round100(Power(lobby))}},
                        {"class", std::int64_t{lobby ? lobby->Class : 0}},
                        {"target_power", std::int64_t{Round100(targetPower)}}});
}

void AnalyticsController::RewardChapter(const std::string& chapterName) {
    Event("Reward Chapter", {{"nickname", Nickname()}, {"chapter name", chapterName}});
}

void AnalyticsController::OpenChapter() { Event("Open Chapter", {{"nickname", Nickname()}}); }

void AnalyticsController::DialogueEvent(const std::string& value) {
    Event("dialogue_event", {{"character_name", Nickname()}, {"dia_value", value}});
}

void AnalyticsController::OpenRoom(const std::string& room) {
    // The name must match a listed room exactly, Cyrillic letters included; any other room sends
    // nothing.
    if (std::find(kTrackedRooms.begin(), kTrackedRooms.end(), room) == kTrackedRooms.end()) return;
    Event("open_room", {{"character_name", Nickname()}, {"room", room}});
}

void AnalyticsController::OpenLocation(const std::string& cur, const std::string& from) {
    Event("Open Location", {{"cur_location", cur}, {"from_location", from}});
}

void AnalyticsController::CloseLocation(const std::string& location, int time) {
    Props p{{"location", location}, {"time", std::int64_t{time}}};
    Common(p);
    Event("Close Location", p);
}

void AnalyticsController::CurrencyChange(const std::string& event, const std::string& command,
                                         const std::string& location, int value) {
    // The caller chooses the event's name, so one method serves several currency events with the
    // same properties.
    Props p{{"location", location}, {"command", command}, {"value", std::int64_t{value}}};
    Common(p);
    Event(event, p);
}

void AnalyticsController::CountFrame(float frameTime, float unscaledFrameTime, bool inBattle) {
    auto& self = instance;
    // The clock advances outside battle too, before any of the tests below.
    self.tm += frameTime;
    // A frame time of 0 or less would break the division in the next test.
    if (!inBattle || unscaledFrameTime <= 0) return;
    // The rate is cut to a whole number: a frame of 0.07 seconds gives 14 and counts as slow,
    // while one of 0.0625 gives 16 and does not.
    if (static_cast<int>(1.0f / unscaledFrameTime) > 14) return;
    // At most one slow frame counts in each whole second: after one at 10.2, another at 10.8 is
    // ignored and one at 11.1 counts.
    if (std::floor(self.tm) == std::floor(self.lastTm)) return;
    self.lastTm = self.tm;
    ++dropCnt;
}

void AnalyticsController::ReadAttribution() {
    auto& preferences = Device::Preferences::Shared();
    if (!preferences.HasKey("tosend")) return;
    const std::string text = preferences.GetString("tosend");
    // The text is removed before it is parsed, so a malformed one is not tried again every frame.
    preferences.DeleteKey("tosend");
    Attribution(text);
}

void AnalyticsController::Attribution(const std::string& json) {
    std::optional<Json::Value> parsed;
    // Size and nesting are tested before parsing, so oversized or very deep text never reaches the
    // parser and ends in the warning below.
    if (json.size() <= AttributionMaxBytes && Json::NestingWithin(json, AttributionMaxDepth))
        parsed = Json::Parse(json);
    if (!parsed || !parsed->is_object()) {
        Log::Warning("Analytics: the install attribution is not a JSON object and was deleted ({} bytes)",
                     json.size());
        return;
    }
    Props p;
    // Each member goes to one place only: listed names become lasting user properties, the others
    // properties of the event.
    for (const auto& [name, value] : parsed->items()) {
        const bool userProperty =
            std::find(kAttributionKeys.begin(), kAttributionKeys.end(), name) != kAttributionKeys.end();
        if (userProperty)
            Device::ProductAnalytics::SetUserProperty(name, AttributionText(value));
        else
            p[name] = AttributionText(value);
    }
    // The event is sent even when every member became a user property and none is left for it.
    Event("install_attribution", p);
}

// The record's twelve numbered fields hold three groups of four: active skills in 1 to 4, passive
// ones in 5 to 8 and panel items in 9 to 12. Names are stored, and an empty place leaves its field
// untouched.
void AnalyticsController::CopyLoadout() {
    std::string* active[] = {&lastGlobal.skill1, &lastGlobal.skill2, &lastGlobal.skill3, &lastGlobal.skill4};
    std::string* passive[] = {&lastGlobal.skill5, &lastGlobal.skill6, &lastGlobal.skill7, &lastGlobal.skill8};
    std::string* items[] = {&lastGlobal.skill9, &lastGlobal.skill10, &lastGlobal.skill11, &lastGlobal.skill12};
    const auto copySkills = [](const Slots* slots, std::string* (&fields)[4]) {
        if (!slots) return;
        for (std::size_t i = 0; i < 4; ++i)
            if (const auto* skill = SlotSkill(*slots, i)) *fields[i] = skill->Name();
    };
    copySkills(ActiveSlots(), active);
    copySkills(PassiveSlots(), passive);
    if (const auto* places = PanelPlaces())
        for (std::size_t i = 0; i < 4; ++i)
            if (const auto* item = PlaceItem(*places, i)) *items[i] = item->Name();
}

// Unlike CopyLoadout this stores IDs and covers all places, not just four. Keys count from 1 by
// position, so with the second slot empty there is skill1 and skill3 but no skill2.
void AnalyticsController::LoadoutKeys(Props& p) {
    p["avg_usesskill_level"] = AverageLevel(ActiveSlots());
    p["avg_passskill_level"] = AverageLevel(PassiveSlots());
    if (const auto* slots = ActiveSlots())
        for (std::size_t i = 0; i < slots->size(); ++i)
            if (const auto* skill = SlotSkill(*slots, i))
                p[fmt::format("skill{}", i + 1)] = std::int64_t{skill->ID};
    if (const auto* places = PanelPlaces())
        for (std::size_t i = 0; i < places->size(); ++i)
            if (const auto* item = PlaceItem(*places, i)) p[fmt::format("item{}", i + 1)] = std::int64_t{item->ID};
}

void AnalyticsController::ResetStatics() {
    Device::ProductAnalytics::Reset();
    Device::SecondAnalytics::Reset();
    lastCommand.clear();
    lastSkill = 0;
    // The value -1 means that no request is open, which is what SendSkill tests for.
    lastSkillResp = -1.0f;
    // A fresh instance resets the timers, the skill sums and the stored level-up properties
    // together.
    instance = AnalyticsController();
    lastGlobal = GlobalMessage();
    pendingLogin.clear();
    dropCnt = 0;
}

// Runs once a frame; the first two calls return at once unless something is waiting.
void AnalyticsFrames::Update() {
    AnalyticsController::ReadAttribution();
    AnalyticsController::SendLoginWhenSignedIn();
    const auto& engine = Engine::Instance();
    // The unscaled time judges whether a frame was slow, so slowed or paused game time does not
    // count as a drop; the scaled time drives only the once-a-second clock.
    AnalyticsController::CountFrame(engine.DeltaTime(), engine.UnscaledDeltaTime(),
                                    CanvasController::ScreenTo == "Battle");
}

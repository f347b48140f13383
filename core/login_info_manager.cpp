/*
 * Fills its tables from three independent requests and then answers lookups from memory. Each
 * answer handler stores its table and calls Check, which marks the manager ready after the third
 * answer, in whatever order they come. Later changes are written straight to the tables, and a new
 * last login is also sent to the back end.
 */
#include "core/login_info_manager.h"

#include "core/app.h"
#include "core/entities/character.h"
#include "core/models/character.h"
#include "core/tools.h"
#include "persistence/requests.h"
#include "platform/loop/wall_clock.h"

namespace Managers {

namespace {

// Looks the manager up when the answer arrives instead of capturing it now, so an answer that
// finds no manager is dropped.
template <class T>
std::function<void(T)> Handler(void (LoginInfoManager::*method)(const T&)) {
    return [method](T answer) {
        if (auto* self = App::Manager<LoginInfoManager>()) (self->*method)(answer);
    };
}

}  // namespace

// The number of requests must match the initial CheckCount, or the manager becomes ready too early
// or not at all.
void LoginInfoManager::Init() {
    App::Request<LoginInfoResponse>("characters/get_last_login/", Handler(&LoginInfoManager::LoginInfoHandler));
    App::Request<LoginLevelResponse>("characters/get_levels/", Handler(&LoginInfoManager::LevelHandler));
    App::Request<NamesResponse>("characters/get_names/", Handler(&LoginInfoManager::NamesHandler));
}

void LoginInfoManager::Check() {
    // Three answers take the count from 3 to 2, 1 and 0, and only the last one sets IsReady.
    CheckCount -= 1;
    if (CheckCount < 1) IsReady = true;
}

void LoginInfoManager::LoginInfoHandler(const LoginInfoResponse& answer) {
    LastLogin = answer.data;
    Check();
}

void LoginInfoManager::LevelHandler(const LoginLevelResponse& answer) {
    Levels = answer.data;
    Check();
}

void LoginInfoManager::NamesHandler(const NamesResponse& answer) {
    Names = answer.data;
    // A name given twice keeps the later ID.
    for (const auto& [id, name] : answer.data) ReveseNames[name] = id;
    Check();
}

Sys::DateTime LoginInfoManager::UnixTimeStampToDateTime(double unixTimeStamp) {
    return Sys::DateTime::FromUnixSeconds(unixTimeStamp, Sys::DateTimeKind::Utc);
}

// An unknown character counts as 0 seconds, which is 1 January 1970 UTC.
Sys::DateTime LoginInfoManager::GetLastLogin(int characterID) const {
    const auto* seconds = LastLogin.Find(characterID);
    return UnixTimeStampToDateTime(seconds ? *seconds : 0);
}

Sys::DateTime LoginInfoManager::GetLastLogin(const Entites::Character& character) const {
    return GetLastLogin(character.ID);
}

int LoginInfoManager::GetLevel(int charID) const {
    const auto* level = Levels.Find(charID);
    return level ? *level : 0;
}

std::optional<std::string> LoginInfoManager::GetName(int ID) const {
    const auto* name = Names.Find(ID);
    if (!name) return std::nullopt;
    return *name;
}

std::optional<int> LoginInfoManager::GetID(const std::string& Name) const {
    const auto* id = ReveseNames.Find(Name);
    return id ? *id : -1;
}

// Fills all four tables, so a new character is found by name and by ID without another load.
void LoginInfoManager::OnCharacterCreate(const Models::Character& character) {
    ReveseNames[character.Name] = character.ID;
    Names[character.ID] = character.Name;
    Levels[character.ID] = 1;
    LastLogin[character.ID] = Tools::GetCurrentTimestamp();
}

void LoginInfoManager::LastLoginChanged(int CharacterID, const Sys::DateTime& LastLogin_) {
    // For a non-UTC time the offset is taken off below: 10000 seconds with an offset of 7200 are
    // stored as 2800.
    double seconds = LastLogin_.ToUnixSeconds();
    // Local and unspecified times count as local time.
    if (LastLogin_.Kind != Sys::DateTimeKind::Utc) seconds -= static_cast<double>(WallClock::LocalOffsetSeconds());
    // The fraction is cut off. Going through 64 bits matters because converting a double straight
    // to a 32-bit integer is undefined when it does not fit.
    auto unix = static_cast<std::int32_t>(static_cast<std::int64_t>(seconds));
    LastLogin[CharacterID] = unix;
    LastLoginResponse request;
    request.characterID = CharacterID;
    request.lastLogin = unix;
    // The empty callback ignores the answer; the table above already holds the new time.
    App::Request<std::string>("characters/set_last_login/", &request, std::function<void(std::string)>());
}

}  // namespace Managers

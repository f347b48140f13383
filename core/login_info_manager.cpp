#include "core/login_info_manager.h"

#include "core/entities/character.h"
#include "core/models/character.h"
#include "core/session_hooks.h"
#include "core/tools.h"
#include "platform/json/json.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"

#include "core/app.h"

namespace Managers {

namespace {

template <class T>
std::function<void(const Json::Value&)> Handler(void (LoginInfoManager::*method)(const T&)) {
    return [method](const Json::Value& answer) {
        T record;
        Json::BindError error;
        if (!Json::Bind(answer, record, &error)) {
            Log::Error("Login information answer does not fit: {}", error.ToString());
            return;
        }
        if (auto* self = App::Manager<LoginInfoManager>()) (self->*method)(record);
    };
}

}  // namespace

void LoginInfoManager::Init() {
    auto& hooks = Sessions::SessionHooks();
    if (!hooks.WebRequest) return;
    hooks.WebRequest("characters/get_last_login/", std::nullopt, Handler(&LoginInfoManager::LoginInfoHandler));
    hooks.WebRequest("characters/get_levels/", std::nullopt, Handler(&LoginInfoManager::LevelHandler));
    hooks.WebRequest("characters/get_names/", std::nullopt, Handler(&LoginInfoManager::NamesHandler));
}

void LoginInfoManager::Check() {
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

void LoginInfoManager::OnCharacterCreate(const Models::Character& character) {
    ReveseNames[character.Name] = character.ID;
    Names[character.ID] = character.Name;
    Levels[character.ID] = 1;
    LastLogin[character.ID] = Tools::GetCurrentTimestamp();
}

void LoginInfoManager::LastLoginChanged(int CharacterID, const Sys::DateTime& LastLogin_) {
    double seconds = LastLogin_.ToUnixSeconds();
    // Local and unspecified times count as local time.
    if (LastLogin_.Kind != Sys::DateTimeKind::Utc) seconds -= static_cast<double>(WallClock::LocalOffsetSeconds());
    auto unix = static_cast<std::int32_t>(static_cast<std::int64_t>(seconds));
    LastLogin[CharacterID] = unix;
    LastLoginResponse request;
    request.characterID = CharacterID;
    request.lastLogin = unix;
    auto& hooks = Sessions::SessionHooks();
    Json::WriteOptions options;
    if (hooks.WebRequest) hooks.WebRequest("characters/set_last_login/", Json::Write(request, options), nullptr);
}

}  // namespace Managers

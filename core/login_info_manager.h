/*
 * Declares the in-memory tables, the classes that carry their data to and from the back end, and
 * the manager that owns them. The data of each loading answer is copied into its table by the
 * matching handler. Lookups do not wait for loading, so callers should first see Ready() return
 * true.
 */
#pragma once
// Last login, level and name of every character of the game, online or
// not, loaded once from the web back end.

#include "core/manager.h"
#include "platform/reflect/sys_types.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Entites {
// The forward declarations are enough because this header uses both classes only by reference.
class Character;
}
namespace Models {
class Character;
}

namespace Managers {

// Maps character ID to last login in Unix seconds.
class LoginInfoResponse {
public:
    Sys::Dictionary<std::int32_t, std::int32_t> data;
    std::string error;
    REFLECT(LoginInfoResponse, "Managers.LoginInfoResponse", FIELD(data), FIELD(error))
};

class LoginLevelResponse {
public:
    Sys::Dictionary<std::int32_t, std::int32_t> data;
    std::string error;
    REFLECT(LoginLevelResponse, "Managers.LoginLevelResponse", FIELD(data), FIELD(error))
};

class NamesResponse {
public:
    Sys::Dictionary<std::int32_t, std::string> data;
    std::string error;
    REFLECT(NamesResponse, "Managers.NamesResponse", FIELD(data), FIELD(error))
};

// Despite its name this is the body of a request: LastLoginChanged sends it with the time in UTC
// seconds.
class LastLoginResponse {
public:
    std::int32_t characterID = 0;
    std::int32_t lastLogin = 0;
    REFLECT(LastLoginResponse, "Managers.LastLoginResponse", FIELD(characterID), FIELD(lastLogin))
};

class LoginInfoManager : public IManager {
public:
    bool IsReady = false;
    // Answers still awaited; it must start at the number of requests Init sends.
    std::int32_t CheckCount = 3;
    Sys::Dictionary<std::int32_t, std::int32_t> LastLogin;
    Sys::Dictionary<std::int32_t, std::int32_t> Levels;
    Sys::Dictionary<std::int32_t, std::string> Names;
    // The reverse of Names. Both have to be written together, or GetID and GetName disagree.
    Sys::Dictionary<std::string, std::int32_t> ReveseNames;

    void Init() override;
    void Uninit() override {}
    bool Ready() override { return IsReady; }

    Sys::DateTime GetLastLogin(int characterID) const;
    Sys::DateTime GetLastLogin(const Entites::Character& character) const;
    int GetLevel(int charID) const;
    std::optional<std::string> GetName(int ID) const;
    // Always holds a value: -1 for an unknown name.
    std::optional<int> GetID(const std::string& Name) const;

    static Sys::DateTime UnixTimeStampToDateTime(double unixTimeStamp);

    // The record must already have its final ID, which keys the tables.
    void OnCharacterCreate(const Models::Character& character);
    void LastLoginChanged(int CharacterID, const Sys::DateTime& LastLogin);
    // Meant to run once per loading answer; an extra call would make the manager ready before its
    // tables are filled.
    void Check();

    void LoginInfoHandler(const LoginInfoResponse& answer);
    void LevelHandler(const LoginLevelResponse& answer);
    void NamesHandler(const NamesResponse& answer);

    REFLECT(LoginInfoManager, "Managers.LoginInfoManager", FIELD(IsReady), FIELD(CheckCount))
};

}  // namespace Managers

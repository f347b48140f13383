#pragma once
// What the session code asks of the layers above core: the web API client,
// storage, the PvE campaign and the characters' compact descriptions.
// Each layer registers its part; an unset hook does nothing and answers its
// neutral value, so core runs (and is tested) on its own.

#include "platform/json/json.h"
#include "platform/net/connection_fwd.h"
#include "platform/reflect/sys_types.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CompactEquip;
namespace Entites {
class Account;
class Character;
}  // namespace Entites

namespace Sessions {

struct Hooks {
    // A web API call: the body record's JSON (a GET without one); the
    // callback gets the answer object only when it carries no error.
    std::function<void(const std::string& path, std::optional<Json::Value> body,
                       std::function<void(const Json::Value&)> answer)>
        WebRequest;

    // Storage.
    std::function<void(int account, const std::string& reference, bool isFb, bool isGp, bool isAp)> AddUserFB;
    std::function<std::string(const std::string& reference)> GetUserByFacebookRefer;
    std::function<std::string(const std::string& name)> GetPryvazka;
    std::function<void(const std::string& nick, const std::string& reference, bool isFb, bool isGp, bool isAp)>
        UpdateFBreferByNick;
    std::function<void(Entites::Character& character)> ReloadSkills;
    std::function<void(Entites::Account& account)> SaveAccount;

    // The PvE campaign: a pending room load of the account, and ending any
    // level run the account takes part in.
    std::function<void(int account)> ForgetRoomQuery;
    std::function<void(const Net::ConnectionPtr& connection, Entites::Account& account)> HandleClearLevel;

    // The guest names of social sign-in.
    std::function<std::string(int minLength, int maxLength)> GetRandomString;

    // The characters' compact descriptions by ID.
    std::function<void(const std::vector<int>& ids,
                       std::function<void(const Sys::Dictionary<int, std::shared_ptr<CompactEquip>>&)> answer)>
        GetCompactEquip;
};

Hooks& SessionHooks();

}  // namespace Sessions

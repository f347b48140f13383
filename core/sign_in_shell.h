#pragma once
// What the client halves of the sign-in and account events ask of the
// client shell (login window, lobby state, windows and widgets), which sits
// above core and registers itself here. Without it, or where it overrides
// nothing, those steps do nothing.

#include "core/models/character.h"
#include "core/models/compact_equip.h"
#include "platform/reflect/sys_types.h"

#include <cstdint>
#include <string>

class SignInShell {
public:
    virtual ~SignInShell() = default;

    // Managers::Lobby
    virtual void SetServerTimeDelta(std::int32_t /*delta*/) {}
    virtual void SetAccName(const std::string& /*name*/) {}
    virtual void SetCharacter(std::int32_t /*character*/, const std::string& /*accountName*/, const std::string& /*name*/,
                              std::int32_t /*clas*/, std::int32_t /*gender*/, std::int32_t /*level*/, std::int32_t /*power*/,
                              bool /*staff*/, std::int32_t /*ap*/, bool /*vip*/, std::int32_t /*strengthCoef*/,
                              const Sys::DateTime& /*creation*/, const Models::Character& /*charo*/,
                              const CompactEquip& /*equipo*/) {}
    // Logout: the lobby's items and promotions, the panels, equipment,
    // blacksmith, promotions and chests windows cleared.
    virtual void ClearAfterLogout() {}

    // Windows::LoginWindowController
    virtual void SetServerVersionText(const std::string& /*text*/) {}
    virtual void UpdatePopup() {}
    virtual void ReceiveFacebookAns(const std::string& /*ans*/, const std::string& /*guest*/) {}
    // A refused sign-in (wrong secret, too many tries).
    virtual void LoginFailed(const std::string& /*error*/) {}
    // The preference store: the secret kept next to the nickname, and the
    // session's reconnect token.
    virtual void StoreSecret(const std::string& /*nickname*/, const std::string& /*secret*/) {}
    virtual void StoreReconnectToken(const std::string& /*token*/) {}

    // AnalyticsController::PlayerLogin
    virtual void PlayerLogin(const std::string& /*login*/) {}

    // The arena and ratings windows after a character arrived.
    virtual void ResetArenaCards() {}
    virtual void RequestWinsRating() {}
    // Windows::BackpackWindowController for its last slot, then shown.
    virtual void OpenBackpackLastSlot() {}

    // After a reconnection answer: the arena search and rematch window.
    virtual bool ArenaSearchEnlarged() { return false; }
    virtual void CancelArenaSearch() {}
    virtual bool RematchWindowOpen() { return false; }
    virtual void CloseRematchWindow() {}
    // Managers::Visualizers::RemoveAll
    virtual void RemoveAllVisuals() {}

    static SignInShell* Instance;
};

#pragma once
// What the client halves of the sign-in and account events ask of the
// client shell (login window, lobby state, windows and widgets), which sits
// above core and registers itself here. Without it those steps do nothing.

#include "core/models/character.h"
#include "core/models/compact_equip.h"
#include "platform/reflect/sys_types.h"

#include <cstdint>
#include <string>

class SignInShell {
public:
    virtual ~SignInShell() = default;

    // Managers::Lobby
    virtual void SetServerTimeDelta(std::int32_t delta) = 0;
    virtual void SetAccName(const std::string& name) = 0;
    virtual void SetCharacter(std::int32_t character, const std::string& accountName, const std::string& name,
                              std::int32_t clas, std::int32_t gender, std::int32_t level, std::int32_t power,
                              bool staff, std::int32_t ap, bool vip, std::int32_t strengthCoef,
                              const Sys::DateTime& creation, const Models::Character& charo,
                              const CompactEquip& equipo) = 0;
    // Logout: the lobby's items and promotions, the panels, equipment,
    // blacksmith, promotions and chests windows cleared.
    virtual void ClearAfterLogout() = 0;

    // Windows::LoginWindowController
    virtual void SetServerVersionText(const std::string& text) = 0;
    virtual void UpdatePopup() = 0;
    virtual void ReceiveFacebookAns(const std::string& ans, const std::string& guest) = 0;
    // A refused sign-in (wrong secret, too many tries).
    virtual void LoginFailed(const std::string& error) = 0;
    // The preference store: the secret kept next to the nickname, and the
    // session's reconnect token.
    virtual void StoreSecret(const std::string& nickname, const std::string& secret) = 0;
    virtual void StoreReconnectToken(const std::string& token) = 0;

    // AnalyticsController::PlayerLogin
    virtual void PlayerLogin(const std::string& login) = 0;

    // The arena and ratings windows after a character arrived.
    virtual void ResetArenaCards() = 0;
    virtual void RequestWinsRating() = 0;
    // Windows::BackpackWindowController for its last slot, then shown.
    virtual void OpenBackpackLastSlot() = 0;

    // After a reconnection answer: the arena search and rematch window.
    virtual bool ArenaSearchEnlarged() = 0;
    virtual void CancelArenaSearch() = 0;
    virtual bool RematchWindowOpen() = 0;
    virtual void CloseRematchWindow() = 0;
    // Managers::Visualizers::RemoveAll
    virtual void RemoveAllVisuals() = 0;

    static SignInShell* Instance;
};

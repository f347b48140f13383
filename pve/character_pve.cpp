// Lets the character code of core reach the PvE progress holders.

#include "core/app.h"
#include "core/character_services.h"
#include "core/entities/account.h"
#include "core/players.h"
#include "pve/pve.h"

namespace {

// Forwards to Managers::PvE, looked up anew on each call; without that manager the calls do
// nothing.
class PvE : public CharacterServices::PvE {
public:
    // When the account or the character cannot be found, the holder is removed instead, so none
    // outlives its character.
    void CreateHolder(int accountId, int characterId) override {
        auto* pve = App::Manager<Managers::PvE>();
        if (!pve) return;
        auto* players = App::Manager<Managers::Players>();
        auto account = players ? players->GetAccount(accountId) : nullptr;
        std::shared_ptr<Entites::Character> character;
        if (account)
            for (const auto& c : account->Characters)
                if (c && c->ID == characterId) character = c;
        if (character) pve->CreateHolder(account, character);
        else pve->RemoveHolder(accountId, characterId);
    }
    void RemoveHolder(int accountId, int characterId) override {
        if (auto* pve = App::Manager<Managers::PvE>()) pve->RemoveHolder(accountId, characterId);
    }
    void RemoveAccountHolders(int accountId) override {
        if (auto* pve = App::Manager<Managers::PvE>()) pve->RemoveAccountHolders(accountId);
    }
};

// The variable exists for its initializer, which registers the bridge during static
// initialization; the comma expression supplies the value true.
const bool registered = (CharacterServices::Register(std::make_unique<PvE>()), true);

}  // namespace

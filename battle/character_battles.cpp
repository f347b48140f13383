// Lets the character code of core reach the bots and the battle manager.

#include "battle/battles.h"
#include "battle/bots.h"
#include "core/app.h"
#include "core/character_services.h"
#include "core/players.h"

namespace {

class Battles : public CharacterServices::Battles {
public:
    void CreateOrUpdateBot(const Models::Character& record) override {
        // A copy: the bot list must not follow later changes of the live record.
        if (auto* bots = App::Manager<Managers::Bots>())
            bots->CreateOrUpdateBot(std::make_shared<Models::Character>(record));
    }
    void RemoveProxiesOf(int accountId) override {
        if (auto* battles = App::Manager<Managers::Battles>()) battles->RemoveProxiesOf(accountId);
    }
    Reattach ReconnectPlayerToBattle(const Net::ConnectionPtr& sender, int accountId) override {
        auto* battles = App::Manager<Managers::Battles>();
        auto* players = App::Manager<Managers::Players>();
        auto account = players ? players->GetAccount(accountId) : nullptr;
        Reattach answer;
        if (battles && account) answer.asPlayer = battles->ReconnectPlayerToBattle(sender, account, answer.anyUnit);
        return answer;
    }
};

const bool registered = (CharacterServices::Register(std::make_unique<Battles>()), true);

}  // namespace

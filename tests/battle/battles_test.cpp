/*
 * Runs the character selection command while the battle manager holds a hand-made proxy list, then
 * compares what is left of that list. The session fixture supplies the account, the connection and
 * the character Anna, and the test mixes proxies of two accounts with a null entry before it
 * executes the command.
 */
#include "battle/battles.h"

#include "core/app.h"
#include "core/managers_container.h"
#include "core/messages/characters.h"
#include "platform/log/log.h"
#include "tests/support/character_session.h"

#include <gtest/gtest.h>

class BattlesSelectionTest : public CharacterSessionFixture {
protected:
    void SetUp() override {
        CharacterSessionFixture::SetUp();
        // Registration has to come first: the lookup on the next line finds only a registered
        // manager, and the tests work through that raw pointer.
        ManagersContainer::RegisterManager(std::make_unique<Managers::Battles>());
        battles = App::Manager<Managers::Battles>();
        AddCharacter("Anna");
    }
    std::shared_ptr<Entites::Proxy> ProxyOf(const std::shared_ptr<Entites::Account>& of) {
        auto proxy = std::make_shared<Entites::Proxy>(connection, of, std::weak_ptr<Entites::Unit>(),
                                                      std::weak_ptr<Models::Battle>());
        battles->Proxies.push_back(proxy);
        return proxy;
    }
    Managers::Battles* battles = nullptr;
};

TEST_F(BattlesSelectionTest, SelectionDropsEveryProxyOfTheAccountAndNoOther) {
    auto record = std::make_shared<Models::Account>();
    record->ID = 2;
    auto stranger = std::make_shared<Entites::Account>(record);
    ProxyOf(account);
    auto kept = ProxyOf(stranger);
    // The account's second proxy stands behind the stranger's, so a removal that stopped at the
    // first match would leave it in the list.
    ProxyOf(account);
    // The null entry has to be passed over without being dereferenced and is still expected
    // afterwards, in its old place behind the kept proxy.
    battles->Proxies.push_back(nullptr);
    Log::Capture log;
    SelectCharCommand select;
    select.charName = "Anna";
    select.Execute(connection);
    Received();
    EXPECT_EQ(battles->Proxies, (std::vector<std::shared_ptr<Entites::Proxy>>{kept, nullptr}));
    // No battle room holds the character, so selection goes on past the battle step.
    EXPECT_TRUE(log.Contains("RECONNECT: try to recconect"));
    EXPECT_TRUE(log.Contains("JJJJJ"));
}

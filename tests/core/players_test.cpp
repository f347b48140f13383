#include "core/players.h"

#include "core/app.h"
#include "core/managers_container.h"
#include "core/messages/sign_in.h"
#include "platform/log/log.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/session_fakes.h"

#include <gtest/gtest.h>

namespace {

// Distinct non-owning handles: the lookups only compare them, and without a
// server manager nothing is sent through them.
Net::ConnectionPtr FakeConnection(int n) {
    static char slots[8];
    return Net::ConnectionPtr(std::shared_ptr<void>(), reinterpret_cast<Net::Connection*>(&slots[n]));
}

std::shared_ptr<Models::Character> Record(int id, const std::string& name) {
    auto c = std::make_shared<Models::Character>();
    c->ID = id;
    c->Name = name;
    c->CharacterClass = "Knight";
    return c;
}

Json::Value AccountAnswer(int id, const std::string& name, std::vector<std::pair<int, std::string>> characters,
                          const std::string& secret = "") {
    Json::Value chars = Json::Value::array();
    for (auto& [cid, cname] : characters) chars.push_back({{"ID", cid}, {"Name", cname}, {"CharacterClass", "Knight"}});
    Json::Value answer = {{"error", ""},
                          {"data", {{"ID", id}, {"Name", name}, {"FacebookRefer", ""}, {"IsStuff", false},
                                    {"Characters", chars}}}};
    if (!secret.empty()) answer["secret"] = secret;
    return answer;
}

class PlayersTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Players>());
        players = App::Manager<Managers::Players>();
    }
    void TearDown() override {
        ManagersContainer::UnregisterAll();
        EngineFixture::TearDown();
    }

    void SignIn(int connection, int id, const std::string& name, std::vector<std::pair<int, std::string>> chars) {
        players->LoginByNickname(FakeConnection(connection), name, std::nullopt, "", false, false, false, "s");
        ASSERT_TRUE(web.Answer("character/login/", AccountAnswer(id, name, std::move(chars))));
    }

    FakeSessionHooks web;
    Managers::Players* players = nullptr;
};

TEST(Account, CurrentCharacterFallsBackToLatestLogin) {
    struct Case {
        std::vector<double> logins;
        int expected;  // index, -1 for none
    };
    for (const Case& c : {Case{{100, 100}, 0}, Case{{100, 200, 150}, 1}, Case{{300, 200, 300}, 0}, Case{{}, -1}}) {
        auto record = std::make_shared<Models::Account>();
        for (std::size_t i = 0; i < c.logins.size(); ++i) record->Characters.push_back(Record(int(i) + 1, "c"));
        Entites::Account account(record);
        for (std::size_t i = 0; i < c.logins.size(); ++i)
            account.Characters[i]->LastLogin = Sys::DateTime::FromUnixSeconds(c.logins[i]);
        Log::Capture log;
        auto current = account.CurrentCharacter();
        EXPECT_TRUE(log.Contains("CODDING ERROR: try to get null character"));
        if (c.expected < 0) {
            EXPECT_EQ(current, nullptr);
        } else {
            EXPECT_EQ(current, account.Characters[std::size_t(c.expected)]);
            // The choice is kept: the next read logs nothing.
            log.Clear();
            EXPECT_EQ(account.CurrentCharacter(), current);
            EXPECT_FALSE(log.ContainsPart("CODDING ERROR"));
        }
    }
    Entites::Account empty(std::make_shared<Models::Account>());
    Log::Capture log;
    empty.SetCurrentCharacter(nullptr);
    EXPECT_TRUE(log.Contains("CODDING ERROR: null character"));
}

TEST(Account, GetModelWritesBackIdentityAndCharacters) {
    auto record = std::make_shared<Models::Account>();
    record->Characters = {Record(5, "a"), Record(6, "b")};
    Entites::Account account(record);
    account.Name = "renamed";
    account.IsStuff = true;
    auto model = account.GetModel();
    EXPECT_EQ(model, record);
    EXPECT_EQ(model->Name, "renamed");
    EXPECT_TRUE(model->IsStuff);
    ASSERT_EQ(model->Characters.size(), 2u);
    EXPECT_EQ(model->Characters[1]->ID, 6);
}

TEST_F(PlayersTest, LookupsSearchConnectedPlayersOnly) {
    SignIn(0, 10, "alpha", {{100, "Hero"}});
    SignIn(1, 11, "beta", {});
    players->awaiting.push_back(std::make_shared<Entites::Player>(
        FakeConnection(2), std::make_shared<Entites::Account>(std::make_shared<Models::Account>())));
    players->awaiting.back()->Account->ID = 12;

    EXPECT_EQ(players->GetAccount(FakeConnection(0))->ID, 10);
    EXPECT_EQ(players->GetAccount(11)->Name, "beta");
    EXPECT_EQ(players->GetAccount(12), nullptr);
    EXPECT_EQ(players->GetConnectionByAccID(11), FakeConnection(1));
    EXPECT_EQ(players->GetConnectionByCharID(100), FakeConnection(0));
    EXPECT_EQ(players->GetAccountByCharacter(100), 10);
    EXPECT_EQ(players->GetAccountByCharacter(999), -1);
    EXPECT_EQ(players->GetAccountByCharName("Hero"), 10);
    EXPECT_EQ(players->GetAccountByCharName("hero"), -1);
    EXPECT_EQ(players->GetCharacter("Hero")->ID, 100);
    EXPECT_EQ(players->GetCharacter(999), nullptr);

    Log::Capture log;
    EXPECT_EQ(players->GetAccount(Net::ConnectionPtr()), nullptr);
    EXPECT_TRUE(log.Contains("CODING ERROR: try to get account for null connection"));
    EXPECT_EQ(players->GetAccount(FakeConnection(2)), nullptr);
    EXPECT_TRUE(log.Contains("CODING ERROR: not found player by connection"));
}

TEST_F(PlayersTest, SignInPostsNicknameAndSecretAndAddsTheEntry) {
    int added = 0;
    players->OnAddConnection.Add([&](const Net::ConnectionPtr&) { ++added; });
    players->LoginByNickname(FakeConnection(0), "alpha", std::string("ref"), "", false, false, false, "s3cret");
    ASSERT_EQ(web.calls.size(), 1u);
    EXPECT_EQ(web.calls[0].path, "character/login/");
    EXPECT_EQ((*web.calls[0].body)["nickname"], "alpha");
    EXPECT_EQ((*web.calls[0].body)["secret"], "s3cret");
    EXPECT_TRUE(players->players.empty());

    web.Answer("character/login/", AccountAnswer(10, "alpha", {{100, "Hero"}}));
    ASSERT_EQ(players->players.size(), 1u);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(players->ReconnectToken(10).size(), 64u);
}

TEST_F(PlayersTest, RepeatedSignInMovesTheEntryToTheNewConnection) {
    SignIn(0, 10, "alpha", {{100, "Hero"}});
    auto entry = players->players[0];
    auto oldAccount = entry->Account;
    std::string firstToken = players->ReconnectToken(10);
    SignIn(1, 10, "alpha", {{100, "Hero"}});
    ASSERT_EQ(players->players.size(), 1u);
    EXPECT_EQ(players->players[0], entry);
    EXPECT_EQ(entry->Connection, FakeConnection(1));
    EXPECT_NE(entry->Account, oldAccount);
    EXPECT_EQ(players->GetAccount(FakeConnection(0)), nullptr);
    EXPECT_NE(players->ReconnectToken(10), firstToken);
}

TEST_F(PlayersTest, SignInDropsTheAwaitingEntryOfTheAccount) {
    auto waiting = std::make_shared<Entites::Player>(
        FakeConnection(2), std::make_shared<Entites::Account>(std::make_shared<Models::Account>()));
    waiting->Account->ID = 10;
    players->awaiting.push_back(waiting);
    players->awaitTimers[10] = 5.0;
    SignIn(0, 10, "alpha", {});
    EXPECT_TRUE(players->awaiting.empty());
    EXPECT_EQ(players->awaitTimers.count(10), 0u);
    EXPECT_EQ(players->players.size(), 1u);
}

TEST_F(PlayersTest, RefusedProofMakesNoSessionAndSlowsTheNextTry) {
    SignIn(0, 10, "alpha", {{100, "Hero"}});
    players->LoginByNickname(FakeConnection(1), "alpha", std::nullopt, "", false, false, false, "wrong");
    web.Answer("character/login/", Json::Value{{"error", ""}, {"data", nullptr}, {"refused", "wrong secret"}});
    EXPECT_EQ(players->players.size(), 1u);
    EXPECT_EQ(players->players[0]->Connection, FakeConnection(0));
    // Without the connection being kept alive the limit has nothing to hold
    // on to, so use an owning handle here.
    auto owned = std::make_shared<int>(0);
    Net::ConnectionPtr held(owned, reinterpret_cast<Net::Connection*>(owned.get()));
    players->SignInRefused(held, "wrong secret");
    EXPECT_GT(players->SignInDelay(held), 0.0);
    web.calls.clear();
    players->LoginByNickname(held, "alpha", std::nullopt, "", false, false, false, "s");
    EXPECT_TRUE(web.calls.empty());
}

TEST_F(PlayersTest, AnAnswerWithoutAccountDataMakesNoEntry) {
    players->LoginByNickname(FakeConnection(0), "alpha", std::nullopt, "", false, false, false, "");
    web.Answer("character/login/", Json::Value{{"error", ""}, {"data", nullptr}});
    EXPECT_TRUE(players->players.empty());
}

TEST_F(PlayersTest, SaveAccountWritesOnlyConnectedAccountsWithACharacter) {
    int saved = 0;
    Sessions::SessionHooks().SaveAccount = [&](Entites::Account&) { ++saved; };
    SignIn(0, 10, "alpha", {{100, "Hero"}});
    SignIn(1, 11, "beta", {});
    players->SaveAccount(10);
    EXPECT_EQ(saved, 0);
    players->SaveAccount(players->GetAccount(10), true);
    EXPECT_EQ(saved, 1);
    players->SaveAccount(players->GetAccount(11), true);
    players->SaveAccount(nullptr, true);
    players->SaveAccount(77);
    EXPECT_EQ(saved, 1);
}

TEST_F(PlayersTest, ReconnectTokenBelongsToItsOwnSession) {
    SignIn(0, 10, "alpha", {});
    SignIn(1, 11, "beta", {});
    EXPECT_TRUE(players->CheckReconnectToken("alpha", players->ReconnectToken(10)));
    EXPECT_FALSE(players->CheckReconnectToken("alpha", players->ReconnectToken(11)));
    EXPECT_FALSE(players->CheckReconnectToken("alpha", ""));
    EXPECT_FALSE(players->CheckReconnectToken("nobody", players->ReconnectToken(10)));
}

}  // namespace

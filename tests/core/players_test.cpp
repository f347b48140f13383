/*
 * Exercises the player registry from sign-in to lost connection and back, along with the account
 * object it hands out. A sign-in posts a request to a scripted web service, the test supplies the
 * answer, and only then does an entry appear in the list of connected players. A disconnect moves
 * that entry to a waiting list with a timer per account; a reconnect moves it back, and a periodic
 * tick drops it once the wait is over. The fixtures add surroundings step by step: fake
 * connections, then a database, a server, and real client connections under a fake clock. Managers
 * sit in one shared container, so teardown has to empty it before the next test.
 */
#include "core/players.h"

#include "battle/battles.h"
#include "battle/entities/unit.h"
#include "battle/messages/unit_events.h"
#include "battle/models/battle.h"
#include "battle/models/skill_info.h"
#include "battle/units.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/characters.h"
#include "core/managers_container.h"
#include "core/messages/characters.h"
#include "core/messages/sign_in.h"
#include "economy/models/properties_holder.h"
#include "economy/properties.h"
#include "economy/shop.h"
#include "economy/statistics.h"
#include "matchmaking/match_lobby.h"
#include "persistence/database.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"
#include "platform/net/connection.h"
#include "pve/pve.h"
#include "tests/support/battle_units.h"
#include "tests/support/character_session.h"
#include "tests/support/database_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scripted_web_api.h"
#include "tests/support/session_server.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Distinct connections that never open: the lookups only compare them, and
// without a server manager nothing is sent through them.
Net::ConnectionPtr Unopened(int id) {
    // Static, so the one settings object outlives the connections built on it, whatever they keep
    // of it.
    static Net::Settings settings;
    return std::make_shared<Net::Connection>(nullptr, id, nullptr, settings);
}
// Returns the same pointer for the same number on each call, which the tests need because they
// compare connections by pointer. Valid numbers are 0 to 7 and the index is not checked; number 0
// is the connection with ID 1.
Net::ConnectionPtr FakeConnection(int n) {
    // Built once on the first call and then kept until the process ends, so these connections stay
    // alive between tests. A test that needs a connection without earlier use makes its own with
    // Unopened.
    static const std::vector<Net::ConnectionPtr> made = [] {
        std::vector<Net::ConnectionPtr> v;
        for (int i = 0; i < 8; ++i) v.push_back(Unopened(i + 1));
        return v;
    }();
    return made[static_cast<std::size_t>(n)];
}

// Sets only the ID, the name and a class; the other fields keep the defaults of the model.
std::shared_ptr<Models::Character> Record(int id, const std::string& name) {
    auto c = std::make_shared<Models::Character>();
    c->ID = id;
    c->Name = name;
    c->CharacterClass = "Knight";
    return c;
}

Json::Value AccountAnswer(int id, const std::string& name, std::vector<std::pair<int, std::string>> characters) {
    return SessionServer::AccountAnswer(id, name, characters);
}

// Runs the registry without a server or a database. The only outside party is the scripted web
// service, so a test decides exactly when and how a sign-in request is answered.
class PlayersTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A fatal assertion in SetUp makes the framework skip the test body, so no test runs
        // against a web service that did not start.
        ASSERT_TRUE(web.Running());
        web.Attach();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Players>());
        // A borrowed pointer: the container owns the manager, so this one must not be used once
        // TearDown has unregistered it.
        players = App::Manager<Managers::Players>();
    }
    void TearDown() override {
        ManagersContainer::UnregisterAll();
        EngineFixture::TearDown();
    }

    // Signs in completely: the login call only sends the request, and the scripted answer then
    // creates the entry. The function returns void because ASSERT_TRUE needs that, so a failure
    // here ends the helper but not the calling test.
    void SignIn(int connection, int id, const std::string& name, std::vector<std::pair<int, std::string>> chars) {
        players->LoginByNickname(FakeConnection(connection), name, std::nullopt, "", false, false, false, "s");
        ASSERT_TRUE(web.Answer("character/login/", AccountAnswer(id, name, std::move(chars))));
    }

    // A member, so it captures from before SetUp on; tests that look for one particular line clear
    // it first.
    Log::Capture log;
    ScriptedWebApi web;
    Managers::Players* players = nullptr;
};

// With no character chosen, the account picks the one with the latest login, remembers it and logs
// that it had to choose.
TEST(Account, CurrentCharacterFallsBackToLatestLogin) {
    struct Case {
        std::vector<double> logins;
        int expected;  // index, -1 for none
    };
    // Ties go to the earlier character: with logins 300, 200 and 300 the expected index is 0, not
    // 2, so a later one has to be strictly newer to win. An account without characters gives null
    // instead of failing.
    for (const Case& c : {Case{{100, 100}, 0}, Case{{100, 200, 150}, 1}, Case{{300, 200, 300}, 0}, Case{{}, -1}}) {
        auto record = std::make_shared<Models::Account>();
        for (std::size_t i = 0; i < c.logins.size(); ++i) record->Characters.push_back(Record(int(i) + 1, "c"));
        Entites::Account account(record);
        // The login times are set on the account's own character objects, after the account has
        // been built from the record.
        for (std::size_t i = 0; i < c.logins.size(); ++i)
            account.Characters[i]->LastLogin = Sys::DateTime::FromUnixSeconds(c.logins[i]);
        Log::Capture log;
        auto current = account.CurrentCharacter();
        // The line is logged in each case, also when the account is empty and nothing can be
        // picked.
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
    // Setting null is reported in the log and does not throw.
    empty.SetCurrentCharacter(nullptr);
    EXPECT_TRUE(log.Contains("CODDING ERROR: null character"));
}

// The account hands back the very record it was built from, after copying its changed fields into
// it. Whoever still holds that record therefore sees the new name and flag too.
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

// Accounts 10 and 11 are connected while 12 only waits for a reconnect. The lookups have to find
// the first two and treat the third as absent.
TEST_F(PlayersTest, LookupsSearchConnectedPlayersOnly) {
    SignIn(0, 10, "alpha", {{100, "Hero"}});
    SignIn(1, 11, "beta", {});
    players->awaiting.push_back(std::make_shared<Entites::Player>(
        FakeConnection(2), std::make_shared<Entites::Account>(std::make_shared<Models::Account>())));
    // The waiting entry has a real connection and a real account ID, so a lookup that also
    // searched the waiting list would find it by either key.
    players->awaiting.back()->Account->ID = 12;

    EXPECT_EQ(players->GetAccount(FakeConnection(0))->ID, 10);
    EXPECT_EQ(players->GetAccount(11)->Name, "beta");
    EXPECT_EQ(players->GetAccount(12), nullptr);
    EXPECT_EQ(players->GetConnectionByAccID(11), FakeConnection(1));
    EXPECT_EQ(players->GetConnectionByCharID(100), FakeConnection(0));
    EXPECT_EQ(players->GetAccountByCharacter(100), 10);
    // Lookups that return an account ID report a miss as -1, while those that return an object
    // give null.
    EXPECT_EQ(players->GetAccountByCharacter(999), -1);
    EXPECT_EQ(players->GetAccountByCharName("Hero"), 10);
    // Character names are matched with their letter case, so "hero" does not find "Hero".
    EXPECT_EQ(players->GetAccountByCharName("hero"), -1);
    EXPECT_EQ(players->GetCharacter("Hero")->ID, 100);
    EXPECT_EQ(players->GetCharacter(999), nullptr);

    log.Clear();
    // A null connection and an unknown one both give null, but each leaves its own log line, so
    // the two causes can be told apart.
    EXPECT_EQ(players->GetAccount(Net::ConnectionPtr()), nullptr);
    EXPECT_TRUE(log.Contains("CODING ERROR: try to get account for null connection"));
    EXPECT_EQ(players->GetAccount(FakeConnection(2)), nullptr);
    EXPECT_TRUE(log.Contains("CODING ERROR: not found player by connection"));
}

TEST_F(PlayersTest, SignInPostsNicknameAndSecretAndAddsTheEntry) {
    int added = 0;
    // Counts how often the event fires; one sign-in must raise it exactly once, after the answer
    // has come.
    players->OnAddConnection.Add([&](const Net::ConnectionPtr&) { ++added; });
    players->LoginByNickname(FakeConnection(0), "alpha", std::string("ref"), "", false, false, false, "s3cret");
    // WaitFor leaves the request unanswered, which lets the test look at the state between request
    // and answer.
    ASSERT_TRUE(web.WaitFor("character/login/"));
    auto calls = web.Calls();
    ASSERT_EQ(calls.size(), 1u);
    // Compared as text, so the order of the keys and the absence of further fields are part of the
    // check.
    EXPECT_EQ(calls[0].text, R"({"nickname":"alpha","facebookRefer":"ref","secret":"s3cret","mayCreate":true})");
    // Nothing may be entered before the web service has confirmed the account.
    EXPECT_TRUE(players->players.empty());

    ASSERT_TRUE(web.Answer("character/login/", AccountAnswer(10, "alpha", {{100, "Hero"}})));
    ASSERT_EQ(players->players.size(), 1u);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(players->ReconnectToken(10).size(), 64u);
    // The secret of the body never reaches the log.
    for (const auto& entry : log.Entries()) EXPECT_EQ(entry.text.find("s3cret"), std::string::npos) << entry.text;
}

// This sign-in uses another address and other field names than the nickname one, but ends in the
// same kind of entry. The password must not show up in any log line.
TEST_F(PlayersTest, PasswordSignInPostsTheNameAndPassword) {
    players->Login(FakeConnection(0), "alpha", "pass-word");
    ASSERT_TRUE(web.WaitFor("user/get/"));
    EXPECT_EQ(web.Calls()[0].text, R"({"username":"alpha","password":"pass-word"})");
    ASSERT_TRUE(web.Answer("user/get/", AccountAnswer(10, "alpha", {})));
    EXPECT_EQ(players->GetAccount(FakeConnection(0))->Name, "alpha");
    for (const auto& entry : log.Entries()) EXPECT_EQ(entry.text.find("pass-word"), std::string::npos) << entry.text;
}

// The player list is a public field that other code changes directly, so lookups may not rely on
// being told about a change. Each step below alters the list in a different way and then asks
// again.
TEST_F(PlayersTest, LookupsFollowTheListWhoeverChangesIt) {
    // Builds an entry that has not gone through a sign-in; it gets no characters and no name, only
    // an account ID and a connection.
    auto entry = [](int connection, int account) {
        auto a = std::make_shared<Entites::Account>(std::make_shared<Models::Account>());
        a->ID = account;
        return std::make_shared<Entites::Player>(FakeConnection(connection), a);
    };
    SignIn(0, 10, "alpha", {{100, "Hero"}});
    SignIn(1, 11, "beta", {});
    ASSERT_EQ(players->GetAccount(11)->Name, "beta");
    // Added straight to the list, as tools and tests do.
    players->players.push_back(entry(2, 12));
    EXPECT_EQ(players->GetPlayer(FakeConnection(2)), players->players.back());
    EXPECT_EQ(players->GetConnectionByAccID(12), FakeConnection(2));
    // A second entry on a connection: the first from the front still wins.
    players->players.push_back(entry(0, 13));
    // Accounts 10 and 13 now share connection 0. Searching by connection gives the one nearer the
    // front, while searching by account ID still reaches both.
    EXPECT_EQ(players->GetAccount(FakeConnection(0))->ID, 10);
    EXPECT_EQ(players->GetAccount(13)->ID, 13);
    // Ending a session moves the entries behind it forward.
    ASSERT_TRUE(players->EndSession(FakeConnection(0)));
    EXPECT_EQ(players->GetAccount(10), nullptr);
    // With account 10 gone, 13 is the first entry left on connection 0. The entries behind the
    // removed one have each moved up a place, so a remembered position would now point at the
    // wrong player.
    EXPECT_EQ(players->GetAccount(FakeConnection(0))->ID, 13);
    EXPECT_EQ(players->GetAccount(FakeConnection(2))->ID, 12);
    // Emptied and filled again with as many others.
    players->players.clear();
    // Accounts 11, 12 and 13 were left before the clear and three new entries go in, so the list
    // has the same length as before. A lookup that noticed changes by length alone would still
    // believe in account 11.
    for (int i = 0; i < 3; ++i) players->players.push_back(entry(3 + i, 20 + i));
    EXPECT_EQ(players->GetAccount(11), nullptr);
    EXPECT_EQ(players->GetPlayer(FakeConnection(1)), nullptr);
    EXPECT_EQ(players->GetAccount(FakeConnection(4))->ID, 21);
    // An entry whose account was swapped: its old key no longer finds it.
    players->players[1]->Account = entry(6, 30)->Account;
    // The swap changed neither the list's length nor its entry pointers: position 1 is the same
    // object, now with account 30. The lookup has to compare the account ID it finds with the one
    // asked for.
    EXPECT_EQ(players->GetAccount(21), nullptr);
}

// A second sign-in of a connected account takes over the existing entry instead of adding one. The
// connection, the account object and the reconnect token are all replaced, so the old connection
// and the old token lose their hold on the session.
TEST_F(PlayersTest, RepeatedSignInMovesTheEntryToTheNewConnection) {
    SignIn(0, 10, "alpha", {{100, "Hero"}});
    // Holding the entry and its account keeps both objects alive, so the pointer comparisons below
    // cannot be fooled by a reused address.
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

// A full sign-in makes the pending reconnect pointless. Both the waiting entry and its timer have
// to go, or the expiry would later act on an account that is connected.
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

// A refused sign-in must not disturb the session that already holds the nickname, and it puts a
// delay on further tries.
TEST_F(PlayersTest, RefusedProofMakesNoSessionAndSlowsTheNextTry) {
    SignIn(0, 10, "alpha", {{100, "Hero"}});
    players->LoginByNickname(FakeConnection(1), "alpha", std::nullopt, "", false, false, false, "wrong");
    // A refusal comes as a well-formed answer with an empty error and no data, so it is told apart
    // by its "refused" field alone.
    ASSERT_TRUE(
        web.Answer("character/login/", Json::Value{{"error", ""}, {"data", nullptr}, {"refused", "wrong secret"}}));
    EXPECT_TRUE(log.Contains("LOGIN DEBUG: refused: wrong secret"));
    EXPECT_EQ(players->players.size(), 1u);
    EXPECT_EQ(players->players[0]->Connection, FakeConnection(0));
    // Without the connection being kept alive the limit has nothing to hold
    // on to, so use an owning handle here.
    Net::ConnectionPtr held = Unopened(99);
    // Records the refusal directly, which ties the delay to this one connection without another
    // round through the web service.
    players->SignInRefused(held, "wrong secret");
    EXPECT_GT(players->SignInDelay(held), 0.0);
    web.Clear();
    players->LoginByNickname(held, "alpha", std::nullopt, "", false, false, false, "s");
    // The list of calls is read only after things have settled; a request still on its way would
    // make an empty list prove nothing.
    ASSERT_TRUE(web.Settle());
    EXPECT_TRUE(web.Calls().empty());
}

// Covers answers that parse but carry no usable account, an answer with a plain error, and answers
// that are not a JSON object at all. Each has to leave its own trace in the log and no entry.
TEST_F(PlayersTest, AnAnswerThatIsBrokenOrWithoutAccountDataMakesNoEntry) {
    struct Case {
        std::string body;
        std::string logged;
    };
    const std::vector<Case> cases{
        {R"({"error":"","data":null})", "FACEBOOK DEBUG: response "},
        {R"({"error":"","data":"alpha"})", "does not fit"},
        {R"({"error":"","data":{"ID":"ten","Name":"alpha"}})", "does not fit"},
        {R"({"error":"no such account"})", "no such account"},
        {R"([{"error":""}])", "is not a JSON object"},
        {"<html>busy</html>", "is not a JSON object"},
    };
    for (const auto& c : cases) {
        // Cleared in each pass, because several cases expect the same text and an earlier line
        // would satisfy a later check.
        log.Clear();
        // Connection and nickname stay the same in every pass, so a broken answer must also leave
        // the way free for the next request.
        players->LoginByNickname(FakeConnection(0), "alpha", std::nullopt, "", false, false, false, "s");
        ASSERT_TRUE(web.AnswerText("character/login/", c.body)) << c.body;
        EXPECT_TRUE(players->players.empty()) << c.body;
        EXPECT_TRUE(log.ContainsPart(c.logged)) << c.body;
    }
    // A good answer afterwards still signs in.
    SignIn(0, 10, "alpha", {});
    EXPECT_EQ(players->players.size(), 1u);
}

// A token is valid only together with the name of the account it was issued for. Another player's
// valid token, an empty token and an unknown name are all turned down.
TEST_F(PlayersTest, ReconnectTokenBelongsToItsOwnSession) {
    SignIn(0, 10, "alpha", {});
    SignIn(1, 11, "beta", {});
    EXPECT_TRUE(players->CheckReconnectToken("alpha", players->ReconnectToken(10)));
    EXPECT_FALSE(players->CheckReconnectToken("alpha", players->ReconnectToken(11)));
    EXPECT_FALSE(players->CheckReconnectToken("alpha", ""));
    EXPECT_FALSE(players->CheckReconnectToken("nobody", players->ReconnectToken(10)));
}

TEST_F(PlayersTest, GetEquipAsksTheCharacterServiceAndPassesTheAskedCharacterOrNull) {
    ManagersContainer::RegisterManager(std::make_shared<Managers::Characters>());
    int found = 0, missing = 0;
    // Adds 1 only if the callback runs and delivers the equipment with level 9, so a callback that
    // never comes shows up as 0 below.
    players->GetEquip(5, [&](std::shared_ptr<CompactEquip> e) { found += e != nullptr && e->level == 9; });
    ASSERT_TRUE(web.Answer("characters/get_compact_equip/",
                           Json::Value::parse(R"({"error":"","data":{"5":{"level":9}}})")));
    // Character 6 is missing from the answer, and the callback still has to run, with null. A
    // caller would otherwise wait for ever.
    players->GetEquip(6, [&](std::shared_ptr<CompactEquip> e) { missing += e == nullptr; });
    ASSERT_TRUE(web.Answer("characters/get_compact_equip/", Json::Value::parse(R"({"error":"","data":{}})")));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(missing, 1);
    Sys::Dictionary<int, std::shared_ptr<CompactEquip>> both;
    // The overload for several characters sends one request for all of them and delivers a map
    // keyed by character ID.
    players->GetEquip(std::vector<int>{5, 6}, [&](const auto& map) { both = map; });
    ASSERT_TRUE(web.Answer("characters/get_compact_equip/",
                           Json::Value::parse(R"({"error":"","data":{"5":{},"6":{}}})")));
    EXPECT_EQ(both.Count(), 2u);
    auto asked = web.Calls("characters/get_compact_equip/");
    // Three requests for three calls: the one for both characters is not split. Its IDs are joined
    // by a comma in the order given, "5,6", while a single one is sent as "5".
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].text, R"({"data":"5"})");
    EXPECT_EQ(asked[2].text, R"({"data":"5,6"})");
}

// Sign-in with the database: skills are reloaded and accounts saved there.
class PlayersStorageTest : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be checked
        // here before the database settings are used.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(web.Running());
        // The configuration is filled in before the database manager is registered, so the manager
        // finds the test database whenever it reads it.
        root = std::make_unique<AppController>();
        root->Config.DatabaseAddress = Settings().Socket;
        root->Config.DatabaseBase = Settings().Database;
        root->Config.DatabaseUsername = Settings().User;
        root->Config.DatabasePassword = Settings().Password;
        web.Attach();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Database>());
        ManagersContainer::RegisterManager(std::make_shared<Managers::Players>());
        players = App::Manager<Managers::Players>();
        db = App::Manager<Managers::Database>();
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the managers go while the application object
        // still exists, and the database goes last.
        ManagersContainer::UnregisterAll();
        root.reset();
        DatabaseFixture::TearDown();
    }
    // Stores a character with fixed level and class and no gold, and returns the ID the database
    // gave it. It checks with EXPECT because a fatal assertion cannot be used in a function that
    // returns a value.
    int InsertCharacter(const std::string& name) {
        auto r = Sql().Execute("INSERT INTO character_character (name, level_id, clas_id, gold) VALUES (?, 1, 10, 0)",
                               {name});
        EXPECT_TRUE(r.Ok) << r.Error;
        return static_cast<int>(r.LastInsertId);
    }
    void SignIn(int connection, int id, const std::string& name, std::vector<std::pair<int, std::string>> chars) {
        players->LoginByNickname(FakeConnection(connection), name, std::nullopt, "", false, false, false, "s");
        ASSERT_TRUE(web.Answer("character/login/", AccountAnswer(id, name, std::move(chars))));
    }

    ScriptedWebApi web;
    std::unique_ptr<AppController> root;
    Managers::Players* players = nullptr;
    Managers::Database* db = nullptr;
};

// The scripted answer is given just the character's ID and name, so the skill seen after sign-in
// can only come from the database.
TEST_F(PlayersStorageTest, SignInReloadsTheCurrentCharactersSkillsFromStorage) {
    int hero = InsertCharacter("Hero");
    Models::SkillInfo skill;
    skill.Skill = 31;
    skill.Slot = 2;
    skill.Level = 4;
    db->SetSkill(skill, hero);
    SignIn(0, 10, "alpha", {{hero, "Hero"}});
    auto character = players->GetAccount(10)->CurrentCharacter();
    // Fatal, because the next lines read element 0 and would go out of range on an empty list.
    ASSERT_EQ(character->Skills().size(), 1u);
    EXPECT_EQ(character->Skills()[0]->Skill, 31);
    EXPECT_EQ(character->Skills()[0]->Level, 4);

    // Signing in again reads them again.
    skill.Level = 5;
    db->SetSkill(skill, hero);
    SignIn(1, 10, "alpha", {{hero, "Hero"}});
    // Fetched again, since a repeated sign-in replaces the account object and the earlier pointer
    // belongs to the old one.
    character = players->GetAccount(10)->CurrentCharacter();
    ASSERT_EQ(character->Skills().size(), 1u);
    EXPECT_EQ(character->Skills()[0]->Level, 5);
}

// Runs typed nicknames through the sign-in and looks at what reaches the web service: the cleaned
// form, or nothing at all.
TEST_F(PlayersStorageTest, NicknamesAreNormalisedAndUnclearOnesNeverReachTheBackEnd) {
    // A look-alike stored before the rule keeps signing in.
    Exec("INSERT INTO auth_user (id, username) VALUES (40, 'Ol\xd0\xb5g')");
    struct Case {
        std::string typed;
        std::string sent;  // empty: refused
    };
    // Outer blanks are trimmed, but a tab inside the name refuses it. The name with a trailing
    // zero byte is built with an explicit length of 5, since a plain literal would end before that
    // byte. One literal is written in two parts because the "a" after the escape would otherwise
    // be read as a further hex digit.
    const Case cases[] = {
        {"Anna", "Anna"},
        {" Anna\t", "Anna"},
        {"Сергей", "Сергей"},
        {"Jose\xcc\x81", "Jos\xc3\xa9"},
        {"Ol\xd0\xb5g", "Ol\xd0\xb5g"},
        {"Ann\xd0\xb0", ""},  // a new look-alike of "Anna"
        {"An\tna", ""},
        {std::string("Anna\0", 5), ""},
        {"Anna\nLOGIN DEBUG: send logged", ""},
        {"\xe2\x80\xae" "annA", ""},
        {"An\xe2\x80\x8bna", ""},
        {"A\x01nna", ""},
        {"", ""},
        {"   ", ""},
        {std::string(151, 'a'), ""},
    };
    for (const auto& c : cases) {
        // Calls pile up over the passes, so each case is judged by the growth since this count:
        // none when refused, exactly one when sent.
        const auto before = web.Calls("character/login/").size();
        players->LoginByNickname(FakeConnection(0), c.typed, std::nullopt, "", false, false, false, "s");
        web.Settle();
        const auto calls = web.Calls("character/login/");
        if (c.sent.empty()) {
            // The typed name is escaped for the failure message, as some cases contain control
            // characters that would garble the output.
            EXPECT_EQ(calls.size(), before) << Log::Escape(c.typed);
            continue;
        }
        ASSERT_EQ(calls.size(), before + 1) << Log::Escape(c.typed);
        ASSERT_TRUE(calls.back().body.has_value());
        EXPECT_EQ((*calls.back().body)["nickname"], c.sent) << Log::Escape(c.typed);
        // Answered so that no request is left open for the next pass. Account 50 is used each
        // time, so later accepted names arrive as repeated sign-ins of the same account.
        ASSERT_TRUE(web.Answer("character/login/", AccountAnswer(50, c.sent, {})));
    }
}

// Checks saving against the stored row, not against the object in memory, for calls that should
// write and calls that should not.
TEST_F(PlayersStorageTest, SaveAccountWritesOnlyConnectedAccountsWithACharacter) {
    int hero = InsertCharacter("Hero");
    SignIn(0, 10, "alpha", {{hero, "Hero"}});
    SignIn(1, 11, "beta", {});
    // Queries the database anew on each call, so it shows what was really written.
    auto gold = [&] { return Scalar("SELECT gold FROM character_character WHERE id = ?", {std::int64_t{hero}}); };
    players->GetAccount(10)->CurrentCharacter()->Gold = 77;
    // The call with the ID alone leaves the row at 0, while the same account passed with true is
    // written on the next step and brings it to 77.
    players->SaveAccount(10);
    EXPECT_EQ(gold(), 0);
    players->SaveAccount(players->GetAccount(10), true);
    EXPECT_EQ(gold(), 77);
    // The hero now has 78 in memory only. An account without a character, a null account and an
    // unknown ID follow; if any of these calls saved the hero by mistake, the row would read 78
    // instead of 77.
    players->GetAccount(10)->CurrentCharacter()->Gold = 78;
    players->SaveAccount(players->GetAccount(11), true);
    players->SaveAccount(nullptr, true);
    players->SaveAccount(77);
    EXPECT_EQ(gold(), 77);
}

// Sign-in through the server, with the PvE campaign and the battle manager.
class PlayersServerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(web.Running());
        root = std::make_unique<AppController>();
        // The session server works on the application object and the web service through
        // references, so both have to exist before it and outlast it.
        session = std::make_unique<SessionServer>(*root, web);
        ManagersContainer::RegisterManager(std::make_shared<Managers::PvE>());
        ManagersContainer::RegisterManager(std::make_shared<Managers::Battles>());
        pve = App::Manager<Managers::PvE>();
        battles = App::Manager<Managers::Battles>();
    }
    void TearDown() override {
        // Goes first because it refers to the application object, which is released further down.
        session.reset();
        ManagersContainer::UnregisterAll();
        root.reset();
        EngineFixture::TearDown();
    }
    // Makes an account apart from any sign-in. It shares only the ID and name with the signed-in
    // one, so code that matches the two has to go by ID, not by pointer.
    static std::shared_ptr<Entites::Account> Account(int id, const std::string& name) {
        auto record = std::make_shared<Models::Account>();
        record->ID = id;
        record->Name = name;
        return std::make_shared<Entites::Account>(record);
    }
    // The proxy has no connection, unit or battle; its account is the only thing it can be
    // recognised by.
    void AddProxy(const std::shared_ptr<Entites::Account>& account) {
        battles->Proxies.push_back(std::make_shared<Entites::Proxy>(nullptr, account, std::weak_ptr<Entites::Unit>(),
                                                                    std::weak_ptr<Models::Battle>()));
    }
    // Keeps the order and the duplicates, so a test sees both which proxies are left and how many.
    std::vector<std::string> ProxyNames() const {
        std::vector<std::string> names;
        for (const auto& p : battles->Proxies) names.push_back(p->Account->Name);
        return names;
    }

    ScriptedWebApi web;
    std::unique_ptr<AppController> root;
    std::unique_ptr<SessionServer> session;
    Managers::PvE* pve = nullptr;
    Managers::Battles* battles = nullptr;
};

TEST_F(PlayersServerTest, ARepeatedSignInForgetsTheAccountsPendingRoomLoad) {
    auto& first = session->Connect();
    ASSERT_NE(session->SignIn(first, 10, "alpha"), nullptr);
    // Keyed by account ID. The entry of account 11 stands next to it to show that only the
    // returning account loses its entry.
    pve->curQueryRooms[10] = 0;
    pve->curQueryRooms[11] = 1;
    // A first sign-in of another account leaves the entries alone.
    auto& other = session->Connect();
    ASSERT_NE(session->SignIn(other, 12, "gamma"), nullptr);
    EXPECT_EQ(pve->curQueryRooms.size(), 2u);

    auto& second = session->Connect();
    auto connection = session->SignIn(second, 10, "alpha");
    ASSERT_NE(connection, nullptr);
    // Exactly account 10 is gone; the same sign-in must leave the neighbour's entry with its
    // value.
    EXPECT_EQ(pve->curQueryRooms, (std::map<int, int>{{11, 1}}));
    EXPECT_EQ(session->Players().GetPlayer(10)->Connection, connection);
}

TEST_F(PlayersServerTest, SignInEndsTheLevelRunTheAccountTakesPartIn) {
    // Runs found by owner, first or second ally, and one without the account.
    for (int slot = 0; slot < 4; ++slot) {
        pve->levels.clear();
        battles->Proxies.clear();
        // A new account object for each pass with the same ID, 10, as the one that signs in.
        auto alpha = Account(10, "alpha");
        auto stranger = Account(20, "stranger");
        auto run = std::make_shared<Managers::PvE::MapLevelProgress>();
        // Passes 0, 1 and 2 put the account in as owner, first ally and second ally; in pass 3 it
        // is nowhere in the run, which then must be left alone.
        run->Owner = slot == 0 ? alpha : stranger;
        if (slot == 1) run->Acc1 = alpha;
        if (slot == 2) run->Acc2 = alpha;
        pve->levels.push_back(run);
        AddProxy(stranger);
        // Two proxies of the account stand side by side on purpose: a loop that skips the element
        // after a removal would leave the second one behind.
        AddProxy(alpha);
        AddProxy(alpha);

        // The first pass signs in anew, the later ones again while connected.
        auto& peer = session->Connect();
        ASSERT_NE(session->SignIn(peer, 10, "alpha"), nullptr) << slot;
        if (slot < 3)
            EXPECT_EQ(ProxyNames(), std::vector<std::string>{"stranger"}) << slot;
        else
            EXPECT_EQ(ProxyNames(), (std::vector<std::string>{"stranger", "alpha", "alpha"})) << slot;
    }
}

}  // namespace

namespace {

// Takes 20 accounts, 100 to 119, through sign-in, moves one of them to a new connection and then
// loses them all. What counts is one waiting entry per account, not one per lost connection.
TEST_F(PlayersServerTest, ALostConnectionTakesItsEntryAlongButAMovedSessionStays) {
    for (int i = 0; i < 20; ++i) {
        auto& peer = session->Connect();
        ASSERT_NE(session->SignIn(peer, 100 + i, "guest" + std::to_string(i)), nullptr);
    }
    // The account moved on to a new connection: losing the old one ends nothing.
    auto& moved = session->Connect();
    // Account 100 now belongs to the 21st connection. There are still 20 entries, as a repeated
    // sign-in reuses the existing one.
    auto now = session->SignIn(moved, 100, "guest0");
    ASSERT_NE(now, nullptr);
    // The first peer is the one account 100 used before it moved.
    session->peers.front()->StopClient();
    ASSERT_TRUE(SessionServer::RunUntil([&] { return session->Players().players.size() == 20; }));
    EXPECT_EQ(session->Players().GetConnectionByAccID(100), now);

    // Set up so that the later check can tell a parked session, which keeps its proxy, from an
    // ended one.
    AddProxy(Account(105, "guest5"));
    ASSERT_EQ(ProxyNames(), std::vector<std::string>{"guest5"});
    Log::Capture log;
    for (auto& peer : session->peers) peer->StopClient();
    ASSERT_TRUE(SessionServer::RunUntil([&] { return session->Players().players.empty(); }));
    // Every entry waits for its reconnect, once per account, with its token
    // and its proxy kept.
    EXPECT_EQ(session->Players().awaiting.size(), 20u);
    EXPECT_EQ(session->Players().awaitTimers.size(), 20u);
    EXPECT_NE(session->Players().ReconnectToken(105), "");
    EXPECT_EQ(ProxyNames(), std::vector<std::string>{"guest5"});
    // Without characters only the shop is set aside.
    EXPECT_EQ(log.Count("PING DEBUG: hasnt current character"), 20);
    EXPECT_EQ(log.Count("PING DEBUG: unsubscribe"), 0);
    // The 10-second pass says how many wait, not who.
    log.Clear();
    // Makes the periodic pass due at once, so the test need not wait for its interval.
    session->Players().NextTick = 0;
    session->Players().Tick();
    EXPECT_EQ(log.Count("PLAYERS: 0 connected, 20 awaiting a reconnect"), 1);
    // Each account name starts with "guest", so this one search would catch any of them in the
    // log.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find("guest"), std::string::npos) << line;
}

// The client goes away while the web service is still working on its request. The late answer must
// not create an entry, a waiting entry, a token or a message for a connection that no longer
// exists.
TEST_F(PlayersServerTest, SignInsWhoseConnectionClosedBeforeTheAnswerLeaveNoEntry) {
    constexpr int Count = 50;
    Log::Capture log;
    for (int i = 0; i < Count; ++i) {
        auto& peer = session->Connect();
        LoginByNicknameCommand command;
        command.Login = "early" + std::to_string(i);
        command.Secret = "secret";
        peer.Send(command);
        // Calls are counted over all passes, so pass i waits for request number i + 1.
        ASSERT_TRUE(web.WaitFor("character/login/", i + 1)) << i;
        peer.StopClient();
        // The answer may only be given once the server itself has dropped the connection; answered
        // earlier, this would be an ordinary sign-in.
        ASSERT_TRUE(SessionServer::RunUntil([&] { return root->Network().GetServer().Connections().empty(); })) << i;
        ASSERT_TRUE(web.Answer("character/login/", AccountAnswer(300 + i, command.Login.value_or(""), {}))) << i;
    }
    EXPECT_TRUE(session->Players().players.empty());
    EXPECT_TRUE(session->Players().awaiting.empty());
    EXPECT_EQ(log.Count("LOGIN DEBUG: send logged"), 0);
    for (int i = 0; i < Count; ++i) EXPECT_EQ(session->Players().ReconnectToken(300 + i), "") << i;
}

TEST_F(PlayersServerTest, WrongSecretsForANicknameSlowItOnEveryConnection) {
    // Not by address: every peer here shares one.
    root->Config.SignInAddressMaxDelay = 0;
    auto& first = session->Connect();
    auto& second = session->Connect();
    auto signIn = [&](EventPeer& peer, const std::string& name) {
        // Old events are cleared before each try, so Last reports the outcome of this try and not
        // of an earlier one.
        peer.events.clear();
        LoginByNicknameCommand command;
        command.Login = name;
        command.Secret = "guess";
        peer.Send(command);
    };
    signIn(first, "alpha");
    ASSERT_TRUE(
        web.Answer("character/login/", Json::Value{{"error", ""}, {"data", nullptr}, {"refused", "wrong secret"}}));
    // Waits until the refusal has reached the first client, so the server has dealt with it before
    // the second one tries.
    ASSERT_TRUE(SessionServer::RunUntil([&] { return first.Last<LoginErrorEvent>() != nullptr; }));
    // Forgets the first client's request; the empty list checked below then speaks for the second
    // client alone.
    web.Clear();
    // The same nickname, in any case, from a connection never refused.
    signIn(second, "ALPHA");
    ASSERT_TRUE(SessionServer::RunUntil([&] { return second.Last<LoginErrorEvent>() != nullptr; }));
    EXPECT_EQ(second.Last<LoginErrorEvent>()->error, "too many sign-in attempts, try again later");
    ASSERT_TRUE(web.Settle());
    EXPECT_TRUE(web.Calls("character/login/").empty());
    // Another nickname from it is asked for.
    signIn(second, "beta");
    // Shows that the delay sticks to the nickname: the same connection that was just turned away
    // can ask for another name straight away.
    ASSERT_TRUE(web.Answer("character/login/", AccountAnswer(11, "beta", {})));
    ASSERT_TRUE(SessionServer::RunUntil([&] { return second.Last<LoggedEvent>() != nullptr; }));
}

TEST_F(PlayersServerTest, AFloodOfHugeNicknamesCostsOneShortLineEach) {
    // The server's own log as the process keeps it, with a small bound.
    std::filesystem::create_directories(root->Config.DataFolder);
    const std::string path = root->Config.DataFolder + "/game.log";
    // Holds at most 4096 bytes per file with one older file beside it, so "game.log" and
    // "game.log.1" are all that may exist.
    auto file = std::make_shared<Log::RotatingFileSink>(path, 4096, 1);
    ASSERT_TRUE(file->IsOpen());
    Log::AddSink(file);
    Log::Capture log;
    std::vector<EventPeer*> flooders;
    for (int i = 0; i < 10; ++i) flooders.push_back(&session->Connect());
    LoginByNicknameCommand command;
    // Ten clients send this name twice each, which makes 20 commands and 4,000,000 bytes of
    // nicknames.
    command.Login = std::string(200000, 'a');
    command.Secret = "s";
    for (auto* peer : flooders)
        for (int k = 0; k < 2; ++k) peer->Send(command);
    // The name is cut to 256 characters and its real length added, which makes a line of 297
    // characters. Twenty such lines with their line ends come to 5960 bytes, more than one file
    // may hold, so the flood also puts the rotation to work.
    const std::string line = "FACEBOOK DEBUG: command " + std::string(256, 'a') + "...(200000 bytes)";
    // The result is kept and asserted only after the sink has been removed; a fatal failure here
    // would leave the sink attached for the following tests.
    const bool logged = SessionServer::RunUntil([&] { return log.Count(line) == 20; });
    web.Settle();
    Log::RemoveSink(file);
    // Gives up the test's own hold on the sink before the file sizes are read.
    file.reset();
    ASSERT_TRUE(logged) << log.Count(line);

    std::size_t total = 0;
    for (const auto& l : log.Lines()) {
        EXPECT_LT(l.size(), 512u) << l.substr(0, 80);
        // The extra byte stands for the line end.
        total += l.size() + 1;
    }
    EXPECT_LT(total, 20u * 1024u);
    // Returns -1 when the size cannot be read, which is how a file that does not exist is
    // recognised. The error code variant is used so that a missing file does not throw.
    const auto size = [](const std::string& name) {
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(name, ec);
        return ec ? -1L : static_cast<long>(bytes);
    };
    EXPECT_LE(size(path), 4096);
    EXPECT_LE(size(path + ".1"), 4096);
    EXPECT_EQ(size(path + ".2"), -1);
    EXPECT_TRUE(web.Calls("character/login/").empty());
}

// The part after the line break reads like a server message of its own. It must stay inside the
// one line about the command and never start a line.
TEST_F(PlayersServerTest, ANicknameWithALineBreakLeavesOneEscapedLine) {
    auto& peer = session->Connect();
    Log::Capture log;
    LoginByNicknameCommand command;
    command.Login = "Mallory\nСервер завершил работу";
    peer.Send(command);
    ASSERT_TRUE(SessionServer::RunUntil([&] { return log.ContainsPart("Mallory"); }));
    web.Settle();
    int mentions = 0;
    for (const auto& line : log.Lines()) {
        // The search is pinned to position 0, so the text is allowed inside a line but not at its
        // beginning.
        EXPECT_NE(line.rfind("Сервер завершил работу", 0), 0u) << line;
        mentions += line.find("Mallory") != std::string::npos;
    }
    EXPECT_EQ(mentions, 1);
    // The expected text holds a backslash and the letter n, two characters, in place of the real
    // line break.
    EXPECT_TRUE(log.Contains("FACEBOOK DEBUG: command Mallory\\nСервер завершил работу"));
    // Nor does such a nickname sign in: the sender is told, the back end never asked.
    ASSERT_TRUE(SessionServer::RunUntil([&] { return peer.Last<LoginErrorEvent>() != nullptr; }));
    EXPECT_EQ(peer.Last<LoginErrorEvent>()->error, "bad nickname: a control or format character");
    EXPECT_TRUE(web.Calls("character/login/").empty());
}

}  // namespace

// The connection side of the player registry on a real server: a lost
// connection parks its entry, a reconnect brings it back, and an entry that
// never comes back is saved and dropped after the wait.
namespace {

// Adds the battle, shop and lobby managers to a signed-in session and drives the registry's
// connection handlers directly. One client is connected from the start, and a second one plays the
// part of its return.
class PlayersReconnectTest : public CharacterSessionFixture {
protected:
    void SetUp() override {
        CharacterSessionFixture::SetUp();
        if (HasFatalFailure()) return;
        // Time stands still until a test moves it, so waits can be checked to the second and
        // stored times compared for equality.
        WallClock::SetFake(1.7e9);
        ManagersContainer::RegisterManager(std::make_unique<Managers::Battles>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::Shop>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::MatchLobby>());
        BattleUnits::Register(*root);
        players = App::Manager<Managers::Players>();
        battles = App::Manager<Managers::Battles>();
        hero = AddCharacter("Hero");
        // Chosen explicitly, so the tests do not depend on the fallback to the latest login.
        account->SetCurrentCharacter(hero);
    }
    void TearDown() override {
        // Many tests never open the second client, so it may be null here.
        if (second) second->StopClient();
        // Gives the server two frames to notice the closed connection while everything it needs
        // still exists.
        Frames(2);
        second.reset();
        // The fake time applies to the whole process and would otherwise carry over into later
        // tests.
        WallClock::UseSystem();
        CharacterSessionFixture::TearDown();
    }

    // A second client connection to the same server.
    Net::ConnectionPtr Reconnected() {
        // Assigning a new client destroys the previous one, so tests that reconnect in a loop stop
        // the old client first.
        second = std::make_unique<EventPeer>(root->Network().GetServer().ListeningPort());
        second->StartClient();
        Frames(3);
        // Takes the last connection in the list to be the new one, so nothing else may connect
        // during these frames.
        return root->Network().GetServer().Connections().back();
    }
    std::vector<std::string> SecondReceived() {
        // Lets outstanding messages arrive first. The names come in order of arrival and cover
        // everything since the events were last cleared.
        Settle();
        std::vector<std::string> names;
        for (auto& e : second->events) names.push_back(e ? std::string(e->GetClass().ShortName()) : "null");
        return names;
    }
    // A running battle with the hero's unit on team 1 and a proxy for it.
    std::shared_ptr<Models::Battle> Battle(bool pvp, int allyBots = 0) {
        auto battle = std::make_shared<Models::Battle>();
        battle->IsPvP = pvp;
        auto* units = App::Manager<Managers::Units>();
        auto own = units->CreateUnit(account, hero);
        own->Team = 1;
        // Distinctive values that a later test expects to find unchanged in the update sent to the
        // returning client.
        own->DefaultPosX = -3.0f;
        own->DefaultPosY = 1.5f;
        battle->Units.push_back(own);
        for (int i = 0; i < allyBots; ++i) {
            // Without arguments this is the fixture's own Record, not the helper at the top, which
            // needs an ID and a name.
            auto record = Record();
            record->ID = 90 + i;
            record->Name = "Ally";
            // An ally with a character but without an account, so no player stands behind it.
            auto bot = units->CreateUnit(nullptr, std::make_shared<Entites::Character>(record, true));
            bot->Team = 1;
            battle->Units.push_back(bot);
        }
        // The battle holds its units only weakly, so this list keeps the hero's unit alive for the
        // test.
        battleUnits.push_back(own);
        battle->State(Models::Battle::BattleState::Active);
        battles->Proxies.push_back(std::make_shared<Entites::Proxy>(connection, account, own, battle));
        return battle;
    }

    Managers::Players* players = nullptr;
    Managers::Battles* battles = nullptr;
    std::shared_ptr<Entites::Character> hero;
    std::unique_ptr<EventPeer> second;
    std::vector<std::shared_ptr<Entites::Unit>> battleUnits;
};

}  // namespace

TEST_F(PlayersReconnectTest, ADisconnectParksTheEntryAndItsHoldersInOrder) {
    auto* statistics = App::Manager<Managers::Statistics>();
    statistics->holders.push_back(std::make_shared<Models::StatisticsHolder>(account->ID, hero->ID));
    auto* shop = App::Manager<Managers::Shop>();
    auto held = std::make_shared<Models::ShopHolder>();
    held->Account = account->ID;
    shop->shopsHolders.push_back(held);
    Log::Capture log;
    players->PlayerDisconnected(connection);

    // The order is part of the check: the entry moves to the waiting list first, and the things
    // that belong to the session are set aside after that.
    const std::vector<std::string> expected{
        "PING DEBUG: disconnect handler! ", "PING DEBUG: move player to await", "PING DEBUG: shop saved",
        "PING DEBUG: unsubscribe",          "PING DEBUG: pve saved",            "PING DEBUG: props saved",
        "PING DEBUG: achievements saved",   "PING DEBUG: stats saved",          "PING DEBUG: end did background",
    };
    std::vector<std::string> debug;
    for (const auto& line : log.Lines())
        if (line.rfind("PING DEBUG:", 0) == 0) debug.push_back(line);
    EXPECT_EQ(debug, expected);
    EXPECT_TRUE(players->players.empty());
    ASSERT_EQ(players->awaiting.size(), 1u);
    EXPECT_EQ(players->awaiting[0]->Connection, connection);
    // Equal to the exact value because the fake clock has not moved since the disconnect.
    EXPECT_EQ(players->awaitTimers.at(account->ID), Managers::Players::Now());
    EXPECT_TRUE(statistics->holders.empty());
    EXPECT_EQ(statistics->awaitingHolders.size(), 1u);
    EXPECT_TRUE(shop->shopsHolders.empty());
    // The same holder object is moved over, not replaced by a new one.
    EXPECT_EQ(shop->awaitingShopsHolders, std::vector<std::shared_ptr<Models::ShopHolder>>{held});

    // A connection without an entry lists who is on and is closed.
    players->players.push_back(std::make_shared<Entites::Player>(nullptr, account));
    // The entry just added has no connection, so it cannot match the stray one, yet its account
    // name still has to be listed.
    Log::Capture unknown;
    auto stray = Reconnected();
    players->PlayerDisconnected(stray);
    EXPECT_TRUE(unknown.Contains("PING DEBUG: player not found! "));
    EXPECT_TRUE(unknown.Contains("RECONNECT DEBUG: iter > " + account->Name));
    ASSERT_TRUE(RunUntil([&] { return !stray->IsConnected(); }));
}

TEST_F(PlayersReconnectTest, TheDisconnectDropsOnlyTheObserversThatSendToTheClient) {
    // Attaches the observers that forward changes of the character to the client; the two added
    // below belong to the test and send nothing.
    Managers::Characters::AttachClientObservers(*hero, connection);
    int seen = 0;
    hero->OnAttributeChanged.Add([&](Models::Attribute&) { ++seen; });
    hero->Gold.OnChange.Add([&](const int&) { ++seen; });
    players->PlayerDisconnected(connection);
    // Collects what is still on its way, so the count taken next is final.
    Received();
    const auto before = peer->events.size();
    hero->Gold = 5;
    hero->Set(Definitions::AttributeCode::Glory, 3);
    // One gold change and one attribute change reach the test's own observers: the disconnect has
    // not simply cleared all of them.
    EXPECT_EQ(seen, 2);
    Received();
    EXPECT_EQ(peer->events.size(), before);

    // Coming back attaches one set again: one message per change.
    auto fresh = Reconnected();
    players->PlayerReconnect(fresh, account->Name, std::string("Hero"), "Lobby");
    SecondReceived();
    // Drops the events of the restore itself, leaving only what the next change causes.
    second->events.clear();
    hero->Gold = 6;
    // A second set of observers would show up here as the same event twice.
    EXPECT_EQ(SecondReceived(), std::vector<std::string>{"SetCurrenciesEvent"});
}

TEST_F(PlayersReconnectTest, AReconnectRestoresTheSessionOrIsKicked) {
    struct Case {
        const char* name;
        std::string account;   // the name the reconnect gives
        bool disconnected;     // the entry waits
        bool character;        // a character name is given
        bool back;             // the entry is connected again on the new connection
        std::string first;     // the first event the new connection gets
    };
    // An empty account field means the real name and "upper" the same name in capitals. An empty
    // first event means that the client is sent nothing, which is the case for a return without a
    // character.
    const std::vector<Case> cases{
        {"waiting, with a character", "", true, true, true, "SetCurrenciesEvent"},
        {"waiting, without a character", "", true, false, true, ""},
        {"letter case differs", "upper", true, true, false, "KickEvent"},
        {"still connected", "", false, true, false, "KickEvent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The passes share one account, so the lists and timers are emptied and a single connected
        // entry is put back each time.
        players->players.clear();
        players->awaiting.clear();
        players->awaitTimers.clear();
        players->players.push_back(std::make_shared<Entites::Player>(connection, account));
        if (c.disconnected) players->PlayerDisconnected(connection);
        std::string name = account->Name;
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which plain char may hold.
        if (c.account == "upper")
            for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        auto fresh = Reconnected();
        players->PlayerReconnect(fresh, name, c.character ? std::optional<std::string>("Hero") : std::nullopt,
                                 "Lobby");
        const auto got = SecondReceived();
        EXPECT_EQ(got.empty() ? std::string() : got.front(), c.first);
        auto entry = players->GetPlayer(account->ID);
        if (c.back) {
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->Connection, fresh);
            EXPECT_TRUE(players->awaiting.empty());
            EXPECT_TRUE(players->awaitTimers.empty());
        } else {
            // The refused cases differ: with the wrong letter case the entry is still waiting and
            // not found here, while the player who was still connected keeps the old connection.
            EXPECT_TRUE(!entry || entry->Connection == connection);
        }
        if (c.first == "SetCurrenciesEvent") {
            // The whole state follows, then the summary and the battle answer.
            EXPECT_EQ(got.back(), "LoggedCharEvent");
            EXPECT_NE(std::find(got.begin(), got.end(), "HandleRecEvent"), got.end());
            auto logged = second->Last<LoggedCharEvent>();
            ASSERT_NE(logged, nullptr);
            EXPECT_TRUE(logged->isRec);
            EXPECT_EQ(logged->Character, hero->ID);
        }
        // Closed before the next pass opens its own client. The server may park the entry again
        // because of it, which the clearing at the top undoes.
        second->StopClient();
        Frames(2);
    }
}

// A second loss of the same account must replace the waiting entry, not add another. The later
// connection is the one to remember, as the first is already out of date.
TEST_F(PlayersReconnectTest, TheSameAccountLostTwiceWaitsOnceWithTheLaterConnection) {
    players->PlayerDisconnected(connection);
    auto later = Reconnected();
    players->players.push_back(std::make_shared<Entites::Player>(later, account));
    players->PlayerDisconnected(later);
    ASSERT_EQ(players->awaiting.size(), 1u);
    EXPECT_EQ(players->awaiting[0]->Connection, later);
}

// What the player gets back depends on the screen the client reports. On the battle screen the
// proxy moves to the new connection, and from the lobby the battle is given up.
TEST_F(PlayersReconnectTest, TheBattleTakesTheNewConnectionOnlyOnTheBattleScreen) {
    struct Case {
        const char* name;
        std::string scene;
        bool inDialog;
        bool prox;          // HandleRecEvent.prox
        bool proxyKept;
        int unitUpdates;
        Models::Battle::BattleState state;
    };
    // Only the first case sends the unit and resumes the battle. In a dialogue the proxy is kept
    // but the battle stays paused and no unit is sent. From the lobby the proxy is dropped, the
    // answer carries prox as true, and the battle stays paused.
    const std::vector<Case> cases{
        {"battle screen", "Battle", false, false, true, 1, Models::Battle::BattleState::Active},
        {"battle screen in a dialogue", "Battle", true, false, true, 0, Models::Battle::BattleState::Paused},
        {"lobby", "Lobby", false, true, false, 0, Models::Battle::BattleState::Paused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        battles->Proxies.clear();
        players->players.clear();
        players->awaiting.clear();
        players->players.push_back(std::make_shared<Entites::Player>(connection, account));
        auto battle = Battle(false);
        battle->InDialog = c.inDialog;
        // Alone in a PvE battle: the disconnect pauses it.
        players->PlayerDisconnected(connection);
        // The starting point for each case: an Active state further down can only come from the
        // reconnect.
        EXPECT_EQ(battle->State(), Models::Battle::BattleState::Paused);
        auto fresh = Reconnected();
        players->PlayerReconnect(fresh, account->Name, std::string("Hero"), c.scene);
        SecondReceived();
        auto rec = second->Last<HandleRecEvent>();
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->prox, c.prox);
        int updates = 0;
        for (auto& e : second->events)
            if (auto u = std::dynamic_pointer_cast<UpdateUnitEvent>(e)) {
                ++updates;
                // The position is the unit's default one, as set when the battle was built.
                EXPECT_EQ(u->PosX, -3.0f);
                EXPECT_EQ(u->PosY, 1.5f);
                EXPECT_FALSE(u->dead);
            }
        EXPECT_EQ(updates, c.unitUpdates);
        EXPECT_EQ(battle->State(), c.state);
        ASSERT_EQ(battles->Proxies.size(), c.proxyKept ? 1u : 0u);
        if (c.proxyKept) {
            // Keeping the proxy is not enough; it must point to the new connection, or the battle
            // would go on sending to the closed one.
            EXPECT_EQ(battles->Proxies[0]->Connection, fresh);
        }
        second->StopClient();
        Frames(2);
    }
}

// A PvE battle stops when its last character leaves, and an ally with a character keeps it going
// even if it is a bot. A PvP battle is not paused, as the opponent is still playing.
TEST_F(PlayersReconnectTest, ADisconnectPausesAPvEBattleOnlyWithoutAnotherCharacter) {
    struct Case {
        const char* name;
        bool pvp;
        int allyBots;
        Models::Battle::BattleState state;
    };
    const std::vector<Case> cases{
        {"alone in PvE", false, 0, Models::Battle::BattleState::Paused},
        {"with a character bot ally", false, 1, Models::Battle::BattleState::Active},
        {"alone in PvP", true, 0, Models::Battle::BattleState::Active},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        battles->Proxies.clear();
        // Replaces the whole list by one connected entry, whatever the pass before left in it.
        players->players.assign(1, std::make_shared<Entites::Player>(connection, account));
        auto battle = Battle(c.pvp, c.allyBots);
        Log::Capture log;
        players->PlayerDisconnected(connection);
        EXPECT_EQ(battle->State(), c.state);
        // The line appears in all three cases, so it does not tell whether the battle was paused;
        // only the state does.
        EXPECT_TRUE(log.Contains("PING DEBUG: pause proxy"));
        EXPECT_EQ(battles->Proxies.size(), 1u);
    }
}

// Tests both sides of the limit: one second short of the wait the entry is still there, and at
// exactly the full wait it is dropped.
TEST_F(PlayersReconnectTest, TheWaitEndsAtTheExactSecondAndSavesTheAccount) {
    struct Case {
        double after;
        bool dropped;
    };
    for (const Case& c : std::vector<Case>{{Managers::Players::DisconnectAfterBackground - 1, false},
                                           {Managers::Players::DisconnectAfterBackground, true}}) {
        SCOPED_TRACE(c.after);
        players->players.assign(1, std::make_shared<Entites::Player>(connection, account));
        players->awaiting.clear();
        battles->Proxies.clear();
        auto battle = Battle(true);
        auto unit = battleUnits.back();
        players->PlayerDisconnected(connection);
        // Changed after the disconnect, so anything stored at that moment cannot contain it. The
        // value read at the end must come from the save when the wait runs out.
        hero->Gold = 4321;
        WallClock::Advance(c.after);
        Log::Capture log;
        players->Tick();
        EXPECT_EQ(players->awaiting.empty(), c.dropped);
        EXPECT_EQ(players->awaitTimers.empty(), c.dropped);
        EXPECT_EQ(log.Contains(fmt::format("DEBUG RECONNECT: Player kicked {}", account->ID)), c.dropped);
        // The proxy goes with the entry; the unit stays in its battle.
        EXPECT_EQ(battles->Proxies.empty(), c.dropped);
        // The battle refers to the unit weakly, so lock returning the same unit shows that it is
        // still listed and alive.
        EXPECT_EQ(battle->Units.front().lock(), unit);
        if (!c.dropped) {
            // One second before the end the reconnect still restores it.
            auto fresh = Reconnected();
            players->PlayerReconnect(fresh, account->Name, std::string("Hero"), "Lobby");
            EXPECT_NE(players->GetPlayer(account->ID), nullptr);
            second->StopClient();
            Frames(2);
            // Turns the clock back, so the second pass starts from the same time as the first.
            WallClock::Advance(-c.after);
        }
    }
    // The expired account was written although it had left the players.
    auto row = Row(hero->ID);
    ASSERT_NE(row, nullptr);
    // The save has to work from the waiting entry, because a search among the connected players no
    // longer finds this account.
    EXPECT_EQ(row->Gold, 4321);
    // And its token is gone: the client's reconnect is refused.
    auto fresh = Reconnected();
    ReconnectCommand command;
    command.Account = account->Name;
    command.Token = players->ReconnectToken(account->ID);
    second->Send(command);
    ASSERT_TRUE(RunUntil([&] { return second->Last<KickEvent>() != nullptr; }));
}

// A client that has been silent for five seconds or more is taken to be in the background; at
// 4.999 seconds it is still active.
TEST_F(PlayersReconnectTest, APongOfExactlyFiveSecondsAgoCountsAsTheBackground) {
    struct Case {
        double age;
        bool inBack;
    };
    for (const Case& c : std::vector<Case>{{4.999, false}, {5.0, true}, {7.0, true}}) {
        SCOPED_TRACE(c.age);
        players->players.assign(1, std::make_shared<Entites::Player>(connection, account));
        players->PingTimers.clear();
        // Stores the time of this answer, from which the age of each case is measured.
        players->PongPlayer(connection);
        Log::Capture log;
        // The time is passed in, so the clock itself need not move.
        players->CheckPings(Managers::Players::Now() + c.age);
        EXPECT_EQ(players->players[0]->State == Entites::Player::States::InBack, c.inBack);
        EXPECT_EQ(log.Contains(fmt::format("PING: did back {}", account->ID)), c.inBack);
        // Reporting a player removes the timer, which is what keeps the next check from reporting
        // the same silence again.
        EXPECT_EQ(players->PingTimers.empty(), c.inBack);
        // Reported once until the next pong, which brings it to the front.
        Log::Capture again;
        players->CheckPings(Managers::Players::Now() + c.age + 1);
        // One second on, the first case has reached 5.999 seconds and is reported now, once. The
        // other two were reported before and stay quiet.
        EXPECT_EQ(again.Count(fmt::format("PING: did back {}", account->ID)), c.inBack ? 0 : 1);
        players->PongPlayer(connection);
        EXPECT_EQ(players->players[0]->State, Entites::Player::States::Active);
    }
}

// The player held a seat in a duel lobby and comes back from another screen, so the seat must be
// given up and the lobby left consistent.
TEST_F(PlayersReconnectTest, AReconnectFromAnotherScreenEndsTheDuelLobbySeat) {
    auto* lobbies = App::Manager<Managers::MatchLobby>();
    auto lobby = std::make_shared<Models::LobbyMatch>();
    auto rival = std::make_shared<Models::Character>();
    rival->ID = 555;
    // Seats are matched by index over the three lists: the rival, a bot, sits at 0 and the hero, a
    // player, at 1.
    lobby->chars = {rival, hero->GetModel()};
    lobby->bots = {Models::Flag(true), Models::Flag(false)};
    lobby->readys = {Models::Flag(false), Models::Flag(false)};
    lobbies->lobbys["duel"] = lobby;
    lobbies->playerMapLobbys[hero->ID] = "duel";
    players->PlayerDisconnected(connection);
    auto fresh = Reconnected();
    players->PlayerReconnect(fresh, account->Name, std::string("Hero"), "Lobby");
    // The seat went to a bot; with bots on both sides they swap places.
    EXPECT_TRUE(lobby->bots[0] && lobby->bots[1]);
    // The hero started at index 1 and is now at index 0, which proves the swap; the bot flags
    // alone could not, as both are true.
    EXPECT_EQ(lobby->chars[0]->ID, hero->ID);
    EXPECT_EQ(lobby->leftEffects.size(), 1u);
    EXPECT_EQ(lobby->rightEffects.size(), 1u);
    // The entry that leads from the character to the lobby must go too, or the character would
    // still count as seated.
    EXPECT_FALSE(lobbies->playerMapLobbys.contains(hero->ID));
}

TEST_F(PlayersReconnectTest, TheHoldersComeBackAndTheEquipmentIsAnnouncedForTheCurrentCharacter) {
    auto* statistics = App::Manager<Managers::Statistics>();
    statistics->holders.push_back(std::make_shared<Models::StatisticsHolder>(account->ID, hero->ID));
    // Registered only if the fixture has not done so already, since the test needs exactly one
    // such manager.
    if (!App::Manager<Managers::Properties>())
        ManagersContainer::RegisterManager(std::make_unique<Managers::Properties>());
    auto* properties = App::Manager<Managers::Properties>();
    auto other = AddCharacter("Other");
    auto own = std::make_shared<Models::PropertiesHolder>(account->ID, hero->ID);
    auto theirs = std::make_shared<Models::PropertiesHolder>(account->ID, other->ID);
    // The current character's holder: one item worn by it, one in a slot
    // without a wearer, and one in the bag.
    auto worn = std::make_shared<Models::Property>();
    worn->Slot = 2;
    worn->Character = hero->ID;
    auto unworn = std::make_shared<Models::Property>();
    unworn->Slot = 3;
    own->properties = {worn, unworn, std::make_shared<Models::Property>()};
    auto elsewhere = std::make_shared<Models::Property>();
    elsewhere->Slot = 2;
    elsewhere->Character = other->ID;
    theirs->properties = {elsewhere};
    properties->holders = {own, theirs};
    players->PlayerDisconnected(connection);
    // Only the holder of the current character is set aside; the one of the account's other
    // character stays in use.
    ASSERT_EQ(properties->holders, std::vector<Managers::Properties::Holder>{theirs});

    auto fresh = Reconnected();
    players->PlayerReconnect(fresh, account->Name, std::string("Hero"), "Lobby");
    EXPECT_EQ(statistics->holders.size(), 1u);
    EXPECT_TRUE(statistics->awaitingHolders.empty());
    // Both holders are in the list again, each one once.
    EXPECT_EQ(properties->holders.size(), 2u);
    EXPECT_TRUE(properties->awaitingHolders.empty());

    // Reconnect announces the current character's slotted items only: changed
    // where it wears them, removed where nobody does; other holders stay quiet.
    int changed = 0, removed = 0, others = 0;
    own->OnChangeItem.Add([&](const auto&) { ++changed; });
    own->OnRemoveItem.Add([&](const auto&) { ++removed; });
    theirs->OnChangeItem.Add([&](const auto&) { ++others; });
    theirs->OnRemoveItem.Add([&](const auto&) { ++others; });
    players->Reconnect(fresh, account);  // connected again: nothing waits
    // The account is connected, so the extra reconnect finds no waiting entry and must not
    // announce anything.
    EXPECT_EQ(changed + removed, 0);
    players->PlayerDisconnected(fresh);
    // Brings the holder back by hand, so the observers can be attached before the reconnect makes
    // its announcements.
    properties->RestoreHolder(account->ID, hero->ID, fresh);
    // Attached a second time, and each total still comes out as 1, so the handlers added before
    // the disconnect no longer run.
    own->OnChangeItem.Add([&](const auto&) { ++changed; });
    own->OnRemoveItem.Add([&](const auto&) { ++removed; });
    players->Reconnect(fresh, account);
    // Of the three items, the one in slot 2 worn by the hero counts as changed and the one in slot
    // 3 without a wearer as removed. The item in the bag has no slot and causes neither.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(others, 0);
}

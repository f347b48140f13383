/*
 * Executes SelectCharCommand on a signed-in connection and checks both the events the client
 * receives and the calls made to the battle and matchmaking services. Those services are replaced
 * by fakes that append to one shared list, so the order across both interfaces can be compared. A
 * selection also attaches observers to the character, which push its later changes to the client.
 */
#include "core/messages/characters.h"

#include "core/messages/progression.h"
#include "core/messages/sign_in.h"
#include "platform/loop/wall_clock.h"
#include "tests/support/character_session.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Lives as long as the process, so SetUp has to clear it before each test.
std::vector<std::string> calls;

class FakeBattles : public CharacterServices::Battles {
public:
    // Tests set this through the fixture's battles pointer before selecting. When the first value
    // is true the tournament is not asked at all; {false, true} sends the tournament place to a
    // bot.
    Reattach answer;
    Reattach ReconnectPlayerToBattle(const Net::ConnectionPtr&, int) override {
        calls.push_back("battle");
        return answer;
    }
    void RemoveProxiesOf(int) override { calls.push_back("proxies"); }
};

class FakeMatchmaking : public CharacterServices::Matchmaking {
public:
    void RejoinDuelLobby(int) override { calls.push_back("lobby"); }
    void ReattachTournament(const Net::ConnectionPtr&, int, bool held) override {
        calls.push_back(held ? "tournament to a bot" : "tournament");
    }
};

}  // namespace

class SelectionTest : public CharacterSessionFixture {
protected:
    void SetUp() override {
        CharacterSessionFixture::SetUp();
        calls.clear();
        auto b = std::make_unique<FakeBattles>();
        // Taken before the move, because the registry owns the fake from then on. The pointer
        // holds until TearDown registers an empty one.
        battles = b.get();
        CharacterServices::Register(std::move(b));
        CharacterServices::Register(std::make_unique<FakeMatchmaking>());
        character = AddCharacter("Anna");
        other = AddCharacter("Boris");
    }
    void TearDown() override {
        // Registering an empty pointer takes the fake out, so later tests in the process do not
        // call into it.
        CharacterServices::Register(std::unique_ptr<CharacterServices::Battles>());
        CharacterServices::Register(std::unique_ptr<CharacterServices::Matchmaking>());
        CharacterSessionFixture::TearDown();
    }
    void Select(const std::string& name) {
        SelectCharCommand select;
        select.charName = name;
        select.Execute(connection);
    }
    FakeBattles* battles = nullptr;
    std::shared_ptr<Entites::Character> character, other;
};

TEST_F(SelectionTest, EventsArriveInOrder) {
    // The content stays locked at 7 and opens at 8, which the second selection below checks.
    economy->statistics["G1"] = 7;
    Select("Anna");
    EXPECT_EQ(account->CurrentCharacter(), character);
    auto names = Received();
    // Collapse the runs of one attribute event per attribute.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"LoggedCharEvent", "UnlockContentEvent", "SetCurrenciesEvent",
                                               "ReceiveTimerGloryEvent", "SetAttributeEvent", "SetSkillsInfoEvent"}));
    EXPECT_EQ(Events<SetAttributeEvent>().size(), character->Attributes.size());
    EXPECT_EQ(Events<UnlockContentEvent>()[0]->locked, 1);
    auto logged = Events<LoggedCharEvent>();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0]->Character, character->ID);
    EXPECT_EQ(logged[0]->Class, 11);
    EXPECT_EQ(calls, (std::vector<std::string>{"proxies", "lobby", "battle", "tournament"}));

    peer->events.clear();
    economy->statistics["G1"] = 8;
    Select("Anna");
    EXPECT_EQ(Events<UnlockContentEvent>()[0]->locked, 0);
}

TEST_F(SelectionTest, NoAnswerForAnotherName) {
    Select("Nobody");
    EXPECT_TRUE(Received().empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(SelectionTest, ObserversPushEveryLaterChangeExactlyOnce) {
    Select("Anna");
    // If a selection subscribed again without dropping the earlier observers, the single changes
    // below would arrive twice.
    Select("Anna");  // a second selection in the same login
    // The result is ignored; the events of both selections have to arrive before the list is
    // cleared.
    Received();
    peer->events.clear();
    character->ChangeGold(25);
    character->Set(Definitions::AttributeCode::Glory, 3);
    character->OnSkillInfoChanged.Invoke();
    auto currencies = Events<SetCurrenciesEvent>();
    ASSERT_EQ(currencies.size(), 1u);
    EXPECT_EQ(currencies[0]->gold, 25);
    EXPECT_EQ(Events<SetAttributeEvent>().size(), 1u);
    EXPECT_EQ(Events<SetSkillsInfoEvent>().size(), 1u);
    // The other character, not selected, sends nothing.
    peer->events.clear();
    other->ChangeGold(5);
    EXPECT_TRUE(Received().empty());
}

TEST_F(SelectionTest, LevelStayTimeInWholeMinutes) {
    WallClock::SetFake(1'700'000'000, 0);
    // 119 seconds are one whole minute and 59 seconds, so the stored value is 1 and not rounded to
    // 2. The zero offset in SetFake makes local time equal to UTC.
    character->LastLevelUp = Sys::DateTime::FromUnixSeconds(1'700'000'000 - 119, Sys::DateTimeKind::Local);
    Select("Anna");
    Received();
    EXPECT_EQ(economy->statistics["levelStayTime"], 1);
}

TEST_F(SelectionTest, ABattleHoldingThePlayerTakesItBack) {
    battles->answer = {true, true};
    Select("Anna");
    Received();
    // The battle took the player back, so the chain ends there without a tournament call.
    EXPECT_EQ(calls, (std::vector<std::string>{"proxies", "lobby", "battle"}));
    calls.clear();
    battles->answer = {false, true};  // held as a bot: the bracket place goes to the bot
    Select("Anna");
    Received();
    EXPECT_EQ(calls.back(), "tournament to a bot");
}

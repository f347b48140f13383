/*
 * Tests what a player's client receives when it selects a character, and what it receives
 * afterwards. The fixture prepares an account with two characters, and the command is executed
 * directly on the server's connection. The events that reach the peer are then compared by order,
 * number and content. Some cases write statistics straight into the database first, because the
 * selection reads them from there.
 */
#include "core/messages/characters.h"

#include "battle/battles.h"
#include "core/app.h"
#include "core/managers_container.h"
#include "core/messages/progression.h"
#include "core/messages/sign_in.h"
#include "platform/loop/wall_clock.h"
#include "tests/support/character_session.h"

#include <gtest/gtest.h>

#include <algorithm>

class SelectionTest : public CharacterSessionFixture {
protected:
    void SetUp() override {
        CharacterSessionFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so this one has to stop
        // by itself.
        if (HasFatalFailure()) return;
        ManagersContainer::RegisterManager(std::make_unique<Managers::Battles>());
        character = AddCharacter("Anna");
        other = AddCharacter("Boris");
    }
    void Select(const std::string& name) {
        SelectCharCommand select;
        select.charName = name;
        select.Execute(connection);
    }
    // A stored statistic the selection's holder reads.
    void StoreStatistic(const std::string& key, int value) {
        // Deleting first lets the helper set a statistic whether or not a row exists. The two
        // statements take the character and the key in opposite order.
        Exec("DELETE FROM statistic_characterstatistic WHERE character_id = ? AND statistic_id = ?",
             {std::int64_t{character->ID}, key});
        Exec("INSERT INTO statistic_characterstatistic (statistic_id, character_id, value) VALUES (?, ?, ?)",
             {key, std::int64_t{character->ID}, std::int64_t{value}});
    }
    // Both belong to the same account; other serves as the one that is not selected.
    std::shared_ptr<Entites::Character> character, other;
};

TEST_F(SelectionTest, EventsArriveInOrder) {
    StoreStatistic("G1", 7);
    // A proxy of a former connection of the account no longer gets battle messages.
    auto* battles = App::Manager<Managers::Battles>();
    // This proxy has the account but no connection, so it stands for a connection that is gone.
    // The selection must clear it from the list.
    battles->Proxies.push_back(std::make_shared<Entites::Proxy>(nullptr, account, std::weak_ptr<Entites::Unit>(),
                                                                std::weak_ptr<Models::Battle>()));
    Select("Anna");
    EXPECT_EQ(account->CurrentCharacter(), character);
    auto names = Received();
    // Collapse the runs of one attribute event per attribute.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"LoggedCharEvent", "UnlockContentEvent", "SetCurrenciesEvent",
                                               "ReceiveTimerGloryEvent", "SetAttributeEvent", "SetSkillsInfoEvent"}));
    // The merging above hides how many there were; here one event per attribute is required.
    EXPECT_EQ(Events<SetAttributeEvent>().size(), character->Attributes.size());
    // The statistic G1 decides this: with 7 the content is locked, and with 8 further down it is
    // open.
    EXPECT_EQ(Events<UnlockContentEvent>()[0]->locked, 1);
    auto logged = Events<LoggedCharEvent>();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0]->Character, character->ID);
    EXPECT_EQ(logged[0]->Class, 11);
    EXPECT_TRUE(battles->Proxies.empty());

    peer->events.clear();
    // Written to the database after the first selection, so the open content below shows that
    // selecting again picks up the stored value.
    StoreStatistic("G1", 8);
    Select("Anna");
    EXPECT_EQ(Events<UnlockContentEvent>()[0]->locked, 0);
}

TEST_F(SelectionTest, NoAnswerForAnotherName) {
    Select("Nobody");
    EXPECT_TRUE(Received().empty());
    // An unknown name draws no reply, and it does not make the character current either.
    EXPECT_NE(account->_CurrentCharacter, character);
}

TEST_F(SelectionTest, ObserversPushEveryLaterChangeExactlyOnce) {
    Select("Anna");
    // If the second selection subscribed again without dropping the first subscription, each
    // change below would arrive twice.
    Select("Anna");  // a second selection in the same login
    Received();
    // What the two selections sent is discarded, so the counts cover just the three changes that
    // follow.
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
    // The level is 119 seconds old, and 119 / 60 gives 1 whole minute; rounding to the nearest
    // would give 2.
    character->LastLevelUp = Sys::DateTime::FromUnixSeconds(1'700'000'000 - 119, Sys::DateTimeKind::Local);
    // Stored as 0 beforehand, so the 1 expected below must come from the selection.
    StoreStatistic("levelStayTime", 0);
    Select("Anna");
    Received();
    EXPECT_EQ(Statistic(character->ID, "levelStayTime"), 1);
    EXPECT_EQ(StoredStatistic(character->ID, "levelStayTime"), 1);
}

/*
 * Checks the life of a character on the server, from the name check through creation and listing
 * to deletion. The first two tests call the static name functions alone; the others send client
 * commands over a test connection and compare three things: the rows in the database, the
 * account's characters in memory and the events the peer received. Events pile up on the peer, so
 * a test clears them before a step whose answers it wants to count alone.
 */
#include "core/characters.h"

#include "core/app.h"
#include "core/messages/characters.h"
#include "core/messages/notices.h"
#include "core/messages/progression.h"
#include "core/players.h"
#include "economy/achievements_manager.h"
#include "economy/properties.h"
#include "economy/ratings.h"
#include "persistence/database.h"
#include "tests/support/character_session.h"

#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

// An empty result means that the name passes. Code 0 is too long, 1 holds a blank and 4 is empty,
// and the length is judged before the blank. Анастасия passes with 9 letters although it takes 18
// bytes in UTF-8.
TEST(CharactersNames, ChecksGiveTheirCodesInOrder) {
    struct Case {
        const char* name;
        std::optional<int> code;
    } cases[] = {
        {"Abcdefghijkl", std::nullopt},  // 12 is the longest
        {"Abcdefghijklm", 0},
        {"Abcdef ghijkl", 0},  // too long wins over the blank
        {"Ab cd", 1},
        {"", 4},
        {"Анастасияиванова", 0},  // letters, not bytes, are counted
        {"Анастасия", std::nullopt},
    };
    for (auto c : cases) EXPECT_EQ(Managers::Characters::CheckName(c.name), c.code) << c.name;
}

// The first typed character is made upper case and the rest lower, and quotes and backslashes are
// dropped. In 'anna the quote holds the first place, so the letter after it stays small.
TEST(CharactersNames, NormalisationIsUnicodeAware) {
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {{"aNNA", "Anna"}, {"o'neil", "Oneil"}, {"'anna", "anna"}, {"a\\b", "Ab"},
                 {"иВАН", "Иван"}, {"ёЛКА", "Ёлка"}, {"Anna", "Anna"}};
    for (auto c : cases) EXPECT_EQ(Managers::Characters::NormalizeName(c.typed), c.stored) << c.typed;
}

class CharactersTest : public CharacterSessionFixture {
protected:
    void SetUp() override {
        CharacterSessionFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is asked for
        // here before the managers are registered.
        if (HasFatalFailure()) return;
        ManagersContainer::RegisterManager(std::make_unique<Managers::Properties>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::AchievementsManager>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::Ratings>());
        Settle();
    }
    void Create(const std::string& name, const std::string& cls = "warlock") {
        AddCharCommand command;
        command.chr = std::make_shared<Models::Character>();
        command.chr->Name = name;
        command.chr->CharacterClass = cls;
        command.chr->Facecolor = 1;
        command.chr->Gold = 999999;  // never taken from the client
        command.chr->Experience = 5000;
        command.Execute(connection);
    }
    std::int64_t Count(const char* sql, int characterId) { return Scalar(sql, {std::int64_t{characterId}}); }
    std::int64_t StoredCharacters() { return Scalar("SELECT COUNT(*) FROM character_character"); }
    // Gives the error codes in order of arrival, counted from the last time the peer's events were
    // cleared.
    std::vector<int> Errors() {
        std::vector<int> codes;
        for (auto& e : Events<ReceiveErrorEvent>()) codes.push_back(e->error);
        return codes;
    }
};

TEST_F(CharactersTest, CreationStoresTheNormalisedCharacterWithItsDefaults) {
    // The start value and the achievement go into the game data before the character is created,
    // because creation copies them into its rows.
    for (auto& statistic : document->Statistics)
        if (statistic.Key == "G1") statistic.StartValue = 3;
    Definitions::Achievement achievement;
    achievement.ID = 7;
    document->Achievements.push_back(achievement);

    Create("aNNA");
    Settle();
    ASSERT_EQ(StoredCharacters(), 1);
    auto row = App::Manager<Managers::Database>()->GetCharacterByName("Anna");
    ASSERT_NE(row, nullptr);
    // The command carried 999999 gold and 5000 experience, so the zeros show that the server uses
    // its own starting values.
    EXPECT_EQ(row->Gold, 0);
    EXPECT_EQ(row->Experience, 0);
    EXPECT_EQ(row->StrengthCoefficient, 25);
    auto skills = StoredSkills(row->ID);
    // The database promises no row order, so the skills are sorted by slot before they are
    // compared by index.
    std::sort(skills.begin(), skills.end(), [](const auto& a, const auto& b) { return a->Slot < b->Slot; });
    ASSERT_EQ(skills.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(skills[i]->Skill, (std::vector<int>{65, 40, 54})[i]);
        EXPECT_EQ(skills[i]->Level, 1);
        EXPECT_EQ(skills[i]->Slot, i + 1);
    }
    // The default items, one stack each, stored once.
    for (auto [prototype, amount] : {std::pair{43, 5}, std::pair{385, 3}, std::pair{403, 1}, std::pair{448, 1}}) {
        auto rows = Rows("SELECT amount FROM item_item WHERE character_id = ? AND prototype_id = ?",
                         {std::int64_t{row->ID}, std::int64_t{prototype}});
        // Exactly one row for each item: a default stored twice would give two rows even if each
        // amount were right.
        ASSERT_EQ(rows.size(), 1u) << prototype;
        EXPECT_EQ(Db::ToText(rows[0].At(0)), std::to_string(amount)) << prototype;
    }
    EXPECT_EQ(StoredStatistic(row->ID, "G1"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM character_characterachievements WHERE character_id = ? AND achievement_id = 7",
                    row->ID),
              1);
    for (auto [rating, amount] : {std::pair{"wins", 0}, std::pair{"strength", 100}, std::pair{"rank", 0}})
        EXPECT_EQ(Scalar("SELECT amount FROM webapi_rating WHERE character_id = ? AND rating = ?",
                         {std::int64_t{row->ID}, std::string(rating)}),
                  amount)
            << rating;
    ASSERT_NE(account->CurrentCharacter(), nullptr);
    EXPECT_EQ(account->CurrentCharacter()->Name, "Anna");

    auto names = Received();
    // Gives the place of an event's first arrival, or the size of the list when it never came,
    // which is how the VideoEvent check below tells that it arrived.
    auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at("UnlockContentEvent"), at("AddCharEvent"));
    EXPECT_LT(at("AddCharEvent"), at("TutorABEvent"));
    EXPECT_LT(at("TutorABEvent"), at("SetSkillsInfoEvent"));
    EXPECT_LT(at("SetSkillsInfoEvent"), at("SetAttributeEvent"));
    EXPECT_LT(at("SetAttributeEvent"), at("ReceiveTimerGloryEvent"));
    EXPECT_NE(at("VideoEvent"), static_cast<long>(names.size()));
    auto added = Events<AddCharEvent>();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->CharacterClassId, 11);
    EXPECT_EQ(added[0]->CharacterLevel, 1);
    EXPECT_EQ(added[0]->CharacterPower, 100);
    EXPECT_EQ(added[0]->tutor, 1);
    ASSERT_TRUE(added[0]->charo);
    EXPECT_EQ(added[0]->charo->Name, "Anna");
    EXPECT_EQ(added[0]->charo->Facecolor, 1);
    EXPECT_EQ(Events<VideoEvent>()[0]->amount, 1);
    EXPECT_EQ(Events<UnlockContentEvent>()[0]->locked, 1);

    // The observers push later changes, once each.
    peer->events.clear();
    account->CurrentCharacter()->ChangeGold(10);
    // One change of gold must give one event; observers attached twice during creation would send
    // two.
    EXPECT_EQ(Events<SetCurrenciesEvent>().size(), 1u);
}

TEST_F(CharactersTest, NameErrorsAndAFullAccount) {
    AddCharacter("Taken");
    Create("Abcdefghijklm");
    Create("Ab cd");
    Create("");
    // Normalised to Taken before the lookup, so another letter case does not make the name free.
    Create("tAKEN");
    Create("sYsTeM");
    // The server's own sender in any form the database or an eye takes for it.
    Create("Syst\xc3\xa9m");
    Create("SYSTEM");
    // The letters rn look like an m, so this name counts as the reserved one and gets code 2. The
    // mixed-script name after it gets code 3.
    Create("Systern");
    Create("S\xd1\x83stem");  // a Cyrillic u: letters of two scripts
    EXPECT_EQ(Errors(), (std::vector<int>{0, 1, 4, 2, 2, 2, 2, 2, 3}));
    EXPECT_EQ(StoredCharacters(), 1);

    AddCharacter("Second");
    Create("Third");
    // Three characters fill an account. The fourth is dropped without any event, not even an
    // error, and the account stays as it was.
    EXPECT_EQ(account->Characters.size(), 3u);
    Received();
    peer->events.clear();
    Create("Fourth");
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(account->Characters.size(), 3u);
}

TEST_F(CharactersTest, UnclearNamesAreRefusedAndCleanOnesOfAnyScriptStored) {
    // The typed name is a std::string because one case contains a zero byte, at which a plain C
    // string would end.
    struct Case {
        std::string typed;
        int error;  // -1: stored
        std::string stored;
    };
    // Some literals are split in two because a hex escape takes in every hex digit that follows:
    // without the break, the d of di would join \xae. Three cases are stored, as many as one
    // account holds, so another accepted name would need a place of its own.
    const Case cases[] = {
        {"#Fake", 3, ""},
        {"'#fake", 3, ""},
        {std::string("Nul\0x", 5), 3, ""},
        {"Line\nfeed", 3, ""},
        {"Tab\tx", 3, ""},
        {"Bi\xe2\x80\xae" "di", 3, ""},
        {"Zero\xe2\x80\x8bw", 3, ""},
        {"Zx\xcc\x81\xcc\x82\xcc\x83", 3, ""},
        {"Ze\xcc\x81\xcc\x81\xcc\x81", 3, ""},  // three marks, one of them composed in
        {"Ab\xc2\xa0" "cd", 1, ""},                  // a no-break space is a space
        {"P\xd0\xb0vel", 3, ""},  // a Cyrillic a among Latin letters
        {"  Trimmed ", -1, "Trimmed"},
        {"Сергей", -1, "Сергей"},
        {"zoe\xcc\x88", -1, "Zoë"},  // composed to one letter
    };
    for (const auto& c : cases) {
        // The connection is shared by all cases, so without this Errors would also return the
        // codes of earlier ones.
        peer->events.clear();
        Create(c.typed);
        Settle();
        if (c.error >= 0) {
            EXPECT_EQ(Errors(), std::vector<int>{c.error}) << Log::Escape(c.typed);
        } else {
            EXPECT_TRUE(Errors().empty()) << Log::Escape(c.typed);
            EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_character WHERE name = ?", {c.stored}), 1)
                << Log::Escape(c.typed);
        }
    }
    // Dropping the quote from '#fake leaves a name that starts with #, so this makes sure that no
    // such name reached the table by that way.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_character WHERE name LIKE '#%'"), 0);
}

TEST_F(CharactersTest, AFailedInsertWritesNothingAndIsAnError) {
    // A class the game data does not know, and a character table that is gone.
    Create("Anna", "Nobody");
    // With the table renamed the insert itself fails, although the name and class are good. It is
    // renamed back before the counts, which need to read it.
    Exec("RENAME TABLE character_character TO character_gone");
    Create("Anna");
    Exec("RENAME TABLE character_gone TO character_character");
    Settle();
    EXPECT_EQ(StoredCharacters(), 0);
    // The counts cover whole tables, so a skill, item, statistic or achievement left behind by
    // either attempt would show.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_characterskills"), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM item_item"), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM statistic_characterstatistic"), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_characterachievements"), 0);
    EXPECT_TRUE(account->Characters.empty());
    // Neither is a taken name: the server could not make the character.
    EXPECT_EQ(Errors(), (std::vector<int>{ReceiveErrorEvent::ServerError, ReceiveErrorEvent::ServerError}));
    for (const auto& e : Events<ReceiveErrorEvent>()) EXPECT_EQ(e->errorMessages.back(), "create_server_error");
}

TEST_F(CharactersTest, ListingAndDeletion) {
    AskForCharactersCommand ask;
    ask.Execute(connection);
    auto lists = Events<AskForCharactersEvent>();
    ASSERT_EQ(lists.size(), 1u);
    // An account without characters still gets an answer, with an empty list.
    EXPECT_TRUE(lists[0]->equips.empty());

    auto first = AddCharacter("First");
    auto second = AddCharacter("Second");
    peer->events.clear();
    ask.Execute(connection);
    lists = Events<AskForCharactersEvent>();
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0]->equips.size(), 2u);
    EXPECT_EQ(lists[0]->equips[0]->charid, first->ID);
    EXPECT_EQ(lists[0]->equips[1]->name, "Second");

    // Only the sender's own characters can be deleted.
    DeleteCharCommand del;
    // An unknown name must remove nothing; the list after the next deletion still holds the second
    // character.
    del.charName = "Nobody";
    del.Execute(connection);
    del.charName = "First";
    // The character about to be deleted is made the current one, so that the deletion also has to
    // clear the account's pointer to it.
    account->SetCurrentCharacter(first);
    peer->events.clear();
    del.Execute(connection);
    EXPECT_EQ(account->_CurrentCharacter, nullptr);
    lists = Events<AskForCharactersEvent>();
    // A deletion is answered with the new list, so the client does not need to ask again.
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0]->equips.size(), 1u);
    EXPECT_EQ(lists[0]->equips[0]->charid, second->ID);
    del.charName = "Second";
    peer->events.clear();
    del.Execute(connection);
    lists = Events<AskForCharactersEvent>();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0]->equips.empty());
    EXPECT_EQ(StoredCharacters(), 0);
}

TEST_F(CharactersTest, OneCompactEntryIsTheAskedCharacterOrNull) {
    auto stored = AddCharacter("Anna");
    auto* players = App::Manager<Managers::Players>();
    // The second pointer starts out filled, so finding it null at the end proves that the callback
    // delivered null.
    std::shared_ptr<CompactEquip> found, missing = std::make_shared<CompactEquip>();
    int answers = 0;
    players->GetEquip(stored->ID, [&](std::shared_ptr<CompactEquip> e) {
        found = e;
        ++answers;
    });
    // Only one character was added, so an ID 100 higher belongs to nobody.
    players->GetEquip(stored->ID + 100, [&](std::shared_ptr<CompactEquip> e) {
        missing = e;
        ++answers;
    });
    // The answers arrive through callbacks that write to these locals by reference, so both must
    // have come before the results are read and the function ends.
    ASSERT_TRUE(RunUntil([&] { return answers == 2; }));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, "Anna");
    EXPECT_EQ(missing, nullptr);
}

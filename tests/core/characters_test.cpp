#include "core/characters.h"

#include "core/app.h"
#include "core/messages/characters.h"
#include "core/messages/notices.h"
#include "core/messages/progression.h"
#include "tests/support/character_session.h"

#include <gtest/gtest.h>

#include <algorithm>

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

TEST(CharactersNames, NormalisationIsUnicodeAware) {
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {{"aNNA", "Anna"}, {"o'neil", "Oneil"}, {"'anna", "anna"}, {"a\\b", "Ab"},
                 {"иВАН", "Иван"}, {"ёЛКА", "Ёлка"}, {"Anna", "Anna"}};
    for (auto c : cases) EXPECT_EQ(Managers::Characters::NormalizeName(c.typed), c.stored) << c.typed;
    for (const char* reserved : {"System", "system", "SYSTEM"})
        EXPECT_TRUE(Managers::Characters::IsReservedName(Managers::Characters::NormalizeName(reserved)));
    EXPECT_FALSE(Managers::Characters::IsReservedName("Systems"));
}

class CharactersTest : public CharacterSessionFixture {
protected:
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
    std::vector<int> Errors() {
        std::vector<int> codes;
        for (auto& e : Events<ReceiveErrorEvent>()) codes.push_back(e->error);
        return codes;
    }
};

TEST_F(CharactersTest, CreationStoresTheNormalisedCharacterWithItsDefaults) {
    Definitions::Statistic g1;
    g1.Key = "G1";
    g1.StartValue = 3;
    storage->document->Statistics.push_back(g1);
    Definitions::Achievement achievement;
    achievement.ID = 7;
    storage->document->Achievements.push_back(achievement);

    Create("aNNA");
    ASSERT_EQ(storage->rows.size(), 1u);
    auto& row = *storage->rows[0];
    EXPECT_EQ(row.Name, "Anna");
    EXPECT_EQ(row.Gold, 0);
    EXPECT_EQ(row.Experience, 0);
    EXPECT_EQ(row.StrengthCoefficient, 25);
    auto& skills = storage->skills[row.ID];
    ASSERT_EQ(skills.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(skills[i].Skill, (std::vector<int>{65, 40, 54})[i]);
        EXPECT_EQ(skills[i].Level, 1);
        EXPECT_EQ(skills[i].Slot, i + 1);
    }
    auto has = [&](const std::string& call) {
        return std::find(economy->calls.begin(), economy->calls.end(), call) != economy->calls.end();
    };
    for (auto item : {"AddItems 43x5", "AddItems 385x3", "AddItems 403x1", "AddItems 448x1", "CreateStatistic G1",
                      "Achievement 7", "Rating 0=0", "Rating 1=100", "Rating 2=0"})
        EXPECT_TRUE(has(item)) << item;
    EXPECT_EQ(storage->posts.front(), "character/notify/ 100");
    ASSERT_NE(account->CurrentCharacter(), nullptr);
    EXPECT_EQ(account->CurrentCharacter()->Name, "Anna");

    auto names = Received();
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
    EXPECT_EQ(Events<SetCurrenciesEvent>().size(), 1u);
}

TEST_F(CharactersTest, NameErrorsAndAFullAccount) {
    AddCharacter("Taken");
    Create("Abcdefghijklm");
    Create("Ab cd");
    Create("");
    Create("tAKEN");
    Create("sYsTeM");
    EXPECT_EQ(Errors(), (std::vector<int>{0, 1, 4, 2, 2}));
    EXPECT_EQ(storage->rows.size(), 1u);

    AddCharacter("Second");
    Create("Third");
    EXPECT_EQ(account->Characters.size(), 3u);
    Received();
    peer->events.clear();
    Create("Fourth");
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(account->Characters.size(), 3u);
}

TEST_F(CharactersTest, AFailedInsertWritesNothingAndIsAnError) {
    for (int failed : {0, -1}) {
        storage->forcedId = failed;
        Create("Anna");
        EXPECT_TRUE(storage->skills.empty());
        EXPECT_TRUE(economy->calls.empty());
        EXPECT_TRUE(storage->posts.empty());
        EXPECT_TRUE(account->Characters.empty());
    }
    EXPECT_EQ(Errors(), (std::vector<int>{2, 2}));
}

TEST_F(CharactersTest, ListingAndDeletion) {
    AskForCharactersCommand ask;
    ask.Execute(connection);
    auto lists = Events<AskForCharactersEvent>();
    ASSERT_EQ(lists.size(), 1u);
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
    del.charName = "Nobody";
    del.Execute(connection);
    del.charName = "First";
    account->SetCurrentCharacter(first);
    peer->events.clear();
    del.Execute(connection);
    EXPECT_EQ(account->_CurrentCharacter, nullptr);
    lists = Events<AskForCharactersEvent>();
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0]->equips.size(), 1u);
    EXPECT_EQ(lists[0]->equips[0]->charid, second->ID);
    del.charName = "Second";
    peer->events.clear();
    del.Execute(connection);
    lists = Events<AskForCharactersEvent>();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0]->equips.empty());
    EXPECT_EQ(storage->posts.size(), 4u);
}

/*
 * Checks how the bot roster is filled, kept up to date and drawn from. Most tests feed a list
 * straight into the response handler and then query the manager; one goes through the command that
 * creates a character, and one lets the manager request its list from a host over a real database.
 * The roster must have arrived before updates are accepted or a choice gives a bot. Choices are
 * random, so they are judged by the set of strengths that many draws produce.
 */
#include "battle/bots.h"

#include "core/app.h"
#include "core/managers_container.h"
#include "core/messages/characters.h"
#include "core/models/character.h"
#include "economy/models/property.h"
#include "platform/log/log.h"
#include "persistence/definitions_manager.h"
#include "persistence/requests.h"
#include "tests/support/character_session.h"
#include "tests/support/host_fixture.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <set>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<Models::Character> Bot(int id, const std::string& name, int coefficient = 0) {
    auto c = std::make_shared<Models::Character>();
    c->ID = id;
    c->Name = name;
    c->StrengthCoefficient = coefficient;
    return c;
}

Models::Responce<Managers::Bots::List> Answer(Managers::Bots::List list) {
    Models::Responce<Managers::Bots::List> answer;
    answer.Data = std::move(list);
    return answer;
}

}  // namespace

TEST(Bots, CreateOrUpdateBotWaitsForTheRosterThenRefreshesItsCopyOrAddsOne) {
    Managers::Bots bots;
    bots.CreateOrUpdateBot(Bot(7, "Anna"));
    // An update that comes before the roster is dropped, not queued: Anna is absent until she is
    // sent again further down.
    EXPECT_TRUE(bots.Holder.empty());

    Log::Capture log;
    // The null entry is left out, so three entries make a roster of two.
    bots.ResponceHandler(Answer({Bot(5, "Ash"), nullptr, Bot(6, "Birch")}));
    EXPECT_TRUE(log.Contains("Боты получены"));
    ASSERT_EQ(bots.Holder.size(), 2u);
    auto stored = bots.GetExactBot(6);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Name, "#Birch");

    // A known ID refreshes the roster's own entry, which keeps its "#" name.
    auto record = Bot(6, "Birch", 40);
    bots.CreateOrUpdateBot(record);
    EXPECT_EQ(bots.Holder.size(), 2u);
    EXPECT_EQ(bots.GetExactBot(6), stored);
    EXPECT_EQ(stored->Name, "#Birch");
    EXPECT_EQ(stored->StrengthCoefficient, 40);
    EXPECT_EQ(record->Name, "Birch");

    // A new one is a copy named "#" + the name; the caller's record keeps its name.
    auto anna = Bot(7, "Anna");
    bots.CreateOrUpdateBot(anna);
    // The second call finds ID 7 and refreshes it, and the null call does nothing, so the roster
    // grows from two to three only.
    bots.CreateOrUpdateBot(anna);
    bots.CreateOrUpdateBot(nullptr);
    ASSERT_EQ(bots.Holder.size(), 3u);
    EXPECT_EQ(bots.Holder.back()->Name, "#Anna");
    EXPECT_NE(bots.Holder.back(), anna);
    EXPECT_EQ(anna->Name, "Anna");
    EXPECT_EQ(bots.GetExactBot(5)->Name, "#Ash");
    EXPECT_EQ(bots.GetExactBot(99), nullptr);
}

TEST(Bots, TheRosterAddsTheEquippedItemsBonusesAndCountsAbsentListsAsEmpty) {
    Managers::Bots bots;
    auto knight = Bot(1, "Ragnar");
    knight->Strength = 5;
    knight->Intelligence = 2;
    knight->Constitution = 4;
    const struct {
        int slot, str, intel, con;
    } items[] = {{1, 3, 0, 1}, {4, 1, 2, 2}, {0, 50, 50, 50}};
    // Slots 1 and 4 count as equipped and slot 0 does not. Strength is 5 + 3 + 1 = 9, intelligence
    // 2 + 0 + 2 = 4 and constitution 4 + 1 + 2 = 7; the 50s of the item in slot 0 would stand out
    // at once.
    for (const auto& i : items) {
        auto item = std::make_shared<Models::Property>();
        item->Slot = i.slot;
        item->EnhancedStrength = i.str;
        item->EnhancedIntelligence = i.intel;
        item->EnhancedConstitution = i.con;
        knight->Inventory.push_back(item);
    }
    knight->Inventory.push_back(nullptr);
    bots.ResponceHandler(Answer({knight, Bot(2, "Bare")}));
    // The sums are read from the record that was passed in: the handler adds the bonuses to it in
    // place.
    EXPECT_EQ(knight->Strength, 9);
    EXPECT_EQ(knight->Intelligence, 4);
    EXPECT_EQ(knight->Constitution, 7);
    EXPECT_EQ(bots.GetExactBot(2)->Strength, 0);
    EXPECT_EQ(bots.GetExactBot(2)->Name, "#Bare");
}

class BotsCreationTest : public CharacterSessionFixture {};

TEST_F(BotsCreationTest, ANewCharacterBecomesABotAsCreatedAndLaterChangesStayOffIt) {
    ManagersContainer::RegisterManager(std::make_unique<Managers::Bots>());
    auto* bots = App::Manager<Managers::Bots>();
    // The roster has to be loaded before the command runs, because a new character is ignored
    // until then.
    bots->ResponceHandler(Answer({Bot(5, "Ash")}));
    AddCharCommand command;
    command.chr = std::make_shared<Models::Character>();
    command.chr->Name = "newbie";
    command.chr->CharacterClass = "Knight";
    command.Execute(connection);
    ASSERT_FALSE(account->Characters.empty());
    auto created = account->Characters.back();
    auto bot = bots->GetExactBot(created->ID);
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(bot->Name, "#Newbie");
    EXPECT_EQ(created->model->Name, "Newbie");
    EXPECT_EQ(bot->Level, 1);
    // The bot is a copy with its own name, so renaming the character's model must not reach it.
    created->model->Name = "Changed";
    EXPECT_EQ(bot->Name, "#Newbie");
    EXPECT_EQ(bots->Holder.size(), 2u);
}

// The list comes from the real stand-in over this test's database, and only
// once the game data has loaded.
class BotsLoadTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure is
        // checked before a host is prepared on top of it.
        if (!HasFatalFailure()) PrepareHost("bots-load");
    }
    void TearDown() override {
        // The host is stopped while what the base fixture set up still exists.
        StopHost();
        HostFixture::TearDown();
    }
    int BotCalls() {
        int calls = 0;
        // Parsing without exceptions gives a discarded value for malformed text. That is no
        // object, so the count is then 0.
        auto seen = nlohmann::json::parse(webapi->Control("requests"), nullptr, false);
        if (seen.is_object() && seen["data"].is_array())
            for (const auto& r : seen["data"])
                if (r.value("path", "").find("battle/get_bots/") != std::string::npos) ++calls;
        return calls;
    }
};

TEST_F(BotsLoadTest, TheListArrivesOnceTheGameDataIsReady) {
    // Two names already carry the "#" and the third has none. The roster is expected to hold the
    // first two, without a second "#".
    Exec("INSERT INTO character_character (name, clas_id, strengthCoefficient) VALUES ('#Ash', 10, 30), "
         "('#Birch', 11, 45), ('Player', 10, 50)");
    ManagersContainer::RegisterManager(std::make_unique<Managers::Requests>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Bots>());
    auto* bots = App::Manager<Managers::Bots>();
    // The condition is never true, so the loop uses up its whole allowance and gives an early
    // request the chance to show itself.
    RunUntil([] { return false; }, 100);
    EXPECT_EQ(BotCalls(), 0);
    EXPECT_FALSE(bots->Loaded());

    ManagersContainer::RegisterManager(std::make_unique<Managers::Definitions>());
    ASSERT_TRUE(RunUntil([&] { return bots->Loaded(); }));
    ASSERT_EQ(bots->Holder.size(), 2u);
    EXPECT_EQ(bots->Holder[0]->Name, "#Ash");  // the "#" once
    EXPECT_EQ(bots->Holder[1]->Name, "#Birch");
    EXPECT_EQ(bots->Holder[1]->StrengthCoefficient, 45);
    EXPECT_EQ(bots->GetExactBot(bots->Holder[1]->ID), bots->Holder[1]);
    // Keeps running after the list has arrived, to show that the request is not repeated.
    RunUntil([] { return false; }, 100);
    EXPECT_EQ(BotCalls(), 1);
}

namespace {

// IDs count up from firstId and the names follow them. With the "#" that the handler adds, the
// first bot is "#B100", which is the form that locked names use.
Managers::Bots::List Roster(std::initializer_list<int> coefficients, int firstId = 100) {
    Managers::Bots::List list;
    int id = firstId;
    for (int c : coefficients) list.push_back(Bot(id, "B" + std::to_string(id), c)), ++id;
    return list;
}

// Collects the distinct strengths seen over many draws, so a random choice can be compared with an
// exact set; null draws are left out.
std::set<int> Draws(int times, const std::function<std::shared_ptr<Models::Character>()>& draw) {
    std::set<int> seen;
    for (int i = 0; i < times; ++i)
        if (auto c = draw()) seen.insert(c->StrengthCoefficient);
    return seen;
}

}  // namespace

TEST(Bots, AChoiceDrawsAmongTheTenNearestToThirteenTenthsOfTheStrength) {
    const struct {
        const char* name;
        int count;
        std::set<int> expected;
    } cases[] = {
        // 118..142 around the aim 130: ties at distance 5 keep roster order.
        {"twenty-five", 25, {125, 126, 127, 128, 129, 130, 131, 132, 133, 134}},
        {"three", 3, {118, 119, 120}},
    };
    for (const auto& c : cases) {
        Managers::Bots bots;
        Managers::Bots::List list;
        for (int i = 0; i < c.count; ++i) list.push_back(Bot(100 + i, "B" + std::to_string(i), 118 + i));
        bots.ResponceHandler(Answer(list));
        // The aim is 100 × 1.3 = 130. The strengths 126 to 134 are nine bots within distance 4,
        // and the tenth place is a tie between 125 and 135 that the earlier entry wins. With three
        // bots all of them are candidates. If the draw is even, 300 tries practically never miss
        // one of ten.
        EXPECT_EQ(Draws(300, [&] { return bots.GetBotCharacter(100, 30, {}, false); }), c.expected) << c.name;
    }
}

TEST(Bots, TheMercenaryChoiceAimsAtSixtyFivePercentWithinTheWindow) {
    Managers::Bots bots;
    bots.ResponceHandler(Answer(Roster({55, 56, 74, 75, 65})));
    Log::Capture log;
    // The aim is 100 × 0.65 = 65, and the 15 is a percentage of that aim: 65 × 0.85 = 55.25 and 65
    // × 1.15 = 74.75. That leaves 56, 74 and 65, hence the 3 in the log, and the nearest of them
    // is taken.
    auto chosen = bots.GetBotCharacter(100, 15, {}, true);
    // 55.25 to 74.75: 55 and 75 fall outside.
    EXPECT_TRUE(log.Contains("BARB_FOUND_3"));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->StrengthCoefficient, 65);
    // Nobody in the window: a near one all the same.
    bots.ResponceHandler(Answer(Roster({200})));
    EXPECT_EQ(bots.GetBotCharacter(100, 15, {}, true)->StrengthCoefficient, 200);
    EXPECT_TRUE(log.Contains("BARB_FOUND_0"));
}

TEST(Bots, LockedNamesAnEmptyRosterAndBeginners) {
    Managers::Bots bots;
    EXPECT_EQ(bots.GetBotCharacter(10, 30, {}, false), nullptr);  // no roster yet
    bots.ResponceHandler(Answer(Roster({10, 20})));
    {
        Log::Capture log;
        // Every name locked: the whole roster.
        EXPECT_NE(bots.GetBotCharacter(10, 30, {"#B100", "#B101"}, false), nullptr);
        EXPECT_TRUE(log.Contains("Не осталось свободных ботов - ищем без ограничений"));
        // One locked: never that one.
        EXPECT_EQ(Draws(50, [&] { return bots.GetNearestBotCharacter(10, {"#B100"}); }), std::set<int>{20});
    }
    {
        Log::Capture log;
        bots.ResponceHandler(Answer({}));
        EXPECT_EQ(bots.GetNearestBotCharacter(10, {}), nullptr);
        EXPECT_TRUE(log.Contains("СПИСОК БОТОВ ПУСТ"));
    }
    bots.ResponceHandler(Answer({Bot(5, "Old", 10), Bot(1745, "Novice", 99)}));
    // ID 1745 is preferred for beginners even though its strength of 99 is far from 10 and its
    // name is locked. Without that ID in the roster, the call falls back to another bot.
    EXPECT_EQ(bots.GetNewbieBotCharacter(10, {"#Novice"})->ID, 1745);  // locks do not apply
    bots.ResponceHandler(Answer({Bot(5, "Old", 10)}));
    EXPECT_EQ(bots.GetNewbieBotCharacter(10, {})->ID, 5);
}

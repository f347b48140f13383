#include "battle/bots.h"

#include "core/app.h"
#include "core/managers_container.h"
#include "core/messages/characters.h"
#include "persistence/definitions_manager.h"
#include "persistence/requests.h"
#include "tests/support/character_session.h"
#include "tests/support/host_fixture.h"

#include <nlohmann/json.hpp>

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

TEST(Bots, CreateOrUpdateBotWaitsForTheListThenUpdatesByIdOrAdds) {
    Managers::Bots bots;
    bots.CreateOrUpdateBot(Bot(7, "Anna"));
    EXPECT_TRUE(bots.Holder.empty());

    bots.ResponceHandler(Answer({Bot(5, "#Ash"), nullptr, Bot(6, "#Birch")}));
    ASSERT_EQ(bots.Holder.size(), 2u);
    auto stored = bots.GetExactBot(6);
    ASSERT_NE(stored, nullptr);

    bots.CreateOrUpdateBot(Bot(6, "Birch", 40));
    EXPECT_EQ(bots.Holder.size(), 2u);
    EXPECT_EQ(bots.GetExactBot(6), stored);  // whoever holds the bot sees the change
    EXPECT_EQ(stored->Name, "Birch");
    EXPECT_EQ(stored->StrengthCoefficient, 40);

    bots.CreateOrUpdateBot(Bot(7, "Anna"));
    bots.CreateOrUpdateBot(nullptr);
    ASSERT_EQ(bots.Holder.size(), 3u);
    EXPECT_EQ(bots.Holder.back()->Name, "Anna");
    EXPECT_EQ(bots.GetExactBot(5)->Name, "#Ash");
    EXPECT_EQ(bots.GetExactBot(99), nullptr);
}

class BotsCreationTest : public CharacterSessionFixture {};

TEST_F(BotsCreationTest, ANewCharacterBecomesABotAsCreatedAndLaterChangesStayOffIt) {
    ManagersContainer::RegisterManager(std::make_unique<Managers::Bots>());
    auto* bots = App::Manager<Managers::Bots>();
    bots->ResponceHandler(Answer({Bot(5, "#Ash")}));
    AddCharCommand command;
    command.chr = std::make_shared<Models::Character>();
    command.chr->Name = "newbie";
    command.chr->CharacterClass = "Knight";
    command.Execute(connection);
    ASSERT_FALSE(account->Characters.empty());
    auto created = account->Characters.back();
    auto bot = bots->GetExactBot(created->ID);
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(bot->Name, "Newbie");
    EXPECT_EQ(bot->Level, 1);
    created->model->Name = "Changed";
    EXPECT_EQ(bot->Name, "Newbie");
    EXPECT_EQ(bots->Holder.size(), 2u);
}

// The list comes from the real stand-in over this test's database, and only
// once the game data has loaded.
class BotsLoadTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        if (!HasFatalFailure()) PrepareHost("bots-load");
    }
    void TearDown() override {
        StopHost();
        HostFixture::TearDown();
    }
    int BotCalls() {
        int calls = 0;
        auto seen = nlohmann::json::parse(webapi->Control("requests"), nullptr, false);
        if (seen.is_object() && seen["data"].is_array())
            for (const auto& r : seen["data"])
                if (r.value("path", "").find("battle/get_bots/") != std::string::npos) ++calls;
        return calls;
    }
};

TEST_F(BotsLoadTest, TheListArrivesOnceTheGameDataIsReady) {
    Exec("INSERT INTO character_character (name, clas_id, strengthCoefficient) VALUES ('#Ash', 10, 30), "
         "('#Birch', 11, 45), ('Player', 10, 50)");
    ManagersContainer::RegisterManager(std::make_unique<Managers::Requests>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Bots>());
    auto* bots = App::Manager<Managers::Bots>();
    RunUntil([] { return false; }, 100);
    EXPECT_EQ(BotCalls(), 0);
    EXPECT_FALSE(bots->Loaded());

    ManagersContainer::RegisterManager(std::make_unique<Managers::Definitions>());
    ASSERT_TRUE(RunUntil([&] { return bots->Loaded(); }));
    ASSERT_EQ(bots->Holder.size(), 2u);
    EXPECT_EQ(bots->Holder[0]->Name, "#Ash");
    EXPECT_EQ(bots->Holder[1]->StrengthCoefficient, 45);
    EXPECT_EQ(bots->GetExactBot(bots->Holder[1]->ID), bots->Holder[1]);
    RunUntil([] { return false; }, 100);
    EXPECT_EQ(BotCalls(), 1);
}

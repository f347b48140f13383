#include "economy/economy_steps.h"
#include "economy/power.h"

#include "core/app.h"
#include "core/managers_container.h"
#include "core/messages/progression.h"
#include "platform/graph/graph.h"
#include "tests/support/character_session.h"

#include <gtest/gtest.h>

using Code = Definitions::AttributeCode;

class PowerTest : public CharacterSessionFixture {
protected:
    void SetUp() override {
        CharacterSessionFixture::SetUp();
        if (HasFatalFailure()) return;
        ManagersContainer::RegisterManager(std::make_unique<Managers::Power>());
        character = AddCharacter("Anna", "Knight");
        SignIn(character);
        // The server graph runs its tick steps once per frame.
        runner.AddState("Running").actions.push_back(std::make_shared<Server::PowerTick>());
        runner.Start();
        frameSub = engine().Phase(FramePhase::Update).Add([this] { runner.Update(engine().DeltaTime()); });
    }
    void TearDown() override {
        engine().Phase(FramePhase::Update).Remove(frameSub);
        runner.Stop();
        CharacterSessionFixture::TearDown();
    }
    std::shared_ptr<Entites::Character> character;
    Graph::Runner runner;
    SubscriptionId frameSub = 0;
};

TEST_F(PowerTest, APumpedAttributeIsReportedOneSecondLater) {
    character->Set(Code::Points, 3);
    PumpAttributeCommand pump;
    pump.AttributeName = Code::Strength;
    pump.Points = 3;
    pump.Execute(connection);
    Frames(5, 0.1f);  // with the three frames of Events, 0.8 s
    EXPECT_TRUE(Events<CharacterPowerChanged>().empty());
    Frames(5, 0.1f);
    auto changed = Events<CharacterPowerChanged>();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0]->Who, character->ID);
    EXPECT_EQ(changed[0]->Amount.Item1, 10 + 3);
    EXPECT_EQ(changed[0]->Amount.Item2, 5);
    EXPECT_EQ(changed[0]->Amount.Item3, 8);
    EXPECT_EQ(character->Attribute(Code::Power), 13 + 5 + 8);
}

TEST_F(PowerTest, ARepeatedRequestRestartsTheTimer) {
    auto* power = App::Manager<Managers::Power>();
    power->QueueCharacterRecalculate(character->ID);
    Frames(7, 0.1f);
    power->QueueCharacterRecalculate(character->ID);
    Frames(5, 0.1f);
    EXPECT_TRUE(Events<CharacterPowerChanged>().empty());
    Frames(5, 0.1f);
    EXPECT_EQ(Events<CharacterPowerChanged>().size(), 1u);
}

// A battle replays exactly from its seed: two runs from a fresh start give
// every connection the same stream, and another seed another one.

#include "battle/messages/battle_commands.h"
#include "battle/messages/result_events.h"
#include "battle/models/battle.h"
#include "core/entities/character.h"
#include "core/models/character.h"
#include "platform/random/random.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>

namespace {

// Renewed only by a change that says it alters battles.
constexpr std::uint64_t GoldenFirst = 0x190a46e9d99bc60c;
constexpr std::uint64_t GoldenSecond = 0x10cc07b4b2bc9f97;
// The queued 3v3 round of seed 20261229, as each of its two players heard it.
constexpr std::uint64_t GoldenQueuedFirst = 0x20014161aede8eaa;
constexpr std::uint64_t GoldenQueuedSecond = 0xf9f2db90fe33a378;

class BattleReplayTest : public BattleFixture {
protected:
    struct Run {
        std::vector<std::uint64_t> hashes;
        std::size_t frames = 0;
        bool finished = false;
        // Every connection heard the results.
        bool results = true;
    };

    // A 2v2 on "2v2": one player and one bot a side, each player sending a
    // fixed script of skill commands on fixed frames. Queued, the two
    // players go through the round's assembly for "3v3" instead, which
    // completes both teams with bots of its choice.
    Run Play(std::int64_t seed, bool queued = false, std::uint64_t shared = 1) {
        Run run;
        clock = 0;
        // Whatever the process-wide source holds (it makes the players' party
        // keys, among others), the battle follows its own seed.
        ::Random::Shared().Seed(static_cast<std::uint64_t>(shared));
        if (!StartServer(seed)) {
            ADD_FAILURE() << "no server";
            return run;
        }
        auto* first = SignIn("Alpha");
        auto* second = SignIn("Beta");
        if (!first || !second) {
            ADD_FAILURE() << "no sign-in";
            return run;
        }
        auto* battles = Battles();
        std::shared_ptr<Models::Battle> battle;
        if (queued) {
            // Teams of strength 0 are never close enough to meet, and the
            // roster's bots are all near a new character's 25.
            for (auto* p : {first, second}) p->character->StrengthCoefficient = 25;
            battles->StartBattle({first->connection, second->connection}, Config("3v3"), 6, -1);
            Wait();
            if (battles->All().empty()) {
                ADD_FAILURE() << "no battle assembled";
                return run;
            }
            battle = battles->All().back();
            EXPECT_EQ(battle->Units.size(), 6u);
        } else {
            battle = Assemble(*battles, *first, *second);
        }
        return Finish(run, battle, first, second);
    }
    // The 2v2 built directly, started.
    std::shared_ptr<Models::Battle> Assemble(Managers::Battles& battles, Player& first, Player& second) {
        auto battle = battles.CreateBattle(Config("2v2"));
        battle->IsPvP = true;
        using Member = Managers::Battles::BattlePlayerCharacter;
        battles.AddBattleRoomMember(battle, std::make_shared<Member>(first.character, first.connection), 1, false);
        Wait();
        battles.AddBattleRoomMember(battle, std::make_shared<Managers::Battles::BattleCharacter>(BotCharacter(0)), 1,
                                    false);
        Wait();
        battles.AddBattleRoomMember(battle, std::make_shared<Member>(second.character, second.connection), 2, false);
        Wait();
        battles.AddBattleRoomMember(battle, std::make_shared<Managers::Battles::BattleCharacter>(BotCharacter(1)), 2,
                                    false);
        Wait();
        EXPECT_EQ(battle->Units.size(), 4u);
        battle->Start();
        return battle;
    }
    Run Finish(Run run, std::shared_ptr<Models::Battle> battle, Player* first, Player* second) {
        auto* battles = Battles();
        std::map<Player*, std::vector<int>> skills;
        for (auto* p : {first, second})
            for (const auto& s : p->character->GetModel()->Skills)
                if (s && s->Slot > 0) skills[p].push_back(s->Skill);
        for (int frame = 0; frame < 2500; ++frame) {
            if (frame % 15 == 0 && frame > 150) {
                for (auto* p : {first, second}) {
                    const auto& list = skills[p];
                    if (list.empty()) continue;
                    const int skill = list[static_cast<std::size_t>(frame / 15) % list.size()];
                    p->recorder->Send(UseSkillCommand_Skill(skill, 0));
                }
            }
            Step(1);
            if (battle->State() == Models::Battle::BattleState::Unactive && battles->Proxies.empty()) {
                run.finished = true;
                break;
            }
        }
        Step(5);
        for (auto* p : {first, second}) {
            run.results = run.results && !p->recorder->Events<EndBattleEvent>().empty() &&
                          !p->recorder->Events<SetBattleStatisticsEvent>().empty();
            run.hashes.push_back(p->recorder->Hash());
            run.frames += p->recorder->frames.size();
        }
        StopServer();
        return run;
    }
};

TEST_F(BattleReplayTest, ASeededBattleGivesEveryConnectionTheSameStreamAgain) {
    const Run a = Play(20261228);
    ASSERT_TRUE(a.finished);
    ASSERT_GT(a.frames, 50u);
    EXPECT_TRUE(a.results);
    DatabaseFixture::TearDown();
    DatabaseFixture::SetUp();
    const Run b = Play(20261228, false, 424242);
    EXPECT_EQ(a.hashes, b.hashes);
    DatabaseFixture::TearDown();
    DatabaseFixture::SetUp();
    const Run c = Play(7);
    ASSERT_TRUE(c.finished);
    EXPECT_NE(a.hashes, c.hashes);
    ASSERT_EQ(a.hashes.size(), 2u);
    EXPECT_EQ(a.hashes[0], GoldenFirst) << fmt::format("{:#x}", a.hashes[0]);
    EXPECT_EQ(a.hashes[1], GoldenSecond) << fmt::format("{:#x}", a.hashes[1]);
}

// A round assembled from the queue replays from its seed too: its bots and
// the order of its parties are drawn from the round's own seeded source.
TEST_F(BattleReplayTest, AQueuedThreeOnThreeRoundReplaysFromItsSeed) {
    const Run a = Play(20261229, true);
    ASSERT_TRUE(a.finished);
    EXPECT_TRUE(a.results);
    DatabaseFixture::TearDown();
    DatabaseFixture::SetUp();
    const Run b = Play(20261229, true, 424242);
    ASSERT_EQ(a.hashes.size(), 2u);
    EXPECT_EQ(a.hashes, b.hashes);
    EXPECT_EQ(a.hashes[0], GoldenQueuedFirst) << fmt::format("{:#x}", a.hashes[0]);
    EXPECT_EQ(a.hashes[1], GoldenQueuedSecond) << fmt::format("{:#x}", a.hashes[1]);
}

}  // namespace

// The arena window's battle-pass track over five steps at 100 to 500 glory,
// the fifth a large one as on the template: the glow of the reached steps, the marker between them, the
// claim of a glowing reward and the previews of a large step.

#include "client/widgets/achievement_level_widget_controller.h"
#include "client/widgets/small_records.h"
#include "client/windows/property_window_controller.h"
#include "core/messages/characters.h"
#include "economy/messages/battlepass.h"
#include "economy/messages/items.h"
#include "platform/ui/driver.h"
#include "tests/support/arena_window_fixture.h"

#include <gtest/gtest.h>

namespace {

using Code = Definitions::AttributeCode;
using Sent = std::vector<std::string>;

// Builds an arena window whose battle-pass track has five known steps, then checks what the cards,
// the marker and the claim show. Adjust supplies the steps with the item and skill types they
// name, and Prepare sets the player's class and glory. Answer plays the server's list of taken
// steps, which the reach and claim tests send before they read a glow. The remaining helpers read
// one card each, so an assertion names a step and not a node path.
class ArenaBattlePassTest : public ArenaWindowFixture {
protected:
    void Adjust(Models::DefinitionsHolder& d) override {
        const struct {
            int glory, reward, amount;
            bool big;
        } steps[] = {{100, 431, 50, false}, {200, 91, 10, false}, {300, 91, 5, false}, {400, 91, 5, false},
                     {500, 91, 5, true}};
        for (const auto& s : steps) {
            Definitions::GloryLevels step;
            step.Glory = s.glory;
            // The fraction tells truncation from rounding: the step at 500 gets 5.7 and its card
            // must read 5, where rounding would give 6.
            step.Level = static_cast<float>(s.glory) / 100.0f + 0.7f;
            step.Reward = s.reward;
            step.RewardAmount = s.amount;
            step.IsBig = s.big;
            step.HeaderText = "Step";
            d.GloryLevels.push_back(step);
        }
        // The large step previews a knight's and a rogue's skill.
        d.GloryLevels.back().VisualSkillRewards = {61, 62};
        // Prepare makes the player class 11, so of these two skills just 62 is the player's own.
        for (auto [id, cls] : {std::pair{61, 10}, std::pair{62, 11}}) {
            Definitions::Skill skill;
            skill.ID = id;
            skill.Class = cls;
            skill.Icon = "skill_" + std::to_string(id);
            d.Skills.push_back(skill);
        }
        // Four of the five steps give item 91, so two item types cover the rewards of the whole
        // track.
        for (int id : {431, 91}) {
            Definitions::ItemType item;
            item.ID = id;
            d.ItemTypes.push_back(item);
        }
    }
    void Prepare() override {
        lobby->Class = 11;
        // 150 lies between the steps at 100 and 200: the first is reached, the second is not, and
        // the marker belongs halfway.
        lobby->SetAttribute(Code::Experience, 150);
    }
    // Cards count from 1: Card(1) is the step at 100 and Card(5) the one at 500. Child 0 is no
    // step card for these tests.
    Scene::Node* Card(std::size_t i) { return view->newArena->Child(i); }
    static bool Lit(Scene::Node* card) { return card->Find("light")->ActiveSelf(); }
    // The lock node has two pictures: child 0 is the padlock of a step out of reach, child 1 the
    // mark of a taken one.
    static bool Taken(Scene::Node* card) { return card->Find("lock")->Child(1)->ActiveSelf(); }
    // The middle between the low and high nodes is the card's place on the track, against which
    // the marker is measured.
    static float Mid(Scene::Node* card) { return (card->Find("low")->Position().x + card->Find("high")->Position().x) / 2; }
    // Each pair is a step's number and whether it is taken; an empty list means nothing has been
    // claimed yet.
    void Answer(std::vector<Models::Duo> taken) {
        ReceiveBPEvent event;
        event.bh = std::make_shared<Models::BattlePassResponse<Models::Duo>>();
        event.bh->data = std::move(taken);
        event.Execute();
    }
};

TEST_F(ArenaBattlePassTest, ReachedStepsGlowAndTheMarkerSitsBetweenThem) {
    Answer({});
    EXPECT_TRUE(Lit(Card(1)));
    EXPECT_FALSE(Lit(Card(2)));
    EXPECT_TRUE(Card(2)->Find("lock")->Child(0)->ActiveSelf()) << "out of reach keeps its padlock";
    EXPECT_FALSE(Card(1)->Find("lock")->Child(0)->ActiveSelf());
    EXPECT_FLOAT_EQ(Card(2)->Find("Property")->GetComponent<UI::CanvasGroup>()->alpha, 0.5f);
    EXPECT_EQ(TextAt(Card(2), "recpower"), "200");
    EXPECT_EQ(TextAt(Card(5), "level/level"), "5") << "the level truncated";
    EXPECT_EQ(TextAt(view->marker.Get(), "Text"), "150");
    // The marker is read after some frames have run, so that it has had time to reach its place.
    Seconds(0.4);
    // (150 - 100) / (200 - 100) is 0.5, hence the mean of the two card middles.
    EXPECT_NEAR(view->marker->Position().x, (Mid(Card(1)) + Mid(Card(2))) / 2, 0.01);
    Answer({{1, true}});
    EXPECT_TRUE(Taken(Card(1)));
    EXPECT_FALSE(Lit(Card(1)));
    EXPECT_TRUE(Card(1)->Child(0)->ActiveSelf()) << "a taken small step shows its picture";
}

TEST_F(ArenaBattlePassTest, ALowGloryCharacterAfterAHighOneHasItsMarkerAtTheFirstStep) {
    lobby->SetAttribute(Code::Experience, 350);
    arena->Show();
    Seconds(0.4);
    const float high = view->marker->Position().x;
    lobby->SetAttribute(Code::Experience, 50);
    arena->Show();
    Seconds(0.4);
    EXPECT_NE(view->marker->Position().x, high);
    // 50 is half a step short of the first step at 100, so the marker goes half a card distance
    // before card 1, using the gap between cards 1 and 2 as the scale.
    EXPECT_NEAR(view->marker->Position().x, Mid(Card(1)) - (Mid(Card(2)) - Mid(Card(1))) / 2, 0.01);
}

TEST_F(ArenaBattlePassTest, AGlowingRewardIsClaimedOnceAndOthersArePreviewed) {
    Answer({});
    // The coins are counted twice, in Jetoni and in the property of prototype 431. Both start at 7
    // so that a credit reaching just one of them shows up.
    lobby->Jetoni = 7;
    Models::Property tokens;
    tokens.Prototype = 431;
    tokens.Amount = 7;
    tokens.Index = 12;
    lobby->Properties.push_back(tokens);
    {
        UI::Driver::Commands sent;
        ASSERT_TRUE(Tap(Card(1)->Find("Property/Image")));
        EXPECT_EQ(sent.Sent(), (Sent{"SetBattlepassCommand", "AddItemsCommand"}));
        EXPECT_EQ(sent.Fields("SetBattlepassCommand"), R"({"levelID":1})");
        EXPECT_EQ(sent.Fields("AddItemsCommand"), R"({"items":[[431,50,0]]})");
        // The credit is made on the client before an answer arrives: 7 + 50 = 57.
        EXPECT_EQ(lobby->Jetoni, 57);
        EXPECT_EQ(lobby->Properties.back().Amount, 57);
        EXPECT_TRUE(Taken(Card(1)));
        EXPECT_FALSE(Lit(Card(1)));
        EXPECT_FALSE(gui->PropertyWindow->IsShown());
    }
    // The server's answers to the claim, in either order, overwrite the
    // early credit with the stored count: still exactly 50 more.
    const auto coins = [&] {
        // Counting the rows as well catches an answer that adds a second property instead of
        // updating the held one.
        int held = 0, rows = 0;
        for (const auto& property : lobby->Properties)
            if (property.Prototype == 431) {
                held = property.Amount;
                ++rows;
            }
        EXPECT_EQ(rows, 1);
        return held;
    };
    SetCurrenciesEvent(0, 0, 0).Execute();
    EXPECT_EQ(lobby->Jetoni, 57) << "the balances before the item";
    tokens.Amount = 57;
    // The event carries the stored total, which must replace the count; adding it would give 114.
    SetPropertyEvent(tokens).Execute();
    EXPECT_EQ(coins(), 57);
    EXPECT_EQ(lobby->Jetoni, 57);
    SetCurrenciesEvent(0, 0, 0).Execute();
    EXPECT_EQ(lobby->Jetoni, 57) << "the balances after the item";
    for (std::size_t card : {1, 2}) {
        SCOPED_TRACE(card);
        // Closing first means that a window found open below was opened by this tap.
        gui->PropertyWindow->Close();
        UI::Driver::Commands sent;
        ASSERT_TRUE(Tap(Card(card)->Find("Property/Image")));
        EXPECT_TRUE(sent.Sent().empty()) << "taken or out of reach: only the preview";
        EXPECT_TRUE(gui->PropertyWindow->IsShown());
    }
}

TEST_F(ArenaBattlePassTest, ALargeStepPreviewsOnlyThePlayersClassSkills) {
    auto* slots = Card(5)->Find("bb");
    EXPECT_TRUE(slots->Find("uno0")->ActiveSelf());
    EXPECT_TRUE(slots->Find("uno0/Skill")->ActiveSelf());
    // Skill 62 comes second in the step's list yet fills slot 0, so skipped skills leave no gap.
    EXPECT_FALSE(slots->Find("uno1")->ActiveSelf()) << "the knight's skill takes no slot";
}

}  // namespace

// The arena window's world-boss cards over a small boss list: their order,
// own and party cards, the amounts, and the taps that vote or offer the
// unlock item for crystals.

#include "client/widgets/small_records.h"
#include "client/windows/labirint_window_view.h"
#include "matchmaking/messages/party.h"
#include "platform/ui/driver.h"
#include "tests/support/arena_window_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Sent = std::vector<std::string>;

// Sets up three world bosses and one labyrinth stage that is also flagged as a boss, then checks
// which cards appear and what a tap on them does. Prepare gives the player the unlock items of A
// and C but not of B, so B can appear only through the party's cards. PartyOwns delivers those
// cards as the server would. Cards are ordered by power, so their indices shift once B joins.
class ArenaBossesTest : public ArenaWindowFixture {
protected:
    void Adjust(Models::DefinitionsHolder& d) override {
        // A 900, B 500, C 300, and a stage of the labyrinth that is a boss too.
        const struct {
            // The item is the level's unlock item; holding it makes the boss card the player's
            // own.
            int id, power, item;
            const char* name;
        } bosses[] = {{300, 900, 470, "A"}, {301, 500, 471, "B"}, {302, 300, 472, "C"}, {303, 100, 403, "Stage"}};
        for (const auto& b : bosses) {
            Definitions::MapLevel level;
            level.ID = b.id;
            level.Name = b.name;
            level.isBoss = true;
            level.bossName = b.name;
            level.bossPower = b.power;
            level.unlockItem = b.item;
            d.MapLevels.push_back(level);
            Definitions::ItemType item;
            item.ID = b.item;
            // One price for all the items; the purchase test puts the player's crystals below it
            // and exactly on it.
            item.CrystalCost = 50;
            d.ItemTypes.push_back(item);
        }
        Definitions::MapCheckoutAtlas stage;
        stage.ID = 1;
        // This entry is what makes level 303 a stage. Its isBoss flag is set like the others, so
        // the flag alone cannot keep it off the boss cards.
        stage.Level = 303;
        d.MapCheckoutAtlases.push_back(stage);
    }
    void Prepare() override {
        // 471 is left out on purpose. 403 is held, so the stage would qualify for a card if it
        // were not excluded as a stage.
        for (auto [item, amount] : {std::pair{470, 120}, std::pair{472, 2}, std::pair{403, 1}}) {
            Models::Property property;
            property.Prototype = item;
            property.Amount = amount;
            lobby->Properties.push_back(property);
        }
    }
    // The list has one entry for each copy of an item, so a repeated number raises the amount. The
    // frame afterwards lets the window redraw its cards before a test reads them.
    void PartyOwns(std::vector<int> cards) {
        FetchPartyEvent event;
        event.party = {Member(7, "Me", 1), Member(8, "Ann", 1), Member(9, "Bob", 1)};
        event.allBossCards = std::make_shared<std::vector<std::int32_t>>(std::move(cards));
        event.Execute();
        ClientFrames(1);
    }
    Scene::Node* Card(std::size_t i) { return view->bosses[i].Get(); }
    static float Alpha(Scene::Node* card) { return card->GetComponent<UI::CanvasGroup>()->alpha; }
};

TEST_F(ArenaBossesTest, OwnAndPartyCardsShowWeakestFirstWithoutTheStage) {
    EXPECT_EQ(TextAt(Card(0), "Info/Name"), "C") << "before the party answer only own cards";
    EXPECT_EQ(TextAt(Card(1), "Info/Name"), "A");
    EXPECT_FALSE(Card(2)->ActiveSelf());
    // Two copies of 471 give B the amount 2, and 999 belongs to no boss and must add no card.
    PartyOwns({471, 471, 999});
    // A's 120 copies are cut to "99+". A card only the party holds is dimmed to 0.6 and flagged
    // notMine, which decides what its tap does.
    const struct {
        const char* name;
        const char* amount;
        const char* power;
        float alpha;
        bool notMine;
    } cards[] = {{"C", "2", "300", 1.0f, false}, {"B", "2", "500", 0.6f, true}, {"A", "99+", "900", 1.0f, false}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(cards[i].name);
        ASSERT_TRUE(Card(i)->ActiveSelf());
        EXPECT_EQ(TextAt(Card(i), "Info/Name"), cards[i].name);
        EXPECT_EQ(TextAt(Card(i), "Info/Amount"), cards[i].amount);
        EXPECT_EQ(TextAt(Card(i), "Info/Power"), cards[i].power);
        EXPECT_FLOAT_EQ(Alpha(Card(i)), cards[i].alpha);
        EXPECT_EQ(Card(i)->GetComponent<OneBoss>()->notMine, cards[i].notMine);
    }
    // With power 100 the stage would sort before C, so a missing exclusion would also shift the
    // other cards.
    for (auto& card : view->bosses) EXPECT_NE(card->GetComponent<OneBoss>()->bossID, 303) << "a stage is no boss card";
}

TEST_F(ArenaBossesTest, AnOwnCardVotesAndAPartyCardOffersItsUnlockItem) {
    PartyOwns({471});
    {
        UI::Driver::Commands sent;
        // With all three cards shown weakest first, index 2 is A, whose item the player holds, and
        // index 1 is B.
        ASSERT_TRUE(Tap(Card(2)));
        EXPECT_EQ(sent.Fields("RegisterBattleCommand"), R"({"state":300})");
        // The tap only votes. The queue command goes out when the server's event names the battle,
        // and the panel then takes the card with its unlock item.
        GoBattleEvent(300).Execute();
        EXPECT_EQ(sent.Fields("ToBattleCommand"), R"({"invert":false,"battleType":3,"bossID":300})");
        EXPECT_TRUE(view->enlarger->enlarge);
        EXPECT_EQ(view->enlarger->itemReqIndex, 470);
        EXPECT_EQ(view->enlarger->who.Get(), Card(2));
        // The panel must let go of A and finish its glide before the next taps, since it covers
        // the cards while it holds one.
        view->enlarger->SetDelarge(false);
        Seconds(3);
    }
    // 10 is below the price and 50 exactly on it, so the buy button must accept equality and the
    // shop button must give way to it.
    for (int crystals : {10, 50}) {
        SCOPED_TRACE(crystals);
        lobby->Crystal = crystals;
        // The offer is closed before each pass, so that the one seen below comes from this tap.
        view->refuel->Close();
        UI::Driver::Commands sent;
        ASSERT_TRUE(Tap(Card(1)));
        auto* refuel = view->refuel.Get();
        ASSERT_TRUE(refuel->GetNode()->ActiveSelf());
        EXPECT_EQ(refuel->cardID, 471);
        EXPECT_EQ(refuel->cost->text, "50");
        EXPECT_EQ(refuel->buy->ActiveSelf(), crystals >= 50);
        EXPECT_EQ(refuel->toShop->ActiveSelf(), crystals < 50);
        EXPECT_TRUE(sent.Sent().empty()) << "a party card starts no fight";
        if (crystals >= 50) {
            ASSERT_TRUE(Tap(refuel->buy.Get()));
            EXPECT_EQ(sent.Fields("BuyCardCommand"), R"({"prototype":471,"option":1})");
        }
    }
}

TEST_F(ArenaBossesTest, AnAcceptedBossInvitationWaitsForOnePurchaseThroughACloseOfTheOffer) {
    lobby->Crystal = 500;
    // Held by pointer so that the capture can be restarted in mid-test. Assigning a new one
    // directly would construct it while the old one is still alive, hence the reset before it.
    auto sent = std::make_unique<UI::Driver::Commands>();
    InviteBattleEvent::AcceptBattle(301);
    auto* refuel = view->refuel.Get();
    ASSERT_TRUE(refuel->GetNode()->ActiveSelf()) << "B's unlock item is not held: the offer";
    EXPECT_EQ(refuel->cardID, 471);
    EXPECT_TRUE(sent->Sent().empty());
    ASSERT_TRUE(Tap(refuel->GetNode()->Find("Close")));
    EXPECT_FALSE(refuel->GetNode()->ActiveSelf());
    EXPECT_TRUE(sent->Sent().empty()) << "closing accepts nothing";

    // The party's card offers the item again; its purchase accepts once.
    PartyOwns({471});
    sent.reset();  // a capture ends before the next begins
    sent = std::make_unique<UI::Driver::Commands>();
    ASSERT_TRUE(Tap(Card(1)));
    ASSERT_TRUE(refuel->GetNode()->ActiveSelf());
    ASSERT_TRUE(Tap(refuel->buy.Get()));
    EXPECT_EQ(sent->Sent(), (Sent{"BuyCardCommand", "AcceptBattleInviteCommand"}));
    EXPECT_EQ(sent->Fields("AcceptBattleInviteCommand"), R"({"state":301})");
    // The waiting invitation was used up by the first purchase, so this tap sends the purchase
    // alone.
    ASSERT_TRUE(Tap(refuel->buy.Get()));
    EXPECT_EQ(sent->Sent(), (Sent{"BuyCardCommand", "AcceptBattleInviteCommand", "BuyCardCommand"}))
        << "a second purchase accepts nothing";
}

TEST_F(ArenaBossesTest, ABattleOnALevelOfTheOtherFaceTurnsTheFaceAndHoldsItsCard) {
    const struct {
        const char* what;
        int mode, level, face;
        const char* boss;  // the boss card held, or none for the stage card
    } cases[] = {
        {"a stage while the arena shows", 0, 303, 1, nullptr},
        {"a boss while the labyrinth shows", 1, 300, 0, "A"},
    };
    // The stage cards as the lobby's early labyrinth request fills them.
    arena->RealShow(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Mode 0 is the arena and 1 the labyrinth. Each case starts on the face that does not hold
        // its level, so the event has to turn the window before it can find a card.
        Windows::ArenaWindowController::mode = c.mode;
        view->labirint->GetNode()->SetActive(c.mode == 1);
        UI::Driver::Commands sent;
        GoBattleEvent(static_cast<std::int16_t>(c.level)).Execute();
        EXPECT_EQ(sent.Fields("ToBattleCommand"),
                  R"({"invert":false,"battleType":3,"bossID":)" + std::to_string(c.level) + "}");
        EXPECT_EQ(Windows::ArenaWindowController::mode, c.face);
        EXPECT_EQ(view->labirint->GetNode()->ActiveSelf(), c.face == 1);
        auto* panel = view->enlarger.Get();
        ASSERT_TRUE(panel->enlarge);
        auto* held = panel->who.Get();
        ASSERT_NE(held, nullptr);
        // Boss cards are known by their name text, stage cards by their OneLab component; both
        // must bring the unlock item of their own level.
        if (c.boss) {
            EXPECT_EQ(TextAt(held, "Info/Name"), c.boss);
            EXPECT_EQ(panel->itemReqIndex, 470);
        } else {
            ASSERT_NE(held->GetComponent<Windows::OneLab>(), nullptr) << held->Name();
            EXPECT_EQ(held->GetComponent<Windows::OneLab>()->actualNum, 0) << "the card of stage 303";
            EXPECT_EQ(panel->itemReqIndex, 403);
        }
        // A panel that still holds a card ignores the next one, so it is released and given time
        // to settle before the second case.
        panel->SetDelarge(false);
        Seconds(3);
    }
}

}  // namespace

// Promotion offers: made by statistic conditions, again at entry and on the
// client's periodic request, and bought once, all or nothing.

#include "economy/promo.h"

#include "core/app.h"
#include "core/tools.h"
#include "economy/messages/promo.h"
#include "economy/statistics.h"
#include "tests/support/progression_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

// Takes a signed-in character through the whole life of a promotion offer and checks the events
// sent, the web calls counted and the rows stored. A test enters a character, creates the offer
// holder, then triggers offers by a statistic or by the client's request. Purchases go through the
// connection like a client's command. Work finishes only over later frames, so results are read
// after settling. Balances read as gold then crystals, and stored items begin with prototype,
// amount and slot.
class PromoTest : public ProgressionFixture {
protected:
    std::shared_ptr<Entites::Character> EnterWithOffers(const std::string& name, int crystals = 0) {
        auto entered = Enter(name, {}, 0, crystals);
        promo->CreateCharacterHolder(account->ID);
        Settle();
        return entered;
    }
    void Set(const std::string& key, int value) {
        App::Manager<Managers::Statistics>()->SetStatistic(account->ID, character->ID, key, value);
        Settle();
    }
    // Reads the announcements gathered since the peer's events were last cleared, so it shows what
    // was sent to the client, not what the holder has now.
    std::vector<int> Offered() {
        std::vector<int> ids;
        for (const auto& e : Events<AddCharacterPromoEvent>()) ids.push_back(e->Promo);
        return ids;
    }
    // Gives the holder's own offer ID for a promotion, or 0 when it has no such offer.
    int OfferOf(int promoId) {
        auto holder = promo->GetHolder(account->ID, character->ID);
        for (const auto& p : holder->Promos)
            if (p.Promo == promoId) return p.ID;
        return 0;
    }
    // Does not settle, so two calls in a row reach the server before the first has finished.
    void Buy(int offerId) {
        BuyPromoCommand c;
        c.CharacterPromoID = offerId;
        c.Execute(connection);
    }
    // Writes the row straight to the database, so a holder has to be created afterwards to pick it
    // up. leftTime is a point in time, not a duration.
    void StoreOffer(int characterId, int promoId, long long leftTime, bool sold) {
        Exec("INSERT INTO webapi_promo (character_id, promo, left_time, sold) VALUES (?, ?, ?, ?)",
             {std::int64_t{characterId}, std::int64_t{promoId}, std::int64_t{leftTime}, std::int64_t{sold}});
    }
};

TEST_F(PromoTest, AConditionOffersItsPromotionOnceAndAnUnknownOperatorNever) {
    EnterWithOffers("Hero");
    for (int value : {1, 9}) Set("totalNumberPvP", value);
    EXPECT_TRUE(Offered().empty());
    EXPECT_EQ(Calls("promo/set/"), 0);
    Set("totalNumberPvP", 10);
    EXPECT_EQ(Offered(), std::vector<int>{AtTenBattles});
    auto offer = Events<AddCharacterPromoEvent>().front();
    EXPECT_FALSE(offer->Sold);
    // LeftTime is the end time in seconds: now plus 86400, with 5 seconds allowed for the test's
    // own running time.
    EXPECT_NEAR(offer->LeftTime, Tools::GetCurrentTimestamp() + 24 * 3600, 5);
    // Going on to 11 and back to 10 meets the condition's value again, yet must neither announce
    // nor store a second offer.
    for (int value : {11, 10}) Set("totalNumberPvP", value);
    EXPECT_EQ(Offered().size(), 1u);
    EXPECT_EQ(Calls("promo/set/"), 1);
}

TEST_F(PromoTest, AtEntryAnUnsoldRunOutRepeatableOfferIsOfferedAgainAndNoneWhenAllAreSold) {
    for (bool sold : {false, true}) {
        SCOPED_TRACE(sold);
        auto who = Enter(sold ? "Sold" : "Unsold");
        StoreOffer(who->ID, Repeatable, Tools::GetCurrentTimestamp() - 10, sold);
        peer->events.clear();
        promo->CreateCharacterHolder(account->ID);
        Settle();
        // The run-out offer is not announced; a new one is, when made.
        EXPECT_EQ(Offered(), sold ? std::vector<int>{} : std::vector<int>{Repeatable});
    }
}

TEST_F(PromoTest, APeriodicOfferNeedsTheTutorialAndNoActiveUnsoldOffer) {
    EnterWithOffers("Hero");
    AddPromoCommand ask;
    // G1 at 7 is one short and the request is left without an offer; at 8 the same request gets
    // one.
    Set("G1", 7);
    ask.Execute(connection);
    Settle();
    EXPECT_TRUE(Offered().empty());
    Set("G1", 8);
    ask.Execute(connection);
    Settle();
    EXPECT_EQ(Offered(), std::vector<int>{Repeatable});
    ask.Execute(connection);
    Settle();
    EXPECT_EQ(Offered().size(), 1u) << "the only repeatable one was offered";
}

TEST_F(PromoTest, APurchaseGrantsGoldItemsAndCrystalContentsAndSellsOnce) {
    EnterWithOffers("Hero", 50);
    Set("totalNumberPvP", 10);
    const int offer = OfferOf(AtTenBattles);
    ASSERT_GT(offer, 0);
    peer->events.clear();
    // The second purchase arrives before the first has settled and the third afterwards, so both
    // an unfinished and a finished sale must block a repeat.
    Buy(offer);
    Buy(offer);  // the same frame
    SettleAll();
    Buy(offer);  // after it settled
    SettleAll();
    EXPECT_EQ(StoredBalances(character->ID), "1000 0");
    EXPECT_EQ(StoredItems(character->ID), std::vector<std::string>{"43 3 0 0 0"});
    EXPECT_EQ(Calls("promo/buy/"), 1);
    EXPECT_EQ(Scalar("SELECT sold FROM webapi_promo WHERE id = ?", {std::int64_t{offer}}), 1);
    auto updates = Events<UpdateCharatcerPromoEvent>();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_TRUE(updates[0]->Sold);
    EXPECT_EQ(updates[0]->ID, offer);
}

TEST_F(PromoTest, ASecondPurchaseWhileTheFirstIsInFlightChangesNothing) {
    EnterWithOffers("Hero", 50);
    Set("totalNumberPvP", 10);
    const int offer = OfferOf(AtTenBattles);
    ASSERT_GT(offer, 0);
    webapi->Control("reset");
    webapi->Control("hold?count=1&path=promo/buy/");
    Buy(offer);
    // Waits until the first purchase has really reached the back end and is held there; otherwise
    // the second could run before the first was in flight.
    ASSERT_TRUE(RunUntil([&] { return webapi->Held() == 1; }));
    Buy(offer);
    // Lets whatever the second purchase started run while the first answer is still held back.
    Frames(3);
    webapi->Control("release");
    SettleAll();
    Buy(offer);
    SettleAll();
    EXPECT_EQ(StoredBalances(character->ID), "1000 0");
    EXPECT_EQ(StoredItems(character->ID), std::vector<std::string>{"43 3 0 0 0"});
    EXPECT_EQ(Calls("promo/buy/"), 1);
    EXPECT_EQ(Scalar("SELECT sold FROM webapi_promo WHERE id = ?", {std::int64_t{offer}}), 1);
    EXPECT_EQ(Events<UpdateCharatcerPromoEvent>().size(), 1u);
}

TEST_F(PromoTest, OffersOfGoldOnlyOrOfCrystalsComplete) {
    struct Case {
        const char* name;
        int promoId;
        int crystals;
        std::string balances;
        std::vector<std::string> items;
    };
    // The second case starts with 40 crystals and ends with 25, because the price is taken and the
    // crystals in the contents are paid in.
    const std::vector<Case> cases = {
        {"gold only, no item to wait for", GoldOnly, 20, "2000 0", {}},
        {"crystals in the contents pay crystals", Repeatable, 40, "0 25", {"43 3 0 0 0"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnterWithOffers(fmt::format("Buyer{}", n++), c.crystals);
        // The two offers arise by different routes: one from a statistic, the other from the
        // periodic request once G1 is 8.
        if (c.promoId == GoldOnly) Set("totalChestsOpened", 1);
        else {
            Set("G1", 8);
            AddPromoCommand().Execute(connection);
            Settle();
        }
        const int offer = OfferOf(c.promoId);
        ASSERT_GT(offer, 0);
        Buy(offer);
        SettleAll();
        EXPECT_EQ(StoredBalances(character->ID), c.balances);
        EXPECT_EQ(StoredItems(character->ID), c.items);
        EXPECT_TRUE(promo->GetHolder(account->ID, character->ID)->Find(offer)->Sold);
    }
}

TEST_F(PromoTest, APurchaseShortOfCrystalsChangesNothing) {
    // One crystal below the 50 that pay for this offer in the tests above, so the refusal has to
    // come before the back end is called.
    EnterWithOffers("Hero", 49);
    Set("totalNumberPvP", 10);
    Buy(OfferOf(AtTenBattles));
    SettleAll();
    EXPECT_EQ(StoredBalances(character->ID), "0 49");
    EXPECT_EQ(Calls("promo/buy/"), 0);
}

}  // namespace

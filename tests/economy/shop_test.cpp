// The personal shop against the real stand-in: products the test sets
// through the stand-in's test path, purchases, lucky purchases, refreshes
// and the automatic refresh of the tick.

#include "economy/shop.h"

#include "core/managers_container.h"
#include "core/scheduler.h"
#include "economy/messages/shop.h"
#include "persistence/requests.h"
#include "platform/http/http.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "tests/support/economy_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <set>

namespace {

class ShopTest : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        if (HasFatalFailure()) return;
        // Open takes the current time from this manager to work out when a shop resets, so it has
        // to be registered before the first test opens one.
        ManagersContainer::RegisterManager(std::make_unique<Managers::Scheduler>());
        shop = App::Manager<Managers::Shop>();
    }

    struct Good {
        int product, amount, cost;
        std::string rarity = "common";
    };
    // Sets the character's stored shop, then enters it as selection does.
    void Open(const std::vector<Good>& goods, long long resetIn = 3600) {
        nlohmann::json products = nlohmann::json::array();
        for (const auto& g : goods)
            products.push_back({{"product", g.product}, {"amount", g.amount}, {"cost", g.cost}, {"rarity", g.rarity}});
        // The reset time counts from the scheduler's clock. A positive resetIn leaves the shop in
        // date, and a negative one, such as -10, makes a shop whose time has already passed.
        nlohmann::json data = {{"id", character->ID},
                               {"resetTime", App::Manager<Managers::Scheduler>()->GetTime() + resetIn},
                               {"products", products}};
        Http::Request request;
        request.Url = fmt::format("http://{}/stand-in/shop/", webapi->Address());
        request.Form = Http::Fields{{"data", data.dump()}};
        auto pending = Http::Client::Shared().Send(std::move(request));
        // An assertion in this helper ends only the helper; the test that called it goes on.
        ASSERT_TRUE(RunUntil([&] { return pending->Done; }));
        ASSERT_TRUE(pending->Succeeded()) << pending->Error;
        shop->CreateShop(account->ID);
        SettleAll();
        ASSERT_NE(shop->GetShop(account->ID), nullptr);
        // Drops what entering the shop sent, so that a test sees only the events its own actions
        // cause.
        peer->events.clear();
    }
    // Asks the manager each time, because a refresh brings other products. ProductId counts from 0
    // and needs a place that exists in the list.
    std::shared_ptr<Models::ShopHolder> Current() { return shop->GetShop(account->ID); }
    int ProductId(int nth) { return Current()->Products[static_cast<std::size_t>(nth)].ID; }
    // A positive number is the id of a product, 0 is a lucky purchase paid with crystals and -1
    // one paid with the coin.
    void Command(int product) {
        BuyShopProductCommand command;
        command.Product = product;
        command.Execute(connection);
        SettleAll();
    }
    void Refresh(int price) {
        UpdateShopCommand command;
        command.price = price;
        command.Execute(connection);
        SettleAll();
    }

    Managers::Shop* shop = nullptr;
};

// Worked through: 100, 200 and 300 average 200, and three quarters of that is 150. Two products of
// 6 give 4.5, which rounds to the even 4, and two of 10 give 7.5, which rounds to the even 8.
// Costs 1 and 2 give 1.125, so 1, and 2 and 3 give 1.875, so 2. No products give 0.
TEST_F(ShopTest, LuckyCostIsThreeQuartersOfTheAverageHalvesToEven) {
    struct Case {
        std::vector<int> costs;
        int crystals;
    };
    for (const auto& c : {Case{{100, 200, 300}, 150}, Case{{}, 0}, Case{{6, 6}, 4}, Case{{10, 10}, 8},
                          Case{{1, 2}, 1}, Case{{2, 3}, 2}}) {
        std::vector<Models::ShopProduct> products;
        for (int cost : c.costs) products.push_back(Models::ShopProduct{0, 1, "", 1, cost, false});
        std::vector<Models::ShopProduct*> available;
        // The addresses are taken only after products is complete, because a vector that grows may
        // move its elements and leave the pointers dangling.
        for (auto& p : products) available.push_back(&p);
        EXPECT_EQ(Models::ShopHolder::GetLuckyCost(available, false), c.crystals) << c.crystals;
        // Paid with coins the price is 1 whatever the products cost, even for an empty list.
        EXPECT_EQ(Models::ShopHolder::GetLuckyCost(available, true), 1);
    }
}

TEST_F(ShopTest, EnteringSendsTheSettingsThenEachProduct) {
    Select("Shopper", {}, 0, 500);
    peer->events.clear();
    Open({{Card, 1, 100}, {89, 500, 200}, {Potion, 5, 300}});
    // Open has already entered the shop once and cleared the events; this second entry is the one
    // that is checked. It must send one settings event and then three products, in that order.
    shop->CreateShop(account->ID);
    SettleAll();
    auto names = Received();
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0], "SetShopSettingsEvent");
    auto settings = Events<SetShopSettingsEvent>();
    EXPECT_TRUE(settings[0]->ResetProducts);
    EXPECT_TRUE(settings[0]->UpdateLuckyTime);
    EXPECT_FALSE(settings[0]->NeedUpdate);
    EXPECT_EQ(settings[0]->LuckyCrystalsCost, 150);
    EXPECT_EQ(settings[0]->LuckyCoinsCost, 1);
    auto products = Events<SetShopProductEvent>();
    ASSERT_EQ(products.size(), 3u);
    EXPECT_EQ(products[1]->Product, 89);
    EXPECT_EQ(products[1]->Amount, 500);
}

TEST_F(ShopTest, AnOrdinaryPurchaseChargesTheProductsCost) {
    auto who = Select("Buyer", {}, 0, 500);
    Open({{Card, 2, 120, "relic"}, {91, 30, 10}});
    // The price is the product's own cost, so 500 - 120 leaves 380, and the amount of 2 arrives as
    // one stack. The "relic" rarity is what raises the statistic checked below.
    Command(ProductId(0));
    EXPECT_EQ(StoredBalances(who->ID), "0 380");
    EXPECT_EQ(StoredItems(who->ID), std::vector<std::string>{"403 2 0 0 0"});
    EXPECT_EQ(Statistic(who->ID, "totalRelicGoodsPurchased"), 1);
    auto sent = Events<SetShopProductEvent>();
    // Only the product that was bought is sent again, not the whole shop, and an ordinary purchase
    // shows no reward window.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0]->Bought);
    EXPECT_EQ(Events<SetShopSettingsEvent>().size(), 1u);
    EXPECT_TRUE(Events<ShowShopRewardEvent>().empty());
    EXPECT_EQ(Scalar("SELECT bought FROM webapi_shopproduct WHERE id = ?", {std::int64_t{ProductId(0)}}), 1);
    // A bought product can be bought again; crystals for crystals too.
    Command(ProductId(0));
    // The second purchase of the cards takes 120 from 380 and leaves 260. The last product costs
    // 10 crystals and gives 30, which ends at 280.
    Command(ProductId(1));
    EXPECT_EQ(StoredBalances(who->ID), "0 280");
    EXPECT_EQ(StoredItems(who->ID), std::vector<std::string>{"403 4 0 0 0"});
    // Unaffordable or unknown: nothing.
    auto poor = Select("Poor", {}, 0, 100);
    Open({{Card, 1, 120}});
    // 100 crystals do not cover a cost of 120, and 999999 is no product of this shop. Neither may
    // send settings, which is how a completed purchase would show.
    Command(ProductId(0));
    Command(999999);
    EXPECT_EQ(StoredBalances(poor->ID), "0 100");
    EXPECT_TRUE(StoredItems(poor->ID).empty());
    EXPECT_TRUE(Events<SetShopSettingsEvent>().empty());
}

TEST_F(ShopTest, LuckyPurchasesPickAnUnboughtProduct) {
    auto who = Select("Lucky", {{Coin, 1}}, 0, 1000);
    // All three products give the same 500 gold, so the result does not depend on which one is
    // picked. Their average of 200 makes the crystal price 150, and 1000 becomes 850.
    Open({{89, 500, 100}, {89, 500, 200}, {89, 500, 300}});
    Command(0);
    EXPECT_EQ(StoredBalances(who->ID), "500 850");
    // The client gets new settings and a reward window but no product event, so it is not told
    // through one which product was taken.
    EXPECT_TRUE(Events<SetShopProductEvent>().empty());
    ASSERT_EQ(Events<SetShopSettingsEvent>().size(), 1u);
    auto reward = Events<ShowShopRewardEvent>();
    ASSERT_EQ(reward.size(), 1u);
    EXPECT_EQ(reward[0]->Item, 89);
    EXPECT_EQ(Statistic(who->ID, "totalShopRandoms"), 1);
    // Paid with the coin: the row goes.
    Command(-1);
    EXPECT_EQ(StoredBalances(who->ID), "1000 850");
    EXPECT_TRUE(StoredItems(who->ID).empty());
    // One unbought product left: both refused, and the client is told to refresh.
    auto settings = Events<SetShopSettingsEvent>();
    EXPECT_TRUE(settings.back()->NeedUpdate);
    // The balance and the counter stay as they were after the two successful purchases: 850
    // crystals and 2 lucky purchases.
    Command(0);
    EXPECT_EQ(StoredBalances(who->ID), "1000 850");
    EXPECT_EQ(Statistic(who->ID, "totalShopRandoms"), 2);
}

TEST_F(ShopTest, TwoCoinPurchasesWithOneCoinBuyOne) {
    auto who = Select("Coins", {{Coin, 1}});
    Open({{Card, 1, 100}, {Card, 1, 100}, {Card, 1, 100}});
    BuyShopProductCommand first, second;
    first.Product = second.Product = -1;
    // Both go out before anything settles, so the second arrives while the only coin is already
    // being spent by the first. Three equal products make the stored item the same whichever is
    // picked.
    first.Execute(connection);
    second.Execute(connection);
    SettleAll();
    EXPECT_EQ(StoredItems(who->ID), std::vector<std::string>{"403 1 0 0 0"});
    int bought = 0;
    // Adds the flags up as 0 or 1. A second product marked as bought without payment would make
    // the sum 2.
    for (const auto& p : Current()->Products) bought += p.Bought;
    EXPECT_EQ(bought, 1);
}

TEST_F(ShopTest, LuckyPurchasesWaitLongerEachTime) {
    Select("Delay", {}, 0, 1000);
    // Five products keep enough of them unbought to the end, so a refusal here can only come from
    // the delay and not from the shop running out. At a cost of 4 each purchase takes 3 crystals.
    Open({{89, 1, 4}, {89, 1, 4}, {89, 1, 4}, {89, 1, 4}, {89, 1, 4}});
    Command(0);
    Command(0);  // the first after a reset sets no delay
    EXPECT_EQ(Current()->LuckyCrystalsCount, 2);
    Command(0);  // refused: 300 s after the second
    EXPECT_EQ(Current()->LuckyCrystalsCount, 2);
    // 31 frames of 10 seconds make 310, just past the 300 second delay.
    Frames(31, 10.0f);
    Command(0);
    EXPECT_EQ(Current()->LuckyCrystalsCount, 3);
    auto settings = Events<SetShopSettingsEvent>();
    // The delay grew from 300 to 600 seconds with the third purchase. The tolerance of 1 allows
    // for the time that passed before the event was sent.
    EXPECT_NEAR(settings.back()->LuckyCrystalsTime, 600.0f, 1.0f) << "seconds from now";
}

TEST_F(ShopTest, PlayerRefreshesAreAlwaysPaid) {
    struct Case {
        int crystals;
        bool staff;
        int price;
        std::string balances;
        bool refreshed;
    };
    int n = 0;
    // The charge is 50 whatever price the client names, so -1 and 0 cost the same. With 49
    // crystals an ordinary player is refused while a staff account is refreshed for nothing, but
    // staff who have enough pay as well: 60 becomes 10.
    for (const auto& c : {Case{100, false, 50, "0 50", true}, Case{100, false, -1, "0 50", true},
                          Case{100, false, 0, "0 50", true}, Case{49, false, 50, "0 49", false},
                          Case{49, true, 50, "0 49", true}, Case{60, true, 50, "0 10", true}}) {
        account->IsStuff = c.staff;
        auto who = Select(fmt::format("Refresh{}", n++), {}, 0, c.crystals);
        Open({{Card, 1, 10}, {Card, 1, 10}});
        const int before = ProductId(0);
        Refresh(c.price);
        EXPECT_EQ(StoredBalances(who->ID), c.balances) << n;
        ASSERT_NE(Current(), nullptr);
        // A refresh brings products with new ids, so a changed first id shows that it took place.
        // n was already raised for the name, so the message counts the cases from 1.
        EXPECT_EQ(ProductId(0) != before, c.refreshed) << n;
    }
    account->IsStuff = false;
}

TEST_F(ShopTest, ARefreshKeepsTheCoinCounterAndRestartsTheCrystalOne) {
    Select("Counters", {{Coin, 2}}, 0, 500);
    Open({{89, 1, 4}, {89, 1, 4}, {89, 1, 4}, {89, 1, 4}});
    Command(0);
    Command(-1);
    // A copy and not the shared holder, so that the refresh below cannot change the values it is
    // compared with.
    auto before = *Current();
    EXPECT_EQ(before.LuckyCoinsCount, 1);
    EXPECT_EQ(before.LuckyCrystalsCount, 1);
    Refresh(50);
    auto after = Current();
    // The coin counter and its time live on through a refresh while those of the crystals go back
    // to zero, so a paid refresh also lifts the crystal delay.
    EXPECT_EQ(after->LuckyCoinsCount, 1);
    EXPECT_FLOAT_EQ(after->LuckyCoinsTime, before.LuckyCoinsTime);
    EXPECT_EQ(after->LuckyCrystalsCount, 0);
    EXPECT_FLOAT_EQ(after->LuckyCrystalsTime, 0.0f);
}

TEST_F(ShopTest, AFailedRefreshChargesNothingAndLeavesTheShopTheBackEndKeeps) {
    // The back end drew a new shop and its answer carried an error: the
    // refresh is not charged, and the shop shown is the new one.
    auto who = Select("LostRefresh", {}, 0, 100);
    Open({{Card, 1, 10}, {Card, 1, 10}});
    const int before = ProductId(0);
    // "error" answers after the work is done: the back end has already replaced the products when
    // the failure is reported.
    webapi->Control("error?count=1&kind=string&path=charactershop/update/");
    Refresh(50);
    EXPECT_EQ(StoredBalances(who->ID), "0 100");
    ASSERT_NE(Current(), nullptr);
    EXPECT_NE(ProductId(0), before);
}

TEST_F(ShopTest, TheTickRefreshesAPassedShopOnce) {
    Select("Ticked", {}, 0, 100);
    Open({{Card, 1, 10}, {Card, 1, 10}}, -10);
    const int before = ProductId(0);
    webapi->Control("reset");
    // The first tick starts the fetch and marks the account. The second finds the mark and must
    // not ask again, which the count of one call confirms.
    shop->Tick();
    shop->Tick();
    EXPECT_TRUE(shop->fetching[account->ID]);
    SettleAll();
    EXPECT_EQ(Calls("charactershop/update/"), 1);
    ASSERT_NE(Current(), nullptr);
    EXPECT_NE(ProductId(0), before);
    shop->Tick();
    EXPECT_FALSE(shop->fetching.count(account->ID)) << "a shop in date is no longer marked";
    Log::Capture log;
    // A null account is only logged; the call returns and the test goes on.
    shop->UpdateShop(nullptr, -1);
    EXPECT_TRUE(log.Contains("CODDING ERROR: try to update shop for null account"));
}


// A paid refresh whose one back-end call fails in each way it can: charged
// only together with the new shop, and the shop shown is always the one the
// back end keeps, so its purchases name real products.
TEST_F(ShopTest, APaidRefreshIsChargedOnlyWithItsNewShopHoweverItsCallFails) {
    root->Config.SettlementSeconds = 2.5;
    // A call whose tries are used up ends soon, so the shop is read once more.
    App::Manager<Managers::Requests>()->ParkedSeconds = 1.0;
    const std::vector<std::pair<const char*, std::string>> failures = {
        {"none", ""}, {"fail", "fail?count=5"}, {"error", "error?count=1&kind=string"}, {"lose", "lose?count=5"},
        {"hold", "hold?count=1"}};
    // The ids on show in the manager and the ids in the database are compared as sets, so the
    // order of products or rows does not matter.
    const auto shown = [&] {
        std::set<int> ids;
        for (const auto& p : Current()->Products) ids.insert(p.ID);
        return ids;
    };
    const auto kept = [&](int characterId) {
        std::set<int> ids;
        for (const auto& row : Rows("SELECT id FROM webapi_shopproduct WHERE character_id = ?", {std::int64_t{characterId}}))
            ids.insert(static_cast<int>(std::atoi(Db::ToText(*row.Find("id")).c_str())));
        return ids;
    };
    int n = 0;
    for (const auto& [how, control] : failures) {
        SCOPED_TRACE(how);
        // Enough crystals for any product the new shop may hold.
        auto who = Select(fmt::format("Paid{}", n++), {}, 0, 10000);
        Open({{Card, 1, 10}, {Card, 1, 10}});
        const auto before = shown();
        webapi->Control("reset");
        // The path is added with "&" because each non-empty control already carries a query. The
        // empty one is the clean run and arms nothing.
        if (!control.empty()) webapi->Control(control + "&path=charactershop/update/");
        Refresh(50);
        Wait(6);
        webapi->Control("release");
        SettleAll();
        Wait(2);
        SettleAll();
        ASSERT_NE(Current(), nullptr);
        // A refresh costs 50, so the balance may end at 9950 or stay at 10000 and nothing in
        // between.
        const bool charged = StoredBalances(who->ID) == "0 9950";
        EXPECT_TRUE(charged || StoredBalances(who->ID) == "0 10000") << StoredBalances(who->ID);
        // This holds in one direction only. A new shop without a charge is allowed, since the back
        // end may have drawn it before its answer was lost.
        if (charged) {
            EXPECT_NE(shown(), before) << "charged without a new shop";
        }
        EXPECT_EQ(shown(), kept(who->ID)) << "the shop shown is the back end's";
        if (control.empty()) {
            EXPECT_TRUE(charged);
        }
        // A product of the shown shop can be bought.
        const int coins = Current()->Products.front().ID;
        // Buying proves more than equal ids do: the back end has to accept the id and mark the
        // product. Find is checked for null before Bought is read.
        Command(coins);
        EXPECT_TRUE(Current()->Find(coins) && Current()->Find(coins)->Bought) << "a purchase of the shown shop";
    }
}

// Lucky purchases sent together in one frame: the one being stored holds
// the others back, so none skips the delay the one before it sets.
TEST_F(ShopTest, TheLuckyDelayHoldsWithinAFrame) {
    auto who = Select("OneFrame", {}, 0, 1000);
    Open({{89, 1, 4}, {89, 1, 4}, {89, 1, 4}, {89, 1, 4}, {89, 1, 4}});
    // Both commands run before anything settles, so the second one meets the first while it is
    // still being stored.
    const auto twoInOneFrame = [&] {
        BuyShopProductCommand first, second;
        first.Product = second.Product = 0;
        first.Execute(connection);
        second.Execute(connection);
        SettleAll();
    };
    // The three pairs give one purchase, one purchase and none. Three of the five products are
    // still unbought at the last pair, so it is the delay that refuses it.
    twoInOneFrame();
    EXPECT_EQ(Current()->LuckyCrystalsCount, 1);
    // The first after a reset set no delay: one more now, and that one sets it.
    twoInOneFrame();
    EXPECT_EQ(Current()->LuckyCrystalsCount, 2);
    twoInOneFrame();
    EXPECT_EQ(Current()->LuckyCrystalsCount, 2) << "held back by the delay";
    int bought = 0;
    for (const auto& p : Current()->Products) bought += p.Bought ? 1 : 0;
    EXPECT_EQ(bought, 2);
    // Two purchases at three quarters of 4, so 3 crystals each, leave 994, and each gives 1 gold.
    EXPECT_EQ(StoredBalances(who->ID), "2 994");
}

// An automatic refresh that failed is tried again by the next tick.
TEST_F(ShopTest, AFailedAutomaticRefreshIsTriedAgainOnTheNextTick) {
    root->Config.SettlementSeconds = 2.5;
    App::Manager<Managers::Requests>()->ParkedSeconds = 1.0;
    Select("Retried", {}, 0, 100);
    Open({{Card, 1, 10}, {Card, 1, 10}}, -10);
    const int before = ProductId(0);
    webapi->Control("reset");
    webapi->Control("fail?count=5&path=charactershop/update/");
    // The shop was opened with its time 10 seconds past, so this tick starts a refresh, and the
    // armed failure uses up its tries.
    shop->Tick();
    Wait(6);
    SettleAll();
    EXPECT_EQ(ProductId(0), before) << "the failed refresh keeps the old shop";
    // Accepts an entry that is missing as well as one set to false. A mark left standing would
    // keep every later tick from trying again.
    EXPECT_FALSE(shop->fetching.count(account->ID) && shop->fetching[account->ID]) << "no longer marked as fetching";
    // Takes the failure away and sets the count back, so that the single call checked below is the
    // one of the second tick.
    webapi->Control("reset");
    shop->Tick();
    SettleAll();
    EXPECT_EQ(Calls("charactershop/update/"), 1);
    EXPECT_NE(ProductId(0), before);
    EXPECT_EQ(StoredBalances(character->ID), "0 100") << "an automatic refresh is free";
}

}  // namespace

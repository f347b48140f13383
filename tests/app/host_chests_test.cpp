// Chests, free lots, VIP products, boss cards and the battle pass end to
// end: the game's own graphs in host mode on the sample game data, the
// stand-in web back end and the database; what the client's windows are
// told and what is stored.

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/arena_window_controller.h"
#include "client/shell/canvas_controller.h"
#include "client/widgets/property_widget_controller.h"
#include "client/windows/chest_reward_window_controller.h"
#include "client/windows/chests_window_controller.h"
#include "client/windows/vip_shop_controller.h"
#include "core/app.h"
#include "core/client.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/messages/characters.h"
#include "core/players.h"
#include "core/purchase_verifier.h"
#include "core/tools.h"
#include "economy/battlepass.h"
#include "economy/messages/battlepass.h"
#include "economy/messages/chests.h"
#include "economy/messages/gifts.h"
#include "economy/messages/vip.h"
#include "economy/statistics.h"
#include "platform/loop/engine.h"
#include "platform/scene/resources.h"
#include "platform/ui/driver.h"
#include "tests/support/client_shell.h"
#include "tests/support/signed_in_host.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class HostChestsTest : public SignedInHostFixture {
protected:
    void SetUp() override {
        StartSignedIn("host-chests", "Guest_chests");
        if (HasFatalFailure()) return;
    }
    // The client switches to the shop's screen, whose scene holds the shop.
    VipShopController* OpenShop() {
        CanvasController::SetScreen("Vipshop");
        EXPECT_TRUE(RunUntil([] { return VipShopController::Instance != nullptr; }));
        shop = VipShopController::Instance;
        screen = shop ? shop->GetNode() : nullptr;
        Quiet();
        return shop;
    }
    std::string VipText() const {
        auto* text = screen->Find("FillPartVip/status/Value")->GetComponent<UI::Text>();
        return text->text;
    }

    // A knight created, given these bag items {prototype, amount} and
    // balances, and selected again so its holder loads them.
    std::shared_ptr<Entites::Character> Prepare(const std::string& name, const std::vector<std::pair<int, int>>& items,
                                                int gold, int crystals) {
        if (!CreateKnight(name)) return nullptr;
        auto who = ServerCharacter(name);
        const auto key = std::int64_t{who->ID};
        Exec("DELETE FROM item_item WHERE character_id = ?", {key});
        for (auto [prototype, amount] : items)
            Exec("INSERT INTO item_item (character_id, player_id, prototype_id, amount, slot, shank) "
                 "VALUES (?, 1, ?, ?, 0, 0)",
                 {key, std::int64_t{prototype}, std::int64_t{amount}});
        who->Gold.SetValue(gold);
        who->Crystal.SetValue(crystals);
        SelectCharCommand select;
        select.charName = name;
        App::Client()->Send(select);
        if (!RunUntil([&] { return lobby->Properties.size() == items.size() && lobby->Gold == gold; })) return nullptr;
        Quiet();
        return ServerCharacter(name);
    }
    int LobbyIndexOf(int prototype) {
        for (const auto& p : lobby->Properties)
            if (p.Prototype == prototype) return p.Index;
        return 0;
    }
    int LobbyAmountOf(int prototype) {
        int amount = 0;
        for (const auto& p : lobby->Properties)
            if (p.Prototype == prototype) amount += p.Amount;
        return amount;
    }
    int StoredAmountOf(int characterId, int prototype) {
        return static_cast<int>(Scalar("SELECT COALESCE(SUM(amount), 0) FROM item_item WHERE character_id = ? AND "
                                       "prototype_id = ?",
                                       {std::int64_t{characterId}, std::int64_t{prototype}}));
    }
    std::string StoredBalances(int characterId) {
        return fmt::format("{} {}", Scalar("SELECT gold FROM character_character WHERE id = ?", {std::int64_t{characterId}}),
                           Scalar("SELECT crystal FROM character_character WHERE id = ?", {std::int64_t{characterId}}));
    }
    int Counted(const std::shared_ptr<Entites::Character>& who, const char* key) {
        auto* players = App::Manager<Managers::Players>();
        auto* statistics = App::Manager<Managers::Statistics>();
        return statistics ? statistics->GetStatitic(players->GetAccountByCharacter(who->ID), who->ID, key) : -1;
    }
    // The reward window's revealed cards: {item type, amount} as their cells show them.
    std::vector<std::pair<int, int>> RevealedCards() {
        std::vector<std::pair<int, int>> shown;
        for (const auto& card : App::GUI()->ChestsWindow->rewardWindow->rewards)
            if (card->Root && card->Root->ActiveSelf() && card->content && card->content->ActiveSelf() && card->property)
                shown.emplace_back(card->property->Model->Item.Value(), card->property->Model->Amount.Value());
        return shown;
    }
    template <class C>
    void Send(const C& command) {
        App::Client()->Send(command);
    }

    Scene::Node* screen = nullptr;
    VipShopController* shop = nullptr;
};

TEST_F(HostChestsTest, ChestItemsOpenOnceEachAndTheirRewardsAreStored) {
    // 452 opens gold and crystals, 451 nothing, 453 potions and a sword.
    auto erik = Prepare("Erik", {{452, 2}, {451, 1}, {453, 1}}, 0, 0);
    ASSERT_NE(erik, nullptr);
    // The reward window is made when the chests screen first shows.
    CanvasController::SetScreen("Chests");
    ASSERT_TRUE(RunUntil([&] { return App::GUI()->ChestsWindow->rewardWindow != nullptr; }));
    Scene::Node* reward = App::GUI()->ChestsWindow->rewardWindow->ViewNode();
    ASSERT_NE(reward, nullptr);
    Scene::Node* footer = reward->Find("Footer");
    // A laid-out chest hides the footer until its last card is revealed.
    auto revealed = [&] {
        return RunUntil([&] { return !footer->ActiveSelf(); }) && RunUntil([&] { return footer->ActiveSelf(); });
    };
    OpenChestCommand open;
    open.Index = LobbyIndexOf(452);
    Send(open);
    ASSERT_TRUE(revealed());
    Quiet();
    int gold = 0, crystals = 0;
    const auto shown = RevealedCards();
    ASSERT_FALSE(shown.empty());
    for (const auto& [prototype, amount] : shown) {
        EXPECT_TRUE(prototype == 89 || prototype == 91);
        (prototype == 89 ? gold : crystals) += amount;
    }
    EXPECT_EQ(lobby->Gold, gold);
    EXPECT_EQ(lobby->Crystal, crystals);
    EXPECT_EQ(StoredBalances(erik->ID), fmt::format("{} {}", gold, crystals));
    EXPECT_EQ(StoredAmountOf(erik->ID, 452), 1);

    // The empty chest is used up and answers nothing: the cards stay.
    open.Index = LobbyIndexOf(451);
    Send(open);
    ASSERT_TRUE(RunUntil([&] { return LobbyIndexOf(451) == 0; }));
    Quiet();
    EXPECT_TRUE(footer->ActiveSelf());
    EXPECT_EQ(RevealedCards(), shown);
    EXPECT_EQ(StoredAmountOf(erik->ID, 451), 0);

    // Mixed rewards are answered once their items exist.
    open.Index = LobbyIndexOf(453);
    Send(open);
    ASSERT_TRUE(revealed());
    Quiet();
    const auto mixed = RevealedCards();
    ASSERT_FALSE(mixed.empty());
    for (const auto& [prototype, amount] : mixed) {
        if (prototype == 89 || prototype == 91) continue;
        EXPECT_GE(StoredAmountOf(erik->ID, prototype), amount);
        EXPECT_EQ(LobbyAmountOf(prototype), StoredAmountOf(erik->ID, prototype));
    }
    EXPECT_EQ(StoredAmountOf(erik->ID, 453), 0);
    EXPECT_EQ(Counted(erik, "totalChestsOpened"), 3);

    // After a first place the class reward chest holds 448 and 403, once.
    erik->LastBattlePlace = 1;
    erik->ChestUnlockPaid = true;
    OpenChestCommand classChest;
    classChest.justOpen = 1;
    classChest.place = 3;
    Send(classChest);
    ASSERT_TRUE(RunUntil([&] { return LobbyAmountOf(448) == 1; }));
    Quiet();
    EXPECT_EQ(StoredAmountOf(erik->ID, 448), 1);
    EXPECT_EQ(StoredAmountOf(erik->ID, 403), LobbyAmountOf(403));
    EXPECT_GE(LobbyAmountOf(403), 1);
    // The results window's chest leaves the chests window's cards alone.
    EXPECT_EQ(RevealedCards(), mixed);
    Send(classChest);
    Quiet(100);
    EXPECT_EQ(StoredAmountOf(erik->ID, 448), 1);
    // Another finished battle allows it again.
    erik->LastBattlePlace = 2;
    erik->ChestUnlockPaid = true;
    Send(classChest);
    ASSERT_TRUE(RunUntil([&] { return LobbyAmountOf(447) == 1; }));
    EXPECT_EQ(StoredAmountOf(erik->ID, 447), 1);

    // The chests window sells 243: 25 for 25 times its price, or one.
    erik->Crystal.SetValue(600);
    Quiet();
    BuyChestsCommand buy;
    buy.Prototype = 243;
    buy.Option = 3;
    Send(buy);
    ASSERT_TRUE(RunUntil([&] { return LobbyAmountOf(243) == 25; }));
    buy.Option = 7;
    Send(buy);
    ASSERT_TRUE(RunUntil([&] { return LobbyAmountOf(243) == 26; }));
    Quiet();
    EXPECT_EQ(lobby->Crystal, 600 - 26 * 20);
    EXPECT_EQ(StoredAmountOf(erik->ID, 243), 26);
}

TEST_F(HostChestsTest, FreeLotsVipProductsBossCardsAndTheBattlePass) {
    auto anna = Prepare("Anna", {}, 0, 100);
    ASSERT_NE(anna, nullptr);
    ASSERT_NE(OpenShop(), nullptr);
    auto& gui = *App::GUI();
    gui.VipWidget->timeUpdate = 0;
    Send(AskFreeChestCommand());
    ASSERT_TRUE(RunUntil([&] { return gui.VipWidget->timeUpdate != 0; }));
    EXPECT_EQ(gui.VipWidget->timeUpdate, -1);

    // The free gold lot, claimed twice at once: paid once, its time stored.
    for (int i = 0; i < 2; ++i) {
        BuyFreeChestCommand claim;
        claim.productID = 2;
        Send(claim);
    }
    ASSERT_TRUE(RunUntil([&] { return lobby->Gold == 500; }));
    Quiet(100);
    EXPECT_EQ(lobby->Gold, 500);
    EXPECT_EQ(Counted(anna, "totalVipGifts"), 1);
    auto lots = Rows("SELECT lots FROM webapi_freelots WHERE character_id = ?", {std::int64_t{anna->ID}});
    ASSERT_EQ(lots.size(), 1u);
    EXPECT_NE(Db::ToText(*lots[0].Find("lots")).find("\"2\""), std::string::npos);
    shop->firstFres = false;
    Send(GetFreeChestsCommand());
    ASSERT_TRUE(RunUntil([&] { return shop->firstFres; }));
    ASSERT_EQ(shop->leftTimes.count(2), 1u);
    EXPECT_NEAR(shop->leftTimes[2], 14400, 5);
    BuyFreeChestCommand again;
    again.productID = 2;
    Send(again);
    Quiet(100);
    EXPECT_EQ(lobby->Gold, 500);

    // Categories, then the VIP time left.
    VipShopController::cutCats.clear();
    Send(GetCategoriesCommand());
    ASSERT_TRUE(RunUntil([&] { return !VipShopController::cutCats.empty(); }));
    Quiet();
    EXPECT_EQ(VipShopController::cutCats, (std::vector<int>{1, 6, 7, 8}))
        << "a new character sees the categories without conditions";
    EXPECT_EQ(VipText(), "") << "no VIP time";
    EXPECT_FALSE(lobby->Vip);

    // 10 000 gold for 50 crystals; in the store without a receipt, nothing.
    BuyVipProductCommand product;
    product.productID = 1;
    Send(product);
    ASSERT_TRUE(RunUntil([&] { return lobby->Gold == 10500; }));
    EXPECT_EQ(lobby->Crystal, 50);
    product.inapp = true;
    Send(product);
    Quiet(100);
    EXPECT_EQ(lobby->Gold, 10500);
    EXPECT_EQ(StoredBalances(anna->ID), "10500 50");

    // A boss card for 50 crystals answers BuyCardEvent; a type that opens no level, nothing.
    gui.ArenaWindow->bossCards = std::vector<int>{1, 2};
    auto* refuel = gui.ArenaWindow->View->refuel.Get();
    ASSERT_NE(refuel, nullptr);
    refuel->GetNode()->SetActive(true);
    BuyCardCommand card;
    card.Prototype = 470;
    Send(card);
    ASSERT_TRUE(RunUntil([&] { return !refuel->GetNode()->ActiveSelf(); })) << "the answer closes the refuel view";
    EXPECT_FALSE(gui.ArenaWindow->bossCards.has_value());
    EXPECT_EQ(lobby->Crystal, 0);
    EXPECT_EQ(LobbyAmountOf(470), 1);
    card.Prototype = 243;
    Send(card);
    Quiet(100);
    EXPECT_EQ(LobbyAmountOf(243), 0);

    // The battle pass, read on the track's first two cards: nothing taken
    // before the claim; a reached step pays once and then shows taken.
    auto* track = gui.ArenaWindow->View->newArena.Get();
    ASSERT_NE(track, nullptr);
    const auto taken = [track](std::size_t step) { return track->Child(step)->Find("lock")->Child(1)->ActiveSelf(); };
    {
        UI::Driver::Logs logs;
        Send(RequestBattlepassCommand());
        ASSERT_TRUE(RunUntil([&] { return logs.ContainsPart("BPBP"); }));
    }
    EXPECT_FALSE(taken(1));
    Quiet(100);
    anna->Set(Definitions::AttributeCode::Experience, 150);
    for (int i = 0; i < 2; ++i) {
        SetBattlepassCommand claim;
        claim.LevelID = 1;
        Send(claim);
    }
    SetBattlepassCommand far;
    far.LevelID = 2;
    Send(far);
    ASSERT_TRUE(RunUntil([&] { return lobby->Crystal == 10; }));
    Quiet(100);
    EXPECT_EQ(lobby->Crystal, 10);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM webapi_battlepass WHERE character_id = ? AND level_id = 1",
                     {std::int64_t{anna->ID}}),
              1);
    {
        UI::Driver::Logs logs;
        Send(RequestBattlepassCommand());
        ASSERT_TRUE(RunUntil([&] { return logs.Contains("BPBP 30"); }));
    }
    EXPECT_TRUE(taken(1));
    EXPECT_FALSE(taken(2));
}

TEST_F(HostChestsTest, TheDailyGiftAndVipTimeForATestReceipt) {
    auto olga = Prepare("Olga", {}, 0, 0);
    ASSERT_NE(olga, nullptr);
    auto& widget = *App::GUI()->CharacterWidget;
    // Row 111 pays 500 gold whatever its Gold and Crystal say.
    olga->Gift = 111;
    olga->GiftTier = 5;
    olga->NextGift = Tools::GetCurrentTimestamp() + 600;
    Send(GetDailyGiftCommand());
    Quiet(100);
    EXPECT_EQ(lobby->Gold, 0) << "not yet due";
    olga->NextGift = Tools::GetCurrentTimestamp() - 1;
    Send(GetDailyGiftCommand());
    // The card shows the next gift's block with its countdown.
    ASSERT_TRUE(widget.View);
    ASSERT_TRUE(RunUntil([&] { return widget.View->RootContainer && widget.View->RootContainer->ActiveSelf(); }));
    Quiet();
    EXPECT_EQ(lobby->Gold, 500);
    EXPECT_EQ(olga->GiftTier, 6);
    // The next gift is due in 560 s; until the card's next frame its timer
    // holds the stamp, which is the stored one.
    EXPECT_NEAR(widget.View->GiftTime - Engine::Instance().RealTime(), 560, 3);
    EXPECT_TRUE(widget.View->TimerContainer->ActiveSelf());
    EXPECT_FALSE(widget.View->Glow->ActiveSelf());
    auto row = Rows("SELECT gift, nextGift, gold FROM character_character WHERE id = ?", {std::int64_t{olga->ID}});
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(Db::ToText(*row[0].Find("nextGift")), widget.View->Timer->text);
    EXPECT_EQ(Db::ToText(*row[0].Find("gift")), std::to_string(olga->Gift));
    EXPECT_EQ(Db::ToText(*row[0].Find("gold")), "500");

    // VIP time: nothing without a receipt, 15 days for a test receipt, once.
    ASSERT_NE(OpenShop(), nullptr);
    BuyVipCommand vip;
    vip.vip = 0;
    Send(vip);
    Quiet(60);
    EXPECT_FALSE(lobby->Vip);
    Purchases::SetVerifier(std::make_unique<TestPurchaseVerifier>());
    vip.receipt = "test:vip0:host-nonce";
    Send(vip);
    ASSERT_TRUE(RunUntil([&] { return lobby->Vip; }));
    EXPECT_NEAR(shop->timeUpdate, 1296000, 2);
    // 15 days as granted, 14 and some once the first frame counted down.
    EXPECT_TRUE(VipText() == "АКТИВЕН ЕЩЕ: 15 дней" || VipText() == "АКТИВЕН ЕЩЕ: 14 дней") << VipText();
    const auto ends = Scalar("SELECT vipEnds FROM character_character WHERE id = ?", {std::int64_t{olga->ID}});
    EXPECT_NEAR(ends, Tools::GetCurrentTimestamp() + 1296000, 2);
    // A marker the next grant would overwrite.
    shop->timeUpdate = 100;
    Send(vip);
    Quiet(60);
    EXPECT_LT(shop->timeUpdate, 100) << "a used receipt";
    EXPECT_EQ(Scalar("SELECT vipEnds FROM character_character WHERE id = ?", {std::int64_t{olga->ID}}), ends);
    Purchases::SetVerifier(nullptr);
}

}  // namespace

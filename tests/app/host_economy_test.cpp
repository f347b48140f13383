// The inventory end to end: the game's own graphs in host mode, the
// stand-in web back end and the database; the client's lobby copy and the
// stored rows after each item command.

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/login_window_controller.h"
#include "client/windows/blacksmith_window_controller.h"
#include "client/widgets/property_widget_controller.h"
#include "client/windows/chest_reward_window_controller.h"
#include "client/windows/chests_window_controller.h"
#include "client/windows/property_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/messages/characters.h"
#include "core/messages/sign_in.h"
#include "core/players.h"
#include "economy/messages/forge.h"
#include "economy/messages/items.h"
#include "economy/messages/shop.h"
#include "economy/power.h"
#include "economy/properties.h"
#include "platform/log/log.h"
#include "tests/support/client_shell.h"
#include "tests/support/received_events.h"
#include "tests/support/signed_in_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

namespace {

using Code = Definitions::AttributeCode;

class HostEconomyTest : public SignedInHostFixture {
protected:
    void SetUp() override {
        StartSignedIn("host-economy", "Guest_economy");
    }

    // A knight of that name created and selected, once the lobby shows it.
    std::shared_ptr<Entites::Character> Create(const std::string& name) { return CreateKnight(name); }
    // The character's stored items replaced by these rows
    // {prototype, amount, slot, shank}, in this order.
    void StoreItems(std::int64_t key, const std::vector<std::array<int, 4>>& rows) {
        Exec("DELETE FROM item_item_bonuses WHERE item_id IN (SELECT id FROM item_item WHERE character_id = ?)",
             {key});
        Exec("DELETE FROM item_item WHERE character_id = ?", {key});
        for (const auto& [prototype, amount, slot, shank] : rows)
            Exec("INSERT INTO item_item (character_id, player_id, prototype_id, amount, slot, shank) "
                 "VALUES (?, 1, ?, ?, ?, ?)",
                 {key, std::int64_t{prototype}, std::int64_t{amount}, std::int64_t{slot}, std::int64_t{shank}});
    }
    // Each stored row as "prototype amount slot shank", sorted.
    std::vector<std::string> StoredItems(int characterId) {
        std::vector<std::string> lines;
        for (const auto& row : Rows("SELECT prototype_id, amount, slot, shank FROM item_item WHERE character_id = ?",
                                    {std::int64_t{characterId}}))
            lines.push_back(fmt::format("{} {} {} {}", Db::ToText(*row.Find("prototype_id")),
                                        Db::ToText(*row.Find("amount")), Db::ToText(*row.Find("slot")),
                                        Db::ToText(*row.Find("shank"))));
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    // The lobby's copy in the same form.
    std::vector<std::string> LobbyItems() {
        std::vector<std::string> lines;
        for (const auto& p : lobby->Properties)
            lines.push_back(fmt::format("{} {} {} {}", p.Prototype, p.Amount, p.Slot, p.Shank));
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    // The lobby's copy shows what is stored: the item rows and both balances.
    void ExpectAlike(std::int64_t key, const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(LobbyItems(), StoredItems(static_cast<int>(key)));
        EXPECT_EQ(Scalar("SELECT gold FROM character_character WHERE id = ?", {key}), lobby->Gold);
        EXPECT_EQ(Scalar("SELECT crystal FROM character_character WHERE id = ?", {key}), lobby->Crystal);
    }
    int LobbyIndexOf(int prototype, int slot = 0) {
        for (const auto& p : lobby->Properties)
            if (p.Prototype == prototype && p.Slot == slot) return p.Index;
        return 0;
    }

};

TEST_F(HostEconomyTest, ItemCommandsLeaveTheDatabaseAndTheLobbyCopyAlike) {
    auto erik = Create("Erik");
    ASSERT_NE(erik, nullptr);
    const auto key = std::int64_t{erik->ID};
    // Stored equipment and bag items, and crystals, as another session left them.
    StoreItems(key, {{1102, 1, 1, 2}, {44, 7, 0, 0}, {1106, 1, 0, 3}});
    // The live character keeps its balances across selections.
    erik->Crystal.SetValue(40);
    erik->Gold.SetValue(0);

    SelectCharCommand select;
    select.charName = "Erik";
    App::Client()->Send(select);
    ASSERT_TRUE(RunUntil([&] { return lobby->Properties.size() == 3; }));
    Quiet();
    erik = ServerCharacter("Erik");
    EXPECT_EQ(erik->Attribute(Code::WeaponShank), 2);
    EXPECT_EQ(erik->Attribute(Code::Right_Hand), 2);
    EXPECT_EQ(LobbyItems(), (std::vector<std::string>{"1102 1 1 2", "1106 1 0 3", "44 7 0 0"}));

    // A stack of 7 into a battle slot of stack size 5.
    EquipCommand equip;
    equip.PropertyIndex = LobbyIndexOf(44);
    equip.Slot = 101;
    App::Client()->Send(equip);
    ASSERT_TRUE(RunUntil([&] { return LobbyIndexOf(44, 101) != 0 && LobbyIndexOf(44) != 0; }));
    Quiet();
    EXPECT_TRUE(App::Manager<Managers::Power>()->Timers.count(erik->ID) || Quiet());
    EXPECT_EQ(StoredItems(erik->ID), (std::vector<std::string>{"1102 1 1 2", "1106 1 0 3", "44 2 0 0", "44 5 101 0"}));
    EXPECT_EQ(LobbyItems(), StoredItems(erik->ID));

    // A sale of price 0 at level 3: 109 gold, answered to the chests' reward window.
    CanvasController::SetScreen("Chests");
    ASSERT_TRUE(RunUntil([&] { return App::GUI()->ChestsWindow->rewardWindow != nullptr; }));
    Log::Capture log;
    BreakCommand sell;
    sell.PropertyIndex = LobbyIndexOf(1106);
    sell.sendBack = true;
    App::Client()->Send(sell);
    ASSERT_TRUE(RunUntil([&] { return lobby->Gold == 109; }));
    Quiet();
    EXPECT_EQ(log.Count("stones received 89 109"), 1);
    EXPECT_EQ(LobbyIndexOf(1106), 0);

    // A card for the game data's 30 crystals, whatever the command names.
    BuyStuffCommand buy;
    buy.Prototype = 403;
    buy.Price = 1;
    App::Client()->Send(buy);
    ASSERT_TRUE(RunUntil([&] { return LobbyIndexOf(403) != 0; }));
    Quiet();
    EXPECT_EQ(lobby->Crystal, 10);

    // A reward notice of 2000 gold, granted once.
    Exec("INSERT INTO chat_chatmessage (hiddenForSender, hiddenForReciever, text, reciever, sender, senderAvatar, "
         "datetime, money, fromSystem, taken) "
         "VALUES (0, 0, '#reward,89,2000', 'Erik', 'System', 0, NOW(), 0, 1, 0)");
    for (int i = 0; i < 2; ++i) {
        AddItemsCommand claim;
        claim.items = {{89, 2000, 0}};
        App::Client()->Send(claim);
    }
    ASSERT_TRUE(RunUntil([&] { return lobby->Gold == 2109; }));
    Quiet(200);
    EXPECT_EQ(lobby->Gold, 2109);
    auto balances = Rows("SELECT gold, crystal FROM character_character WHERE id = ?", {key});
    ASSERT_EQ(balances.size(), 1u);
    EXPECT_EQ(Db::ToText(*balances[0].Find("gold")), "2109");
    EXPECT_EQ(Db::ToText(*balances[0].Find("crystal")), "10");
    const auto stored = StoredItems(erik->ID);
    EXPECT_EQ(stored, (std::vector<std::string>{"1102 1 1 2", "403 1 0 0", "44 2 0 0", "44 5 101 0"}));
    EXPECT_EQ(LobbyItems(), stored);

    // The logout takes the equipment off without a write.
    App::Client()->Send(LogoutCommand());
    Quiet(200);
    EXPECT_EQ(StoredItems(erik->ID), stored);
    EXPECT_EQ(erik->Attribute(Code::WeaponShank), 0);
}

TEST_F(HostEconomyTest, EquipmentEffectsAndPowerAcrossALogoutAndTheNextSelection) {
    auto gunnar = Create("Gunnar");
    ASSERT_NE(gunnar, nullptr);
    ASSERT_FALSE(lobby->Properties.empty()) << "the creation's default items";
    const auto key = std::int64_t{gunnar->ID};
    // A worn sword of enchant level 2 with Holy 9 + 1, Dark 9 + 1, Frost 5
    // and Fire 5; a bag sword with Holy 5; 7 consumables of stack size 5.
    StoreItems(key, {{1102, 1, 1, 2}, {1102, 1, 0, 0}, {44, 7, 0, 0}});
    const auto worn = Scalar("SELECT id FROM item_item WHERE character_id = ? AND slot = 1", {key});
    const auto spare = Scalar("SELECT id FROM item_item WHERE character_id = ? AND prototype_id = 1102 AND slot = 0",
                              {key});
    for (int bonus : {180, 88, 177, 85, 84, 81})
        Exec("INSERT INTO item_item_bonuses (item_id, randombonuses_id) VALUES (?, ?)",
             {std::int64_t{worn}, std::int64_t{bonus}});
    Exec("INSERT INTO item_item_bonuses (item_id, randombonuses_id) VALUES (?, 90)", {std::int64_t{spare}});

    std::map<int, int> setPerIndex;
    lobby->OnSetProperty.Add([&](const Models::Property& p) { ++setPerIndex[p.Index]; });
    auto received = std::make_unique<ReceivedEvents>();
    auto powerShown = [&] { return received->TimesOf("CharacterPowerChanged"); };

    // The selection replaces the creation's items by the stored ones, sent
    // as one list, and puts the worn sword's effects on.
    SelectCharCommand select;
    select.charName = "Gunnar";
    App::Client()->Send(select);
    ASSERT_TRUE(RunUntil([&] { return LobbyIndexOf(44) != 0; }));
    Quiet(100);
    EXPECT_EQ(LobbyItems(), (std::vector<std::string>{"1102 1 0 0", "1102 1 1 2", "44 7 0 0"}));
    EXPECT_EQ(setPerIndex.size(), 3u);
    for (auto [index, times] : setPerIndex) EXPECT_EQ(times, 1) << "index " << index;
    gunnar = ServerCharacter("Gunnar");
    struct Worn {
        int weaponShank, weaponShankType, rightHand, holy, dark, frost, fire;
    };
    auto expectWorn = [&](const Entites::Character& ch, const Worn& w) {
        EXPECT_EQ(ch.Attribute(Code::WeaponShank), w.weaponShank);
        EXPECT_EQ(ch.Attribute(Code::WeaponShankType), w.weaponShankType);
        EXPECT_EQ(ch.Attribute(Code::Right_Hand), w.rightHand);
        EXPECT_EQ(ch.Attribute(Code::HolyDamageAmplify), w.holy);
        EXPECT_EQ(ch.Attribute(Code::DarkDamageAmplify), w.dark);
        EXPECT_EQ(ch.Attribute(Code::FrostDamageAmplify), w.frost);
        EXPECT_EQ(ch.Attribute(Code::FireDamageAmplify), w.fire);
    };
    {
        SCOPED_TRACE("loaded");
        // Holy and Dark tie at 10: no single strongest kind.
        expectWorn(*gunnar, {2, 4, 2, 10, 10, 5, 5});
    }

    // 7 into a battle slot of stack size 5: 5 worn, 2 back in the bag, and
    // the power total one second of frame time after the change.
    received->entries.clear();
    EquipCommand equip;
    equip.PropertyIndex = LobbyIndexOf(44);
    equip.Slot = 101;
    App::Client()->Send(equip);
    ASSERT_TRUE(RunUntil([&] { return LobbyIndexOf(44, 101) != 0 && LobbyIndexOf(44) != 0; }, 1500, 0.01f));
    const double split = Engine::Instance().Time();
    EXPECT_TRUE(powerShown().empty());
    ASSERT_TRUE(RunUntil([&] { return !powerShown().empty(); }, 300, 0.01f));
    EXPECT_NEAR(powerShown()[0] - split, 1.0, 0.1);
    Quiet(150);
    EXPECT_EQ(powerShown().size(), 1u) << "one total for one change";
    EXPECT_EQ(StoredItems(gunnar->ID),
              (std::vector<std::string>{"1102 1 0 0", "1102 1 1 2", "44 2 0 0", "44 5 101 0"}));
    EXPECT_EQ(LobbyItems(), StoredItems(gunnar->ID));

    // The bag sword over the worn one: the old effects come off first.
    EquipCommand swap;
    swap.PropertyIndex = LobbyIndexOf(1102);
    swap.Slot = 1;
    App::Client()->Send(swap);
    ASSERT_TRUE(RunUntil([&] { return gunnar->Attribute(Code::WeaponShank) == 0; }));
    // Both rows go to the back end one after the other; under load the
    // second can take longer than a fixed wait.
    const std::vector<std::string> swapped{"1102 1 0 2", "1102 1 1 0", "44 2 0 0", "44 5 101 0"};
    RunUntil([&] { return StoredItems(gunnar->ID) == swapped && LobbyItems() == swapped; });
    {
        SCOPED_TRACE("swapped");
        expectWorn(*gunnar, {0, 0, 2, 5, 0, 0, 0});
    }
    const auto stored = StoredItems(gunnar->ID);
    EXPECT_EQ(stored, swapped);
    EXPECT_EQ(LobbyItems(), stored);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM item_item_bonuses WHERE item_id = ?", {std::int64_t{spare}}), 1);

    // The logout takes everything off the live character and stores nothing.
    const int stores = webapi->Requests("item/update/");
    const int strengthWorn = gunnar->Attribute(Code::Strength);
    App::Client()->Send(LogoutCommand());
    ASSERT_TRUE(RunUntil([&] { return lobby->Properties.empty(); }));
    Quiet(100);
    EXPECT_EQ(webapi->Requests("item/update/"), stores);
    EXPECT_EQ(StoredItems(gunnar->ID), stored);
    {
        SCOPED_TRACE("logged out");
        expectWorn(*gunnar, {0, 4, 0, 0, 0, 0, 0});
    }

    // Signed in and selected again: the stored equipment is worn as stored.
    Windows::LoginWindowController::SignIn("Guest_economy");
    ASSERT_TRUE(RunUntil([&] { return ServerCharacter("Gunnar") != nullptr; }));
    Quiet();
    setPerIndex.clear();
    App::Client()->Send(select);
    ASSERT_TRUE(RunUntil([&] { return lobby->Properties.size() == 4; }));
    RunUntil([&] { return LobbyItems() == stored; });
    Quiet(20);
    auto again = ServerCharacter("Gunnar");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(LobbyItems(), stored);
    std::vector<int> indexes;
    for (auto [index, times] : setPerIndex) indexes.push_back(index);
    EXPECT_EQ(indexes, (std::vector<int>{1, 2, 3, 4})) << "numbered afresh in the order loaded";
    {
        SCOPED_TRACE("selected again");
        expectWorn(*again, {0, 0, 2, 5, 0, 0, 0});
    }
    EXPECT_EQ(again->Attribute(Code::Strength), strengthWorn);
    EXPECT_EQ(StoredItems(again->ID), stored);
}

TEST_F(HostEconomyTest, ForgeSynthesisAndShopReachTheirWindows) {
    auto frida = Create("Frida");
    ASSERT_NE(frida, nullptr);
    const auto key = std::int64_t{frida->ID};
    StoreItems(key,
               {{1902, 1, 0, 0}, {1902, 1, 0, 2}, {1202, 1, 0, 0}, {404, 40, 0, 0}, {1902, 1, 0, 0}, {431, 1, 0, 0}});
    Exec("INSERT INTO webapi_shop (character_id, reset_time) VALUES (?, UNIX_TIMESTAMP() + 3600) "
         "ON DUPLICATE KEY UPDATE reset_time = VALUES(reset_time)",
         {key});
    Exec("DELETE FROM webapi_shopproduct WHERE character_id = ?", {key});
    Exec("INSERT INTO webapi_shopproduct (character_id, product, rarity, amount, cost) VALUES "
         "(?, 89, 'common', 500, 100), (?, 403, 'relic', 1, 200), (?, 89, 'common', 700, 300)",
         {key, key, key});
    frida->Gold.SetValue(5000);
    frida->Crystal.SetValue(1000);
    SelectCharCommand select;
    select.charName = "Frida";
    App::Client()->Send(select);
    auto& shopWindow = *App::GUI()->ShopWindow;
    // The cards, as the window took them: the two commons and the relic on their own cards.
    const auto filled = [&] {
        return std::count_if(shopWindow.products.begin(), shopWindow.products.end(), [](const auto& p) { return p->ID != 0; });
    };
    const auto sold = [&] {
        return std::count_if(shopWindow.products.begin(), shopWindow.products.end(), [](const auto& p) { return p->Bought; });
    };
    ASSERT_TRUE(RunUntil([&] { return lobby->Properties.size() == 6 && filled() == 3; }));
    Quiet();
    EXPECT_EQ(shopWindow.crystalsCost, 150);
    EXPECT_EQ(shopWindow.products[1]->Rarity, "relic");
    EXPECT_EQ(shopWindow.products[3]->ItemType, 89);
    EXPECT_EQ(shopWindow.products[4]->ItemType, 89);

    // An enchant of the amulet worn nowhere: the forge window hears of it.
    Log::Capture log;
    auto& forge = *App::GUI()->BlacksmithWindow;
    ShankItemCommand enchant;
    enchant.Index = LobbyIndexOf(1902);
    App::Client()->Send(enchant);
    ASSERT_TRUE(RunUntil([&] { return log.ContainsPart("SHANK DEBUGzz: "); }));
    EXPECT_FALSE(log.ContainsPart("SHANK DEBUGzz: 0   ")) << "an enchant always moves the level";
    EXPECT_EQ(lobby->Gold, 4500);
    Quiet();
    ExpectAlike(key, "enchant");

    // The 50/50 upgrade of the one shield: 1000 gold or a card, and the window reset.
    auto* noStones = forge.View->NoStones.Get();
    ASSERT_NE(noStones, nullptr);
    noStones->SetActive(false);
    log.Clear();
    ShankItemCommand upgrade;
    upgrade.Index = LobbyIndexOf(1202);
    App::Client()->Send(upgrade);
    ASSERT_TRUE(RunUntil([&] { return log.ContainsPart("SHANK DEBUGzz: 3   "); }));
    // The reset empties the forge 3 s after its event.
    ASSERT_TRUE(RunUntil([&] { return noStones->ActiveSelf(); }));
    Quiet();
    EXPECT_EQ(LobbyIndexOf(1202), 0);
    EXPECT_TRUE(lobby->Gold == 5000 || LobbyIndexOf(403) != 0);
    ExpectAlike(key, "upgrade");

    // Synthesis of two amulets for 20 pieces of material, the result to its window.
    int first = 0, second = 0;
    for (const auto& p : lobby->Properties)
        if (p.Prototype == 1902 && !second) (first ? second : first) = p.Index;
    MakeSintezCommand synthesis;
    synthesis.Index1 = first;
    synthesis.Index2 = second;
    App::Client()->Send(synthesis);
    auto& sintez = *App::GUI()->SintezWindow;
    ASSERT_TRUE(RunUntil([&] { return sintez.View->endo && sintez.View->endo->ActiveSelf(); }));
    Quiet();
    ASSERT_TRUE(sintez.propertyEndo && sintez.propertyEndo->property);
    EXPECT_EQ(sintez.propertyEndo->property->Model->Item.Value(), 1902);
    EXPECT_EQ(Scalar("SELECT amount FROM item_item WHERE character_id = ? AND prototype_id = 404", {key}), 20);
    ExpectAlike(key, "synthesis");

    // The shop: a product, a lucky purchase, a paid refresh.
    const int relic = shopWindow.products[1]->ID;
    BuyShopProductCommand buy;
    buy.Product = relic;
    App::Client()->Send(buy);
    ASSERT_TRUE(RunUntil([&] { return lobby->Crystal == 800; }));
    Quiet();
    ExpectAlike(key, "product");
    BuyShopProductCommand lucky;
    lucky.Product = 0;
    App::Client()->Send(lucky);
    // The highlight lands on the server's pick and marks it sold.
    ASSERT_TRUE(RunUntil([&] { return sold() == 2 && shopWindow.rewardWindow->Opened(); }));
    Quiet();
    EXPECT_EQ(lobby->Crystal, 800 - 150);
    ExpectAlike(key, "lucky for crystals");
    App::Client()->Send(UpdateShopCommand());
    ASSERT_TRUE(RunUntil([&] { return lobby->Crystal == 600; }));
    Quiet();
    EXPECT_EQ(Scalar("SELECT crystal FROM character_character WHERE id = ?", {key}), 600);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM webapi_shopproduct WHERE character_id = ? AND id = ?", {key, std::int64_t{relic}}),
              0)
        << "a new shop";
    ExpectAlike(key, "refresh");

    // A lucky purchase for the one coin: the coin row goes, crystals stay.
    ASSERT_EQ(lobby->CoinCount(), 1);
    BuyShopProductCommand coins;
    coins.Product = -1;
    App::Client()->Send(coins);
    ASSERT_TRUE(RunUntil([&] { return filled() == 7 && sold() == 1; }));
    Quiet();
    EXPECT_EQ(lobby->CoinCount(), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM item_item WHERE character_id = ? AND prototype_id = 431", {key}), 0);
    // The refreshed shop is drawn at random and may offer crystals as a good.
    int crystals = 600;
    for (const auto& p : shopWindow.products)
        if (p->Bought && p->ItemType == ::Definitions::ItemType::Crystals) crystals += p->Amount;
    EXPECT_EQ(lobby->Crystal, crystals);
    ExpectAlike(key, "lucky for a coin");
}

}  // namespace

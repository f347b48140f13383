// The economy managers as the character code reaches them, on the server
// with its own database and stand-in web back end, and one client peer.

#include "core/app.h"
#include "core/characters.h"
#include "core/entities/account.h"
#include "core/entities/player.h"
#include "core/managers_container.h"
#include "core/messages/characters.h"
#include "core/players.h"
#include "core/server.h"
#include "economy/achievements_manager.h"
#include "economy/messages/achievements.h"
#include "economy/messages/items.h"
#include "economy/power.h"
#include "economy/promo.h"
#include "economy/properties.h"
#include "economy/ratings.h"
#include "economy/shop.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "persistence/definitions_manager.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "tests/support/character_session.h"
#include "tests/support/host_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

// Each row as its values joined by blanks.
std::vector<std::string> Lines(const std::vector<Db::Row>& rows) {
    std::vector<std::string> lines;
    for (const auto& row : rows) {
        std::string line;
        // The blank goes before each value but the first, so a row of 43 and 5 reads "43 5" with
        // nothing trailing.
        for (std::size_t i = 0; i < row.Size(); ++i) line += (i ? " " : "") + Db::ToText(row.At(i));
        lines.push_back(line);
    }
    return lines;
}

// Runs the server's managers in the test process, with one client peer connected to them. No
// sign-in takes place: SetUp builds account 1 by hand and ties it to the peer's connection. Tests
// then call the managers directly and check three places: the holders in memory, the database rows
// and the events the peer received.
class CharacterEconomyTest : public HostFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        // A fatal assertion in a called function leaves just that function, so the failure has to
        // be checked here before going on.
        if (HasFatalFailure()) return;
        PrepareHost("economy");
        if (HasFatalFailure()) return;
        // A headless server: the ratings wait for the back end's warm-up.
        Tools::Platform().editor = false;
        for (auto manager : std::vector<std::shared_ptr<IManager>>{
                 std::make_shared<Managers::Requests>(), std::make_shared<Managers::Definitions>(),
                 std::make_shared<Managers::Database>(), std::make_shared<Managers::Server>(),
                 std::make_shared<Managers::Players>(), std::make_shared<Managers::Characters>(),
                 std::make_shared<Managers::Statistics>(), std::make_shared<Managers::Properties>(),
                 std::make_shared<Managers::AchievementsManager>(), std::make_shared<Managers::Shop>(),
                 std::make_shared<Managers::Promo>(), std::make_shared<Managers::Ratings>(),
                 std::make_shared<Managers::Power>()})
            ManagersContainer::RegisterManager(manager);
        // The tests read definitions and create ratings straight away, so both managers must be
        // ready before a client appears.
        ASSERT_TRUE(RunUntil([] {
            return App::Manager<Managers::Definitions>()->Ready() && App::Manager<Managers::Ratings>()->Ready();
        }));
        // The server has to be started before its listening port is read for the peer.
        App::Server()->Start();
        peer = std::make_unique<EventPeer>(root->Network().GetServer().ListeningPort());
        peer->StartClient();
        Frames(3);
        // Checked with ASSERT because back() on an empty list is undefined.
        ASSERT_FALSE(root->Network().GetServer().Connections().empty());
        connection = root->Network().GetServer().Connections().back();
        auto record = std::make_shared<Models::Account>();
        // The tests rely on this ID: StoredCharacter writes it as player_id, and holders are
        // looked up and dropped by it.
        record->ID = 1;
        record->Name = "player";
        account = std::make_shared<Entites::Account>(record);
        App::Manager<Managers::Players>()->players.push_back(std::make_shared<Entites::Player>(connection, account));
    }

    // Also runs when SetUp stopped early, hence the test for a null peer. The client goes first,
    // two frames let the server deal with its leaving, then the host stops, and the database comes
    // last because the managers use it.
    void TearDown() override {
        account.reset();
        connection.reset();
        if (peer) peer->StopClient();
        Frames(2);
        peer.reset();
        StopHost();
        DatabaseFixture::TearDown();
    }

    // Returns the matching events in the order the peer holds them. Nothing here clears that list,
    // so the counts cover the whole test so far, and a result doesn't grow with later events.
    template <class T>
    std::vector<std::shared_ptr<T>> Events() const {
        std::vector<std::shared_ptr<T>> found;
        for (auto& e : peer->events)
            if (auto t = std::dynamic_pointer_cast<T>(e)) found.push_back(t);
        return found;
    }

    // A stored character of the signed-in account, made its current one.
    std::shared_ptr<Entites::Character> StoredCharacter(const std::string& name) {
        // The row is inserted first so that the model can take the ID the database gave it. A
        // failure is reported with EXPECT, since ASSERT can't be used in a function that returns a
        // value.
        auto r = Sql().Execute("INSERT INTO character_character (player_id, name, level_id, clas_id) VALUES (1, ?, 1, 11)",
                               {name});
        EXPECT_TRUE(r.Ok) << r.Error;
        auto record = std::make_shared<Models::Character>();
        record->ID = static_cast<int>(r.LastInsertId);
        record->Name = name;
        record->CharacterClass = "warlock";
        auto character = std::make_shared<Entites::Character>(record, false);
        account->Characters.push_back(character);
        account->SetCurrentCharacter(character);
        return character;
    }

    // "prototype amount" per stored item.
    std::vector<std::string> ItemRows(int characterId) {
        // Sorted by prototype, so expected lists must be written in that order. An item stored as
        // two stacks shows up as two lines and fails the comparison.
        return Lines(Rows("SELECT prototype_id, amount FROM item_item WHERE character_id = ? ORDER BY prototype_id",
                          {std::int64_t{characterId}}));
    }

    std::unique_ptr<EventPeer> peer;
    // The server's end of the peer's connection, passed to commands and requests as their sender.
    Net::ConnectionPtr connection;
    // The same object the registered player holds, so a character made current here is current for
    // the managers too.
    std::shared_ptr<Entites::Account> account;
};

TEST_F(CharacterEconomyTest, CreationStoresTheDefaultsOnceAndLoadsTheHolders) {
    AddCharCommand add;
    add.chr = std::make_shared<Models::Character>();
    add.chr->Name = "Anna";
    add.chr->CharacterClass = "warlock";
    // The first call to reach the back end (as a rule the inventory load)
    // waits until the rest have been answered; no order may hold an item twice.
    ASSERT_FALSE(webapi->Control("hold?count=1").empty());
    add.Execute(connection);
    ASSERT_TRUE(RunUntil([&] { return webapi->Held() == 1; }));
    // The condition is never true, so the loop simply keeps running for the whole limit while the
    // other answers come in.
    RunUntil([] { return false; }, 100);
    webapi->Control("release");
    ASSERT_EQ(account->Characters.size(), 1u);
    const int id = account->Characters.back()->ID;
    ASSERT_GT(id, 0);
    const auto key = std::int64_t{id};
    auto* shop = App::Manager<Managers::Shop>();
    auto* promo = App::Manager<Managers::Promo>();
    // The results arrive independently, so all are awaited together. Items are awaited with "at
    // least 4": a surplus row then fails the exact comparison below instead of running into the
    // time limit.
    ASSERT_TRUE(RunUntil([&] {
        return !Events<AddCharEvent>().empty() && !Events<GetAchievementsProgressEvent>().empty() &&
               ItemRows(id).size() >= 4 && !shop->shopsHolders.empty() && !promo->holders.empty() &&
               Scalar("SELECT COUNT(*) FROM webapi_rating WHERE character_id = ?", {key}) == 3;
    }));
    RunUntil([] { return false; }, 50);  // late answers would show as extra rows

    EXPECT_EQ(ItemRows(id), (std::vector<std::string>{"43 5", "385 3", "403 1", "448 1"}));

    // The expected rows are built from the loaded definitions, so adding an achievement needs no
    // change here. IDs 2 and 1 would give "1 0" and "2 0".
    const auto& definitions = App::Definitions()->Achievements;
    std::vector<int> ids;
    for (const auto& a : definitions) ids.push_back(a.ID);
    std::sort(ids.begin(), ids.end());
    ASSERT_FALSE(ids.empty());
    std::vector<std::string> expected;
    for (int a : ids) expected.push_back(std::to_string(a) + " 0");
    EXPECT_EQ(Lines(Rows("SELECT achievement_id, lastLevelRewardTaken FROM character_characterachievements "
                         "WHERE character_id = ? ORDER BY achievement_id",
                         {key})),
              expected);
    auto progress = Events<GetAchievementsProgressEvent>().back();
    ASSERT_EQ(progress->progress.size(), expected.size());
    for (const auto& p : progress->progress) EXPECT_TRUE(p && p->achievement) << "a row without its definition";

    EXPECT_EQ(Lines(Rows("SELECT rating, amount FROM webapi_rating WHERE character_id = ? ORDER BY rating", {key})),
              (std::vector<std::string>{"rank 0", "strength 100", "wins 0"}));

    EXPECT_EQ(shop->shopsHolders.back()->Character, id);
    EXPECT_EQ(promo->holders.back()->OwnerCharacter, id);
    // Selection and creation leave one inventory holder per account.
    EXPECT_EQ(App::Manager<Managers::Properties>()->holders.size(), 1u);
}

// The inventory load is held at the back end while items are added and
// stored, so its answer already holds their rows.
TEST_F(CharacterEconomyTest, ALateLoadHoldsEveryStoredRowOnce) {
    auto character = StoredCharacter("Boris");
    const auto key = std::int64_t{character->ID};
    // Written straight to the table, so the holder can learn of this item through the load alone.
    Exec("INSERT INTO item_item (character_id, player_id, prototype_id, amount) VALUES (?, 1, 38, 2)", {key});
    auto* inventories = App::Manager<Managers::Properties>();
    // Only the load is held: another call of the server's may come first.
    ASSERT_FALSE(webapi->Control("hold?count=1&path=characters/get_equip/").empty());
    // Counts the answers, so the test can show both that the load is still open and that it
    // answers once.
    int loaded = 0;
    Managers::Properties::Holder answered;
    inventories->RequestProperties(connection, account, [&](const Managers::Properties::Holder& h) {
        ++loaded;
        answered = h;
    });
    // The holder exists at once, so creation can fill it before the load answers.
    auto holder = inventories->GetHolder(1, character->ID);
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(RunUntil([&] { return webapi->Held() == 1; }));

    // Two additions of 43, 5 and then 2, must end as one row of 7, although the second comes while
    // the first is still being stored.
    holder->AddPropertys(43, nullptr, 5);
    holder->AddPropertys(43, nullptr, 2);  // grows the stack before its first store answered
    holder->AddPropertys(385, nullptr, 3);
    std::vector<std::string> rows = {"38 2", "43 7", "385 3"};
    // A positive ID shows that the item's store was answered. Rows alone wouldn't do, as they can
    // be in the table before the holder has learned their IDs.
    ASSERT_TRUE(RunUntil([&] {
        return ItemRows(character->ID) == rows &&
               std::all_of(holder->properties.begin(), holder->properties.end(), [](auto& p) { return p->ID > 0; });
    }));
    // The load is still open here, so its answer will meet items the holder already has.
    EXPECT_EQ(loaded, 0);
    webapi->Control("release");
    ASSERT_TRUE(RunUntil([&] { return loaded == 1 && !Events<SetProperiesEvent>().empty(); }));
    // The load fills the holder handed out earlier and doesn't put another in its place.
    EXPECT_EQ(answered, holder);

    // A set drops repeated IDs: three items with one ID used twice would leave two entries, and
    // the size check below would fail.
    std::set<int> ids;
    std::vector<std::pair<int, int>> held;
    for (const auto& p : holder->properties) {
        ids.insert(p->ID);
        held.emplace_back(p->Prototype, p->Amount);
    }
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, (std::vector<std::pair<int, int>>{{38, 2}, {43, 7}, {385, 3}}));
    EXPECT_EQ(ids.size(), holder->properties.size()) << "an item held twice";
    EXPECT_EQ(ItemRows(character->ID), rows);
    auto sent = Events<SetProperiesEvent>();
    // The client gets the inventory as one message of three items, with none sent before the load
    // was answered.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->Properties.size(), 3u);

    // From now on each change reaches the client as it happens.
    auto bloodCrystals = holder->Find([](const Models::Property& p) { return p.Prototype == 38; });
    ASSERT_NE(bloodCrystals, nullptr);
    // 385 goes from 3 to 4, and taking both pieces of 38 removes its row, which leaves two rows.
    holder->AddPropertys(385, nullptr, 1);
    holder->RemoveProperty(bloodCrystals, 2);
    rows = {"43 7", "385 4"};
    // The event and the database change travel separately, so seeing one doesn't mean the other is
    // done.
    ASSERT_TRUE(RunUntil([&] { return !Events<RemovePropertyEvent>().empty() && ItemRows(character->ID) == rows; }));
    auto changed = Events<SetPropertyEvent>();
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(changed.back()->Prototype, 385);
    EXPECT_EQ(changed.back()->Amount, 4);
    ASSERT_NE(Events<RemovePropertyEvent>()[0]->Property, nullptr);
    EXPECT_EQ(Events<RemovePropertyEvent>()[0]->Property->Index, bloodCrystals->Index);
    EXPECT_EQ(holder->properties.size(), 2u);

    // An item used up before its first store answered leaves no row behind.
    holder->AddPropertys(403, nullptr, 1);
    auto spent = holder->Find([](const Models::Property& p) { return p.Prototype == 403; });
    holder->RemoveProperty(spent, 1);
    // The rows are compared after this wait, because an earlier look could find no row simply
    // because none had been written yet.
    ASSERT_TRUE(RunUntil([&] { return spent->ID > 0; }));  // its store was answered
    EXPECT_EQ(ItemRows(character->ID), rows);
    EXPECT_EQ(holder->properties.size(), 2u);

    // A second request answers with the same holder and sends nothing.
    Log::Capture log;
    inventories->RequestProperties(connection, account, [&](const Managers::Properties::Holder& h) {
        ++loaded;
        answered = h;
    });
    // No loop runs between the request and this check, so the callback was called within the
    // request itself.
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(answered, holder);
    EXPECT_TRUE(log.Contains("PropertiesHolder with same owner already exists!"));
    RunUntil([] { return false; }, 30);
    EXPECT_EQ(Events<SetProperiesEvent>().size(), 1u);
    EXPECT_EQ(inventories->holders.size(), 1u);
}

TEST_F(CharacterEconomyTest, ARowInsertedWhileItsHolderIsReloadedReachesTheTakenOverHolder) {
    auto character = StoredCharacter("Clara");
    auto* inventories = App::Manager<Managers::Properties>();
    int loaded = 0;
    inventories->RequestProperties(connection, account, [&](const Managers::Properties::Holder&) { ++loaded; });
    // The first load has to be finished, or the hold set next could catch it instead of the item's
    // store.
    ASSERT_TRUE(RunUntil([&] { return loaded == 1; }));
    auto first = inventories->GetHolder(1, character->ID);
    ASSERT_FALSE(webapi->Control("hold?count=1").empty());
    first->AddPropertys(43, nullptr, 5);
    ASSERT_TRUE(RunUntil([&] { return webapi->Held() == 1; }));

    // As the answer to a creation does: the holders dropped, the inventory
    // asked for anew. The holder still alive is taken over, not read again.
    inventories->RemoveAccountHolders(1);
    inventories->RequestProperties(connection, account, [&](const Managers::Properties::Holder&) { ++loaded; });
    // The second answer comes while the item's store is still held, so the two don't depend on
    // each other.
    ASSERT_TRUE(RunUntil([&] { return loaded == 2; }));
    auto second = inventories->GetHolder(1, character->ID);
    ASSERT_EQ(second, first);

    webapi->Control("release");
    ASSERT_TRUE(RunUntil([&] { return !second->properties.empty(); }));
    // Gives a second copy of the item time to appear before the size is checked.
    RunUntil([] { return false; }, 30);
    ASSERT_EQ(second->properties.size(), 1u);
    EXPECT_EQ(second->properties[0]->Prototype, 43);
    EXPECT_EQ(second->properties[0]->Amount, 5);
    EXPECT_EQ(ItemRows(character->ID), std::vector<std::string>{"43 5"});
}

// StoredCharacter isn't called, so account 1 is known to the server but has no current character.
TEST_F(CharacterEconomyTest, ShopAndPromotionsNeedACurrentCharacter) {
    Log::Capture log;
    App::Manager<Managers::Shop>()->CreateShop(1);
    App::Manager<Managers::Promo>()->CreateCharacterHolder(1);
    EXPECT_TRUE(log.Contains("error: account 1 have not current character"));
    // Holders might be added by a late answer, so the loop runs on before the lists are checked
    // for being empty.
    RunUntil([] { return false; }, 30);
    EXPECT_TRUE(App::Manager<Managers::Shop>()->shopsHolders.empty());
    EXPECT_TRUE(App::Manager<Managers::Promo>()->holders.empty());
}

TEST_F(CharacterEconomyTest, RatingsAreReadyAtOnceOnlyInTheEditor) {
    // Uses instances of its own, since SetUp has already waited for the registered one to become
    // ready. No frame runs between Init and Ready, so the result shows the state Init leaves.
    Managers::Ratings headless;
    headless.Init();
    EXPECT_FALSE(headless.Ready());
    // Must be set before the second Init. The next test's SetUp sets the flag to false again.
    Tools::Platform().editor = true;
    Managers::Ratings editor;
    editor.Init();
    EXPECT_TRUE(editor.Ready());
}

}  // namespace

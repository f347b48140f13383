// The connection side of the player registry on a real server: a lost
// connection parks its entry, a reconnect brings it back, and an entry that
// never comes back is saved and dropped after the wait.

#include "battle/battles.h"
#include "battle/entities/unit.h"
#include "battle/messages/unit_events.h"
#include "battle/models/battle.h"
#include "battle/units.h"
#include "core/app.h"
#include "core/characters.h"
#include "core/managers_container.h"
#include "core/messages/characters.h"
#include "core/messages/sign_in.h"
#include "core/players.h"
#include "economy/models/properties_holder.h"
#include "economy/properties.h"
#include "economy/shop.h"
#include "economy/statistics.h"
#include "matchmaking/match_lobby.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"
#include "tests/support/battle_units.h"
#include "tests/support/character_session.h"

#include <gtest/gtest.h>

namespace {

// Extends the signed-in session with battle, shop and lobby managers, a fake clock and an optional
// second client. Tests call the registry directly with the first connection to simulate its loss,
// then pass the second client's server-side connection as the returning one.
class PlayersReconnectTest : public CharacterSessionFixture {
protected:
    void SetUp() override {
        CharacterSessionFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the lines below would go on with a server or account that may not exist.
        if (HasFatalFailure()) return;
        // With time standing still, stored timestamps can be compared for equality and waits
        // tested to the exact second.
        WallClock::SetFake(1.7e9);
        ManagersContainer::RegisterManager(std::make_unique<Managers::Battles>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::Shop>());
        ManagersContainer::RegisterManager(std::make_unique<Managers::MatchLobby>());
        BattleUnits::Register(*root);
        players = App::Manager<Managers::Players>();
        battles = App::Manager<Managers::Battles>();
        hero = AddCharacter("Hero");
        account->SetCurrentCharacter(hero);
    }
    void TearDown() override {
        // The client is stopped and two frames run while the server still exists, so both ends can
        // process the disconnect before the peer is destroyed. The system clock returns before the
        // base teardown.
        if (second) second->StopClient();
        Frames(2);
        second.reset();
        WallClock::UseSystem();
        CharacterSessionFixture::TearDown();
    }

    // A second client connection to the same server.
    Net::ConnectionPtr Reconnected() {
        // Replaces and destroys any earlier second client, so tests that loop stop the old one
        // first.
        second = std::make_unique<EventPeer>(root->Network().GetServer().ListeningPort());
        second->StartClient();
        // The server accepts the client while frames run; only then does its list hold the new
        // connection, taken from the end as the newest.
        Frames(3);
        return root->Network().GetServer().Connections().back();
    }
    std::vector<std::string> SecondReceived() {
        // Lets messages in flight arrive first. The list is not cleared, so the names cover
        // everything since the client connected or since a test last cleared its events.
        Settle();
        std::vector<std::string> names;
        for (auto& e : second->events) names.push_back(e ? std::string(e->GetClass().ShortName()) : "null");
        return names;
    }
    // A running battle with the hero's unit on team 1 and a proxy for it.
    std::shared_ptr<Models::Battle> Battle(bool pvp, int allyBots = 0) {
        auto battle = std::make_shared<Models::Battle>();
        battle->IsPvP = pvp;
        auto* units = App::Manager<Managers::Units>();
        // The only unit here with an account and the hero's character. Its position is fixed so
        // the reconnect test can recognise it in the update sent to the client.
        auto own = units->CreateUnit(account, hero);
        own->Team = 1;
        own->DefaultPosX = -3.0f;
        own->DefaultPosY = 1.5f;
        battle->Units.push_back(own);
        for (int i = 0; i < allyBots; ++i) {
            auto record = Record();
            // Gives each ally bot an ID of its own, starting at 90. The bots have a character but
            // no account.
            record->ID = 90 + i;
            record->Name = "Ally";
            auto bot = units->CreateUnit(nullptr, std::make_shared<Entites::Character>(record, true));
            bot->Team = 1;
            battle->Units.push_back(bot);
        }
        // The battle refers to its units weakly, as the lock() in the wait test shows. This owning
        // copy keeps the unit alive after its proxy is dropped.
        battleUnits.push_back(own);
        battle->State(Models::Battle::BattleState::Active);
        // Proxies pile up across calls, so tests that loop clear the list before building the next
        // battle.
        battles->Proxies.push_back(std::make_shared<Entites::Proxy>(connection, account, own, battle));
        return battle;
    }

    Managers::Players* players = nullptr;
    Managers::Battles* battles = nullptr;
    std::shared_ptr<Entites::Character> hero;
    std::unique_ptr<EventPeer> second;
    std::vector<std::shared_ptr<Entites::Unit>> battleUnits;
};

}  // namespace

TEST_F(PlayersReconnectTest, ADisconnectParksTheEntryAndItsHoldersInOrder) {
    auto* statistics = App::Manager<Managers::Statistics>();
    // Gives the disconnect a statistics holder to move; the shop holder below serves the same
    // purpose.
    statistics->holders.push_back(std::make_shared<Models::StatisticsHolder>(account->ID, hero->ID));
    auto* shop = App::Manager<Managers::Shop>();
    auto held = std::make_shared<Models::ShopHolder>();
    held->Account = account->ID;
    shop->shopsHolders.push_back(held);
    Log::Capture log;
    players->PlayerDisconnected(connection);

    const std::vector<std::string> expected{
        "PING DEBUG: disconnect handler! ", "PING DEBUG: move player to await", "PING DEBUG: shop saved",
        "PING DEBUG: unsubscribe",          "PING DEBUG: pve saved",            "PING DEBUG: props saved",
        "PING DEBUG: achievements saved",   "PING DEBUG: stats saved",          "PING DEBUG: end did background",
    };
    std::vector<std::string> debug;
    // Only lines that begin with the prefix are kept, so other logging does not disturb the
    // comparison, while a missing, extra or reordered step does.
    for (const auto& line : log.Lines())
        if (line.rfind("PING DEBUG:", 0) == 0) debug.push_back(line);
    EXPECT_EQ(debug, expected);
    EXPECT_TRUE(players->players.empty());
    ASSERT_EQ(players->awaiting.size(), 1u);
    EXPECT_EQ(players->awaiting[0]->Connection, connection);
    // The timer stores the moment of the disconnect, from which Tick later measures the wait.
    EXPECT_EQ(players->awaitTimers.at(account->ID), Managers::Players::Now());
    // Holders are moved to a waiting list, not discarded, so a reconnect can put them back.
    EXPECT_TRUE(statistics->holders.empty());
    EXPECT_EQ(statistics->awaitingHolders.size(), 1u);
    EXPECT_TRUE(shop->shopsHolders.empty());
    // Compares pointers: the very same holder must wait, not a copy of it.
    EXPECT_EQ(shop->awaitingShopsHolders, std::vector<std::shared_ptr<Models::ShopHolder>>{held});

    // A connection without an entry lists who is on and is closed.
    players->players.push_back(std::make_shared<Entites::Player>(nullptr, account));
    // A fresh capture, so the lines from the first disconnect are left out of this check.
    Log::Capture unknown;
    auto stray = Reconnected();
    players->PlayerDisconnected(stray);
    EXPECT_TRUE(unknown.Contains("PING DEBUG: player not found! "));
    EXPECT_TRUE(unknown.Contains("RECONNECT DEBUG: iter > " + account->Name));
    // The closing is seen only as the network loop runs, hence the wait instead of an immediate
    // check.
    ASSERT_TRUE(RunUntil([&] { return !stray->IsConnected(); }));
}

TEST_F(PlayersReconnectTest, TheDisconnectDropsOnlyTheObserversThatSendToTheClient) {
    Managers::Characters::AttachClientObservers(*hero, connection);
    int seen = 0;
    // These two counters stand for observers that have nothing to do with the client and must
    // survive the disconnect.
    hero->OnAttributeChanged.Add([&](Models::Attribute&) { ++seen; });
    hero->Gold.OnChange.Add([&](const int&) { ++seen; });
    players->PlayerDisconnected(connection);
    Received();
    // Taken after pending messages have arrived, so growth from here on could only come from the
    // two changes below.
    const auto before = peer->events.size();
    hero->Gold = 5;
    hero->Set(Definitions::AttributeCode::Glory, 3);
    // One gold change and one attribute change, each counted once.
    EXPECT_EQ(seen, 2);
    Received();
    EXPECT_EQ(peer->events.size(), before);

    // Coming back attaches one set again: one message per change.
    auto fresh = Reconnected();
    players->PlayerReconnect(fresh, account->Name, std::string("Hero"), "Lobby");
    SecondReceived();
    // Discards the state sent by the reconnect, leaving only what the next change causes.
    second->events.clear();
    hero->Gold = 6;
    // Gold goes from 5 to 6. Had the client observers been attached twice, the event would be
    // listed twice.
    EXPECT_EQ(SecondReceived(), std::vector<std::string>{"SetCurrenciesEvent"});
}

TEST_F(PlayersReconnectTest, AReconnectRestoresTheSessionOrIsKicked) {
    struct Case {
        const char* name;
        std::string account;   // the name the reconnect gives
        bool disconnected;     // the entry waits
        bool character;        // a character name is given
        bool back;             // the entry is connected again on the new connection
        std::string first;     // the first event the new connection gets
    };
    // An empty account field means the name is sent unchanged, and an empty first event means that
    // nothing arrives at all. Names are matched with letter case, so the upper-cased one is
    // refused although its entry is waiting.
    const std::vector<Case> cases{
        {"waiting, with a character", "", true, true, true, "SetCurrenciesEvent"},
        {"waiting, without a character", "", true, false, true, ""},
        {"letter case differs", "upper", true, true, false, "KickEvent"},
        {"still connected", "", false, true, false, "KickEvent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows leave entries behind, either restored, still waiting or still connected, so all
        // three containers start empty each time.
        players->players.clear();
        players->awaiting.clear();
        players->awaitTimers.clear();
        players->players.push_back(std::make_shared<Entites::Player>(connection, account));
        if (c.disconnected) players->PlayerDisconnected(connection);
        std::string name = account->Name;
        if (c.account == "upper")
            for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        auto fresh = Reconnected();
        players->PlayerReconnect(fresh, name, c.character ? std::optional<std::string>("Hero") : std::nullopt,
                                 "Lobby");
        const auto got = SecondReceived();
        // For the row without a character this expects an empty string: the entry is restored, but
        // no state is sent until a character is known.
        EXPECT_EQ(got.empty() ? std::string() : got.front(), c.first);
        auto entry = players->GetPlayer(account->ID);
        if (c.back) {
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->Connection, fresh);
            EXPECT_TRUE(players->awaiting.empty());
            EXPECT_TRUE(players->awaitTimers.empty());
        } else {
            // A refusal must leave the old entry alone. It is either absent from the result or
            // still tied to the original connection, but never to the new one.
            EXPECT_TRUE(!entry || entry->Connection == connection);
        }
        // Only the row that names a character gets the full state; isRec marks the summary as
        // belonging to a reconnect, not a first login.
        if (c.first == "SetCurrenciesEvent") {
            // The whole state follows, then the summary and the battle answer.
            EXPECT_EQ(got.back(), "LoggedCharEvent");
            EXPECT_NE(std::find(got.begin(), got.end(), "HandleRecEvent"), got.end());
            auto logged = second->Last<LoggedCharEvent>();
            ASSERT_NE(logged, nullptr);
            EXPECT_TRUE(logged->isRec);
            EXPECT_EQ(logged->Character, hero->ID);
        }
        // Closes this row's client before the next row opens its own.
        second->StopClient();
        Frames(2);
    }
}

TEST_F(PlayersReconnectTest, TheSameAccountLostTwiceWaitsOnceWithTheLaterConnection) {
    players->PlayerDisconnected(connection);
    auto later = Reconnected();
    // Added by hand instead of through PlayerReconnect, so the first entry is still waiting when
    // the second connection is lost.
    players->players.push_back(std::make_shared<Entites::Player>(later, account));
    players->PlayerDisconnected(later);
    ASSERT_EQ(players->awaiting.size(), 1u);
    // The later loss replaces the waiting entry. Keeping the earlier one would leave the account
    // tied to a connection it had already given up.
    EXPECT_EQ(players->awaiting[0]->Connection, later);
}

TEST_F(PlayersReconnectTest, TheBattleTakesTheNewConnectionOnlyOnTheBattleScreen) {
    struct Case {
        const char* name;
        std::string scene;
        bool inDialog;
        bool prox;          // HandleRecEvent.prox
        bool proxyKept;
        int unitUpdates;
        Models::Battle::BattleState state;
    };
    // The scene named by the client decides. On the battle screen the proxy moves to the new
    // connection and the unit is sent again, unless a dialogue is open; from the lobby the proxy
    // is dropped and prox is true.
    const std::vector<Case> cases{
        {"battle screen", "Battle", false, false, true, 1, Models::Battle::BattleState::Active},
        {"battle screen in a dialogue", "Battle", true, false, true, 0, Models::Battle::BattleState::Paused},
        {"lobby", "Lobby", false, true, false, 0, Models::Battle::BattleState::Paused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        battles->Proxies.clear();
        players->players.clear();
        players->awaiting.clear();
        players->players.push_back(std::make_shared<Entites::Player>(connection, account));
        auto battle = Battle(false);
        // Set before the disconnect, so the dialogue is already open when the battle is paused and
        // again when the player returns.
        battle->InDialog = c.inDialog;
        // Alone in a PvE battle: the disconnect pauses it.
        players->PlayerDisconnected(connection);
        // Holds in all three rows, so an Active state at the end can only come from the reconnect
        // resuming the battle.
        EXPECT_EQ(battle->State(), Models::Battle::BattleState::Paused);
        auto fresh = Reconnected();
        players->PlayerReconnect(fresh, account->Name, std::string("Hero"), c.scene);
        SecondReceived();
        auto rec = second->Last<HandleRecEvent>();
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->prox, c.prox);
        // Counts the updates as well as checking their contents: in a dialogue and in the lobby
        // none may arrive.
        int updates = 0;
        for (auto& e : second->events)
            if (auto u = std::dynamic_pointer_cast<UpdateUnitEvent>(e)) {
                ++updates;
                EXPECT_EQ(u->PosX, -3.0f);
                EXPECT_EQ(u->PosY, 1.5f);
                EXPECT_FALSE(u->dead);
            }
        EXPECT_EQ(updates, c.unitUpdates);
        EXPECT_EQ(battle->State(), c.state);
        // The size is asserted first because the proxy is read by index below.
        ASSERT_EQ(battles->Proxies.size(), c.proxyKept ? 1u : 0u);
        if (c.proxyKept) {
            EXPECT_EQ(battles->Proxies[0]->Connection, fresh);
        }
        second->StopClient();
        Frames(2);
    }
}

TEST_F(PlayersReconnectTest, ADisconnectPausesAPvEBattleOnlyWithoutAnotherCharacter) {
    struct Case {
        const char* name;
        bool pvp;
        int allyBots;
        Models::Battle::BattleState state;
    };
    // A pause needs both a PvE battle and no other character on the team. A bot with a character
    // is enough to keep the battle running, and PvP goes on without the player.
    const std::vector<Case> cases{
        {"alone in PvE", false, 0, Models::Battle::BattleState::Paused},
        {"with a character bot ally", false, 1, Models::Battle::BattleState::Active},
        {"alone in PvP", true, 0, Models::Battle::BattleState::Active},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        battles->Proxies.clear();
        // assign replaces the whole list, so entries from earlier rows cannot affect this one.
        players->players.assign(1, std::make_shared<Entites::Player>(connection, account));
        auto battle = Battle(c.pvp, c.allyBots);
        Log::Capture log;
        players->PlayerDisconnected(connection);
        EXPECT_EQ(battle->State(), c.state);
        // Logged in every row, also where the battle stays active, so the line alone does not tell
        // whether the battle was paused.
        EXPECT_TRUE(log.Contains("PING DEBUG: pause proxy"));
        // The disconnect keeps the proxy, so that the player can still return to the battle.
        EXPECT_EQ(battles->Proxies.size(), 1u);
    }
}

TEST_F(PlayersReconnectTest, TheWaitEndsAtTheExactSecondAndSavesTheAccount) {
    struct Case {
        double after;
        bool dropped;
    };
    // One second short of the limit the entry still waits; at exactly the limit it is dropped, so
    // the comparison includes the boundary.
    for (const Case& c : std::vector<Case>{{Managers::Players::DisconnectAfterBackground - 1, false},
                                           {Managers::Players::DisconnectAfterBackground, true}}) {
        SCOPED_TRACE(c.after);
        players->players.assign(1, std::make_shared<Entites::Player>(connection, account));
        players->awaiting.clear();
        battles->Proxies.clear();
        // PvP, so the disconnect leaves the battle running and the unit's place in it can be
        // checked.
        auto battle = Battle(true);
        auto unit = battleUnits.back();
        players->PlayerDisconnected(connection);
        // Changed while the entry is already waiting: the character object stays in use until the
        // wait ends.
        hero->Gold = 4321;
        WallClock::Advance(c.after);
        Log::Capture log;
        // Expiry is only checked in Tick; moving the clock alone changes nothing.
        players->Tick();
        EXPECT_EQ(players->awaiting.empty(), c.dropped);
        EXPECT_EQ(players->awaitTimers.empty(), c.dropped);
        EXPECT_EQ(log.Contains(fmt::format("DEBUG RECONNECT: Player kicked {}", account->ID)), c.dropped);
        // The proxy goes with the entry; the unit stays in its battle.
        EXPECT_EQ(battles->Proxies.empty(), c.dropped);
        // The weak pointer still resolves to the same unit, whether or not the proxy was dropped.
        EXPECT_EQ(battle->Units.front().lock(), unit);
        if (!c.dropped) {
            // One second before the end the reconnect still restores it.
            auto fresh = Reconnected();
            players->PlayerReconnect(fresh, account->Name, std::string("Hero"), "Lobby");
            EXPECT_NE(players->GetPlayer(account->ID), nullptr);
            second->StopClient();
            Frames(2);
            // Takes back the time this row added, so the next row starts from the same moment.
            WallClock::Advance(-c.after);
        }
    }
    // The expired account was written although it had left the players.
    auto row = Row(hero->ID);
    ASSERT_NE(row, nullptr);
    // Reads the stored row rather than the object in memory, so it shows that the gold was
    // written.
    EXPECT_EQ(row->Gold, 4321);
    // And its token is gone: the client's reconnect is refused.
    auto fresh = Reconnected();
    ReconnectCommand command;
    command.Account = account->Name;
    command.Token = players->ReconnectToken(account->ID);
    // Sent over the network instead of calling PlayerReconnect, so the server's own handling of
    // the command decides and answers with a kick.
    second->Send(command);
    ASSERT_TRUE(RunUntil([&] { return second->Last<KickEvent>() != nullptr; }));
}

TEST_F(PlayersReconnectTest, APongOfExactlyFiveSecondsAgoCountsAsTheBackground) {
    struct Case {
        double age;
        bool inBack;
    };
    // Either side of the limit plus the limit itself. Doubles near 1.7e9 are spaced well under a
    // microsecond apart, so 4.999 and 5.0 stay distinct when added to the time.
    for (const Case& c : std::vector<Case>{{4.999, false}, {5.0, true}, {7.0, true}}) {
        SCOPED_TRACE(c.age);
        players->players.assign(1, std::make_shared<Entites::Player>(connection, account));
        players->PingTimers.clear();
        // Starts the timer at the current fake time. CheckPings takes its time as an argument, so
        // the clock need not move.
        players->PongPlayer(connection);
        Log::Capture log;
        players->CheckPings(Managers::Players::Now() + c.age);
        EXPECT_EQ(players->players[0]->State == Entites::Player::States::InBack, c.inBack);
        EXPECT_EQ(log.Contains(fmt::format("PING: did back {}", account->ID)), c.inBack);
        // Reporting removes the timer, which is what keeps the same silence from being reported
        // twice.
        EXPECT_EQ(players->PingTimers.empty(), c.inBack);
        // Reported once until the next pong, which brings it to the front.
        Log::Capture again;
        // One second later the first row reaches 5.999 and is reported now, while the other two
        // have no timer left and stay quiet.
        players->CheckPings(Managers::Players::Now() + c.age + 1);
        EXPECT_EQ(again.Count(fmt::format("PING: did back {}", account->ID)), c.inBack ? 0 : 1);
        // By this point every row has been moved to the background, so this checks the way back to
        // Active in each of them.
        players->PongPlayer(connection);
        EXPECT_EQ(players->players[0]->State, Entites::Player::States::Active);
    }
}

TEST_F(PlayersReconnectTest, AReconnectFromAnotherScreenEndsTheDuelLobbySeat) {
    auto* lobbies = App::Manager<Managers::MatchLobby>();
    auto lobby = std::make_shared<Models::LobbyMatch>();
    auto rival = std::make_shared<Models::Character>();
    rival->ID = 555;
    // The hero takes the second seat, opposite a rival already flagged as a bot, so once the
    // hero's seat turns into a bot as well, both sides are bots.
    lobby->chars = {rival, hero->GetModel()};
    lobby->bots = {Models::Flag(true), Models::Flag(false)};
    lobby->readys = {Models::Flag(false), Models::Flag(false)};
    lobbies->lobbys["duel"] = lobby;
    // The seat is looked up by character ID, and the value must equal the key used in lobbys.
    lobbies->playerMapLobbys[hero->ID] = "duel";
    players->PlayerDisconnected(connection);
    auto fresh = Reconnected();
    players->PlayerReconnect(fresh, account->Name, std::string("Hero"), "Lobby");
    // The seat went to a bot; with bots on both sides they swap places.
    EXPECT_TRUE(lobby->bots[0] && lobby->bots[1]);
    // The hero sat at index 1, so finding it at 0 proves the swap.
    EXPECT_EQ(lobby->chars[0]->ID, hero->ID);
    EXPECT_EQ(lobby->leftEffects.size(), 1u);
    EXPECT_EQ(lobby->rightEffects.size(), 1u);
    // The mapping is removed, so the character no longer counts as sitting in this lobby.
    EXPECT_FALSE(lobbies->playerMapLobbys.contains(hero->ID));
}

TEST_F(PlayersReconnectTest, TheHoldersComeBackAndTheEquipmentIsAnnouncedForTheCurrentCharacter) {
    auto* statistics = App::Manager<Managers::Statistics>();
    statistics->holders.push_back(std::make_shared<Models::StatisticsHolder>(account->ID, hero->ID));
    // Registered only when the base fixture has not done so already.
    if (!App::Manager<Managers::Properties>())
        ManagersContainer::RegisterManager(std::make_unique<Managers::Properties>());
    auto* properties = App::Manager<Managers::Properties>();
    auto other = AddCharacter("Other");
    auto own = std::make_shared<Models::PropertiesHolder>(account->ID, hero->ID);
    auto theirs = std::make_shared<Models::PropertiesHolder>(account->ID, other->ID);
    // The current character's holder: one item worn by it, one in a slot
    // without a wearer, and one in the bag.
    auto worn = std::make_shared<Models::Property>();
    worn->Slot = 2;
    worn->Character = hero->ID;
    auto unworn = std::make_shared<Models::Property>();
    unworn->Slot = 3;
    own->properties = {worn, unworn, std::make_shared<Models::Property>()};
    auto elsewhere = std::make_shared<Models::Property>();
    elsewhere->Slot = 2;
    elsewhere->Character = other->ID;
    theirs->properties = {elsewhere};
    properties->holders = {own, theirs};
    players->PlayerDisconnected(connection);
    // Only the current character's holder goes to wait; the one for the account's other character
    // stays in place.
    ASSERT_EQ(properties->holders, std::vector<Managers::Properties::Holder>{theirs});

    auto fresh = Reconnected();
    players->PlayerReconnect(fresh, account->Name, std::string("Hero"), "Lobby");
    EXPECT_EQ(statistics->holders.size(), 1u);
    EXPECT_TRUE(statistics->awaitingHolders.empty());
    EXPECT_EQ(properties->holders.size(), 2u);
    EXPECT_TRUE(properties->awaitingHolders.empty());

    // Reconnect announces the current character's slotted items only: changed
    // where it wears them, removed where nobody does; other holders stay quiet.
    int changed = 0, removed = 0, others = 0;
    own->OnChangeItem.Add([&](const auto&) { ++changed; });
    own->OnRemoveItem.Add([&](const auto&) { ++removed; });
    theirs->OnChangeItem.Add([&](const auto&) { ++others; });
    theirs->OnRemoveItem.Add([&](const auto&) { ++others; });
    // The entry is already back among the players, so there is nothing to restore and no item may
    // be announced.
    players->Reconnect(fresh, account);  // connected again: nothing waits
    EXPECT_EQ(changed + removed, 0);
    players->PlayerDisconnected(fresh);
    // Brings the holder back by hand, before Reconnect, so that counters can be attached to it in
    // time to see the announcements.
    properties->RestoreHolder(account->ID, hero->ID, fresh);
    // Attached a second time, yet a single call is expected below, so the pair added earlier must
    // no longer fire after the disconnect and restore.
    own->OnChangeItem.Add([&](const auto&) { ++changed; });
    own->OnRemoveItem.Add([&](const auto&) { ++removed; });
    players->Reconnect(fresh, account);
    // The worn item counts as changed and the slotted item without a wearer as removed; the one in
    // the bag has no slot and causes neither.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(removed, 1);
    // The other character's item also sits in a slot with a wearer, so this zero shows that the
    // choice goes by the current character and not by the account.
    EXPECT_EQ(others, 0);
}

// Town assaults end to end in host mode: the graphs, the stand-in and the
// database with seeded town rows. The price and the 80 s lock, the
// mercenaries, the assault battle, the conquest and rewards it allows, the
// staff town operations and the town list of the world map.

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/entities/proxy.h"
#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "client/shell/alert_window_view.h"
#include "client/shell/gui.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/login_info_manager.h"
#include "core/messages/characters.h"
#include "core/models/character.h"
#include "core/players.h"
#include "matchmaking/messages/friends.h"
#include "persistence/database.h"
#include "persistence/database_rows.h"
#include "platform/loop/wall_clock.h"
#include "pve/messages/towns.h"
#include "pve/models/t_battle.h"
#include "matchmaking/messages/chat.h"
#include "pve/pve.h"
#include "tests/support/signed_in_host.h"

#include "platform/ui/widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Town rows are written straight into the database, and a signed-in account with the character
// Anna then sends assaults, reward claims and town requests through the client. Results are read
// in three places: the server's live objects, the database rows and the client's windows. Both
// sides share one process, so a test can also set the character's crystals and strength directly
// on the server's copy. The fixed strength of 30 and purse of 500 crystals are what the expected
// prices and mercenary strengths are worked out from.
class HostTownsTest : public SignedInHostFixture {
protected:
    void SetUp() override {
        // Must be set before the start below, which brings up the database and the graphs that the
        // bots are needed in.
        seedBots = true;
        StartSignedIn("host-towns", "Guest_towns");
        if (HasFatalFailure()) return;
        AddCharCommand add;
        add.chr = std::make_shared<Models::Character>();
        add.chr->Name = "Anna";
        add.chr->CharacterClass = "warlock";
        App::Client()->Send(add);
        ASSERT_TRUE(RunUntil([&] { return lobby->Name == std::string("Anna"); }));
        pve = App::Manager<Managers::PvE>();
        bots = App::Manager<Managers::Bots>();
        // The bots are not there as soon as the sign-in is done, and the tests name them by ID, so
        // one of them is waited for.
        ASSERT_TRUE(RunUntil([&] { return bots->GetExactBot(14300) != nullptr; }));
        character = ServerCharacter("Anna");
        ASSERT_NE(character, nullptr);
        // The account is reached through the character, by way of its connection, which gives the
        // server's live object; the staff test changes a flag on it.
        account = App::Manager<Managers::Players>()->GetAccount(App::Manager<Managers::Players>()->GetAccountByCharacter(character->ID));
        ASSERT_NE(account, nullptr);
        character->StrengthCoefficient = 30;
        character->Crystal.SetValue(500);
        Quiet();
    }
    void TearDown() override {
        // The fake time is shared by the whole process, so it is undone here even for tests that
        // never set it, or later tests would run on a stopped clock.
        WallClock::UseSystem();
        SignedInHostFixture::TearDown();
    }

    // Writes one town row with its ages counted back from the database's own clock, not from the
    // fake one. The holders must be exactly three: they are read by index without a check.
    void Town(const std::string& name, int hoursAgo, int attemptSecondsAgo, std::vector<int> holders) {
        Exec("INSERT INTO character_characterconqueredtowns (townName, time, user1_id, user2_id, user3_id, "
             "lastAttempt, lastReward) VALUES (?, UTC_TIMESTAMP() - INTERVAL ? HOUR, ?, ?, ?, "
             "UTC_TIMESTAMP() - INTERVAL ? SECOND, 0)",
             {name, std::int64_t{hoursAgo}, std::int64_t{holders[0]}, std::int64_t{holders[1]},
              std::int64_t{holders[2]}, std::int64_t{attemptSecondsAgo}});
    }
    static std::shared_ptr<TBattle> Line(const std::string& town, std::vector<int> allies,
                                         std::vector<std::string> names) {
        auto line = std::make_shared<TBattle>();
        line->townName = town;
        line->allies = std::move(allies);
        line->alliesNames = std::move(names);
        return line;
    }
    void Assault(const std::shared_ptr<TBattle>& line) {
        ShturmCommand command;
        command.btl = line;
        App::Client()->Send(command);
        // Only lets frames pass. An assault may rightly do nothing, so the caller decides what to
        // wait for.
        Quiet(30);
    }
    // The assault battle on that town, once its members are in.
    std::shared_ptr<Models::Battle> BattleOn(const std::string& town) {
        // A battle is listed before its members have joined, so one without units is passed over
        // and the caller goes on waiting.
        for (const auto& battle : App::Manager<Managers::Battles>()->All())
            if (battle && battle->dops && battle->dops->townName == town && !battle->Units.empty()) return battle;
        return nullptr;
    }
    static std::vector<std::shared_ptr<Entites::Unit>> Team(const Models::Battle& battle, int team) {
        std::vector<std::shared_ptr<Entites::Unit>> units;
        for (const auto& handle : battle.Units)
            if (auto unit = handle.lock(); unit && unit->Team == team) units.push_back(unit);
        return units;
    }
    // Counts system messages over the whole table, so tests compare it with an earlier count and
    // not with a fixed number.
    int Notes() { return static_cast<int>(Scalar("SELECT COUNT(*) FROM chat_chatmessage WHERE sender = 'System'")); }

    Managers::PvE* pve = nullptr;
    Managers::Bots* bots = nullptr;
    std::shared_ptr<Entites::Character> character;
    std::shared_ptr<Entites::Account> account;
};

TEST_F(HostTownsTest, AnAssaultCostsItsTierPriceAndLocksTheTownForEightySeconds) {
    // The clock is stopped at the current time, so the steps of 79 s and 1 s below are exact
    // however long the frames take.
    WallClock::SetFake(WallClock::UtcNow());
    Town("silverTower1", 2, 1000, {14306, 14307, 14308});
    auto* gui = App::GUI();
    Assault(Line("silverTower1", {}, {}));
    ASSERT_TRUE(RunUntil([&] { return BattleOn("silverTower1") != nullptr; }));
    // The silver price is 50: 500 becomes 450 now and 400 after the second paid assault.
    EXPECT_EQ(character->Crystal.Value(), 450);
    // The attempt is stamped with the faked time, so the difference is exactly zero.
    EXPECT_EQ(Scalar("SELECT TIMESTAMPDIFF(SECOND, lastAttempt, ?) FROM character_characterconqueredtowns",
                     {DatabaseRows::UtcNowText()}),
              0);
    // Leaving the battle makes sure that only the town's lock can stand in the way of the next
    // assault.
    App::Manager<Managers::Battles>()->RemovePlayerFromBattle(App::Manager<Managers::Players>()->GetConnectionByAccID(account->ID), true);
    Quiet(20);

    // At 79 s the lock still has one second to run: the client gets an alert and pays nothing. One
    // more second makes 80, and the assault goes through.
    WallClock::Advance(79);
    Assault(Line("silverTower1", {}, {}));
    ASSERT_TRUE(RunUntil([&] { return gui->AlertWindow->View && gui->AlertWindow->View->IsShown(); }));
    EXPECT_EQ(gui->AlertWindow->View->Code, 8);
    EXPECT_EQ(character->Crystal.Value(), 450);

    WallClock::Advance(1);
    Assault(Line("silverTower1", {}, {}));
    ASSERT_TRUE(RunUntil([&] { return character->Crystal.Value() == 400; }));

    // No row: nothing; too few crystals: nothing, and the town stays free.
    Assault(Line("nowhereTower", {}, {}));
    character->Crystal.SetValue(10);
    Town("diamondTower1", 2, 1000, {14306, 14307, 14308});
    Assault(Line("diamondTower1", {}, {}));
    EXPECT_EQ(character->Crystal.Value(), 10);
    // The attempt was seeded 1000 s back. Still being more than 900 s old, it shows that the
    // refused assault did not stamp the row.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_characterconqueredtowns WHERE townName = 'diamondTower1' AND "
                     "lastAttempt < ? - INTERVAL 900 SECOND",
                     {DatabaseRows::UtcNowText()}),
              1);
}

TEST_F(HostTownsTest, MercenariesFillTheLineUpToTwoAlliesAndNeverRepeatAName) {
    auto* gui = App::GUI();
    struct Case {
        const char* name;
        std::vector<int> allies;
        std::vector<std::string> names;
        // The allies that must stay, in this order, at the front of the answer. Places beyond them
        // up to two are filled with mercenaries.
        std::vector<int> kept;
    };
    const int me = character->ID;
    // The cases cover zero, one and two free places, a line that is too long and is cut to its
    // first two, and one where the sender and the repeat are dropped so that a single ally
    // remains.
    const Case cases[] = {
        {"no ally", {}, {}, {}},
        {"one ally", {14300}, {"Ragnar"}, {14300}},
        {"two allies", {14300, 14301}, {"Ragnar", "Freya"}, {14300, 14301}},
        {"five allies", {14302, 14303, 14304, 14305, 14306}, {"Bjorn", "Sigrun", "Leif", "Astrid", "Ivar"}, {14302, 14303}},
        {"the sender and a repeat", {me, 14300, 14300}, {"Anna", "Ragnar", "Ragnar"}, {14300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto line = Line("", c.allies, c.names);
        // Enemy names bar a mercenary but not a chosen ally: Freya stays in the case with two
        // allies although an enemy has that name too.
        line->enemyNames = {"Freya", "Bjorn"};
        // The answer of the case before would satisfy the wait, so it is cleared first.
        gui->FriendSelect->lastBattle = nullptr;
        CompleteMercCommand complete;
        complete.btl = line;
        App::Client()->Send(complete);
        ASSERT_TRUE(RunUntil([&] { return gui->FriendSelect->lastBattle != nullptr; }));
        const auto& got = *gui->FriendSelect->lastBattle;
        ASSERT_EQ(got.allies.size(), 2u);
        ASSERT_EQ(got.alliesNames.size(), 2u);
        EXPECT_TRUE(std::equal(c.kept.begin(), c.kept.end(), got.allies.begin()));
        EXPECT_NE(got.allies[0], got.allies[1]);
        // Starts after the kept allies: with none kept both places are checked, with two kept
        // neither is.
        for (std::size_t i = c.kept.size(); i < 2; ++i) {
            auto mercenary = bots->GetExactBot(got.allies[i]);
            ASSERT_NE(mercenary, nullptr);
            // A bot's own name starts with "#", while the line carries it without.
            EXPECT_EQ("#" + got.alliesNames[i], mercenary->Name);
            for (const std::string taken : {"Freya", "Bjorn", "Anna"})
                EXPECT_NE(got.alliesNames[i], taken);
            for (const auto& name : c.names) EXPECT_NE(got.alliesNames[i], name);
            // 65 % of 30 is 19, and the seed holds bots within 15 % of it.
            EXPECT_GE(mercenary->StrengthCoefficient, 17);
            // 15 % of 19 is 2.85, so strengths from 16.15 to 21.85 fit, which in whole numbers is
            // 17 to 21.
            EXPECT_LE(mercenary->StrengthCoefficient, 21);
        }
    }
}

// One ally twice as strong as the sender, one mercenary; the defenders are
// the town's holders at their own strength. The won assault allows the
// conquest and the tower rewards once each.
TEST_F(HostTownsTest, AWonAssaultRecordsTheConquestAndPaysItsLineUpOnce) {
    Town("bronzeTower1", 2, 1000, {14306, 14307, 14308});
    // An ally twice as strong as the sender, as its live copy counts power.
    const int twice = 2 * character->Attribute(Entites::Character::Code::Power);
    auto strong = bots->GetExactBot(14300);
    // Sets the strength on the manager's own bot and then measures a throwaway live copy of it.
    // The last strength tried therefore stays on the bot and is what the assault meets.
    auto powerWith = [&](int strength) {
        strong->Strength = strength;
        return Entites::Character(std::make_shared<Models::Character>(*strong), true)
            .Attribute(Entites::Character::Code::Power);
    };
    int strength = 0;
    while (strength < 1000 && powerWith(strength) < twice) ++strength;
    // The search stops at the first strength that reaches the target and could overshoot it. The
    // scaling of 0.5 expected below needs exactly twice the power, so the test stops here
    // otherwise.
    ASSERT_EQ(powerWith(strength), twice);
    // Five entries with a repeat: the second 14300 is dropped and the line is cut to two, which
    // leaves 14300 and 14301.
    Assault(Line("bronzeTower1", {14300, 14300, 14301, 14302, 14303}, {"Ragnar", "Ragnar", "Freya", "Bjorn", "Sigrun"}));
    std::shared_ptr<Models::Battle> battle;
    ASSERT_TRUE(RunUntil([&] { return (battle = BattleOn("bronzeTower1")) != nullptr; }));
    // The battle is found as soon as its first unit is in, so the full teams of three are waited
    // for separately.
    ASSERT_TRUE(RunUntil([&] { return Team(*battle, 1).size() == 3u && Team(*battle, 2).size() == 3u; }));
    EXPECT_TRUE(battle->IsPvP);
    EXPECT_EQ(battle->dops->allies, (std::vector<std::int32_t>{14300, 14301}));
    EXPECT_EQ(battle->dops->enemies, (std::vector<std::int32_t>{14306, 14307, 14308}));
    EXPECT_NE(std::find(battle->rightEffects.begin(), battle->rightEffects.end(), 60), battle->rightEffects.end());
    for (const auto& unit : Team(*battle, 1)) {
        const int id = unit->CharacterPrototype->ID;
        // An ally stronger than the sender is scaled down to the sender's power: 1 / 2 gives 0.5.
        // The sender and the defenders keep 1.0.
        if (id == 14300) {
            EXPECT_FLOAT_EQ(unit->CharacterPrototype->Scaling, 0.5f);
        }
        if (id == character->ID) {
            EXPECT_FLOAT_EQ(unit->CharacterPrototype->Scaling, 1.0f);
        }
    }
    for (const auto& unit : Team(*battle, 2)) EXPECT_FLOAT_EQ(unit->CharacterPrototype->Scaling, 1.0f) << unit->Name;

    // Nothing before the battle has ended.
    const int before = Notes();
    TowerRewardCommand early;
    early.bat = Line("bronzeTower1", {}, {});
    App::Client()->Send(early);
    Quiet(20);
    EXPECT_EQ(Notes(), before);

    // Killing the whole second team ends the battle as a win, and the record of the assault
    // appears only then.
    for (const auto& unit : Team(*battle, 2)) unit->ForceDeath();
    ASSERT_TRUE(RunUntil([&] { return pve->assaults.count(character->ID) == 1; }));
    const auto& record = pve->assaults[character->ID];
    EXPECT_TRUE(record.won);
    EXPECT_EQ(record.town, "bronzeTower1");
    auto* cache = App::Manager<Managers::LoginInfoManager>();
    // The record keeps the holders' names as they were before the conquest; the notice further
    // down is addressed from it.
    EXPECT_EQ(record.holders, (std::vector<std::string>{cache->GetName(14306).value_or(""), cache->GetName(14307).value_or(""),
                                                        cache->GetName(14308).value_or("")}));

    for (const std::string town : {"silverTower1", "bronzeTower1", "bronzeTower1"}) {
        TowerRewardCommand reward;
        reward.bat = Line(town, {}, {});
        App::Client()->Send(reward);
        Quiet(30);
    }
    // Of the three claims only the first for bronzeTower1 pays: the silver town was not assaulted
    // and the last claim is a repeat. The three notes are one for each member of the line, the
    // sender and two allies.
    EXPECT_EQ(Notes(), before + 3);
    const auto note = "hard_notifications_text_314#reward," +
                      Managers::PvE::GetReward("bronzeTower1", cache->GetLevel(character->ID));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM chat_chatmessage WHERE sender = 'System' AND reciever = 'Anna' AND text = ?",
                     {note}),
              1);
    // The attacker's notice to a holder it beat goes out as "System".
    SendChatCommand notice;
    notice.to = record.holders[0];
    notice.message = "took your town#infobad";
    notice.system = 1;
    App::Client()->Send(notice);
    Quiet(20);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM chat_chatmessage WHERE sender = 'System' AND reciever = ? AND text = ?",
                     {record.holders[0], std::string("took your town#infobad")}),
              1);

    for (int i = 0; i < 2; ++i) {
        FriendsCommand conquest;
        conquest.type = 4;
        conquest.townName = "bronzeTower1";
        App::Client()->Send(conquest);
        Quiet(30);
        // The first request has recorded the conquest. The 5 is a marker, so a repeat that wrote
        // the row afresh would show.
        if (i == 0) Exec("UPDATE character_characterconqueredtowns SET lastReward = 5");
    }
    EXPECT_EQ(Scalar("SELECT user1_id FROM character_characterconqueredtowns WHERE townName = 'bronzeTower1'"),
              character->ID);
    EXPECT_EQ(Scalar("SELECT user2_id FROM character_characterconqueredtowns WHERE townName = 'bronzeTower1'"), 14300);
    EXPECT_EQ(Scalar("SELECT user3_id FROM character_characterconqueredtowns WHERE townName = 'bronzeTower1'"), 14301);
    // The repeat changed nothing.
    EXPECT_EQ(Scalar("SELECT lastReward FROM character_characterconqueredtowns WHERE townName = 'bronzeTower1'"), 5);
}

TEST_F(HostTownsTest, ResettingTheLocksAndAddingTestTownsAreForStaff) {
    // The last attempt is 5000 s old, far outside the 60 s that the count of fresh rows looks at,
    // so only a reset can make it fresh.
    Town("goldTower9", 2, 5000, {14306, 14307, 14308});
    auto send = [](int type) {
        FriendsCommand command;
        command.type = type;
        App::Client()->Send(command);
        Quiet(30);
    };
    const char* fresh = "SELECT COUNT(*) FROM character_characterconqueredtowns WHERE lastAttempt > UTC_TIMESTAMP() - INTERVAL 60 SECOND";
    // Without the staff flag both requests must leave the table alone: still one row, and no
    // attempt renewed.
    send(5);
    send(7);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_characterconqueredtowns"), 1);
    EXPECT_EQ(Scalar(fresh), 0);
    // Set on the server's live account, so the very next command is judged by it without another
    // sign-in.
    account->IsStuff = true;
    send(5);
    EXPECT_EQ(Scalar(fresh), 1);
    send(7);
    // The seeded town and three added ones make 4, and the next count checks that the three have
    // the expected holders.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_characterconqueredtowns"), 4);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_characterconqueredtowns WHERE user1_id = 14415 AND "
                     "user2_id = 14443 AND user3_id = 14260"),
              3);
}

TEST_F(HostTownsTest, TheTownListAnswersOncePerTownWithItsHoldersInOrder) {
    Town("bronzeTower1", 1, 1000, {14300, 14301, 14302});
    // No character has the ID 999999, so this town must come back with two holders instead of
    // three.
    Town("goldTower2", 1, 1000, {14306, 14307, 999999});
    auto* gui = App::GUI();
    auto* view = gui->MapWindow->View.Get();
    ASSERT_NE(view, nullptr);
    auto* bronzeTower = view->FindTower("bronzeTower1");
    auto* goldTower = view->FindTower("goldTower2");
    // Both towers are used without further checks below, so a map without them has to stop the
    // test here.
    ASSERT_TRUE(bronzeTower && goldTower) << "the map's template carries the seeded towers";
    FullTownsCommand list;
    App::Client()->Send(list);
    ASSERT_TRUE(RunUntil([&] { return bronzeTower->units.size() == 3u && goldTower->units.size() == 2u; }));
    const auto& bronze = *bronzeTower;
    EXPECT_EQ(bronze.units[0]->charid, 14300);
    EXPECT_EQ(bronze.units[1]->charid, 14301);
    EXPECT_EQ(bronze.units[2]->charid, 14302);
    EXPECT_GT(bronze.conqDate.Ticks, 0);
    // The strongest holder is drawn, with its name and power.
    const CompactEquip* strongest = nullptr;
    // The first of several equally strong holders wins, because only a greater power replaces the
    // current one.
    for (const auto& unit : bronze.units)
        if (!strongest || unit->power > strongest->power) strongest = unit.get();
    // The texts are looked up by path below the tower's own node, so they show what the player
    // sees and not just the data received.
    auto text = [&](const char* path) { return bronze.GetNode()->Find(path)->GetComponent<UI::Text>()->text; };
    EXPECT_EQ(text("info/name"), strongest->name);
    EXPECT_EQ(text("info/power"), std::to_string(strongest->power));
    // An unknown holder is left out.
    EXPECT_EQ(goldTower->units[1]->charid, 14307);
}

}  // namespace

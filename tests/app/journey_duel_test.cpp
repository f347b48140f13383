// A duel through the real client against the real server over TCP, with the
// server's normal round periods: a fresh player queues for 1v1 from the
// arena, the round pairs it with a newbie bot, and it fights from the HUD
// until the bot falls. Then a whole duel: the bonus chosen in the duel
// lobby, two won rounds, the results with the ticket's cards, the rating
// change, the lobby and the ratings at the new place. Only taps, drags and
// frames; checked on the scene, the sent commands and the database.

#include "tests/app/arena_journey.h"

#include "client/widgets/small_behaviours.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/ui/widgets.h"
#include "tests/support/pvp_fight.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* Duel = "AppController/Canvas/Overlay/Rematch";
constexpr const char* Banner = "AppController/Canvas/Overlay/BattleFinishRound";
constexpr const char* Finish = "AppController/Canvas/Windows/BattleFinish";
constexpr const char* Effects = "AppController/Canvas/Overlay/RewardEffects";

class DuelJourney : public ArenaJourney {
protected:
    // A production server: a newcomer alone in the queue meets a newbie bot
    // (a development server sends it a fixed bot of the development set).
    DuelJourney() {
        server.SetFlag("IsProduction", true);
        // The first round's draw of the duel's effects from this seed: frost
        // damage for the bot's side, of no use to it.
        server.Set("BattleSeed", "6");
    }

    // The back end's bot characters, which the run script loads beside the
    // schema; loading them again changes nothing.
    static void LoadBots() {
        std::string why;
        auto sql = TestDb::GameServerDatabase(&why);
        ASSERT_TRUE(sql) << why;
        std::ifstream file(std::string(std::getenv("GAME_SOURCE_DIR")) + "/tools/webapi/seed.sql");
        std::stringstream text;
        text << file.rdbuf();
        ASSERT_TRUE(sql->ExecuteScript(text.str()).Ok);
    }
    // The bots and a player whose points went into strength and
    // constitution, so that a plain fight from the HUD wins.
    void SeedTheDuel() {
        LoadBots();
        if (HasFatalFailure()) return;
        auto sql = TestDb::GameServerDatabase();
        ASSERT_TRUE(sql);
        ASSERT_TRUE(sql->Execute("UPDATE character_character SET strength = 60, constitution = 60, "
                                 "power = 120 + intelligence WHERE name = ?",
                                 {Db::Value{name}})
                        .Ok);
    }

    // From the town: the arena, the 1v1 card, the queue until the round
    // pairs the player, and its duel lobby.
    void QueueForOneOnOne(UI::Driver::Commands& sent) {
        OpenTheArena();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(HoldTap(At(Arena, "GoToScrimmageButton")));
        EXPECT_EQ(sent.Fields("RegisterBattleCommand"), R"({"state":6})");
        ASSERT_TRUE(WaitUntil([&] { return sent.Contains("ToBattleCommand"); }, "the 1v1 queued", 20));
        EXPECT_EQ(sent.Fields("ToBattleCommand"), R"({"invert":false,"battleType":0,"bossID":-1})");
        ASSERT_TRUE(WaitFor(At(Arena, "Enlarger/Timer")));
        // The panel counts down to the round.
        const std::string first = Text(At(Arena, "Enlarger/Timer/Text"));
        EXPECT_TRUE(WaitUntil([&] { return Text(At(Arena, "Enlarger/Timer/Text")) != first; }, "the panel counting", 5))
            << first;
        // A round every 30 s.
        ASSERT_TRUE(WaitFor(Duel, 120)) << "the round paired the player";
    }

    // The battle starts once the duel lobby's countdown ends; the player
    // fights from the HUD until the round's banner shows.
    void FightTheRound(int round) {
        ASSERT_TRUE(PvpFight::PlayUntil([] { return Active(PvpFight::SkillBar); }, 90)) << State();
        const std::string ended = fmt::format("В {}-ом раунде", round);
        std::string seen;
        ASSERT_TRUE(PvpFight::FightUntil(
                        [&] {
                            return Active(Finish) || (Active(Banner) && (Text(At(Banner, "HeaderWin/Round")) == ended ||
                                                                         Text(At(Banner, "HeaderLose/Round")) == ended));
                        },
                        240, &seen))
            << seen << State();
    }

    // The first of the first row of sql (-1 without one).
    static std::int64_t Number(const std::string& sql, std::vector<Db::Value> values) {
        auto db = TestDb::GameServerDatabase();
        std::int64_t value = -1;
        if (db)
            db->Execute(sql, values, [&](const Db::Row& row) { value = std::stoll(Db::ToText(row.At(0))); });
        return value;
    }
    // The character's own value of a column of its row.
    std::int64_t Own(const std::string& column) const {
        return Number("SELECT " + column + " FROM character_character WHERE name = ?", {Db::Value{name}});
    }
    // The character's stored items and balances: amounts by prototype, gold
    // as 89 and crystals as 91.
    std::map<int, std::int64_t> Holdings(std::int64_t id) const {
        std::map<int, std::int64_t> held{{89, Own("gold")}, {91, Own("crystal")}};
        if (auto db = TestDb::GameServerDatabase())
            db->Execute("SELECT prototype_id, SUM(amount) FROM item_item WHERE character_id = ? GROUP BY prototype_id",
                        {Db::Value(id)}, [&](const Db::Row& row) {
                            held[std::stoi(Db::ToText(row.At(0)))] += std::stoll(Db::ToText(row.At(1)));
                        });
        return held;
    }
    // The name of the sprite an image shows ("" without one).
    static std::string SpriteAt(const std::string& path) {
        auto* node = UI::Driver::Find(path);
        auto* image = node ? node->GetComponent<UI::Image>() : nullptr;
        return image && image->sprite ? image->sprite->name : std::string();
    }
    // The amounts the results window's cards show (a single piece shows
    // none), "" for a card still closed.
    static std::vector<std::string> CardAmounts() {
        std::vector<std::string> amounts;
        if (auto* items = UI::Driver::Find(std::string(Finish) + "/Items"))
            for (std::size_t i = 0; i < items->ChildCount(); ++i)
                if (Scene::Node* card = items->Child(i); card->ActiveSelf()) {
                    Scene::Node* shown = card->Find("Image/Property");
                    Scene::Node* count = card->Find("Image/Property/Amount/CountText");
                    if (!shown || !shown->ActiveInHierarchy()) amounts.emplace_back();
                    else if (!count || !count->ActiveInHierarchy()) amounts.emplace_back("1");
                    else amounts.push_back(count->GetComponent<UI::Text>()->text);
                }
        return amounts;
    }
    static Scene::Color ColourAt(const std::string& path) {
        auto* node = UI::Driver::Find(path);
        auto* image = node ? node->GetComponent<UI::Image>() : nullptr;
        return image ? image->color : Scene::Color{};
    }
    static float Y(const std::string& path) {
        auto* node = UI::Driver::Find(path);
        return node ? node->Position().y : 0.0f;
    }

    // The cards of the reward effects window: label and level.
    static std::vector<std::pair<std::string, std::string>> Offered() {
        std::vector<std::pair<std::string, std::string>> cards;
        if (auto* container = UI::Driver::Find(std::string(Effects) + "/Container"))
            for (std::size_t i = 0; i < container->ChildCount(); ++i)
                if (auto* card = container->Child(i); card->ActiveInHierarchy()) {
                    auto text = [card](const char* path) {
                        auto* node = card->Find(path);
                        auto* shown = node ? node->GetComponent<UI::Text>() : nullptr;
                        return shown ? shown->text : std::string();
                    };
                    cards.emplace_back(text("Image/GreyLabel"), text("Image/GreyValue"));
                }
        return cards;
    }
};

}  // namespace

TEST_F(DuelJourney, AFreshPlayerQueuesForOneOnOneAndFightsTheNewbieBotTheRoundPairsIt) {
    ReachTheTown([this] { SeedTheDuel(); });
    if (HasFatalFailure()) return;
    UI::Driver::Commands sent;
    QueueForOneOnOne(sent);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Text(At(Duel, "Players/Card1/OneMessage/Name")).substr(0, 1), "#") << "a bot";
    FightTheRound(1);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(Active(At(Banner, "Win"))) << State();
    EXPECT_TRUE(sent.Contains("UseSkillCommand_Skill"));
}

TEST_F(DuelJourney, TwoWonRoundsEndInTheResultsTheRatingChangeAndTheRatingsAtTheNewPlace) {
    int wins = 0;
    ReachTheTown([&] {
        SeedTheDuel();
        if (HasFatalFailure()) return;
        auto sql = TestDb::GameServerDatabase();
        ASSERT_TRUE(sql);
        const Db::Value me{name};
        // One ticket, in place of a new character's three.
        ASSERT_TRUE(sql->Execute("DELETE FROM item_item WHERE prototype_id = 385 AND character_id = "
                                 "(SELECT id FROM character_character WHERE name = ?)",
                                 {me})
                        .Ok);
        ASSERT_TRUE(sql->Execute("INSERT INTO item_item (character_id, player_id, prototype_id, amount, slot, shank) "
                                 "SELECT id, player_id, 385, 1, -1, 0 FROM character_character WHERE name = ?",
                                 {me})
                        .Ok);
        // A wins count above the whole board: five entries hold it too and
        // stand before A, so one win puts A first, where the board pays a
        // reward. They belong to no character (ids below every real one),
        // so no server fighting beside this one posts wins over them.
        wins = static_cast<int>(
            Number("SELECT COALESCE(MAX(amount), 0) FROM webapi_rating WHERE rating = 'wins'", {}) + 1000);
        ASSERT_TRUE(sql->Execute("UPDATE character_character SET winsToday = ? WHERE name = ?",
                                 {Db::Value(std::int64_t{wins}), me})
                        .Ok);
        ASSERT_TRUE(sql->Execute("INSERT INTO webapi_rating (character_id, rating, amount) SELECT id, 'wins', ? FROM "
                                 "character_character WHERE name = ? "
                                 "ON DUPLICATE KEY UPDATE amount = VALUES(amount)",
                                 {Db::Value(std::int64_t{wins}), me})
                        .Ok);
        for (int ahead = -14304; ahead <= -14300; ++ahead)
            ASSERT_TRUE(sql->Execute("INSERT INTO webapi_rating (character_id, rating, amount) VALUES (?, 'wins', ?) "
                                     "ON DUPLICATE KEY UPDATE amount = VALUES(amount)",
                                     {Db::Value(std::int64_t{ahead}), Db::Value(std::int64_t{wins})})
                            .Ok);
    });
    if (HasFatalFailure()) return;
    const std::int64_t before = Number("SELECT COUNT(*) + 1 FROM webapi_rating WHERE rating = 'wins' AND (amount > ? OR "
                                       "(amount = ? AND character_id < (SELECT id FROM character_character WHERE name = ?)))",
                                       {Db::Value(std::int64_t{wins}), Db::Value(std::int64_t{wins}), Db::Value{name}});
    EXPECT_EQ(before, 6);
    const std::int64_t me = Own("id");
    const std::int64_t experience = Own("experience");
    const auto held = Holdings(me);
    UI::Driver::Commands sent;
    QueueForOneOnOne(sent);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Text(At(Duel, "Round")), "Первый раунд");
    EXPECT_EQ(Text(At(Duel, "Players/Card0/OneMessage/Name")), name);
    EXPECT_TRUE(Active(At(Duel, "MyEffects/Effect0/plus")));
    EXPECT_TRUE(Active(At(Duel, "TheirEffects/Effect0/plus")));
    const std::string countdown = Text(At(Duel, "Timer"));
    EXPECT_TRUE(PvpFight::PlayUntil([&] { return Text(At(Duel, "Timer")) != countdown; }, 3)) << countdown;

    ASSERT_TRUE(HoldTap(At(Duel, "MyEffects/Effect0")));
    ASSERT_TRUE(WaitFor(Effects, 5));
    EXPECT_EQ(Text(At(Effects, "Header")), "Текст «hard_battle_header_173»");
    const auto offer = Offered();
    ASSERT_EQ(offer.size(), 3u);
    for (const auto& [label, level] : offer) EXPECT_EQ(level, "1 уровень") << label;
    // The first card of the offer.
    const std::string chosen = offer[0].first;
    ASSERT_TRUE(HoldTap(At(Effects, "Container/RewardEffectElementPrefab")));
    const auto chose = nlohmann::json::parse(sent.Fields("PlayerChoseCommand"), nullptr, false);
    ASSERT_TRUE(chose.is_object()) << sent.Fields("PlayerChoseCommand");
    EXPECT_EQ(chose["isTour"], false);
    // The tapped card's effect: its text is that effect's, filled in.
    const int x = chose.value("state", 0);
    const auto* effect = App::Definitions()->MapLevelEffects.Get(x);
    ASSERT_NE(effect, nullptr) << x;
    EXPECT_EQ(chosen.rfind(effect->Description.substr(0, effect->Description.find("{value}")), 0), 0u)
        << chosen << " for " << x;
    EXPECT_FALSE(Active(Effects));
    EXPECT_TRUE(Active(At(Duel, "MyEffects/Effect0/sel")));
    EXPECT_EQ(UI::Driver::Find(At(Duel, "MyEffects/Effect0"))->GetComponent<EffectChose>()->id, x);
    ASSERT_TRUE(HoldTap(At(Duel, "Players/Card0/Ready")));
    EXPECT_EQ(sent.Fields("PlayerReadyCommand"), R"({"state":1})");

    FightTheRound(1);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(Active(At(Banner, "Win"))) << State();
    EXPECT_TRUE(WaitGone(Banner, 10, Until::ClientTimer)) << "the banner closes after 2 s";
    ASSERT_TRUE(PvpFight::PlayUntil([] { return Active(Duel); }, 60)) << State();
    ASSERT_TRUE(WaitText(At(Duel, "Round"), "Второй раунд", 10));
    EXPECT_TRUE(Active(At(Duel, "MyEffects/Effect0/sel"))) << "the round-1 bonus stays";
    // Round 1 marked won for A's side; round 2 still open on both.
    const Scene::Color won{0.2f, 0.8f, 0.2f, 1.0f};
    const Scene::Color open{0.5f, 0.5f, 0.5f, 1.0f};
    EXPECT_EQ(ColourAt(At(Duel, "Win1/Mark0")), won);
    EXPECT_EQ(ColourAt(At(Duel, "Win2/Mark0")), open);
    EXPECT_EQ(ColourAt(At(Duel, "Win1/Mark1")), open);
    EXPECT_EQ(ColourAt(At(Duel, "Win2/Mark1")), open);

    ASSERT_TRUE(HoldTap(At(Duel, "MyEffects/Effect1")));
    ASSERT_TRUE(WaitFor(Effects, 5));
    for (const auto& [label, level] : Offered()) EXPECT_NE(label, chosen) << "offered again";
    ASSERT_TRUE(HoldTap(At(Effects, "Container/RewardEffectElementPrefab")));

    FightTheRound(2);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(PvpFight::PlayUntil([] { return Active(Finish); }, 60)) << State();

    // The results: the win header and wings, the level's digit, the cards.
    EXPECT_EQ(Text(At(Finish, "HeaderWin/Text")), "Текст «hard_battle_finish_text_58»");
    const auto shows = [](const char* path, const char* part) {
        return UI::Driver::Dump(UI::Driver::Find(path), false).find(part) != std::string::npos;
    };
    EXPECT_TRUE(shows(Finish, "skin=win"));
    EXPECT_TRUE(shows(Finish, "Icons/Numbers/cyan_5")) << "level 5";
    UI::Driver::Logs logs;
    // The stand-in holds the new wins rating before the end animation runs
    // on, so the rating change reads it.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return Number("SELECT amount FROM webapi_rating WHERE rating = 'wins' AND character_id = ?",
                          {Db::Value(me)}) == wins + 1;
        },
        "the new wins rating", 30));

    // The rating change: five places up, to the first. A's card climbs from
    // the bottom to the top while the neighbours scroll down and the lowest
    // wraps round to the top; then the window shakes.
    constexpr const char* Change = "AppController/Canvas/System/StatsAnim";
    ASSERT_TRUE(WaitFor(Change, 30));
    const float top = Y(At(Change, "high"));
    const float start = Y(At(Change, "whiteChar"));
    const float home = Y(Change);
    // The neighbour card at the top.
    const auto highest = [&] {
        int card = 0;
        for (int i = 1; i < 6; ++i)
            if (Y(At(Change, fmt::format("places/Place{}", i))) > Y(At(Change, fmt::format("places/Place{}", card))))
                card = i;
        return card;
    };
    const int first = highest();
    bool wrapped = false, shook = false;
    for (int frame = 0; frame < 75; ++frame) {
        UI::Driver::RunFrames(1, 1.0f / 30.0f);
        wrapped = wrapped || highest() != first;
        shook = shook || Y(Change) != home;
    }
    EXPECT_LT(start, top) << "the climb starts below the top";
    EXPECT_EQ(Y(At(Change, "whiteChar")), top);
    EXPECT_TRUE(wrapped) << "the neighbours cycle";
    EXPECT_TRUE(shook);
    EXPECT_EQ(sent.Fields("AskRatingsCommand"), fmt::format(R"({{"charID":{},"rato":0,"real":true}})", me));
    EXPECT_TRUE(logs.Contains("Рейтинги получены")) << "the boards came from the stand-in";
    EXPECT_EQ(Text(At(Change, "whiteChar/Delta")), "5");
    EXPECT_EQ(Text(At(Change, "whiteChar/Place")), std::to_string(before - 5));
    EXPECT_EQ(Text(At(Change, "whiteChar/Name")), name);
    // The first place's reward: the whole first tier.
    EXPECT_EQ(Text(At(Change, "Reward/rewardText")), "1");
    // A tap below the window's frame closes it.
    ASSERT_TRUE(UI::Driver::Tap(At(Change, "places/Place0")));
    EXPECT_TRUE(WaitGone(Change, 10));

    // The experience counter ends at what the battle gave.
    ASSERT_TRUE(WaitUntil([&] { return Own("experience") > experience; }, "the new experience", 30));
    const std::int64_t gained = Own("experience") - experience;
    EXPECT_TRUE(PvpFight::PlayUntil(
        [&] { return Text(At(Finish, "ExpBadge/ExpText")) == std::to_string(gained); }, 15))
        << Text(At(Finish, "ExpBadge/ExpText")) << " of " << gained;
    // One ticket: the two locked cards open at once.
    ASSERT_TRUE(PvpFight::PlayUntil([&] { return sent.Contains("OpenChestCommand"); }, 15)) << State();
    EXPECT_EQ(sent.Fields("ArenaCardCommand"), R"({"prototype":0,"option":-1})");
    EXPECT_EQ(sent.Fields("OpenChestCommand"), R"({"index":0,"justOpen":5,"place":0})");
    // The chest's rewards fill them from the last card back, as many as it holds.
    ASSERT_TRUE(WaitUntil(
        [] {
            const auto amounts = CardAmounts();
            return amounts.size() == 3 && !amounts[2].empty();
        },
        "the chest's cards", 30));
    const auto cards = CardAmounts();
    std::int64_t chest = 0;
    for (std::size_t i = 1; i < cards.size(); ++i) chest += cards[i].empty() ? 0 : std::stoll(cards[i]);
    // The stored rows: one ticket fewer, the battle's blood crystals on the
    // first card, and the chest's rewards.
    ASSERT_TRUE(WaitUntil([&] { return Holdings(me)[385] == held.at(385) - 1; }, "the ticket spent", 30));
    auto now = Holdings(me);
    const std::int64_t crystals = now[38] - (held.count(38) ? held.at(38) : 0);
    EXPECT_EQ(std::to_string(crystals), cards[0]) << "the blood-crystal card";
    std::int64_t added = -crystals;
    for (const auto& [prototype, amount] : now)
        if (prototype != 385) added += amount - (held.count(prototype) ? held.at(prototype) : 0);
    EXPECT_EQ(added, chest) << "the chest's rewards stored";

    // The lobby button.
    ASSERT_TRUE(HoldTap(At(Finish, "ToLobbyButton")));
    EXPECT_TRUE(sent.Contains("FetchPartyCommand"));
    ASSERT_TRUE(WaitFor("Lobby/LayerFront/Blacksmith"));
    OpenTheArena();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(HoldTap(At(Arena, "RatingsButton")));
    constexpr const char* Ratings = "AppController/Canvas/Windows/Ratings";
    ASSERT_TRUE(WaitFor(Ratings, 30));
    PvpFight::PlayUntil([] { return false; }, 3);
    // A's row at the first place with the rise, and the place's reward.
    const std::string row = At(Ratings, "Daily/Rows/DailyParent/MyPrefab/Image");
    EXPECT_EQ(Text(row + "/Name/Name"), name);
    EXPECT_TRUE(Active(row + "/Place1"));
    EXPECT_FALSE(Active(row + "/Place"));
    EXPECT_TRUE(Active(row + "/Name/Diff/Green"));
    EXPECT_EQ(Text(At(Ratings, "Daily/Coins/DailyCoinsText")), "1");
    EXPECT_EQ(SpriteAt(At(Ratings, "Daily/Coins/Icon")), "Icons/Currencies/Rune");
    EXPECT_FALSE(Active(At(Ratings, "Daily/DailyDescrText"))) << "no better tier to climb to";
}

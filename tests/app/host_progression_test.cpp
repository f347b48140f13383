// Statistics, achievements, promotions, power and the boards end to end:
// the game's own graphs in host mode, the sample game data, the stand-in
// web back end and the database.

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/lobby_widgets.h"
#include "client/shell/one_char_select.h"
#include "client/windows/stats_anim_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/messages/characters.h"
#include "core/players.h"
#include "economy/messages/achievements.h"
#include "economy/messages/forge.h"
#include "economy/messages/items.h"
#include "economy/messages/promo.h"
#include "economy/messages/ratings.h"
#include "economy/messages/statistics.h"
#include "economy/statistics.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/models/responce.h"
#include "persistence/requests.h"
#include "pve/pve.h"
#include "tests/support/client_shell.h"
#include "tests/support/signed_in_host.h"

#include <fmt/format.h>
#include "platform/ui/widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

// The fixture signs a guest in on a host, and each test begins with Enter, which gives a new
// knight known items and balances. The tests then send the client's own commands and compare what
// the lobby shows with what the database holds. Commands are answered later, so RunUntil waits for
// the expected change, and a Quiet after it gives an unwanted second effect time to show before
// the exact values are checked.
class HostProgressionTest : public SignedInHostFixture {
protected:
    void SetUp() override {
        StartSignedIn("host-progression", "Guest_progression");
    }
    // A knight created, given these stored items {prototype, amount, slot}
    // and balances, and selected again.
    std::shared_ptr<Entites::Character> Enter(const std::string& name, const std::vector<std::array<int, 3>>& items,
                                              int gold, int crystals) {
        if (!CreateKnight(name)) return nullptr;
        auto hero = ServerCharacter(name);
        const auto key = std::int64_t{hero->ID};
        // The items that come with a new knight are removed first. Otherwise the wait below, which
        // needs exactly as many lobby items as were asked for, could not be met. An empty list is
        // allowed and leaves the bag empty.
        Exec("DELETE FROM item_item WHERE character_id = ?", {key});
        for (const auto& [prototype, amount, slot] : items)
            Exec("INSERT INTO item_item (character_id, player_id, prototype_id, amount, slot, shank) "
                 "VALUES (?, 1, ?, ?, ?, 0)",
                 {key, std::int64_t{prototype}, std::int64_t{amount}, std::int64_t{slot}});
        hero->Gold.SetValue(gold);
        hero->Crystal.SetValue(crystals);
        // The text is emptied so that its return marks the new selection. A total left over from
        // an earlier one would end the wait at once, before the new items had arrived.
        TotalText()->text.clear();
        SelectCharCommand select;
        select.charName = name;
        App::Client()->Send(select);
        if (!RunUntil([&] { return lobby->Properties.size() == items.size() && !TotalText()->text.empty(); }))
            return nullptr;
        Quiet(100);
        // The character is looked up again, so callers hold the object the server uses after the
        // selection and not the one fetched before it. One test relies on this when it compares
        // the pointer with an account's current character.
        return ServerCharacter(name);
    }
    // The window's total of achievements, which the server sends at selection.
    static UI::Text* TotalText() {
        return App::GUI()->AchievementsWindow->ViewNode()->Find("TotalAchievements")->GetComponent<UI::Text>();
    }
    // Item commands name an item by its index in the lobby, so the prototype has to be translated.
    // The first match wins. The result is 0 when the lobby has no such item, so this is used only
    // after Enter has waited for the items.
    int IndexOf(int prototype) {
        for (const auto& p : lobby->Properties)
            if (p.Prototype == prototype) return p.Index;
        return 0;
    }
    int Stored(int characterId, const std::string& key) {
        return static_cast<int>(Scalar(
            "SELECT value FROM statistic_characterstatistic WHERE character_id = ? AND statistic_id = ?",
            {std::int64_t{characterId}, key}));
    }
};

// One enchant drives the whole chain: it brings achievement 109 to its first level and also
// triggers the promotion. The starting 35 crystals are chosen so that the level's reward of 5
// makes exactly the 40 that the offer costs.
TEST_F(HostProgressionTest, AForgedLevelIsAnnouncedClaimedOnceAndItsOfferBoughtOnce) {
    auto hero = Enter("Sven", {{1902, 1, 0}}, 5000, 35);
    ASSERT_NE(hero, nullptr);
    // The level's pop-up card, once it is on screen.
    auto& popups = *App::GUI()->AchievementLevel;
    // Returns null while the view or its content does not exist yet, so it can be polled. A child
    // already queued for destruction still counts as a child of the content, so it is passed over.
    auto shownCard = [&]() -> Scene::Node* {
        Scene::Node* content = popups.View ? popups.View->content.Get() : nullptr;
        for (std::size_t i = 0; content && i < content->ChildCount(); ++i)
            if (!content->Child(i)->IsDestroyQueued()) return content->Child(i);
        return nullptr;
    };
    ShankItemCommand enchant;
    enchant.Index = IndexOf(1902);
    App::Client()->Send(enchant);
    ASSERT_TRUE(RunUntil([&] { return shownCard() != nullptr; }));
    Scene::Node* card = shownCard();
    EXPECT_EQ(card->Name(), "LevelCard");
    EXPECT_EQ(card->Find("lvl")->GetComponent<UI::Text>()->text, "1");
    Quiet(100);
    EXPECT_TRUE(popups.queue.empty()) << "one card for the level";
    // This is also false when the widget has no view or no red point. The check that it is true
    // before the claim gives the later check that it is false its meaning.
    auto redPoint = [] {
        auto* view = App::GUI()->AchievementsWidget->View.Get();
        return view && view->RedPoint && view->RedPoint->GetNode()->ActiveSelf();
    };
    EXPECT_TRUE(redPoint());
    // The peaceful tab (the second) shows the claimable reward.
    EXPECT_TRUE(App::GUI()->AchievementsWindow->ViewNode()->Find("Tabs/Peaceful/New")->ActiveSelf());

    // The first enchant meets the forge promotion's condition.
    ASSERT_TRUE(RunUntil([&] { return !lobby->Promos.empty(); }));
    // This is a copy, so it stays as it was when the lobby's list changes. ID names this
    // character's own offer and is what the purchase sends, while Promo names the definition
    // behind it.
    const auto offer = lobby->Promos.back();
    EXPECT_EQ(offer.Promo, 7);

    for (int i = 0; i < 2; ++i) {
        TakeRewardCommand claim;
        claim.AchievementID = 109;
        claim.type = AchievementType::peaceful;
        App::Client()->Send(claim);
    }
    // Both claims are already on their way here. The first one pays 35 + 5 = 40, and the pause
    // after the wait lets the second one be handled before the balance is checked again.
    ASSERT_TRUE(RunUntil([&] { return lobby->Crystal == 40; }));
    Quiet(100);
    EXPECT_EQ(lobby->Crystal, 40) << "level 2 is not reached";
    EXPECT_EQ(Scalar("SELECT lastLevelRewardTaken FROM character_characterachievements WHERE character_id = ? AND "
                     "achievement_id = 109",
                     {std::int64_t{hero->ID}}),
              1);
    EXPECT_EQ(Scalar("SELECT crystal FROM character_character WHERE id = ?", {std::int64_t{hero->ID}}), 40);
    EXPECT_FALSE(redPoint());

    // Exactly the cost: 0 crystals left, the gold and the potions stored, sold once.
    for (int i = 0; i < 2; ++i) {
        BuyPromoCommand buy;
        buy.CharacterPromoID = offer.ID;
        App::Client()->Send(buy);
    }
    ASSERT_TRUE(RunUntil([&] { return lobby->Promos.back().Sold; }));
    Quiet(150);
    EXPECT_EQ(lobby->Crystal, 0);
    EXPECT_EQ(Scalar("SELECT gold FROM character_character WHERE id = ?", {std::int64_t{hero->ID}}), lobby->Gold);
    // The amounts are summed and the rows are not counted, so the result does not depend on how
    // the potions are stacked. A second sale would show up here as more than 10.
    EXPECT_EQ(Scalar("SELECT COALESCE(SUM(amount), 0) FROM item_item WHERE character_id = ? AND prototype_id = 43",
                     {std::int64_t{hero->ID}}),
              10);
    EXPECT_EQ(Scalar("SELECT sold FROM webapi_promo WHERE id = ?", {std::int64_t{offer.ID}}), 1);
}

// The power is measured three times: bare, with the item worn, and bare again. The current value
// and the strength rating have to follow it down, while the stored maximum has to stay.
TEST_F(HostProgressionTest, PowerFollowsTheEquipmentAndTheBoardsAnswer) {
    auto hero = Enter("Bjorn", {{1102, 1, 0}}, 0, 0);
    ASSERT_NE(hero, nullptr);
    // The selection's own recalculation has run; the creation's default
    // equipment may have set a higher best.
    const int bare = Stored(hero->ID, "currentCombatPower");
    const int best = Stored(hero->ID, "maxCombatPower");
    EquipCommand equip;
    equip.PropertyIndex = IndexOf(1102);
    equip.Slot = 1;
    App::Client()->Send(equip);
    ASSERT_TRUE(RunUntil([&] { return Stored(hero->ID, "currentCombatPower") > bare; }))
        << bare << " " << best << " slot " << (lobby->Properties.empty() ? -1 : lobby->Properties[0].Slot) << " "
        << Stored(hero->ID, "currentCombatPower");
    Quiet(100);
    // The wait above ends at the first value greater than the bare one. The figure that all later
    // comparisons rest on is read only after the pause, when a further recalculation would have
    // been stored.
    const int worn = Stored(hero->ID, "currentCombatPower");
    // The maximum is the larger of the old best and the worn power. With a best of 300, a worn
    // power of 250 leaves it at 300, and a worn power of 350 raises it to 350.
    EXPECT_EQ(Stored(hero->ID, "maxCombatPower"), std::max(best, worn));
    // The client took the item part from the power event.
    EXPECT_EQ(lobby->Attribute(Definitions::AttributeCode::_strength), 5);
    EXPECT_EQ(Scalar("SELECT power FROM character_character WHERE id = ?", {std::int64_t{hero->ID}}), worn);
    EXPECT_EQ(Scalar("SELECT amount FROM webapi_rating WHERE character_id = ? AND rating = 'strength'",
                     {std::int64_t{hero->ID}}),
              worn);

    UnequipCommand off;
    off.Slot = 1;
    App::Client()->Send(off);
    ASSERT_TRUE(RunUntil([&] { return Stored(hero->ID, "currentCombatPower") < worn; }));
    Quiet(100);
    // Taking the item off has to give back exactly the first figure, so nothing of the item's
    // share may stay in the sum.
    EXPECT_EQ(Stored(hero->ID, "currentCombatPower"), bare);
    EXPECT_EQ(lobby->Attribute(Definitions::AttributeCode::_strength), 0);
    EXPECT_EQ(Stored(hero->ID, "maxCombatPower"), std::max(best, worn));
    EXPECT_LT(Scalar("SELECT amount FROM webapi_rating WHERE character_id = ? AND rating = 'strength'",
                     {std::int64_t{hero->ID}}),
              worn);

    auto& window = *App::GUI()->StatsAnimWindow;
    // No place known yet: any place is a climb, so the window shows the slice.
    window.lastPlace = 1000000;
    AskRatingsCommand ask;
    ask.charID = hero->ID;
    ask.rato = Managers::RatingType::Strength;
    ask.real = true;
    App::Client()->Send(ask);
    ASSERT_TRUE(RunUntil([&] { return window.IsShown(); }));
    auto* view = window.View.Get();
    ASSERT_NE(view, nullptr);
    // The player's card first among the neighbours, then the places below it.
    std::vector<int> places;
    // The view may hold more cards than it has neighbours to show, so inactive ones are skipped.
    // The places are read back from the cards' texts, and ascending order means the better place
    // comes first.
    for (auto& card : view->places)
        if (card->GetNode()->ActiveSelf()) places.push_back(std::atoi(card->place->text.c_str()));
    ASSERT_FALSE(places.empty());
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end()));
    EXPECT_EQ(view->whiteChar->place->text, std::to_string(places.front()));
    // The shown place replaces the 1000000 set above and becomes the mark that the next answer is
    // compared with.
    EXPECT_EQ(window.lastPlace, places.front());
    // The leader's card carries no place.
    EXPECT_FALSE(view->leaderChar->charName->text.empty());
}

TEST_F(HostProgressionTest, ARatingRewardIsPaidOnceEvenWhenTheClientsDeleteComesFirst) {
    auto hero = Enter("Olaf", {}, 0, 0);
    ASSERT_NE(hero, nullptr);
    Exec("INSERT INTO webapi_ratingreward (character_id, amount, prototype, source) VALUES (?, 50, 91, 'wins')",
         {std::int64_t{hero->ID}});
    // The highest id belongs to the row inserted just above. The last claim below adds 100 to it
    // and so names a reward that does not exist.
    const int reward = static_cast<int>(Scalar("SELECT MAX(id) FROM webapi_ratingreward"));
    Models::BaseRequest remove(reward);
    App::Request<std::string>("character/reward/delete", &remove, std::function<void(std::string)>([](std::string) {}));
    Quiet(60);
    // Three claims follow the client's delete: the real reward, the same one again, and an unknown
    // id. Only the first may pay, so the balance has to stop at 50.
    for (int id : {reward, reward, reward + 100}) {
        RatingRewardCommand claim;
        // Only the id is filled in. The 50 crystals that arrive therefore come from the stored
        // reward and not from anything the claim says.
        claim.item = std::make_shared<Windows::RewardItem>();
        claim.item->id = id;
        App::Client()->Send(claim);
    }
    ASSERT_TRUE(RunUntil([&] { return lobby->Crystal == 50; }));
    Quiet(150);
    EXPECT_EQ(lobby->Crystal, 50);
    EXPECT_EQ(Scalar("SELECT crystal FROM character_character WHERE id = ?", {std::int64_t{hero->ID}}), 50);
}

TEST_F(HostProgressionTest, OnlyAStepOfTheLastDialogueSetsAStatistic) {
    auto hero = Enter("Leif", {}, 0, 0);
    ASSERT_NE(hero, nullptr);
    auto* pve = App::Manager<Managers::PvE>();
    ASSERT_TRUE(RunUntil([&] { return !pve->holders.empty(); }));
    auto holder = pve->holders.back();
    // Each case gives the last dialogue, the value the client asks for, and the value expected in
    // the database afterwards. The accepted case comes last, because its stored 1 would spoil the
    // two cases that expect 0.
    struct Case {
        int dialogue;
        int value;
        int stored;
    };
    // Dialogue 1 sets "G3" to 1; dialogue 4 names "G3" only in its text.
    for (const auto& c : std::vector<Case>{{1, 2, 0}, {4, 1, 0}, {1, 1, 1}}) {
        // The dialogue is set directly on the server's holder, because it decides which steps are
        // accepted. Dialogue 1 with value 2 is refused, dialogue 4 with value 1 is refused, and
        // dialogue 1 with value 1 is stored.
        holder->lastDialog = c.dialogue;
        SetStatisticCommand set;
        set.stat = "G3";
        set.statValue = c.value;
        set.accSave = 999;
        App::Client()->Send(set);
        Quiet(100);
        EXPECT_EQ(Stored(hero->ID, "G3"), c.stored) << c.dialogue << " " << c.value;
    }
    // Dialogue 5 would set "G3" to 2, but without a quest holder nothing is asked.
    holder->lastDialog = 5;
    pve->holders.clear();
    SetStatisticCommand again;
    again.stat = "G3";
    again.statValue = 2;
    App::Client()->Send(again);
    Quiet(60);
    EXPECT_EQ(Stored(hero->ID, "G3"), 1);
}

TEST_F(HostProgressionTest, APeriodicOfferComesOnlyAtTheEighthTutorialStepAndWithoutAnActiveUnsoldOffer) {
    auto hero = Enter("Ragnar", {}, 0, 0);
    ASSERT_NE(hero, nullptr);
    const auto before = lobby->Promos.size();
    App::Client()->Send(AddPromoCommand());
    Quiet(100);
    EXPECT_EQ(lobby->Promos.size(), before) << "the tutorial is not that far";
    int accountId = 0;
    // The account is found through the character object that Enter returned. The id stays 0 if no
    // signed-in player has it selected, which the assertion below catches.
    for (const auto& player : App::Manager<Managers::Players>()->players)
        if (player->Account && player->Account->CurrentCharacter() == hero) accountId = player->Account->ID;
    ASSERT_GT(accountId, 0);
    // Statistic G1 is the tutorial step. It is set through the manager, so no tutorial has to be
    // played, and the same command that was refused above then brings an offer.
    App::Manager<Managers::Statistics>()->SetStatistic(accountId, hero->ID, "G1", 8);
    App::Client()->Send(AddPromoCommand());
    ASSERT_TRUE(RunUntil([&] { return lobby->Promos.size() == before + 1; }));
    const auto* offered = App::Definitions()->Promo.Find([&](const auto& p) { return p.ID == lobby->Promos.back().Promo; });
    ASSERT_NE(offered, nullptr);
    EXPECT_TRUE(offered->Repeatable);
    EXPECT_FALSE(lobby->Promos.back().Sold);
    App::Client()->Send(AddPromoCommand());
    Quiet(100);
    EXPECT_EQ(lobby->Promos.size(), before + 1) << "an active unsold offer";
}

}  // namespace

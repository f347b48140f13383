// The lobby's character card end to end: the game's own graphs in host
// mode, the stand-in web back end and the database, on a wall clock the
// test steps; the card is worked by taps and read from its scene.

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/achievement_level_widget_controller.h"
#include "client/widgets/character_widget_controller.h"
#include "client/windows/ratings_window_controller.h"
#include "core/app.h"
#include "core/client.h"
#include "core/entities/character.h"
#include "core/messages/characters.h"
#include "core/players.h"
#include "core/tools.h"
#include "economy/statistics.h"
#include "platform/loop/engine.h"
#include "platform/loop/wall_clock.h"
#include "platform/ui/driver.h"
#include "tests/support/signed_in_host.h"
#include "tests/support/web_calls.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

class HostCharacterCardTest : public SignedInHostFixture {
protected:
    void SetUp() override {
        StartSignedIn("host-card", "Guest_card");
        if (HasFatalFailure()) return;
        WallClock::SetFake(WallClock::UtcNow());
        card = App::GUI()->CharacterWidget.get();
        ASSERT_TRUE(card && card->View);
    }
    void TearDown() override {
        SignedInHostFixture::TearDown();
        WallClock::UseSystem();
    }

    // A knight created, set up by prepare on the server, and shown in the lobby.
    std::shared_ptr<Entites::Character> Create(const std::string& name,
                                               const std::function<void(Entites::Character&)>& prepare = {}) {
        if (!CreateKnight(name)) return nullptr;
        // The tutorial's first chapter played, so the lobby opens the town.
        auto who = ServerCharacter(name);
        auto* players = App::Manager<Managers::Players>();
        if (!who || !players) return nullptr;
        App::Manager<Managers::Statistics>()->SetStatistic(players->GetAccountByCharacter(who->ID), who->ID, "G1", 8);
        if (prepare) prepare(*who);
        Reselect(name);
        if (!RunUntil([] { return App::GUI()->contentLocked == 0; })) return nullptr;
        CanvasController::SetScreen("Lobby");
        if (!RunUntil([&] { return card->View->GetNode()->ActiveInHierarchy(); })) {
            ADD_FAILURE() << CanvasController::Screen << " " << CanvasController::ScreenTo;
            return nullptr;
        }
        Quiet(100);
        return ServerCharacter(name);
    }
    // Selected again, so the client gets the server's record anew.
    void Reselect(const std::string& name) {
        SelectCharCommand select;
        select.charName = name;
        App::Client()->Send(select);
        Quiet(100);
    }
    nlohmann::json Post(const std::string& path, const nlohmann::json& data) const {
        httplib::Client client("127.0.0.1", webapi->Port());
        auto r = client.Post("/" + path, httplib::Params{{"data", data.dump()}});
        return r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json{};
    }
    void SeedRating(const nlohmann::json& body) const {
        auto answer = Post("stand-in/rating/", body);
        ASSERT_EQ(answer["error"], "") << answer.dump();
    }
    // Engine seconds in frames of 0.1 s, pausing so the stand-in answers in between.
    static void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) {
            Frames(1, 0.1f);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }
    // The card is shown again by a visit to the character screen and back.
    void Revisit() {
        for (const char* screen : {"Character", "Lobby"}) {
            CanvasController::SetScreen(screen);
            ASSERT_TRUE(RunUntil([&] { return CanvasController::Screen == screen; }))
                << CanvasController::Screen << " " << CanvasController::ScreenTo;
            Quiet(60);
        }
        ASSERT_TRUE(RunUntil([&] { return card->View->GetNode()->ActiveInHierarchy(); }));
    }
    static bool Shown(const Scene::Node* node) { return node && node->ActiveSelf(); }
    template <class T>
    static bool Shown(const Scene::Ref<T>& ref) {
        return ref && ref->GetNode()->ActiveSelf();
    }
    static bool Shown(const Scene::Ref<Scene::Node>& ref) { return ref && ref->ActiveSelf(); }
    Scene::Node* Arrow(std::size_t i) const {
        auto* compare = card->View->RankCompare.Get();
        return compare && i < compare->ChildCount() ? compare->Child(i) : nullptr;
    }
    int ItemAmount(int prototype) const {
        int amount = 0;
        for (const auto& p : lobby->Properties)
            if (p.Prototype == prototype) amount += p.Amount;
        return amount;
    }

    Widgets::CharacterWidgetController* card = nullptr;
};

TEST_F(HostCharacterCardTest, ADueGiftIsTakenByATapAndTheNextOneCountsDown) {
    // Two potions (a reward row of the first gift tier) in 30 s.
    auto gwen = Create("Gwen", [](Entites::Character& who) {
        who.Gift = 103;
        who.NextGift = Tools::GetCurrentTimestamp() + 30;
    });
    ASSERT_NE(gwen, nullptr);
    // Under a minute left: minutes and seconds.
    ASSERT_TRUE(RunUntil([&] {
        const std::string& shown = card->View->Timer->text;
        return Shown(card->View->TimerContainer) && shown.size() == 5 && shown.rfind("00:", 0) == 0;
    })) << card->View->Timer->text;
    EXPECT_FALSE(Shown(card->View->Glow));
    UI::Driver::Commands sent;
    ASSERT_TRUE(UI::Driver::Tap(card->View->GiftButton->GetNode()));
    EXPECT_FALSE(sent.Contains("GetDailyGiftCommand")) << "not due yet";

    // Half a minute later on both clocks: due, with its glow.
    WallClock::Advance(31);
    Run(31);
    EXPECT_TRUE(Shown(card->View->Glow));
    EXPECT_FALSE(Shown(card->View->TimerContainer));
    const int before = ItemAmount(43);
    const int stores = webapi->Requests("item/update/");
    // The grant's store waits at the back end, so both taps come before the answer.
    ASSERT_NE(webapi->Control("hold?count=1&path=item/update/"), "");
    ASSERT_TRUE(UI::Driver::Tap(card->View->GiftButton->GetNode()));
    ASSERT_TRUE(RunUntil([&] { return webapi->Held() == 1; }));
    ASSERT_TRUE(UI::Driver::Tap(card->View->GiftButton->GetNode()));
    // The chat's unread poller asks on its own every 3 s in the lobby.
    auto claims = sent.Sent();
    std::erase(claims, "MessagesTimeCommand");
    EXPECT_EQ(claims, (std::vector<std::string>{"GetDailyGiftCommand", "GetDailyGiftCommand"}))
        << "after a claim the card holds no stamp, so a second tap asks again";
    Quiet(30);
    ASSERT_NE(webapi->Control("release"), "");
    ASSERT_TRUE(RunUntil([&] { return ItemAmount(43) == before + 2 && Shown(card->View->TimerContainer); }));
    Quiet(100);
    EXPECT_EQ(ItemAmount(43), before + 2) << "the second claim is ignored";
    EXPECT_EQ(webapi->Requests("item/update/"), stores + 1);
    EXPECT_EQ(Scalar("SELECT value FROM statistic_characterstatistic WHERE statistic_id = 'totalLobbyGifts' AND "
                     "character_id = ?",
                     {std::int64_t{gwen->ID}}),
              1);
    // The next gift's countdown, from the server's new stamp.
    EXPECT_NE(gwen->NextGift, 0);
    EXPECT_FALSE(Shown(card->View->Glow));
    const int left = gwen->NextGift - Tools::GetCurrentTimestamp();
    // The frames since the event have taken a moment off.
    const std::string shown = card->View->Timer->text;
    bool near = false;
    for (int taken = 0; taken <= 3; ++taken) near = near || shown == Widgets::CharacterWidgetView::GiftCountdown(left - taken);
    EXPECT_TRUE(near) << shown << " for " << left << " s";
}

TEST_F(HostCharacterCardTest, TheRatingStripFollowsTheBoardAndAsksAgainOnlyOnceTheDayIsOver) {
    auto rhea = Create("Rhea");
    ASSERT_NE(rhea, nullptr);
    SeedRating({{"seconds", {{"wins", 3600}, {"strength", 3600}, {"rank", 3600}}}});
    SeedRating({{"characterId", rhea->ID + 1001}, {"boards", {{"wins", {{"value", 30}, {"delta", 0}}}}}});
    SeedRating({{"characterId", rhea->ID + 1002}, {"boards", {{"wins", {{"value", 20}, {"delta", 0}}}}}});
    Exec("DELETE FROM webapi_rating WHERE character_id = ?", {std::int64_t{rhea->ID}});

    // Off the board: "-" and no arrow; every source reaches the ratings window as id -1.
    Revisit();
    ASSERT_TRUE(RunUntil([&] { return webapi->Requests("character/rewards/") >= 1; }));
    Quiet(60);
    EXPECT_EQ(card->View->RankAmount->text, "-");
    EXPECT_FALSE(Shown(Arrow(0)));
    EXPECT_FALSE(Shown(Arrow(1)));
    EXPECT_FALSE(Shown(card->View->RankGlow));
    for (const auto& handed : card->ForRatingsWindow(card->savedItems)) EXPECT_EQ(handed.id, -1) << handed.source;

    // Third, three places down, with a strength reward waiting.
    SeedRating({{"characterId", rhea->ID}, {"boards", {{"wins", {{"value", 10}, {"delta", -3}}}}}});
    auto reward = Post("stand-in/reward/", {{"character", rhea->ID}, {"amount", 5}, {"prototype", 89}, {"source", "strength"}});
    ASSERT_EQ(reward["error"], "") << reward.dump();
    const int asked = webapi->Requests("character/rewards/");
    Revisit();
    ASSERT_TRUE(RunUntil([&] { return webapi->Requests("character/rewards/") > asked; }));
    Quiet(60);
    EXPECT_EQ(card->View->RankAmount->text, "3");
    EXPECT_EQ(card->View->RankDelta->text, "3");
    EXPECT_TRUE(Shown(Arrow(0))) << "the worse arrow";
    EXPECT_FALSE(Shown(Arrow(1)));
    EXPECT_TRUE(Shown(card->View->RankGlow));
    const auto handed = card->ForRatingsWindow(card->savedItems);
    ASSERT_EQ(handed.size(), 3u);
    for (const auto& item : handed) EXPECT_EQ(item.id == -1, item.source != "strength") << item.source;

    // While the periods run nothing more is asked.
    const int ratings = webapi->Requests("ratings/get/");
    Run(8);
    EXPECT_EQ(webapi->Requests("ratings/get/"), ratings);
    // The day ends 2 s after the next answer, and the back end keeps saying
    // so: the card asks 5 s after that, then every 5 s.
    SeedRating({{"seconds", {{"wins", 2}}}});
    Revisit();
    ASSERT_TRUE(RunUntil([&] { return webapi->Requests("ratings/get/") == ratings + 1; }));
    SeedRating({{"seconds", {{"wins", 0}}}});
    auto secondsUntil = [&](int requests) {
        const double from = Engine::Instance().RealTime();
        for (int i = 0; i < 150 && webapi->Requests("ratings/get/") < requests; ++i) {
            FinishWebCalls(std::chrono::seconds(10));
            Run(0.1);
        }
        return Engine::Instance().RealTime() - from;
    };
    const double first = secondsUntil(ratings + 2);
    EXPECT_GT(first, 5.5);
    EXPECT_LT(first, 8.5);
    for (int n = 3; n <= 4; ++n) {
        const double again = secondsUntil(ratings + n);
        EXPECT_GT(again, 4.5) << n;
        EXPECT_LT(again, 6.0) << n;
    }
}

}  // namespace

TEST_F(HostCharacterCardTest, ARatingRewardIsTakenFromTheRatingsWindowAndPaidOnce) {
    // The claim, the refresh and the delete in the natural order, and with the
    // delete held until after a refresh: either way it pays once.
    for (bool deleteLate : {false, true}) {
        SCOPED_TRACE(deleteLate);
        auto hero = Create(deleteLate ? "Mira" : "Tess");
        ASSERT_NE(hero, nullptr);
        auto reward = Post("stand-in/reward/", {{"character", hero->ID}, {"amount", 50}, {"prototype", 91}, {"source", "wins"}});
        ASSERT_EQ(reward["error"], "") << reward.dump();
        const int asked = webapi->Requests("character/rewards/");
        Revisit();
        ASSERT_TRUE(RunUntil([&] { return webapi->Requests("character/rewards/") > asked; }));
        Quiet(60);
        const int crystals = lobby->Crystal;

        ASSERT_TRUE(UI::Driver::Tap(card->View->RankGiftButton->GetNode()));
        auto* ratings = App::GUI()->RatingsWindow.get();
        ASSERT_TRUE(RunUntil([&] { return ratings->IsShown(); }));
        Quiet(30);
        auto& daily = ratings->View->tables[0];
        ASSERT_TRUE(Shown(daily.take));
        EXPECT_EQ(daily.rewardAmnt->text, "50");
        EXPECT_EQ(daily.rewardImg->sprite->name, "Icons/Currencies/Crystal");

        const int deletes = webapi->Requests("character/reward/delete");
        if (deleteLate) {
            ASSERT_FALSE(webapi->Control("hold?count=1&path=character/reward/delete").empty());
        }
        UI::Driver::Logs logs;
        UI::Driver::Commands sent;
        ASSERT_TRUE(UI::Driver::Tap(daily.take->GetNode()));
        EXPECT_FALSE(Shown(daily.take));
        // The claim names the stored reward; the pop-up announces it.
        const auto claim = nlohmann::json::parse(sent.Fields("RatingRewardCommand"), nullptr, false);
        ASSERT_TRUE(claim.is_object()) << sent.Fields("RatingRewardCommand");
        EXPECT_EQ(claim["item"]["id"], Scalar("SELECT MAX(id) FROM webapi_ratingreward WHERE character_id = ?",
                                              {std::int64_t{hero->ID}}));
        EXPECT_EQ(claim["item"]["amount"], 50);
        EXPECT_EQ(claim["item"]["prototype"], 91);
        EXPECT_TRUE(RunUntil([&] {
            return UI::Driver::Dump(App::GUI()->AchievementLevel->ViewNode()).find("text=\"Получено\"") !=
                   std::string::npos;
        }));
        if (deleteLate) {
            // The card refreshes before the delete lands: the button stays away.
            Revisit();
            Quiet(60);
            EXPECT_FALSE(Shown(daily.take));
            webapi->Control("release");
        }
        ASSERT_TRUE(RunUntil([&] { return webapi->Requests("character/reward/delete") > deletes; }));
        ASSERT_TRUE(RunUntil([&] { return lobby->Crystal == crystals + 50; }));
        // The delete's answer asks for the boards again.
        EXPECT_TRUE(RunUntil([&] { return logs.Contains("Рейтинги получены"); }));
        Quiet(100);
        EXPECT_EQ(lobby->Crystal, crystals + 50);
        EXPECT_EQ(Scalar("SELECT crystal FROM character_character WHERE id = ?", {std::int64_t{hero->ID}}), crystals + 50);
        EXPECT_FALSE(Shown(daily.take));
        // A second tap finds nothing to claim.
        ratings->TakeReward("wins");
        Quiet(60);
        EXPECT_EQ(lobby->Crystal, crystals + 50);
        ratings->Close();
    }
}

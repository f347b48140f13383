// The leaderboards: warm-up, slices around a character, the neighbours'
// answer and rating rewards paid once by the server.

#include "economy/ratings.h"

#include "core/app.h"
#include "core/managers_container.h"
#include "core/tools.h"
#include "economy/messages/ratings.h"
#include "persistence/models/responce.h"
#include "persistence/requests.h"
#include "tests/support/progression_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Managers::RatingType;

Managers::Ratings::Board Places(int count) {
    Managers::Ratings::Board board;
    for (int place = 1; place <= count; ++place) {
        Managers::Score s;
        s.ID = 100 + place;
        s.Value = 1000 - place;
        board.Add(place, s);
    }
    return board;
}

// Keeps the board's own order, so a comparison checks the sorting as well as the contents.
std::vector<int> PlacesOf(const Managers::Ratings::Board& board) {
    std::vector<int> places;
    for (std::size_t i = 0; i < board.size(); ++i) places.push_back(board.At(i).first);
    return places;
}

TEST(Ratings, ASliceHoldsTheCharacterAndAtMostRangePlacesAfterIt) {
    Managers::Ratings ratings;
    ratings.TopStrength = Places(10);
    struct Case {
        int place;
        std::vector<int> slice;
    };
    // A range of 5 gives up to six places, as the character's own comes on top: place 4 yields 4
    // to 9. At place 8 the board of ten ends early and only 8, 9 and 10 are left.
    for (const auto& c : std::vector<Case>{{4, {4, 5, 6, 7, 8, 9}}, {8, {8, 9, 10}}, {1, {1, 2, 3, 4, 5, 6}}}) {
        auto slice = ratings.GetSliceByCharacter(100 + c.place, RatingType::Strength, 5);
        ASSERT_TRUE(slice) << c.place;
        EXPECT_EQ(PlacesOf(*slice), c.slice) << c.place;
    }
    EXPECT_FALSE(ratings.GetSliceByCharacter(999, RatingType::Strength, 5)) << "not on the board";
    // Only the strength board was filled, so a character found there is still unknown on the
    // others.
    EXPECT_FALSE(ratings.GetSliceByCharacter(104, RatingType::Wins, 5)) << "another board";
    EXPECT_EQ(ratings.GetLeader(RatingType::Strength)->ID, 101);
    EXPECT_FALSE(ratings.GetLeader(RatingType::Rank));
    EXPECT_EQ(ratings.GetScoreByCharacterId(107, RatingType::Strength)->first, 7);
}

TEST(Ratings, BoardNames) {
    EXPECT_EQ(Managers::Ratings::BoardName(RatingType::Wins), "wins");
    EXPECT_EQ(Managers::Ratings::BoardName(RatingType::Strength), "strength");
    EXPECT_EQ(Managers::Ratings::BoardName(RatingType::Rank), "rank");
    // A number outside the named types gives an empty name rather than an error; the last test
    // relies on this.
    EXPECT_EQ(Managers::Ratings::BoardName(static_cast<RatingType>(7)), "");
}

class RatingsTest : public ProgressionFixture {
protected:
    void Rate(int characterId, RatingType type, int value) { ratings->Set(characterId, type, value); }
    int AddReward(int characterId, int prototype, int amount) {
        Exec("INSERT INTO webapi_ratingreward (character_id, amount, prototype, source) VALUES (?, ?, ?, 'wins')",
             {std::int64_t{characterId}, std::int64_t{amount}, std::int64_t{prototype}});
        // The highest ID is that of the row just inserted, as long as nothing else adds rewards in
        // between.
        return static_cast<int>(Scalar("SELECT MAX(id) FROM webapi_ratingreward"));
    }
    void Claim(int rewardId) {
        RatingRewardCommand c;
        c.item = std::make_shared<Windows::RewardItem>();
        c.item->id = rewardId;
        c.item->prototype = 91;
        c.item->amount = 5000;  // what the client says is not read
        c.Execute(connection);
    }
    // Sends the delete straight to the back end as the client's window would, and ignores the
    // answer.
    void ClientDelete(int rewardId) {
        Models::BaseRequest request(rewardId);
        App::Request<std::string>("character/reward/delete", &request, std::function<void(std::string)>([](std::string) {}));
    }
};

TEST_F(RatingsTest, ReadyOnlyAfterTheWarmUpAnsweredAndAtOnceInTheEditor) {
    for (bool editor : {false, true}) {
        SCOPED_TRACE(editor);
        Tools::Platform().editor = editor;
        // The manager is replaced after the editor flag is set, so each round starts with one that
        // has not warmed up yet.
        ManagersContainer::UnregisterManager(Managers::Ratings::StaticClass());
        ManagersContainer::RegisterManager(std::make_unique<Managers::Ratings>());
        auto* fresh = App::Manager<Managers::Ratings>();
        // Asked before any frame has run: outside the editor the warm-up is still unanswered,
        // while in the editor the manager is ready at once.
        EXPECT_EQ(fresh->Ready(), editor);
        Settle();
        EXPECT_TRUE(fresh->Ready());
    }
    // The flag belongs to the shared platform state, not to the manager, so it has to be put back.
    Tools::Platform().editor = false;
}

TEST_F(RatingsTest, TheNeighboursComeSortedWithTheLeader) {
    auto hero = Enter("Hero");
    std::vector<std::shared_ptr<Entites::Character>> others;
    for (int i = 0; i < 3; ++i) others.push_back(AddCharacter(fmt::format("Other{}", i), "Knight"));
    Rate(others[0]->ID, RatingType::Strength, 500);
    Rate(hero->ID, RatingType::Strength, 300);
    Rate(others[1]->ID, RatingType::Strength, 200);
    Rate(others[2]->ID, RatingType::Strength, 100);
    Settle();
    AskRatingsCommand ask;
    ask.charID = hero->ID;
    ask.rato = RatingType::Strength;
    ask.real = true;
    ask.Execute(connection);
    Settle();
    auto answers = Events<AskForRatingsEvent>();
    ASSERT_EQ(answers.size(), 1u);
    std::vector<int> places;
    for (const auto& e : answers[0]->equips) places.push_back(e->place);
    // Scores of 500, 300, 200 and 100 put the hero second. The list starts at the hero's own
    // place, and the leader travels in separate fields.
    EXPECT_EQ(places, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(answers[0]->equips.front()->power, 300);
    ASSERT_NE(answers[0]->leaderEquip, nullptr);
    EXPECT_EQ(answers[0]->leaderEquip->place, 1);
    EXPECT_EQ(answers[0]->leaderEquip->power, 500);
    ASSERT_NE(answers[0]->leaderChar, nullptr);
    EXPECT_EQ(answers[0]->leaderChar->ID, others[0]->ID);
    EXPECT_TRUE(answers[0]->real);

    peer->events.clear();
    // Neither question gets an event, not even an empty one, so the client receives no answer at
    // all.
    ask.charID = 987654;  // not on the board
    ask.Execute(connection);
    ask.charID = hero->ID;
    ask.rato = RatingType::Rank;  // a board without this character or a leader
    ask.Execute(connection);
    Settle();
    EXPECT_TRUE(Events<AskForRatingsEvent>().empty());
}

TEST_F(RatingsTest, ARatingRewardIsPaidOnceByTheServer) {
    auto hero = Enter("Hero");
    auto other = AddCharacter("Other", "Knight");
    const int reward = AddReward(hero->ID, 91, 50);
    // Belongs to another character; the hero's claim on it must pay nothing and leave the row in
    // place.
    const int others = AddReward(other->ID, 91, 50);
    ASSERT_GT(reward, 0);
    // The window's delete may reach the back end first: the reward stays pending.
    ClientDelete(reward);
    Settle();
    Claim(reward);
    Claim(reward);  // the same frame
    SettleAll();
    // After the reward is settled come a repeat, another character's reward and an ID that does
    // not exist; none of them may pay.
    Claim(reward);
    Claim(others);
    Claim(424242);
    SettleAll();
    // The 50 comes from the stored row, not from the 5000 in the command, and is paid in crystals.
    EXPECT_EQ(StoredBalances(hero->ID), "0 50");
    EXPECT_EQ(Events<RatingRewardEvent>().size(), 1u);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_ratingrewardtaken WHERE reward_id = ?", {std::int64_t{reward}}), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM webapi_ratingreward WHERE id = ?", {std::int64_t{reward}}), 0)
        << "the server deleted it once taken";
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM webapi_ratingreward WHERE id = ?", {std::int64_t{others}}), 1);
}

TEST_F(RatingsTest, ASetOfAnotherTypePostsAnEmptyBoardName) {
    auto hero = Enter("Hero");
    webapi->Control("reset");
    Rate(hero->ID, static_cast<RatingType>(7), 5);
    Settle();
    std::vector<std::string> boards;
    auto seen = nlohmann::json::parse(webapi->Control("requests"), nullptr, false);
    // Parsing is told not to throw, so bad text shows up here as a value that is not an object.
    ASSERT_TRUE(seen.is_object() && seen["data"].is_array());
    // The form's data field is itself JSON text and needs a second parse. The fallback word tells
    // an absent name from an empty one.
    for (const auto& r : seen["data"])
        if (r.value("path", "").find("ratings/set/") != std::string::npos && r["form"].contains("data"))
            boards.push_back(nlohmann::json::parse(r["form"]["data"].get<std::string>()).value("rating", "missing"));
    EXPECT_EQ(boards, std::vector<std::string>{""});
}

}  // namespace

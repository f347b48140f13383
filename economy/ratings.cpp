/*
 * Mirrors the back end's three leaderboards in memory and answers lookups from those copies. Warm
 * runs at start-up, marks the manager ready and calls Get, whose answer replaces all three boards
 * together. The lookups read whatever the last answer left, so a value posted through Set shows up
 * only after a later Get.
 */
#include "economy/ratings.h"

#include "core/app.h"
#include "core/tools.h"
#include "persistence/models/economy_answers.h"
#include "persistence/models/economy_requests.h"
#include "persistence/models/responce.h"
#include "persistence/requests.h"
#include "platform/log/log.h"

#include <string>

namespace Managers {

std::string Ratings::BoardName(RatingType type) {
    switch (type) {
        case RatingType::Wins: return "wins";
        case RatingType::Strength: return "strength";
        case RatingType::Rank: return "rank";
    }
    return {};
}

void Ratings::Warm() {
    // Inside the editor no back end prepares the boards.
    if (Tools::Platform().editor) {
        Warmed = true;
        Get(nullptr, 0);
        return;
    }
    // The reply looks the manager up again instead of capturing this, so an answer that arrives
    // when the manager is gone is dropped.
    App::Request<std::string>("ratings/warm/", std::function<void(std::string)>([](std::string) {
                                  auto* self = App::Manager<Ratings>();
                                  if (!self) return;
                                  // Set before the boards are read, so Ready may be true while
                                  // lookups still find them empty.
                                  self->Warmed = true;
                                  self->Get(nullptr, 0);
                              }));
}

void Ratings::Set(int characterId, RatingType type, int value) {
    RatingSetRequest request;
    request.characterId = characterId;
    request.rating = BoardName(type);
    request.amount = value;
    App::Request<std::string>("ratings/set/", &request,
                              std::function<void(std::string)>([](std::string answer) { Log::Info("{}", answer); }));
}

void Ratings::Get(std::function<void(const Answer&)> callback, int charID) {
    Models::BaseRequest request(charID);
    App::Request<Answer>("ratings/get/", &request,
                         std::function<void(Answer)>([callback = std::move(callback)](Answer answer) {
                             auto* self = App::Manager<Ratings>();
                             // Without the manager the caller's callback does not run either.
                             if (!self) return;
                             self->TopWins = answer.TopWins;
                             self->TopStrength = answer.TopStrength;
                             self->TopRank = answer.TopRank;
                             if (callback) callback(answer);
                         }));
}

const Ratings::Board& Ratings::BoardOf(RatingType type) const {
    switch (type) {
        case RatingType::Strength: return TopStrength;
        case RatingType::Rank: return TopRank;
        // Wins shares the fallback below, so a value outside the enum also yields a valid
        // reference.
        case RatingType::Wins: break;
    }
    return TopWins;
}

std::optional<Score> Ratings::GetLeader(RatingType type) const {
    // Looks for place 1 as a key, not for the first entry in order.
    const auto* leader = BoardOf(type).Find(1);
    if (!leader) return std::nullopt;
    return *leader;
}

std::optional<std::pair<int, Score>> Ratings::GetScoreByCharacterId(int id, RatingType type) const {
    const auto& board = BoardOf(type);
    for (std::size_t i = 0; i < board.size(); ++i)
        if (board.At(i).second.ID == id) return board.At(i);
    return std::nullopt;
}

std::optional<Ratings::Board> Ratings::GetSliceByCharacter(int id, RatingType type, int range) const {
    const auto& board = BoardOf(type);
    Board slice;
    std::optional<int> own;
    for (std::size_t i = 0; i < board.size(); ++i) {
        const auto& [place, score] = board.At(i);
        if (!own) {
            if (score.ID != id) continue;
            own = place;
            slice.Add(place, score);
            continue;
        }
        // The character's own entry counts too: at place 5 with range 2, the slice takes 5, 6 and
        // 7, then stops at three. A range of 0 leaves just the own entry.
        if (slice.Count() >= range + 1) break;
        if (place > *own) slice.Add(place, score);
    }
    if (!own) return std::nullopt;
    return slice;
}

}  // namespace Managers

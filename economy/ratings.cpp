#include "economy/ratings.h"

#include "core/app.h"
#include "core/tools.h"
#include "persistence/models/economy_requests.h"
#include "persistence/requests.h"
#include "platform/log/log.h"

#include <string>

namespace Managers {

namespace {

std::string BoardName(RatingType type) {
    switch (type) {
        case RatingType::Wins: return "wins";
        case RatingType::Strength: return "strength";
        case RatingType::Rank: return "rank";
    }
    return {};
}

}  // namespace

void Ratings::Warm() {
    // Inside the editor no back end prepares the boards.
    if (Tools::Platform().editor) {
        Warmed = true;
        return;
    }
    App::Request<std::string>("ratings/warm/", std::function<void(std::string)>([](std::string) {
                                  if (auto* self = App::Manager<Ratings>()) self->Warmed = true;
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

}  // namespace Managers

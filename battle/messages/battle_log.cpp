/*
 * Puts the battle record into a request keyed by its UID and posts it, passing the callback along.
 */
#include "battle/messages/battle_log.h"

#include "core/app.h"
#include "persistence/requests.h"

namespace Models {

void BattleLog::Send(std::function<void(std::string)> answer) const {
    BattleSetRequest<BattleLog> request;
    request.ID = UID;
    request.Battle = *this;
    App::Request<std::string>("battle/set/", &request, std::move(answer));
}

}  // namespace Models

#pragma once
// Friend rows and conquered-town rows as read from storage.

#include "platform/reflect/reflect.h"

#include <cstdint>
#include <string>

namespace Models {

// A friend request or friendship: who asked (or the smaller ID) and whom.
class FriendRequest {
public:
    std::int32_t user1_id = 0;
    std::int32_t user2_id = 0;
    Sys::DateTime time;

    REFLECT(FriendRequest, "Models.FriendRequest", FIELD(user1_id), FIELD(user2_id), FIELD(time))
};

class ConqueredRequest {
public:
    std::string townName;
    std::int32_t user1_id = 0;
    std::int32_t user2_id = 0;
    std::int32_t user3_id = 0;
    Sys::DateTime time;
    Sys::DateTime lastAttempt;
    std::int32_t lastReward = 0;

    REFLECT(ConqueredRequest, "Models.ConqueredRequest", FIELD(townName), FIELD(user1_id), FIELD(user2_id),
            FIELD(user3_id), FIELD(time), FIELD(lastAttempt), FIELD(lastReward))
};

}  // namespace Models

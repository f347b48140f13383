/*
 * Carries a leaderboard request and its answer, and a reward claim and its confirmation. The real
 * flag travels with the request and comes back unchanged in the event, where it decides how much
 * of the answer the client uses.
 */
#pragma once
// The leaderboard neighbours and the rating rewards.

#include "economy/models/reward_item.h"
#include "core/messages/message.h"
#include "core/models/character.h"
#include "core/models/compact_equip.h"
#include "economy/ratings.h"

#include <cstdint>
#include <memory>
#include <vector>

class AskRatingsCommand : public ICommand {
public:
    std::int32_t charID = 0;
    Managers::RatingType rato = Managers::RatingType::Wins;
    bool real = false;

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(AskRatingsCommand, "AskRatingsCommand", FIELD(charID), FIELD(rato), FIELD(real))
};

class AskForRatingsEvent : public IEvent {
public:
    std::vector<std::shared_ptr<CompactEquip>> equips;
    // Can be null, as when the server has no database manager; the server fills leaderEquip even
    // when the leader has no equipment.
    std::shared_ptr<Models::Character> leaderChar;
    std::shared_ptr<CompactEquip> leaderEquip;
    bool real = false;

    void Execute() override;
    REFLECT(AskForRatingsEvent, "AskForRatingsEvent", FIELD(equips), FIELD(leaderChar), FIELD(leaderEquip),
            FIELD(real))
};

class RatingRewardCommand : public ICommand {
public:
    std::int32_t accID = 0;  // set by the server
    // Only its id is used; what is paid comes from the fetched list.
    std::shared_ptr<Windows::RewardItem> item;

    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(RatingRewardCommand, "RatingRewardCommand", FIELD(accID), FIELD(item))
};

class RatingRewardEvent : public IEvent {
public:
    void Execute() override {}
    REFLECT(RatingRewardEvent, "RatingRewardEvent")
};

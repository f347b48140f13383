/*
 * Plain records of the game data, each deriving from Definition and naming its members for
 * reflection in REFLECT_DERIVED. Records refer to one another by number and not by pointer, and
 * the validator checks that those numbers resolve. Small queries do the deciding: TierFor picks a
 * gift's tier, Holds passes a statistic to ConditionHolds, and RewardFor uses RewardIndex to turn
 * a rating place into a prize. Several classes declare an ID that hides the one inherited from
 * Definition, and references to VIP products, VIP properties and promotion items go by that ID.
 */
#pragma once
// Game data of the offers around the game: daily gifts, the VIP shop,
// promotions, rating rewards and the glory track.

#include "persistence/definitions/definition.h"

#include <string>
#include <vector>

namespace Definitions {

class GiftTierReward : public Definition {
public:
    int Item = 0;  // 91 crystals, 89 gold, otherwise an item prototype
    int ItemAmount = 0;
    int Gold = 0;
    int Crystal = 0;
    REFLECT_DERIVED(GiftTierReward, Definition, "Definitions.GiftTierReward", FIELD(Item), FIELD(ItemAmount),
                    FIELD(Gold), FIELD(Crystal))
};

class GiftTier : public Definition {
public:
    // Both ends belong to the range. With tiers 1..5 and 5..10, tier 5 fits both and TierFor
    // returns the one listed first.
    int StartTier = 0;
    int EndTier = 0;
    std::vector<GiftTierReward> Rewards;
    int Levels = 0;
    REFLECT_DERIVED(GiftTier, Definition, "Definitions.GiftTier", FIELD(StartTier), FIELD(EndTier), FIELD(Rewards),
                    FIELD(Levels))
};

class Gift : public Definition {
public:
    int StartLevel = 0;
    int EndLevel = 0;
    // TierFor returns a pointer into this vector, so the pointer is good only while the vector is
    // unchanged and the Gift exists.
    std::vector<GiftTier> Tiers;

    // The first tier whose range holds tier.
    const GiftTier* TierFor(int tier) const;

    REFLECT_DERIVED(Gift, Definition, "Definitions.Gift", FIELD(StartLevel), FIELD(EndLevel), FIELD(Tiers))
};

class VipCategory : public Definition {
public:
    std::int32_t ID = 0;  // its own
    std::string Name;
    int Position = 0;
    // IDs of VipProduct records, matched against the ID that class declares itself. Zero has no
    // special meaning in this list.
    std::vector<int> Products;
    std::vector<int> Properties;
    REFLECT_DERIVED(VipCategory, Definition, "Definitions.VipCategory", FIELD(ID), FIELD(Name), FIELD(Position),
                    FIELD(Products), FIELD(Properties))
};

class VipProperty : public Definition {
public:
    std::int32_t ID = 0;  // its own
    std::string Property;  // a statistic key
    std::string Condition;
    int Value = 0;
    int Prototype = 0;

    // With "gte" and Value 3, a statistic of 3 holds and 2 does not.
    bool Holds(int statistic) const { return ConditionHolds(Condition, statistic, Value); }

    REFLECT_DERIVED(VipProperty, Definition, "Definitions.VipProperty", FIELD(ID), FIELD(Property),
                    FIELD(Condition), FIELD(Value), FIELD(Prototype))
};

class VipProduct : public Definition {
public:
    std::int32_t ID = 0;  // its own
    std::string Name;
    std::string Description;
    std::string BonusDescription;
    std::string Image;
    int Position = 0;
    std::string Mark;
    int Item = 0;
    int Amount = 0;
    std::string Currency;
    int Cost = 0;
    bool IsFree = false;
    int IsFreeDelay = 0;

    // "popular" or "profit" whatever the letter case; empty for no badge.
    std::string Badge() const;

    REFLECT_DERIVED(VipProduct, Definition, "Definitions.VipProduct", FIELD(ID), FIELD(Name), FIELD(Description),
                    FIELD(BonusDescription), FIELD(Image), FIELD(Position), FIELD(Mark), FIELD(Item), FIELD(Amount),
                    FIELD(Currency), FIELD(Cost), FIELD(IsFree), FIELD(IsFreeDelay))
};

class PromoCondition : public Definition {
public:
    std::string Statistic;
    std::string Condition;
    int Value = 0;

    // Judges this condition alone; Promo has no method that combines the results of several.
    bool Holds(int statistic) const { return ConditionHolds(Condition, statistic, Value); }

    REFLECT_DERIVED(PromoCondition, Definition, "Definitions.PromoCondition", FIELD(Statistic), FIELD(Condition),
                    FIELD(Value))
};

class Promo : public Definition {
public:
    std::int32_t ID = 0;  // its own
    std::string Name;
    std::string Description;
    std::string Discount;
    std::string Icon;
    std::string Background;
    int Cost = 0;
    int AvailableTime = 0;  // hours
    bool Repeatable = false;
    // IDs of PromoItem records, not item prototypes. The prototype and the amount stand in the
    // PromoItem.
    std::vector<int> Items;
    std::vector<PromoCondition> Conditions;
    REFLECT_DERIVED(Promo, Definition, "Definitions.Promo", FIELD(ID), FIELD(Name), FIELD(Description),
                    FIELD(Discount), FIELD(Icon), FIELD(Background), FIELD(Cost), FIELD(AvailableTime),
                    FIELD(Repeatable), FIELD(Items), FIELD(Conditions))
};

class PromoItem : public Definition {
public:
    std::int32_t ID = 0;  // its own
    int Prototype = 0;
    int Amount = 0;
    REFLECT_DERIVED(PromoItem, Definition, "Definitions.PromoItem", FIELD(ID), FIELD(Prototype), FIELD(Amount))
};

class RatingRange : public Definition {
public:
    int MinPlace = 0;
    int MaxPlace = 0;
    // Inside this class the name hides the class RatingReward. RewardFor reads neither this field
    // nor Amount; it takes the prize from the First, Second and Third members of the enclosing
    // record.
    int RatingReward = 0;
    int Amount = 0;
    // Both ends count: 4..10 contains 4 and 10. A range with MinPlace above MaxPlace contains no
    // place.
    bool Contains(int place) const { return place >= MinPlace && place <= MaxPlace; }
    REFLECT_DERIVED(RatingRange, Definition, "Definitions.RatingRange", FIELD(MinPlace), FIELD(MaxPlace),
                    FIELD(RatingReward), FIELD(Amount))
};

class RatingReward : public Definition {
public:
    std::string Name;
    // The position decides the prize: index 0 earns the First pair, 1 the Second and 2 the Third.
    // The validator asks for at least three entries, and later ones are not looked at.
    std::vector<RatingRange> Ranges;
    // Item prototype IDs. The validator accepts 0 as no reward.
    int FirstReward = 0, SecondReward = 0, ThirdReward = 0;
    int FirstAmount = 0, SecondAmount = 0, ThirdAmount = 0;

    // 1, 2 or 3 for the reward a place earns (first matching of the first
    // three ranges); 0 for none.
    int RewardIndex(int place) const;
    // The prototype and amount of that reward; {0, 0} for none.
    std::pair<int, int> RewardFor(int place) const;

    REFLECT_DERIVED(RatingReward, Definition, "Definitions.RatingReward", FIELD(Name), FIELD(Ranges),
                    FIELD(FirstReward), FIELD(SecondReward), FIELD(ThirdReward), FIELD(FirstAmount),
                    FIELD(SecondAmount), FIELD(ThirdAmount))
};

class GloryLevels : public Definition {
public:
    std::int32_t ID = 0;  // its own
    float Level = 0;
    int Glory = 0;
    // The field list below uses this spelling too, so a rename touches both places.
    std::string Backgroud;
    std::string HeaderText;
    int Reward = 0;
    int RewardAmount = 0;
    bool IsBig = false;
    std::string OpenRewardText;
    std::vector<int> VisualItemRewards;
    std::vector<int> VisualBuildingRewards;
    std::vector<int> VisualSkillRewards;
    REFLECT_DERIVED(GloryLevels, Definition, "Definitions.GloryLevels", FIELD(ID), FIELD(Level), FIELD(Glory),
                    FIELD(Backgroud), FIELD(HeaderText), FIELD(Reward), FIELD(RewardAmount), FIELD(IsBig),
                    FIELD(OpenRewardText), FIELD(VisualItemRewards), FIELD(VisualBuildingRewards),
                    FIELD(VisualSkillRewards))
};

}  // namespace Definitions

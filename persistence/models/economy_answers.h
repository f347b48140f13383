#pragma once
// Answers of the shop, battle-pass and rating paths. Their element records
// (products, level flags, board entries) belong to the economy layer above
// this one, so they come in as types: ShopResponce<Models::ShopProduct>,
// BattlePassResponse<Models::Duo>, RatingGetResponse<Managers::Score>.

#include "platform/reflect/reflect.h"

#include <vector>

namespace Models {

template <class TProduct>
class ShopResponce {
public:
    int Owner = 0;
    std::vector<TProduct> Products;
    double ResetTime = 0;

    REFLECT(ShopResponce, "Models.ShopResponce", PROPERTY(Owner), PROPERTY(Products), PROPERTY(ResetTime))
};

template <class TProduct>
REFLECT_DEFINE_TEMPLATE(ShopResponce<TProduct>)

template <class TDuo>
class BattlePassResponse {
public:
    std::vector<TDuo> data;

    REFLECT(BattlePassResponse, "Models.BattlePassResponse", FIELD(data))
};

template <class TDuo>
REFLECT_DEFINE_TEMPLATE(BattlePassResponse<TDuo>)

}  // namespace Models

namespace Managers {

template <class TScore>
class RatingGetResponse {
public:
    Sys::Dictionary<int, TScore> TopWins;
    Sys::Dictionary<int, TScore> TopStrength;
    Sys::Dictionary<int, TScore> TopRank;
    int TopWinsTime = 0;
    int TopRankTime = 0;
    int TopStrengthTime = 0;

    REFLECT(RatingGetResponse, "Managers.RatingGetResponse", FIELD(TopWins), FIELD(TopStrength), FIELD(TopRank),
            FIELD(TopWinsTime), FIELD(TopRankTime), FIELD(TopStrengthTime))
};

template <class TScore>
REFLECT_DEFINE_TEMPLATE(RatingGetResponse<TScore>)

}  // namespace Managers

/*
 * Plain data records whose REFLECT lists name the members that travel as JSON, so renaming a
 * member changes the message. Numbers start at zero and strings empty, which keeps a half-filled
 * record well defined. A new class also needs its REFLECT_DEFINE line in
 * persistence/reflected.cpp.
 */
#pragma once
// Request and answer records of the promotion, battle-pass, robbery,
// currency and rating paths.

#include "platform/reflect/reflect.h"

#include <optional>
#include <string>

namespace Models {

class SetPromoRequest {
public:
    int ID = 0;
    int Promo = 0;
    double LeftTime = 0;

    // Needed because the constructor below suppresses the implicit default one.
    SetPromoRequest() = default;
    SetPromoRequest(int id, int promo, double leftTime) : ID(id), Promo(promo), LeftTime(leftTime) {}

    REFLECT(SetPromoRequest, "Models.SetPromoRequest", PROPERTY(ID), PROPERTY(Promo), PROPERTY(LeftTime))
};

class BattlePassRequest {
public:
    int Character_id = 0;

    REFLECT(BattlePassRequest, "Models.BattlePassRequest", PROPERTY(Character_id))
};

class BattlePassCheckRequest {
public:
    int Character_id = 0;
    int Level_id = 0;

    REFLECT(BattlePassCheckRequest, "Models.BattlePassCheckRequest", PROPERTY(Character_id), PROPERTY(Level_id))
};

class BattlePassCheckResponse {
public:
    // For a call made through Requests::Request, a non-empty "error" in the answer ends the call
    // before binding, so its callback running at all already means success. The reason goes to the
    // failure callback instead.
    std::string error;

    REFLECT(BattlePassCheckResponse, "Models.BattlePassCheckResponse", FIELD(error))
};

// Records nothing in the game uses.
class SetPromoResponse {
public:
    int ID = 0;
    REFLECT(SetPromoResponse, "Models.SetPromoResponse", PROPERTY(ID))
};

class RatingsUpdateRequest {
public:
    std::string Rating;
    REFLECT(RatingsUpdateRequest, "Models.RatingsUpdateRequest", PROPERTY(Rating))
};

class Prototype {
public:
    int Id = 0;
    REFLECT(Prototype, "Models.Prototype", PROPERTY(Id))
};

}  // namespace Models

namespace Managers {

class RobRequest {
public:
    int Whom = 0;
    std::string Currency;
    int Amount = 0;
    int PercentAmount = 0;

    REFLECT(RobRequest, "Managers.RobRequest", FIELD(Whom), FIELD(Currency), FIELD(Amount), FIELD(PercentAmount))
};

class MoneyRequest {
public:
    int id = 0;
    // Optional because a plain string, like RobRequest's Currency, can be empty but never null.
    std::optional<std::string> currency;  // left null by its caller

    REFLECT(MoneyRequest, "Managers.MoneyRequest", FIELD(id), FIELD(currency))
};

class RobResponse {
public:
    int data = 0;
    std::string error;

    REFLECT(RobResponse, "Managers.RobResponse", FIELD(data), FIELD(error))
};

class MoneyResponse {
public:
    int data = 0;
    std::string error;

    REFLECT(MoneyResponse, "Managers.MoneyResponse", FIELD(data), FIELD(error))
};

class RatingSetRequest {
public:
    int characterId = 0;
    std::string rating;
    int amount = 0;

    REFLECT(RatingSetRequest, "Managers.RatingSetRequest", FIELD(characterId), FIELD(rating), FIELD(amount))
};

}  // namespace Managers

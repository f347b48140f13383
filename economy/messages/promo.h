/*
 * Declares the commands a client sends about promotions and the events that bring an offer's state
 * back. The two events have the same fields and differ in whether the lobby adds or updates the
 * entry. The offer model is only forward declared, which is enough for constructors taking it by
 * reference.
 */
#pragma once
// The promotion offers' commands and events.

#include "core/messages/message.h"

#include <cstdint>

namespace Models {
class CharacterPromo;
}

class AddPromoCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(AddPromoCommand, "AddPromoCommand")
};

class BuyPromoCommand : public ICommand {
public:
    std::int32_t CharacterPromoID = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(BuyPromoCommand, "BuyPromoCommand", FIELD(CharacterPromoID))
};

class AddCharacterPromoEvent : public IEvent {
public:
    AddCharacterPromoEvent() = default;
    explicit AddCharacterPromoEvent(const Models::CharacterPromo& offer);

    std::int32_t ID = 0;
    std::int32_t Promo = 0;
    // A timestamp on the clock of Tools::GetCurrentTimestamp, since the purchase check compares
    // the two directly.
    std::int32_t LeftTime = 0;
    bool Sold = false;

    void Execute() override;
    REFLECT(AddCharacterPromoEvent, "AddCharacterPromoEvent", FIELD(ID), FIELD(Promo), FIELD(LeftTime), FIELD(Sold))
};

class UpdateCharatcerPromoEvent : public IEvent {
public:
    UpdateCharatcerPromoEvent() = default;
    explicit UpdateCharatcerPromoEvent(const Models::CharacterPromo& offer);

    std::int32_t ID = 0;
    std::int32_t Promo = 0;
    std::int32_t LeftTime = 0;
    bool Sold = false;

    void Execute() override;
    REFLECT(UpdateCharatcerPromoEvent, "UpdateCharatcerPromoEvent", FIELD(ID), FIELD(Promo), FIELD(LeftTime),
            FIELD(Sold))
};

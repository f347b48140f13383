#pragma once
// The inventory paths of the database gateway ("/characters/get_equip/",
// "/characters/get_equips/", "item/update/"). The gateway names them as its
// own nested records (Managers::Database::InventoryResponse and so on).

#include "economy/models/property.h"
#include "platform/reflect/reflect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Managers {

class CharactersInventoryRequest {
public:
    std::string data;  // character IDs in decimal, joined by ","

    REFLECT(CharactersInventoryRequest, "Managers.Database+CharactersInventoryRequest", FIELD(data))
};

// An item as "item/update/" takes it: the stored fields, the three values
// the enchant level and enhancements give, the one-time key of a new
// item's first insert, and for a stored row a relative amount change with
// its own one-time key (or the undo of that change), so that two writers of
// one stack never overwrite each other's amounts.
class ItemBody {
public:
    ItemBody() = default;
    explicit ItemBody(const Models::Property& item)
        : ID(item.ID),
          Index(item.Index),
          Slot(item.Slot),
          Prototype(item.Prototype),
          Amount(item.Amount),
          Bonuses(item.Bonuses),
          Shank(item.Shank),
          Account(item.Account),
          Character(item.Character),
          EnhancedStrength(item.EnhancedStrength),
          EnhancedIntelligence(item.EnhancedIntelligence),
          EnhancedConstitution(item.EnhancedConstitution),
          RequestIndex(item.RequestIndex),
          Strength(item.Strength()),
          Intelligence(item.Intelligence()),
          Constitution(item.Constitution()),
          StoreKey(item.ID > 0 ? std::string() : item.StoreKey) {}

    std::int32_t ID = 0, Index = 0, Slot = 0, Prototype = 0, Amount = 0;
    std::vector<std::int32_t> Bonuses;
    std::int32_t Shank = 0, Account = 0;
    std::optional<std::int32_t> Character;
    std::int32_t EnhancedStrength = 0, EnhancedIntelligence = 0, EnhancedConstitution = 0, RequestIndex = 0;
    std::int32_t Strength = 0, Intelligence = 0, Constitution = 0;
    std::string StoreKey;
    std::int32_t AmountChange = 0;
    std::string ChangeKey;
    bool UndoChange = false;

    REFLECT(ItemBody, "Managers.Database+ItemBody", FIELD(ID), FIELD(Index), FIELD(Slot), FIELD(Prototype),
            FIELD(Amount), FIELD(Bonuses), FIELD(Shank), FIELD(Account), FIELD(Character), FIELD(EnhancedStrength),
            FIELD(EnhancedIntelligence), FIELD(EnhancedConstitution), FIELD(RequestIndex), FIELD(Strength),
            FIELD(Intelligence), FIELD(Constitution), FIELD(StoreKey), FIELD(AmountChange),
            FIELD(ChangeKey), FIELD(UndoChange))
};

class UpdateItemRequest {
public:
    ItemBody Item;

    REFLECT(UpdateItemRequest, "Managers.Database+UpdateItemRequest", FIELD(Item))
};

class InventoryResponse {
public:
    std::vector<Models::Property> Data;

    REFLECT(InventoryResponse, "Managers.Database+InventoryResponse", FIELD(Data))
};

class CharactersInventoryResponse {
public:
    Sys::Dictionary<int, std::vector<Models::Property>> Data;

    REFLECT(CharactersInventoryResponse, "Managers.Database+CharactersInventoryResponse", FIELD(Data))
};

class UpdateItemResponse {
public:
    Models::Property Data;

    REFLECT(UpdateItemResponse, "Managers.Database+UpdateItemResponse", FIELD(Data))
};

}  // namespace Managers

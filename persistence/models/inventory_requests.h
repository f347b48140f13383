#pragma once
// The inventory paths of the database gateway ("/characters/get_equip/",
// "/characters/get_equips/", "item/update/"). The gateway names them as its
// own nested records (Managers::Database::InventoryResponse and so on).

#include "economy/models/property.h"
#include "platform/reflect/reflect.h"

#include <string>
#include <vector>

namespace Managers {

class CharactersInventoryRequest {
public:
    std::string data;  // character IDs in decimal, joined by ","

    REFLECT(CharactersInventoryRequest, "Managers.Database+CharactersInventoryRequest", FIELD(data))
};

class UpdateItemRequest {
public:
    Models::Property Item;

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

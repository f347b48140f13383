#pragma once
// The live account of a player entry: its characters and the current one.

#include "core/entities/character.h"
#include "core/models/account.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Entites {

class Account {
public:
    explicit Account(std::shared_ptr<Models::Account> record);

    std::int32_t ID = 0;
    std::int32_t Autoincrement = 0;
    bool IsStuff = false;
    std::string Name;
    std::vector<std::shared_ptr<Character>> Characters;
    // The stored current character, read and written without the rules below.
    std::shared_ptr<Character> _CurrentCharacter;
    std::shared_ptr<Models::Account> model;

    // Falls back to the character with the latest login when none is set
    // (and keeps that choice), so every reader gets one when there is any.
    std::shared_ptr<Character> CurrentCharacter();
    void SetCurrentCharacter(std::shared_ptr<Character> character);

    std::shared_ptr<Models::Account> GetModel();

    // The object's text form in log lines.
    std::string ToString() const { return "Entites.Account"; }
};

}  // namespace Entites

#include "core/entities/account.h"

#include "platform/log/log.h"

namespace Entites {

Account::Account(std::shared_ptr<Models::Account> record)
    : model(record ? std::move(record) : std::make_shared<Models::Account>()) {
    ID = model->ID;
    IsStuff = model->IsStuff;
    Name = model->Name;
    // A character still live in another session or operation is taken
    // over: its balances and holds are newer than the stored record.
    for (const auto& character : model->Characters) {
        if (character) Characters.push_back(Character::TakeOver(character));
    }
}

std::shared_ptr<Character> Account::CurrentCharacter() {
    if (_CurrentCharacter) return _CurrentCharacter;
    Log::Info("CODDING ERROR: try to get null character");
    std::shared_ptr<Character> best;
    for (const auto& character : Characters) {
        // Strictly later only, so the first one in list order wins ties.
        if (!best || character->LastLogin.Ticks > best->LastLogin.Ticks) best = character;
    }
    _CurrentCharacter = best;
    return _CurrentCharacter;
}

void Account::SetCurrentCharacter(std::shared_ptr<Character> character) {
    if (!character) Log::Info("CODDING ERROR: null character");
    _CurrentCharacter = std::move(character);
}

std::shared_ptr<Models::Account> Account::GetModel() {
    model->ID = ID;
    model->IsStuff = IsStuff;
    model->Name = Name;
    std::vector<std::shared_ptr<Models::Character>> records;
    records.reserve(Characters.size());
    for (const auto& character : Characters) records.push_back(character->GetModel());
    model->Characters = std::move(records);
    return model;
}

}  // namespace Entites

#pragma once
// Listing, creating, deleting and selecting characters, and the currency
// event the lobby keeps its balances from.

#include "core/messages/message.h"
#include "core/models/character.h"
#include "core/messages/sign_in.h"
#include "core/models/compact_equip.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Entites {
class Account;
class Character;
}  // namespace Entites

class AskForCharactersCommand : public ICommand {
public:
    std::int32_t itemID = 0;  // not read
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(AskForCharactersCommand, "AskForCharactersCommand", FIELD(itemID))
};

class AskForCharactersEvent : public IEvent {
public:
    std::vector<std::shared_ptr<CompactEquip>> equips;
    void Execute() override;
    REFLECT(AskForCharactersEvent, "AskForCharactersEvent", FIELD(equips))
};

class AddCharCommand : public ICommand {
public:
    std::shared_ptr<Models::Character> chr;
    std::int32_t accId = 0;  // the server puts the sender's account here

    void Execute(const Net::ConnectionPtr& sender) override;
    void ReceiveChar(int id);
    void RatingUpdateHandler(const std::string&) {}
    bool Valid(const std::string&) { return true; }

    REFLECT(AddCharCommand, "AddCharCommand", FIELD(chr), FIELD(accId))
};

class AddCharEvent : public IEvent {
public:
    std::int32_t num = 0;
    std::int32_t CharacterId = 0;
    std::optional<std::string> AccountName;
    std::optional<std::string> CharacterName;
    std::int32_t CharacterClassId = 0;
    std::int32_t CharacterGender = 0;
    std::int32_t CharacterLevel = 0;
    std::int32_t CharacterPower = 0;
    bool AccountIsStuff = false;
    std::int32_t CharacterStrengthCoefficient = 0;
    Sys::DateTime creation;
    std::int32_t tutor = 0;
    std::shared_ptr<Models::Character> charo;
    std::shared_ptr<CompactEquip> equipo;

    void Execute() override;
    REFLECT(AddCharEvent, "AddCharEvent", FIELD(num), FIELD(CharacterId), FIELD(AccountName), FIELD(CharacterName),
            FIELD(CharacterClassId), FIELD(CharacterGender), FIELD(CharacterLevel), FIELD(CharacterPower),
            FIELD(AccountIsStuff), FIELD(CharacterStrengthCoefficient), FIELD(creation), FIELD(tutor), FIELD(charo),
            FIELD(equipo))
};

class DeleteCharCommand : public ICommand {
public:
    std::optional<std::string> charName;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(DeleteCharCommand, "DeleteCharCommand", FIELD(charName))
};

class SelectCharCommand : public ICommand {
public:
    std::optional<std::string> charName;
    void Execute(const Net::ConnectionPtr& sender) override;

    // The matchmaking steps of a selection: JoinLobbyEvent to every human
    // place of the character in its running duel lobby, and its seat in a
    // running tournament taken back (or given to a bot while a battle
    // still plays the character).
    static void RejoinDuelLobby(int characterId);
    static void ReattachTournament(const Net::ConnectionPtr& sender, int characterId, bool heldByBattle);
    // The selected character as LoggedCharEvent tells it; a reconnection
    // sends the same with isRec and the creation time.
    static LoggedCharEvent Logged(const Entites::Account& account, Entites::Character& character,
                                  std::shared_ptr<CompactEquip> equip);

    REFLECT(SelectCharCommand, "SelectCharCommand", FIELD(charName))
};

class SetCurrenciesEvent : public IEvent {
public:
    SetCurrenciesEvent() = default;
    SetCurrenciesEvent(int g, int c, int j) : gold(g), crystal(c), jetoni(j) {}

    std::int32_t gold = 0;
    std::int32_t crystal = 0;
    std::int32_t jetoni = 0;  // sent as 0; the client counts its coins itself

    void Execute() override;
    REFLECT(SetCurrenciesEvent, "SetCurrenciesEvent", FIELD(gold), FIELD(crystal), FIELD(jetoni))
};

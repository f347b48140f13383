#pragma once
// The town messages: the assault, the mercenary completion of a line-up,
// the conquest and tower rewards, the town list for the world map, and the
// town operations of the friend command.

#include "core/messages/message.h"
#include "core/models/compact_equip.h"
#include "platform/reflect/sys_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TBattle;

namespace Entites {
// The live character as the assault message names it; never filled on the
// wire and never read.
class CharacterRecord {
public:
    REFLECT(CharacterRecord, "Entites.Character")
};
}  // namespace Entites

class ShturmCommand : public ICommand {
public:
    std::shared_ptr<TBattle> btl;
    std::shared_ptr<Entites::CharacterRecord> curChar;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(ShturmCommand, "ShturmCommand", FIELD(btl), FIELD(curChar))
};

class CompleteMercCommand : public ICommand {
public:
    std::shared_ptr<TBattle> btl;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(CompleteMercCommand, "CompleteMercCommand", FIELD(btl))
};

class CompleteMercEvent : public IEvent {
public:
    std::shared_ptr<TBattle> bat;
    CompleteMercEvent() = default;
    explicit CompleteMercEvent(std::shared_ptr<TBattle> line) : bat(std::move(line)) {}
    void Execute() override;
    REFLECT(CompleteMercEvent, "CompleteMercEvent", FIELD(bat))
};

class TowerRewardCommand : public ICommand {
public:
    std::shared_ptr<TBattle> bat;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(TowerRewardCommand, "TowerRewardCommand", FIELD(bat))
};

class FullTownsCommand : public ICommand {
public:
    std::int32_t char1 = 0;  // not read
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(FullTownsCommand, "FullTownsCommand", FIELD(char1))
};

class ReceiveTownEvent : public IEvent {
public:
    std::string town;
    std::vector<std::shared_ptr<CompactEquip>> comp;
    Sys::DateTime dt;
    ReceiveTownEvent() = default;
    ReceiveTownEvent(std::vector<std::shared_ptr<CompactEquip>> units, std::string townName, Sys::DateTime time)
        : town(std::move(townName)), comp(std::move(units)), dt(time) {}
    void Execute() override;
    // The holder a town shows: the logged-in character when it is one of
    // them (the last such), else the strongest (the first on ties); -1 for none.
    static int Shown(const std::vector<std::shared_ptr<CompactEquip>>& units, const std::string& me);
    REFLECT(ReceiveTownEvent, "ReceiveTownEvent", FIELD(town), FIELD(comp), FIELD(dt))
};


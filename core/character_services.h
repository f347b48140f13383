#pragma once
// What the character code of core needs of the layers above it: storage and
// the web back end (persistence), the per-character holders of economy, PvE,
// matchmaking and battles, and the client shell. Each layer registers its
// part when it is linked in; an unregistered part answers the neutral value,
// so core and its tests run without them.

#include "core/models/character.h"
#include "core/models/compact_equip.h"
#include "platform/net/connection_fwd.h"
#include "platform/reflect/sys_types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Models {
class CharacterStatistic;
class SkillInfo;
}  // namespace Models

namespace CharacterServices {

using SkillList = std::vector<std::shared_ptr<Models::SkillInfo>>;
using EquipMap = Sys::Dictionary<int, std::shared_ptr<CompactEquip>>;

// The client shell's side of the character messages.
class Client {
public:
    virtual ~Client() = default;
    virtual void SetAttribute(int /*code*/, int /*value*/) {}
    virtual void SetCurrencies(int /*gold*/, int /*crystal*/, int /*jetoni*/) {}
    virtual void SetSkillsInfo(const SkillList&) {}
    virtual int LobbyCharacter() { return 0; }
    virtual void ShowPower(int /*power*/) {}
    virtual void ShowStrengthCoefficient(const std::string&) {}
    virtual void SetContentLocked(std::int16_t) {}
    virtual void SetTutor(int) {}
    virtual void ShowVideo(int /*amount*/) {}
    virtual void ShowCharacterList(const std::vector<std::shared_ptr<Models::Character>>&,
                                   const std::vector<std::shared_ptr<CompactEquip>>&) {}
    // The switch to the lobby and Managers::Lobby::SetCharacter after a creation.
    virtual void CharacterCreated(int /*id*/, const std::string& /*account*/, const std::string& /*name*/,
                                  int /*classId*/, int /*gender*/, int /*level*/, int /*power*/, bool /*staff*/,
                                  const Sys::DateTime& /*creation*/, int /*strengthCoefficient*/,
                                  const std::shared_ptr<Models::Character>&, const std::shared_ptr<CompactEquip>&,
                                  int /*tutor*/) {}
};

Client& Shell();

// Each takes ownership; null goes back to the neutral part.
void Register(std::unique_ptr<Client>);

}  // namespace CharacterServices

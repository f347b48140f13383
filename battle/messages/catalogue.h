#pragma once
// The catalogue of the 44 fast battle messages: their identifiers, fixed
// and checked at build time, and the client's bindings of their handlers.

#include "battle/messages/show_messages.h"
#include "battle/messages/skill_messages.h"
#include "battle/messages/unit_messages.h"
#include "core/messages/message.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Net {
class Endpoint;
}

namespace FastMessages {

struct Entry {
    std::string_view name;
    std::uint16_t id;
};

template <class... M>
struct List {
    static constexpr std::size_t Size = sizeof...(M);
    static constexpr std::array<Entry, sizeof...(M)> Entries() { return {Entry{M::TypeName, M::MessageId}...}; }
    // Calls f.template operator()<M>() for the class of that identifier;
    // false when no class has it.
    template <class F>
    static bool Visit(std::uint16_t id, F&& f) {
        return ((M::MessageId == id ? (f.template operator()<M>(), true) : false) || ...);
    }
    // The same for every class, in order.
    template <class F>
    static void ForEach(F&& f) {
        (f.template operator()<M>(), ...);
    }
};

// Every fast message class, in the catalogue's order.
using All = List<
    BillboardTextUnitEvent, ChangeHealthUnitEvent, ChangeHealthUnitEvent_Time, FlipUnitEvent, FlipUnitEvent_Face,
    FreezeSkillEvent, FreezeSkillEvent_Item, FreezeSkillEvent_Room, HideChainEvent, HideConsumablesEvent,
    ImmortalUnitEvent, ImmortalUnitEvent_Cancel, InterruptedUnitEvent, InterruptedUnitEvent_No,
    InterruptedUnitEvent_Stop, InvertEvent, InvertEvent_Invert, MarkSkillEvent, MoveUnitEvent, MoveUnitEvent_Flight,
    MoveUnitEvent_Jump, MoveUnitEvent_Run, SetUnitAnimationEvent, SetUnitAnimationEvent_Loop, ShakeScreenEvent,
    ShowAreaEffectEvent, ShowAreaEffectEvent_Flip, ShowAsGhost, ShowCastBarUnitEvent, ShowChainEvent,
    ShowConnectionEvent, ShowConsumableEvent, ShowDamageOfTimeUnitEvent, ShowGlobalCooldownEvent, ShowProjectileEvent,
    ShowSkillEvent, ShowUnitVisualEffectEvent, ShowUnitVisualEffectEvent_Face, ShowUnitVisualEffectEvent_Hide,
    ShowUnitVisualEffectEvent_Show, SkillRechargeEvent, UseConsumableEvent, UseSkillEvent, UseSkillEvent_Room>;

inline constexpr auto Catalogue = All::Entries();

static_assert(Catalogue.size() == 44);

// No two of the fast messages and the two envelopes share an identifier.
constexpr bool DistinctIdentifiers() {
    std::array<std::uint16_t, Catalogue.size() + 2> ids{};
    std::size_t n = 0;
    for (const Entry& e : Catalogue) ids[n++] = e.id;
    ids[n++] = CommandMessage::MessageId;
    ids[n++] = EventMessage::MessageId;
    for (std::size_t i = 0; i < ids.size(); ++i)
        for (std::size_t j = i + 1; j < ids.size(); ++j)
            if (ids[i] == ids[j]) return false;
    return true;
}
static_assert(DistinctIdentifiers(), "two fast messages or envelopes share an identifier");
static_assert(Wire::AsciiMessageId("CommandMessage") == CommandMessage::MessageId);
static_assert(Wire::AsciiMessageId("EventMessage") == EventMessage::MessageId);

// Binds the client's handler of each fast message (all but
// ShowConnectionEvent, which nothing on the server sends) with the
// client's endpoint; each connection registers them anew.
void RegisterClientHandlers(Net::Endpoint& endpoint);

}  // namespace FastMessages

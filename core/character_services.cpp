/*
 * Holds one replaceable part per service interface and answers each accessor with the registered
 * part or, while there is none, with a shared default object of the interface itself.
 */
#include "core/character_services.h"

namespace CharacterServices {

namespace {

template <class T>
std::unique_ptr<T>& Slot() {
    static std::unique_ptr<T> registered;
    return registered;
}

template <class T>
T& Current() {
    static T neutral;
    auto& registered = Slot<T>();
    // Decided on each call, so a Register takes effect at once. It also destroys the part it
    // replaces, so don't keep a reference across it.
    return registered ? *registered : neutral;
}

}  // namespace

Storage& Store() { return Current<Storage>(); }
Economy& Eco() { return Current<Economy>(); }
PvE& Pve() { return Current<PvE>(); }
Battles& Battle() { return Current<Battles>(); }
Matchmaking& Match() { return Current<Matchmaking>(); }

void Register(std::unique_ptr<Storage> part) { Slot<Storage>() = std::move(part); }
void Register(std::unique_ptr<Economy> part) { Slot<Economy>() = std::move(part); }
void Register(std::unique_ptr<PvE> part) { Slot<PvE>() = std::move(part); }
void Register(std::unique_ptr<Battles> part) { Slot<Battles>() = std::move(part); }
void Register(std::unique_ptr<Matchmaking> part) { Slot<Matchmaking>() = std::move(part); }

}  // namespace CharacterServices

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
    return registered ? *registered : neutral;
}

}  // namespace

Client& Shell() { return Current<Client>(); }

void Register(std::unique_ptr<Client> part) { Slot<Client>() = std::move(part); }

}  // namespace CharacterServices

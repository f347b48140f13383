/*
 * Maps effect UIDs to factories and creates behaviours from them, handing each new object its
 * handler mask.
 */
#include "effects/registry.h"

#include <map>

namespace Controllers::Effects {

namespace {

struct Entry {
    Factory make = nullptr;
    std::uint8_t handlers = 0;
};

// Filled while the program starts, before any lookup.
std::map<std::string, Entry, std::less<>>& Table() {
    // Built on first use, so registrations from other files' static initializers find it ready in
    // whatever order they run.
    static std::map<std::string, Entry, std::less<>> table;
    return table;
}

constexpr std::string_view Prefix = "Controllers.Effects.";

}  // namespace

void RegisterFactory(std::string uid, Factory factory, std::uint8_t handlers) {
    // A repeated UID replaces the earlier entry.
    Table()[std::move(uid)] = Entry{factory, handlers};
}

Behaviour Create(std::string_view name) {
    if (name.starts_with(Prefix)) name.remove_prefix(Prefix.size());
    const auto it = Table().find(name);
    if (it == Table().end() || !it->second.make) return nullptr;
    auto behaviour = it->second.make();
    behaviour->Handlers = it->second.handlers;
    return behaviour;
}

}  // namespace Controllers::Effects

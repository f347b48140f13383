/*
 * Keeps the managers in one function-local vector and tells them apart by the address of their
 * class info, so a lookup is a linear scan for the exact class. Registration stores the entry,
 * runs Init and then informs the listeners; unregistration runs Uninit while the entry can still
 * be found, erases it and informs them last.
 */
#include "core/managers_container.h"

#include <algorithm>

namespace {
struct Entry {
    const Reflect::ClassInfo* type;
    std::shared_ptr<IManager> manager;
};
// Registration order, kept for the reverse-order shutdown.
std::vector<Entry>& Container() {
    static std::vector<Entry> container;
    return container;
}
}  // namespace

Multicast<const Reflect::ClassInfo&> ManagersContainer::OnRegisterManager;
Multicast<const Reflect::ClassInfo&> ManagersContainer::OnUnregisterManager;

void ManagersContainer::RegisterManager(std::shared_ptr<IManager> manager) {
    if (!manager) return;
    const Reflect::ClassInfo& type = manager->GetClass();
    if (GetByType(type)) return;
    // Taken before the move below empties `manager`. The entry goes in ahead of Init, so a manager
    // can already be found by class while its own Init runs.
    IManager* raw = manager.get();
    Container().push_back({&type, std::move(manager)});
    raw->Init();
    OnRegisterManager.Invoke(type);
}

void ManagersContainer::UnregisterManager(const Reflect::ClassInfo& type) {
    auto& container = Container();
    auto it = std::find_if(container.begin(), container.end(), [&](const Entry& e) { return e.type == &type; });
    if (it == container.end()) return;
    it->manager->Uninit();
    // Uninit may have touched the container; find the entry again.
    it = std::find_if(container.begin(), container.end(), [&](const Entry& e) { return e.type == &type; });
    if (it != container.end()) container.erase(it);
    OnUnregisterManager.Invoke(type);
}

IManager* ManagersContainer::GetByType(const Reflect::ClassInfo& type) {
    for (auto& e : Container())
        if (e.type == &type) return e.manager.get();
    return nullptr;
}

// The back is read anew each round, so entries that an Uninit adds or removes are taken into
// account.
void ManagersContainer::UnregisterAll() {
    while (!Container().empty()) UnregisterManager(*Container().back().type);
}

std::vector<const Reflect::ClassInfo*> ManagersContainer::Registered() {
    std::vector<const Reflect::ClassInfo*> types;
    for (auto& e : Container()) types.push_back(e.type);
    return types;
}

#pragma once
// The registry holding one instance per manager class for the whole run.

#include "core/manager.h"
#include "platform/event/multicast.h"

#include <memory>
#include <vector>

class ManagersContainer {
public:
    // Registers under the manager's exact class; a class already present
    // keeps its instance and the new one is dropped without Init.
    static void RegisterManager(std::shared_ptr<IManager> manager);
    static void UnregisterManager(const Reflect::ClassInfo& type);
    static IManager* GetByType(const Reflect::ClassInfo& type);

    // Exact class only: a base class of a registered manager gives null.
    template <class T>
    static T* Get() {
        return static_cast<T*>(GetByType(T::StaticClass()));
    }

    // Unregisters every manager, the last registered first (shutdown).
    static void UnregisterAll();
    static std::vector<const Reflect::ClassInfo*> Registered();

    static Multicast<const Reflect::ClassInfo&> OnRegisterManager;
    static Multicast<const Reflect::ClassInfo&> OnUnregisterManager;
};

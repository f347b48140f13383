#pragma once
// The base of the game-data records and the list that holds them in the
// document's order.

#include "platform/reflect/reflect.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Definitions {

class Definition {
public:
    std::int32_t ID = 0;
    REFLECT(Definition, "Definitions.Definition", FIELD(ID))
};

// The five comparisons of statistic conditions; any other text never holds.
bool ConditionHolds(const std::string& condition, int statistic, int value);

}  // namespace Definitions

namespace Models {

// Records are shared by reference: lookups hand out pointers into the list,
// which stays unchanged once the document is loaded.
template <class T>
class DefinitionsList : public std::vector<T> {
public:
    using ReflectAsList = std::vector<T>;
    using std::vector<T>::vector;

    // The first record with the inherited ID, or null. Classes that declare
    // an ID of their own are searched by their users with predicates.
    T* Get(int id) {
        for (auto& record : *this)
            if (static_cast<const Definitions::Definition&>(record).ID == id) return &record;
        return nullptr;
    }
    const T* Get(int id) const { return const_cast<DefinitionsList*>(this)->Get(id); }
    T* Get(std::uint8_t id) { return Get(static_cast<int>(id)); }
    const T* Get(std::uint8_t id) const { return Get(static_cast<int>(id)); }

    // Every record whose ID is among ids, once each, in the list's order.
    std::vector<const T*> Get(const std::vector<int>& ids) const {
        std::vector<const T*> found;
        for (auto& record : *this) {
            int id = static_cast<const Definitions::Definition&>(record).ID;
            for (int wanted : ids)
                if (wanted == id) {
                    found.push_back(&record);
                    break;
                }
        }
        return found;
    }
    std::vector<const T*> Get(const Sys::Array<int>& ids) const { return Get(static_cast<const std::vector<int>&>(ids)); }

    template <class Predicate>
    const T* Find(Predicate predicate) const {
        for (auto& record : *this)
            if (predicate(record)) return &record;
        return nullptr;
    }
};

}  // namespace Models

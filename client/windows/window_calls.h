#pragma once
// Small calls the item windows share: the game data's item type by ID and a
// command sent through the client when there is one.

#include "core/app.h"
#include "core/client.h"
#include "persistence/definitions/definitions_holder.h"

namespace Windows::Calls {

// Null when the game data lacks the type (or is not loaded yet).
inline const Definitions::ItemType* TypeOf(int id) {
    const auto* definitions = App::Definitions();
    return definitions ? definitions->ItemTypes.Get(id) : nullptr;
}

inline void Send(const ICommand& command) {
    if (auto* client = App::Client()) client->Send(command);
}

}  // namespace Windows::Calls

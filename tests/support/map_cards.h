#pragma once
// What the world map's quest cards show, read from the scene.

#include "client/shell/gui.h"
#include "client/widgets/map_quest_widget.h"
#include "client/windows/map_window_controller.h"
#include "core/app.h"
#include "persistence/definitions/world.h"

#include <cstddef>

// The quest on the card of that slot (0 to 2) of the location: 0 while the
// card is hidden, -1 when the map has no such card.
inline int CardQuest(int location, std::size_t slot) {
    auto* gui = App::GUI();
    if (!gui || !gui->MapWindow) return -1;
    for (const auto& entry : gui->MapWindow->locations) {
        if (!entry->Definition || entry->Definition->ID != location) continue;
        if (slot >= entry->QuestControllers.size()) return -1;
        auto* view = entry->QuestControllers[slot]->View.Get();
        if (!view) return -1;
        return view->GetNode()->ActiveSelf() ? view->ID : 0;
    }
    return -1;
}

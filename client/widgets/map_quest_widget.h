#pragma once
// The map quest card, as far as the world map and the tutorial's quest
// pointer reach it. Pending: the card itself comes with the lobby widgets.

#include "client/shell/ui_controller.h"
#include "persistence/models/pve_progress.h"
#include "platform/scene/component.h"

#include <memory>

namespace Definitions {
class Quest;
}

namespace Widgets {

class MapQuestWidgetView : public UIView {
public:
    // The quest the card shows.
    int ID = 0;
};
class MapQuestWidgetModel : public UIModel {};

class MapQuestWidgetController : public UIController<MapQuestWidgetView, MapQuestWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    // Pending: the card's pictures, difficulty and tap.
    void SetDefinition(const Definitions::Quest*, int /*location*/) {}
    void SetQuest(const std::shared_ptr<Models::Quest>& quest, int /*location*/) {
        if (View && quest) View->ID = quest->ID;
    }
};

}  // namespace Widgets

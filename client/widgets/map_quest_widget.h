#pragma once
// The map quest card, as far as the tutorial's quest pointer reads it.
// Pending: the card itself comes with the lobby widgets.

#include "platform/scene/component.h"

namespace Widgets {

class MapQuestWidgetView : public Scene::Component {
public:
    // The quest the card shows.
    int ID = 0;
};

}  // namespace Widgets

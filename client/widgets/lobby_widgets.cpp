#include "client/widgets/lobby_widgets.h"

#include "client/shell/lobby.h"
#include "core/app.h"

namespace Widgets {

int BaseAttributesWidgetController::GetPoints() {
    auto* lobby = App::Manager<Managers::Lobby>();
    return lobby ? lobby->Attribute(Definitions::AttributeCode::Points) : 0;
}

}  // namespace Widgets

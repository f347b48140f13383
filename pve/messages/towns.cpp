// The client halves of the town events.

#include "pve/messages/towns.h"

#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "platform/ui/widgets.h"

#include <string>
#include <vector>

void CompleteMercEvent::Execute() {
    if (auto* gui = App::GUI()) gui->FriendSelect->lastBattle = bat;
}

// The first pass finds the highest power with a strict comparison, so the earlier unit keeps a
// tie; the second lets a name match override it and runs to the end, so a later match wins. Powers
// 50, 80, 80 give index 1, but if the first unit bears the name in me the result is 0. Null
// entries are skipped, and an empty me matches nobody.
int ReceiveTownEvent::Shown(const std::vector<std::shared_ptr<CompactEquip>>& units, const std::string& me) {
    int shown = -1;
    for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i] && (shown < 0 || units[i]->power > units[static_cast<std::size_t>(shown)]->power))
            shown = static_cast<int>(i);
    for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i] && !me.empty() && units[i]->name == me) shown = static_cast<int>(i);
    return shown;
}

void ReceiveTownEvent::Execute() {
    auto* gui = App::GUI();
    auto* view = gui && gui->MapWindow ? gui->MapWindow->View.Get() : nullptr;
    auto* tower = view ? view->FindTower(town) : nullptr;
    if (!tower) return;
    // The line-up and date are stored before a holder is chosen, so the tower receives them even
    // when the list has nobody to show.
    tower->units = comp;
    tower->conqDate = dt;
    auto* lobby = App::Manager<Managers::Lobby>();
    const int shown = Shown(comp, lobby && lobby->Name ? *lobby->Name : std::string());
    if (shown < 0) return;
    const auto& holder = *comp[static_cast<std::size_t>(shown)];
    Scene::Node* node = tower->GetNode();
    Managers::Visualizers::SetCharacterAvatarView(node->Child(1), Managers::Lobby::GetVisual(holder));
    if (auto* name = node->Find("info/name")) {
        if (auto* text = name->GetComponent<UI::Text>()) text->text = holder.name;
    }
    if (auto* power = node->Find("info/power")) {
        if (auto* text = power->GetComponent<UI::Text>()) text->text = std::to_string(holder.power);
    }
}

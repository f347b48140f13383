// The client halves of the gift events.

#include "economy/messages/gifts.h"

#include "client/shell/gui.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"

void SetDailyGiftEvent::Execute() {
    // The item goes first here although the event declares timestamp first; both are 32-bit
    // integers, so a swap would compile unnoticed.
    if (auto* gui = App::GUI()) gui->CharacterWidget->SetDailyGift(item, timestamp);
}

void GetRewardInfoEvent::Execute() {
    if (!item) {
        Log::Info("item == null!!!");
        return;
    }
    const auto* document = App::Definitions();
    // Serves the log line alone: an item without a definition is still shown below.
    if (const auto* type = document ? document->ItemTypes.Get(item->Prototype) : nullptr)
        Log::Info("{} {} {}", type->Icon, type->Itemtype, type->Tier);
    auto* gui = App::GUI();
    if (!gui) return;
    // Set before Show, so the window opens on the new item.
    gui->PropertyWindow->SetItem(item);
    gui->PropertyWindow->Show(true);
}

// The lobby's VIP button and its badge of a waiting free product.

#include "client/shell/canvas_controller.h"
#include "client/shell/lobby.h"
#include "client/widgets/lobby_widgets.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "economy/messages/chests.h"
#include "platform/loop/engine.h"
#include "platform/routine/routines.h"

namespace Widgets {

void VipWidgetController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    if (view->vipButton) view->vipButton->onClick.AddListener([] { CanvasController::SetScreen("Vipshop"); });
}

// The free chest is asked for once per character in a row: showing the widget again for the same
// character sends nothing.
void VipWidgetController::Show() {
    UIController::Show();
    auto* lobby = App::Manager<Managers::Lobby>();
    if (!lobby || lobby->Character <= 0 || startedFor_ == lobby->Character) return;
    startedFor_ = lobby->Character;
    started = true;
    if (auto* client = App::Client()) client->Send(AskFreeChestCommand());
    // One badge loop serves the controller for its whole life, so a change of character asks again
    // without starting a second loop.
    if (ticking) return;
    ticking = true;
    AppController::Run(Badge(weak_from_this()));
}

// The strong pointer lives only in the inner block and is released before the wait, so the loop
// never keeps the controller alive and ends once it is gone.
Task VipWidgetController::Badge(std::weak_ptr<UIControllerBase> self) {
    while (true) {
        {
            auto me = std::static_pointer_cast<VipWidgetController>(self.lock());
            if (!me) co_return;
            // The test comes before the countdown step and needs a value below zero: from 0.5 with
            // frames of 0.25, the badge appears on the fourth pass.
            me->isNew = me->started && me->timeUpdate < 0;
            if (auto* view = me->View.Get()) SetShown(view->newObj, me->isNew);
            me->timeUpdate -= Engine::Instance().DeltaTime();
        }
        co_await NextFrame{};
    }
}

}  // namespace Widgets

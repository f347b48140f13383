/*
 * Shows running promotions as a column of tabs, each with an icon and a countdown. The container
 * destroys and recreates all tabs on every update, while each tab's view counts down to its own
 * EndTime and switches its node off when that passes. A tap hands the tab's stored offer to the
 * promotion window.
 */
#include "client/widgets/promo_container_widget_controller.h"

#include "client/shell/gui.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/tools.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/library.h"
#include "platform/log/log.h"

#include <fmt/format.h>

namespace Widgets {

std::string PromoWidgetView::Countdown(long long seconds) {
    if (seconds < 0) seconds = 0;
    // Hours are not wrapped at a day: 93784 seconds give 26 hours, 3 minutes and 4 seconds,
    // "26:03:04".
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

void PromoWidgetView::Update() {
    const double left = EndTime - Tools::GetCurrentTimestamp();
    if (left <= 0) {
        GetNode()->SetActive(false);
        return;
    }
    if (auto* t = timer.Get()) t->text = Countdown(static_cast<long long>(left));
}

void PromoWidgetController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    if (!view->open) return;
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    view->open->onClick.AddListener([self] {
        auto locked = self.lock();
        // Casting an empty pointer gives null, so the check below also covers a tab that no longer
        // exists. The locked pointer keeps the tab alive until the handler ends.
        auto* tab = static_cast<PromoWidgetController*>(locked.get());
        auto* gui = App::GUI();
        if (!tab || !tab->Promo || !gui || !gui->PromoWindow) return;
        gui->PromoWindow->SetContent(*tab->Promo);
        gui->PromoWindow->Show();
    });
}

void PromoWidgetController::Update(const std::optional<Models::CharacterPromo>& promo) {
    // The record shows by its type's name, as the game's log line has it.
    Log::Info("PROMO: here {}", promo ? "Models.CharacterPromo" : "");
    auto* view = View.Get();
    if (!promo) {
        ForceClose();
        return;
    }
    Show();
    Promo = promo;
    if (!view) return;
    const auto* definitions = App::Definitions();
    const auto* definition = definitions ? definitions->Promo.Find([&](const Definitions::Promo& p) { return p.ID == promo->Promo; }) : nullptr;
    // An offer the game data lacks still gets its tab and countdown.
    if (!definition) Log::Info("promotion {} is not in the game data", promo->Promo);
    if (auto* library = App::Manager<Managers::Library>(); library && view->icon)
        library->SetImageSprite(view->icon.Get(), definition ? definition->Icon : std::string());
    // LeftTime is compared with the current timestamp in the view's Update, so it has to be a
    // moment in time and not a duration.
    view->EndTime = promo->LeftTime;
}

void PromoContainerWidgetController::Start() {
    if (auto* view = View.Get()) view->Bind();
}

void PromoContainerWidgetController::Clear() {
    for (auto& tab : tabs_) tab->Destroy();
    tabs_.clear();
}

void PromoContainerWidgetController::Show() {
    UIControllerBase::Show();
    for (auto& tab : tabs_) tab->Show();
}

void PromoContainerWidgetController::Update(const std::vector<Models::CharacterPromo>& promos) {
    // Runs before the container is checked, so old tabs go even when no new ones can be made.
    Clear();
    auto* view = View.Get();
    if (!view || !view->PromoContainer) return;
    for (const auto& promo : promos) {
        auto tab = Managers::GUI::Create<PromoWidgetController>("Widgets/PromoTab", view->PromoContainer.Get(), true);
        tab->Show();
        tab->Update(promo);
        tabs_.push_back(tab);
    }
}

}  // namespace Widgets

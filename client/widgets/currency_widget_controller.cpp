/*
 * Keeps a currency counter in step with what its owner supplies. SetContent puts the amount in the
 * model and sends icon and colour straight to the view, while a listener added in Start copies
 * each change of Count into the label. A press on the add button reaches Call, which runs the
 * action stored by the latest SetContent. Apart from this, the view picks its border again on each
 * Update from the current screen's name.
 */
#include "client/widgets/currency_widget_controller.h"

#include "client/shell/canvas_controller.h"
#include "core/app.h"
#include "persistence/library.h"
#include "platform/scene/resources.h"

#include <nlohmann/json.hpp>

namespace Widgets {

void CurrencyWidgetView::Read(const nlohmann::json& fields) {
    UIView::Read(fields);
    auto& resources = Scene::Resources::Instance();
    const auto names = fields.value("changes", std::vector<std::string>{"Icons/Borders/currency_lobby", "Icons/Borders/currency_vipshop",
                                                                        "Icons/Borders/currency_chests", "Icons/Borders/currency_shop"});
    // The position in the list decides the use: Update reads 0 as the default, 1 for Vipshop, 2
    // for Chests and 3 for Shop. A list of two names fills only the first two places, and names
    // past the fourth are ignored.
    for (std::size_t i = 0; i < changes.size() && i < names.size(); ++i) changes[i] = resources.LoadSprite(names[i]);
}

void CurrencyWidgetView::Bind() {
    UIView::Bind();
    BindChild(AddButton, "AddButton");
    BindChild(ResourceImage, "ResourceImage");
    BindChild(CountText, "CountText");
    BindChild(border, "Border");
    BindChild(plus, "AddButton/Plus");
}

void CurrencyWidgetView::Update() {
    auto* image = border.Get();
    if (!image) return;
    const std::string& screen = CanvasController::Screen;
    if (screen == "Chests") {
        image->sprite = changes[2];
        image->color = Scene::Color(1, 1, 1, 0.8f);
    } else if (screen == "Vipshop") {
        // The VIP shop's screen is named "Vipshop".
        image->sprite = changes[1];
        image->color = Scene::Color::White();
    } else if (screen == "Shop") {
        image->sprite = changes[3];
        image->color = Scene::Color(1, 1, 1, 0.5f);
    } else {
        // Every other screen, "Blacksmith" for example, gets the lobby border at full opacity.
        image->sprite = changes[0];
        image->color = Scene::Color::White();
    }
}

// Bind comes first because the listeners below take CountText and AddButton from the view as they
// stand at that moment.
void CurrencyWidgetController::Start() {
    auto* view = View.Get();
    if (view) view->Bind();
    if (Model && view) {
        Scene::Ref<UI::Text> text = view->CountText;
        Model->Count.OnChange.Add([text](const int& count) {
            if (auto* t = text.Get()) t->text = std::to_string(count);
        });
    }
    if (view && view->AddButton) {
        // A weak pointer keeps the button's listener from prolonging the controller's life; a
        // press after its end does nothing.
        std::weak_ptr<UIControllerBase> self = weak_from_this();
        view->AddButton->onClick.AddListener([self] {
            if (auto locked = self.lock()) static_cast<CurrencyWidgetController*>(locked.get())->Call();
        });
    }
}

void CurrencyWidgetController::SetContent(const std::string& icon, int amount, Scene::Color color,
                                          std::function<void()> onClick) {
    if (Model) Model->Count = amount;
    auto* view = View.Get();
    if (view && view->ResourceImage)
        if (auto* library = App::Manager<Managers::Library>()) library->SetImageSprite(view->ResourceImage.Get(), icon);
    if (view && view->CountText) view->CountText->color = color;
    // Replaces the earlier action, so passing an empty function leaves the add button without
    // effect.
    action = std::move(onClick);
}

void CurrencyWidgetController::SetContent(const Scene::SpritePtr& icon, int amount, Scene::Color color,
                                          std::function<void()> onClick) {
    if (Model) Model->Count = amount;
    auto* view = View.Get();
    if (view && view->ResourceImage) view->ResourceImage->sprite = icon;
    if (view && view->CountText) view->CountText->color = color;
    action = std::move(onClick);
}

// Changes the number alone; icon, colour and action stay from the last SetContent.
void CurrencyWidgetController::ForceSet(int amount) {
    if (Model) Model->Count = amount;
}

void CurrencyWidgetController::Call() {
    if (action) action();
}

}  // namespace Widgets

#pragma once
// A currency counter, as far as the confirm-with-price dialog uses it.
// Pending: its animation and icon loading come with the lobby widgets; it
// keeps what it was given.

#include "client/shell/ui_controller.h"
#include "platform/scene/math.h"

#include <functional>
#include <string>

namespace Widgets {

class CurrencyWidgetView : public UIView {};
class CurrencyWidgetModel : public UIModel {};

class CurrencyWidgetController : public UIController<CurrencyWidgetView, CurrencyWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    void SetContent(const std::string& icon, int amount, Scene::Color color, std::function<void()> onClick) {
        Icon = icon;
        Amount = amount;
        TextColor = color;
        OnClick = std::move(onClick);
    }
    std::string Icon;
    int Amount = 0;
    Scene::Color TextColor;
    std::function<void()> OnClick;
};

}  // namespace Widgets

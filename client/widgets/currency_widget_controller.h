#pragma once
// A currency counter: an icon, a number and an add button, created by the
// windows for their prices and balances. Its border follows the screen.

#include "client/shell/ui_controller.h"
#include "core/extended_value.h"
#include "platform/scene/math.h"
#include "platform/scene/render.h"
#include "platform/ui/widgets.h"

#include <array>
#include <functional>
#include <string>

namespace Widgets {

class CurrencyWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> AddButton;
    Scene::Ref<UI::Image> ResourceImage;
    Scene::Ref<UI::Text> CountText;
    // The borders of the lobby, the VIP shop, the chests and the shop.
    std::array<Scene::SpritePtr, 4> changes;
    Scene::Ref<UI::Image> border;
    Scene::Ref<Scene::Node> plus;

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    void Update() override;
};

class CurrencyWidgetModel : public UIModel {
public:
    ExtendedValue<int> Count;
};

class CurrencyWidgetController : public UIController<CurrencyWidgetView, CurrencyWidgetModel> {
public:
    void Start() override;
    void Clear() override {}
    // The icon by its game-data name, through the image cache.
    void SetContent(const std::string& icon, int amount, Scene::Color color, std::function<void()> onClick);
    void SetContent(const Scene::SpritePtr& icon, int amount, Scene::Color color, std::function<void()> onClick);
    void ForceSet(int amount);
    void Call();

    std::function<void()> action;
};

}  // namespace Widgets

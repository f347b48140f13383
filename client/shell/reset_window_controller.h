#pragma once
// The confirm-with-price dialog: a paid confirmation in crystals that turns
// into a way to the VIP shop when the player has too few.

#include "client/shell/ui_controller.h"
#include "client/widgets/currency_widget_controller.h"
#include "core/extended_value.h"
#include "platform/scene/render.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Definitions {
class ItemType;
}

namespace Windows {

class ResetWindowView : public WindowView {
public:
    Scene::Ref<UI::Text> PriceText;
    Scene::Ref<Scene::Node> Currency;
    Scene::Ref<UI::Button> YesButton;
    Scene::Ref<UI::Button> NoButton;
    // The yes button's two faces: to the shop, or confirm.
    Scene::Ref<Scene::Node> toShop;
    Scene::Ref<Scene::Node> resetText;
    Scene::Ref<UI::Text> header;
    Scene::Ref<UI::Text> header1;
    Scene::Ref<UI::Text> descr;
    Scene::Ref<UI::Text> descr1;
    Scene::Ref<UI::Image> image1;
    std::vector<Scene::SpritePtr> sprites;
    void Read(const nlohmann::json& fields) override;
    void Bind() override;

private:
    std::vector<std::string> spritePaths_;
};

class ResetWindowModel : public WindowModel {
public:
    ExtendedValue<int> Price;
};

class ResetWindowController : public WindowController<ResetWindowView, ResetWindowModel> {
public:
    static constexpr int CrystalType = 91;

    void Start() override;
    void Clear() override { OnYesClicked = nullptr; }

    // Layout 0 one header and text; 1 and 2 the second pair with the first
    // or second picture. A negative price asks for 500.
    void SetContent(std::function<void()> yes, const std::string& header, const std::string& descr, int prc, int tp);
    void YesClickedHandler();

    std::function<void()> OnYesClicked;
    std::shared_ptr<Widgets::CurrencyWidgetController> runes;
    const Definitions::ItemType* rune = nullptr;
};

}  // namespace Windows

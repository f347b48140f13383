#pragma once
// One promotion offer of the character: its picture, texts, price, the items
// it holds and the time left; buying it needs its price in crystals.

#include "client/shell/ui_controller.h"
#include "economy/models/promo.h"
#include "platform/scene/ref.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <memory>
#include <string>
#include <vector>

namespace Definitions {
class Promo;
}

namespace Widgets {
class PropertyWidgetController;
}

namespace Windows {

class PromoWindowView : public WindowView {
public:
    // Engine time of the window's last frame; far in the past at first.
    static inline float lastActProm = -1000.0f;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() { lastActProm = -1000.0f; }

    Scene::Ref<UI::Text> timer, header, description, discount;
    Scene::Ref<UI::Image> Background;
    // One child per item place, each a button.
    Scene::Ref<Scene::Node> container;
    Scene::Ref<UI::Button> Buy;
    Scene::Ref<Scene::Node> ToShop, BuyImage;
    // Unix seconds when the offer ends.
    int EndTime = 0;

    void Bind() override;
    void Update() override;
    // Total hours, minutes and seconds: 1 day 2 h 3 min 4 s reads 26:03:04.
    static std::string Countdown(long long seconds);
};

class PromoWindowModel : public WindowModel {};

class PromoWindowController : public WindowController<PromoWindowView, PromoWindowModel> {
public:
    void Start() override;
    void Clear() override {}
    void SetContent(const Models::CharacterPromo& promo);
    void OnBuy();

    Models::CharacterPromo Promo;

private:
    static const Definitions::Promo* Definition(int promo);
    std::vector<std::shared_ptr<Widgets::PropertyWidgetController>> cells_;
};

}  // namespace Windows

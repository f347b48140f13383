#pragma once
// The lobby's column of running promotions: one tab per offer with its
// icon and a countdown in whole hours; a tap opens the promotion window.

#include "client/shell/ui_controller.h"
#include "economy/models/promo.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <memory>
#include <optional>
#include <vector>

namespace Widgets {

class PromoWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> open;
    Scene::Ref<UI::Image> icon;
    Scene::Ref<UI::Text> timer;
    // Unix time at which the shown offer ends.
    double EndTime = 0;
    void Bind() override {
        UIView::Bind();
        BindChild(open, "open");
        BindChild(icon, "open/icon");
        BindChild(timer, "open/timer");
    }
    void Update() override;
    // Whole hours (days included), minutes and seconds.
    static std::string Countdown(long long seconds);
};
class PromoWidgetModel : public UIModel {};
class PromoWidgetController : public UIController<PromoWidgetView, PromoWidgetModel> {
public:
    void Start() override;
    void Clear() override {}
    void Update(const std::optional<Models::CharacterPromo>& promo);
    void SetNew(bool) {}
    bool isNew = false;
    std::optional<Models::CharacterPromo> Promo;
};

class PromoContainerWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> PromoPlace;
    Scene::Ref<Scene::Node> PromoContainer;
    void Bind() override {
        UIView::Bind();
        BindChild(PromoPlace, "PromoPlace");
        BindChild(PromoContainer, "PromoContainer");
    }
};
class PromoContainerWidgetSlotView : public UIView {};
class PromoContainerWidgetModel : public UIModel {};

class PromoContainerWidgetController : public UIController<PromoContainerWidgetView, PromoContainerWidgetModel> {
public:
    void Start() override;
    // Destroys every tab.
    void Clear() override;
    void Show() override;
    // Rebuilds the column in list order.
    void Update(const std::vector<Models::CharacterPromo>& promos);

private:
    std::vector<std::shared_ptr<PromoWidgetController>> tabs_;
};

}  // namespace Widgets

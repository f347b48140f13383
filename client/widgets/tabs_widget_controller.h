#pragma once
// The three tabs of the character screen, with their "new" markers, and
// the client's better-item rule, which marks the equipment places, the
// equipment tab and the character card.

#include "client/shell/ui_controller.h"
#include "core/extended_value.h"
#include "platform/ui/controls.h"

namespace Widgets {

class TabsWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> BaseAttributesButton;
    Scene::Ref<UI::Button> EquipmentButton;
    Scene::Ref<UI::Button> BattleAttributesButton;
    Scene::Ref<Scene::Node> EquipmentWidget;
    void Bind() override {
        UIView::Bind();
        BindChild(BaseAttributesButton, "BaseAttributesButton");
        BindChild(EquipmentButton, "EquipmentButton");
        BindChild(BattleAttributesButton, "BattleAttributesButton");
    }
};
class TabsWidgetModel : public UIModel {
public:
    ExtendedValue<bool> PointBaseAttributes;
    ExtendedValue<bool> PointEquipment;
    ExtendedValue<bool> PointBattleAttributes;
};

class TabsWidgetController : public UIController<TabsWidgetView, TabsWidgetModel> {
public:
    enum TabType { BaseAttributes = 0, Equipment = 1, BattleAttributes = 2 };

    void Start() override;
    // All tabs back to normal, the last open one selected.
    void Clear() override;
    void ResetTabs();
    void CheckBetterItems();

    // The tab last open, as a TabType.
    int PreviousTabType = BaseAttributes;

private:
    // The button of PreviousTabType in its selected look.
    void SelectLook();
    void Click(int tab);
};

}  // namespace Widgets

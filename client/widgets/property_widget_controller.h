#pragma once
// The item cell: one item type with its icon, rarity frame, amount,
// enchant level, tier and three marks. Its owner passes plain numbers and
// decides every mark; the cell reacts to no tap.

#include "client/shell/ui_controller.h"
#include "core/extended_value.h"
#include "platform/scene/render.h"
#include "platform/ui/widgets.h"

#include <string>

namespace Widgets {

class PropertyWidgetView : public UIView {
public:
    // Each text's parent object is its badge.
    Scene::Ref<UI::Text> CountText;
    Scene::Ref<UI::Text> ShankText;
    Scene::Ref<UI::Text> PowerText;
    Scene::Ref<UI::Text> TierText;
    Scene::Ref<UI::Image> ItemIconImage;
    Scene::Ref<UI::Image> BackgroundImage;
    Scene::Ref<UI::Image> UpArrowImage;
    Scene::Ref<Scene::Node> Equipped;
    Scene::Ref<Scene::Node> NotEnoughLevel;
    std::string itemType;

    void Bind() override;
};

class PropertyWidgetModel : public UIModel {
public:
    ExtendedValue<int> Item;
    ExtendedValue<int> Power;
    ExtendedValue<int> Count;
    ExtendedValue<int> Amount;
    ExtendedValue<std::string> Tier;
    std::string ItemType;
};

class PropertyWidgetController : public UIController<PropertyWidgetView, PropertyWidgetModel> {
public:
    void Start() override;
    // Item 0, enchant 0 and no tier; amount, power and marks stay.
    void Clear() override;

    void SetContent(int item, int amount, int count);
    // A picture instead of an item type; the item and its frame stay.
    void SetContent(const Scene::SpritePtr& icon, int amount, int count);
    void SetItemPower(int power);
    void MarkAsBetterItem(bool value);
    void MarkAsEquipped(bool value);
    // True shows the level-too-low mark.
    void MarkAsEnoughLevel(bool value);
    void ShowAsTransparent(float alpha);
    std::string GetItemType() const;

private:
    void ItemChanged(int item);
    void AmountChanged(int amount);
    void CountChanged(int count);
    void TierChanged(const std::string& tier);
    void PowerChanged(int power);
};

}  // namespace Widgets

#pragma once
// The item card: one item with its title, cell, attributes, bonuses,
// description and up to two buttons that its opener configures. The shared
// card is a GUI row; the forge and synthesis windows embed more of them.

#include "client/shell/ui_controller.h"
#include "core/extended_value.h"
#include "economy/models/property.h"
#include "platform/routine/task.h"
#include "platform/scene/resources.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Definitions {
class ItemType;
class Skill;
}
namespace Widgets {
class PropertyWidgetController;
}

namespace Windows {

class PropertyWindowView : public WindowView {
public:
    Scene::Ref<UI::Text> TitleText;
    Scene::Ref<UI::Text> ShankText;
    Scene::Ref<UI::Button> LeftButton;
    Scene::Ref<UI::Text> LeftButtonText;
    Scene::Ref<UI::Button> RightButton;
    Scene::Ref<UI::Text> RightButtonText;
    Scene::Ref<UI::Button> PropertyButton;
    Scene::Ref<UI::Image> LeftButtonCurrencyImage;
    Scene::Ref<UI::Text> LeftButtonCurrencyAmount;
    Scene::Ref<UI::Image> RightButtonCurrencyImage;
    Scene::Ref<UI::Text> RightButtonCurrencyAmount;
    Scene::Ref<Scene::Node> PropertyContainer;
    Scene::Ref<Scene::Node> UpsideInfoContainer;
    Scene::Ref<Scene::Node> DownsideInfoContainer;
    Scene::Ref<UI::Text> UpsideDescription;
    Scene::Ref<UI::Text> DownsideDescription;
    Scene::Ref<Scene::Node> BaseAttributePrefab;
    Scene::Ref<Scene::Node> BattleAttributePrefab;
    Scene::Ref<UI::Text> RequiredLevelText;
    Scene::Ref<UI::Button> upgrade;
    Scene::Ref<Scene::Node> upgradeNA;
    // The buttons below "CloseButtons", each acting as the close button.
    std::vector<Scene::Ref<UI::Button>> closeButtons;
    Scene::Ref<UI::Button> lefto, righto;

    void Bind() override;
};

class PropertyWindowModel : public WindowModel {
public:
    ExtendedValue<std::string> Title;
    ExtendedValue<std::string> UpsideDescription;
    ExtendedValue<std::string> DownsideDescription;
};

class PropertyWindowController : public WindowController<PropertyWindowView, PropertyWindowModel> {
public:
    void Start() override;
    // Empties every row, text and price; actions and close flags stay.
    void Clear() override;

    // A plain show is the modal one, so its close releases the fader.
    void Show() override { Show(true); }
    // With the fader: the normal window show; without: a panel inside another window.
    void Show(bool withFader);
    void Close() override;

    void SetItem(std::shared_ptr<Models::Property> property);
    void SetItem(const Definitions::ItemType& item, int amount);
    // An item type by ID; a type the game data lacks leaves the card empty.
    void SetItem(int itemType, int amount);
    void SetItem(std::shared_ptr<Models::Property> property, int amount);
    void SetGold(int amount);
    // An owned item as the forge and synthesis show it: numbers in the colour,
    // counting up from the earlier item's (none: from -1) when animated.
    void SetOwnedItem(const Models::Property& item, bool animated, const std::string& color,
                      const Models::Property* previous);
    void ShowMe(const Scene::SpritePtr& sprite, int amount, const std::string& description, const std::string& header,
                const std::string& value);

    void SetTitle(const std::string& title, int shank, const std::string& color, bool animated, int animateFrom);
    void SetProperty(int itemType, int amount, int shank, bool equipped);
    void SetDescription(const std::string& desc, bool upside, const Definitions::Skill* skill, int skillLevel);
    void SetUpsideAttributeInfo(const std::string& attrName, int attrValue, const std::string& textColor,
                                bool animated, int animateFrom);
    void SetDownsideAttributeInfo(const std::string& attrName, const std::string& attrValue, int pos);
    void SetDownsideInfo(const std::string& info);
    void SetPropertyButton(bool interactable);
    void SetLeftButton(const std::string& title, bool interacted, std::function<void()> onClick, bool closeOnClick);
    void SetRightButton(const std::string& title, bool interacted, std::function<void()> onClick, bool closeOnClick);
    void SetLeftButtonCurrency(int price, const Scene::SpritePtr& sprite);
    void SetRightButtonCurrency(int price, const Scene::SpritePtr& sprite);
    void SetBottomText(const std::string& text);
    void SetForRolling();

    // The description with the item card's skill placeholders expanded.
    static std::string SkillDescription(const std::string& s, const Definitions::Skill& skill, int skillLevel);

    void NextSign() { sign = -sign; }
    static float RandomSign();

    void LeftButtonClickHandler();
    void RightButtonClickHandler();
    void CloseClickedHandler();
    void PropertyClickedHandler();

    std::function<void()> OnCloseClicked;
    std::function<void()> OnPropertyClicked;
    std::function<void()> onLeftButtonClicked;
    std::function<void()> onRightButtonClicked;
    // The shared card closes as a window until it is first shown as a panel.
    bool withFader = true;
    bool closeOnLeftClick = false;
    bool closeOnRightClick = false;
    std::shared_ptr<Widgets::PropertyWidgetController> property;
    std::vector<Scene::Ref<Scene::Node>> upsideAttributes, downsideAttributes;
    float sign = -1.0f;

private:
    // Closes first when asked, then runs the action, forgotten after a closing press.
    void RunButton(bool close, std::function<void()>& onClick);
    // The base rows of strength, intelligence and constitution; true when one was added.
    bool AddBaseRows(int strength, int intelligence, int constitution);
    // A row of the lower list with its caption; null without the template.
    Scene::Node* AddDownsideRow(const std::string& caption);
    void AddSkillLine(const Definitions::Skill* skill);
    void AddBonusRows(const std::vector<int>& bonuses);
    void SetPrice(const Scene::Ref<UI::Text>& amount, const Scene::Ref<UI::Image>& icon, int price,
                  const Scene::SpritePtr& sprite);
    Task TitleRoutine(std::string title, int shank, std::string color, bool animated, int animateFrom,
                      bool chest);

    // The running title routine: a fill replaces it.
    RoutineHandle title_;
    // The item kind of the last fill; a chest shows no enchant suffix.
    std::string itemKind_;
};

}  // namespace Windows

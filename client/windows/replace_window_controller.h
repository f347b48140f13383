#pragma once
// The comparison window: the item worn in a slot beside one that could
// replace it, with replace and sell.

#include "client/shell/ui_controller.h"
#include "core/extended_value.h"
#include "economy/models/property.h"
#include "platform/scene/render.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Widgets {
class PropertyWidgetController;
}

namespace Windows {

class ReplaceWindowView : public WindowView {
public:
    Scene::Ref<Scene::Node> BattleAttributePrefab, BaseAttributePrefab, BaseDescriptionPrefab,
        DownsideDescriptionPrefab;
    Scene::Ref<UI::Image> BorderImage;
    Scene::SpritePtr RedBorderSprite, GreenBorderSprite, GrayBorderSprite;
    Scene::Ref<UI::Text> CurrentTitleText, NewTitleText;
    Scene::Ref<Scene::Node> CurrentPropertyContainer, CurrentBaseAttributesContainer,
        CurrentBattleAttributesContainer;
    Scene::Ref<Scene::Node> NewPropertyContainer, NewBaseAttributesContainer, NewBattleAttributesContainer;
    Scene::Ref<UI::Button> ReplaceButton, BreakButton;
    Scene::Ref<UI::Image> BreakStoneImage;
    Scene::Ref<UI::Text> BreakStoneAmount;
    Scene::Ref<Scene::Node> BreakSeparator;
    std::vector<Scene::SpritePtr> BreakStoneSprites;
    Scene::Ref<UI::Text> RequiredLevelText;
    Scene::Ref<Scene::Node> fader;

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    // The fader shows while the rematch window is open.
    void Update() override;
};
class ReplaceWindowModel : public WindowModel {
public:
    ExtendedValue<std::string> CurrentTitle, NewTitle;
    ExtendedValue<int> CurrentItemType, NewItemType;
};

class ReplaceWindowController : public WindowController<ReplaceWindowView, ReplaceWindowModel> {
public:
    void Start() override;
    void Clear() override;
    void SetContent(const Models::Property* currentProperty, const Models::Property* newProperty,
                    std::function<void()> yes, bool canReplace);
    void YesClickedHandler();
    void BreakClickHandler();

    std::function<void()> OnReplaceClicked;
    std::function<void()> OnBreakClicked;
    std::shared_ptr<Widgets::PropertyWidgetController> currentCell, newCell;

private:
    // One side's base rows, skill description, bonuses and dependency line;
    // `against` gives the worn values by name for the differences.
    void FillSide(const Models::Property& item, Scene::Node* base, Scene::Node* battle,
                  std::map<std::string, int>* remember, const std::map<std::string, int>* against);
    void AddInfoRow(Scene::Node* container, const std::string& text);
    std::vector<Scene::Ref<Scene::Node>> rows_;
};

}  // namespace Windows

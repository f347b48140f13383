/*
 * Splits each panel into a view that finds its nodes in Bind, a model and a controller that joins
 * them. Where the model has fields, the controller subscribes to them in Start and later writes go
 * through the model, so Start must run before content is set for the labels to follow. The score
 * column and both tabs have empty models, and their controllers work on the view directly. The
 * attributes controller also holds a controller for each row.
 */
#pragma once
// The battle side panels: the character's combat attributes with a row per
// attribute, one score column of the battle statistics, the statistics and
// backpack tabs of the HUD, and the goal text.

#include "client/shell/ui_controller.h"
#include "core/extended_list.h"
#include "core/extended_value.h"
#include "core/models/attribute.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Widgets {

class BattleAttributeWidgetView : public UIView {
public:
    Scene::Ref<UI::Text> NameText, ValueText;
    Scene::Ref<UI::Button> HintButton;
    void Bind() override;
};

class BattleAttributeWidgetModel : public UIModel {
public:
    // Display strings, already formatted except for the percent sign, which the controller adds
    // when it writes the label.
    ExtendedValue<std::string> Name, Value;
};

class BattleAttributeWidgetController : public UIController<BattleAttributeWidgetView, BattleAttributeWidgetModel> {
public:
    // True when the value is shown as a plain number, false when it gets a percent sign.
    bool fix = false;
    std::string _hint;

    void Start() override;
    void Clear() override {}
    void SetContent(const Models::Attribute& attribute);
};

class BattleAttributesWidgetView : public UIView {
public:
    Scene::Ref<Scene::Node> ScrollRect, ContainerTransform;
    // Template from which a row is created for each added attribute; read from the view's fields
    // and empty when they lack it.
    std::string AttributeWidgetPrefab;
    void Read(const nlohmann::json& fields) override;
    void Bind() override;
};

class BattleAttributesWidgetModel : public UIModel {
public:
    // Snapshots of the lobby's attributes, one per code.
    ExtendedList<std::shared_ptr<Models::Attribute>> BattleAttributes;
};

class BattleAttributesWidgetController : public UIController<BattleAttributesWidgetView, BattleAttributesWidgetModel> {
public:
    // Row controllers keyed by their item's index in the model list. Shared ownership keeps a
    // row's controller alive while it is listed here.
    std::map<int, std::shared_ptr<BattleAttributeWidgetController>> subwidgets;

    void Start() override;
    void Clear() override {}
    void SetAttribute(const Models::Attribute& attr);

private:
    void AddItemHandler(int index, const Models::Attribute& attribute);
    void ElementChangeHandler(int index, const Models::Attribute& attribute);
    void RemoveItemHandler(int index);
    void ClearHandler();
};

class BattleStatsWidgetView : public UIView {
public:
    // Row nodes for places one to three, bound from children named "0" to "2".
    std::array<Scene::Ref<Scene::Node>, 3> Positions;
    Scene::Ref<Scene::Node> TypeIcons;
    Scene::Ref<UI::Text> CaptionText, NewRecordText;
    Scene::Ref<Scene::Node> NewRecordImage, NoRecordImage;
    Scene::Color AttackColor, ProtectionColor, HealingColor;
    void Read(const nlohmann::json& fields) override;
    void Bind() override;
};

class BattleStatsWidgetModel : public UIModel {};

class BattleStatsWidgetController : public UIController<BattleStatsWidgetView, BattleStatsWidgetModel> {
public:
    // The values serve as indices into the name, caption and colour tables of SetType, so they
    // must stay contiguous from zero.
    enum class ScoreType : int { Attack = 0, Protection = 1, Healing = 2 };
    Scene::Color activeTextColor, unactiveTextColor;
    // Row backgrounds: indices 0 to 2 for the player's own row by place, index 3 for other
    // characters' rows and cleared ones.
    std::array<Scene::Color, 4> colors;

    BattleStatsWidgetController();
    void Start() override {}
    void Clear() override;
    void SetType(ScoreType scoreType);
    void SetPosition(int position, bool isMyCharacter, const std::string& name, int score);
    void SetNewRecord(bool isRecord);
};

class BattleStatsTabWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> BattleStatsButton;
    void Bind() override;
};
class BattleStatsTabWidgetModel : public UIModel {};

class BattleStatsTabWidgetController : public UIController<BattleStatsTabWidgetView, BattleStatsTabWidgetModel> {
public:
    // While false, a click on the tab also requests statistics; when true it only shows the
    // window.
    bool IsBattleEnd = false;
    void Start() override;
    void Clear() override {}
    void BattleStatsClickHandler();
};

class BattleBackpackTabWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> BackpackButton;
    Scene::Ref<UI::Image> ActiveImage, UnactiveImage;
    void Bind() override;
};
class BattleBackpackTabWidgetModel : public UIModel {};

class BattleBackpackTabWidgetController
    : public UIController<BattleBackpackTabWidgetView, BattleBackpackTabWidgetModel> {
public:
    // Tracks what the next click does: false means it opens the items widget, true that it closes
    // it.
    bool isBackpackOpen = false;
    void Start() override;
    void Show() override;
    void Clear() override;
    void OnButtonClickHandler();
    void SetContent() {}
};

class BattleGoalsWidgetView : public UIView {
public:
    Scene::Ref<UI::Text> GoalText;
    void Bind() override;
};
class BattleGoalsWidgetModel : public UIModel {
public:
    ExtendedValue<std::string> GoalText;
};

class BattleGoalsWidgetController : public UIController<BattleGoalsWidgetView, BattleGoalsWidgetModel> {
public:
    void Start() override;
    void Clear() override {}
    // Writes only to the model; the handler added in Start copies the text to the label.
    void SetContent(const std::string& goal) { Model->GoalText.SetValue(goal); }
};

}  // namespace Widgets

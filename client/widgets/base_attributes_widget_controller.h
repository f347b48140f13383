#pragma once
// The first tab of the character screen: level and experience, power, the
// three base attributes with their item part, the free points and their
// spend buttons (one or ten at a time), the distributed points with the
// reset, and the hints.

#include "client/shell/ui_controller.h"
#include "core/extended_value.h"
#include "core/models/attribute.h"
#include "platform/event/multicast.h"
#include "platform/scene/render.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <map>
#include <string>

namespace Widgets {

class BaseAttributesWidgetView : public UIView {
public:
    Scene::SpritePtr ActiveButtonSprite;
    Scene::SpritePtr InactiveButtonSprite;
    Scene::Ref<UI::Text> LevelText, PowerText, ExperienceText;
    Scene::Ref<UI::Text> StrengthText, IntelligenceText, ConstitutionText;
    Scene::Ref<UI::Text> StrengthDescriptionText, IntelligenceDescriptionText, ConstitutionDescriptionText;
    Scene::Ref<UI::Button> StrengthOneButton, IntelligenceOneButton, ConstitutionOneButton;
    Scene::Ref<UI::Button> StrengthTenButton, IntelligenceTenButton, ConstitutionTenButton;
    Scene::Ref<UI::Button> StrengthHintButton, IntelligenceHintButton, ConstitutionHintButton;
    Scene::Ref<Scene::Node> TenInactiveImage, TenActiveImage;
    Scene::Ref<UI::Text> UsedPointsText;
    Scene::Ref<UI::Button> ResetButton, TenButton;
    Scene::Ref<UI::Text> PointsText;
    Scene::Ref<UI::Button> LevelButton, PowerButton;
    // The format of the used-points line, in the client's language.
    std::string UsedPointsFormat = "Распределено:\r\n{0}";

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
};

class BaseAttributesWidgetModel : public UIModel {
public:
    ExtendedValue<int> Level, Experience, Used;
    // Raises the old power before each change.
    ExtendedValueBef<int> Power;
    ExtendedValue<int> Strength, Intelligence, Constitution, Points;
};

class BaseAttributesWidgetController : public UIController<BaseAttributesWidgetView, BaseAttributesWidgetModel> {
public:
    // Waits for the lobby copy, a second at a time.
    void Start() override;
    void Clear() override {}
    void UpdateContent(const Models::Attribute& attribute);
    void PowerChangeHandler(int value);
    // Attribute points left to distribute.
    static int GetPoints();

    // Raised with the free points after every change of them.
    Multicast<const int&> OnPointsChanged;
    bool tenMode = false;
    std::map<Definitions::AttributeCode, std::string> hints;
    int lv = 0;

    // The format with its first placeholder filled; a format without one
    // shows as it is.
    static std::string Fill(const std::string& format, int value);
    // "<color=#323232FF>progress</color>/needed", needed in thousands with "k" when whole.
    static std::string ExperienceLine(int progress, int needed);

private:
    void Setup();
    void LevelChanged();
    void UsedChanged(int used);
    void PointsChanged(int points);
    void AttributeChanged(Definitions::AttributeCode code, int value);
    void UpdateSpendButtons();
    void ToggleTen();
    void Spend(Definitions::AttributeCode code, int points);
    void Reset();
    void PowerBefore(int old);
    bool started_ = false;
};

}  // namespace Widgets

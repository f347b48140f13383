#pragma once
// The synthesis window: two of the character's items merged into a new one
// for synthesis spheres, with an optional empower and enchant sphere; the
// result is shown on a third card after a short merge animation.

#include "client/shell/ui_controller.h"
#include "core/extended_value.h"
#include "economy/models/property.h"
#include "platform/routine/task.h"
#include "platform/scene/resources.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Windows {

class PropertyWindowController;

// One shatter of a picture: how many pieces and how far they fly.
struct ExplosionParams {
    int pieces = 8;
    float force = 1.0f;
};

class SintezWindowView : public WindowView {
public:
    Scene::Ref<UI::Button> Close, SelectItemButton, SelectItemButton2;
    Scene::Ref<Scene::Node> PropertyContainer, PropertyContainer2;
    Scene::Ref<UI::Text> NoItemText, sintezSpheres, empowerSpheres, shankSpheres, crysText;
    Scene::Ref<Scene::Node> allFade;
    Scene::Ref<UI::Button> chose1, chose2;
    Scene::Ref<UI::Image> imgEmp, imgShank;
    Scene::SpritePtr empty, full;
    Scene::Ref<UI::Text> price;
    Scene::SpritePtr disabledImg, activeImg;
    Scene::Ref<UI::Button> joinButton;
    Scene::Ref<Scene::Node> endo;
    Scene::Ref<UI::Button> endoButton;
    Scene::Ref<Scene::Node> endoContainer;
    Scene::Ref<UI::Button> crysCurrencyBtn, sintCurrencyBtn;
    Scene::Ref<UI::Text> text1, text2, syntezText;
    std::vector<ExplosionParams> expl{ExplosionParams{}, ExplosionParams{}};
    float alphaLo = 0.2f;
    float spd = 2.0f;
    Scene::Ref<Scene::Node> smallAnim, bigAnim;
    float timeBetween = 0.5f;

    void Bind() override;
    void Update() override;
    Task Animo(std::shared_ptr<Models::Property> newProp);
    void DoExplosion(UI::Image* image, int n);
    Task DoFadi(Scene::Ref<UI::Text> text);
};

class SintezWindowModel : public WindowModel {
public:
    ExtendedValue<int> crys, sintezSphere, empowerSphere, shankSphere;
};

class SintezWindowController : public WindowController<SintezWindowView, SintezWindowModel> {
public:
    static constexpr int SintezSphere = 404;
    static constexpr int EmpowerSphere = 405;
    static constexpr int ShankSphere = 406;

    void Start() override;
    void Show() override;
    void Close() override;
    void Clear() override;

    void OnSelectItemHandler();
    void OnSelectItemHandler2();
    void SetProperty(const Models::Property& item, bool animated, const std::string& color);
    void SetProperty2(const Models::Property& item, bool animated, const std::string& color);
    void SetPropertyEndo(const Models::Property& item, bool animated, const std::string& color);
    void SelectEmpowerSphere();
    void SelectShankSphere();
    void DoProgress();
    Task Endo(std::shared_ptr<Models::Property> newProp);
    // Both places show a card.
    bool BothShown() const;
    int Cost() const;

    std::shared_ptr<PropertyWindowController> property, property2, propertyEndo;
    std::optional<Models::Property> prop1, prop2;
    int selectedItem = 0;
    std::optional<Models::Property> previousItem;
    bool chose1 = false;
    bool chose2 = false;
    bool inProgress = false;

    // The merge as it was sent: the answer works from it, whatever changed since.
    struct Merge {
        Models::Property first, second;
        int cost = 0;
        bool empower = false, shank = false;
    };
    std::optional<Merge> sent;

private:
    void Pick(bool second);
    void Fill(PropertyWindowController& card, const Models::Property& item, const std::string& color, int place);
    void SphereDialog(bool empower);
    Task AnswerLimit(int merge);
    int merges_ = 0;
};

}  // namespace Windows

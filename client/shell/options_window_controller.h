#pragma once
// The options window: quit with confirmation, change character, switch
// account, the community link and, for staff, the language switch. And the
// offline notice, whose yes button quits.

#include "client/shell/ui_controller.h"
#include "core/extended_value.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <string>

namespace Windows {

class OptionsWindowView : public WindowView {
public:
    Scene::Ref<UI::Button> changePerc;
    Scene::Ref<UI::Button> switchAcc;
    Scene::Ref<UI::Button> closeSwitch;
    Scene::Ref<UI::Button> community;
    Scene::Ref<UI::Button> closeOpt;
    Scene::Ref<UI::Button> switchLang;
    Scene::Ref<Scene::Node> switchView;
    Scene::Ref<Scene::Node> quitGame;
    void Bind() override;
    // Only staff see the language switch; it shows the current language.
    void Update() override;
};

class OptionsWindowModel : public WindowModel {};

class OptionsWindowController : public WindowController<OptionsWindowView, OptionsWindowModel> {
public:
    void Start() override;
    void Clear() override {}

    static void SwitchLang();
    // Leaves the tournament, the party and the character, then selection starts again.
    void ChangePerc();
    void SwitchAcc();
    void CloseSwitch();
};

class OfflineWindowView : public WindowView {
public:
    Scene::Ref<UI::Text> TitleText;
    Scene::Ref<UI::Text> QuestionText;
    Scene::Ref<UI::Button> YesButton;
    void Bind() override;
};

class OfflineWindowModel : public WindowModel {
public:
    ExtendedValue<std::string> Title;
    ExtendedValue<std::string> Question;
};

class OfflineWindowController : public WindowController<OfflineWindowView, OfflineWindowModel> {
public:
    void Start() override;
    void Clear() override {}
};

}  // namespace Windows

#pragma once
// The sign-in window's view and model: the ways in, the policy and terms
// panels with their toggles, the account-switch panel, the version texts
// and the start-up download bar.

#include "client/shell/ui_controller.h"
#include "client/widgets/simple_toggler.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

namespace Windows {

class LoginWindowView : public WindowView {
public:
    // The nickname panel of development builds.
    Scene::Ref<Scene::Node> window;
    Scene::Ref<UI::InputField> InputField;
    Scene::Ref<UI::Button> ConfirmButton;

    Scene::Ref<UI::Button> ConfirmAsGuest;
    Scene::Ref<UI::Button> facebookLogin;
    Scene::Ref<UI::Button> googleLogin;
    Scene::Ref<UI::Button> appleLogin;

    Scene::Ref<UI::Button> policyBtn;
    Scene::Ref<UI::Button> termsBtn;
    Scene::Ref<Scene::Node> policy;
    Scene::Ref<Scene::Node> reco;
    Scene::Ref<UI::ScrollRect> sc;
    Scene::Ref<UI::ScrollRect> sc1;
    Scene::Ref<UI::Button> closePolicy;
    Scene::Ref<UI::Button> closeReco;
    Scene::Ref<UI::Button> acceptPolicy;
    Scene::Ref<UI::Button> acceptReco;
    Scene::Ref<SimpleToggler> stPolicy;
    Scene::Ref<SimpleToggler> stTerms;

    // The account-switch panel and its three buttons.
    Scene::Ref<Scene::Node> progressChange;
    Scene::Ref<UI::Button> changeYes;
    Scene::Ref<UI::Button> changeNo;
    Scene::Ref<UI::Button> changeClose;

    Scene::Ref<UI::Text> clientVer;
    Scene::Ref<UI::Text> serverVer;
    bool asked = false;

    Scene::Ref<Scene::Node> progressbar;
    Scene::Ref<UI::Image> progressFill;
    Scene::Ref<UI::Text> progressPrc;
    Scene::Ref<UI::Text> progressNum;
    Scene::Ref<UI::Image> logo;
    Scene::Ref<Scene::Node> nst;

    void Bind() override;
    // Focus, the client version and the terms check.
    void Start() override;
    // The version question, once per run.
    void Update() override;
};

class LoginWindowModel : public WindowModel {};

}  // namespace Windows

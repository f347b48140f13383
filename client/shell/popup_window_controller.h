#pragma once
// The generic popup: one or two buttons, an optional countdown on the no
// button and an optional duel panel. It closes only through its callers
// (or its countdown).

#include "client/shell/ui_controller.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <string>

namespace Windows {

class PopupWindowView : public WindowView {
public:
    Scene::Ref<UI::Button> yes;
    Scene::Ref<UI::Button> no;
    Scene::Ref<UI::Text> message;
    Scene::Ref<UI::Text> msgYes;
    Scene::Ref<UI::Text> msgNo;
    Scene::Ref<UI::Text> header;
    Scene::Ref<UI::Text> power;
    Scene::Ref<UI::Button> close2;
    Scene::Ref<Scene::Node> duel;
    Scene::Ref<UI::Text> duelNm;
    Scene::Ref<UI::Text> duelPwr;
    Scene::Ref<UI::Text> duelGold;

    bool ticking = false;
    float tickingTime = 10.0f;
    float t = 0.0f;
    std::function<void()> endTicko;
    std::string noText;

    void Bind() override;
    // The countdown.
    void Update() override;
};

class PopupWindowModel : public WindowModel {};

class PopupWindowController : public WindowController<PopupWindowView, PopupWindowModel> {
public:
    void Start() override;
    void Clear() override {}

    void SetFull(const std::string& header, const std::string& message, std::function<void()> onYes,
                 std::function<void()> onNo, const std::string& yesText, const std::string& noText, int btnNum,
                 bool useTime, std::function<void()> onEndTime, bool showClose, float ty, bool useFader, int rcg);
    // Call after SetFull, which hides the row again.
    void SetPower(int power);
    void Close2();

    // The message and the power shown, as the analytics report reads them.
    std::string MessageText() const;
    std::string PowerText() const;

    // Engine time of the last yes or no press; far in the past at first.
    float lastClick = -1000.0f;

private:
    void Answer(const std::function<void()>& callback, const char* answer);
};

}  // namespace Windows

/*
 * Declares a dialog whose controller is filled through setters before use and reports a press
 * through one callback per side. Texts travel through the model's observable values, while button
 * and price state is written directly to the view. Left and right are handled by the same private
 * helpers, told apart only by the Side they receive.
 */
#pragma once
// The two-button question. Every part is optional in the template; the
// dialog is emptied on every close.

#include "client/shell/ui_controller.h"
#include "core/extended_value.h"
#include "platform/scene/render.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <string>

namespace Windows {

// Any of these references may stay empty, so users test each before touching it.
class QuestionWindowView : public WindowView {
public:
    Scene::Ref<UI::Text> TitleText;
    Scene::Ref<UI::Text> InfoText;
    Scene::Ref<UI::Button> LeftButton;
    Scene::Ref<UI::Text> LeftButtonText;
    Scene::Ref<UI::Button> RightButton;
    Scene::Ref<UI::Text> RightButtonText;
    Scene::Ref<UI::Image> LeftButtonCurrencyImage;
    Scene::Ref<UI::Text> LeftButtonCurrencyAmount;
    Scene::Ref<UI::Image> RightButtonCurrencyImage;
    Scene::Ref<UI::Text> RightButtonCurrencyAmount;
    void Bind() override;
};

// Holds only the two texts; the controller's Start subscribes to both, so assigning one updates
// the screen.
class QuestionWindowModel : public WindowModel {
public:
    ExtendedValue<std::string> Title;
    ExtendedValue<std::string> Question;
};

class QuestionWindowController : public WindowController<QuestionWindowView, QuestionWindowModel> {
public:
    void Start() override;
    void Close() override;
    void Clear() override;

    void SetTitle(const std::string& title);
    void SetInfo(const std::string& info);
    void SetLeftButton(const std::string& title, bool interacted, std::function<void()> onClick, bool closeOnClick);
    void SetRightButton(const std::string& title, bool interacted, std::function<void()> onClick, bool closeOnClick);
    void SetLeftButtonCurrency(int price, Scene::SpritePtr sprite, const std::string& color);
    void SetRightButtonCurrency(int price, Scene::SpritePtr sprite);

    // Normally set through SetLeftButton and SetRightButton; Clear empties both.
    std::function<void()> onLeftButtonClicked;
    std::function<void()> onRightButtonClicked;
    // Whether a press also closes the dialog once its callback has returned.
    bool closeOnLeftClick = false;
    bool closeOnRightClick = false;

private:
    // Pointers to one half's members, so a write through them lands in the real view and
    // controller. Valid only while both exist; button and the others point at references that may
    // themselves be empty.
    struct Side {
        Scene::Ref<UI::Button>* button;
        Scene::Ref<UI::Text>* text;
        Scene::Ref<UI::Image>* image;
        Scene::Ref<UI::Text>* amount;
        std::function<void()>* callback;
        bool* closeOnClick;
    };
    // Both need a view.
    Side Left();
    Side Right();
    void SetButton(Side side, const std::string& title, bool interacted, std::function<void()> onClick,
                   bool closeOnClick);
    // Takes the other side too, because pricing one half also refreshes the other's tag. color may
    // be null to keep the colour.
    void SetCurrency(Side side, Side other, int price, Scene::SpritePtr sprite, const std::string* color);
    void Pressed(bool left);
};

}  // namespace Windows

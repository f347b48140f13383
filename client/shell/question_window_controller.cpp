/*
 * Lets a caller build a question piece by piece and routes each press to that side's callback.
 * Title and question go into the model, whose change listeners from Start copy them to the texts;
 * buttons and prices are written straight to the view. Both sides share one code path through
 * Side, a bundle of pointers to the members of the left or the right half. Since closing wipes the
 * content, the setters have to run again for each new question.
 */
#include "client/shell/question_window_controller.h"

#include "core/tools.h"

namespace Windows {

namespace {

// Passes null through, so callers can chain it on parts the template lacks.
Scene::Node* NodeOf(Scene::Component* component) { return component ? component->GetNode() : nullptr; }

}  // namespace

void QuestionWindowView::Bind() {
    WindowView::Bind();
    BindChild(TitleText, "Title");
    BindChild(InfoText, "Info");
    BindChild(LeftButton, "Left");
    BindChild(LeftButtonText, "Left/Text");
    BindChild(RightButton, "Right");
    BindChild(RightButtonText, "Right/Text");
    BindChild(LeftButtonCurrencyImage, "Left/Price/Currency");
    BindChild(LeftButtonCurrencyAmount, "Left/Price/Amount");
    BindChild(RightButtonCurrencyImage, "Right/Price/Currency");
    BindChild(RightButtonCurrencyAmount, "Right/Price/Amount");
}

// Dereferences the view unchecked: callers test View first. The result points into the view and
// this controller, so it is used at once and not stored.
QuestionWindowController::Side QuestionWindowController::Left() {
    auto* view = View.Get();
    return {&view->LeftButton, &view->LeftButtonText, &view->LeftButtonCurrencyImage,
            &view->LeftButtonCurrencyAmount, &onLeftButtonClicked, &closeOnLeftClick};
}

QuestionWindowController::Side QuestionWindowController::Right() {
    auto* view = View.Get();
    return {&view->RightButton, &view->RightButtonText, &view->RightButtonCurrencyImage,
            &view->RightButtonCurrencyAmount, &onRightButtonClicked, &closeOnRightClick};
}

void QuestionWindowController::Start() {
    auto* view = View.Get();
    if (!view) return;
    // The listeners capture the text references themselves, not the view, and test them at each
    // change.
    Scene::Ref<UI::Text> title = view->TitleText;
    Scene::Ref<UI::Text> info = view->InfoText;
    Model->Title.OnChange.Add([title](const std::string& value) {
        if (title) title->text = value;
    });
    Model->Question.OnChange.Add([info](const std::string& value) {
        if (info) info->text = value;
    });
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    // One listener per side for the controller's life; SetButton swaps only the callback behind
    // it, so nothing piles up from question to question.
    for (bool left : {true, false}) {
        auto& button = left ? view->LeftButton : view->RightButton;
        if (!button) continue;
        button->onClick.AddListener([self, left] {
            if (auto me = std::static_pointer_cast<QuestionWindowController>(self.lock())) me->Pressed(left);
        });
    }
}

// The callback is copied before the call because it may close the dialog, and Clear would then
// empty the very function being run. The extra reference keeps the controller alive until the last
// line.
void QuestionWindowController::Pressed(bool left) {
    auto keep = shared_from_this();
    const auto callback = left ? onLeftButtonClicked : onRightButtonClicked;
    if (callback) callback();
    // Read after the callback, so a callback that sets this side again also decides with its new
    // flag whether the dialog closes.
    if (left ? closeOnLeftClick : closeOnRightClick) Close();
}

// The base closes first, while the content is still in place; the wipe comes after.
void QuestionWindowController::Close() {
    WindowController::Close();
    Clear();
}

void QuestionWindowController::Clear() {
    Model->Title = std::string();
    Model->Question = std::string();
    onLeftButtonClicked = nullptr;
    onRightButtonClicked = nullptr;
    // The model and the callbacks are emptied even without a view; the rest touches the view only.
    if (!View) return;
    // The colour goes back to its default here because only the left amount can be tinted; a
    // warning colour from one question would otherwise carry over to the next.
    SetLeftButtonCurrency(0, nullptr, "FFFFFFFF");
    SetRightButtonCurrency(0, nullptr);
    // Buttons start each question hidden, and SetButton shows those that are used. A question with
    // one answer just leaves the other side unset.
    for (auto* button : {View->LeftButton.Get(), View->RightButton.Get()})
        if (auto* node = NodeOf(button)) node->SetActive(false);
}

void QuestionWindowController::SetTitle(const std::string& title) { Model->Title = title; }

void QuestionWindowController::SetInfo(const std::string& info) { Model->Question = info; }

void QuestionWindowController::SetLeftButton(const std::string& title, bool interacted,
                                             std::function<void()> onClick, bool closeOnClick) {
    if (View) SetButton(Left(), title, interacted, std::move(onClick), closeOnClick);
}

void QuestionWindowController::SetRightButton(const std::string& title, bool interacted,
                                              std::function<void()> onClick, bool closeOnClick) {
    if (View) SetButton(Right(), title, interacted, std::move(onClick), closeOnClick);
}

// Shows and fills one side. Without a button in the template it returns early and the callback is
// dropped, not stored.
void QuestionWindowController::SetButton(Side side, const std::string& title, bool interacted,
                                         std::function<void()> onClick, bool closeOnClick) {
    UI::Button* button = side.button->Get();
    if (!button) return;
    button->GetNode()->SetActive(true);
    if (auto* text = side.text->Get()) text->text = title;
    *side.callback = std::move(onClick);
    // The overlay and the interactable flag move together: interacted false shows the overlay and
    // blocks the press.
    if (Scene::Node* disabled = button->GetNode()->Find("Image/Disabled")) disabled->SetActive(!interacted);
    button->interactable = interacted;
    *side.closeOnClick = closeOnClick;
}

void QuestionWindowController::SetLeftButtonCurrency(int price, Scene::SpritePtr sprite, const std::string& color) {
    if (View) SetCurrency(Left(), Right(), price, std::move(sprite), &color);
}

void QuestionWindowController::SetRightButtonCurrency(int price, Scene::SpritePtr sprite) {
    if (View) SetCurrency(Right(), Left(), price, std::move(sprite), nullptr);
}

// Writes one side's price and refreshes the other side's price tag. At 0 the amount and its tag
// are switched off though the text becomes "0"; at 50 both show.
void QuestionWindowController::SetCurrency(Side side, Side other, int price, Scene::SpritePtr sprite,
                                           const std::string* color) {
    if (UI::Text* amount = side.amount->Get()) {
        // The other tag follows its button's visibility, not its price, so the outcome depends on
        // SetButton having run before this and on which side is priced last.
        if (UI::Text* otherAmount = other.amount->Get(); otherAmount && otherAmount->GetNode()->Parent()) {
            UI::Button* otherButton = other.button->Get();
            otherAmount->GetNode()->Parent()->SetActive(otherButton && otherButton->GetNode()->ActiveSelf());
        }
        amount->SetEnabled(price > 0);
        if (Scene::Node* tag = amount->GetNode()->Parent()) tag->SetActive(price > 0);
        amount->text = std::to_string(price);
        // A null colour leaves the amount's present colour alone.
        if (color) amount->color = Tools::HexToColor(*color);
    }
    if (UI::Image* image = side.image->Get()) {
        // Without a sprite the image is disabled, so no blank square is drawn.
        image->SetEnabled(sprite != nullptr);
        image->sprite = std::move(sprite);
    }
}

}  // namespace Windows

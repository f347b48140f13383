// The routines and setters of the item windows that the economy's events reach.

#include "client/windows/blacksmith_window_controller.h"
#include "client/windows/world_windows.h"
#include "client/shell/gui.h"
#include "core/app.h"
#include "platform/log/log.h"
#include "platform/routine/routines.h"

#include <algorithm>

namespace Windows {

Task BlacksmithWindowController::ResetForge(int) {
    ++resets;
    lastResponce = 0;
    lastItem = lastAmount = -1;
    co_return;
}

Task SintezWindowController::Endo(std::shared_ptr<Models::Property> prop) {
    made = std::move(prop);
    co_return;
}

void ShopWindowController::SetProduct(int id, int item, int amount, int cost, bool bought, const std::string& rarity) {
    auto found = std::find_if(products.begin(), products.end(), [id](const Product& p) { return p.ID == id; });
    Product product{id, item, amount, cost, bought, rarity};
    if (found != products.end()) *found = product;
    else products.push_back(product);
}

void PropertyWindowController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    auto me = [self]() -> PropertyWindowController* {
        auto locked = self.lock();
        return locked ? static_cast<PropertyWindowController*>(locked.get()) : nullptr;
    };
    if (view->LeftButton) view->LeftButton->onClick.AddListener([me] { if (auto* c = me()) c->LeftButtonClickHandler(); });
    if (view->RightButton) view->RightButton->onClick.AddListener([me] { if (auto* c = me()) c->RightButtonClickHandler(); });
}

namespace {

void HideButtons(PropertyWindowView* view) {
    if (!view) return;
    SetShown(view->LeftButton, false);
    SetShown(view->RightButton, false);
}

void SetButton(const Scene::Ref<UI::Button>& button, const Scene::Ref<UI::Text>& text, const std::string& title,
               bool interacted) {
    if (!button) return;
    SetShown(button, true);
    if (auto* t = text.Get()) t->text = title;
    button->interactable = interacted;
    if (auto* disabled = button->GetNode()->Find("Image/Disabled")) disabled->SetActive(!interacted);
}

}  // namespace

void PropertyWindowController::SetItem(std::shared_ptr<Models::Property> property) {
    item = std::move(property);
    itemType = item ? item->Prototype : 0;
    itemAmount = item ? item->Amount : 0;
    HideButtons(View.Get());
}

void PropertyWindowController::SetItem(int type, int amount) {
    item = nullptr;
    itemType = type;
    itemAmount = amount;
    HideButtons(View.Get());
}

void PropertyWindowController::SetLeftButton(const std::string& title, bool interacted, std::function<void()> onClick,
                                             bool closeOnClick) {
    if (auto* view = View.Get()) SetButton(view->LeftButton, view->LeftButtonText, title, interacted);
    onLeftButtonClicked = std::move(onClick);
    closeLeft = closeOnClick;
}

void PropertyWindowController::SetRightButton(const std::string& title, bool interacted, std::function<void()> onClick,
                                              bool closeOnClick) {
    if (auto* view = View.Get()) SetButton(view->RightButton, view->RightButtonText, title, interacted);
    onRightButtonClicked = std::move(onClick);
    closeRight = closeOnClick;
}

void PropertyWindowController::LeftButtonClickHandler() {
    if (closeLeft) Close();
    auto action = onLeftButtonClicked;
    if (closeLeft) onLeftButtonClicked = nullptr;
    if (action) action();
}

void PropertyWindowController::RightButtonClickHandler() {
    if (closeRight) Close();
    auto action = onRightButtonClicked;
    if (closeRight) onRightButtonClicked = nullptr;
    if (action) action();
}

std::string PropertyWindowController::SkillDescription(const std::string& s, int, int) { return s; }

void SelectedSkill::Call() {
    Log::Info("call selector");
    if (!Skill) return;
    if (auto* gui = App::GUI(); gui && gui->SkillDescriptionWindow) gui->SkillDescriptionWindow->Show();
}

}  // namespace Windows

/*
 * Draws one item cell from plain values. The setters write into the Model, and the handlers
 * attached in Start carry each change to the view, so content set before Start has no handler to
 * draw it. The marks, the fade and the picture overload of SetContent skip the Model and touch the
 * view directly. Small amounts and empty values hide their badge instead of showing a number.
 */
#include "client/widgets/property_widget_controller.h"

#include "client/shell/lobby.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/library.h"
#include "platform/scene/resources.h"

#include <string>

namespace Widgets {

namespace {

// A badge is the parent object of its text.
void ShowBadge(const Scene::Ref<UI::Text>& text, bool shown) {
    auto* t = text.Get();
    if (!t) return;
    if (auto* badge = t->GetNode()->Parent()) badge->SetActive(shown);
}

void Write(const Scene::Ref<UI::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->text = value;
}

const Definitions::ItemType* FindType(int item) {
    // Null means either that the game data is not there yet or that it has no such type; callers
    // treat both alike.
    const auto* definitions = App::Definitions();
    return definitions ? definitions->ItemTypes.Get(item) : nullptr;
}

}  // namespace

void PropertyWidgetView::Bind() {
    UIView::Bind();
    BindChild(CountText, "Amount/CountText");
    BindChild(ShankText, "Shank/ShankText");
    BindChild(PowerText, "Power/PowerText");
    BindChild(TierText, "Tier/TierText");
    BindChild(ItemIconImage, "ItemIconImage");
    BindChild(BackgroundImage, "BackgroundImage");
    BindChild(UpArrowImage, "UpArrowImage");
    BindChild(Equipped, "Equipped");
    BindChild(NotEnoughLevel, "NotEnoughLevel");
}

void PropertyWidgetController::Start() {
    if (auto* view = View.Get()) view->Bind();
    if (!Model) return;
    // The handlers hold the controller weakly: the model may outlive it in a caller's copy.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    // Gives null once the controller is gone, which turns a late model change into a no-op.
    auto me = [self]() -> PropertyWidgetController* {
        auto locked = self.lock();
        return locked ? static_cast<PropertyWidgetController*>(locked.get()) : nullptr;
    };
    Model->Item.OnChange.Add([me](const int& v) { if (auto* c = me()) c->ItemChanged(v); });
    Model->Tier.OnChange.Add([me](const std::string& v) { if (auto* c = me()) c->TierChanged(v); });
    Model->Power.OnChange.Add([me](const int& v) { if (auto* c = me()) c->PowerChanged(v); });
    Model->Amount.OnChange.Add([me](const int& v) { if (auto* c = me()) c->AmountChanged(v); });
    Model->Count.OnChange.Add([me](const int& v) { if (auto* c = me()) c->CountChanged(v); });
}

void PropertyWidgetController::Clear() {
    if (!Model) return;
    Model->Item = 0;
    Model->Count = 0;
    Model->Tier = std::string();
}

void PropertyWidgetController::SetContent(int item, int amount, int count) {
    if (!Model) return;
    const auto* type = FindType(item);
    // A type the game data lacks keeps the kind, icon and frame shown.
    if (type) {
        // Set before Count is written further down, because CountChanged reads the type to decide
        // about chests. In the other order a new item would be judged by the previous one's type.
        Model->ItemType = type->Itemtype;
        if (auto* view = View.Get()) view->itemType = type->Itemtype;
    }
    Model->Item = item;
    Model->Amount = amount;
    // Item 0, a negative item or an unknown type gives an empty tier, which hides the tier badge.
    Model->Tier = item > 0 && type ? type->GetTier() : std::string();
    Model->Count = count;
}

// Model->ItemType is left alone as well, so whether the count may show still depends on the last
// item type that was set.
void PropertyWidgetController::SetContent(const Scene::SpritePtr& icon, int amount, int count) {
    if (!Model) return;
    Model->Amount = amount;
    if (auto* view = View.Get(); view && view->ItemIconImage) {
        view->ItemIconImage->sprite = icon;
        view->ItemIconImage->SetEnabled(true);
    }
    Model->Tier = std::string();
    Model->Count = count;
}

void PropertyWidgetController::SetItemPower(int power) {
    if (Model) Model->Power = power;
}

void PropertyWidgetController::MarkAsBetterItem(bool value) {
    if (auto* view = View.Get(); view && view->UpArrowImage) view->UpArrowImage->SetEnabled(value);
}

void PropertyWidgetController::MarkAsEquipped(bool value) {
    if (auto* view = View.Get()) SetShown(view->Equipped, value);
}

void PropertyWidgetController::MarkAsEnoughLevel(bool value) {
    if (auto* view = View.Get()) SetShown(view->NotEnoughLevel, value);
}

// Changes only the alpha and keeps each colour. ItemChanged and TierChanged later assign whole
// colours to the icon and the tier text, so the fade has to be applied after the content or it is
// lost on those two.
void PropertyWidgetController::ShowAsTransparent(float alpha) {
    auto* view = View.Get();
    if (!view) return;
    auto fade = [alpha](UI::Graphic* graphic) {
        if (graphic) graphic->color.a = alpha;
    };
    fade(view->CountText.Get());
    fade(view->ShankText.Get());
    fade(view->PowerText.Get());
    fade(view->TierText.Get());
    fade(view->ItemIconImage.Get());
    fade(view->BackgroundImage.Get());
    fade(view->UpArrowImage.Get());
}

std::string PropertyWidgetController::GetItemType() const { return Model ? Model->ItemType : std::string(); }

void PropertyWidgetController::ItemChanged(int item) {
    auto* view = View.Get();
    const auto* type = FindType(item);
    // An unknown type stops here with the earlier icon and frame untouched.
    if (!view || !type) return;
    if (view->ItemIconImage) {
        if (auto* library = App::Manager<Managers::Library>()) library->SetImageSprite(view->ItemIconImage.Get(), type->Icon);
        view->ItemIconImage->color = Scene::Color::White();
    }
    if (view->BackgroundImage) {
        // A type without a rarity clears the frame, so the one from the previous item does not
        // stay behind.
        view->BackgroundImage->sprite =
            type->Rarity.empty() ? nullptr : Scene::Resources::Instance().LoadSprite("Icons/Rarities/" + type->Rarity);
    }
}

void PropertyWidgetController::AmountChanged(int amount) {
    auto* view = View.Get();
    if (!view) return;
    // A single item shows no number: amount 1 hides the badge, amount 2 shows "2". The old text
    // stays in the hidden badge and is rewritten before it matters again.
    ShowBadge(view->CountText, amount >= 2);
    if (amount >= 2) Write(view->CountText, std::to_string(amount));
}

void PropertyWidgetController::CountChanged(int count) {
    auto* view = View.Get();
    if (!view || !Model) return;
    // Count 3 shows "3" on an ordinary item but nothing on a chest, and count 0 hides the badge
    // for both.
    const bool shown = count >= 1 && Model->ItemType != "chest";
    ShowBadge(view->ShankText, shown);
    if (shown) Write(view->ShankText, std::to_string(count));
}

void PropertyWidgetController::TierChanged(const std::string& tier) {
    auto* view = View.Get();
    if (!view || !view->TierText) return;
    view->TierText->color = Scene::Color::Black();
    // The badge follows the tier text, so clearing the tier is enough to hide it.
    ShowBadge(view->TierText, !tier.empty());
    if (!tier.empty()) Write(view->TierText, tier);
}

void PropertyWidgetController::PowerChanged(int power) {
    auto* lobby = App::Manager<Managers::Lobby>();
    auto* view = View.Get();
    // Power is written only when the lobby has Staff set; otherwise the badge keeps the state it
    // had.
    if (!view || !lobby || !lobby->Staff) return;
    ShowBadge(view->PowerText, true);
    Write(view->PowerText, std::to_string(power));
}

}  // namespace Widgets

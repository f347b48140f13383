#pragma once
// The shop's reward window, as far as the chapter bar shows a reward in it.
// Pending: the shop window builds it in full.

#include "client/shell/ui_controller.h"
#include "platform/ui/widgets.h"

#include <string>

namespace Windows {

class ShopRewardWindowView : public WindowView {
public:
    Scene::Ref<UI::Text> Amount;
    void Bind() override {
        WindowView::Bind();
        BindChild(Amount, "Amount");
    }
};
class ShopRewardWindowModel : public WindowModel {};
class ShopRewardWindowController : public WindowController<ShopRewardWindowView, ShopRewardWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    // The item, its amount and its rarity.
    void SetContent(int item, int amount, const std::string& rarity) {
        Item = item;
        Rarity = rarity;
        if (auto* view = View.Get(); view && view->Amount) view->Amount->text = std::to_string(amount);
    }
    int Item = 0;
    std::string Rarity;
};

}  // namespace Windows

#pragma once
// What a purchase brought: the item, its amount and rarity frame, its price,
// and a button that buys once more (or leads to the VIP shop when the
// crystals fall short). The shop makes one; the chapter bar another.

#include "client/shell/ui_controller.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <string>

namespace Definitions {
class ItemType;
}

namespace Windows {

class ShopRewardWindowView : public WindowView {
public:
    Scene::Ref<Scene::Node> back;
    Scene::Ref<UI::Text> Name, Description, Amount, Cost, AgainText;
    Scene::Ref<UI::Image> Image;
    Scene::Ref<Scene::Node> Crystals, Coins, AgainImage;
    Scene::Ref<UI::Button> Close, Again, Item;
    Scene::Ref<Scene::Node> FillRare, FillCommon, FillRelic, FrameRare, FrameCommon, FrameRelic;
    void Bind() override;
    void OnEnable() override;
};
class ShopRewardWindowModel : public WindowModel {};
class ShopRewardWindowController : public WindowController<ShopRewardWindowView, ShopRewardWindowModel> {
public:
    void Start() override;
    void Clear() override {}
    void Close() override;

    void SetContent(int item, int amount, int cost, bool coins, const std::string& rarity, bool withBack);
    // A reward shown on its own (the chapter bar): no price, nothing to buy again.
    void SetContent(int item, int amount, const std::string& rarity) {
        SetContent(item, amount, 0, false, rarity, true);
    }
    void SetActiveButton(bool shown);
    bool Opened() const;

    const Definitions::ItemType* property = nullptr;
    int amount = 0;
    std::function<void()> OnClick;
    bool NoMoney = false;
    bool withBack = false;

private:
    void BuyAgain();
};

}  // namespace Windows

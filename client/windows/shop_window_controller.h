#pragma once
// The character shop: seven product cards the server fills and refreshes,
// the paid refresh, the two lucky buttons and their counters, and the
// reward window that shows what a lucky purchase brought.

#include "client/shell/ui_controller.h"
#include "client/windows/shop_reward_window_controller.h"
#include "platform/routine/task.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Widgets {
class CurrencyWidgetController;
}

namespace Windows {


// The animation of the reveal's stage: it plays for a fixed length once asked.
class StageAnimation : public Scene::Component {
public:
    // Builds the stage "3D/CanvasSize/Canvas" with its "Container" under the root.
    static Scene::Node* Build(Scene::Node* root);
    float length = 1.2f;
    void Play() { left = length; }
    bool IsPlaying() const { return left > 0; }
    void Update() override;
    void Describe(std::string& out) const override;

private:
    float left = 0;
};

// The parts of one lucky button.
struct LuckyButton {
    Scene::Ref<UI::Button> button;
    Scene::Ref<Scene::Node> grayBg, blueBg, text, timer, amount, stone, sale;
    void Bind(Scene::Node* root);
};

class ShopWindowView : public UIView {
public:
    Scene::Ref<UI::Button> BackButton;
    Scene::Ref<UI::Button> ProductRare1, ProductRelic, ProductRare2, ProductCommon1, ProductCommon2, ProductCommon3,
        ProductCommon4;
    Scene::Ref<Scene::Node> WaitingWindow;
    Scene::Ref<UI::Button> ButtonCoins, ButtonCrystals;
    Scene::Ref<UI::Text> ButtonCoinsTimer, ButtonCrystalsTimer, Timer;
    Scene::Ref<Scene::Node> ToShop, ButtonCrystalsSale;
    Scene::Ref<Scene::Node> Coins, Crystals;

    // Frame-clock times: the next automatic refresh and the lucky offers' ends.
    double TimerEndTime = 0;
    double LeftTime = 0;
    double CoinsEndTime = 0;
    double CrystalsEndTime = 0;
    bool less30sec = false;
    bool less10sec = false;
    bool NeedUpdate = false;

    LuckyButton coins, crystals;

    void Bind() override;
    void Update() override;
};
class ShopWindowModel : public UIModel {};

class ShopWindowController : public UIController<ShopWindowView, ShopWindowModel> {
public:
    // One product card over its button.
    class Product {
    public:
        Product(const Scene::Ref<UI::Button>& button, std::string rarity, int order);

        void SetProduct(int id, int item, int amount, int cost, bool bought, int order, bool twolines);
        void Reset();
        void MarkSold();

        int ID = 0;
        int ItemType = 0;
        int Amount = 0;
        int Cost = 0;
        bool Bought = false;
        std::string Rarity;
        // The card's place in the reveal after a refresh.
        int revealOrder = 0;
        Scene::Ref<UI::Text> name, cost, amount;
        Scene::Ref<UI::Image> image;
        Scene::Ref<Scene::Node> sold, activeAnim, activeBorder, backside;
        Scene::Ref<UI::Button> button;
    };

    void Start() override;
    void Clear() override {}
    void Close() override;

    void SetSettings(float luckyCoinsTime, float luckyCrystalsTime, int luckyCrystals, int luckyCoins, bool needUpdate);
    void Reset();
    void SetResetTime(double time);
    void SetLuckyTime(float) {}
    void SetProduct(int id, int item, int amount, int cost, bool bought, const std::string& rarity);
    void ShowReward(int productId, int property);
    void SetCurrencies(int gold, int crystal, int jetoni);
    // The coin counter after shop coins arrived elsewhere (a claimed note).
    void SetCoins(int jetoni);
    void OnProductClickHandler(const Product& product);
    void OnLuckyHandler(bool useTimer, bool coins);
    void ResetShop();
    void ForceUpdate() { ResetShop(); }
    void BlockButtons(bool block);
    void SetWaitingContent(bool luckyWarning);
    void ToShopHandler();

    // How long a refresh may go without starting a reveal before the
    // buttons unlock again (a short shop, or a refused paid refresh).
    static inline float unlockLimit = 10.0f;

    std::shared_ptr<Widgets::CurrencyWidgetController> coins, crystals;
    std::function<void()> onReset;
    std::vector<std::shared_ptr<Product>> products;
    std::shared_ptr<ShopRewardWindowController> rewardWindow;
    int selectedId = 0;
    float coinsTime = 0;
    int crystalsCost = 0;
    bool needUpdate = false;
    bool resetMode = false;
    bool blockButtons = false;
    float lastClick = -100.0f;

protected:
    // The reward window is the shop's own, not a row of the GUI manager:
    // it goes with the shop.
    void DropViewAndModel() override;

private:
    void Hide(const std::shared_ptr<Product>& card);
    void Animate(const std::shared_ptr<Product>& card, int order);
    void Flash(const std::shared_ptr<Product>& card, float time);
    void RefreshStarted();
    void RevealEnded(std::uint64_t refresh);
    // Refreshes counted so that only the last one's reveals unlock.
    std::uint64_t refreshes = 0;
    int revealsRunning = 0;
    bool revealStarted = false;
};

}  // namespace Windows

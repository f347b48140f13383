/*
 * Splits the chests window into a view with the bound scene references, an empty model and a
 * controller that keeps the cards and the state between a tap and its reply. The nested Chest
 * wraps one card's scene object and can be emptied and filled again.
 */
#pragma once
// The chests window: one card per owned chest type, one chest opened per
// tap, the shop chest sold for crystals, and the reward window it opens.

#include "battle/messages/result_events.h"
#include "client/shell/ui_controller.h"
#include "economy/models/property.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Definitions {
class ItemType;
}
namespace Widgets {
class CurrencyWidgetController;
}

namespace Windows {

class ChestRewardWindowController;

class ChestsWindowView : public UIView {
public:
    Scene::Ref<UI::Button> BackButton;
    Scene::Ref<Scene::Node> BuyChestsView;
    Scene::Ref<UI::Button> BuyChestOption1;
    Scene::Ref<UI::Text> BuyChestCost1;
    Scene::Ref<UI::Button> BuyChestOption2;
    Scene::Ref<UI::Text> BuyChestCost2;
    Scene::Ref<UI::Button> BuyChestOption3;
    Scene::Ref<UI::Text> BuyChestCost3;
    Scene::Ref<Scene::Node> CurrentChestsView;
    Scene::Ref<Scene::Node> CurrentChestsContent;
    Scene::Ref<UI::Button> BuyChest;
    Scene::Ref<UI::Text> BuyChestCost;
    Scene::Ref<Scene::Node> ChestPrefab;
    Scene::Ref<Scene::Node> Coins;
    Scene::Ref<Scene::Node> Crystals;
    // Hints for unaffordable packs, in the order: single pack, single pack again, five times and
    // twenty-five times the price.
    std::array<Scene::Ref<Scene::Node>, 4> btnCrystals;
    void Bind() override;
};
class ChestsWindowModel : public UIModel {};

class ChestsWindowController : public UIController<ChestsWindowView, ChestsWindowModel> {
public:
    // One chest card over its scene object.
    class Chest {
    public:
        Chest(Scene::Node* root, std::function<void(const Models::Property&)> onClick, bool onlyForBuy);
        // The amount is passed separately from the chest, so a display card can be drawn without
        // an owned one.
        void SetChest(const std::optional<Models::Property>& chest, int amount, const std::string& tiro, bool noIcon,
                      bool onlyForBuy);
        void ResetChest(bool disable);

        // Empty means the card is a free slot; counting, sorting and taps all go by this.
        std::optional<Models::Property> Item;
        Scene::Ref<UI::Image> border, background, icon;
        Scene::Ref<UI::Text> name, description, count;
        Scene::Ref<UI::Button> button;
        Scene::Ref<UI::Text> tier;
        Scene::Ref<Scene::Node> Root;
        Scene::Ref<Scene::Node> buyButton;
        // Both colours share the same tint and differ in opacity alone, so an empty frame looks
        // like a faded card.
        static constexpr Scene::Color enabledColor{0.49f, 0.52f, 0.61f, 1.0f};
        static constexpr Scene::Color disabledColor{0.49f, 0.52f, 0.61f, 0.5f};
    };

    void Start() override {}
    void Clear() override {}
    void Show() override;

    void SetProperty(const Models::Property& property);
    // Takes the property's Index, not a position in chests.
    void RemoveProperty(int index);
    void SetCurrencies(int gold, int crystal);
    // The sign of js selects the target window; negative means the chest reward window.
    void SetRewards(const std::vector<EndBattleEvent::RewardItem>& rewards, int js);
    void ForceClear();
    void RecreateReward();
    void OnChestClickHandler(const Models::Property& chest);
    void OnBuyChestHandler(int option, int prototype, bool open);
    void OneMoreClickHandler();
    void Sort();

    std::shared_ptr<Widgets::CurrencyWidgetController> crystals;
    std::shared_ptr<ChestRewardWindowController> rewardWindow;
    // Sort reorders this list, so a position in it does not identify a chest.
    std::vector<std::shared_ptr<Chest>> chests;
    std::string crystalsIcon;
    // Not owned here. It is null until Show finds the definition, and readers then use a price of
    // 0.
    const Definitions::ItemType* donateChest = nullptr;
    // Prototype of the last chest tapped, 0 before the first tap.
    int selectedChest = 0;
    // Set by a purchase that should be opened at once and consumed by the next chest update in
    // SetProperty.
    bool openNext = false;
    // True until Show has built the cards.
    bool first = true;

private:
    std::shared_ptr<Chest> NewCard();
    void MakeCrystals();
    void MakeRewardWindow();
    void ShowPanels(int owned);
    int Owned() const;
};

}  // namespace Windows

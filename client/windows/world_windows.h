#pragma once
// The character and world windows that the GUI manager creates, as far as
// the shell calls them. Pending: their contents come with the character and
// world windows.

#include "client/shell/ui_triple.h"
#include "client/windows/abilities_window_controller.h"
#include "client/windows/achievements_window_controller.h"
#include "client/windows/dialogue_window_controller.h"
#include "client/windows/dungeon_window_controller.h"
#include "client/windows/friend_select_window_controller.h"
#include "client/windows/map_window_controller.h"
#include "client/windows/promo_window_controller.h"
#include "client/windows/property_window_controller.h"
#include "client/windows/replace_window_controller.h"
#include "client/windows/select_skill_window_controller.h"
#include "client/windows/skill_description_window_controller.h"
#include "client/windows/sintez_window_controller.h"
#include "core/models/character_statistic.h"
#include "core/models/compact_equip.h"
#include "economy/models/achievement_progress.h"
#include "economy/models/promo.h"
#include "economy/models/property.h"
#include "persistence/models/pve_progress.h"
#include "platform/routine/task.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TBattle;

namespace Definitions {
class Quest;
class Skill;
}

namespace Windows {

// The shop window as far as the shop's events reach it. Pending: the
// window's contents come with the character and world windows.
class ShopWindowView : public UIView {};
class ShopWindowModel : public UIModel {};
class ShopWindowController : public UIController<ShopWindowView, ShopWindowModel> {
public:
    struct Product {
        int ID = 0, Item = 0, Amount = 0, Cost = 0;
        bool Bought = false;
        std::string Rarity;
    };
    void Start() override {
        if (View) rewardWindow = View->GetNode()->Find("RewardWindow");
    }
    void Clear() override {}
    void Reset() { products.clear(); }
    void SetResetTime(double time) { resetTime = time; }
    void SetLuckyTime(float time) { luckyTime = time; }
    void SetSettings(float coinsTime, float crystalsTime, int crystalsCost, int coinsCost, bool needUpdate) {
        luckyCoinsTime = coinsTime;
        luckyCrystalsTime = crystalsTime;
        luckyCrystalsCost = crystalsCost;
        luckyCoinsCost = coinsCost;
        this->needUpdate = needUpdate;
    }
    void SetProduct(int id, int item, int amount, int cost, bool bought, const std::string& rarity);
    void ShowReward(int id, int item) { rewards.push_back({id, item}); }
    // Pending: the counters; the lobby copy pushes here.
    void SetCurrencies(int, int, int) {}
    // Pending: the coin counter, set after shop coins were claimed in the chat.
    void SetCoins(int) {}

    std::vector<Product> products;
    std::vector<std::pair<int, int>> rewards;
    double resetTime = 0;
    float luckyTime = 0, luckyCoinsTime = 0, luckyCrystalsTime = 0;
    int luckyCrystalsCost = 0, luckyCoinsCost = 0;
    bool needUpdate = false;
    // The panel that shows a bought reward.
    Scene::Ref<Scene::Node> rewardWindow;
    // Pending: the coin counter, made with the shop window.
    std::shared_ptr<Widgets::CurrencyWidgetController> coins;
};

}  // namespace Windows

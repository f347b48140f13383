#pragma once
// The character and world windows that the GUI manager creates, as far as
// the shell calls them. Pending: their contents come with the character and
// world windows.

#include "client/shell/ui_triple.h"
#include "client/windows/abilities_window_controller.h"
#include "client/windows/dialogue_window_controller.h"
#include "client/windows/dungeon_window_controller.h"
#include "client/windows/map_window_controller.h"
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

// The ally selection for towns and quests. Pending: its contents; it keeps
// the line-up the server last completed.
class FriendSelectWindowView : public WindowView {};
class FriendSelectWindowModel : public WindowModel {};
class FriendSelectWindowController : public WindowController<FriendSelectWindowView, FriendSelectWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    std::shared_ptr<TBattle> lastBattle;
    // Pending, as far as the map quest card reaches it: the location the
    // card hands over, the town assaulted (empty for a quest) and what runs
    // once the allies are chosen.
    static inline int locOpen = 0;
    std::string battleName;
    std::function<void()> overAction;
    // Pending: the town's line-up and the ally list; the tower panel calls them.
    void Prepare(const std::string& /*townName*/, const std::vector<std::shared_ptr<CompactEquip>>& /*units*/) {}
    void ClearSelect() {}
};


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

class AchievementsWindowView : public WindowView {
public:
    // The staff's reset button; hidden outside development builds.
    Scene::Ref<Scene::Node> DebugSetNull;
};
class AchievementsWindowModel : public WindowModel {};
// One category tab of the achievements window; its marker shows a claimable reward.
class AchievementsTypeSelectorTab {
public:
    void ChangeNewStatus(bool isNew) { IsNew = isNew; }
    bool IsNew = false;
};
// Pending: the rows and their claim buttons come with the window; it keeps
// what it was given.
class AchievementsWindowController : public WindowController<AchievementsWindowView, AchievementsWindowModel> {
public:
    using Progress = std::vector<std::shared_ptr<Models::AchievementProgress>>;
    using Stats = std::vector<std::shared_ptr<Models::CharacterStatistic>>;
    void Start() override {}
    void Clear() override {}
    void SetContent(const Progress& progress, const Stats& stats) {
        Content = progress;
        ContentStats = stats;
    }
    // One claimed row: replaces the row with the same achievement.
    void SetContentSingle(const Progress& progress, const Stats& stats) {
        Single = progress;
        ContentStats = stats;
    }
    Progress Content, Single;
    Stats ContentStats;
    // Tabs 0 battle, 1 peaceful, 2 epic.
    AchievementsTypeSelectorTab Tabs[3];
    // The category open last; the lobby's button reopens it.
    int currentCategory = 0;
    int GetCategory() const { return currentCategory; }
    std::string TotalText;
};

class PromoWindowView : public WindowView {
public:
    // Engine time of the window's last action; far in the past at first.
    static inline float lastActProm = -1000.0f;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        lastActProm = -1000.0f;
    }
};
class PromoWindowModel : public WindowModel {};
// Pending: the promotion window's contents; a tab hands it the offer it opens for.
class PromoWindowController : public WindowController<PromoWindowView, PromoWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    void SetContent(const Models::CharacterPromo&) {}
};

}  // namespace Windows

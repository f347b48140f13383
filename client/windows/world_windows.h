#pragma once
// The character and world windows that the GUI manager creates, as far as
// the shell calls them. Pending: their contents come with the character and
// world windows.

#include "client/shell/ui_triple.h"
#include "economy/models/property.h"
#include "platform/routine/task.h"
#include "platform/ui/controls.h"

#include <memory>
#include <string>
#include <vector>

namespace Definitions {
class Quest;
}

namespace Windows {

UI_WIDGET_TRIPLE(MapWindow)
UI_WINDOW_TRIPLE(AbilitiesWindow)
UI_WINDOW_TRIPLE(DungeonWindow)
UI_WINDOW_TRIPLE(FriendSelectWindow)
UI_WINDOW_TRIPLE(ReplaceWindow)
UI_WINDOW_TRIPLE(SelectSkillWindow)

// The item window, as far as the item info reaches it. Pending: its contents.
class PropertyWindowView : public WindowView {};
class PropertyWindowModel : public WindowModel {};
class PropertyWindowController : public WindowController<PropertyWindowView, PropertyWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    void SetItem(std::shared_ptr<Models::Property> property) { item = std::move(property); }
    using WindowController::Show;
    void Show(bool) { Show(); }
    std::shared_ptr<Models::Property> item;
};

// The synthesis window as far as its answer reaches it. Pending: the
// window's contents come with the character and world windows.
class SintezWindowView : public WindowView {};
class SintezWindowModel : public WindowModel {};
class SintezWindowController : public WindowController<SintezWindowView, SintezWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    // Shows the made item; the last one is kept for the window.
    Task Endo(std::shared_ptr<Models::Property> prop);
    std::shared_ptr<Models::Property> made;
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

    std::vector<Product> products;
    std::vector<std::pair<int, int>> rewards;
    double resetTime = 0;
    float luckyTime = 0, luckyCoinsTime = 0, luckyCrystalsTime = 0;
    int luckyCrystalsCost = 0, luckyCoinsCost = 0;
    bool needUpdate = false;
    // The panel that shows a bought reward.
    Scene::Ref<Scene::Node> rewardWindow;
};

class SkillDescriptionWindowView : public WindowView {
public:
    // Format texts of the requirement lines, in the client's language.
    std::string RequiredLevelFormat;
    std::string DependencyFormat;
};
class SkillDescriptionWindowModel : public WindowModel {};
class SkillDescriptionWindowController
    : public WindowController<SkillDescriptionWindowView, SkillDescriptionWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
};

class AchievementsWindowView : public WindowView {
public:
    // The staff's reset button; hidden outside development builds.
    Scene::Ref<Scene::Node> DebugSetNull;
};
class AchievementsWindowModel : public WindowModel {};
class AchievementsWindowController : public WindowController<AchievementsWindowView, AchievementsWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
};

class PromoWindowView : public WindowView {
public:
    // Engine time of the window's last action; far in the past at first.
    static inline float lastActProm = -1000.0f;
};
class PromoWindowModel : public WindowModel {};
class PromoWindowController : public WindowController<PromoWindowView, PromoWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
};

class DialogueWindowView : public WindowView {};
class DialogueWindowModel : public WindowModel {};
class DialogueWindowController : public WindowController<DialogueWindowView, DialogueWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    // Keeps the quest to talk about; the dialogue tree comes with the window.
    void SetContent(const Definitions::Quest* quest, int type) {
        contentQuest = quest;
        contentType = type;
    }
    const Definitions::Quest* contentQuest = nullptr;
    int contentType = 0;
    // The dialogue tree has started.
    bool treeStarted = false;
};

}  // namespace Windows

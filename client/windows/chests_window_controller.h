#pragma once
// The chests window, as far as the logout and the captions use it.
// Pending: the window comes with the character and world windows.

#include "battle/messages/result_events.h"
#include "client/shell/ui_controller.h"
#include "economy/models/property.h"
#include "platform/ui/widgets.h"

#include <utility>
#include <vector>

namespace Windows {

class ChestsWindowView : public UIView {
public:
    // The three chest prices; each has a "Caption" beside it.
    Scene::Ref<UI::Text> BuyChestCost1;
    Scene::Ref<UI::Text> BuyChestCost2;
    Scene::Ref<UI::Text> BuyChestCost3;
    void Bind() override {
        UIView::Bind();
        Scene::Ref<UI::Text>* costs[] = {&BuyChestCost1, &BuyChestCost2, &BuyChestCost3};
        const char* paths[] = {"Prices/Chest1/BuyChestCost1", "Prices/Chest2/BuyChestCost2", "Prices/Chest3/BuyChestCost3"};
        for (int i = 0; i < 3; ++i) {
            if (*costs[i]) continue;
            if (auto* node = GetNode()->Find(paths[i])) *costs[i] = node->GetComponent<UI::Text>();
        }
    }
};
class ChestsWindowModel : public UIModel {};

class ChestsWindowController : public UIController<ChestsWindowView, ChestsWindowModel> {
public:
    void Start() override {
        if (View) rewardWindow = View->GetNode()->Find("RewardWindow");
    }
    // The panel that shows an opened chest's reward.
    Scene::Ref<Scene::Node> rewardWindow;
    // Holds nothing yet, so there is nothing to clear.
    void Clear() override {}
    void ForceClear() {}
    // Pending: the counters and the keys held; the lobby copy pushes here.
    void SetCurrencies(int, int) {}
    void SetProperty(const Models::Property&) {}
    void RemoveProperty(int) {}

    // An opened chest's rewards, kept for the reward window. Pending: showing them.
    void SetRewards(const std::vector<EndBattleEvent::RewardItem>& items, int js) {
        rewards = items;
        justOpen = js;
        ++rewardsShown;
    }
    std::vector<EndBattleEvent::RewardItem> rewards;
    int justOpen = -1;
    int rewardsShown = 0;

    // The reward window the chest window opens. Pending: its contents.
    struct RewardWindow {
        void ReceiveStones(int item, int stones) { received.push_back({item, stones}); }
        std::vector<std::pair<int, int>> received;
    } Reward;
};

}  // namespace Windows

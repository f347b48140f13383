#pragma once
// The chests window, as far as the logout and the captions use it.
// Pending: the window comes with the character and world windows.

#include "battle/messages/result_events.h"
#include "client/shell/ui_controller.h"
#include "client/windows/chest_reward_card.h"
#include "economy/models/property.h"
#include "platform/ui/widgets.h"

#include <memory>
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
    // A battle's class chest (js 0 or more) fills the battle results
    // window's two locked cards: the first reward the last card, the second
    // the one before.
    void SetRewards(const std::vector<EndBattleEvent::RewardItem>& items, int js) {
        rewards = items;
        justOpen = js;
        ++rewardsShown;
        if (js < 0) return;
        auto& cards = Reward.rewards;
        for (std::size_t i = 0; i < items.size() && i < 2 && i < cards.size(); ++i) {
            auto& card = cards[cards.size() - 1 - i];
            if (!card) continue;
            SetShown(card->content2, false);
            card->SetItem(items[i], items[i].Rarity.value_or("common"));
        }
    }
    // Makes sure the reward window exists. Pending: it is made with the chests window.
    void RecreateReward() {}
    std::vector<EndBattleEvent::RewardItem> rewards;
    int justOpen = -1;
    int rewardsShown = 0;

    // The reward window the chest window opens. Pending: its contents.
    struct RewardWindow {
        void ReceiveStones(int item, int stones) { received.push_back({item, stones}); }
        std::vector<std::pair<int, int>> received;
        using Card = std::shared_ptr<ChestRewardWindowController::Reward>;
        // The current card list; the battle results window lends its own.
        std::vector<Card> rewards;
        void SetRewards(std::vector<Card> cards) { rewards = std::move(cards); }
        // Pending: the tap handlers and the stones on a lent card.
        void ReceiveStones(const std::vector<Card>&, int, int) {}
        void OnClickHandler(const EndBattleEvent::RewardItem&) {}
        void OnClickHandlerP(const std::shared_ptr<Models::Property>&, int) {}
    } Reward;
};

}  // namespace Windows

#pragma once
// The chest reward window: the cards of an opened chest revealed one by one,
// each opening the item card or the comparison with equip and sell, and the
// "one more" button back to the chests window.

#include "battle/messages/result_events.h"
#include "client/shell/ui_controller.h"
#include "client/windows/reward_card.h"
#include "economy/models/property.h"
#include "platform/routine/task.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <memory>
#include <vector>

namespace Windows {

class ChestRewardWindowView : public UIView {
public:
    Scene::Ref<UI::Button> Close;
    Scene::Ref<UI::Button> OneMore;
    Scene::Ref<UI::Text> Cost;
    Scene::Ref<Scene::Node> RewardsContent;
    Scene::Ref<UI::GridLayoutGroup> Grid;
    Scene::Ref<Scene::Node> RewardPrefab;
    void Bind() override;
};
class ChestRewardWindowModel : public UIModel {};

class ChestRewardWindowController : public UIController<ChestRewardWindowView, ChestRewardWindowModel> {
public:
    using Reward = RewardCard;
    using RewardItem = EndBattleEvent::RewardItem;
    using Rewards = std::vector<std::shared_ptr<Reward>>;

    void Start() override;
    void Show() override;
    void Close() override;
    void Clear() override {}

    void SetContent(const std::vector<RewardItem>& items, int nextCost, bool canNext, int itemsLeft);
    void Reset();
    void SetRewards(const Rewards& list) { rewards = list; }
    void OnClickHandler(std::shared_ptr<RewardItem> reward);
    void OnClickHandlerP(std::shared_ptr<Models::Property> reward, int ind);
    void ReceiveStones(int stoneItemIdentifier, int stones);
    void ReceiveStones(const Rewards& list, int stoneItemIdentifier, int stones);
    // The gold the server pays for selling the item.
    static int CalculatePrice(const Models::Property& property);
    bool Opened() const;

    std::function<void()> OnClick;
    Rewards rewards;
    Rewards rewards2;
    bool blockButtons = false;
    int cost = 0;
    int lastClick = -1;
    std::shared_ptr<Models::Property> LastClickProperty;

private:
    std::shared_ptr<Reward> MakeCard(int position);
    void SetHeaderShown(bool shown);
    Task SetContentCoroutine(std::vector<RewardItem> items);
    // One reveal at a time: a new layout stops the earlier one.
    RoutineHandle reveal_;
};

}  // namespace Windows

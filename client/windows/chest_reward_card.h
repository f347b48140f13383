#pragma once
// The card that reveals one reward, shared by the chest reward window and
// the battle results window. Pending: the reveal animation and the glow
// frames come with the chest reward window; the card shows its item at once.

#include "battle/messages/result_events.h"
#include "client/windows/chest_reward_window_controller.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"

#include <functional>
#include <memory>
#include <string>

namespace Widgets {
class PropertyWidgetController;
}

namespace Windows {

class ChestRewardWindowController::Reward {
public:
    using OnClick = std::function<void(const EndBattleEvent::RewardItem&)>;
    using OnClickP = std::function<void(const std::shared_ptr<Models::Property>&, int)>;

    // The card over its object; every tap runs onClick, then onClickP.
    static std::shared_ptr<Reward> Make(Scene::Node* card, OnClick onClick, OnClickP onClickP, int ind);

    Scene::Ref<Scene::Node> Root;
    std::string rarity;
    EndBattleEvent::RewardItem item;
    std::shared_ptr<Models::Property> itemP;
    // The revealed face and the face inside the animation.
    Scene::Ref<Scene::Node> content, content2;
    std::shared_ptr<Widgets::PropertyWidgetController> property, property2;
    int index = 0;

    void SetItem(const EndBattleEvent::RewardItem& reward, const std::string& rarityName);
};

}  // namespace Windows

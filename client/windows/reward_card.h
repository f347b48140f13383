#pragma once
// One reward card: it reveals an item with a glow frame and a light by
// rarity. The chest reward window and the battle results window share it.

#include "battle/messages/result_events.h"
#include "economy/models/property.h"
#include "platform/routine/task.h"
#include "platform/scene/ref.h"

#include <functional>
#include <memory>
#include <string>

namespace Scene {
class Node;
}
namespace Widgets {
class PropertyWidgetController;
}

namespace Windows {

class RewardCard {
public:
    using RewardItem = EndBattleEvent::RewardItem;

    RewardCard() = default;
    // Binds the card's parts below root; every tap runs onClick, then onClickP.
    RewardCard(Scene::Node* root, std::function<void(std::shared_ptr<RewardItem>)> onClick,
               std::function<void(std::shared_ptr<Models::Property>, int)> onClickP, int ind);
    RewardCard(const RewardCard&) = delete;
    RewardCard& operator=(const RewardCard&) = delete;
    ~RewardCard();

    void SetItem(std::shared_ptr<RewardItem> reward, const std::string& rarityName);
    void SetItem(std::shared_ptr<Models::Property> owned, const std::string& rarityName, bool doAnimate);
    void Prepare();
    void Reset();
    Task AnimationCoroutine();

    bool Ready = false;
    Scene::Ref<Scene::Node> Root;
    std::string rarity;
    std::shared_ptr<RewardItem> item;
    std::shared_ptr<Models::Property> itemP;
    Scene::Ref<Scene::Node> relic, rare, common, animation, content, content2, glowYellow, glowBlue;
    std::shared_ptr<Widgets::PropertyWidgetController> property, property2;
    int index = 0;
    RoutineHandle anime;

private:
    void StartReveal();
    Task Grow(Scene::Ref<Scene::Node> light);
    // Alive while the card is; the routines read it to stop with the card.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Windows

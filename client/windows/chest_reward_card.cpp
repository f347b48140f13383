/*
 * Builds a reward card over an existing scene node and fills it with one reward. Make finds the
 * two faces, wires the tap and puts a property widget on each face it found; SetItem later stores
 * the reward and writes it to those widgets. A tap reads whatever the card holds at that moment,
 * so a card can be refilled without wiring it again.
 */
#include "client/windows/chest_reward_card.h"

#include "client/shell/gui.h"
#include "client/shell/ui_controller.h"
#include "client/widgets/property_widget_controller.h"
#include "platform/ui/controls.h"

#include <utility>

namespace Windows {

std::shared_ptr<ChestRewardWindowController::Reward> ChestRewardWindowController::Reward::Make(Scene::Node* card,
                                                                                             OnClick onClick,
                                                                                             OnClickP onClickP,
                                                                                             int ind) {
    auto reward = std::make_shared<Reward>();
    reward->Root = card;
    reward->index = ind;
    // With no node the card keeps just its index: it gets no tap listener and no widgets.
    if (!card) return reward;
    reward->content = card->Find("Image");
    reward->content2 = card->Find("Animation/GlowCard/Image");
    if (auto* button = card->GetComponent<UI::Button>()) {
        // The listener holds the card weakly, because a shared pointer inside the button would
        // keep the card alive for as long as the button lives.
        std::weak_ptr<Reward> weak = reward;
        button->onClick.AddListener([weak, onClick = std::move(onClick), onClickP = std::move(onClickP)] {
            auto self = weak.lock();
            if (!self) return;
            if (onClick) onClick(self->item);
            // itemP stays null until SetItem runs, so onClickP has to accept a null property.
            if (onClickP) onClickP(self->itemP, self->index);
        });
    }
    if (auto* face = reward->content.Get())
        reward->property = Managers::GUI::Create<Widgets::PropertyWidgetController>("Widgets/Property", face, true);
    if (auto* face = reward->content2.Get())
        reward->property2 = Managers::GUI::Create<Widgets::PropertyWidgetController>("Widgets/Property", face, true);
    return reward;
}

void ChestRewardWindowController::Reward::SetItem(const EndBattleEvent::RewardItem& reward,
                                                  const std::string& rarityName) {
    rarity = rarityName;
    item = reward;
    itemP = reward.item;
    for (auto* cell : {property.get(), property2.get()}) {
        if (!cell) continue;
        cell->SetContent(reward.Prototype, reward.Amount, reward.Ench);
        cell->Show();
    }
    SetShown(content, true);
}

}  // namespace Windows

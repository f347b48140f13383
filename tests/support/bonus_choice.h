#pragma once
// What the bonus buttons of the duel lobby and the tournament show, and the
// effects the bonus window offers, as the tests of both windows read them.

#include "client/windows/reward_effects_window_controller.h"
#include "platform/scene/node.h"
#include "platform/ui/controls.h"

#include <string>
#include <vector>

namespace BonusChoice {

// The state marks a bonus button shows, by name: "plus", "sel,lock", ...
inline std::string Marks(const UI::Button* button) {
    std::string out;
    Scene::Node* node = button->GetNode();
    for (std::size_t i = 0; i < 3 && i < node->ChildCount(); ++i)
        if (node->Child(i)->ActiveSelf()) out += (out.empty() ? "" : ",") + node->Child(i)->Name();
    return out;
}

// The effects the bonus window shows, in order; empty when it is closed.
inline std::vector<int> Offered(const Windows::RewardEffectsWindowController& effects) {
    std::vector<int> ids;
    if (!effects.IsShown()) return ids;
    for (const auto& card : effects.elements)
        if (card->root->ActiveInHierarchy() && card->Definition) ids.push_back(card->Definition->ID);
    return ids;
}

}  // namespace BonusChoice

#pragma once
// The between-rounds window of a duel, as far as the reconnection, the
// battle messages and the loadout cards use it.
// Pending: the window comes with the competitive windows.

#include "client/shell/ui_controller.h"
#include "client/widgets/loadout_items.h"
#include "matchmaking/models/lobby_match.h"

#include <map>
#include <memory>
#include <string>

namespace Windows {

class RematchWindowView : public WindowView {
public:
    // The fighters' cards, one below each child.
    Scene::Ref<Scene::Node> players;
    // The replacement list of the own card.
    Scene::Ref<ItemSelector> selector;
    void Bind() override;
    // The card whose `me` is set, or null.
    OnePerc* FindMe() const;
    // A swap on the given card: the position showing `what` shows `to1`
    // with the icon `spr`.
    void Swappy(OnePerc* perc, int what, const std::string& spr, int to1);
};
class RematchWindowModel : public WindowModel {};

class RematchWindowController : public WindowController<RematchWindowView, RematchWindowModel> {
public:
    void Start() override {}
    void Clear() override {}

    // The selections of the round, cleared after it.
    std::map<int, int> wasSel;
    // The duel under way, or null.
    std::shared_ptr<Models::LobbyMatch> match;
    // The local player's card.
    OnePerc* FindMe() const;
    // Pending: the round's choices, cleared when a battle ends.
    void ClearAllChose() {}
};

}  // namespace Windows

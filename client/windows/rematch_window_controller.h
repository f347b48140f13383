#pragma once
// The between-rounds window of a duel, as far as the reconnection and the
// battle messages use it.
// Pending: the window comes with the competitive windows.

#include "client/shell/ui_controller.h"
#include "client/windows/one_perc.h"
#include "matchmaking/models/lobby_match.h"

#include <map>
#include <memory>

namespace Windows {

class RematchWindowView : public WindowView {};
class RematchWindowModel : public WindowModel {};

class RematchWindowController : public WindowController<RematchWindowView, RematchWindowModel> {
public:
    void Start() override {}
    void Clear() override {}

    // The selections of the round, cleared after it.
    std::map<int, int> wasSel;
    // The duel under way, or null.
    std::shared_ptr<Models::LobbyMatch> match;
    // The local player's card. Pending: the cards come with the window, so
    // there is none to find yet.
    OnePerc* FindMe() { return nullptr; }
};

}  // namespace Windows

#pragma once
// The chests window, as far as the logout uses it. Pending: the window comes
// with the character and world windows.

#include "client/shell/ui_controller.h"

#include <utility>
#include <vector>

namespace Windows {

class ChestsWindowView : public UIView {};
class ChestsWindowModel : public UIModel {};

class ChestsWindowController : public UIController<ChestsWindowView, ChestsWindowModel> {
public:
    void Start() override {}
    // Holds nothing yet, so there is nothing to clear.
    void Clear() override {}
    void ForceClear() {}

    // The reward window the chest window opens. Pending: its contents.
    struct RewardWindow {
        void ReceiveStones(int item, int stones) { received.push_back({item, stones}); }
        std::vector<std::pair<int, int>> received;
    } Reward;
};

}  // namespace Windows

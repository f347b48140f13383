#pragma once
// The blacksmith window, as far as the logout and the forge's answers use it. Pending: the window
// comes with the character and world windows.

#include "client/shell/ui_controller.h"
#include "platform/routine/task.h"

namespace Windows {

// Pending: the forge's roulette; the pop-ups wait while it rolls.
class BlacksmithWindowView : public UIView {
public:
    bool Rolling = false;
    // Pending: the strip's extra spin and speed, as the stone card's spin button sets them.
    bool extraSpined = false;
    float diff = 0;
};
class BlacksmithWindowModel : public UIModel {};

class BlacksmithWindowController : public UIController<BlacksmithWindowView, BlacksmithWindowModel> {
public:
    void Start() override {}
    // Holds nothing yet, so there is nothing to clear.
    void Clear() override {}
    // A forge answer: the level change, and an upgrade's result and amount.
    void SetResponce(int responce, int item, int amount) {
        lastResponce = responce;
        lastItem = item;
        lastAmount = amount;
        ++responces;
    }
    // Back to the forge's first state once its item is gone.
    Task ResetForge(int state);

    int lastResponce = 0, lastItem = -1, lastAmount = -1, responces = 0;
    int resets = 0;
    // Pending: set while a roll waits for its answer.
    bool blockButtons = false;
    // Pending: the prize panel.
    void HidePrize() {}
};

}  // namespace Windows

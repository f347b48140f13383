#pragma once
// The between-rounds window of a duel, as far as the reconnection uses it.
// Pending: the window comes with the competitive windows.

#include "client/shell/ui_controller.h"

namespace Windows {

class RematchWindowView : public WindowView {};
class RematchWindowModel : public WindowModel {};

class RematchWindowController : public WindowController<RematchWindowView, RematchWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
};

}  // namespace Windows

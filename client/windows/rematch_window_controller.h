#pragma once
// The between-rounds window of a duel, as far as the reconnection uses it.
// Pending: the window comes with the competitive windows.

#include "client/shell/shown_window.h"

namespace Windows {

class RematchWindowController : public ShownWindow {};

}  // namespace Windows

#pragma once
// The popup window, as far as the process root uses it. Pending: its
// contents (captions, buttons, countdown) come with the client shell.

#include "client/shell/shown_window.h"

namespace Windows {

class PopupWindowController : public ShownWindow {};

}  // namespace Windows

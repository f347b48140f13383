#pragma once
// The battle chat panel's view, as far as the logout uses it. Pending: the
// panel comes with the lobby widgets.

namespace Widgets {

class BattleChatPanelWidgetView {
public:
    static inline bool dod = false;
};

}  // namespace Widgets

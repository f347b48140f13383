#pragma once
// The shell's own rows that the GUI manager creates, as far as the shell
// calls them. Pending: the connection and status widgets and the tutorial
// fill them in.

#include "client/shell/ui_triple.h"

#include <functional>

namespace Widgets {

UI_WIDGET_TRIPLE(LogoutWidget)
UI_WIDGET_TRIPLE(NotifierWidget)
UI_WIDGET_TRIPLE(BackoWidget)
UI_WIDGET_TRIPLE(KillServerWidget)
UI_WIDGET_TRIPLE(HighPingWidget)
UI_WIDGET_TRIPLE(HintWidget)
UI_WIDGET_TRIPLE(HelperWidget)

class BackWidgetView : public UIView {};
class BackWidgetModel : public UIModel {};
class BackWidgetController : public UIController<BackWidgetView, BackWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    // What the back button does next.
    void SetContent(std::function<void()> action) { back = std::move(action); }
    std::function<void()> back;
};

class TutorialWidgetView : public UIView {};
class TutorialWidgetModel : public UIModel {};
class TutorialWidgetController : public UIController<TutorialWidgetView, TutorialWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    // A darkening of the tutorial is open.
    static bool CheckDarks() { return darks; }
    static inline bool darks = false;
};

}  // namespace Widgets

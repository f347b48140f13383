#pragma once
// The dimming backdrop behind open windows. It counts the windows that hold
// it and hides when the last one lets go, except where a reward or a result
// window must stay dimmed.

#include "client/shell/ui_controller.h"

namespace Widgets {

class FaderWidgetView : public UIView {};
class FaderWidgetModel : public UIModel {};

class FaderWidgetController : public UIController<FaderWidgetView, FaderWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    void Show() override;
    void Close() override;
    void ResourcesClickedHandler() {}

    int openCount = 0;
};

}  // namespace Widgets

using FaderWidgetController = Widgets::FaderWidgetController;
